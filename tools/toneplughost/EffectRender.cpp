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

} // namespace

SoundBuffer ReadSound(const std::filesystem::path& path)
{
    // libsndfile calls a folder or an empty file "Format not recognised",
    // which sends the user looking at the wrong thing.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw PlugInHostError("cannot read sound file " + path.string() + ": it is a folder");
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec)
        throw PlugInHostError("cannot read sound file " + path.string() + ": the file is empty");
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        throw PlugInHostError("cannot read sound file " + path.string() + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.channels > 2 || info.frames < 0) {
        sf_close(file);
        throw PlugInHostError("sound file " + path.string() + " has " + std::to_string(info.channels) +
                              " channels; mono or stereo files only");
    }
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    if (got != info.frames)
        throw PlugInHostError("sound file " + path.string() + " ends early (" + std::to_string(got) + " of " +
                              std::to_string(info.frames) + " frames)");
    SoundBuffer sound;
    sound.rate = info.samplerate;
    sound.channels.assign(static_cast<size_t>(info.channels), std::vector<float>(static_cast<size_t>(got)));
    for (sf_count_t i = 0; i < got; ++i)
        for (int c = 0; c < info.channels; ++c)
            sound.channels[size_t(c)][size_t(i)] = interleaved[size_t(i) * size_t(info.channels) + size_t(c)];
    return sound;
}

void WriteSound(const std::filesystem::path& path, const SoundBuffer& sound)
{
    // A regular file (or a new one) is written beside the target and renamed
    // over it, so a failed render never leaves the old file truncated, and an
    // output path that names the input keeps the input until the end. Devices
    // and pipes (/dev/null, a fifo) are written in place.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    std::optional<kg::platform::ReplacingFile> replacing;
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
        replacing.emplace(path, path.string() + ".partial");
    const std::filesystem::path target = replacing ? replacing->Temporary() : path;
    // Interrupted while it writes (Ctrl+C, kill), the process takes the
    // unfinished file with it.
    std::optional<kg::platform::RemovedOnEndingSignal> removedOnSignal;
    if (replacing)
        removedOnSignal.emplace(replacing->Temporary());

    SF_INFO info{};
    info.samplerate = sound.rate;
    info.channels = static_cast<int>(sound.channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(target.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        throw PlugInHostError("cannot write sound file " + path.string() + ": " + sf_strerror(nullptr));
    const int64_t frames = sound.Frames();
    std::vector<float> interleaved(static_cast<size_t>(frames) * sound.channels.size());
    for (int64_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < sound.channels.size(); ++c)
            interleaved[size_t(i) * sound.channels.size() + c] = sound.channels[c][size_t(i)];
    const sf_count_t written = sf_writef_float(file, interleaved.data(), frames);
    const int closed = sf_close(file);
    if (written != frames || closed != 0)
        throw PlugInHostError("writing sound file " + path.string() + " failed");
    if (replacing) {
        if (const std::error_code renameError = replacing->Commit())
            throw PlugInHostError("cannot write sound file " + path.string() + ": " + renameError.message());
    }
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

SoundBuffer RenderThroughEffect(PlugInHost& host, const SoundBuffer& input, const EffectRenderSettings& settings)
{
    if (input.channels.empty() || input.Frames() == 0)
        throw PlugInHostError("the input holds no audio");
    const PlugInInstance instance = OpenEffectInstance(host, settings, input.rate);
    struct Closer {
        PlugInHost& host;
        PlugInInstance instance;
        ~Closer() { host.DestroyInstance(instance); }
    } closer{host, instance};

    const bool realTime = host.IsRealTime(instance);
    const int64_t frames = input.Frames();
    // Feed the instance's inputs: a mono file feeds both inputs of a stereo
    // real-time type and the one input of the offline type (which then runs
    // its mono path); a stereo file feeds a mono type with its mix.
    int32_t inputs = host.InputCount(instance);
    int32_t outputs = host.OutputCount(instance);
    if (!realTime && input.channels.size() == 1) {
        inputs = 1;
        outputs = 1;
    }
    std::vector<std::vector<float>> in(static_cast<size_t>(inputs), std::vector<float>(static_cast<size_t>(frames)));
    for (int32_t c = 0; c < inputs; ++c) {
        for (int64_t i = 0; i < frames; ++i) {
            float v;
            if (inputs == 1 && input.channels.size() == 2)
                v = 0.5f * (input.channels[0][size_t(i)] + input.channels[1][size_t(i)]);
            else
                v = input.channels[std::min(size_t(c), input.channels.size() - 1)][size_t(i)];
            in[size_t(c)][size_t(i)] = v;
        }
    }
    SoundBuffer out;
    out.rate = input.rate;
    out.channels.assign(size_t(outputs), std::vector<float>(size_t(frames)));

    constexpr int64_t kChunk = 1 << 15;
    const bool report = settings.progress && frames > int64_t(input.rate) * 10;
    ProgressLine progress(stderr);
    int lastPercent = -1;
    for (int64_t done = 0; done < frames;) {
        const int32_t now = static_cast<int32_t>(std::min(kChunk, frames - done));
        std::vector<const float*> ins;
        std::vector<float*> outs;
        for (auto& c : in)
            ins.push_back(c.data() + done);
        for (auto& c : out.channels)
            outs.push_back(c.data() + done);
        if (realTime)
            host.RenderRealtime(instance, ins, outs, now);
        else
            host.RenderOffline(instance, ins, outs, now);
        done += now;
        const int percent = static_cast<int>(100 * done / frames);
        if (report && percent / 10 != lastPercent / 10) {
            progress.Update("rendering ", percent);
            lastPercent = percent;
        }
    }
    progress.Finish();
    return out;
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
