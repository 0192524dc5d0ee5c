// What a user meets first: every program answers --help with its usage on
// the standard output and exit 0, and an argument it does not take with the
// argument's name on the standard error stream and exit 2, without doing any
// work first (no file or folder made, no display needed). Every program of
// the build's bin folder has a row, and each command of a program with
// commands (as its own usage lists them) is asked too.
#include "RunCommand.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kgtest::RunCommand;

namespace {

struct MannersRow {
    std::string program;
    /** Whether the program's usage lists commands, each asked as well. */
    bool hasCommands = false;
};

std::vector<MannersRow> MannersTable()
{
    std::vector<MannersRow> rows = {
        {"kg-render"},    {"kg-make-irs"},         {"kg-make-tubedata"}, {"kg-make-reverb-impulse"},
        {"kg-make-skin"}, {"toneplug-host", true},
    };
#if KG_WITH_TONEHOST
    rows.insert(rows.end(), {{"tonehost"}, {"tonehost-cli", true}, {"tonehost-scan"}, {"kg-x11-shot"}});
#endif
    return rows;
}

std::string Bin(const std::string& program)
{
    return std::string(KG_BUILD_DIR) + "/bin/" + program;
}

/** Runs `arguments` of a program from `dir` as the working folder and home,
 *  without a display; `out` holds only the standard output (`stderr` false)
 *  or only the standard error stream. */
kgtest::CommandRun RunBare(const kgtest::TempDir& dir, const std::string& arguments, bool stderrOnly)
{
    const std::string streams = stderrOnly ? " 2>&1 >/dev/null" : " 2>/dev/null";
    return RunCommand("(cd '" + dir.folder() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u " +
                      "XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME='" + dir.folder() + "' " + arguments +
                      streams + " </dev/null)");
}

/** The command names a program's usage lists after "commands:". */
std::vector<std::string> CommandsOf(const std::string& program)
{
    kgtest::TempDir dir;
    std::istringstream usage(RunBare(dir, Bin(program) + " --help", false).out);
    std::vector<std::string> commands;
    bool listed = false;
    for (std::string line; std::getline(usage, line);) {
        if (line == "commands:") {
            listed = true;
        } else if (listed && line.rfind("  ", 0) == 0) {
            std::istringstream words(line);
            std::string name;
            words >> name;
            commands.push_back(name);
        } else if (listed) {
            break;
        }
    }
    return commands;
}

/** Every program and every command of one, as it is started. */
std::vector<std::string> Invocations()
{
    std::vector<std::string> invocations;
    for (const MannersRow& row : MannersTable()) {
        invocations.push_back(Bin(row.program));
        if (!row.hasCommands)
            continue;
        const auto commands = CommandsOf(row.program);
        EXPECT_FALSE(commands.empty()) << row.program << " lists no commands";
        for (const std::string& command : commands)
            invocations.push_back(Bin(row.program) + " " + command);
    }
    return invocations;
}

} // namespace

TEST(ProgramManners, EveryProgramOfTheBinFolderHasARow)
{
    std::set<std::string> listed;
    for (const MannersRow& row : MannersTable())
        listed.insert(row.program);
    std::set<std::string> built;
    for (const auto& entry : fs::directory_iterator(std::string(KG_BUILD_DIR) + "/bin")) {
        const bool executable = (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
        if (entry.is_regular_file() && executable && entry.path().extension() != ".so")
            built.insert(entry.path().filename().string());
    }
    for (const std::string& program : built)
        EXPECT_TRUE(listed.count(program)) << program << " is built but has no row in the table of program manners";
    for (const std::string& program : listed)
        EXPECT_TRUE(built.count(program)) << program << " has a row but is not built";
}

TEST(ProgramManners, HelpPrintsTheUsageAndExitsZero)
{
    for (const std::string& invocation : Invocations()) {
        kgtest::TempDir dir;
        const auto run = RunBare(dir, invocation + " --help", false);
        EXPECT_EQ(run.status, 0) << invocation << "\n" << run.out;
        EXPECT_NE(run.out.find("usage"), std::string::npos) << invocation << "\n" << run.out;
        EXPECT_TRUE(fs::is_empty(dir.path())) << invocation << " --help left files behind";
    }
}

TEST(ProgramManners, AnUnknownOptionIsNamedAndExitsTwo)
{
    for (const std::string& invocation : Invocations()) {
        kgtest::TempDir dir;
        const auto run = RunBare(dir, invocation + " --no-such-option", true);
        EXPECT_EQ(run.status, 2) << invocation << "\n" << run.out;
        EXPECT_NE(run.out.find("--no-such-option"), std::string::npos) << invocation << "\n" << run.out;
        EXPECT_TRUE(fs::is_empty(dir.path())) << invocation << " --no-such-option left files behind";
    }
}
