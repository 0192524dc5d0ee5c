#pragma once
// Sound files written for the tests, and hand-made WAV headers that lie.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace kgtest {

/** A sine per channel (220 Hz x channel number), 16-bit PCM WAV. */
inline void WriteTone(const std::string& path, int frames, int rate, int channels = 2,
                      int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * size_t(channels) + size_t(c)] =
                float(0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * (c + 1) * i / rate));
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return;
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
}

/** Silence with one click of 0.5 on every channel at frame `at`, 32-bit
 *  float WAV. */
inline void WriteClick(const std::string& path, int frames, int rate, int at, int channels = 1)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::vector<float> samples(size_t(frames) * size_t(channels), 0.0f);
    for (int c = 0; c < channels; ++c)
        samples[size_t(at) * size_t(channels) + size_t(c)] = 0.5f;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return;
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
}

/** Every frame of a sound file, interleaved; empty (and `info` cleared)
 *  when it cannot be read. */
inline std::vector<float> ReadAll(const std::string& path, SF_INFO& info)
{
    info = SF_INFO{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

/** A 16-bit PCM WAV whose header says what the test wants, followed by
 *  `dataBytes` bytes of silence whatever the header claims. */
inline void WriteWavHeader(const std::string& path, uint32_t rate, uint16_t channels, uint32_t claimedDataBytes,
                           uint32_t dataBytes)
{
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + claimedDataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2u);
    u16(uint16_t(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(claimedDataBytes);
    out << std::string(dataBytes, '\0');
}

} // namespace kgtest
