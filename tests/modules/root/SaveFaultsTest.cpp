// What the engine does to the files it saves, met as a user meets it: the run
// command in a temporary home. Nothing of the user's is displaced or widened,
// and a save that did not happen is never reported as done. The engine
// honours the mode bits itself, so the read-only rows hold for the
// super-user too (CI runs the tests as root).
#include "CZVNDictionary.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramBankCfg.h"
#include "RunCommand.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;
using namespace kgtest;

namespace {

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

mode_t Mode(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

/** The id of a process that has ended and been reaped. */
pid_t DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

/** Files in `folder` whose names begin with `prefix`. */
std::vector<fs::path> Siblings(const fs::path& folder, const std::string& prefix)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    return found;
}

// What the engine writes first, then a property list cut short.
const std::string kDamagedOwnBank = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                    "<plist version=\"1.0\"><dict><key>Bank Info</key><dict><key>Bank";

// A property list that reads, but is no bank.
const std::string kOtherList = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<plist version=\"1.0\"><dict>"
                               "<key>Colour</key><string>red</string></dict></plist>\n";

class SaveFaults : public ::testing::Test {
protected:
    SaveFaults()
    {
        fs::create_directories(folder);
        fs::create_directories(banks);
    }
    ~SaveFaults() override
    {
        // The temporary folder must stay removable.
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    }

    /** Stores preferences (defaults, then `edit`). */
    void Store(const std::function<void(CZVNPreferencesCfg&)>& edit = {})
    {
        CZVNPreferencesCfg stored;
        stored.SetDefaults();
        if (edit)
            edit(stored);
        ASSERT_EQ(stored.GetDictionary()->SerializeToFile(preferences.string()), 0);
    }
    void StoreBankPath(const fs::path& bank)
    {
        Store([&](CZVNPreferencesCfg& p) { p.GetGeneralPreferences()->SetLastProgramBankPath(bank.string()); });
    }
    CommandRun Run() const
    {
        return RunCommand("HOME='" + dir.folder() + "home' XDG_DATA_HOME='" + dir.folder() + "data' XDG_CONFIG_HOME='" +
                          dir.folder() + "config' " + KG_BUILD_DIR + KG_RUN_COMMAND + " --seconds 0.3 --safe-mode");
    }

