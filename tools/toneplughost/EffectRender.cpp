#include "EffectRender.h"

#include "AmpRig.h"
#include "CZVNKolGrenFreeParentDSP.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "ControlValueMapping.h"
#include "HostText.h"
#include "PlugInHost.h"
#include "PlugInHostError.h"
#include "ProgressLine.h"
#include "platform/EndingSignals.h"
#include "platform/ReplacingFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace toneplughost {

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string all;
    for (const auto& n : names)
        all += (all.empty() ? "\"" : ", \"") + n + "\"";
    return all;
}

/** The normalised values of parameters 5 to 34 under a factory preset, read
 *  from an amplifier of the same build. */
std::map<int32_t, float> PresetValues(const std::string& name)
{
    AmpRig rig;
    if (!rig.LoadPreset(name))
        throw PlugInHostError("unknown preset \"" + name + "\"; factory presets: " + JoinNames(FactoryPresetNames()));
    std::map<int32_t, float> values;
    for (const auto& [id, parameter] : rig.Model().GetParameters())
        values[id] = static_cast<float>(parameter->GetNormalized());
    return values;
}

/** The channels of one chunk, with the buffer pointers the render calls
 *  and the stream take. */
struct ChunkChannels {
    ChunkChannels(int32_t count, size_t frames) : samples(size_t(count), std::vector<float>(frames))
    {
        for (auto& c : samples) {
            pointers.push_back(c.data());
            constPointers.push_back(c.data());
        }
    }
    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
    std::vector<const float*> constPointers;
};

/** Replaces every sample that is not a number (NaN, infinities) by 0;
 *  answers how many there were. */
int64_t ZeroNotNumbers(float* samples, size_t count)
{
    const auto notNumber = [](float v) { return !std::isfinite(v); };
    const int64_t found = std::count_if(samples, samples + count, notNumber);
    if (found > 0)
        std::replace_if(samples, samples + count, notNumber, 0.0f);
    return found;
}

} // namespace

SoundReader::SoundReader(const std::filesystem::path& path) : path_(path)
{
    // libsndfile calls a folder or an empty file "Format not recognised",
    // which sends the user looking at the wrong thing.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw PlugInHostError("cannot read sound file " + path.string() + ": it is a folder");
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec)
        throw PlugInHostError("cannot read sound file " + path.string() + ": the file is empty");
    file_ = sf_open(path.c_str(), SFM_READ, &info_);
    if (file_ == nullptr)
        throw PlugInHostError("cannot read sound file " + path.string() + ": " + sf_strerror(nullptr));
    if (info_.channels < 1 || info_.channels > 2 || info_.frames < 0) {
        sf_close(file_);
        throw PlugInHostError("sound file " + path.string() + " has " + std::to_string(info_.channels) +
                              " channels; mono or stereo files only");
    }
    missing_ = FramesMissingFromWav(file_, info_);
}

SoundReader::~SoundReader()
{
    sf_close(file_);
}

void SoundReader::Read(std::span<float* const> channels, int32_t frames)
{
    const size_t count = size_t(info_.channels);
    interleaved_.resize(std::max(interleaved_.size(), size_t(frames) * count));
    const sf_count_t got = sf_readf_float(file_, interleaved_.data(), frames);
    if (got != frames)
        throw PlugInHostError("sound file " + path_.string() + " ends early (" +
                              std::to_string(position_ + std::max<sf_count_t>(got, 0)) + " of " +
                              std::to_string(info_.frames) + " frames)");
    position_ += got;
    nonFinite_ += ZeroNotNumbers(interleaved_.data(), size_t(got) * count);
    for (sf_count_t i = 0; i < got; ++i)
        for (size_t c = 0; c < count; ++c)
            channels[c][i] = interleaved_[size_t(i) * count + c];
}

bool WritesSoundInPlace(const std::filesystem::path& path)
{
    std::string why;
    const std::optional<kg::platform::OutputKind> kind = kg::platform::KindOfOutput(path, why);
    if (kind == kg::platform::OutputKind::Fifo)
        why = "it is a FIFO, and a WAV file needs an output that can seek";
    else if (kind)
        return kind == kg::platform::OutputKind::Device;
    throw PlugInHostError("cannot write sound file " + path.string() + ": " + why);
}

