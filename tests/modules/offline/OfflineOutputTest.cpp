// What tonehost-cli process and render write, as a user meets it, through
// plug-ins of our own: integer output clips (and says how much), the
// plug-in's latency is trimmed and its tail rendered, the rates render
// refuses are refused by process in the same words, and samples that are not
// numbers are silenced on the way in and out with an exit status that says
// the file is not clean; a run that a plug-in ends or a signal interrupts
// leaves nothing of OUT behind.
#include "ChildProcess.h"
#include "ExpectedCrash.h"
#include "RunCommand.h"
#include "SoundFileHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kCli = KG_TONEHOST_CLI;
const std::string kVst2 = KG_VST2_FIXTURES;
const std::string kVst3 = KG_VST3_FIXTURES;
const std::string kGain = kVst2 + "/KGTestGain.so";
const std::string kLatency = kVst2 + "/KGTestLatency.so";
const std::string kLatencyVst3 = kVst3 + "/KGTestLatency.vst3";
const std::string kPoison = kVst2 + "/KGTestPoison.so";
// A prefix of any file name a temporary of the tools has.
const std::string kTemporaryMark = ".tmp-";
// The delay KGTestLatency adds and reports.
constexpr int kDelay = 300;

std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

/** Interleaved frames written as they are (no clipping on the way in). */
void WriteFrames(const std::string& path, const std::vector<float>& samples, int rate, int channels, int format)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, samples.data(), sf_count_t(samples.size()) / channels);
    sf_close(file);
}

using kgtest::ReadAll;

size_t NonFinite(const std::vector<float>& samples)
{
    size_t count = 0;
    for (const float s : samples)
        count += std::isfinite(s) ? 0 : 1;
    return count;
}

/** The reason of the tool's error line: what follows "': " in it. */
std::string Reason(const std::string& out)
{
    const size_t line = out.rfind("tonehost-cli: ");
    const size_t quote = line == std::string::npos ? line : out.find("': ", line);
    if (quote == std::string::npos)
        return "(no error line in: " + out + ")";
    const size_t end = out.find('\n', quote);
    return out.substr(quote + 3, end == std::string::npos ? end : end - quote - 3);
}

class OfflineOutput : public testing::Test {
protected:
    kgtest::CommandRun Process(const std::string& plugIn, const std::string& in, const std::string& out,
                               const std::string& extra = "")
    {
        return kgtest::RunCommand(Quote(kCli) + " process " + Quote(plugIn) + " " + Quote(in) + " " + Quote(out) +
                                  extra);
    }
    /** The folder `render` scans: the plug-ins ProgramFor copied. */
    fs::path PlugInFolder() const { return dir.path() / "plugins"; }

    /** A program made by `process` around `plugIn`, whose file is copied
     *  into PlugInFolder. */
    std::string ProgramFor(const std::string& plugIn)
    {
        const std::string program = dir.folder() + fs::path(plugIn).stem().string() + ".plist";
        if (!fs::exists(program)) {
            fs::create_directories(PlugInFolder());
            fs::copy(plugIn, PlugInFolder() / fs::path(plugIn).filename(), fs::copy_options::recursive);
            const std::string tone = dir.folder() + "program-tone.wav";
            kgtest::WriteTone(tone, 100, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
            const auto made =
                Process(plugIn, tone, dir.folder() + "program-out.wav", " --save-program " + Quote(program));
            EXPECT_EQ(made.status, 0) << made.out;
        }
        return program;
    }

    /** The names in the test's folder. */
    std::set<std::string> FileNames() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    /** Renders through the program around `plugIn` (ProgramFor). */
    kgtest::CommandRun Render(const std::string& plugIn, const std::string& in, const std::string& out,
                              const std::string& extra = "")
    {
        const std::string program = ProgramFor(plugIn);
        return kgtest::RunCommand(Quote(kCli) + " render " + Quote(program) + " " + Quote(in) + " " + Quote(out) +
                                  " --plugin-folder " + Quote(PlugInFolder().string()) + extra);
    }

    kgtest::TempDir dir;
};

} // namespace

