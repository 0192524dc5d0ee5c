#pragma once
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
    };
    Status status = Status::NotStarted;
    /** The list items as property-list texts, each ended by 0x1E (Listed only). */
    std::string itemText;
    /** What went wrong, for the user (empty when listed). */
    std::string detail;
};

/** Probes one plug-in file in a short-lived child process, so that a plug-in
 *  that crashes or hangs while it is opened cannot take the caller down: runs
 *  `helper scan-one <path>` (no shell; the path is one argument), reads the
 *  list items it prints on its standard output, and kills the child (and any
 *  process it started) when it runs longer than `timeout`. The child's
 *  standard error passes through.
 *
 *  Threads: any thread; blocks until the child ends or is killed. */
ZVNChildProbeResult ZVNProbeInChild(const std::filesystem::path& helper, const std::string& path,
                                    std::chrono::milliseconds timeout);
