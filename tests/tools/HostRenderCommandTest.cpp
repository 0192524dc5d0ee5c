// toneplug-host render and demo as a user runs them, against the build's
// libtoneplug.so: a file through a preset and controls, bypass, and a clear
// message (and no output file) for every bad file, preset, control and
// argument, and nothing unfinished left by a render that is interrupted.
#include "ChildProcess.h"
#include "RunCommand.h"
#include "TempDir.h"

#include <poll.h>
#include <sndfile.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

/** Runs the host with a home and settings folders of its own, so that
 *  neither the user's preset file nor a settings file of the machine plays
 *  a part. */
class HostRenderCommand : public ::testing::Test {
protected:
    kgtest::CommandRun Run(const std::string& args)
    {
        return kgtest::RunCommand(std::string(KG_TONEPLUG_HOST) + " " + args);
    }

    /** A WAV (32-bit float unless `format` says otherwise) of `channels`
     *  channels and `frames` frames of a decaying tone, the second channel's
     *  scaled by `secondGain`. */
    std::string WriteWav(const std::string& name, int channels, int frames, int rate = 44100, float secondGain = 1.0f,
                         int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT)
    {
        const std::string path = dir.folder() + name;
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(f, nullptr) << path;
        std::vector<float> x(size_t(frames) * size_t(channels));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (i % size_t(channels) == 1 ? secondGain : 1.0f) *
                   float(0.3 * std::exp(-3.0 * double(i / size_t(channels)) / 44100.0) *
                         std::sin(2 * M_PI * 110.0 * double(i / size_t(channels)) / 44100.0));
        if (f != nullptr) {
            sf_writef_float(f, x.data(), frames);
            sf_close(f);
        }
        return path;
    }

    static bool Read(const std::string& path, int& channels, std::vector<float>& samples)
    {
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        if (f == nullptr)
            return false;
        channels = info.channels;
        samples.resize(size_t(info.frames) * size_t(info.channels));
        sf_readf_float(f, samples.data(), info.frames);
        sf_close(f);
        return true;
    }

    static std::string Quoted(const std::string& s) { return "'" + s + "'"; }

    kgtest::TempDir dir;
    kgtest::ScopedEnv home{"HOME", dir.path().string()};
    kgtest::ScopedEnv config{"XDG_CONFIG_HOME", dir.folder() + "config"};
    kgtest::ScopedEnv configDirs{"XDG_CONFIG_DIRS", dir.folder() + "etc"};
};

TEST_F(HostRenderCommand, RendersThroughAPresetAndControlsAndBypassesExactly)
{
    const std::string in = WriteWav("in.wav", 1, 8000);
    int inChannels = 0;
    std::vector<float> input;
    ASSERT_TRUE(Read(in, inChannels, input));

    const kgtest::CommandRun run =
        Run("render " + Quoted(in) + " " + Quoted(dir.folder() + "lead.wav") + " --preset 'Red Lead' --set Gain=0.8");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("8000 frames at 44100 Hz through kgf3, preset Red Lead"), std::string::npos) << run.out;
    int channels = 0;
    std::vector<float> lead;
    ASSERT_TRUE(Read(dir.folder() + "lead.wav", channels, lead));
    EXPECT_EQ(channels, 1);
    ASSERT_EQ(lead.size(), input.size());
    double difference = 0.0;
    for (size_t i = 0; i < lead.size(); ++i) {
        ASSERT_TRUE(std::isfinite(lead[i])) << i;
        difference += std::fabs(lead[i] - input[i]);
    }
    EXPECT_GT(difference, 1.0);

    const kgtest::CommandRun bypass =
        Run("render " + Quoted(in) + " " + Quoted(dir.folder() + "bypass.wav") + " --type kgf1 --set Bypass=1");
    ASSERT_EQ(bypass.status, 0) << bypass.out;
    std::vector<float> through;
    ASSERT_TRUE(Read(dir.folder() + "bypass.wav", channels, through));
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(through.size(), 2 * input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        ASSERT_EQ(through[2 * i], input[i]) << i;
        ASSERT_EQ(through[2 * i + 1], input[i]) << i;
    }
}