// A gain of 2 on full-scale material: a file of integers clips each sample
// beyond full scale to it (1.5 is no -0.5) and says how many; a float file
// keeps every value.
TEST_F(OfflineOutput, IntegerOutputClipsAndSaysHowManyFloatOutputKeepsItAll)
{
    const std::vector<float> pattern{0.25f, 0.5f, 0.75f, -0.75f, -0.5f, -0.25f};
    constexpr int kRepeats = 100;
    std::vector<float> samples;
    for (int r = 0; r < kRepeats; ++r)
        for (const float value : pattern)
            samples.insert(samples.end(), {value, value});
    struct Case {
        const char* name;
        int subtype;
        std::vector<float> expected;
        int clipped;
    };
    const std::vector<float> clippedValues{0.5f, 1.0f, 1.0f, -1.0f, -1.0f, -0.5f};
    const Case cases[] = {
        {"16-bit", SF_FORMAT_PCM_16, clippedValues, 2 * 2 * kRepeats},
        {"24-bit", SF_FORMAT_PCM_24, clippedValues, 2 * 2 * kRepeats},
        {"32-bit", SF_FORMAT_PCM_32, clippedValues, 2 * 2 * kRepeats},
        {"float", SF_FORMAT_FLOAT, {0.5f, 1.0f, 1.5f, -1.5f, -1.0f, -0.5f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.folder() + c.name + "-in.wav";
        const std::string out = dir.folder() + c.name + "-out.wav";
        WriteFrames(in, samples, 44100, 2, SF_FORMAT_WAV | c.subtype);
        const auto run = Process(kGain, in, out, " --param 0=1");
        ASSERT_EQ(run.status, 0) << run.out;
        if (c.clipped > 0)
            EXPECT_NE(run.out.find(std::to_string(c.clipped) + " output samples beyond full scale were clipped"),
                      std::string::npos)
                << run.out;
        else
            EXPECT_EQ(run.out.find("clipped"), std::string::npos) << run.out;
        SF_INFO info;
        const auto written = ReadAll(out, info);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | c.subtype);
        ASSERT_EQ(written.size(), samples.size());
        for (size_t i = 0; i < written.size(); ++i)
            ASSERT_NEAR(written[i], c.expected[(i / 2) % pattern.size()], 1e-4) << "sample " << i;
    }
}

// A delay by exactly its reported latency gives its input back unchanged,
// whatever the block size, as VST 2 and as VST 3, through process and
// render; info tells the latency.
TEST_F(OfflineOutput, LatencyIsTrimmedAndTheTailRendered)
{
    const std::string in = dir.folder() + "in.wav";
    kgtest::WriteTone(in, 20000, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    SF_INFO inInfo;
    const auto input = ReadAll(in, inInfo);
    ASSERT_EQ(inInfo.frames, 20000);

    struct Case {
        std::string plugIn;
        std::string block;
    };
    for (const Case& c :
         {Case{kLatency, "256"}, Case{kLatency, "8192"}, Case{kLatency, "100"}, Case{kLatencyVst3, "256"}}) {
        SCOPED_TRACE(c.plugIn + " in blocks of " + c.block);
        const std::string out = dir.folder() + "out.wav";
        const auto run = Process(c.plugIn, in, out, " --block " + c.block);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("latency of 300 frames is trimmed"), std::string::npos) << run.out;
        SF_INFO info;
        EXPECT_EQ(ReadAll(out, info), input);
        EXPECT_EQ(info.frames, 20000);
    }
    for (const std::string& plugIn : {kLatency, kLatencyVst3}) {
        const auto info = kgtest::RunCommand(Quote(kCli) + " info " + Quote(plugIn));
        ASSERT_EQ(info.status, 0) << info.out;
        EXPECT_NE(info.out.find("Latency:        " + std::to_string(kDelay) + " frames at 48000 Hz"), std::string::npos)
            << info.out;
    }

    // Render: the whole file, lined up, at its own rate; at another rate
    // the header says that rate.
    const std::string rendered = dir.folder() + "rendered.wav";
    const auto run = Render(kLatency, in, rendered);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("latency of 300 frames is trimmed"), std::string::npos) << run.out;
    SF_INFO info;
    const auto output = ReadAll(rendered, info);
    EXPECT_EQ(info.frames, 20000);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(output, input);
    const auto converted = Render(kLatency, in, rendered, " --rate 48000");
    ASSERT_EQ(converted.status, 0) << converted.out;
    ReadAll(rendered, info);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.frames, 21769) << "20000 frames at 44100 Hz last 21768.7 frames at 48000 Hz";
}

