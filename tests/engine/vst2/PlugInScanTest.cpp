// The scan as the host module runs it: folders and sub-folders, each file
// probed in a child process; a plug-in that crashes or hangs is reported and
// the others are listed; libraries inside VST 3 bundles, hidden folders and
// other extensions are left alone. Then loading by effect name.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "CZVNDataEvent.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNEvent.h"
#include "CZVNDictionary.h"
#include "CZVNVSTFailedItemCfg.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "ExpectedCrash.h"
#include "IZVNAudioPlugIn.h"
#include "TempDir.h"
#include "UnderSanitizer.h"
#include "Vst2TestBench.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// KG_VST2_FIXTURES is a build macro naming the folder that holds the fixture libraries.
const std::string kFixtures = KG_VST2_FIXTURES;
// How long a probe may take before the scan calls it hung: the hanging
// fixture waits it out, every other probe must end within it. On a loaded
// machine a probe took over 1.5 s, under AddressSanitizer several seconds.
const std::chrono::milliseconds kHangBound(kgtest::kUnderAddressSanitizer ? 12000 : 4000);

// Each test gets a fresh bench, a temporary plug-in folder and the crash expectation for child
// processes, so no list, failure or message carries over between tests.
class PlugInScan : public ::testing::Test {
protected:
    kgtest::Vst2TestBench bench;
    kgtest::TempDir dir;
    kgtest::ExpectedCrashInChildren crashes; // KGRaw_crash.so crashes its scanner

    // Copies a fixture under a relative name, creating parent folders first so that names like
    // "Amps/..." work. overwrite_existing keeps a repeated placement from throwing.
    void Place(const std::string& fixture, const std::string& as)
    {
        const fs::path target = dir.path() / as;
        fs::create_directories(target.parent_path());
        fs::copy_file(kFixtures + "/" + fixture, target, fs::copy_options::overwrite_existing);
    }

    void SetUp() override
    {
        // KG_TONEHOST_SCAN is a build macro naming the helper program that runs each probe in a
        // child process.
        bench.host->SetScanHelper(KG_TONEHOST_SCAN);
        bench.host->SetScanTimeout(kHangBound);
        Place("KGTestGain.so", "KGTestGain.so");
        Place("KGRaw_crash.so", "KGRaw_crash.so");
        Place("KGRaw_hang.so", "KGRaw_hang.so");
        Place("KGRaw_bad_magic.so", "KGRaw_bad_magic.so");
        // The upper-case extension is expected to be skipped: IsVst2Path rejects "Delay.SO" below.
        Place("KGRaw_pass.so", "Delay.SO");
        Place("KGRaw_pass.so", "Amps/KGRaw_pass.so");
        // A hidden folder is expected to be skipped, along with every file inside it.
        Place("KGRaw_pass.so", ".hidden/Hidden.so");
        // A library inside a .vst3 bundle: the bundle is reported as found, but its inner .so is
        // not probed as a VST 2 plug-in.
        Place("KGTestGain.so", "Bundle.vst3/Contents/x86_64-linux/Bundle.so");
    }

    // Effect names in the stored list's order. Each entry is cast to the module list item type to
    // read its name.
    Strings ListedNames() const
    {
        Strings names;
        for (const auto& entry : bench.configuration->GetVSTListItems())
            names.push_back(std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry)->GetEffectName());
        return names;
    }

    // Values of the window messages whose event id equals `id`, in arrival order. An event with
    // that id that carries no string still adds an empty string, so counts include it.
    Strings Events(const std::string& id) const
    {
        Strings values;
        for (const auto& message : bench.window->messages) {
            const auto* event = dynamic_cast<const CZVNEvent*>(message.get());
            if (event != nullptr && event->GetEventId() == id) {
                const auto* text = dynamic_cast<const CZVNDataEvent<std::string>*>(event);
                values.push_back(text != nullptr ? text->GetValue() : std::string());
            }
        }
        return values;
    }
};

