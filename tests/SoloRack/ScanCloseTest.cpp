// tonehost started on a plug-in folder whose plug-ins take long to open: the
// window closes at once on SIGTERM or Ctrl+C while the scan runs, and the
// program ends without waiting for the probes.
#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = KG_VST2_FIXTURES;

TEST(ScanClose, TheWindowClosesWhilePlugInsAreProbed)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run under scripts/with-services or xvfb-run)";
    for (const int signal : {SIGTERM, SIGINT}) {
        kgtest::TempDir home;
        const std::string plugIns = home.folder() + "plugins";
        const std::string opened = home.folder() + "opened";
        fs::create_directories(plugIns);
        for (int i = 0; i < 12; ++i)
            fs::copy_file(kFixtures + "/KGRaw_pass.so", plugIns + "/Slow" + std::to_string(i) + ".so");
        fs::create_directories(home.path() / "data/Zelvorn/tonehost");
        std::ofstream(home.path() / "data/Zelvorn/tonehost/Preferences.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>VST Host "
               "Configuration</key><dict><key>VST Folders</key><array><string>"
            << plugIns << "</string></array></dict></dict></plist>\n";
        fs::create_directories(home.path() / "runtime");
        fs::permissions(home.path() / "runtime", fs::perms::owner_all);

        kgtest::ChildProcess program({soloracktest::BinaryDir() + "/bin/tonehost"},
                                     {"HOME=" + home.path().string(), "XDG_DATA_HOME=" + home.folder() + "data",
                                      "XDG_CONFIG_HOME=" + home.folder() + "config",
                                      "XDG_RUNTIME_DIR=" + home.folder() + "runtime", "QT_QPA_PLATFORM=xcb",
                                      "KG_FIXTURE_ENTRY_SLEEP_MS=120000", "KG_FIXTURE_OPEN_LOG=" + opened});
        // The scan runs once a plug-in's entry has been called.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(fs::exists(opened) && fs::file_size(opened) > 0) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(opened)) << "the scan did not start";

        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(program.Stop(signal), 0) << "signal " << signal;
        // Each probe would take two minutes (and time out after 15 s): an
        // end within this bound is an end that waited for none of them.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(12)) << "signal " << signal;
    }
}

} // namespace
