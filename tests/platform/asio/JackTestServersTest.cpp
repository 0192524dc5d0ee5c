// The JACK servers the live tests start of their own: they start although
// killed servers left their entries in JACK's table of servers, and one
// that cannot start says why in jackd's words.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "JackTestServer.h"
#include "JackTestSupport.h"
#include "RunCommand.h"
#include "TempDir.h"

namespace kgtest {
namespace {

struct HelperStart {
    bool running = false;
    std::string failure;
};

struct Helper {
    const char* name;
    std::function<HelperStart()> start;
};

const Helper kTestServerHelpers[] = {
    {"JackTestServer",
     [] {
         JackTestServer server;
         return HelperStart{server.Running(), server.Failure()};
     }},
    {"PrivateJackServer",
     [] {
         PrivateJackServer server("helper-test");
         return HelperStart{server.Running(), server.Failure()};
     }},
};

std::string JackServerTable()
{
    const char* source = std::getenv("KG_SOURCE_DIR");
    return RunCommand("python3 '" + std::string(source ? source : ".") + "/scripts/jack-servers'").out;
}

// A server killed as a crash ends it keeps its entry in the table; the next
// test server clears it, so eight such entries cannot turn every server away.
TEST(JackTestServers, StartAfterClearingTheEntryOfAKilledServer)
{
    ASSERT_NE(std::getenv("KG_SOURCE_DIR"), nullptr) << "run under ctest, which names the source folder";
    for (const Helper& helper : kTestServerHelpers) {
        SCOPED_TRACE(helper.name);
        const std::string name = "kgtest-killed-" + std::to_string(getpid());
        const pid_t killed = fork();
        if (killed == 0) {
            setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execlp("jackd", "jackd", "-n", name.c_str(), "--no-realtime", "-d", "dummy", static_cast<char*>(nullptr));
            _exit(127);
        }
        const bool answered = WaitFor([&] { return JackServerAnswers(name); });
        kill(killed, SIGKILL);
        waitpid(killed, nullptr, 0);
        ASSERT_TRUE(answered) << "jackd did not start " << name;
        // Other tests that start servers meanwhile may clear the entry too;
        // none may be left once a test server started.
        const std::string entry = ":" + name + ": ";

        const HelperStart started = helper.start();
        EXPECT_TRUE(started.running) << started.failure;
        EXPECT_EQ(JackServerTable().find(entry), std::string::npos) << JackServerTable();

        // What else the killed server left: its socket and semaphores.
        for (const auto& file : std::filesystem::directory_iterator("/dev/shm")) {
            const std::string base = file.path().filename().string();
            if (base.find("_" + name + "_") != std::string::npos)
                std::filesystem::remove(file.path());
        }
    }
}

// A jackd that refuses to start: the helper's failure, which the tests give
// as their skip message, carries jackd's own words and names its log in the
// temporary folder.
TEST(JackTestServers, ThatCannotStartSayWhyInJackdsWords)
{
    TempDir bin;
    const auto jackd = bin.Write("jackd", "#!/bin/sh\necho 'Cannot lock down 82274202 byte memory area' >&2\n"
                                          "echo 'Failed to open server' >&2\nexit 255\n");
    std::filesystem::permissions(jackd, std::filesystem::perms::owner_all);
    ScopedEnv path("PATH", bin.folder() + ":" + std::getenv("PATH"));
    for (const Helper& helper : kTestServerHelpers) {
        SCOPED_TRACE(helper.name);
        const HelperStart started = helper.start();
        EXPECT_FALSE(started.running);
        EXPECT_NE(started.failure.find("Cannot lock down 82274202 byte memory area; Failed to open server"),
                  std::string::npos)
            << started.failure;
        EXPECT_NE(started.failure.find("(log: " + std::filesystem::temp_directory_path().string() + "/kg-jackd-"),
                  std::string::npos)
            << started.failure;
    }
}

} // namespace
} // namespace kgtest