TEST_F(PlugInScan, CrashingAndHangingPlugInsAreReportedAndTheRestListed)
{
    bench.configuration->SetVSTFolders({dir.path().string()});
    bench.host->ScanPlugInFolders();

    // Folders are stored with a trailing slash. ".hidden" and the bundle are not scanned folders;
    // only the root and "Amps/" are.
    EXPECT_EQ(bench.host->GetFolderList(), (Strings{dir.folder(), dir.folder() + "Amps/"}));
    // The root's gain plug-in comes before the one in the sub-folder. Crash, hang and bad-magic
    // files and "Delay.SO" add no name.
    EXPECT_EQ(ListedNames(), (Strings{"KG Test Gain", "KG Raw Pass"}));
    const auto& gain = *std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(bench.configuration->GetVSTListItems()[0]);
    EXPECT_EQ(gain.GetModulePath(), dir.folder() + "KGTestGain.so");
    EXPECT_EQ(gain.GetVendor(), "kolGren Tests");
    // The stored size is compared with the real file size cast to int32_t.
    EXPECT_EQ(gain.GetSize(), int32_t(fs::file_size(dir.path() / "KGTestGain.so")));
    // The file's time varies, so only the length of the date text is checked, against a sample in
    // the expected format.
    EXPECT_EQ(gain.GetDate().size(), std::string("2026-12-12, 22:52:35").size());

    const auto& failures = bench.host->GetScanFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("KGRaw_crash.so: the plug-in crashed the scanner"), std::string::npos) << failures[0];
    // The time-out message carries the bound in milliseconds, for example "within 4000 ms" outside
    // AddressSanitizer.
    EXPECT_NE(failures[1].find("KGRaw_hang.so: the plug-in did not answer within " +
                               std::to_string(kHangBound.count()) + " ms"),
              std::string::npos)
        << failures[1];
    EXPECT_EQ(bench.window->errors.size(), 2u) << "each failure reaches the user";

    EXPECT_EQ(Events("PlugInScanStart").size(), 1u);
    const Strings found = Events("PlugInFound");
    // The six are KGTestGain, crash, hang and bad-magic in the root, the pass in "Amps", and the
    // bundle. "Delay.SO", the hidden file and the bundle's inner library are not counted.
    EXPECT_EQ(found.size(), 6u) << "every .so of the folders and the .vst3 bundle, listed or not";
    // The bundle is reported once, by its folder path without a trailing slash.
    EXPECT_EQ(std::count(found.begin(), found.end(), dir.folder() + "Bundle.vst3"), 1);
}

TEST_F(PlugInScan, NoLibraryInsideAVst3BundleIsAVst2PlugIn)
{
    struct Case {
        const char* path;
        bool vst2;
        bool vst3;
    };
    const Case cases[] = {
        {"/usr/lib/vst/MaBitcrush-vst.so", true, false},
        {"/x/Bundle.vst3/Contents/x86_64-linux/Bundle.so", false, false},
        {"/x/Bundle.vst3", false, true},
        {"/x/Delay.SO", false, false},
        {"/x/lib.so.6", false, false},
        {"/x.so/plain", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CZVNVSTHost::IsVst2Path(c.path), c.vst2) << c.path;
        EXPECT_EQ(CZVNVSTHost::IsVst3Path(c.path), c.vst3) << c.path;
    }
}

TEST_F(PlugInScan, DefaultFoldersComeFromTheEnvironmentThenTheUsualPlaces)
{
    kgtest::TempDir home;
    fs::create_directories(home.path() / ".vst");
    // Entries of VST_PATH come first. "/nonexistent" is expected to be dropped, because folders[1]
    // is already the home ".vst/".
    kgtest::ScopedEnv vstPath("VST_PATH", dir.path().string() + ":/nonexistent");
    // An empty LXVST_PATH adds no folder.
    kgtest::ScopedEnv lxvstPath("LXVST_PATH", "");
    // HOME points at a temporary folder whose ".vst" exists, so it is expected right after the
    // environment entries.
    kgtest::ScopedEnv homeFolder("HOME", home.path().string());
    const Strings folders = CZVNVSTHost::DefaultPlugInFolders();
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0], dir.folder());
    EXPECT_EQ(folders[1], home.folder() + ".vst/");
    // The system folder is expected somewhere in the list, with a trailing slash.
    EXPECT_NE(std::find(folders.begin(), folders.end(), "/usr/lib/vst/"), folders.end());
}

