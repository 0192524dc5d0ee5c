#pragma once
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>

/** How probing one plug-in file in a child process ended. */
struct ZVNChildProbeResult {
    enum class Status {
        Listed, ///< the child listed the plug-in; `itemText` holds its list items
        NotListed, ///< the child ran and found no usable plug-in in the file
        Crashed, ///< the child died (the plug-in crashed it)
        TimedOut, ///< the child did not finish in time and was killed
        NotStarted, ///< the helper program could not be started
        Stopped, ///< the caller stopped the probe before it ended
    };
    Status status = Status::NotStarted;
    /** The list items as property-list texts, each ended by 0x1E (Listed only). */
    std::string itemText;
    /** What went wrong, for the user (empty when listed). */
    std::string detail;
};

/** The reason of a probe that ran out of `timeout`. */
std::string ZVNTimedOutText(std::chrono::milliseconds timeout);
/** Whether `reason` is one ZVNTimedOutText made (with or without a tail). */
bool ZVNIsTimedOutText(const std::string& reason);

/** One plug-in scanner process (`tonehost-scan`, ZVNScanServer) that probes
 *  files one after the other, each in a child of its own, so that a plug-in
 *  that crashes or hangs while it is opened cannot take the caller down. The
 *  scanner is started by the first Submit (no shell) and kept for the next
 *  ones: what a probe costs is a fork of that small process, not a start of
 *  a program. Files may be submitted ahead (the scanner starts the next
 *  probe the moment one ends, without waiting for the caller); results come
 *  out in the order submitted.
 *  The scanner kills a probe that runs longer than its time-out; should the
 *  scanner itself not answer a little after that, it is killed here and the
 *  probe counts as timed out. When the scanner dies, the probe it ran is
 *  reported by how it died and the files queued behind it go to a scanner
 *  started afresh. Its standard error passes through. Several may run side
 *  by side; the caller polls each.
 *
 *  Threads: one thread per scanner (any thread). */
class ZVNScannerProcess {
public:
    ZVNScannerProcess() = default;
    ZVNScannerProcess(const ZVNScannerProcess&) = delete;
    ZVNScannerProcess& operator=(const ZVNScannerProcess&) = delete;
    /** Ends the scanner (Close). */
    ~ZVNScannerProcess();

    /** Queues `path`, starting `helper` first when no scanner runs. When it
     *  cannot be started, the file's result is ready at once (NotStarted). */
    void Submit(const std::filesystem::path& helper, const std::string& path, std::chrono::milliseconds timeout);
    /** Reads the scanner's answers; true when the first submitted file's
     *  result is ready (TakeResult). Never blocks. */
    bool Poll();
    /** The first submitted file's result, which leaves the queue. */
    ZVNChildProbeResult TakeResult();
    /** Files submitted whose results were not taken. */
    size_t Pending() const { return queue_.size(); }
    /** Kills the scanner and its probe at once; every pending result becomes
     *  Stopped. */
    void Stop();
    /** Lets an idle scanner end (it exits when its requests end) and reaps
     *  it; probes still running are stopped. */
    void Close();
    /** The descriptor to wait on for answers (-1 when there is none). */
    int OutputDescriptor() const { return answers_; }

private:
    struct Entry {
        std::string path;
        std::chrono::milliseconds timeout{0};
        bool done = false;
        ZVNChildProbeResult result;
    };

    bool StartScanner(std::string& reason);
    /** Sends every unanswered file to a scanner, starting one when none
     *  runs; false (those files settled as NotStarted) when it cannot. */
    bool SendUnanswered();
    /** Kills the scanner (its probe dies with it) and reaps it. */
    void KillScanner();
    /** The scanner ended on its own: the probe it ran ends by that. */
    void ScannerDied();
    /** The first unanswered file, or nullptr. */
    Entry* Running();
    void Settle(ZVNChildProbeResult::Status status, std::string detail, std::string itemText = {});

    std::filesystem::path helper_;
    std::deque<Entry> queue_;
    std::string buffer_;
    std::chrono::steady_clock::time_point deadline_{};
    pid_t scanner_ = -1;
    int requests_ = -1;
    int answers_ = -1;
};

/** Probes one file and waits for the outcome (a scanner of its own).
 *  Threads: any thread; blocks until the probe ends or is killed. */
ZVNChildProbeResult ZVNProbeInChild(const std::filesystem::path& helper, const std::string& path,
                                    std::chrono::milliseconds timeout);
