// tonehost-cli as a user runs it: scan, info and process with parameters,
// block size and state files, and its errors.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CZVNDictionary.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNVSTHostCfg.h"
#include "ExpectedCrash.h"
#include "FileShapes.h"
#include "RunCommand.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// Build-time paths to the tonehost-cli binary and to the fixture folder; each test runs the binary
// as a shell command.
const std::string kCli = KG_TONEHOST_CLI;
const std::string kFixtures = KG_VST2_FIXTURES;
const std::string kGain = kFixtures + "/KGTestGain.so";

// Single quotes keep spaces and shell characters in paths literal. text must hold no single quote
// of its own, or the quoting breaks.
std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

// Writes frames stereo frames of a 0.5-amplitude 440 Hz sine as a 44100 Hz float WAV, with the
// same value on both channels. It returns the interleaved samples so the output can be compared
// sample by sample.
std::vector<float> WriteSine(const std::string& path, int frames)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::vector<float> samples(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
        samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] =
            float(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 44100.0));
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    return samples;
}

// Answers every sample of the file, interleaved, or an empty vector when the file cannot be
// opened, which then fails ExpectScaled's size check.
std::vector<float> ReadAll(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

// An exact comparison with no tolerance: the tests use gain 0.5, and halving these float sample
// values is exact. ASSERT leaves this helper at the first differing sample, so a single failure
// names its index.
void ExpectScaled(const std::vector<float>& in, const std::vector<float>& out, float gain)
{
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i] * gain) << "sample " << i;
}

TEST(ToneHostCli, ProcessRunsTheFileThroughThePlugInBlockByBlock)
{
    kgtest::TempDir dir;
    const std::string in = dir.folder() + "in.wav";
    const std::string out = dir.folder() + "out.wav";
    const auto samples = WriteSine(in, 1000);
    // --param 0=0.25 sets gain 0.5, and --block 100 splits the 1000 frames into ten blocks, so the
    // progress must reach 100%.
    const auto run = kgtest::RunCommand(Quote(kCli) + " process " + Quote(kGain) + " " + Quote(in) + " " + Quote(out) +
                                        " --param 0=0.25 --block 100");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("100%"), std::string::npos) << run.out;
    ExpectScaled(samples, ReadAll(out), 0.5f);
}

