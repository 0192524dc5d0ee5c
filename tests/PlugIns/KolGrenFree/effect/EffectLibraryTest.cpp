// libtoneplug.so as a host sees it: types and controls, rendering through
// every factory preset, bypass, refusals, settings chunks between instances.
#include "EffectRender.h"
#include "PlugInHost.h"
#include "PlugInHostError.h"

#include "SampleHash.h"
#include "TempDir.h"
#include "ThreadAllocations.h"

#include <platform/FourCC.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace {

// Members are built in the order they are declared, so the temporary folder exists before HOME and
// XDG_CONFIG_HOME point into it, and the host is built after both are set and destroyed before
// they are restored; SetUp then opens the library with its settings and presets confined to that
// folder for the test.
class EffectLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { host.Open(KG_TONEPLUG_PATH); }

    // Half a second at 44100 Hz (22050 frames) of a sine at amplitude 0.3 under an exp(-4t) decay,
    // with each channel at its own pitch: channel 0 at 110 Hz, channel 1 at 165 Hz.
    static toneplughost::SoundBuffer Input(int32_t channels)
    {
        toneplughost::SoundBuffer s;
        s.rate = 44100;
        s.channels.assign(size_t(channels), std::vector<float>(22050));
        for (int32_t c = 0; c < channels; ++c)
            for (size_t i = 0; i < 22050; ++i)
                s.channels[size_t(c)][i] =
                    0.3f * std::exp(-4.0f * i / 44100.0f) * std::sin(6.2831853f * (110.0f + 55.0f * c) * i / 44100.0f);
        return s;
    }

    /** Noise of `frames` frames as a 32-bit float WAV, each channel its own. */
    std::string WriteNoise(const std::string& name, int32_t channels, int64_t frames, int32_t rate)
    {
        const std::string path = (home.path() / name).string();
        // The noise is written interleaved, frames times channels samples, so each channel gets
        // its own run of values rather than a copy of another.
        std::vector<float> samples = kgtest::IntegerNoise(size_t(frames) * size_t(channels));
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        // EXPECT rather than ASSERT because this function returns a value; if the open fails, the
        // path is still returned and the later read comes back empty.
        EXPECT_NE(file, nullptr) << path;
        if (file != nullptr) {
            // sf_writef_float counts frames, not samples, so the result is compared with frames.
            EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
            sf_close(file);
        }
        return path;
    }

    /** Every channel of a sound file. */
    static toneplughost::SoundBuffer ReadAll(const std::string& path)
    {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        toneplughost::SoundBuffer sound;
        // A file that cannot be opened gives a buffer with no channels, which the callers'
        // channel-count assertions then catch.
        if (file == nullptr)
            return sound;
        std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
        sf_readf_float(file, samples.data(), info.frames);
        sf_close(file);
        sound.rate = info.samplerate;
        sound.channels.assign(size_t(info.channels), std::vector<float>(size_t(info.frames)));
        // De-interleaves the samples: frame i of channel c sits at i * channels + c, so frame 3 of
        // the right channel of a stereo file is sample 7.
        for (size_t i = 0; i < size_t(info.frames); ++i)
            for (size_t c = 0; c < sound.channels.size(); ++c)
                sound.channels[c][i] = samples[i * sound.channels.size() + c];
        return sound;
    }

    /** The whole input through an instance in one render call, with the
     *  inputs fed as the host feeds them: what a render holding the whole
     *  file in memory gives. */
    std::vector<std::vector<float>> RenderWhole(const toneplughost::SoundBuffer& input,
                                                const toneplughost::EffectRenderSettings& settings)
    {
        const PlugInInstance instance = toneplughost::OpenEffectInstance(host, settings, input.rate);
        const bool realTime = host.IsRealTime(instance);
        // The offline type given a mono file runs with one input and one output; every other case
        // uses the counts the instance reports.
        const bool monoOffline = !realTime && input.channels.size() == 1;
        const int32_t inputs = monoOffline ? 1 : host.InputCount(instance);
        const int32_t outputs = monoOffline ? 1 : host.OutputCount(instance);
        const size_t frames = size_t(input.Frames());
        std::vector<std::vector<float>> in(static_cast<size_t>(inputs), std::vector<float>(frames));
        std::vector<const float*> ins;
        for (size_t c = 0; c < in.size(); ++c) {
            // One input fed from a stereo file gets the mix 0.5 * (L + R); otherwise input c takes
            // file channel c, and inputs past the file's last channel repeat it, so a mono file
            // reaches both inputs of a stereo type.
            for (size_t i = 0; i < frames; ++i)
                in[c][i] = inputs == 1 && input.channels.size() == 2
                               ? 0.5f * (input.channels[0][i] + input.channels[1][i])
                               : input.channels[std::min(c, input.channels.size() - 1)][i];
            ins.push_back(in[c].data());
        }
        std::vector<std::vector<float>> out(static_cast<size_t>(outputs), std::vector<float>(frames));
        std::vector<float*> outs;
        for (auto& c : out)
            outs.push_back(c.data());
        // The whole file goes through in a single call, giving the reference that the chunked file
        // render is compared against.
        if (realTime)
            host.RenderRealtime(instance, ins, outs, int32_t(frames));
        else
            host.RenderOffline(instance, ins, outs, int32_t(frames));
        host.DestroyInstance(instance);
        return out;
    }

    kgtest::TempDir home;
    kgtest::ScopedEnv homeEnv{"HOME", home.path().string()};
    kgtest::ScopedEnv configEnv{"XDG_CONFIG_HOME", (home.path() / "config").string()};
    PlugInHost host;
};

