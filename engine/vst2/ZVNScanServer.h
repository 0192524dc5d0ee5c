#pragma once
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "ZVNScanAnswer.h"

class CZVNHostController;
class CZVNVSTHost;

/** The plug-in scanner's side (`tonehost-scan`): reads requests (a path and
 *  its time-out, see ZVNScanAnswer) one after the other and probes each file
 *  in a child forked for it, so that a plug-in that crashes or hangs takes
 *  only that child down. The child opens the file, lists it and writes the
 *  list items back; the scanner answers with how the child ended. A child
 *  that runs out of time is killed with its process group (which also takes
 *  the plug-in's own helper processes), and so is each child when it ended.
 *  The scanner is a child subreaper: what a child started, even in a
 *  session of its own, comes back to it when the child ends, and is killed
 *  and reaped before the answer goes out, so nothing a probe started
 *  outlives it. When its requests end (the host closed them or died) or it
 *  gets SIGTERM, the scanner does the same for a running child and exits; a
 *  child also dies with the scanner (only a SIGKILL of the scanner leaves
 *  what the child started behind).
 *
 *  The scanner loads only what probing needs; what each child costs is a
 *  fork of this small process, not a start of the host program. System
 *  libraries (from the loader's own folders) that a probed plug-in needed
 *  are then kept loaded in the scanner, so that plug-ins of one suite,
 *  which share their libraries, map only themselves; a probe that left a
 *  thread behind names none, and a library that starts a thread as it
 *  loads ends the keeping, since probes are forked from this process.
 *
 *  Threads: one thread; Run does not return before the requests end. */
class ZVNScanServer {
public:
    ZVNScanServer();
    ~ZVNScanServer();
    ZVNScanServer(const ZVNScanServer&) = delete;
    ZVNScanServer& operator=(const ZVNScanServer&) = delete;

    /** Serves the requests read from `requests`, answering on `answers`;
     *  returns the exit code (0 when the requests simply ended). */
    int Run(int requests, int answers);

    /** Probes `path` in a child and says how it ended (waits at most
     *  `timeout`; gives up early when `requests` hangs up). */
    ZVNScanAnswer Probe(const std::string& path, std::chrono::milliseconds timeout, int requests);

private:
    [[noreturn]] void RunChild(const std::string& path, int answer, int shared, pid_t parent);
    /** Loads the system libraries a probe named (read from `from`) into
     *  this process, so the probes after it find them mapped already. */
    void KeepSharedLibraries(int from);

    std::shared_ptr<CZVNHostController> broker_;
    std::shared_ptr<CZVNVSTHost> host_;
    std::set<std::string> keptLibraries_;
    bool keepSharedLibraries_ = true;
    bool requestsHungUp_ = false;
};