TEST_F(PlugInScan, EffectNamesBecomeUnitsAndFailuresAreNamed)
{
    // The fixtures folder holds every fixture, so the scan lists the gain and pass plug-ins and
    // also meets the crash and hang ones.
    bench.configuration->SetVSTFolders({dir.path().string() + "/Amps", kFixtures});
    bench.host->SetScanTimeout(kHangBound);
    bench.host->ScanPlugInFolders();
    bench.window->errors.clear(); // the fixtures folder holds a crashing and a hanging plug-in
    // A stored list may name a file that no longer holds a usable effect.
    auto stale = std::make_shared<CZVNVSTModuleListItemCfg>();
    stale->SetEffectName("Stale");
    stale->SetModulePath(kFixtures + "/KGRaw_bad_magic.so");
    bench.configuration->GetVSTListItems().push_back(stale);
    bench.host->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));

    // Each request pairs a key with a module configuration and a null unit, which LoadPlugIns is
    // expected to fill in for names it can load.
    ZVNEffectModuleRequests requests;
    for (const auto& [key, name] : std::vector<std::pair<std::string, std::string>>{{"effect-a", "KG Test Gain"},
                                                                                    {"effect-b", "Missing"},
                                                                                    {"effect-c", "Stale"},
                                                                                    {"effect-d", "Crosspoint 2 x 2"}}) {
        auto configuration = std::make_shared<CZVNEffectModuleCfg>();
        configuration->SetName(name);
        requests[key] = {key, configuration, nullptr};
    }
    bench.host->LoadPlugIns(requests);

    ASSERT_TRUE(requests["effect-a"].unit);
    // "Missing" names no list item; "Stale" is listed but its file fails to initialise.
    EXPECT_FALSE(requests["effect-b"].unit);
    EXPECT_FALSE(requests["effect-c"].unit);
    ASSERT_TRUE(requests["effect-d"].unit) << "a cross point needs no plug-in list";
    // The cross point is a built-in unit, so IsPlugInUnit answers 0.
    EXPECT_EQ(requests["effect-d"].unit->IsPlugInUnit(), 0);
    const CZVNEffectModuleCfg& loaded = *requests["effect-a"].configuration;
    EXPECT_TRUE(bool(loaded.GetLoaded() == true));
    // Loading fills the configuration with the plug-in's two parameters.
    EXPECT_EQ(loaded.GetParameters().size(), 2u);
    EXPECT_EQ(requests["effect-a"].unit->GetEffectName(), "KG Test Gain");
    // Each failed request leaves one message naming the effect; the found and the built-in ones
    // leave none.
    EXPECT_EQ(bench.window->errors, (Strings{"Cannot find plug-in: Missing!", "Can't initialize Stale plug-In!"}));
}

TEST_F(PlugInScan, AddedPathIsProbedOnceAndItsFolderKept)
{
    // The bound is raised to at least 5 s, because each add probes in a child process.
    bench.host->SetScanTimeout(std::max(std::chrono::milliseconds(5000), kHangBound));
    const std::string path = dir.folder() + "KGTestGain.so";
    bench.host->AddPlugInPath(path);
    // Adding the same path again adds no second item.
    bench.host->AddPlugInPath(path);
    EXPECT_EQ(ListedNames(), (Strings{"KG Test Gain"}));
    // The file's folder, with a trailing slash, is kept as a plug-in folder.
    EXPECT_EQ(bench.configuration->GetVSTFolders(), (Strings{dir.folder()}));
    bench.host->AddPlugInPath(dir.folder() + "Nothing.so");
    // A path with no file gives an error that names the full path.
    EXPECT_EQ(bench.window->errors, (Strings{"Cannot load plug-In: " + dir.folder() + "Nothing.so"}));
}

} // namespace

namespace {

TEST_F(PlugInScan, HostEventsAddPathsFollowTheDriverAndForget)
{
    // A GUI event that asks the host to add one path; the path travels as the event's string
    // value.
    auto add = std::make_shared<CZVNDataEvent<std::string>>(zvnevent::kGuiConnection, "gui", kZVNPlugInHostName,
                                                            zvnevent::kPlugInHostEvent, zvnevent::kPlugInPathAdd, 0);
    add->SetValue(dir.folder() + "Amps/KGRaw_pass.so");
    bench.host->ProcessMessage(add);
    // ProcessMessage probes the path before it returns, since the list is checked right after.
    EXPECT_EQ(ListedNames(), (Strings{"KG Raw Pass"}));

    // New driver properties replace the host's own copy, as the getters show.
    bench.host->OnDriverPropsChanged(
        std::make_shared<CZVNAudioPropertiesCfg>(kgtest::Vst2TestBench::Properties(96000.0, 128)));
    EXPECT_EQ(bench.host->GetAudioProperties().GetSampleRate(), 96000.0);
    EXPECT_EQ(bench.host->GetAudioProperties().GetBufferSize(), 128);

    // Forgetting paths empties both the list and the folders.
    bench.host->OnPlugInPathsRemove();
    EXPECT_TRUE(ListedNames().empty());
    EXPECT_TRUE(bench.configuration->GetVSTFolders().empty());
}

} // namespace