// A stereo file rendered through the mono type feeds it the mix of both
// channels at the level of each: bypassed, the output is (left + right) / 2.
TEST_F(HostRenderCommand, StereoFileThroughTheMonoTypeIsMixedAtItsOwnLevel)
{
    const std::string in = WriteWav("stereo.wav", 2, 4000, 44100, -0.25f);
    int inChannels = 0;
    std::vector<float> input;
    ASSERT_TRUE(Read(in, inChannels, input));
    const kgtest::CommandRun run =
        Run("render " + Quoted(in) + " " + Quoted(dir.folder() + "mono.wav") + " --type kgf2 --set Bypass=1");
    ASSERT_EQ(run.status, 0) << run.out;
    int channels = 0;
    std::vector<float> mono;
    ASSERT_TRUE(Read(dir.folder() + "mono.wav", channels, mono));
    ASSERT_EQ(channels, 1);
    ASSERT_EQ(2 * mono.size(), input.size());
    for (size_t i = 0; i < mono.size(); ++i)
        ASSERT_EQ(mono[i], 0.5f * (input[2 * i] + input[2 * i + 1])) << i;
}

// A file longer than ten seconds reports its progress. On a terminal the
// line is redrawn in place; into a pipe or a log only the final state is
// written, once, as a line of its own.
TEST_F(HostRenderCommand, ProgressIsRedrawnOnATerminalAndWrittenOnceElsewhere)
{
    const std::string in = WriteWav("long.wav", 1, 44100 * 11);
    const std::string render = std::string(KG_TONEPLUG_HOST) + " render " + Quoted(in) + " " +
                               Quoted(dir.folder() + "out.wav") + " --type kgf1 --set Bypass=1";

    const kgtest::CommandRun piped = kgtest::RunCommand(render);
    ASSERT_EQ(piped.status, 0) << piped.out;
    EXPECT_EQ(piped.out.find('\r'), std::string::npos) << piped.out;
    const auto first = piped.out.find("rendering");
    EXPECT_NE(piped.out.find("rendering 100%\n"), std::string::npos) << piped.out;
    EXPECT_EQ(first, piped.out.rfind("rendering")) << piped.out;

    const kgtest::CommandRun shown = kgtest::RunOnTerminal(render);
    ASSERT_EQ(shown.status, 0) << shown.out;
    const auto redrawn = shown.out.find("\rrendering");
    EXPECT_NE(redrawn, std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\rrendering", redrawn + 1), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\rrendering 100%\r\n"), std::string::npos) << shown.out;
}

TEST_F(HostRenderCommand, BadFilesPresetsControlsAndArgumentsFailWithAMessageAndNoOutput)
{
    const std::string ok = WriteWav("ok.wav", 2, 2000);
    const std::string silent = WriteWav("zero.wav", 1, 0);
    const std::string six = WriteWav("six.wav", 6, 100);
    const std::string slow = WriteWav("slow.wav", 1, 100, 1);
    // A WAV whose format chunk is overwritten with junk.
    std::string bytes;
    {
        std::ifstream f(ok, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    for (size_t i = 20; i < 36; ++i)
        bytes[i] = '\xff';
    const std::string corrupt = dir.Write("corrupt.wav", bytes).string();
    const std::string empty = dir.Write("empty.wav", "").string();
    const std::string folder = dir.folder() + "folder.wav";
    std::filesystem::create_directory(folder);

    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {Quoted(corrupt), 1, "cannot read sound file " + corrupt + ": "},
        {Quoted(empty), 1, "cannot read sound file " + empty + ": the file is empty"},
        {Quoted(folder), 1, "cannot read sound file " + folder + ": it is a folder"},
        {Quoted(dir.folder() + "missing.wav"), 1, "cannot read sound file " + dir.folder() + "missing.wav: "},
        {Quoted(silent), 1, "sound file " + silent + " holds no audio (0 frames)"},
        {Quoted(six), 1, "has 6 channels; mono or stereo files only"},
        {Quoted(slow), 1, "sample rate of 1 Hz is outside what kolGren Free runs at (8000 to 768000 Hz)"},
        {Quoted(ok) + " --preset 'No Such Preset'", 1,
         "unknown preset \"No Such Preset\"; factory presets: \"Clean\", \"Orange Mild\""},
        {Quoted(ok) + " --set Loudness=0.5", 1, "unknown control \"Loudness\"; controls: \"Bypass\", \"Input\""},
        {Quoted(ok) + " --set Gain=1.5", 1, "the value of control \"Gain\" must be a normalised value from 0 to 1"},
        {Quoted(ok) + " --set Gain=-0.1", 1, "the value of control \"Gain\" must be a normalised value from 0 to 1"},
        {Quoted(ok) + " --set Gain=nan", 1, "the value of control \"Gain\" must be a normalised value from 0 to 1"},
        {Quoted(ok) + " --set Gain", 2, "--set takes CONTROL=VALUE, not \"Gain\""},
        {Quoted(ok) + " --set Gain=loud", 2, "--set takes CONTROL=VALUE, not \"Gain=loud\""},
        {Quoted(ok) + " --type kgf9", 1, "unknown effect type \"kgf9\"; types: kgf1, kgf2, kgf3"},
        {Quoted(ok) + " --verbose", 2, "render: unknown option '--verbose'"},
    };
    const std::string out = dir.folder() + "out.wav";
    for (const auto& c : cases) {
        const kgtest::CommandRun run = Run("render " + c.args + " " + Quoted(out));
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
    }
    // Without an output file the command shows its usage.
    const kgtest::CommandRun usage = Run("render " + Quoted(ok));
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.out.find("usage: toneplug-host render IN OUT"), std::string::npos) << usage.out;
    // An output that cannot be written is named.
    const kgtest::CommandRun unwritable = Run("render " + Quoted(ok) + " " + Quoted(folder));
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.out.find("cannot write sound file " + folder), std::string::npos) << unwritable.out;
}