// The progress line is redrawn in place on a terminal; into a pipe (a log
// in CI) only its final state is written, once, as a line of its own.
TEST(ToneHostCli, ProcessProgressIsRedrawnOnATerminalAndWrittenOnceElsewhere)
{
    kgtest::TempDir dir;
    const std::string in = dir.folder() + "in.wav";
    WriteSine(in, 1000);
    const std::string process = Quote(kCli) + " process " + Quote(kGain) + " " + Quote(in) + " " +
                                Quote(dir.folder() + "out.wav") + " --block 100";

    // Run through a pipe: there is no carriage return anywhere, and a single "processing" line
    // ends in 100% and a newline. find and rfind landing on the same index means the word occurs
    // only once.
    const auto piped = kgtest::RunCommand(process);
    ASSERT_EQ(piped.status, 0) << piped.out;
    EXPECT_EQ(piped.out.find('\r'), std::string::npos) << piped.out;
    EXPECT_NE(piped.out.find("processing in.wav: 100%\n"), std::string::npos) << piped.out;
    EXPECT_EQ(piped.out.find("processing"), piped.out.rfind("processing")) << piped.out;

    // Run on a terminal: each update starts with a carriage return and shows the percentage
    // right-aligned in three places. Ten blocks give ten steps of 10%, and the last step is
    // followed by a newline.
    const auto shown = kgtest::RunOnTerminal(process);
    ASSERT_EQ(shown.status, 0) << shown.out;
    EXPECT_NE(shown.out.find("\rprocessing in.wav:  10%\rprocessing in.wav:  20%"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\rprocessing in.wav: 100%\r\n"), std::string::npos) << shown.out;
}

TEST(ToneHostCli, StateWrittenByOneRunRestoresTheNext)
{
    kgtest::TempDir dir;
    const std::string in = dir.folder() + "in.wav";
    const std::string state = dir.folder() + "gain.plist";
    const auto samples = WriteSine(in, 700);
    // Gain 0.5 captured into the trim (kept only in the plug-in's chunk), then gain 1.
    const auto first = kgtest::RunCommand(
        Quote(kCli) + " process " + Quote(kGain) + " " + Quote(in) + " " + Quote(dir.folder() + "a.wav") +
        " --param 0=0.25 --param 1=1 --param 1=0 --param 0=0.5 --state-out " + Quote(state));
    // The --param options apply in the order given: gain 0.5, capture set and cleared, then gain
    // back to 1.0. Halved output means the trim took 0.5, and --state-out saved it.
    ASSERT_EQ(first.status, 0) << first.out;
    ExpectScaled(samples, ReadAll(dir.folder() + "a.wav"), 0.5f);
    // The second run sets no parameter, so its halved output can only come from the trim in the
    // state file read by --state-in.
    const auto second = kgtest::RunCommand(Quote(kCli) + " process " + Quote(kGain) + " " + Quote(in) + " " +
                                           Quote(dir.folder() + "b.wav") + " --state-in " + Quote(state));
    ASSERT_EQ(second.status, 0) << second.out;
    ExpectScaled(samples, ReadAll(dir.folder() + "b.wav"), 0.5f);
}

// A state file that is no regular file of at most 256 MiB (a link to an
// endless device, a huge sparse file, a pipe, a folder) is refused unread
// with the reason; nothing is written.
TEST(ToneHostCli, StateFileThatIsNoBoundedRegularFileIsRefusedUnread)
{
    kgtest::TempDir dir;
    const std::string in = dir.folder() + "in.wav";
    WriteSine(in, 100);
    const std::string out = dir.folder() + "out.wav";
    const std::string state = dir.folder() + "state.plist";
    // Each file shape that cannot be read in full is tried in turn at the same state path; the
    // readable shapes are skipped.
    for (const kgtest::FileShape shape : kgtest::kAllFileShapes) {
        if (kgtest::ShapeReads(shape))
            continue; // StateWrittenByOneRunRestoresTheNext
        SCOPED_TRACE(kgtest::ShapeName(shape));
        kgtest::MakeFileShape(shape, state, "");
        const auto run = kgtest::RunCommand(Quote(kCli) + " process " + Quote(kGain) + " " + Quote(in) + " " +
                                            Quote(out) + " --state-in " + Quote(state));
        // The run must give exit status 1, a message naming the state path and the shape's own
        // reason, and no output file at all.
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("cannot read the state file '" + state + "': " + kgtest::ShapeRefusal(shape)),
                  std::string::npos)
            << run.out;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(ToneHostCli, ProblemsAreNamedAndLeaveTheOutputAlone)
{
    kgtest::TempDir dir;
    const std::string in = dir.folder() + "in.wav";
    WriteSine(in, 100);
    const std::string out = dir.folder() + "out.wav";
    // out.wav already exists with known text, so each failing case can be shown to leave it
    // untouched.
    dir.Write("out.wav", "keep me");
    dir.Write("notes.txt", "not a sound file");
    // A well-formed plist whose root is an empty array, which the CLI must refuse as a state file.
    dir.Write("state.plist", "<plist><array/></plist>");
    struct Case {
        std::string arguments;
        std::string message;
    };
    // Each case has exactly one fault: a missing plug-in, a sound file that is really text,
    // parameter index 5 on a plug-in that lists two parameters, a value outside 0 to 1, a block
    // size outside 1 to 65536, the empty-array state, and a fixture library the CLI cannot
    // initialise.
    const Case cases[] = {
        {Quote(dir.folder() + "none.so") + " " + Quote(in) + " " + Quote(out), "does not exist"},
        {Quote(kGain) + " " + Quote(dir.folder() + "notes.txt") + " " + Quote(out), "cannot read sound file"},
        {Quote(kGain) + " " + Quote(in) + " " + Quote(out) + " --param 5=0.5", "parameter 5 does not exist"},
        {Quote(kGain) + " " + Quote(in) + " " + Quote(out) + " --param 0=1.5", "VALUE from 0 to 1"},
        {Quote(kGain) + " " + Quote(in) + " " + Quote(out) + " --block 0", "--block takes 1 to 65536"},
        {Quote(kGain) + " " + Quote(in) + " " + Quote(out) + " --state-in " + Quote(dir.folder() + "state.plist"),
         "cannot read the state file"},
        {Quote(kFixtures + "/KGRaw_bad_magic.so") + " " + Quote(in) + " " + Quote(out), "Can't initialize"},
    };
    for (const Case& c : cases) {
        const auto run = kgtest::RunCommand(Quote(kCli) + " process " + c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
    // Reads the whole of out.wav after all seven runs; it must still hold the text written at the
    // start.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(out)), {}), "keep me");
}

// A plug-in that ends the process it runs in (exit(), quick_exit(), _exit()
// which nothing in the process sees, a crash) while it is opened or runs
// fails the command with a word naming it, how it ended the process and what
// it was doing, and leaves nothing of the output file behind.
TEST(ToneHostCli, APlugInThatEndsTheProcessFailsTheCommandAndIsNamed)
{
    kgtest::TempDir dir;
    const std::string in = dir.folder() + "in.wav";
    WriteSine(in, 1000);
    const std::string exiting = kFixtures + "/KGTestExit.so";
    const kgtest::ExpectedCrashInChildren crashes;
    struct Case {
        const char* command;
        const char* when;
        const char* call;
        const char* said;
    };
    // The command line sets KG_FIXTURE_EXIT_WHEN and KG_FIXTURE_EXIT_CALL for each run. The same
    // "process" moment is worded by command: for info the plug-in was being asked about itself,
    // for process it was processing the sound. exit and _exit report status 0, quick_exit reports
    // none, and segv names signal 11.
    const Case cases[] = {
        {"info", "open", "exit", "ended the process through exit() with status 0 while it was being opened"},
        {"info", "process", "exit", "ended the process through exit() with status 0 while it was asked about itself"},
        {"info", "open", "quick_exit", "ended the process through quick_exit() while it was being opened"},
        {"info", "open", "_exit", "ended the process through _exit() with status 0 while it was being opened"},
        {"info", "process", "_exit", "ended the process through _exit() with status 0 while it was asked about itself"},
        {"info", "open", "segv", "crashed the process (Segmentation fault, signal 11) while it was being opened"},
        {"process", "open", "exit", "ended the process through exit() with status 0 while it was being opened"},
        {"process", "process", "exit", "ended the process through exit() with status 0 while it processed the sound"},
        {"process", "process", "quick_exit", "ended the process through quick_exit() while it processed the sound"},
        {"process", "open", "_exit", "ended the process through _exit() with status 0 while it was being opened"},
        {"process", "process", "_exit", "ended the process through _exit() with status 0 while it processed the sound"},
        {"process", "process", "segv",
         "crashed the process (Segmentation fault, signal 11) while it processed the sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.when + " " + c.call);
        // info takes only the plug-in; process also takes an input file and an output file in the
        // temp folder.
        const std::string arguments = std::string(c.command) == "info"
                                          ? Quote(exiting)
                                          : Quote(exiting) + " " + Quote(in) + " " + Quote(dir.folder() + "out.wav");
        const auto run =
            kgtest::RunCommand(std::string("KG_FIXTURE_EXIT_WHEN=") + c.when + " KG_FIXTURE_EXIT_CALL=" + c.call + " " +
                               Quote(kCli) + " " + c.command + " " + arguments);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(
            run.out.find("tonehost-cli: the plug-in '" + exiting + "' " + c.said + "; the command did not finish\n"),
            std::string::npos)
            << run.out;
        // Afterwards the folder must hold only in.wav, so no output file or partial file is left
        // behind by either command.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"in.wav"});
    }
}

// A probe of the scan that the plug-in ends is told as the plug-in's doing,
// with the status it gave, never as the scanner's own end.
TEST(ToneHostCli, AScanProbeThePlugInEndsIsToldAsThePlugInsDoing)
{
    kgtest::TempDir dir;
    // The fixture is copied alone into an empty folder, so the scan probes only this one file.
    fs::copy_file(kFixtures + "/KGTestExit.so", dir.path() / "KGTestExit.so");
    struct Case {
        const char* environment;
        const char* said;
    };
    // Exit statuses 0 and 7 must both be reported with their status; quick_exit is reported
    // without one.
    const Case cases[] = {
        {"KG_FIXTURE_EXIT_STATUS=0", "the plug-in ended its probe through exit() with status 0"},
        {"KG_FIXTURE_EXIT_STATUS=7", "the plug-in ended its probe through exit() with status 7"},
        {"KG_FIXTURE_EXIT_CALL=quick_exit", "the plug-in ended its probe through quick_exit()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        const auto run = kgtest::RunCommand(std::string("KG_FIXTURE_EXIT_WHEN=open ") + c.environment + " " +
                                            Quote(kCli) + " scan --plist " + Quote(dir.path().string()));
        // The report shows the file name followed by the reason in parentheses, and the words
        // "scanner ended" must never appear.
        EXPECT_NE(run.out.find(std::string("KGTestExit.so (") + c.said + ")"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("scanner ended"), std::string::npos) << run.out;
    }
}

// A path that names no plug-in file is refused with what it is instead.
TEST(ToneHostCli, InfoOfAPathTellsWhyItIsNoPlugInFile)
{
    kgtest::TempDir dir;
    fs::create_directories(dir.path() / "folder");
    const std::string fifo = dir.folder() + "fifo";
    // A named pipe that only its owner can read and write.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    // A pipe and a character device both get "no regular file", a folder gets its own wording, and
    // a missing path is said not to exist; each run exits with 1.
    const Case cases[] = {
        {fifo, "'" + fifo + "' is not a plug-in file: it is no regular file"},
        {"/dev/zero", "'/dev/zero' is not a plug-in file: it is no regular file"},
        {dir.folder() + "folder", "'" + dir.folder() + "folder' is a folder, not a plug-in file"},
        {dir.folder() + "none.so", "plug-in file '" + dir.folder() + "none.so' does not exist"},
    };
    for (const Case& c : cases) {
        const auto run = kgtest::RunCommand(Quote(kCli) + " info " + Quote(c.path));
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("tonehost-cli: " + c.reason), std::string::npos) << run.out;
    }
}

TEST(ToneHostCli, InfoFindsAPlugInByItsEffectName)
{
    // tonehost's own preferences, in a home of the test's own, name the one
    // plug-in folder to look in: the machine's plug-ins are no part of it.
    kgtest::TempDir dir;
    // The plug-in is copied into a folder of the test's own. The preferences, with defaults filled
    // in and this folder as the only VST folder, are then written under
    // XDG_DATA_HOME/Zelvorn/tonehost.
    fs::create_directories(dir.path() / "plug-ins");
    fs::copy_file(kGain, dir.path() / "plug-ins" / "KGTestGain.so");
    CZVNPreferencesCfg preferences;
    preferences.SetDefaults();
    preferences.GetVSTHostConfiguration()->SetVSTFolders({dir.folder() + "plug-ins"});
    fs::create_directories(dir.path() / "data" / "Zelvorn" / "tonehost");
    ASSERT_EQ(preferences.GetDictionary()->SerializeToFile(dir.folder() + "data/Zelvorn/tonehost/Preferences.plist"),
              0);
    // HOME and XDG_CONFIG_HOME point at temp paths that are never created, and info is given the
    // effect name instead of a path.
    const auto run = kgtest::RunCommand(
        "HOME=" + Quote(dir.folder() + "home") + " XDG_DATA_HOME=" + Quote(dir.folder() + "data") +
        " XDG_CONFIG_HOME=" + Quote(dir.folder() + "config") + " " + Quote(kCli) + " info 'KG Test Gain'");
    ASSERT_EQ(run.status, 0) << run.out;
    // Each expected piece only has to appear somewhere in the output; the order of the lines is
    // not checked.
    for (const char* line : {"Effect name:    KG Test Gain", "Vendor:         kolGren Tests", "VST version:    VST 2.4",
                             "Channels:       2 in, 2 out", "Parameters:     2", "Gain", "Capture", "Programs:"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

TEST(ToneHostCli, ScanListsWhatItCanAndNamesWhatCrashed)
{
    kgtest::TempDir dir;
    kgtest::ExpectedCrashInChildren crashes;
    fs::copy_file(kGain, dir.path() / "KGTestGain.so");
    fs::copy_file(kFixtures + "/KGRaw_crash.so", dir.path() / "KGRaw_crash.so");
    const auto run = kgtest::RunCommand(Quote(kCli) + " scan --plist " + Quote(dir.path().string()));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("<key>Effect Name</key><string>KG Test Gain</string>"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("KGRaw_crash.so (the plug-in crashed the scanner"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 plug-in(s) listed, 1 file(s) could not be scanned"), std::string::npos) << run.out;
}

} // namespace

namespace {

/** A user's setting: tonehost's preferences naming one plug-in folder, the
 *  plug-ins there logging each opening. */
struct CliUser {
    // Declared first because plugIns and log are initialised from home.folder(), and members are
    // built in declaration order.
    kgtest::TempDir home;
    std::string plugIns = home.folder() + "plugins";
    std::string log = home.folder() + "opened";

    CliUser()
    {
        fs::create_directories(plugIns);
        fs::create_directories(home.path() / "data/Zelvorn/tonehost");
        // A minimal preferences file naming plugIns as the only VST folder. Tests that need other
        // preferences overwrite or replace it after construction.
        std::ofstream(home.path() / "data/Zelvorn/tonehost/Preferences.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>VST Host "
               "Configuration</key><dict><key>VST Folders</key><array><string>"
            << plugIns << "</string></array></dict></dict></plist>\n";
        // Copied under new names, so the outputs name Pass.so and Crash.so rather than the fixture
        // file names.
        fs::copy_file(kFixtures + "/KGRaw_pass.so", plugIns + "/Pass.so");
        fs::copy_file(kFixtures + "/KGRaw_crash.so", plugIns + "/Crash.so");
    }
    /** The command line that runs tonehost-cli with `arguments` as this user. */
    std::string Command(const std::string& arguments) const
    {
        // Sets the home, the data home, VST_PATH and the opening log for this command only, and
        // merges stderr into stdout so errors land in run.out. Because VST_PATH also names
        // plugIns, a scan of the default folders still finds Pass.so.
        return "HOME=" + Quote(home.path().string()) + " XDG_DATA_HOME=" + Quote(home.folder() + "data") +
               " VST_PATH=" + Quote(plugIns) + " KG_FIXTURE_OPEN_LOG=" + Quote(log) + " " + Quote(kCli) + " " +
               arguments + " 2>&1";
    }
    kgtest::CommandRun Run(const std::string& arguments) const { return kgtest::RunCommand(Command(arguments)); }
    // Counts the lines in the log, one per opening; a log that was never created counts as 0.
    size_t Openings() const
    {
        std::ifstream in(log);
        size_t lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        return lines;
    }
};

TEST(ToneHostCli, EveryCommandsHelpPrintsItsUsageWithoutScanning)
{
    CliUser user;
    for (const char* command : {"scan", "scan-one", "info", "process", "render", "run"}) {
        const auto run = user.Run(std::string(command) + " --help");
        EXPECT_EQ(run.status, 0) << command << "\n" << run.out;
        // rfind from position 0 can only match at the start, so this checks that the output begins
        // with the usage line.
        EXPECT_EQ(run.out.rfind(std::string("usage: tonehost-cli ") + command, 0), 0u) << command << "\n" << run.out;
    }
    // None of the six help runs logged a plug-in opening.
    EXPECT_EQ(user.Openings(), 0u) << "no plug-in is opened for a usage";
}

TEST(ToneHostCli, ScanOneSaysWhyAFileListsNothing)
{
    CliUser user;
    const std::string notes = user.home.Write("notes.txt", "not a plug-in").string();
    struct Case {
        std::string path;
        std::string reason;
    };
    // A text file is refused because its name does not end in .so or .vst3, and a missing .so
    // because it does not exist.
    for (const Case& c : {Case{notes, "'" + notes + "' is not a plug-in file (NAME.so or NAME.vst3)"},
                          Case{user.home.folder() + "none.so", "does not exist"}}) {
        const auto run = user.Run("scan-one " + Quote(c.path));
        // scan-one exits with 2 in these cases, where process and info give 1 for their errors.
        EXPECT_EQ(run.status, 2) << c.path << "\n" << run.out;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << c.path << "\n" << run.out;
    }
}

TEST(ToneHostCli, ScanKeepsTheApplicationsListAndOpensOnlyWhatChanged)
{
    CliUser user;
    const auto first = user.Run("scan");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("KG Raw Pass  VST 2  kolGren Tests  " + user.plugIns + "/Pass.so"), std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find(user.plugIns + "/Crash.so: the plug-in crashed the scanner"), std::string::npos)
        << first.out;
    // The first scan opens both files, the crashing one included, so two openings are logged.
    EXPECT_EQ(user.Openings(), 2u);

    // Known files are not opened again, by a scan or by a command that names an effect.
    const auto second = user.Run("scan");
    // The second scan opens nothing and reports Crash.so's crash from the list it kept.
    EXPECT_NE(second.out.find("0 file(s) opened"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find(user.plugIns + "/Crash.so: the plug-in crashed the scanner"), std::string::npos)
        << second.out;
    const auto info = user.Run("info 'KG Raw Pass'");
    EXPECT_EQ(info.status, 0) << info.out;
    // info by effect name adds only its own opening, finding the file through the kept list.
    EXPECT_EQ(user.Openings(), 3u) << "only info's own opening of the plug-in";

    const auto rescan = user.Run("scan --rescan");
    // --rescan opens both files again, giving 3 + 2 = 5 openings.
    EXPECT_NE(rescan.out.find("2 file(s) opened"), std::string::npos) << rescan.out;
    EXPECT_EQ(user.Openings(), 5u);
}

} // namespace

namespace {

// Returns the whole file as text, or an empty string if it cannot be opened.
std::string ReadText(const std::string& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A list that cannot be written back: the scan prints what it found, says
// why the list was not kept, leaves the file as it was and ends with 1.
TEST(ToneHostCli, ScanThatCannotKeepItsListSaysWhyAndFails)
{
    // Two cases: either the preferences file itself or the folder holding it loses every write
    // bit.
    struct Case {
        const char* what;
        const char* readOnly; ///< made read-only, in the preferences' folder
        const char* reason;
    };
    for (const Case& c : {Case{"a read-only file", "data/Zelvorn/tonehost/Preferences.plist", "the file is read-only"},
                          Case{"a read-only folder", "data/Zelvorn/tonehost", "its folder is read-only"}}) {
        SCOPED_TRACE(c.what);
        // A fresh user for each case, so the first case's permissions and list do not carry over
        // to the second.
        CliUser user;
        const std::string file = user.home.folder() + "data/Zelvorn/tonehost/Preferences.plist";
        const std::string before = ReadText(file);
        const fs::path readOnly = user.home.path() / c.readOnly;
        // The permissions are saved and restored right after the run, before any check, so the
        // temp folder can be removed afterwards.
        const fs::perms kept = fs::status(readOnly).permissions();
        fs::permissions(readOnly, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        const auto run = user.Run("scan");
        fs::permissions(readOnly, kept);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("tonehost-cli: cannot write the plug-in list to '" + file + "' (" + c.reason + ")"),
                  std::string::npos)
            << run.out;
        // The scan still printed the file it found, even though the list could not be saved.
        EXPECT_NE(run.out.find(user.plugIns + "/Pass.so\n"), std::string::npos) << "what it found: " << run.out;
        // The file must hold the same text as before the run.
        EXPECT_EQ(ReadText(file), before);
    }
}

// The same on a full disk: a mount namespace of its own puts the
// preferences' folder on a small file system, filled (skipped where no such
// namespace can be made).
TEST(ToneHostCli, ScanOnAFullDiskSaysWhyAndKeepsTheOldList)
{
    CliUser user;
    const std::string folder = user.home.folder() + "data/Zelvorn/tonehost";
    const std::string file = folder + "/Preferences.plist";
    const std::string old = user.home.folder() + "old.plist";
    fs::copy_file(file, old);
    const std::string script = user.home.folder() + "full-disk.sh";
    // Inside the namespace, the script mounts a 16 KiB tmpfs over the preferences' folder, which
    // hides the old file, and copies the old file back in. It then fills the rest with up to
    // 100000 zero bytes, runs the scan, prints its status and compares the list with the saved
    // copy.
    std::ofstream(script) << "mount -t tmpfs -o size=16k tmpfs " << Quote(folder) << " && echo mounted || exit 9\n"
                          << "cp " << Quote(old) << " " << Quote(file) << "\n"
                          << "head -c 100000 /dev/zero > " << Quote(folder + "/filler") << " 2>/dev/null\n"
                          << user.Command("scan") << "\n"
                          << "echo \"status $?\"\n"
                          << "cmp " << Quote(file) << " " << Quote(old) << " && echo kept\n";
    // unshare -r maps the user to root in a new user namespace, and -m gives a mount namespace of
    // its own, so only the script sees the mount. If the mount fails, the script exits with 9
    // without printing "mounted", and the test is skipped.
    const auto run = kgtest::RunCommand("unshare -rm sh " + Quote(script) + " 2>&1");
    if (run.out.find("mounted\n") == std::string::npos)
        GTEST_SKIP() << "no file system of its own can be mounted here: " << run.out;
    EXPECT_NE(run.out.find("tonehost-cli: cannot write the plug-in list to '" + file + "' (No space left on device)"),
              std::string::npos)
        << run.out;
    // Exit status 1 followed by cmp's "kept" shows the list on the full disk is byte for byte the
    // old one.
    EXPECT_NE(run.out.find("status 1\nkept\n"), std::string::npos) << run.out;
}

// Preferences that do not read: the scan says so on a line of its own, names
// the file it leaves untouched and scans the default folders (VST_PATH here).
TEST(ToneHostCli, ScanWithUnreadablePreferencesSaysItScansTheDefaultFolders)
{
    // Truncated XML, and well-formed XML without a plist element.
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"not well-formed", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>VST Host"},
        {"no plist", "<?xml version=\"1.0\"?>\n<dict/>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CliUser user;
        const std::string file = user.home.folder() + "data/Zelvorn/tonehost/Preferences.plist";
        std::ofstream(file) << c.text;
        const auto run = user.Run("scan");
        EXPECT_EQ(run.status, 0) << run.out;
        // The deserializer's own error line comes first, then the CLI's explanation on a line of
        // its own.
        EXPECT_NE(run.out.find("Error when deserializing from the file: " + file + "\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\ntonehost-cli: the preferences file \"" + file +
                               "\" could not be read: it stays where it is, untouched, and the default plug-in "
                               "folders are scanned instead (their list is not saved)\n"),
                  std::string::npos)
            << run.out;
        // Pass.so is still found through VST_PATH, which Command sets to the plug-in folder.
        EXPECT_NE(run.out.find(user.plugIns + "/Pass.so\n"), std::string::npos) << run.out;
        // The unreadable file keeps its text exactly.
        EXPECT_EQ(ReadText(file), c.text);
        // The folder holds exactly one entry, so no replacement or backup file was written beside
        // the preferences.
        EXPECT_EQ(std::distance(fs::directory_iterator(user.home.path() / "data/Zelvorn/tonehost"), {}), 1)
            << "nothing is written beside it";
    }
}

// Preferences that are a link to an endless device are not read: the scan
// says why and leaves the link as it is.
TEST(ToneHostCli, ScanWithPreferencesThatAreNoRegularFileSaysWhy)
{
    CliUser user;
    const std::string file = user.home.folder() + "data/Zelvorn/tonehost/Preferences.plist";
    // The preferences file is replaced by a symbolic link to /dev/zero.
    kgtest::MakeFileShape(kgtest::FileShape::LinkToDevZero, file, "");
    const auto run = user.Run("scan");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("tonehost-cli: the preferences file \"" + file + "\" could not be read: it stays"),
              std::string::npos)
        << run.out;
    // A second line gives the reason the file was refused.
    EXPECT_NE(run.out.find("\ntonehost-cli: why it could not be read: it is a device, not a regular file\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(user.plugIns + "/Pass.so\n"), std::string::npos) << run.out;
    // The link itself is still there and still points at /dev/zero.
    EXPECT_EQ(fs::read_symlink(file), "/dev/zero");
}

} // namespace