SoundWriter::SoundWriter(const std::filesystem::path& path, int32_t rate, int32_t channels) : path_(path)
{
    // A regular file (or a new one) is written beside the target and renamed
    // over it, so a failed render never leaves the old file truncated, and an
    // output path that names the input keeps the input until the end. A
    // device (/dev/null) is written in place.
    if (!WritesSoundInPlace(path))
        replacing_.emplace(path, kg::platform::ProcessTemporaryFor(path));
    const std::filesystem::path target = replacing_ ? replacing_->Temporary() : path;
    // Interrupted while it writes (Ctrl+C, kill), the process takes the
    // unfinished file with it.
    if (replacing_)
        removedOnSignal_.emplace(replacing_->Temporary());

    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    file_ = sf_open(target.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr)
        throw PlugInHostError("cannot write sound file " + path.string() + ": " + sf_strerror(nullptr));
}

SoundWriter::~SoundWriter()
{
    // Not committed: the temporary beside the target goes with `replacing_`.
    if (file_ != nullptr)
        sf_close(file_);
}

void SoundWriter::Write(std::span<const float* const> channels, int64_t frames)
{
    constexpr int64_t kPiece = 1 << 15;
    const size_t count = channels.size();
    interleaved_.resize(size_t(std::min(frames, kPiece)) * count);
    for (int64_t done = 0; done < frames;) {
        const int64_t now = std::min(kPiece, frames - done);
        for (int64_t i = 0; i < now; ++i)
            for (size_t c = 0; c < count; ++c)
                interleaved_[size_t(i) * count + c] = channels[c][size_t(done + i)];
        nonFinite_ += ZeroNotNumbers(interleaved_.data(), size_t(now) * count);
        if (sf_writef_float(file_, interleaved_.data(), now) != now)
            throw PlugInHostError("writing sound file " + path_.string() + " failed");
        done += now;
    }
}

void SoundWriter::Commit()
{
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (closed != 0)
        throw PlugInHostError("writing sound file " + path_.string() + " failed");
    if (replacing_) {
        if (const std::error_code renameError = replacing_->Commit())
            throw PlugInHostError("cannot write sound file " + path_.string() + ": " + renameError.message());
    }
    removedOnSignal_.reset();
}

void WriteSound(const std::filesystem::path& path, const SoundBuffer& sound)
{
    SoundWriter writer(path, sound.rate, static_cast<int32_t>(sound.channels.size()));
    std::vector<const float*> channels;
    for (const auto& c : sound.channels)
        channels.push_back(c.data());
    writer.Write(channels, sound.Frames());
    writer.Commit();
}

std::vector<std::string> FactoryPresetNames()
{
    return {CZVNKolGrenFreeParentDSP::kFactoryPresetNames.begin(), CZVNKolGrenFreeParentDSP::kFactoryPresetNames.end()};
}

void ApplyEffectControls(PlugInHost& host, const PlugInInstance& instance, const EffectRenderSettings& settings)
{
    std::map<int32_t, float> values;
    if (!settings.preset.empty())
        values = PresetValues(settings.preset);
    const auto controls = host.ListControls(instance);
    for (const auto& [id, value] : values)
        host.SetControl(instance, id, FloatToControlValue(value));
    for (const auto& control : settings.controls) {
        const std::string& name = control.first;
        const float value = control.second;
        const auto it = std::find_if(controls.begin(), controls.end(),
                                     [&](const PlugInControlInfo& c) { return Lower(c.name) == Lower(name); });
        if (it == controls.end()) {
            std::vector<std::string> names;
            for (const auto& c : controls)
                names.push_back(c.name);
            throw PlugInHostError("unknown control \"" + name + "\"; controls: " + JoinNames(names));
        }
        if (!(value >= 0.0f && value <= 1.0f))
            throw PlugInHostError("the value of control \"" + name + "\" must be a normalised value from 0 to 1");
        host.SetControl(instance, it->index, FloatToControlValue(value));
    }
}