// Damaged input is rendered as far as it goes, as tonehost-cli renders it:
// samples that are not numbers reach the effect as silence, and a WAV cut
// short (an interrupted copy: its header counts more frames than it holds)
// renders the frames it holds. The run says what it found and exits with 3:
// written, but not clean.
TEST_F(HostRenderCommand, DamagedInputIsRenderedAsFarAsItGoesAndSaidWithStatusThree)
{
    // 1000 frames of NaN and infinities on both channels, then the tone.
    const std::string poisoned = WriteWav("poisoned.wav", 2, 4000);
    {
        SF_INFO info{};
        SNDFILE* f = sf_open(poisoned.c_str(), SFM_RDWR, &info);
        ASSERT_NE(f, nullptr);
        std::vector<float> bad(2000);
        for (size_t i = 0; i < bad.size(); ++i)
            bad[i] = i % 3 == 0 ? NAN : i % 3 == 1 ? INFINITY : -INFINITY;
        sf_seek(f, 0, SEEK_SET);
        ASSERT_EQ(sf_writef_float(f, bad.data(), 1000), 1000);
        sf_close(f);
    }
    // Files cut short by whole frames and, for 16-bit mono, half of one more.
    const auto cut = [](const std::string& path, std::uintmax_t bytes) {
        std::filesystem::resize_file(path, std::filesystem::file_size(path) - bytes);
        return path;
    };
    const std::string cutFloat = cut(WriteWav("cut-float.wav", 2, 4000), 1500 * 8);
    const std::string cutPcm =
        cut(WriteWav("cut-16.wav", 1, 3000, 48000, 1.0f, SF_FORMAT_WAV | SF_FORMAT_PCM_16), 777 * 2 + 1);

    const struct {
        std::string in;
        std::string type;
        int channels;
        size_t frames;
        std::string message;
    } cases[] = {
        {poisoned, "kgf3", 2, 4000, "2000 input samples were not numbers (NaN or infinite) and were read as 0"},
        {cutFloat, "kgf1", 2, 2500, cutFloat + " is cut short: 1500 frames its header counts are missing"},
        {cutPcm, "kgf2", 1, 2222, cutPcm + " is cut short: 778 frames its header counts are missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const std::string out = dir.folder() + "out.wav";
        const kgtest::CommandRun run = Run("render " + Quoted(c.in) + " " + Quoted(out) + " --type " + c.type);
        EXPECT_EQ(run.status, 3) << run.out;
        EXPECT_NE(run.out.find("toneplug-host: " + c.message), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("toneplug-host: " + out + " is written but not clean"), std::string::npos) << run.out;
        int channels = 0;
        std::vector<float> samples;
        ASSERT_TRUE(Read(out, channels, samples));
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(samples.size(), c.frames * size_t(c.channels));
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 0.01f) << "the audio came through";
    }
}