namespace {

TEST_F(PlugInScan, SafeModeOpensNoLibraryAndKeepsTheList)
{
    auto kept = std::make_shared<CZVNVSTModuleListItemCfg>();
    kept->SetEffectName("KG Test Gain");
    kept->SetModulePath(dir.folder() + "KGTestGain.so");
    bench.configuration->GetVSTListItems().push_back(kept);
    bench.configuration->SetVSTFolders({dir.path().string()});
    // In safe mode the scan opens no library, so the crash and hang fixtures in the folder produce
    // no failures, and the stored item stays.
    bench.host->SetSafeMode(true);
    bench.host->ScanPlugInFolders();
    EXPECT_EQ(ListedNames(), (Strings{"KG Test Gain"}));
    EXPECT_TRUE(bench.host->GetScanFailures().empty());

    ZVNEffectModuleRequests requests;
    for (const char* name : {"KG Test Gain", "Crosspoint 2 x 2"}) {
        auto configuration = std::make_shared<CZVNEffectModuleCfg>();
        configuration->SetName(name);
        requests[name] = {name, configuration, nullptr};
    }
    bench.host->LoadPlugIns(requests);
    // The plug-in is not loaded, but the built-in cross point is, and neither case reports an
    // error.
    EXPECT_FALSE(requests["KG Test Gain"].unit);
    EXPECT_TRUE(requests["Crosspoint 2 x 2"].unit);
    EXPECT_TRUE(bench.window->errors.empty());
}

} // namespace

namespace {

TEST_F(PlugInScan, WithoutTheScannerNothingIsOpenedAndTheUserIsTold)
{
    // A helper path with no file behind it.
    bench.host->SetScanHelper(dir.folder() + "no-such-scanner");
    bench.configuration->SetVSTFolders({dir.path().string()});
    bench.host->ScanPlugInFolders();
    EXPECT_TRUE(ListedNames().empty());
    // A missing scanner gives a single error for the whole scan, not one per plug-in file.
    ASSERT_EQ(bench.window->errors.size(), 1u);
    EXPECT_NE(bench.window->errors[0].find("the plug-in scanner"), std::string::npos);
}

// A scanner answer without an effect name, or with an empty one, lists the
// plug-in under its file's name, as a plug-in that answers an empty name is.
TEST_F(PlugInScan, AnAnswerWithoutAnEffectNameListsTheFilesName)
{
    kgtest::TempDir plugIns;
    fs::copy_file(kFixtures + "/KGRaw_pass.so", plugIns.path() / "Unnamed-vst.so");
    fs::copy_file(kFixtures + "/KGRaw_pass.so", plugIns.path() / "Blank-vst.so");
    // A scanner that answers every request with one item, named by no key
    // for Unnamed and by an empty one otherwise.
    const fs::path scanner = dir.path() / "answers.sh";
    // The script reads NUL-terminated requests and answers each with "exit 0", the byte length of
    // the item, a newline and the item. LC_ALL=C makes ${#text} count bytes. The item ends with a
    // separator byte that is counted in the length.
    std::ofstream(scanner) << R"(#!/bin/bash
export LC_ALL=C
head='<dict><key>Vendor</key><string>Nobody</string>'
while IFS= read -r -d '' request; do
    case "$request" in
    *Unnamed*) item="$head</dict>" ;;
    *) item="$head<key>Effect Name</key><string></string></dict>" ;;
    esac
    text="$item"$'\x1e'
    printf 'exit 0 %d\n%s' "${#text}" "$text"
done
)";
    // The helper must be executable for the host to start it.
    fs::permissions(scanner, fs::perms::owner_exec, fs::perm_options::add);
    bench.host->SetScanHelper(scanner.string());
    bench.configuration->SetVSTFolders({plugIns.path().string()});
    bench.host->ScanPlugInFolders();
    // Each name is the file name without ".so", for example "Unnamed-vst.so" gives "Unnamed-vst".
    // Blank comes first in the list.
    EXPECT_EQ(ListedNames(), (Strings{"Blank-vst", "Unnamed-vst"}));
    // gtest builds the message only when the check fails, and only then does errors hold an
    // element to read.
    EXPECT_TRUE(bench.window->errors.empty()) << bench.window->errors[0];
}

} // namespace

