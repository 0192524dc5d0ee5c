#pragma once
#include <string>

/** What the plug-in scanner (`tonehost-scan`) tells its host about one file,
 *  and the one layout it travels in on the scanner's standard output:
 *  "KIND VALUE LENGTH\n" followed by LENGTH bytes of text, KIND one of
 *  "exit", "signal", "timeout", "error".
 *  A request to the scanner is "TIMEOUT-MS PATH" ended by a NUL byte (a path
 *  holds any byte but NUL). */
struct ZVNScanAnswer {
    enum class Kind {
        Exited, ///< the probe ended by itself; `value` is its exit code, `text` its list items
        Signaled, ///< a signal ended the probe (`value`)
        TimedOut, ///< the probe ran out of time and was killed
        Failed, ///< no probe could be started; `text` says why
    };
    /** Exit codes of a probe child. */
    static constexpr int kExitListed = 0;
    static constexpr int kExitFailed = 1;
    static constexpr int kExitNotListed = 2;
    /** The plug-in ended the probe itself (exit(), quick_exit()); `text`
     *  says how. */
    static constexpr int kExitPlugInEnded = 3;

    Kind kind = Kind::Failed;
    int value = 0;
    std::string text;

    /** The answer as it is written. */
    std::string Frame() const;
    /** Takes the first whole answer off the front of `buffer`: true when
     *  one was taken, false while it is incomplete. `malformed` is set (and
     *  nothing taken) when the front is not an answer at all. */
    static bool Take(std::string& buffer, ZVNScanAnswer& answer, bool& malformed);

    /** A request for `path` with its time-out. */
    static std::string Request(const std::string& path, long long timeoutMs);
    /** Takes the first whole request off the front of `buffer`; `malformed`
     *  as for Take. */
    static bool TakeRequest(std::string& buffer, std::string& path, long long& timeoutMs, bool& malformed);
};