    TempDir dir;
    fs::path folder = dir.path() / "data/Zelvorn/tonehost";
    fs::path preferences = folder / "Preferences.plist";
    fs::path banks = dir.path() / "home/Zelvorn/tonehost"; // "Program Banks Directory"
};

TEST_F(SaveFaults, AFileOrFolderMarkedReadOnlyIsNotWrittenAndTheRunSaysSo)
{
    struct Case {
        const char* what;
        fs::path marked;
        mode_t mode;
        const char* reason;
    };
    for (const Case& c : {Case{"read-only file", preferences, 0444, "the file is read-only"},
                          Case{"read-only folder", folder, 0555, "its folder is read-only"}}) {
        SCOPED_TRACE(c.what);
        fs::permissions(folder, fs::perms(0755));
        Store();
        const std::string before = Read(preferences);
        ASSERT_EQ(::chmod(c.marked.c_str(), c.mode), 0);

        const auto run = Run();
        EXPECT_NE(run.status, 0) << run.out;
        EXPECT_EQ(run.out.find("preferences written to"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("could not be written to " + preferences.string() + " (" + c.reason + ")"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(Read(preferences), before);
        EXPECT_EQ(Mode(c.marked), c.mode);
        EXPECT_EQ(Siblings(folder, "Preferences.plist.").size(), 0u);

        fs::permissions(folder, fs::perms(0755));
        fs::permissions(preferences, fs::perms(0644));
    }
}

TEST_F(SaveFaults, APrivateFileStaysPrivate)
{
    Store();
    ASSERT_EQ(::chmod(preferences.c_str(), 0600), 0);
    const auto run = Run();
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("preferences written to " + preferences.string()), std::string::npos) << run.out;
    EXPECT_EQ(Mode(preferences), 0600u);
}

TEST_F(SaveFaults, AnUnreadableBankIsSetAsideOnlyWhenItIsTheEnginesOwn)
{
    struct Case {
        const char* what;
        fs::path bank;
        std::string content;
        bool setAside;
    };
    const std::string notes = "shopping: strings, picks\n";
    for (const Case& c : {Case{"a text of the user's", dir.path() / "notes.txt", notes, false},
                          Case{"a text of the user's in the bank folder", banks / "notes.txt", notes, false},
                          Case{"a damaged bank elsewhere", dir.path() / "old.plist", kDamagedOwnBank, false},
                          Case{"a property list of the user's", banks / "colours.plist", kOtherList, false},
                          Case{"the engine's damaged bank", banks / "live.plist", kDamagedOwnBank, true}}) {
        SCOPED_TRACE(c.what);
        std::ofstream(c.bank, std::ios::binary) << c.content;
        StoreBankPath(c.bank);

        const auto run = Run();
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("Error: The program bank \"" + c.bank.string() + "\" could not be read"),
                  std::string::npos)
            << run.out;
        const auto aside = Siblings(c.bank.parent_path(), c.bank.filename().string() + ".unreadable-");
        if (c.setAside) {
            ASSERT_EQ(aside.size(), 1u) << run.out;
            EXPECT_EQ(Read(aside.front()), c.content);
            // A good bank of the engine's own took its place.
            EXPECT_NE(Read(c.bank), c.content);
            CZVNProgramBankCfg written;
            EXPECT_EQ(written.GetDictionary()->DeserializeFromFile(c.bank.string()), 0);
        } else {
            EXPECT_TRUE(aside.empty()) << run.out;
            EXPECT_EQ(Read(c.bank), c.content) << "left byte for byte";
            EXPECT_NE(run.out.find("left as it is"), std::string::npos) << run.out;
        }
    }
}

TEST_F(SaveFaults, TemporariesOfEndedSavesAreRemovedAtStart)
{
    Store();
    const fs::path bank = banks / "live.plist";
    StoreBankPath(bank);
    const std::string dead = std::to_string(DeadPid());
    const std::string live = std::to_string(::getpid());
    for (const fs::path& target : {preferences, bank}) {
        std::ofstream(target.string() + ".tmp-" + dead) << "<plist><dict><key>cut";
        std::ofstream(target.string() + ".tmp-" + live) << "a save in progress";
    }
    std::ofstream(preferences.string() + ".tmp-12ab") << "not ours";

    const auto run = Run();
    EXPECT_EQ(run.status, 0) << run.out;
    for (const fs::path& target : {preferences, bank}) {
        SCOPED_TRACE(target.string());
        EXPECT_FALSE(fs::exists(target.string() + ".tmp-" + dead));
        EXPECT_EQ(Read(target.string() + ".tmp-" + live), "a save in progress");
    }
    EXPECT_TRUE(fs::exists(preferences.string() + ".tmp-12ab"));
}

// Preferences and a bank that are links (as dotfile managers make) are
// saved onto the files they name, which keep their modes, and stay links;
// what ended saves left is cleaned up beside those files.
TEST_F(SaveFaults, ALinkedFileIsSavedOntoTheFileItNamesAndStaysALink)
{
    const fs::path dotfiles = dir.path() / "dotfiles";
    fs::create_directories(dotfiles);
    const fs::path preferencesFile = dotfiles / "tonehost-preferences.plist";
    const fs::path bank = banks / "live.plist";
    const fs::path bankFile = dotfiles / "live.plist";
    StoreBankPath(bank);
    fs::rename(preferences, preferencesFile);
    ASSERT_EQ(::chmod(preferencesFile.c_str(), 0600), 0);
    const auto before = fs::last_write_time(preferencesFile) - std::chrono::hours(1);
    fs::last_write_time(preferencesFile, before);
    // A relative link to the preferences, an absolute one to a bank not made yet.
    fs::create_symlink("../../../dotfiles/tonehost-preferences.plist", preferences);
    fs::create_symlink(bankFile, bank);
    const std::string dead = std::to_string(DeadPid());
    std::ofstream(preferencesFile.string() + ".tmp-" + dead) << "<plist><dict><key>cut";

    const auto run = Run();
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(fs::is_symlink(preferences));
    EXPECT_TRUE(fs::is_symlink(bank));
    EXPECT_GT(fs::last_write_time(preferencesFile), before);
    EXPECT_EQ(Mode(preferencesFile), 0600u);
    CZVNPreferencesCfg saved;
    EXPECT_EQ(saved.GetDictionary()->DeserializeFromFile(preferencesFile.string()), 0);
    CZVNProgramBankCfg written;
    EXPECT_EQ(written.GetDictionary()->DeserializeFromFile(bankFile.string()), 0) << run.out;
    EXPECT_FALSE(fs::exists(preferencesFile.string() + ".tmp-" + dead));
    EXPECT_TRUE(Siblings(folder, "Preferences.plist.").empty());
    EXPECT_TRUE(Siblings(dotfiles, "tonehost-preferences.plist.").empty());
    EXPECT_TRUE(Siblings(dotfiles, "live.plist.").empty());
}

} // namespace