// Checks the three types in listed order with their four-letter ids, the shared manufacturer id,
// real-time flag, channel counts and a few control names by position.
TEST_F(EffectLibraryTest, ListsTheThreeTypesWithTheirControls)
{
    const auto types = host.ListTypes();
    ASSERT_EQ(types.size(), 3u);
    const struct {
        const char* id;
        bool realTime;
        int32_t channels;
    } expected[] = {{"kgf1", true, 2}, {"kgf2", true, 1}, {"kgf3", false, 2}};
    for (size_t t = 0; t < 3; ++t) {
        // The literal is cast to a reference to a five-char array (four letters and the
        // terminator) to fit the FourCC argument.
        EXPECT_EQ(types[t].typeId, kg::FourCC(*reinterpret_cast<const char(*)[5]>(expected[t].id)));
        EXPECT_EQ(types[t].manufacturerId, kg::FourCC("Zvnx"));
        const PlugInInstance instance = host.CreateInstance(types[t].typeId);
        EXPECT_EQ(host.IsRealTime(instance), expected[t].realTime);
        EXPECT_EQ(host.InputCount(instance), expected[t].channels);
        EXPECT_EQ(host.OutputCount(instance), expected[t].channels);
        const auto controls = host.ListControls(instance);
        ASSERT_EQ(controls.size(), 34u);
        EXPECT_EQ(controls[0].name, "Bypass");
        EXPECT_EQ(controls[1].name, "Input");
        EXPECT_EQ(controls[2].name, "Quality");
        EXPECT_EQ(controls[3].name, "Learn");
        EXPECT_EQ(controls[28].name, "Gain");
        host.DestroyInstance(instance);
    }
}

// Each factory preset goes through the offline kgf3 and the real-time kgf1; every sample must be
// finite, and the summed absolute difference from the input over both channels must exceed 1.0.
TEST_F(EffectLibraryTest, EveryFactoryPresetRendersFiniteChangedAudio)
{
    const auto input = Input(2);
    for (const std::string& preset : toneplughost::FactoryPresetNames()) {
        for (const char* type : {"kgf3", "kgf1"}) {
            toneplughost::EffectRenderSettings settings;
            settings.type = type;
            settings.preset = preset;
            const auto out = toneplughost::RenderThroughEffect(host, input, settings);
            ASSERT_EQ(out.channels.size(), 2u);
            double difference = 0.0;
            for (size_t c = 0; c < 2; ++c) {
                for (size_t i = 0; i < out.channels[c].size(); ++i) {
                    ASSERT_TRUE(std::isfinite(out.channels[c][i])) << preset << " " << type;
                    difference += std::fabs(out.channels[c][i] - input.channels[c][i]);
                }
            }
            EXPECT_GT(difference, 1.0) << preset << " " << type;
        }
    }
}

