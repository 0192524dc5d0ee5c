// The run command as a user starts it: a temporary home, the real program.
#include "CZVNASIOCfg.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHeadlessEngine.h"
#include "CZVNNetworkCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNDictionary.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNPreferencesCfg.h"
#include "ChildProcess.h"
#include "FileShapes.h"
#include "JackTestServer.h"
#include "RootFakes.h"
#include "RunCommand.h"
#include "ZVNDefaultProgram.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;
using namespace kgtest;

namespace {

// A VST 2 plug-in of Debian's dpf-plugins-vst.
constexpr const char* kLivePlugIn = "/usr/lib/vst/MVerb-vst.so";

/** Effect `key` of the input content of the stored current program. */
std::shared_ptr<CZVNEffectModuleCfg> DefaultProgramEffect(const CZVNPreferencesCfg& preferences, int32_t key)
{
    const auto& contents = preferences.GetCurrentProgram()->GetChainContents()->GetChainContent();
    const auto input = contents.find(0);
    if (input == contents.end())
        return nullptr;
    const auto content = std::dynamic_pointer_cast<CZVNChainContentCfg>(input->second);
    const auto effect = content ? content->GetEffectModules().find(key) : ZVNObjectMap::const_iterator();
    if (!content || effect == content->GetEffectModules().end())
        return nullptr;
    return std::dynamic_pointer_cast<CZVNEffectModuleCfg>(effect->second);
}

/** Effect `key` of the input content of `program`. */
std::shared_ptr<CZVNEffectModuleCfg> DefaultProgramEffectOf(const CZVNProgramCfg& program, int32_t key)
{
    const auto content =
        std::dynamic_pointer_cast<CZVNChainContentCfg>(program.GetChainContents()->GetChainContent().at(0));
    return std::dynamic_pointer_cast<CZVNEffectModuleCfg>(content->GetEffectModules().at(key));
}

class RunTool : public ::testing::Test {
protected:
    /** The command line with the temporary home; `wrapper` runs the program. */
    std::string Command(const std::string& arguments, const std::string& wrapper = "") const
    {
        return "HOME='" + home.dir.folder() + "home' XDG_DATA_HOME='" + home.dir.folder() + "data' XDG_CONFIG_HOME='" +
               home.dir.folder() + "config' " + wrapper + KG_BUILD_DIR + KG_RUN_COMMAND + " " + arguments;
    }
    std::string PreferenceFile() const { return home.dir.folder() + "data/Zelvorn/tonehost/Preferences.plist"; }
    /** A plug-in folder of the test's own holding Debian's MVerb only (when
     *  installed): the machine's plug-in folders are no part of a test. */
    std::string MVerbFolder() const
    {
        const std::string folder = home.dir.folder() + "mverb";
        fs::create_directories(folder);
        std::error_code ec;
        if (fs::exists(kLivePlugIn) && !fs::exists(folder + "/MVerb-vst.so", ec))
            fs::create_symlink(kLivePlugIn, folder + "/MVerb-vst.so");
        return folder;
    }

    /** Stored default preferences naming `driver`, with an empty plug-in
     *  folder: the run scans nothing of this machine's. */
    void StoreDefaultsOnDriver(const std::string& driver) const
    {
        CZVNPreferencesCfg stored;
        stored.SetDefaults();
        stored.GetASIOHostConfiguration()->SetCurrentDriverName(driver);
        fs::create_directories(home.dir.folder() + "plugins");
        stored.GetVSTHostConfiguration()->SetVSTFolders({home.dir.folder() + "plugins"});
        fs::create_directories(fs::path(PreferenceFile()).parent_path());
        ASSERT_EQ(stored.GetDictionary()->SerializeToFile(PreferenceFile()), 0);
    }

