// The scripts around the suite, run as scripts/test runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "RunCommand.h"
#include "TempDir.h"

namespace {

const std::string kScripts = std::string(KG_SOURCE_TREE) + "/scripts/";

// A ctest JUnit file with one passed and one skipped test.
const char* const kJUnitWithASkip = R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="x" tests="2" failures="0" disabled="0" skipped="1">
  <testcase name="Live.Plays" classname="Live.Plays" time="1.0" status="run"><system-out>ok</system-out></testcase>
  <testcase name="Live.Needs" classname="Live.Needs" time="0.5" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED" />
    <system-out>[ RUN      ] Live.Needs
x.cpp:9: Skipped
jackd could not start the server kgtest-0: Too many servers already active

[  SKIPPED ] Live.Needs (500 ms)
</system-out>
  </testcase>
</testsuite>
)";

// Under CI a skip fails the run, and the table of phases printed at the end
// shows the report as a failed phase of its own; without CI it is a row that
// passed.
TEST(TestScripts, ASkipThatFailsCiIsAFailedRowOfThePhaseTable)
{
    struct Case {
        const char* ci;
        const char* row;
    };
    for (const Case& c : {Case{"1", "FAILED"}, Case{"0", "ok"}}) {
        SCOPED_TRACE(std::string("KG_CI=") + c.ci);
        kgtest::TempDir dir;
        const auto junit = dir.Write("tests.xml", kJUnitWithASkip);
        const auto run = kgtest::RunCommand("cd '" + std::string(KG_SOURCE_TREE) + "' && KG_CI=" + c.ci +
                                            " KG_PHASE_TIMES='" + dir.folder() +
                                            "times' bash -c '. scripts/phase; "
                                            "kg_report tests \"" +
                                            junit.string() + "\"; kg_phase_summary'");
        EXPECT_TRUE(std::regex_search(run.out, std::regex(std::string("\ntests: skip check +[0-9]+ s  ") + c.row)))
            << run.out;
        // The row's report still names the skip and its reason.
        EXPECT_NE(run.out.find("skipped Live.Needs: jackd could not start the server kgtest-0: Too many servers"),
                  std::string::npos)
            << run.out;
    }
}

// JACK's registry as jackd 1.9 lays it out: a header with eight server
// entries (pid, "jack-UID:NAME:"), then 256 segment entries.
constexpr size_t kServerStride = 264;
constexpr size_t kHeaderSize = 24 + 8 * kServerStride;
constexpr size_t kRegistrySize = kHeaderSize + 256 * 268;

std::string FakeRegistry(const std::vector<std::pair<pid_t, std::string>>& servers)
{
    std::string bytes(kRegistrySize, '\0');
    const uint32_t header[] = {0x4a41434b, 0, 1, uint32_t(kRegistrySize), uint32_t(kHeaderSize), 268};
    std::memcpy(bytes.data(), header, sizeof header);
    for (size_t slot = 0; slot < servers.size(); ++slot) {
        const pid_t pid = servers[slot].first;
        std::memcpy(bytes.data() + 24 + slot * kServerStride, &pid, sizeof pid);
        std::memcpy(bytes.data() + 28 + slot * kServerStride, servers[slot].second.data(), servers[slot].second.size());
    }
    return bytes;
}

pid_t PidAt(const std::string& registry, size_t slot)
{
    pid_t pid = 0;
    std::memcpy(&pid, registry.data() + 24 + slot * kServerStride, sizeof pid);
    return pid;
}

// Entries of servers that are gone (a process that ended, a zombie that was
// killed but not yet reaped, a pid now used by a process that runs no JACK
// server) are emptied; the entry of a process with JACK's server library
// stays, and so does the rest of the registry.
TEST(TestScripts, JackServersClearsOnlyTheEntriesOfServersThatAreGone)
{
    // A process that ended and was reaped: its pid names nothing.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    // A killed process not yet reaped.
    const pid_t zombie = fork();
    if (zombie == 0) {
        pause();
        _exit(0);
    }
    kill(zombie, SIGKILL);
    // A process with JACK's server library loaded, as a running jackd has.
    const pid_t server = fork();
    if (server == 0) {
        setenv("LD_PRELOAD", "libjackserver.so.0", 1);
        execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    kgtest::TempDir dir;
    const auto path = dir.Write("jack-shm-registry", FakeRegistry({{gone, "jack-0:gone:"},
                                                                   {zombie, "jack-0:killed:"},
                                                                   {server, "jack-0:running:"},
                                                                   {getpid(), "jack-0:reused:"}}));
    const auto run =
        kgtest::RunCommand("python3 '" + kScripts + "jack-servers' --clear-stale --registry '" + path.string() + "'");
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    waitpid(zombie, nullptr, 0);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(std::to_string(server) + " jack-0:running: running"), std::string::npos) << run.out;
    std::ifstream in(path, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(after.size(), kRegistrySize);
    EXPECT_EQ(PidAt(after, 0), 0) << run.out;
    EXPECT_EQ(PidAt(after, 1), 0) << run.out;
    EXPECT_EQ(PidAt(after, 2), server) << run.out;
    EXPECT_EQ(PidAt(after, 3), 0) << run.out;
    EXPECT_EQ(after.substr(24 + 2 * kServerStride + 4, 15), "jack-0:running:");
    EXPECT_EQ(after.substr(0, 24), FakeRegistry({}).substr(0, 24));
    EXPECT_EQ(after.find_first_not_of('\0', 24 + 3 * kServerStride), std::string::npos);
}

} // namespace
