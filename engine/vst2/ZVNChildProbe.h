#pragma once
#include <sys/types.h>

#include <chrono>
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

/** One plug-in file probed in a short-lived child process, so that a plug-in
 *  that crashes or hangs while it is opened cannot take the caller down:
 *  runs `helper scan-one <path>` (no shell; the path is one argument), reads
 *  the list items it prints on its standard output, and kills the child (and
 *  any process it started) when it runs longer than its time-out. The
 *  child's standard error passes through. Several jobs may run side by side;
 *  the caller polls each until it is done.
 *
 *  Threads: one thread per job (any thread). */
class ZVNChildProbeJob {
public:
    ZVNChildProbeJob() = default;
    ZVNChildProbeJob(const ZVNChildProbeJob&) = delete;
    ZVNChildProbeJob& operator=(const ZVNChildProbeJob&) = delete;
    /** Kills a child that still runs. */
    ~ZVNChildProbeJob();

    /** Starts the child; false (and a NotStarted result) when it cannot. */
    bool Start(const std::filesystem::path& helper, const std::string& path, std::chrono::milliseconds timeout);
    /** Reads what the child wrote and reaps it when it ended or its time is
     *  up; true once the job is done (Result then holds the outcome). Never
     *  blocks. */
    bool Poll();
    /** Kills the child at once; the result becomes Stopped. */
    void Stop();
    bool IsDone() const { return done_; }
    /** The descriptor to wait on for output (-1 when there is none). */
    int OutputDescriptor() const { return output_; }
    const ZVNChildProbeResult& Result() const { return result_; }
    ZVNChildProbeResult TakeResult() { return std::move(result_); }

private:
    void Finish(int status);
    void CloseOutput();

    ZVNChildProbeResult result_;
    std::string text_;
    std::chrono::steady_clock::time_point deadline_{};
    std::chrono::milliseconds timeout_{0};
    pid_t child_ = -1;
    int output_ = -1;
    bool done_ = false;
};

/** Probes one file and waits for the outcome (a single ZVNChildProbeJob).
 *  Threads: any thread; blocks until the child ends or is killed. */
ZVNChildProbeResult ZVNProbeInChild(const std::filesystem::path& helper, const std::string& path,
                                    std::chrono::milliseconds timeout);
