// The headless engine's start-up: preferences file, module order, failures,
// safe mode and restart.
#include "CZVNApplicationCfg.h"
#include "CZVNDictionary.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNHeadlessEngine.h"
#include "CZVNHostPreferences.h"
#include "CZVNNetworkCfg.h"
#include "CZVNNetworkModule.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNdeVarroHostApp.h"
#include "FileShapes.h"
#include "RootFakes.h"
#include "RunCommand.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace kgtest;

namespace {

// The order in which a full start configures the modules. The failure test takes prefixes of this
// list, so its length of eight matches Range(0, 8) below.
const std::vector<std::string> kModuleOrder = {"VST Host Configuration",
                                               "Tracking Tool Configuration",
                                               "MIDI Interface Configuration",
                                               "ASIO Host Configuration",
                                               "Current Program",
                                               "Offline Processor",
                                               "Network Configuration",
                                               "Application Specific State"};

// Reads the whole file in binary; a file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects every (id, text) pair handed to the engine's message sink, in order.
struct Messages {
    std::vector<std::pair<std::string, std::string>> seen;
    CZVNHeadlessWindow::MessageSink Sink()
    {
        return [this](const std::string& id, const std::string& text) { seen.emplace_back(id, text); };
    }
    // The id must match exactly, while `part` only needs to appear somewhere in the text.
    bool Has(const std::string& id, const std::string& part) const
    {
        for (const auto& [i, text] : seen)
            if (i == id && text.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// Every test gets a fresh temporary home, an empty call log shared with the fake modules, and an
// empty message list.
class EngineStart : public ::testing::Test {
protected:
    // The sink captures `messages` by pointer to this fixture, so the options must not outlive the
    // fixture.
    CZVNHeadlessEngine::Options Options(ZVNEngineModuleFactory factory, bool safeMode = false)
    {
        CZVNHeadlessEngine::Options options;
        options.applicationPath = home.applicationPath;
        options.safeMode = safeMode;
        options.factory = std::move(factory);
        options.messages = messages.Sink();
        return options;
    }
    // Keeps only log entries that begin with "configure " and strips those 10 characters, so
    // "configure Current Program" becomes "Current Program".
    std::vector<std::string> Configured() const
    {
        std::vector<std::string> names;
        for (const auto& entry : *log)
            if (entry.rfind("configure ", 0) == 0)
                names.push_back(entry.substr(10));
        return names;
    }
    /** A stored preference file with the defaults, changed by `edit`. */
    template <class Edit>
    void StorePreferences(Edit edit)
    {
        // Defaults first, then the test's change, serialised to where the engine will look before
        // it starts. A failed write aborts only this helper, not the calling test.
        CZVNPreferencesCfg preferences;
        preferences.SetDefaults();
        edit(preferences);
        fs::create_directories(fs::path(home.preferenceFile).parent_path());
        ASSERT_EQ(preferences.GetDictionary()->SerializeToFile(home.preferenceFile), 0);
    }
    std::shared_ptr<CZVNPreferencesCfg> Preferences(CZVNHeadlessEngine& engine)
    {
        return engine.GetRoot()->GetPreferencesModule()->GetPreferences();
    }

    TempHome home;
    CallLog log = std::make_shared<std::vector<std::string>>();
    Messages messages;
};

// Starts with no preferences file.
TEST_F(EngineStart, FirstStartCreatesEveryModuleInOrderAndWritesThePreferences)
{
    CZVNHeadlessEngine engine(Options(FakeFactory(log)));
    ASSERT_EQ(engine.Start(), 0);
    EXPECT_EQ(Configured(), kModuleOrder);
    ASSERT_TRUE(fs::exists(home.preferenceFile));

    // Readable by a third party, keys in stored order.
    const auto run = RunCommand("python3 -c \"import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
                                "print('|'.join(d)); print('|'.join(d['General Preferences']))\" '" +
                                home.preferenceFile + "'");
    // Python's plistlib has to read the file. Its first output line holds the top-level keys in
    // stored order, which differs from the configure order; the second holds the general
    // preference keys.
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "General Preferences|ASIO Host Configuration|MIDI Interface Configuration|VST Host Configuration|"
              "Current Program|Network Configuration|Tracking Tool Configuration|Application Specific State");
    EXPECT_NE(run.out.find("Knob Mode|Start Processing|Reopen Last Program"), std::string::npos) << run.out;

    const auto& general = *Preferences(engine)->GetGeneralPreferences();
    // The program banks folder is set under the home and created. The audio folder is set but not
    // created.
    EXPECT_EQ(general.GetProgramBanksDirectory(), home.dir.folder() + "home/Zelvorn/tonehost/");
    EXPECT_TRUE(fs::is_directory(general.GetProgramBanksDirectory()));
    EXPECT_EQ(general.GetAudioDirectory(), home.dir.folder() + "home/tonehost");
    EXPECT_FALSE(fs::exists(general.GetAudioDirectory()));
    // Nothing starts until the user switches processing on.
    EXPECT_FALSE(Logged(log, "MIDIStart"));
    EXPECT_FALSE(Logged(log, "DriverStart"));
    EXPECT_TRUE(messages.seen.empty());
}

class EngineStartFailure : public EngineStart, public ::testing::WithParamInterface<int> { };

TEST_P(EngineStartFailure, StopsAtTheFirstFailingModule)
{
    // The index of the module made to fail. For example, 2 means Start returns 7 after configuring
    // the VST host, the tracking tool and MIDI, and no module after them.
    const int failing = GetParam();
    {
        CZVNHeadlessEngine engine(Options(FakeFactory(log, failing, 7)));
        EXPECT_EQ(engine.Start(), 7);
        EXPECT_EQ(Configured(), std::vector<std::string>(kModuleOrder.begin(), kModuleOrder.begin() + failing + 1));
        // A failed start leaves no program manager.
        EXPECT_EQ(engine.GetRoot()->GetProgramManager(), nullptr);
        // Not written at start-up, but still at shutdown.
        EXPECT_FALSE(fs::exists(home.preferenceFile));
    }
    // The engine's destructor at the end of the inner scope is what writes the file.
    EXPECT_TRUE(fs::exists(home.preferenceFile));
}

INSTANTIATE_TEST_SUITE_P(EachModule, EngineStartFailure, ::testing::Range(0, 8));

// After a restart, the knob mode and an existing audio folder are read back. The program banks
// folder returns to the home default even though another folder was stored.
TEST_F(EngineStart, RestartsFromTheSavedFile)
{
    const std::string audio = home.dir.folder() + "sounds";
    fs::create_directories(audio);
    {
        CZVNHeadlessEngine engine(Options(FakeFactory(log)));
        ASSERT_EQ(engine.Start(), 0);
        auto& general = *Preferences(engine)->GetGeneralPreferences();
        general.SetKnobMode(2);
        general.SetAudioDirectory(audio);
        general.SetProgramBanksDirectory("/somewhere/else/");
    }
    CZVNHeadlessEngine engine(Options(FakeFactory(log)));
    ASSERT_EQ(engine.Start(), 0);
    const auto& general = *Preferences(engine)->GetGeneralPreferences();
    EXPECT_EQ(general.GetKnobMode(), 2);
    EXPECT_EQ(general.GetAudioDirectory(), audio);
    EXPECT_EQ(general.GetProgramBanksDirectory(), home.dir.folder() + "home/Zelvorn/tonehost/");
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(EngineStart, UnreadablePreferencesAreKeptAsideAndReported)
{
    // A plist cut off mid-key, so it cannot be parsed.
    const std::string garbage = "<?xml version=\"1.0\"?><plist><dict><key>General";
    fs::create_directories(fs::path(home.preferenceFile).parent_path());
    std::ofstream(home.preferenceFile) << garbage;

    CZVNHeadlessEngine engine(Options(FakeFactory(log)));
    ASSERT_EQ(engine.Start(), 0);
    // The unreadable file is moved to a name that begins with the preferences path plus
    // ".unreadable-", and its bytes are unchanged.
    const std::string aside = engine.GetRoot()->GetPreferencesModule()->GetKeptAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.rfind(home.preferenceFile + ".unreadable-", 0), 0u) << aside;
    EXPECT_EQ(ReadFile(aside), garbage);
    EXPECT_TRUE(messages.Has(zvnevent::kErrorMessage, "could not be read")) << messages.seen.size();
    EXPECT_EQ(Configured(), kModuleOrder);

    // The engine runs on defaults and writes a good file of its own.
    CZVNPreferencesCfg written;
    EXPECT_EQ(written.GetDictionary()->DeserializeFromFile(home.preferenceFile), 0);
    // The new file holds the defaults, so the knob mode reads back as 0.
    EXPECT_EQ(written.GetGeneralPreferences()->GetKnobMode(), 0);
}

// Preferences that are no regular file of at most 256 MiB are not read, and
// the engine starts on the defaults, naming the file and the reason. A huge
// file is kept aside whole, as an unreadable one is; a link to a device, a
// pipe or a folder is left where it is and nothing is saved over it.
TEST_F(EngineStart, PreferencesThatAreNoBoundedRegularFileAreNeitherReadNorLost)
{
    fs::create_directories(fs::path(home.preferenceFile).parent_path());
    for (const FileShape shape :
         {FileShape::LinkToDevZero, FileShape::HugeSparse, FileShape::Fifo, FileShape::Folder}) {
        SCOPED_TRACE(ShapeName(shape));
        MakeFileShape(shape, home.preferenceFile, "");
        // The file's type is taken before the start, so it can be checked afterwards that a
        // refused shape was left as it was.
        const fs::file_type kind = fs::symlink_status(home.preferenceFile).type();
        messages.seen.clear();
        std::string aside;
        {
            CZVNHeadlessEngine engine(Options(FakeFactory(log)));
            ASSERT_EQ(engine.Start(), 0);
            aside = engine.GetRoot()->GetPreferencesModule()->GetKeptAsidePath();
            EXPECT_TRUE(messages.Has(zvnevent::kErrorMessage, "\"" + home.preferenceFile + "\" could not be read ("))
                << messages.seen.size();
            EXPECT_TRUE(messages.Has(zvnevent::kErrorMessage, ShapeRefusal(shape)));
        }
        // Only the huge file is kept aside, whole. It is removed here so that the next shape
        // starts without it.
        if (shape == FileShape::HugeSparse) {
            ASSERT_FALSE(aside.empty());
            EXPECT_EQ(fs::file_size(aside), kHugeSparseBytes);
            CZVNPreferencesCfg written;
            EXPECT_EQ(written.GetDictionary()->DeserializeFromFile(home.preferenceFile), 0);
            fs::remove(aside);
        } else {
            // The other shapes get no aside path, and the preferences path keeps its type, such as
            // a symlink or a FIFO.
            EXPECT_EQ(aside, "");
            EXPECT_EQ(fs::symlink_status(home.preferenceFile).type(), kind);
        }
    }
}

TEST_F(EngineStart, StartProcessingStartsMidiAndThenTheDriver)
{
    StorePreferences([](CZVNPreferencesCfg& p) { p.GetGeneralPreferences()->SetStartProcessing(true); });
    CZVNHeadlessEngine engine(Options(FakeFactory(log)));
    ASSERT_EQ(engine.Start(), 0);
    // Position of the first matching log entry; an entry that was never logged gives the log's
    // size.
    const auto at = [this](const std::string& entry) {
        return std::find(log->begin(), log->end(), entry) - log->begin();
    };
    ASSERT_TRUE(Logged(log, "MIDIStart"));
    ASSERT_TRUE(Logged(log, "DriverStart"));
    // MIDI starts right after its own configuration, before the audio host is configured. The
    // driver starts after the audio host and before the program.
    EXPECT_LT(at("configure MIDI Interface Configuration"), at("MIDIStart"));
    EXPECT_LT(at("MIDIStart"), at("configure ASIO Host Configuration"));
    EXPECT_LT(at("configure ASIO Host Configuration"), at("DriverStart"));
    EXPECT_LT(at("DriverStart"), at("configure Current Program"));
}

TEST_F(EngineStart, SafeModeOpensNoDeviceAndLoadsNoLibrary)
{
    StorePreferences([](CZVNPreferencesCfg& p) {
        p.GetGeneralPreferences()->SetStartProcessing(true);
        p.GetNetworkConfiguration()->SetServerEnabled(true);
    });
    // The real network module over the test library, which logs every call.
    void* stub = dlopen(KG_NETWORK_STUB_DIR "/libNetwork.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(stub, nullptr);
    auto reset = reinterpret_cast<void (*)()>(dlsym(stub, "KgNetworkStubReset"));
    auto stubLog = reinterpret_cast<const char* (*)()>(dlsym(stub, "KgNetworkStubLog"));
    reset();
    auto factory = FakeFactory(log);
    // Only the network slot uses the real module, pointed at the stub's folder and given the
    // engine's safe-mode flag; all other modules stay fake.
    factory[ZVNEngineModule::Network] = [](const ZVNEngineModuleContext& c) {
        auto network = std::make_shared<CZVNNetworkModule>(c.controller, c.keyAddress);
        network->SetLibraryFolder(KG_NETWORK_STUB_DIR);
        network->SetSafeMode(c.safeMode);
        return network;
    };

    CZVNHeadlessEngine engine(Options(factory, true));
    ASSERT_EQ(engine.Start(), 0);
    // In safe mode, MIDI and the audio host are neither configured nor given settings nor started,
    // but the driver list is still refreshed. The empty stub log shows that the network module
    // made no call into the library, although its server was enabled.
    EXPECT_FALSE(Logged(log, "configure MIDI Interface Configuration"));
    EXPECT_FALSE(Logged(log, "configure ASIO Host Configuration"));
    EXPECT_TRUE(Logged(log, "refresh driver list"));
    EXPECT_FALSE(Logged(log, "set MIDI Interface Configuration"));
    EXPECT_FALSE(Logged(log, "set ASIO Host Configuration"));
    EXPECT_FALSE(Logged(log, "MIDIStart"));
    EXPECT_FALSE(Logged(log, "DriverStart"));
    for (const char* other : {"VST Host Configuration", "Tracking Tool Configuration", "Current Program",
                              "Offline Processor", "Application Specific State"})
        EXPECT_TRUE(Logged(log, std::string("configure ") + other)) << other;
    EXPECT_STREQ(stubLog(), "");
    EXPECT_TRUE(messages.Has(zvnevent::kInfoMessage, "Safe mode activated!"));
    dlclose(stub);
}

TEST_F(EngineStart, ShutdownStopsTheDriverThenReleasesTheModules)
{
    {
        CZVNHeadlessEngine engine(Options(FakeFactory(log)));
        ASSERT_EQ(engine.Start(), 0);
        // Start-up entries are dropped, so the log holds only what the destructor does.
        log->clear();
    }
    // Audio stops first, then modules are released. This is not the exact reverse of the configure
    // order: the tracking tool goes before MIDI and the audio host.
    EXPECT_EQ(*log, (std::vector<std::string>{"stop audio", "release Application Specific State",
                                              "release Network Configuration", "release Offline Processor",
                                              "release Current Program", "release Tracking Tool Configuration",
                                              "release MIDI Interface Configuration", "release ASIO Host Configuration",
                                              "release VST Host Configuration"}));
}

TEST_F(EngineStart, PlugInFolderIsOnlyTheOneInstalledWithTheApplication)
{
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        // Each round starts without whatever the previous round left under "data".
        fs::remove_all(home.dir.folder() + "data");
        const std::string plugIns = home.dir.folder() + "prefix/lib/tonehost/vst/";
        if (installed)
            fs::create_directories(plugIns);
        CZVNHeadlessEngine engine(Options(FakeFactory(log)));
        ASSERT_EQ(engine.Start(), 0);
        const auto folders = Preferences(engine)->GetVSTHostConfiguration()->GetVSTFolders();
        EXPECT_EQ(folders, installed ? std::vector<std::string>{plugIns} : std::vector<std::string>{});
    }
    // For a path such as /usr/bin/tonehost, the folder is lib/tonehost/vst/ beside the binary's
    // folder. A bare name with no folder gives an empty string.
    EXPECT_EQ(CZVNHostPreferences::InstalledPlugInFolder("/usr/bin/tonehost"), "/usr/lib/tonehost/vst/");
    EXPECT_EQ(CZVNHostPreferences::InstalledPlugInFolder("tonehost"), "");
}

TEST_F(EngineStart, DefaultProgramIsSentOnceAndKept)
{
    {
        CZVNHeadlessEngine engine(Options(FakeFactory(log)));
        ASSERT_EQ(engine.Start(), 0);
        // The program module received the default program and holds it.
        EXPECT_TRUE(Logged(log, "set Current Program"));
        const auto program = Preferences(engine)->GetCurrentProgram();
        EXPECT_EQ(program->GetChainConfigs()->GetChainConfig().size(), 2u);
    }
    log->clear();
    CZVNHeadlessEngine engine(Options(FakeFactory(log)));
    ASSERT_EQ(engine.Start(), 0);
    // On the second start the stored program is handed to the program module exactly once.
    const auto sets = std::count(log->begin(), log->end(), "set Current Program");
    EXPECT_EQ(sets, 1) << "only the preferences hand it out; no second default program";
}

} // namespace
