// One minute of audio converted as the sound-file engine converts it: 44100
// -> 48000 Hz (up 160, down 147: phases kept), 96000 -> 44100 and 192000 ->
// 22050 Hz (falling rates: a filter as many times longer, kept), and 44101
// -> 48000 Hz (co-prime: 48000 phases, their taps computed as they are
// read). BM_ConvertOneMinute runs one channel through the rate converter,
// building it included; BM_ReadOneMinute reads a stereo 32-bit float WAV
// through the sound-file engine in blocks of 8192 frames, as an offline
// render does (the file sits in the page cache).
// Counters: output frames per second and the floats the converter keeps.
// Usage: build/bench/kg_rateconversion_bench
#include "CZVNAudioBus.h"
#include "CZVNAudioTrackCfg.h"
#include "CZVNSndFileEngine.h"
#include "PolyphaseResampler.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSeconds = 60;
constexpr int kBlock = 8192;

std::vector<float> Tone(int rate, int channels)
{
    std::vector<float> x(size_t(rate) * kSeconds * size_t(channels));
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i / size_t(channels)) / rate;
        x[i] = float(0.5 * std::sin(2.0 * M_PI * 440.0 * t) + 0.1 * std::sin(2.0 * M_PI * 5000.0 * t));
    }
    return x;
}

void BM_ConvertOneMinute(benchmark::State& state)
{
    const int rate = int(state.range(0));
    const int rateOut = int(state.range(1));
    const std::vector<float> in = Tone(rate, 1);
    std::vector<float> out(size_t(double(in.size() + 1) * rateOut / rate) + 16);
    size_t stored = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        PolyphaseResampler converter(rate, rateOut, PolyphaseResampler::Timing::kAligned,
                                     PolyphaseResampler::Filter::kSharp);
        int written = 0;
        for (size_t start = 0; start < in.size(); start += kBlock) {
            const int n = int(std::min<size_t>(kBlock, in.size() - start));
            written += converter.Convert(in.data() + start, n, out.data() + written);
        }
        benchmark::DoNotOptimize(out.data());
        stored = converter.StoredFloats();
        frames += written;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["stored_floats"] = double(stored);
}
BENCHMARK(BM_ConvertOneMinute)
    ->Args({44100, 48000})
    ->Args({96000, 44100})
    ->Args({44101, 48000})
    ->Args({192000, 22050})
    ->Unit(benchmark::kMillisecond);

// One stereo file per rate, written once into a folder removed at exit.
class Files {
public:
    ~Files()
    {
        std::error_code ec;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ec);
    }
    const std::string& For(int rate)
    {
        auto found = paths_.find(rate);
        if (found != paths_.end())
            return found->second;
        if (folder_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "kg-rate-bench-XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr)
                folder_ = pattern;
        }
        const std::string path = folder_ + "/tone-" + std::to_string(rate) + ".wav";
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        if (SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info)) {
            const std::vector<float> samples = Tone(rate, 2);
            sf_writef_float(file, samples.data(), sf_count_t(samples.size() / 2));
            sf_close(file);
        }
        return paths_.emplace(rate, path).first->second;
    }

private:
    std::string folder_;
    std::map<int, std::string> paths_;
};

Files& TheFiles()
{
    static Files files;
    return files;
}

void BM_ReadOneMinute(benchmark::State& state)
{
    const std::string& path = TheFiles().For(int(state.range(0)));
    const int engineRate = int(state.range(1));
    CZVNAudioBus<float> bus(0, double(engineRate));
    bus.Resize(2, kBlock, 0);
    int64_t frames = 0;
    for (auto _ : state) {
        auto track = std::make_shared<CZVNAudioTrackCfg>();
        track->SetDefaults();
        track->SetPath(path);
        CZVNSndFileEngine engine(track, double(engineRate), kBlock);
        if (engine.Open(IZVNAudioFile::kRead, 0, false) != 0) {
            state.SkipWithError(engine.GetLastError().c_str());
            return;
        }
        while (engine.Read(bus) == 0)
            frames += bus.GetFramesInUse();
        benchmark::DoNotOptimize(bus.GetBuffer(0)->GetSamples());
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadOneMinute)
    ->Args({44100, 48000})
    ->Args({96000, 44100})
    ->Args({44101, 48000})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