TEST_F(HostRenderCommand, OutputReplacesAFileWholeAndWritesDevicesInPlace)
{
    // Rendered over its own input: the input is read whole before the
    // result replaces it, and nothing is left beside it.
    const std::string in = WriteWav("same.wav", 1, 3000);
    const kgtest::CommandRun same = Run("render " + Quoted(in) + " " + Quoted(in) + " --type kgf1 --set Bypass=1");
    ASSERT_EQ(same.status, 0) << same.out;
    int channels = 0;
    std::vector<float> samples;
    ASSERT_TRUE(Read(in, channels, samples));
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(samples.size(), 2u * 3000u);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();

    // A device is written in place, never replaced by a file.
    const kgtest::CommandRun null = Run("render " + Quoted(WriteWav("n.wav", 1, 1000)) + " /dev/null");
    EXPECT_EQ(null.status, 0) << null.out;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// Ctrl+C (SIGINT), kill (SIGTERM) or a closed terminal (SIGHUP) while
// render writes OUT: the unfinished file is removed, an OUT that was there
// stays as it was, and the run ends by that signal, as the shell expects.
TEST_F(HostRenderCommand, AnInterruptedWriteLeavesNoUnfinishedFileAndEndsByTheSignal)
{
    // A minute of stereo sound, whose result takes a while to write.
    const std::string in = WriteWav("in.wav", 2, 44100 * 60);
    // A folder nothing else writes to: the first file made in it is OUT's.
    const std::filesystem::path folder = dir.path() / "render";
    const std::string out = (folder / "out.wav").string();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(out) << "keep me";
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
        kgtest::ChildProcess run({KG_TONEPLUG_HOST, "render", in, out, "--type", "kgf1", "--set", "Bypass=1"}, {},
                                 true);
        // Interrupted the moment the file it writes is made.
        pollfd made{watch, POLLIN, 0};
        const bool writing = poll(&made, 1, 60000) == 1;
        kill(run.Pid(), signal);
        close(watch);
        ASSERT_TRUE(writing) << run.Output();
        const int status = run.WaitForStatus(60.0);
        EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << "wait status " << status << "\n"
            << run.Output();
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"out.wav"});
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(out)), {}), "keep me");
    }
}

// An OUT that exists and is no regular file is never replaced by one: a
// device is written into; a FIFO (which cannot take a WAV file) and a block
// device are refused before any work; each stays what it was.
TEST_F(HostRenderCommand, AnOutputThatIsNoRegularFileIsWrittenIntoOrRefused)
{
    const std::string in = WriteWav("in.wav", 1, 1000);
    // A device node of the test's own stands in for the super-user's
    // /dev/null; where the system makes none, a link to /dev/null does.
    const std::string device = dir.folder() + "device";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        std::filesystem::create_symlink("/dev/null", device);
    const std::string fifo = dir.folder() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string output;
        int status;
        std::string said;
    };
    std::vector<Case> cases{
        {device, 0, "-> " + device},
        {fifo, 1, "cannot write sound file " + fifo + ": it is a FIFO, and a WAV file needs an output that can seek"},
    };
    const std::string block = dir.folder() + "block";
    // Of no device at all (0:0 opens none), should it ever be written into.
    if (::mknod(block.c_str(), S_IFBLK | 0600, makedev(0, 0)) == 0)
        cases.push_back({block, 1, "cannot write sound file " + block + ": it is a block device"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const auto type = std::filesystem::symlink_status(c.output).type();
        // A refusal is at once; a FIFO opened to be written would wait for a reader.
        const kgtest::CommandRun run = kgtest::RunCommand("timeout 60 " + std::string(KG_TONEPLUG_HOST) + " render " +
                                                          Quoted(in) + " " + Quoted(c.output));
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_EQ(std::filesystem::symlink_status(c.output).type(), type);
    }
}

// Any OUT name the file system takes is written, up to the longest (255
// bytes), though a temporary beside it stands in for it until it is whole.
TEST_F(HostRenderCommand, AnyOutputNameTheFileSystemTakesIsWritten)
{
    const std::string in = WriteWav("in.wav", 1, 1000);
    for (const size_t length : {size_t(248), size_t(255)}) {
        SCOPED_TRACE(length);
        const std::string out = dir.folder() + std::string(length - 4, 'o') + ".wav";
        const kgtest::CommandRun run = Run("render " + Quoted(in) + " " + Quoted(out) + " --type kgf1 --set Bypass=1");
        EXPECT_EQ(run.status, 0) << run.out;
        int channels = 0;
        std::vector<float> samples;
        EXPECT_TRUE(Read(out, channels, samples));
        EXPECT_EQ(samples.size(), 2u * 1000u);
        std::filesystem::remove(out);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
    }
}

TEST_F(HostRenderCommand, DemoRendersEveryFactoryPresetAndSaysWhere)
{
    const std::string out = dir.folder() + "demo";
    const kgtest::CommandRun run = Run("demo " + Quoted(out));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("demo clip: " + out + "/demo-input.wav"), std::string::npos) << run.out;
    for (const char* name : {"Clean", "Orange_Mild", "Vintage_Crunch", "Red_Lead", "Orange_Xtreme"}) {
        const std::string path = out + "/" + name + ".wav";
        EXPECT_NE(run.out.find(path), std::string::npos) << run.out;
        int channels = 0;
        std::vector<float> samples;
        ASSERT_TRUE(Read(path, channels, samples)) << path;
        EXPECT_EQ(channels, 2) << name;
        float peak = 0.0f;
        for (float v : samples) {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.01f) << name;
    }
}

} // namespace