PlugInInstance OpenEffectInstance(PlugInHost& host, const EffectRenderSettings& settings, int32_t rate)
{
    const std::optional<uint32_t> typeId = ParseFourCC(settings.type);
    if (!typeId || (settings.type != "kgf1" && settings.type != "kgf2" && settings.type != "kgf3"))
        throw PlugInHostError("unknown effect type \"" + settings.type + "\"; types: kgf1, kgf2, kgf3");
    bool listed = false;
    for (const PlugInTypeInfo& t : host.ListTypes())
        listed = listed || t.typeId == *typeId;
    if (!listed)
        throw PlugInHostError("the library offers no effect type " + settings.type +
                              " (are the tube data files installed?)");
    // An unknown preset is refused before an instance exists.
    if (!settings.preset.empty())
        PresetValues(settings.preset);

    // The amplifier keeps its last rate when asked for one it cannot run at,
    // which would render the file at the wrong speed or not at all.
    if (!(rate >= CZVNKolGrenFreeParentDSP::kMinSampleRate && rate <= CZVNKolGrenFreeParentDSP::kMaxSampleRate))
        throw PlugInHostError("the sample rate of " + std::to_string(rate) +
                              " Hz is outside what kolGren Free runs at (" +
                              std::to_string(int(CZVNKolGrenFreeParentDSP::kMinSampleRate)) + " to " +
                              std::to_string(int(CZVNKolGrenFreeParentDSP::kMaxSampleRate)) + " Hz)");
    host.SetSampleRate(rate);
    // The library selects the preset as its editor's preset menu does, so
    // it is the instance's current preset and its editor names it. Its
    // values are also set through the controls below: the same values, for
    // a library that does not ask for the preset.
    PlugInHost::SetStartPreset(settings.preset);
    struct StartPresetReset {
        ~StartPresetReset() { PlugInHost::SetStartPreset({}); }
    } startPresetReset;
    const PlugInInstance instance = host.CreateInstance(*typeId);
    try {
        ApplyEffectControls(host, instance, settings);
    } catch (...) {
        host.DestroyInstance(instance);
        throw;
    }
    return instance;
}

void StreamThroughEffect(PlugInHost& host, const EffectStream& stream, const EffectRenderSettings& settings)
{
    if (stream.channels < 1 || stream.frames <= 0)
        throw PlugInHostError("the input holds no audio");
    const PlugInInstance instance = OpenEffectInstance(host, settings, stream.rate);
    struct Closer {
        PlugInHost& host;
        PlugInInstance instance;
        ~Closer() { host.DestroyInstance(instance); }
    } closer{host, instance};

    const bool realTime = host.IsRealTime(instance);
    const int64_t frames = stream.frames;
    // Feed the instance's inputs: a mono file feeds both inputs of a stereo
    // real-time type and the one input of the offline type (which then runs
    // its mono path); a stereo file feeds a mono type with its mix.
    int32_t inputs = host.InputCount(instance);
    int32_t outputs = host.OutputCount(instance);
    if (!realTime && stream.channels == 1) {
        inputs = 1;
        outputs = 1;
    }
    stream.begin(outputs);

    // A chunk is a whole number of the blocks both paths render in (32 or up
    // to 4096 frames real-time, regions of 8192 offline): only the input's
    // last block is a short one, and the output is the same, sample for
    // sample, as one render of the whole input gives.
    constexpr int64_t kChunk = 1 << 15;
    const size_t chunk = size_t(std::min(kChunk, frames));
    ChunkChannels file(stream.channels, chunk);
    ChunkChannels in(inputs, chunk);
    ChunkChannels out(outputs, chunk);
    const bool mix = inputs == 1 && stream.channels == 2;

    const bool report = settings.progress && frames > int64_t(stream.rate) * 10;
    ProgressLine progress(stderr);
    int lastPercent = -1;
    for (int64_t done = 0; done < frames;) {
        const int32_t now = static_cast<int32_t>(std::min(kChunk, frames - done));
        stream.read(file.pointers, now);
        for (size_t c = 0; c < in.samples.size(); ++c) {
            const std::vector<float>& from = file.samples[std::min(c, file.samples.size() - 1)];
            for (int32_t i = 0; i < now; ++i)
                in.samples[c][size_t(i)] =
                    mix ? 0.5f * (file.samples[0][size_t(i)] + file.samples[1][size_t(i)]) : from[size_t(i)];
        }
        // Each chunk's output starts as silence, as a whole output buffer would.
        for (auto& c : out.samples)
            std::fill(c.begin(), c.end(), 0.0f);
        if (realTime)
            host.RenderRealtime(instance, in.constPointers, out.pointers, now);
        else
            host.RenderOffline(instance, in.constPointers, out.pointers, now);
        stream.write(out.constPointers, now);
        done += now;
        const int percent = static_cast<int>(100 * done / frames);
        if (report && percent / 10 != lastPercent / 10) {
            progress.Update("rendering ", percent);
            lastPercent = percent;
        }
    }
    progress.Finish();
}