namespace {

// Number of lines in `file`; a file that does not exist counts 0.
size_t LinesIn(const fs::path& file)
{
    std::ifstream in(file);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

TEST_F(PlugInScan, UnchangedFilesAreNotOpenedAgainAndFailuresAreRemembered)
{
    kgtest::TempDir plugIns;
    kgtest::TempDir logs;
    const fs::path log = logs.path() / "opened";
    // The fixtures append a line to this file each time their entry runs, so LinesIn counts how
    // often libraries were opened.
    kgtest::ScopedEnv openLog("KG_FIXTURE_OPEN_LOG", log.string());
    for (const char* name : {"A.so", "B.so", "C.so"})
        fs::copy_file(kFixtures + "/KGRaw_pass.so", plugIns.path() / name);
    fs::copy_file(kFixtures + "/KGRaw_crash.so", plugIns.path() / "Crash.so");
    fs::copy_file(kFixtures + "/KGRaw_bad_magic.so", plugIns.path() / "NoPlugIn.so");
    bench.configuration->SetVSTFolders({plugIns.path().string()});
    const auto listedPaths = [&] {
        Strings paths;
        for (const auto& entry : bench.configuration->GetVSTListItems())
            paths.push_back(std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry)->GetModulePath());
        return paths;
    };
    const auto failedPaths = [&] {
        Strings paths;
        for (const auto& entry : bench.configuration->GetVSTFailedItems())
            paths.push_back(std::dynamic_pointer_cast<CZVNVSTFailedItemCfg>(entry)->GetModulePath());
        return paths;
    };
    const std::string p = plugIns.folder();

    bench.host->ScanPlugInFolders();
    // All five files are probed: three passes, the crash and the one with no plug-in.
    EXPECT_EQ(bench.host->GetProbeCount(), 5u);
    EXPECT_EQ(LinesIn(log), 5u) << "every file's entry ran once";
    EXPECT_EQ(listedPaths(), (Strings{p + "A.so", p + "B.so", p + "C.so"}));
    // A file that is not a plug-in is remembered as failed, like the crash.
    EXPECT_EQ(failedPaths(), (Strings{p + "Crash.so", p + "NoPlugIn.so"}));
    // Only the crash is reported to the user; the file that is not a plug-in fails silently.
    EXPECT_EQ(bench.window->errors.size(), 1u) << "the crash reaches the user";

    // The list survives being stored, as the preferences keep it.
    std::string stored;
    // Serialising, clearing and reading back shows that the list and the failures live in the
    // stored dictionary.
    ASSERT_EQ(bench.configuration->GetDictionary()->SerializeToString(stored), 0);
    bench.configuration->Clear();
    ASSERT_EQ(bench.configuration->GetDictionary()->DeserializeFromString(stored), 0);

    bench.window->errors.clear();
    bench.host->ScanPlugInFolders();
    // Unchanged files, whether listed or failed, are not probed, so the log stays at 5.
    EXPECT_EQ(bench.host->GetProbeCount(), 0u) << "nothing changed: nothing is opened";
    EXPECT_EQ(LinesIn(log), 5u);
    EXPECT_EQ(listedPaths(), (Strings{p + "A.so", p + "B.so", p + "C.so"}));
    EXPECT_EQ(failedPaths(), (Strings{p + "Crash.so", p + "NoPlugIn.so"}));
    EXPECT_TRUE(bench.window->errors.empty()) << "a remembered failure is not reported at every start";
    // The remembered crash is still returned as a scan failure, although it is not reported to the
    // user again.
    ASSERT_EQ(bench.host->GetScanFailures().size(), 1u);
    EXPECT_NE(bench.host->GetScanFailures()[0].find("Crash.so: the plug-in crashed the scanner"), std::string::npos);

    // A changed file is opened again, a removed one leaves the list, a new one joins it.
    {
        // Appending changes the file, so it is probed again.
        std::ofstream(plugIns.path() / "B.so", std::ios::app) << "grown";
    }
    fs::remove(plugIns.path() / "C.so");
    fs::copy_file(kFixtures + "/KGRaw_pass.so", plugIns.path() / "D.so");
    bench.host->ScanPlugInFolders();
    // B, which changed, and D, which is new, are probed: 5 + 2 = 7 log lines.
    EXPECT_EQ(bench.host->GetProbeCount(), 2u);
    EXPECT_EQ(LinesIn(log), 7u);
    EXPECT_EQ(listedPaths(), (Strings{p + "A.so", p + "B.so", p + "D.so"}));
    EXPECT_EQ(failedPaths(), (Strings{p + "Crash.so", p + "NoPlugIn.so"}));

    // The event asks for a scan as before; only a rescan opens everything.
    bench.host->OnPlugInScanStart();
    EXPECT_EQ(bench.host->GetProbeCount(), 0u);
    // The argument forces every file to be probed: 5 more, 7 + 5 = 12 lines.
    bench.host->ScanPlugInFolders(true);
    EXPECT_EQ(bench.host->GetProbeCount(), 5u);
    EXPECT_EQ(LinesIn(log), 12u);
    EXPECT_EQ(failedPaths(), (Strings{p + "Crash.so", p + "NoPlugIn.so"}));
}

// A file name on Linux may hold any byte: such a plug-in is listed under its
// exact path (and, when it names no effect, under its file's name), and the
// list is stored and read back whole.
TEST_F(PlugInScan, FileNamesThatAreNotUtf8AreListedAndStoredExactly)
{
    kgtest::TempDir plugIns;
    const std::string p = plugIns.folder();
    // This fixture answers an empty effect name, so it is listed under its file name without
    // ".so", including the byte 0xe9.
    fs::copy_file(kFixtures + "/KGRaw_no_name.so", p + "Nameless\xe9.so");
    fs::copy_file(kFixtures + "/KGRaw_bad_magic.so", p + "NoPlugIn\xff.so");
    fs::copy_file(kFixtures + "/KGRaw_pass.so", p + "Pass\xff\xfe.so");
    bench.configuration->SetVSTFolders({plugIns.path().string()});
    const auto lists = [&] {
        Strings found;
        for (const auto& entry : bench.configuration->GetVSTListItems()) {
            const auto item = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry);
            found.push_back(item->GetEffectName() + " @ " + item->GetModulePath());
        }
        for (const auto& entry : bench.configuration->GetVSTFailedItems())
            found.push_back("failed @ " + std::dynamic_pointer_cast<CZVNVSTFailedItemCfg>(entry)->GetModulePath());
        return found;
    };
    // Listed items come first, in scan order, then failed files.
    const Strings expected{"Nameless\xe9 @ " + p + "Nameless\xe9.so", "KG Raw Pass @ " + p + "Pass\xff\xfe.so",
                           "failed @ " + p + "NoPlugIn\xff.so"};