TEST_F(EffectLibraryTest, BypassRendersTheInputExactly)
{
    // kgf2 is the mono type, so it gets a one-channel input; the output must equal the input bit
    // for bit, since vectors are compared with ==.
    for (const char* type : {"kgf3", "kgf1", "kgf2"}) {
        const auto input = Input(std::string(type) == "kgf2" ? 1 : 2);
        toneplughost::EffectRenderSettings settings;
        settings.type = type;
        settings.controls = {{"Bypass", 1.0f}};
        const auto out = toneplughost::RenderThroughEffect(host, input, settings);
        ASSERT_EQ(out.channels.size(), input.channels.size()) << type;
        for (size_t c = 0; c < out.channels.size(); ++c)
            EXPECT_EQ(out.channels[c], input.channels[c]) << type;
    }
}

// With no type in the settings, a mono input with Input at 1.0 must leave energy above 1e-3 in the
// first output channel.
TEST_F(EffectLibraryTest, MonoOfflineInputIsHeardWithInputRight)
{
    const auto input = Input(1);
    toneplughost::EffectRenderSettings settings;
    settings.controls = {{"Input", 1.0f}};
    const auto out = toneplughost::RenderThroughEffect(host, input, settings);
    double energy = 0.0;
    for (float v : out.channels[0])
        energy += double(v) * v;
    EXPECT_GT(energy, 1e-3);
}

