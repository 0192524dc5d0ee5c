// tonehost-cli render as a user runs it: a program file hosting one of
// Debian's VST 2 plug-ins renders a sound file offline exactly as `process`
// runs the same plug-in, and bad programs and files give clear errors.
#include "FileShapes.h"
#include "RunCommand.h"
#include "SoundFileHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The command every run goes through; Cli() puts the test's own environment in front of it.
const std::string kCli = KG_TONEHOST_CLI;
const std::string kDebianFolder = "/usr/lib/vst";
const std::string kEq = kDebianFolder + "/3BandEQ-vst.so";

// Wraps a path in single quotes so spaces or shell characters in the temporary folder reach the
// command as one word.
std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

using kgtest::ReadAll;

// SetUp saves the EQ's program with `process`, which also writes processed.wav at the plug-in's
// defaults; the tests compare renders against that file.
class RenderCommand : public testing::Test {
protected:
    void SetUp() override
    {
        // Without the installed plug-in there is nothing to render, so the whole suite is skipped
        // rather than failed.
        if (!fs::exists(kEq))
            GTEST_SKIP() << "Debian's dpf-plugins-vst is not installed (" << kEq << ")";
        // A home and a plug-in folder of the test's own: the machine's
        // plug-ins and preferences are no part of it.
        plugIns = dir.folder() + "plug-ins";
        fs::create_directories(plugIns);
        // The private plug-in folder holds only a link to the EQ, so the render finds exactly that
        // plug-in by name.
        fs::create_symlink(kEq, plugIns + "/3BandEQ-vst.so");
        input = dir.folder() + "in.wav";
        // Twenty thousand stereo frames of float WAV at 48000 Hz: the same input feeds both
        // `process` and `render`.
        kgtest::WriteTone(input, 20000, 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        program = dir.folder() + "eq.plist";
        // --block 8192 fixes the block size for this reference run; the saved eq.plist is what
        // every later render loads.
        const auto made = kgtest::RunCommand(Cli() + " process " + Quote(kEq) + " " + Quote(input) + " " +
                                             Quote(dir.folder() + "processed.wav") + " --block 8192 --save-program " +
                                             Quote(program));
        ASSERT_EQ(made.status, 0) << made.out;
    }
    // A non-empty extra replaces the default --plugin-folder argument rather than adding to it, so
    // callers passing extra repeat --plugin-folder themselves.
    kgtest::CommandRun Render(const std::string& programPath, const std::string& in, const std::string& out,
                              const std::string& extra = "")
    {
        return kgtest::RunCommand(Cli() + " render " + Quote(programPath) + " " + Quote(in) + " " + Quote(out) +
                                  (extra.empty() ? " --plugin-folder " + Quote(plugIns) : extra));
    }
    /** tonehost-cli with the test's own home and settings folders. */
    std::string Cli() const
    {
        // Assignments before the command hold only for that child process, so the CLI reads and
        // writes settings in the temporary folder, not the user's.
        return "HOME=" + Quote(dir.folder() + "home") + " XDG_CONFIG_HOME=" + Quote(dir.folder() + "config") +
               " XDG_DATA_HOME=" + Quote(dir.folder() + "data") + " " + kCli;
    }

    kgtest::TempDir dir;
    std::string input;
    std::string program;
    std::string plugIns;
};

TEST_F(RenderCommand, RendersAsProcessDoesWithProgress)
{
    const std::string out = dir.folder() + "rendered.wav";
    const auto run = Render(program, input, out);
    ASSERT_EQ(run.status, 0) << run.out;
    // 100% present and 101% absent: the count ends exactly at the whole file and never overshoots.
    EXPECT_NE(run.out.find("rendering in.wav: 100%"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("rendering in.wav: 101%"), std::string::npos) << run.out;
    // Into a pipe the progress is one final line, not a line redrawn with
    // carriage returns.
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("rendering in.wav: 100%\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("rendering"), run.out.rfind("rendering")) << run.out;

    SF_INFO processedInfo, renderedInfo;
    const auto processed = ReadAll(dir.folder() + "processed.wav", processedInfo);
    const auto rendered = ReadAll(out, renderedInfo);
    EXPECT_EQ(renderedInfo.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(renderedInfo.samplerate, 48000);
    ASSERT_EQ(renderedInfo.frames, 20000);
    ASSERT_EQ(rendered.size(), processed.size());
    double peak = 0.0, difference = 0.0;
    for (size_t i = 0; i < rendered.size(); ++i) {
        peak = std::max(peak, double(std::fabs(rendered[i])));
        difference = std::max(difference, double(std::fabs(rendered[i] - processed[i])));
    }
    EXPECT_GT(peak, 0.1) << "the plug-in passed the tone";
    // Within 1e-6 of the `process` output: the render runs the plug-in with the same samples and
    // state.
    EXPECT_LT(difference, 1e-6);

    // At another engine rate the file is converted on reading.
    const auto converted = Render(program, input, out, " --rate 44100 --plugin-folder " + Quote(plugIns));
    ASSERT_EQ(converted.status, 0) << converted.out;
    const auto resampled = ReadAll(out, renderedInfo);
    EXPECT_EQ(renderedInfo.samplerate, 44100);
    EXPECT_FALSE(resampled.empty());
    // 20000 frames at 48000 Hz read at 44100 Hz: 20000 × 44100 / 48000 = 18375 frames exactly.
    EXPECT_EQ(renderedInfo.frames, 18375);

    // However fine the ratio: a 44101 Hz file at 48000 Hz.
    const std::string odd = dir.folder() + "odd.wav";
    // One second at 44101 Hz; read at 48000 Hz it must give exactly 48000 frames, with the tone
    // still there.
    kgtest::WriteTone(odd, 44101, 44101, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto fine = Render(program, odd, out, " --rate 48000 --plugin-folder " + Quote(plugIns));
    ASSERT_EQ(fine.status, 0) << fine.out;
    const auto fineSamples = ReadAll(out, renderedInfo);
    EXPECT_EQ(renderedInfo.samplerate, 48000);
    EXPECT_EQ(renderedInfo.frames, 48000);
    ASSERT_FALSE(fineSamples.empty());
    double finePeak = 0.0;
    for (float v : fineSamples)
        finePeak = std::max(finePeak, double(std::fabs(v)));
    EXPECT_GT(finePeak, 0.1) << "the tone came through the conversion";
}

// A program saved by a run with values given holds those values: rendering
// it sounds as that run did, not as the plug-in's defaults.
TEST_F(RenderCommand, ProgramSavedWithValuesRendersWithThem)
{
    const std::string processed = dir.folder() + "master.wav", saved = dir.folder() + "master.plist";
    // --param 3=0.3 moves parameter 3 away from its default, and the saved program must keep that
    // value.
    const auto made = kgtest::RunCommand(Cli() + " process " + Quote(kEq) + " " + Quote(input) + " " + Quote(processed) +
                                         " --param 3=0.3 --save-program " + Quote(saved));
    ASSERT_EQ(made.status, 0) << made.out;
    const std::string out = dir.folder() + "rendered.wav";
    const auto run = Render(saved, input, out);
    ASSERT_EQ(run.status, 0) << run.out;

    SF_INFO info;
    const auto withValue = ReadAll(processed, info);
    const auto rendered = ReadAll(out, info);
    const auto atDefaults = ReadAll(dir.folder() + "processed.wav", info);
    ASSERT_EQ(rendered.size(), withValue.size());
    ASSERT_EQ(atDefaults.size(), withValue.size());
    double fromValue = 0.0, fromDefaults = 0.0;
    for (size_t i = 0; i < rendered.size(); ++i) {
        fromValue = std::max(fromValue, double(std::fabs(rendered[i] - withValue[i])));
        fromDefaults = std::max(fromDefaults, double(std::fabs(atDefaults[i] - withValue[i])));
    }
    // This guards the next check: if the value made no audible difference, matching withValue
    // would prove nothing.
    EXPECT_GT(fromDefaults, 0.01) << "the value changed the sound";
    EXPECT_LT(fromValue, 1e-6);
}

TEST_F(RenderCommand, BadProgramsAndFilesGiveClearErrorsAndNoOutput)
{
    const std::string empty = dir.folder() + "empty.wav";
    kgtest::WriteWavHeader(empty, 48000, 2, 0, 0);
    const std::string fast = dir.folder() + "fast.wav";
    kgtest::WriteWavHeader(fast, 10000000, 1, 400, 400);
    std::stringstream text;
    text << std::ifstream(program).rdbuf();
    std::string foreign = text.str();
    // The replaced span is 26 characters, the length of "<string>3 Band EQ</string>", so the rest
    // of the program stays intact.
    const size_t name = foreign.find("<string>3 Band EQ</string>");
    ASSERT_NE(name, std::string::npos) << foreign;
    foreign.replace(name, 26, "<string>No Such Effect</string>");
    const std::string unknown = dir.Write("unknown.plist", foreign).string();
    const std::string notProgram =
        dir.Write("other.plist", "<plist><dict><key>A</key><integer>1</integer></dict></plist>").string();

    // A program file that is there but no regular file is not said to be
    // missing; it is refused unread with the reason.
    const std::string device = dir.folder() + "device.plist";
    // A link to /dev/zero and a FIFO both exist yet are not regular files; reading either
    // unguarded could block or never end.
    kgtest::MakeFileShape(kgtest::FileShape::LinkToDevZero, device, "");
    const std::string pipe = dir.folder() + "pipe.plist";
    kgtest::MakeFileShape(kgtest::FileShape::Fifo, pipe, "");

    struct Case {
        std::string program;
        std::string in;
        std::string error;
    };
    const std::string out = dir.folder() + "out.wav";
    // Every case must exit with status 1, print its reason and leave no out.wav; the device file
    // is checked twice, for the general prefix with its path and for the shape's own refusal.
    for (const Case& c :
         {Case{dir.folder() + "missing.plist", input, "does not exist"}, Case{notProgram, input, "holds no program"},
          Case{device, input, "cannot read program file '" + device + "': "},
          Case{device, input, kgtest::ShapeRefusal(kgtest::FileShape::LinkToDevZero)},
          Case{pipe, input, kgtest::ShapeRefusal(kgtest::FileShape::Fifo)},
          Case{input, input, "cannot read program file"}, Case{program, empty, "no audio frames"},
          Case{program, fast, "10000000 Hz"}, Case{program, dir.folder() + "none.wav", "cannot open"},
          Case{unknown, input, "Can't initialize No Such Effect plug-In!"}}) {
        const auto run = Render(c.program, c.in, out);
        EXPECT_EQ(run.status, 1) << c.error;
        EXPECT_NE(run.out.find(c.error), std::string::npos) << run.out;
        // Nothing removes out between cases, so any run that left a file would also fail every
        // case after it.
        EXPECT_FALSE(fs::exists(out)) << c.error;
    }
}

} // namespace