// A render at another rate lines up with its input as one at the input's own
// rate does: a click one second in comes out one second in, on its frame,
// through a plug-in without latency and through one whose reported latency
// is trimmed, and the output lasts as long as the input.
TEST_F(OfflineOutput, ARenderAtAnyRateLinesUpWithItsInput)
{
    struct Case {
        int fileRate;
        int rate;
    };
    const Case cases[] = {{44100, 48000}, {44100, 96000}, {48000, 44100}, {44100, 192000}, {44100, 44100}};
    for (const std::string& plugIn : {kGain, kLatency}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(fs::path(plugIn).stem().string() + ": " + std::to_string(c.fileRate) + " -> " +
                         std::to_string(c.rate));
            const std::string in = dir.folder() + "click-" + std::to_string(c.fileRate) + ".wav";
            kgtest::WriteClick(in, 2 * c.fileRate, c.fileRate, c.fileRate, 2);
            const std::string out = dir.folder() + "click-out.wav";
            const auto run =
                Render(plugIn, in, out, c.rate == c.fileRate ? std::string() : " --rate " + std::to_string(c.rate));
            ASSERT_EQ(run.status, 0) << run.out;
            if (plugIn == kLatency) {
                EXPECT_NE(run.out.find("latency of 300 frames is trimmed"), std::string::npos) << run.out;
            }
            SF_INFO info;
            const auto output = ReadAll(out, info);
            EXPECT_EQ(info.samplerate, c.rate);
            ASSERT_EQ(info.frames, 2 * c.rate);
            for (size_t channel = 0; channel < 2; ++channel) {
                size_t peak = 0;
                for (size_t frame = 0; frame < size_t(info.frames); ++frame)
                    if (std::fabs(output[2 * frame + channel]) > std::fabs(output[2 * peak + channel]))
                        peak = frame;
                EXPECT_EQ(peak, size_t(c.rate)) << "channel " << channel;
                EXPECT_NEAR(output[2 * (peak - 1) + channel], output[2 * (peak + 1) + channel], 1e-6)
                    << "channel " << channel;
            }
        }
    }
}

// The rates render reads are the rates process reads; a file outside them,
// or one without frames, is refused by both with the same reason and writes
// nothing.
TEST_F(OfflineOutput, ProcessRefusesTheRatesRenderRefusesInItsWords)
{
    struct Case {
        int64_t rate;
        bool accepted;
        uint32_t dataBytes = 4000;
    };
    const Case cases[] = {{0, false},        {-48000, false},    {999, false},     {768001, false},
                          {10000000, false}, {800000000, false}, {1000, true},     {1001, true},
                          {44100, true},     {768000, true},     {44100, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.dataBytes) + " bytes");
        const std::string in =
            dir.folder() + "rate" + std::to_string(c.rate) + "-" + std::to_string(c.dataBytes) + ".wav";
        kgtest::WriteWavHeader(in, uint32_t(c.rate), 2, c.dataBytes, c.dataBytes);
        const std::string processed = dir.folder() + "processed.wav", rendered = dir.folder() + "rendered.wav";
        fs::remove(processed);
        fs::remove(rendered);
        const auto process = Process(kGain, in, processed);
        const auto render = Render(kGain, in, rendered);
        if (c.accepted) {
            EXPECT_EQ(process.status, 0) << process.out;
            EXPECT_EQ(render.status, 0) << render.out;
            continue;
        }
        EXPECT_EQ(process.status, 1) << process.out;
        EXPECT_EQ(render.status, 1) << render.out;
        EXPECT_EQ(Reason(process.out), Reason(render.out));
        EXPECT_FALSE(fs::exists(processed));
        EXPECT_FALSE(fs::exists(rendered));
    }
    const std::string fast = dir.folder() + "rate10000000-4000.wav";
    EXPECT_NE(Process(kGain, fast, dir.folder() + "x.wav")
                  .out.find("cannot read '" + fast + "': the file's sample rate of 10000000 Hz is outside"),
              std::string::npos);
}

// process runs the plug-in in a program whose cross point passes every
// channel on: as many channels as a cross point takes are processed, one
// more is refused before anything is written.
TEST_F(OfflineOutput, ProcessRefusesMoreChannelsThanACrossPointTakes)
{
    for (const int channels : {256, 257}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        const std::string in = dir.folder() + "wide" + std::to_string(channels) + ".wav";
        const std::string out = dir.folder() + "wide-out.wav";
        kgtest::WriteTone(in, 480, 48000, channels);
        fs::remove(out);
        const auto run = Process(kGain, in, out);
        if (channels == 256) {
            ASSERT_EQ(run.status, 0) << run.out;
            SF_INFO info{};
            const std::vector<float> samples = ReadAll(out, info);
            ASSERT_EQ(info.channels, 256);
            float last = 0.0f;
            for (size_t i = 255; i < samples.size(); i += 256)
                last = std::max(last, std::fabs(samples[i]));
            EXPECT_GT(last, 0.1f) << "the last channel sounds";
            continue;
        }
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("has 257 channels, more than the 256 a program's cross point takes"), std::string::npos)
            << run.out;
        EXPECT_FALSE(fs::exists(out));
    }
}

