// What a user meets first: every program answers --help with its usage on
// the standard output and exit 0, and an argument it does not take with the
// argument's name and exit 2, without doing any work first (no folder made,
// no display needed).
#include "RunCommand.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kgtest::RunCommand;

namespace {

std::vector<std::string> Programs()
{
    std::vector<std::string> programs = {"kg-render", "kg-make-irs", "kg-make-tubedata", "toneplug-host",
                                         "toneplug-host render", "toneplug-host play", "toneplug-host editor",
                                         "toneplug-host list", "toneplug-host demo"};
#if KG_WITH_TONEHOST
    programs.insert(programs.end(), {"tonehost", "kg-x11-shot"});
#endif
    return programs;
}

std::string Bin(const std::string& program)
{
    return std::string(KG_BUILD_DIR) + "/bin/" + program;
}

} // namespace

TEST(ProgramManners, HelpPrintsTheUsageAndExitsZero)
{
    kgtest::TempDir dir;
    for (const std::string& program : Programs()) {
        // Run from an empty folder without a display: --help must neither
        // create anything nor need X.
        const auto run = RunCommand("cd '" + dir.folder() + "' && env -u DISPLAY " + Bin(program) + " --help 2>/dev/null");
        EXPECT_EQ(run.status, 0) << program << "\n" << run.out;
        EXPECT_NE(run.out.find("usage"), std::string::npos) << program << "\n" << run.out;
        EXPECT_TRUE(fs::is_empty(dir.folder())) << program << " left files behind";
    }
}

TEST(ProgramManners, AnUnknownOptionIsNamedAndExitsTwo)
{
    kgtest::TempDir dir;
    for (const std::string& program : Programs()) {
        if (program == "tonehost")
            continue; // Qt takes options of its own; tonehost answers them once a display is there
        const auto run = RunCommand("cd '" + dir.folder() + "' && " + Bin(program) + " --no-such-option");
        EXPECT_EQ(run.status, 2) << program << "\n" << run.out;
        EXPECT_NE(run.out.find("--no-such-option"), std::string::npos) << program << "\n" << run.out;
        EXPECT_TRUE(fs::is_empty(dir.folder())) << program << " left files behind";
    }
}