    bench.host->ScanPlugInFolders();
    // gtest builds the message only on failure, when the failure list has a front element.
    EXPECT_TRUE(bench.host->GetScanFailures().empty()) << bench.host->GetScanFailures().front();
    EXPECT_EQ(lists(), expected);

    kgtest::TempDir store;
    const std::string file = (store.path() / "Preferences.plist").string();
    ASSERT_EQ(bench.configuration->GetDictionary()->SerializeToFile(file), 0);
    bench.configuration->Clear();
    ASSERT_EQ(bench.configuration->GetDictionary()->DeserializeFromFile(file), 0)
        << bench.configuration->GetDictionary()->GetLastError();
    EXPECT_EQ(lists(), expected);
    // The paths read back match the files byte for byte, so no file is probed again.
    bench.host->ScanPlugInFolders();
    EXPECT_EQ(bench.host->GetProbeCount(), 0u) << "the stored paths are the files' own";
    EXPECT_EQ(lists(), expected);
}

TEST_F(PlugInScan, TheRescanEventForgetsTheListAndTheFailuresAndOpensEveryFile)
{
    kgtest::TempDir plugIns;
    fs::copy_file(kFixtures + "/KGRaw_pass.so", plugIns.path() / "A.so");
    fs::copy_file(kFixtures + "/KGRaw_crash.so", plugIns.path() / "Crash.so");
    bench.configuration->SetVSTFolders({plugIns.path().string()});
    bench.host->ScanPlugInFolders();
    ASSERT_EQ(bench.host->GetProbeCount(), 2u);
    ASSERT_EQ(bench.window->errors.size(), 1u);
    // The second scan probes nothing, which shows the crash is remembered before the rescan.
    bench.host->ScanPlugInFolders();
    ASSERT_EQ(bench.host->GetProbeCount(), 0u);

    // What the window's "Rescan Plug-ins" sends.
    bench.window->messages.clear();
    bench.host->ProcessMessage(std::make_shared<CZVNEvent>(zvnevent::kGuiConnection, "gui", kZVNPlugInHostName,
                                                           zvnevent::kPlugInHostEvent, zvnevent::kPlugInRescanStart));
    EXPECT_EQ(bench.host->GetProbeCount(), 2u) << "the remembered crash is opened again too";
    // The count includes the first scan's error, so the rescan adds one more.
    EXPECT_EQ(bench.window->errors.size(), 2u) << "and reported again";
    EXPECT_EQ(ListedNames(), (Strings{"KG Raw Pass"}));
    // The crash is recorded once again, not added a second time.
    ASSERT_EQ(bench.configuration->GetVSTFailedItems().size(), 1u);
    EXPECT_EQ(Events("PlugInScanStart").size(), 1u);
    EXPECT_EQ(Events("PlugInFound").size(), 2u);
}