// A plug-in of the program that ends the process while it runs, whether
// through exit(), through _exit() (which nothing in the process sees) or by
// a crash, fails the render with a word naming the program and how it
// ended, and nothing of OUT is left behind.
TEST_F(OfflineOutput, APlugInThatEndsTheRenderFailsItAndIsNamed)
{
    const std::string exiting = kVst2 + "/KGTestExit.so";
    const std::string in = dir.folder() + "in.wav";
    const std::string out = dir.folder() + "out.wav";
    kgtest::WriteTone(in, 4410, 44100, 2);
    const auto made = Render(exiting, in, out);
    ASSERT_EQ(made.status, 0) << made.out;
    fs::remove(out);
    const kgtest::ExpectedCrashInChildren crashes;
    const kgtest::ScopedEnv when("KG_FIXTURE_EXIT_WHEN", "process");
    struct Case {
        const char* call;
        const char* said;
    };
    const Case cases[] = {
        {"exit", "ended the process through exit() with status 0"},
        {"_exit", "ended the process through _exit() with status 0"},
        {"segv", "crashed the process (Segmentation fault, signal 11)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const kgtest::ScopedEnv call("KG_FIXTURE_EXIT_CALL", c.call);
        const auto run = Render(exiting, in, out);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("tonehost-cli: a plug-in of the program '" + dir.folder() + "KGTestExit.plist' " +
                               c.said + " while the program processed the sound; the command did not finish"),
                  std::string::npos)
            << run.out;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name != "out.wav" && name.rfind("out.wav.", 0) != 0 && name.rfind(".out.wav", 0) != 0) << name;
        }
    }
}

// Ctrl+C (SIGINT to the process group), kill (SIGTERM to the process) or a
// closed terminal (SIGHUP) while process or render writes OUT: the
// unfinished file is removed, an OUT that was there stays as it was, and the
// run ends by that signal, as the shell expects of it.
TEST_F(OfflineOutput, AnInterruptedRunLeavesNoUnfinishedFileAndEndsByTheSignal)
{
    // Each block takes 50 ms: a run of 10 s of sound that outlasts the test.
    const std::string slow = kVst2 + "/KGRaw_pass.so";
    const std::string in = dir.folder() + "in.wav";
    const std::string out = dir.folder() + "out.wav";
    kgtest::WriteTone(in, 441000, 44100, 2);
    const std::string program = ProgramFor(slow);
    struct Case {
        const char* command;
        int signal;
        bool toGroup;
    };
    const Case cases[] = {
        {"process", SIGINT, true}, {"process", SIGTERM, false}, {"process", SIGHUP, false},
        {"render", SIGINT, true},  {"render", SIGTERM, false},  {"render", SIGHUP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + strsignal(c.signal) + (c.toGroup ? " to the group" : ""));
        dir.Write("out.wav", "keep me");
        const std::set<std::string> before = FileNames();
        const std::vector<std::string> arguments =
            std::string(c.command) == "process"
                ? std::vector<std::string>{kCli, "process", slow, in, out}
                : std::vector<std::string>{
                      kCli, "render", program, in, out, "--plugin-folder", PlugInFolder().string()};
        kgtest::ChildProcess run(arguments, {"KG_FIXTURE_BLOCK_SLEEP_MS=50"}, true);
        // Interrupted once it writes: a file beside OUT appears.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (FileNames() == before && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_NE(FileNames(), before) << "no file was written beside OUT";
        kill(c.toGroup ? -run.Pid() : run.Pid(), c.signal);
        const int status = run.WaitForStatus(60.0);
        EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << "wait status " << status << "\n"
            << run.Output();
        EXPECT_EQ(FileNames(), before);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(out)), {}), "keep me");
    }
}