    TempHome home;
};

class RunOnDriver : public RunTool, public ::testing::WithParamInterface<const char*> { };

TEST_P(RunOnDriver, RunsForTheGivenTimeAndLeavesThePreferences)
{
    const bool jack = std::string(GetParam()) == "JACK";
    if (jack && !kgtest::JackServerRuns())
        GTEST_SKIP() << "no JACK server is running";
    const bool plugIn = fs::exists(kLivePlugIn);
    CZVNPreferencesCfg stored;
    stored.SetDefaults();
    stored.GetGeneralPreferences()->SetStartProcessing(true);
    stored.GetASIOHostConfiguration()->SetCurrentDriverName(GetParam());
    stored.GetVSTHostConfiguration()->SetVSTFolders({MVerbFolder()});
    fs::create_directories(fs::path(PreferenceFile()).parent_path());
    ASSERT_EQ(stored.GetDictionary()->SerializeToFile(PreferenceFile()), 0);

    const auto run = RunCommand(Command(plugIn ? "--seconds 2 --effect MVerb" : "--seconds 2"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Engine stopped; preferences written to " + PreferenceFile()), std::string::npos) << run.out;
    CZVNPreferencesCfg written;
    ASSERT_EQ(written.GetDictionary()->DeserializeFromFile(PreferenceFile()), 0);
    EXPECT_EQ(written.GetASIOHostConfiguration()->GetCurrentDriverName(), GetParam());
    if (jack) {
        // The driver ran, and the default program hosts the scanned plug-in.
        EXPECT_TRUE(bool(written.GetASIOHostConfiguration()->GetRunning() == true)) << run.out;
        if (plugIn) {
            const auto effect = DefaultProgramEffect(written, 0);
            ASSERT_TRUE(effect) << run.out;
            EXPECT_EQ(effect->GetName(), "MVerb");
            EXPECT_TRUE(bool(effect->GetLoaded() == true)) << run.out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, RunOnDriver, ::testing::Values("Null", "JACK"));

TEST_F(RunTool, StopsCleanlyOnSigtermAndSigint)
{
    // Each signal goes once the engine says it runs: on a loaded machine the
    // start can take longer than any fixed wait.
    for (const int signal : {SIGTERM, SIGINT}) {
        fs::remove_all(home.dir.folder() + "data");
        // A plug-in folder of its own: the machine's plug-ins are no part of this.
        CZVNPreferencesCfg stored;
        stored.SetDefaults();
        fs::create_directories(home.dir.folder() + "plugins");
        stored.GetVSTHostConfiguration()->SetVSTFolders({home.dir.folder() + "plugins"});
        fs::create_directories(fs::path(PreferenceFile()).parent_path());
        ASSERT_EQ(stored.GetDictionary()->SerializeToFile(PreferenceFile()), 0);
        const auto before = fs::last_write_time(PreferenceFile());
        kgtest::ChildProcess run({std::string(KG_BUILD_DIR) + "/bin/tonehost-cli", "run"},
                                 {"HOME=" + home.dir.folder() + "home", "XDG_DATA_HOME=" + home.dir.folder() + "data",
                                  "XDG_CONFIG_HOME=" + home.dir.folder() + "config"});
        ASSERT_TRUE(run.WaitForOutput("Engine running", 60)) << run.Output();
        EXPECT_EQ(run.Stop(signal), 0) << signal << "\n" << run.Output();
        EXPECT_TRUE(fs::exists(PreferenceFile())) << signal;
        EXPECT_GT(fs::last_write_time(PreferenceFile()), before) << "written at the stop; signal " << signal;
    }
}

// With default preferences the engine does not process: --process switches
// it on, --connect joins the JACK client to the physical ports, and the
// output says so.
TEST_F(RunTool, ProcessAndConnectRunTheJackClientOnThePhysicalPorts)
{
    if (!kgtest::JackServerRuns())
        GTEST_SKIP() << "no JACK server is running";
    StoreDefaultsOnDriver("JACK");
    const std::vector<std::string> environment{"HOME=" + home.dir.folder() + "home",
                                               "XDG_DATA_HOME=" + home.dir.folder() + "data",
                                               "XDG_CONFIG_HOME=" + home.dir.folder() + "config"};
    const std::string cli = std::string(KG_BUILD_DIR) + "/bin/tonehost-cli";

    const auto plain = RunCommand(Command("--seconds 0.5"));
    EXPECT_EQ(plain.status, 0) << plain.out;
    EXPECT_NE(plain.out.find("Processing is off (--process switches it on)."), std::string::npos) << plain.out;

    kgtest::ChildProcess run({cli, "run", "--seconds", "120", "--process", "--connect"}, environment);
    const std::string running = "Processing runs on the driver \"JACK\" as the JACK client \"";
    ASSERT_TRUE(run.WaitForOutput(" port(s) connected.", 60)) << run.Output();
    const std::string output = run.Output();
    const size_t named = output.find(running);
    ASSERT_NE(named, std::string::npos) << output;
    const std::string client =
        output.substr(named + running.size(), output.find('"', named + running.size()) - named - running.size());
    EXPECT_EQ(output.find(" 0 port(s) connected."), std::string::npos) << output;
    // The server lists each of our ports with what it is connected to.
    const std::string ports = RunCommand("jack_lsp -c").out;
    for (const std::string port : {":in_1", ":out_1"}) {
        const size_t listed = ports.find("\n" + client + port + "\n");
        ASSERT_NE(listed, std::string::npos) << client << port << "\n" << ports;
        EXPECT_EQ(ports.compare(listed + client.size() + port.size() + 2, 3, "   "), 0)
            << client << port << " is not connected:\n" << ports;
    }
    EXPECT_EQ(run.Stop(SIGTERM), 0) << run.Output();
}

// The stored driver's server is not running when the engine starts: another
// driver stands in for the run, JACK stays the stored driver, and the engine
// joins the server when it comes.
TEST_F(RunTool, AJackServerAbsentAtStartStaysTheStoredDriverAndIsJoinedWhenItRuns)
{
    kgtest::JackTestServer server;
    if (!server.Running())
        GTEST_SKIP() << server.Failure();
    server.Stop();
    StoreDefaultsOnDriver("JACK");

    kgtest::ChildProcess run({std::string(KG_BUILD_DIR) + "/bin/tonehost-cli", "run", "--seconds", "120"},
                             {"HOME=" + home.dir.folder() + "home", "XDG_DATA_HOME=" + home.dir.folder() + "data",
                              "XDG_CONFIG_HOME=" + home.dir.folder() + "config",
                              "JACK_DEFAULT_SERVER=" + server.Name()});
    ASSERT_TRUE(run.WaitForOutput("Engine running", 60)) << run.Output();
    EXPECT_NE(run.Output().find("Info: No JACK server is running"), std::string::npos) << run.Output();
    ASSERT_TRUE(server.Start()) << server.Failure();
    EXPECT_TRUE(run.WaitForOutput("Driver JACK is connected again.", 30)) << run.Output();
    EXPECT_EQ(run.Stop(SIGTERM), 0) << run.Output();
    CZVNPreferencesCfg written;
    ASSERT_EQ(written.GetDictionary()->DeserializeFromFile(PreferenceFile()), 0);
    EXPECT_EQ(written.GetASIOHostConfiguration()->GetCurrentDriverName(), "JACK") << run.Output();
}

TEST_F(RunTool, SafeModeAndUnreadablePreferencesAreTold)
{
    fs::create_directories(fs::path(PreferenceFile()).parent_path());
    std::ofstream(PreferenceFile()) << "garbage";
    const auto run = RunCommand(Command("--seconds 0.5 --safe-mode"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Error: The preferences file"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Info: Safe mode activated!"), std::string::npos) << run.out;
}

TEST_F(RunTool, RefusesUnknownArguments)
{
    for (const char* arguments : {"--seconds", "--seconds -1", "--seconds x", "--fast"})
        EXPECT_EQ(RunCommand(Command(arguments)).status, 2) << arguments;
}

// An effect the run cannot host fails it with the reason, before anything
// runs when the path names no plug-in file, and the effect stored before
// stays the one the next start hosts.
TEST_F(RunTool, AnEffectItCannotHostFailsTheRunAndKeepsTheStoredEffect)
{
    const std::string plugIns = home.dir.folder() + "plug-ins";
    fs::create_directories(plugIns);
    CZVNPreferencesCfg stored;
    stored.SetDefaults();
    stored.GetVSTHostConfiguration()->SetVSTFolders({plugIns});
    fs::create_directories(fs::path(PreferenceFile()).parent_path());
    ASSERT_EQ(stored.GetDictionary()->SerializeToFile(PreferenceFile()), 0);
    const std::string settings = home.dir.folder() + "config/Zelvorn/tonehost.conf";
    fs::create_directories(fs::path(settings).parent_path());
    std::ofstream(settings) << "[General]\nEffectName=Kept\n";
    home.dir.Write("notes.txt", "not a plug-in");
    fs::create_directories(home.dir.path() / "folder");
    const auto readWhole = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    // The engine replaces the stored program when it starts for another
    // effect; a refused run leaves the stored program and settings as they were.
    const std::string preferencesBefore = readWhole(PreferenceFile());
    struct Case {
        std::string effect;
        std::string reason;
        bool started; ///< the engine started before it was refused
    };
    const Case cases[] = {
        {"/dev/zero", "'/dev/zero' is not a plug-in file: it is no regular file", false},
        {home.dir.folder() + "notes.txt", "is not a plug-in file (NAME.so or NAME.vst3)", false},
        {home.dir.folder() + "folder", "is a folder, not a plug-in file", false},
        {"Nothing Scanned", "the effect 'Nothing Scanned' could not be hosted", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const auto run = RunCommand(Command("--seconds 0.5 --effect '" + c.effect + "'"));
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("tonehost-cli: "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Engine running"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Engine stopped"), std::string::npos) << run.out;
        if (!c.started) {
            EXPECT_EQ(run.out.find("Cannot find plug-in"), std::string::npos) << run.out;
        }
        std::ifstream kept(settings);
        const std::string text((std::istreambuf_iterator<char>(kept)), {});
        EXPECT_NE(text.find("EffectName=Kept"), std::string::npos) << text;
        EXPECT_EQ(readWhole(PreferenceFile()), preferencesBefore);
    }
}

// Preferences that are no regular file of at most 256 MiB are not read, and
// the run says which file and why. A link to a device or a pipe is left as
// it is and not saved over, so the run ends with status 1; a huge file is
// kept aside whole and the defaults are saved in its place.
TEST_F(RunTool, PreferencesThatAreNoBoundedRegularFileAreNeitherReadNorLost)
{
    fs::create_directories(fs::path(PreferenceFile()).parent_path());
    for (const FileShape shape : {FileShape::LinkToDevZero, FileShape::Fifo, FileShape::HugeSparse}) {
        SCOPED_TRACE(ShapeName(shape));
        MakeFileShape(shape, PreferenceFile(), "");
        const fs::file_type kind = fs::symlink_status(PreferenceFile()).type();
        const auto run = RunCommand(Command("--seconds 0.5"));
        EXPECT_NE(run.out.find("\"" + PreferenceFile() + "\" could not be read (" + ShapeRefusal(shape)),
                  std::string::npos)
            << run.out;
        if (shape == FileShape::HugeSparse) {
            EXPECT_EQ(run.status, 0) << run.out;
            const auto aside = run.out.find("It was kept as \"");
            ASSERT_NE(aside, std::string::npos) << run.out;
            const size_t from = aside + 16;
            EXPECT_EQ(fs::file_size(run.out.substr(from, run.out.find('"', from) - from)), kHugeSparseBytes);
            CZVNPreferencesCfg written;
            EXPECT_EQ(written.GetDictionary()->DeserializeFromFile(PreferenceFile()), 0);
        } else {
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_EQ(fs::symlink_status(PreferenceFile()).type(), kind);
        }
    }
}

// A stored program that can never sound stops the engine's start. The run
// says so and leaves that program in the file as the user had it, with the
// hosted effect's settings, rather than the default program the user
// interface would send; what the start settled besides is saved as usual.
TEST_F(RunTool, AStoredProgramThatCannotSoundIsToldAndStaysInTheFile)
{
    const auto chainOf = [](CZVNProgramCfg& program, int32_t id) {
        return std::dynamic_pointer_cast<CZVNChainCfg>(program.GetChainConfigs()->GetChainConfig().at(id));
    };
    const auto aimCrossPoint = [](CZVNProgramCfg& program, double target) {
        auto crossPoint = DefaultProgramEffectOf(program, 1);
        auto parameter = std::make_shared<CZVNAudioParameterCfg>();
        parameter->SetValue(target);
        crossPoint->GetParameters() = {parameter};
    };
    struct Case {
        const char* what;
        std::function<void(CZVNProgramCfg&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"an unknown chain type", [&](CZVNProgramCfg& p) { chainOf(p, 1)->SetChainType("Outptu"); },
         "\"Chain Type\" of chain \"Output\""},
        {"no output chain", [&](CZVNProgramCfg& p) { chainOf(p, 1)->SetChainType("Input"); },
         "no chain has \"Chain Type\" \"Output\""},
        {"levels that do not pair with the channels",
         [&](CZVNProgramCfg& p) { chainOf(p, 1)->GetOutputLevels().pop_back(); }, "\"Output Levels\""},
        {"a cross point aimed at no chain", [&](CZVNProgramCfg& p) { aimCrossPoint(p, 99.0); }, "\"Target Chain Id\""},
    };
    const std::string plugIns = home.dir.folder() + "plug-ins";
    fs::create_directories(plugIns);
    const auto programText = [](const CZVNPreferencesCfg& preferences) {
        std::string text;
        preferences.GetCurrentProgram()->GetDictionary()->SerializeToString(text);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home.dir.folder() + "data");
        CZVNPreferencesCfg stored;
        stored.SetDefaults();
        stored.GetASIOHostConfiguration()->SetCurrentDriverName("Null");
        stored.GetVSTHostConfiguration()->SetVSTFolders({plugIns});
        // The default program's shape around the hosted effect, with the
        // effect's settings as the user left them.
        auto program = BuildDefaultProgram(kZVNDefaultEffectName);
        auto effect = DefaultProgramEffectOf(*program, 0);
        effect->SetState({'a', 'm', 'p'});
        auto drive = std::make_shared<CZVNAudioParameterCfg>();
        drive->SetName("Drive");
        drive->SetValue(0.75);
        effect->GetParameters() = {drive};
        c.spoil(*program);
        stored.SetCurrentProgram(program);
        fs::create_directories(fs::path(PreferenceFile()).parent_path());
        ASSERT_EQ(stored.GetDictionary()->SerializeToFile(PreferenceFile()), 0);
        CZVNPreferencesCfg before;
        ASSERT_EQ(before.GetDictionary()->DeserializeFromFile(PreferenceFile()), 0);

        const auto run = RunCommand(Command("--seconds 0.5"));
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("Error: The program cannot sound: "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("tonehost-cli: the stored program cannot sound (see above); it was kept as it is in " +
                               PreferenceFile()),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("Engine running"), std::string::npos) << run.out;
        CZVNPreferencesCfg written;
        ASSERT_EQ(written.GetDictionary()->DeserializeFromFile(PreferenceFile()), 0);
        EXPECT_EQ(programText(written), programText(before));
        EXPECT_EQ(written.GetGeneralPreferences()->GetProgramBanksDirectory(),
                  home.dir.folder() + "home/Zelvorn/tonehost/");
    }
}

TEST_F(RunTool, SafeModeLoadsNoPlugInLibrary)
{
    if (!fs::exists(kLivePlugIn))
        GTEST_SKIP() << kLivePlugIn << " is not installed";
    // A normal start first: the plug-in is scanned and becomes the default program's.
    CZVNPreferencesCfg stored;
    stored.SetDefaults();
    stored.GetVSTHostConfiguration()->SetVSTFolders({MVerbFolder()});
    fs::create_directories(fs::path(PreferenceFile()).parent_path());
    ASSERT_EQ(stored.GetDictionary()->SerializeToFile(PreferenceFile()), 0);
    const auto first = RunCommand(Command("--seconds 0.5 --effect MVerb"));
    ASSERT_EQ(first.status, 0) << first.out;

    // The same home in safe mode, in this process.
    int argc = 1;
    char name[] = "root_run_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    std::vector<std::string> infos;
    {
        CZVNHeadlessEngine::Options options;
        options.applicationPath = std::string(KG_BUILD_DIR) + "/bin/tonehost";
        options.safeMode = true;
        options.effectName = "MVerb";
        options.messages = [&infos](const std::string& id, const std::string& text) {
            if (id == zvnevent::kInfoMessage)
                infos.push_back(text);
        };
        CZVNHeadlessEngine engine(std::move(options));
        ASSERT_EQ(engine.Start(), 0);
        engine.Tick();
    }
    std::ifstream maps("/proc/self/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps), {}};
    EXPECT_EQ(mapped.find("MVerb"), std::string::npos);
    EXPECT_EQ(mapped.find("libNetwork.so"), std::string::npos);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "Safe mode: plug-ins are not loaded (MVerb)."), infos.end());

    CZVNPreferencesCfg written;
    ASSERT_EQ(written.GetDictionary()->DeserializeFromFile(PreferenceFile()), 0);
    EXPECT_FALSE(bool(written.GetASIOHostConfiguration()->GetRunning() == true));
    const auto crosspoint = DefaultProgramEffect(written, 1);
    ASSERT_TRUE(crosspoint);
    EXPECT_TRUE(bool(crosspoint->GetLoaded() == true)) << "cross points are no plug-in libraries";
}

TEST_F(RunTool, NetworkServerTakesLoopbackClients)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    CZVNPreferencesCfg stored;
    stored.SetDefaults();
    stored.GetNetworkConfiguration()->SetServerEnabled(true);
    stored.GetNetworkConfiguration()->SetServerPort(port);
    // No plug-in folder to scan, so the engine listens soon after it starts.
    fs::create_directories(home.dir.folder() + "plug-ins");
    stored.GetVSTHostConfiguration()->SetVSTFolders({home.dir.folder() + "plug-ins"});
    fs::create_directories(fs::path(PreferenceFile()).parent_path());
    ASSERT_EQ(stored.GetDictionary()->SerializeToFile(PreferenceFile()), 0);

    // A client connects once the engine says it runs and sends one framed
    // message; it keeps trying for half a minute, as the server may start
    // listening a little after.
    kgtest::ChildProcess run({std::string(KG_BUILD_DIR) + "/bin/tonehost-cli", "run"},
                             {"HOME=" + home.dir.folder() + "home", "XDG_DATA_HOME=" + home.dir.folder() + "data",
                              "XDG_CONFIG_HOME=" + home.dir.folder() + "config"});
    ASSERT_TRUE(run.WaitForOutput("Engine running", 120)) << run.Output();
    const std::string client =
        "python3 -c \"import socket,struct,time\n"
        "for _ in range(300):\n"
        "    try:\n"
        "        s=socket.create_connection(('127.0.0.1'," +
        std::to_string(port) +
        "))\n"
        "        break\n"
        "    except OSError: time.sleep(0.1)\n"
        "t=b'<dict></dict>'; s.sendall(struct.pack('>II',len(t),0x4101)+t); time.sleep(0.3); s.close()\"";
    EXPECT_EQ(RunCommand(client).status, 0);
    EXPECT_TRUE(run.WaitForOutput("Client on IP: 127.0.0.1 connected to the server!", 30)) << run.Output();
    EXPECT_TRUE(run.WaitForOutput("Client on IP: 127.0.0.1 disconnected from the server!", 30)) << run.Output();
    EXPECT_EQ(run.Stop(SIGTERM), 0) << run.Output();
}

TEST_F(RunTool, ALostJackServerIsReportedAndRejoinedWhenItIsBack)
{
    kgtest::JackTestServer server;
    if (!server.Running())
        GTEST_SKIP() << server.Failure();

    // The engine's ports on the server and what each one is connected to.
    const auto ports = [&server] {
        std::string text;
        jack_client_t* probe = server.Open("probe");
        if (probe == nullptr)
            return text;
        if (const char** names = jack_get_ports(probe, "^tonehost:", nullptr, 0)) {
            for (const char** name = names; *name; ++name) {
                text += std::string(*name) + " ->";
                if (const char** links = jack_port_get_all_connections(probe, jack_port_by_name(probe, *name))) {
                    for (const char** link = links; *link; ++link)
                        text += std::string(" ") + *link;
                    jack_free(links);
                }
                text += "\n";
            }
            jack_free(names);
        }
        jack_client_close(probe);
        return text;
    };
    const auto waitForPorts = [&](const std::string& wanted, std::chrono::seconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        std::string now = ports();
        while (now != wanted && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            now = ports();
        }
        return now;
    };

    // Whether processing runs or not, the loss is reported and the engine's
    // client is back on the server with it. --connect joins the ports to the
    // server's own, as the window's do, when processing starts.
    struct LostServerRun {
        const char* name;
        bool processing;
        const char* ports;
    };
    const LostServerRun runs[] = {
        {"processing on", true,
         "tonehost:in_1 -> system:capture_1\ntonehost:in_2 -> system:capture_2\n"
         "tonehost:out_1 -> system:playback_1\ntonehost:out_2 -> system:playback_2\n"},
        {"processing off", false, "tonehost:in_1 ->\ntonehost:in_2 ->\ntonehost:out_1 ->\ntonehost:out_2 ->\n"},
    };
    for (const LostServerRun& lost : runs) {
        SCOPED_TRACE(lost.name);
        CZVNPreferencesCfg stored;
        stored.SetDefaults();
        stored.GetGeneralPreferences()->SetStartProcessing(lost.processing);
        stored.GetASIOHostConfiguration()->SetCurrentDriverName("JACK");
        // No plug-in folder to scan: the default program's cross point is enough.
        fs::create_directories(home.dir.folder() + "plug-ins");
        stored.GetVSTHostConfiguration()->SetVSTFolders({home.dir.folder() + "plug-ins"});
        fs::create_directories(fs::path(PreferenceFile()).parent_path());
        ASSERT_EQ(stored.GetDictionary()->SerializeToFile(PreferenceFile()), 0);

        kgtest::ChildProcess run({std::string(KG_BUILD_DIR) + "/bin/tonehost-cli", "run", "--connect"},
                                 {"HOME=" + home.dir.folder() + "home", "XDG_DATA_HOME=" + home.dir.folder() + "data",
                                  "XDG_CONFIG_HOME=" + home.dir.folder() + "config",
                                  "JACK_DEFAULT_SERVER=" + server.Name(), "JACK_NO_AUDIO_RESERVATION=1"});
        ASSERT_TRUE(run.WaitForOutput("Engine running", 60)) << run.Output();
        // Two inputs and two outputs.
        const std::string before = waitForPorts(lost.ports, std::chrono::seconds(30));
        ASSERT_EQ(before, lost.ports) << run.Output();

        server.Stop();
        EXPECT_TRUE(run.WaitForOutput("Error: Driver JACK has been disconnected!", 30)) << run.Output();
        ASSERT_TRUE(server.Start());
        const auto back = std::chrono::steady_clock::now();
        EXPECT_EQ(waitForPorts(before, std::chrono::seconds(10)), before) << run.Output();
        EXPECT_LE(std::chrono::steady_clock::now() - back, std::chrono::seconds(10));
        EXPECT_TRUE(run.WaitForOutput("Info: Driver JACK is connected again.", 30)) << run.Output();

        EXPECT_EQ(run.Stop(SIGTERM), 0) << run.Output();
        EXPECT_EQ(run.Output().find("disconnected!", run.Output().find("connected again")), std::string::npos)
            << "the driver was reported lost again\n"
            << run.Output();
        CZVNPreferencesCfg written;
        ASSERT_EQ(written.GetDictionary()->DeserializeFromFile(PreferenceFile()), 0);
        EXPECT_TRUE(bool(written.GetASIOHostConfiguration()->GetRunning() == lost.processing)) << run.Output();
    }
}

} // namespace