TEST_F(PlugInScan, AFileThatRanOutOfTimeIsProbedOnceMoreAtTheNextScan)
{
    kgtest::TempDir plugIns;
    fs::copy_file(kFixtures + "/KGRaw_pass.so", plugIns.path() / "Busy.so");
    fs::copy_file(kFixtures + "/KGRaw_hang.so", plugIns.path() / "Hang.so");
    bench.configuration->SetVSTFolders({plugIns.path().string()});
    const auto reasons = [&] {
        Strings found;
        for (const auto& entry : bench.configuration->GetVSTFailedItems()) {
            const auto failed = std::dynamic_pointer_cast<CZVNVSTFailedItemCfg>(entry);
            found.push_back(fs::path(failed->GetModulePath()).filename().string() + ": " + failed->GetReason());
        }
        return found;
    };
    const std::string late = "the plug-in did not answer within " + std::to_string(kHangBound.count()) + " ms";
    {
        // A loaded machine: the good plug-in's entry takes longer than the time-out.
        kgtest::ScopedEnv slow("KG_FIXTURE_ENTRY_SLEEP_MS", std::to_string(2 * kHangBound.count()));
        bench.host->ScanPlugInFolders();
    }
    EXPECT_EQ(reasons(), (Strings{"Busy.so: " + late, "Hang.so: " + late}));

    bench.window->errors.clear();
    bench.host->ScanPlugInFolders();
    // A single time-out is retried. Busy now answers and is listed; Hang times out again and is
    // marked " twice".
    EXPECT_EQ(bench.host->GetProbeCount(), 2u) << "both timed out once: both are tried again";
    EXPECT_EQ(ListedNames(), (Strings{"KG Raw Pass"}));
    EXPECT_EQ(reasons(), (Strings{"Hang.so: " + late + " twice"}));
    // The errors were cleared before this scan, so the one error here is Hang's second time-out.
    EXPECT_EQ(bench.window->errors.size(), 1u) << "the second time-out reaches the user";

    bench.host->ScanPlugInFolders();
    // A file that timed out twice is skipped until a rescan, but it still counts as a scan
    // failure.
    EXPECT_EQ(bench.host->GetProbeCount(), 0u) << "twice is remembered until a rescan";
    EXPECT_EQ(reasons(), (Strings{"Hang.so: " + late + " twice"}));
    ASSERT_EQ(bench.host->GetScanFailures().size(), 1u);
}

TEST_F(PlugInScan, LinkedFoldersAreEnteredOnceAndLinkLoopsEnd)
{
    // As Debian installs a suite: a link in the plug-in folder to a folder
    // elsewhere, which here links back.
    kgtest::TempDir root;
    fs::create_directories(root.path() / "vst");
    fs::create_directories(root.path() / "elsewhere/suite");
    fs::copy_file(kFixtures + "/KGRaw_pass.so", root.path() / "elsewhere/suite/Suite.so");
    // "vst/suite.link" leads to "elsewhere/suite", and "back" inside it leads to "vst" again,
    // which makes a loop.
    fs::create_directory_symlink("../elsewhere/suite", root.path() / "vst/suite.link");
    fs::create_directory_symlink("../../vst", root.path() / "elsewhere/suite/back");
    // "self" points back at the folder that contains it.
    fs::create_directory_symlink(".", root.path() / "vst/self");
    // A file link that reaches Suite.so through the folder link.
    fs::create_symlink("suite.link/Suite.so", root.path() / "vst/Again.so");
    // The second configured folder is the same real folder as "suite.link".
    bench.configuration->SetVSTFolders({root.folder() + "vst", root.folder() + "elsewhere/suite"});
    bench.host->ScanPlugInFolders();

    const std::string v = root.folder() + "vst/";
    // Only "vst" and "suite.link" are entered. "self", "back" and the second configured folder
    // lead to folders already entered, so none of them is scanned again.
    EXPECT_EQ(bench.host->GetFolderList(), (Strings{v, v + "suite.link/"}));
    ASSERT_EQ(bench.configuration->GetVSTListItems().size(), 1u) << "one real file, listed once";
    EXPECT_EQ(
        std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(bench.configuration->GetVSTListItems()[0])->GetModulePath(),
        v + "Again.so");
}

} // namespace