// 1200 frames of NaN and infinities before clean audio: a plug-in that
// keeps a NaN in its state would put out nothing but NaN after them. They
// reach it as silence, the run says how many there were and exits with 3.
TEST_F(OfflineOutput, InputThatIsNotANumberReachesThePlugInAsSilence)
{
    constexpr int kPoisoned = 1200, kFrames = 6000;
    std::vector<float> samples(size_t(kFrames) * 2);
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < 2; ++c)
            samples[size_t(i) * 2 + size_t(c)] =
                i < kPoisoned
                    ? (i % 2 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity())
                    : float(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 44100.0));
    const std::string in = dir.folder() + "poisoned.wav";
    WriteFrames(in, samples, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const std::string processed = dir.folder() + "processed.wav", rendered = dir.folder() + "rendered.wav";
    const auto process = Process(kPoison, in, processed);
    const auto render = Render(kPoison, in, rendered);
    SF_INFO info;
    const auto fromProcess = ReadAll(processed, info);
    const auto fromRender = ReadAll(rendered, info);
    for (const auto* run : {&process, &render}) {
        EXPECT_EQ(run->status, 3) << run->out;
        EXPECT_NE(run->out.find("2400 input samples were not numbers (NaN or infinite) and were read as 0"),
                  std::string::npos)
            << run->out;
        EXPECT_NE(run->out.find("is written but not clean"), std::string::npos) << run->out;
    }
    for (const auto* output : {&fromProcess, &fromRender}) {
        ASSERT_EQ(output->size(), samples.size());
        EXPECT_EQ(NonFinite(*output), 0u);
        float before = 0.0f, after = 0.0f;
        for (size_t i = 0; i < output->size(); ++i)
            (i < size_t(kPoisoned) * 2 ? before : after) =
                std::max(i < size_t(kPoisoned) * 2 ? before : after, std::fabs((*output)[i]));
        EXPECT_EQ(before, 0.0f);
        EXPECT_GT(after, 0.3f) << "the clean audio came through";
    }
    EXPECT_EQ(fromProcess, fromRender);
}

// A WAV cut short (an interrupted copy: its header counts 5000 frames, the
// file holds 3800 and half of one more) is damaged input as samples that
// are not numbers are: process and render run what it holds, say how many
// frames were missing and exit with 3.
TEST_F(OfflineOutput, AWavCutShortIsRunAsFarAsItGoesAndSaysWhatWasMissing)
{
    const std::string in = dir.folder() + "cut.wav";
    kgtest::WriteTone(in, 5000, 44100, 2); // 16-bit stereo: 4 bytes a frame
    fs::resize_file(in, fs::file_size(in) - (1200 * 4 - 2));
    const std::string processed = dir.folder() + "processed.wav", rendered = dir.folder() + "rendered.wav";
    const auto process = Process(kGain, in, processed);
    const auto render = Render(kGain, in, rendered);
    for (const auto* run : {&process, &render}) {
        EXPECT_EQ(run->status, 3) << run->out;
        EXPECT_NE(run->out.find("tonehost-cli: " + in + " is cut short: 1200 frames its header counts are missing"),
                  std::string::npos)
            << run->out;
        EXPECT_NE(run->out.find("is written but not clean"), std::string::npos) << run->out;
    }
    for (const std::string& out : {processed, rendered}) {
        SF_INFO info;
        ReadAll(out, info);
        EXPECT_EQ(info.frames, 3800) << out;
    }
}

// A plug-in that puts out NaN and infinities (frames 0, 1, 1000, 1001, ...):
// they are written as silence, in a float file as in an 8 kHz u-law one
// (whose writer must never see them), and the run exits with 3.
TEST_F(OfflineOutput, OutputThatIsNotANumberIsWrittenAsSilence)
{
    struct Case {
        const char* name;
        int rate;
        int format;
    };
    for (const Case& c :
         {Case{"float", 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT}, Case{"u-law", 8000, SF_FORMAT_WAV | SF_FORMAT_ULAW}}) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.folder() + c.name + "-in.wav";
        const std::string out = dir.folder() + c.name + "-out.wav";
        kgtest::WriteTone(in, 5000, c.rate, 2, c.format);
        const auto run = Process(kPoison, in, out, " --param 0=1");
        EXPECT_EQ(run.status, 3) << run.out;
        EXPECT_NE(run.out.find("20 output samples were not numbers (NaN or infinite) and were written as 0"),
                  std::string::npos)
            << run.out;
        SF_INFO info;
        const auto written = ReadAll(out, info);
        ASSERT_EQ(info.frames, 5000);
        EXPECT_EQ(NonFinite(written), 0u);
        for (const int frame : {0, 1, 1000, 1001, 4000, 4001})
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_EQ(written[size_t(frame) * 2 + size_t(channel)], 0.0f) << frame;
        EXPECT_NE(written[2 * 500], 0.0f) << "the rest is the filtered tone";
    }
}