TEST_F(EffectLibraryTest, UnknownPresetControlOrTypeIsRefusedWithItsName)
{
    const auto input = Input(2);
    toneplughost::EffectRenderSettings bad;
    bad.preset = "No Such Preset";
    // The refusal of an unknown preset must name it and also contain Orange Xtreme, one of the
    // preset names used elsewhere in this file.
    try {
        toneplughost::RenderThroughEffect(host, input, bad);
        FAIL();
    } catch (const PlugInHostError& e) {
        EXPECT_NE(std::string(e.what()).find("No Such Preset"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Orange Xtreme"), std::string::npos);
    }
    toneplughost::EffectRenderSettings control;
    control.controls = {{"Loudness", 0.5f}};
    EXPECT_THROW(toneplughost::RenderThroughEffect(host, input, control), PlugInHostError);
    toneplughost::EffectRenderSettings range;
    // A Gain of 1.5, above 1, is refused just as an unknown control name is.
    range.controls = {{"Gain", 1.5f}};
    EXPECT_THROW(toneplughost::RenderThroughEffect(host, input, range), PlugInHostError);
    toneplughost::EffectRenderSettings type;
    type.type = "kgf9";
    EXPECT_THROW(toneplughost::RenderThroughEffect(host, input, type), PlugInHostError);
}

// A file rendered chunk by chunk comes out as one render of the whole file
// does, sample for sample, on every path: the offline type (stereo, and
// mono on its mono path), the stereo real-time type fed a mono file on
// both inputs, and the mono type fed the mix of a stereo file; at a rate
// whose blocks do not divide the file and past more than one chunk.
TEST_F(EffectLibraryTest, AFileRenderedChunkByChunkIsOneWholeRenderSampleForSample)
{
    const struct {
        const char* type;
        const char* preset;
        int32_t channels;
        int32_t rate;
    } cases[] = {
        {"kgf3", "Red Lead", 2, 44100},       {"kgf3", "", 1, 48000},
        {"kgf1", "Orange Xtreme", 1, 44100},  {"kgf1", "", 2, 96000},
        {"kgf2", "Vintage Crunch", 2, 48000},
    };
    // 69857 frames, an odd count, so no power-of-two block size divides the file.
    constexpr int64_t kFrames = 2 * 32768 + 4321;
    for (const auto& c : cases) {
        // Labels any failure inside the loop with its case.
        SCOPED_TRACE(std::string(c.type) + " " + c.preset + " " + std::to_string(c.channels) + " channel(s) at " +
                     std::to_string(c.rate));
        const std::string in = WriteNoise("in.wav", c.channels, kFrames, c.rate);
        const std::string out = (home.path() / "out.wav").string();
        toneplughost::EffectRenderSettings settings;
        settings.type = c.type;
        settings.preset = c.preset;
        toneplughost::SoundReader reader(in);
        const RenderCounts counts = toneplughost::RenderSoundFile(host, reader, out, settings);
        // A chunked render must lose no frames and meet no non-finite sample on input or output.
        EXPECT_EQ(counts.missingFrames + counts.inputNonFinite + counts.outputNonFinite, 0);

        const std::vector<std::vector<float>> whole = RenderWhole(ReadAll(in), settings);
        const toneplughost::SoundBuffer rendered = ReadAll(out);
        // Channel counts must match too, such as one channel when the mono kgf2 is fed a stereo
        // file.
        ASSERT_EQ(rendered.channels.size(), whole.size());
        for (size_t channel = 0; channel < whole.size(); ++channel) {
            ASSERT_EQ(rendered.channels[channel].size(), size_t(kFrames));
            // Channels are compared by hash of their samples, so the whole and chunked renders
            // must agree exactly.
            EXPECT_EQ(kgtest::HashSamples(rendered.channels[channel].data(), size_t(kFrames)),
                      kgtest::HashSamples(whole[channel].data(), size_t(kFrames)))
                << "channel " << channel;
        }
    }
}

// The render holds a chunk of the file at a time: its largest allocation is
// the same for a file four times as long, and far below the file's size.
TEST_F(EffectLibraryTest, RenderingAFileTakesNoMoreMemoryForALongerFile)
{
    // Writes a stereo noise file, clears the record of the largest allocation, renders it with
    // default settings and returns the largest single allocation recorded since.
    const auto largestWhileRendering = [&](int64_t frames) {
        const std::string in = WriteNoise("in-" + std::to_string(frames) + ".wav", 2, frames, 44100);
        kgtest::ResetLargestThreadAllocation();
        toneplughost::SoundReader reader(in);
        toneplughost::RenderSoundFile(host, reader, (home.path() / "out.wav").string(), {});
        return kgtest::LargestThreadAllocation();
    };
    // 132300 frames (three seconds); the long file has 529200.
    constexpr int64_t kShort = 44100 * 3;
    const size_t shortFile = largestWhileRendering(kShort);
    const size_t longFile = largestWhileRendering(4 * kShort);
    EXPECT_EQ(longFile, shortFile);
    // The bound is the short file's samples as floats: 132300 * 2 * 4 = 1,058,400 bytes.
    EXPECT_LT(longFile, size_t(kShort) * 2 * sizeof(float));
}

TEST_F(EffectLibraryTest, SettingsChunkCarriesEveryControlToAnotherInstance)
{
    const PlugInInstance a = host.CreateInstance(kg::FourCC("kgf1"));
    const PlugInInstance b = host.CreateInstance(kg::FourCC("kgf1"));
    // Values are computed in 64 bits and run from -1.5e9 at index 5 to 1.4e9 at index 34, all
    // within int32 and each different, so a control restored into the wrong slot would show.
    for (int32_t index = 5; index <= 34; ++index)
        host.SetControl(a, index, static_cast<int32_t>(-2000000000LL + index * 100000000LL));
    // The chunk saved from a under the type elck is restored into b, whose controls must then read
    // back the same as a's.
    const auto chunk = host.SaveChunk(a, kg::FourCC("elck"));
    host.RestoreChunk(b, chunk);
    for (int32_t index = 5; index <= 34; ++index)
        EXPECT_EQ(host.GetControl(b, index), host.GetControl(a, index)) << index;
    host.DestroyInstance(a);
    host.DestroyInstance(b);
}

} // namespace