namespace {

/** True once no process has a file of `folder` mapped (waits a while for
 *  killed ones to go). */
bool NoProcessMaps(const std::string& folder)
{
    // Polls every 20 ms for up to 20 s, then gives up and answers false.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        bool mapped = false;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/proc", ec)) {
            const std::string pid = entry.path().filename().string();
            // Only the numeric entries of /proc are processes.
            if (pid.find_first_not_of("0123456789") != std::string::npos)
                continue;
            // A maps file that cannot be read yields no lines, so its process counts as not
            // mapping the folder.
            std::ifstream maps(entry.path() / "maps");
            for (std::string line; !mapped && std::getline(maps, line);)
                mapped = line.find(folder) != std::string::npos;
            if (mapped)
                break;
        }
        if (!mapped)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST_F(PlugInScan, AStoppedScanKeepsWhatWasFoundAndForgetsNothingItDidNotFinish)
{
    kgtest::TempDir plugIns;
    // Entries sleep 60 s, far beyond the test's limits, unless the scan stops their probe.
    kgtest::ScopedEnv slow("KG_FIXTURE_ENTRY_SLEEP_MS", "60000");
    fs::copy_file(kFixtures + "/KGTestGain.so", plugIns.path() / "KGTestGain.so");
    for (const char* name : {"Slow1.so", "Slow2.so"})
        fs::copy_file(kFixtures + "/KGRaw_pass.so", plugIns.path() / name);
    bench.configuration->SetVSTFolders({plugIns.path().string()});
    // One job probes files one at a time, so when the scan stops, exactly one file is done.
    bench.host->SetScanJobs(1);
    // The 120 s time-out means no probe ends by timing out; only stopping ends it.
    bench.host->SetScanTimeout(std::chrono::milliseconds(120000));
    kgtest::TempDir logs;
    const fs::path opened = logs.path() / "opened";
    kgtest::ScopedEnv openLog("KG_FIXTURE_OPEN_LOG", opened.string());
    std::vector<CZVNVSTHost::ScanProgress> seen;
    const auto started = std::chrono::steady_clock::now();
    bench.host->SetScanObserver([&](const CZVNVSTHost::ScanProgress& progress) {
        seen.push_back(progress);
        // The window closes once the first file is done and the next one's
        // probe has the plug-in open (and sleeps in its entry).
        const bool slowOpen = fs::exists(opened) && fs::file_size(opened) > 0;
        // Returning false stops the scan. It goes on while nothing is done, then until a slow
        // plug-in's entry has written to the log or 20 s have passed.
        return progress.done == 0 ||
               (!slowOpen && std::chrono::steady_clock::now() - started < std::chrono::seconds(20));
    });
    bench.host->ScanPlugInFolders();
    // Stopping must not wait for the sleeping probe: the test expects well under its 60 s sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "no probe was waited for";

    EXPECT_TRUE(bench.host->WasScanStopped());
    ASSERT_FALSE(seen.empty());
    // The first progress counts three files, and the scan stopped after one was done.
    EXPECT_EQ(seen.front().total, 3u);
    EXPECT_EQ(seen.back().done, 1u);
    EXPECT_EQ(ListedNames(), (Strings{"KG Test Gain"}));
    // The unfinished probe is recorded neither as a listed item nor as a failure.
    EXPECT_TRUE(bench.configuration->GetVSTFailedItems().empty()) << "a stopped probe is no failure";
    EXPECT_TRUE(NoProcessMaps(plugIns.folder())) << "a probe of the stopped scan still runs";

    // The next scan probes only what the stopped one did not finish.
    kgtest::ScopedEnv quick("KG_FIXTURE_ENTRY_SLEEP_MS", "0");
    bench.host->SetScanObserver({});
    bench.host->ScanPlugInFolders();
    EXPECT_FALSE(bench.host->WasScanStopped());
    // Only the two files the stopped scan left unfinished are probed, and each pass copy adds a
    // name.
    EXPECT_EQ(bench.host->GetProbeCount(), 2u);
    EXPECT_EQ(ListedNames(), (Strings{"KG Test Gain", "KG Raw Pass", "KG Raw Pass"}));
}

/** The process ids a fixture wrote into `file`, one a line. */
std::vector<pid_t> DetachedPids(const fs::path& file)
{
    std::vector<pid_t> pids;
    std::ifstream in(file);
    for (pid_t pid = 0; in >> pid;)
        pids.push_back(pid);
    return pids;
}

TEST_F(PlugInScan, NoProcessAPlugInStartedOutlivesItsProbe)
{
    // The plug-in starts a process in a session of its own, out of reach of
    // the probe's process group, however its probe ends.
    struct Case {
        const char* how;
        const char* fixture;
        bool stop;
    };
    kgtest::TempDir logs;
    const fs::path pidFile = logs.path() / "pids";
    kgtest::ScopedEnv detach("KG_FIXTURE_DETACHED_PIDS", pidFile.string());
    for (const Case& probe :
         {Case{"the probe ended", "KGRaw_pass.so", false}, Case{"the probe ran out of time", "KGRaw_hang.so", false},
          Case{"the scan was stopped", "KGRaw_hang.so", true}}) {
        SCOPED_TRACE(probe.how);
        // Each case starts with no id file, so the ids read later come from that case alone.
        fs::remove(pidFile);
        kgtest::TempDir plugIns;
        fs::copy_file(kFixtures + "/" + probe.fixture, plugIns.path() / "Spawns.so");
        bench.configuration->SetVSTFolders({plugIns.path().string()});
        bench.host->SetScanObserver(
            [&](const CZVNVSTHost::ScanProgress&) { return !probe.stop || DetachedPids(pidFile).empty(); });
        bench.host->ScanPlugInFolders();
        EXPECT_EQ(bench.host->WasScanStopped(), probe.stop);

        const std::vector<pid_t> started = DetachedPids(pidFile);
        // Exactly one process must have been started, or there is nothing to check.
        ASSERT_EQ(started.size(), 1u) << "the plug-in started no process";
        for (pid_t pid : started) {
            // The process must be gone once the scan returns. The kill afterwards removes a
            // process that survived, so it cannot affect the next case.
            EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid))) << "process " << pid << " outlived the scan";
            kill(pid, SIGKILL);
        }
    }
}

} // namespace