// An OUT that exists and is no regular file is never replaced by one: a
// device (as /dev/null) is written into; a FIFO cannot take a WAV file (its
// header is written last, at the start) and a block device is no place for
// one, so both are refused before any work; each stays what it was.
TEST_F(OfflineOutput, AnOutputThatIsNoRegularFileIsWrittenIntoOrRefused)
{
    const std::string in = dir.folder() + "in.wav";
    kgtest::WriteTone(in, 4410, 44100, 2);
    // A device node of the test's own stands in for the super-user's
    // /dev/null; where the system makes none, a link to /dev/null does.
    const fs::path device = dir.path() / "device";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        fs::create_symlink("/dev/null", device);
    const fs::path fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        fs::path output;
        int status;
        std::string said;
    };
    std::vector<Case> cases{
        {device, 0, "into " + device.string()},
        {fifo, 1,
         "cannot write sound file '" + fifo.string() +
             "': it is a FIFO, and a WAV file needs an output "
             "that can seek"},
    };
    const fs::path block = dir.path() / "block";
    // Of no device at all (0:0 opens none), should it ever be written into.
    if (::mknod(block.c_str(), S_IFBLK | 0600, makedev(0, 0)) == 0)
        cases.push_back({block, 1, "cannot write sound file '" + block.string() + "': it is a block device"});
    for (const bool render : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((render ? "render to " : "process to ") + c.output.string());
            const fs::file_type type = fs::symlink_status(c.output).type();
            const auto run = render ? Render(kGain, in, c.output.string()) : Process(kGain, in, c.output.string());
            EXPECT_EQ(run.status, c.status) << run.out;
            EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
            if (c.status != 0) {
                EXPECT_EQ(run.out.find('%'), std::string::npos) << "nothing is processed\n" << run.out;
            }
            EXPECT_EQ(fs::symlink_status(c.output).type(), type);
        }
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A FIFO takes a format that needs no going back to its header (AU) as a
// stream: what its reader gets is the whole processed file.
TEST_F(OfflineOutput, AFifoTakesAFormatThatStreams)
{
    const std::string in = dir.folder() + "in.au";
    kgtest::WriteTone(in, 4410, 44100, 2, SF_FORMAT_AU | SF_FORMAT_FLOAT);
    const std::string fifo = dir.folder() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string streamed = dir.folder() + "streamed.au";
    // The reader gives up after a minute, should nothing ever open the FIFO.
    const auto run = kgtest::RunCommand("{ timeout 60 cat " + Quote(fifo) + " > " + Quote(streamed) + " & " +
                                        Quote(kCli) + " process " + Quote(kGain) + " " + Quote(in) + " " + Quote(fifo) +
                                        " --param 0=0.25; status=$?; wait; exit $status; }");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(fs::is_fifo(fifo));
    SF_INFO info;
    const auto input = ReadAll(in, info);
    const auto output = ReadAll(streamed, info);
    ASSERT_EQ(output.size(), input.size()) << run.out;
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(output[i], input[i] * 0.5f) << "sample " << i;
}

// Any OUT name the file system takes is written, up to the longest (255
// bytes), though a temporary beside it stands in for it until it is whole.
TEST_F(OfflineOutput, AnyOutputNameTheFileSystemTakesIsWritten)
{
    const std::string in = dir.folder() + "in.wav";
    kgtest::WriteTone(in, 4410, 44100, 2);
    for (const size_t length : {size_t(248), size_t(255)}) {
        for (const bool render : {false, true}) {
            SCOPED_TRACE((render ? "render, " : "process, ") + std::to_string(length) + " bytes");
            const std::string out = dir.folder() + std::string(length - 4, render ? 'r' : 'p') + ".wav";
            const auto run = render ? Render(kGain, in, out) : Process(kGain, in, out);
            EXPECT_EQ(run.status, 0) << run.out;
            SF_INFO info;
            EXPECT_EQ(ReadAll(out, info).size(), 4410u * 2u);
            fs::remove(out);
            for (const auto& entry : fs::directory_iterator(dir.path()))
                EXPECT_EQ(entry.path().filename().string().find(kTemporaryMark), std::string::npos);
        }
    }
}