SoundBuffer RenderThroughEffect(PlugInHost& host, const SoundBuffer& input, const EffectRenderSettings& settings)
{
    SoundBuffer out;
    out.rate = input.rate;
    EffectStream stream;
    stream.rate = input.rate;
    stream.channels = static_cast<int32_t>(input.channels.size());
    stream.frames = input.Frames();
    int64_t readFrames = 0;
    int64_t writtenFrames = 0;
    stream.begin = [&](int32_t outputs) {
        out.channels.assign(size_t(outputs), std::vector<float>(size_t(stream.frames)));
    };
    stream.read = [&](std::span<float* const> channels, int32_t frames) {
        for (size_t c = 0; c < channels.size(); ++c)
            std::copy_n(input.channels[c].data() + readFrames, frames, channels[c]);
        readFrames += frames;
    };
    stream.write = [&](std::span<const float* const> channels, int32_t frames) {
        for (size_t c = 0; c < channels.size(); ++c)
            std::copy_n(channels[c], frames, out.channels[c].data() + writtenFrames);
        writtenFrames += frames;
    };
    StreamThroughEffect(host, stream, settings);
    return out;
}

RenderCounts RenderSoundFile(PlugInHost& host, SoundReader& input, const std::filesystem::path& output,
                             const EffectRenderSettings& settings)
{
    std::optional<SoundWriter> writer;
    EffectStream stream;
    stream.rate = input.Rate();
    stream.channels = input.Channels();
    stream.frames = input.Frames();
    stream.begin = [&](int32_t outputs) { writer.emplace(output, input.Rate(), outputs); };
    stream.read = [&](std::span<float* const> channels, int32_t frames) { input.Read(channels, frames); };
    stream.write = [&](std::span<const float* const> channels, int32_t frames) { writer->Write(channels, frames); };
    StreamThroughEffect(host, stream, settings);
    writer->Commit();
    RenderCounts counts;
    counts.missingFrames = input.MissingFrames();
    counts.inputNonFinite = input.NonFiniteRead();
    counts.outputNonFinite = writer->NonFiniteWritten();
    return counts;
}

bool ReadCommandArguments(int argc, char** argv, EffectRenderSettings& settings, std::filesystem::path& library,
                          const CommandArguments& arguments)
{
    const auto other = [&](const std::string& arg, int& i) {
        if (const auto path = arguments.paths.find(arg); path != arguments.paths.end() && i + 1 < argc) {
            *path->second = argv[++i];
            return true;
        }
        if (const auto flag = arguments.flags.find(arg); flag != arguments.flags.end()) {
            flag->second();
            return true;
        }
        std::fprintf(stderr, "toneplug-host: %s: unknown argument \"%s\"\n", arguments.command, arg.c_str());
        arguments.usage(stderr);
        return false;
    };
    return ReadEffectArguments(argc, argv, settings, library, arguments.controls, other);
}

bool ReadEffectArguments(int argc, char** argv, EffectRenderSettings& settings, std::filesystem::path& library,
                         bool controls, const std::function<bool(const std::string& arg, int& i)>& other)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--preset" && hasValue) {
            settings.preset = argv[++i];
        } else if (arg == "--type" && hasValue) {
            settings.type = argv[++i];
        } else if (arg == "--library" && hasValue) {
            library = argv[++i];
        } else if (arg == "--set" && hasValue && controls) {
            const std::string pair = argv[++i];
            const auto eq = pair.rfind('=');
            char* end = nullptr;
            const float value = eq == std::string::npos ? 0.0f : std::strtof(pair.c_str() + eq + 1, &end);
            if (eq == std::string::npos || eq == 0 || end == pair.c_str() + eq + 1 || *end != '\0') {
                std::fprintf(stderr, "toneplug-host: --set takes CONTROL=VALUE, not \"%s\"\n", pair.c_str());
                return false;
            }
            settings.controls.emplace_back(pair.substr(0, eq), value);
        } else if (!other(arg, i)) {
            return false;
        }
    }
    return true;
}

} // namespace toneplughost
