// process PLUGIN IN OUT [--param INDEX=VALUE]... [--state-in FILE]
//         [--state-out FILE] [--block N]
// Runs a sound file block by block through the plug-in as the engine runs
// it (a work bus processed in place) and writes the result with libsndfile
// in the input's format. The state files are the plug-in's effect-module
// configuration ("State" chunk, parameter values, program) as a property
// list: --state-in is restored when the plug-in opens, --state-out is
// written after the last block. OUT is written beside itself and renamed
// over it, so a failure leaves an existing OUT as it was.
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CZVNAudioBus.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNVST2PlugIn.h"
#include "CZVNVSTHost.h"
#include "CliCommandRegistry.h"
#include "CliEngine.h"
#include "ZVNKeyAddress.h"

namespace {

constexpr int32_t kDefaultBlock = 512;
constexpr int32_t kMaxBlock = 65536;

struct Options {
    std::string plugIn;
    std::string input;
    std::string output;
    std::vector<std::pair<int32_t, double>> parameters;
    std::string stateIn;
    std::string stateOut;
    int32_t block = kDefaultBlock;
};

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: tonehost-cli process PLUGIN IN OUT [--param INDEX=VALUE]... [--state-in FILE]\n"
                     "                            [--state-out FILE] [--block N]\n"
                     "  VALUE is the parameter's normalised value, 0 to 1; N is 1 to %d frames (default %d)\n",
                 kMaxBlock, kDefaultBlock);
}

bool ParseInteger(const std::string& text, long min, long max, long& out)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != '\0' || errno != 0 || value < min || value > max)
        return false;
    out = value;
    return true;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    std::vector<std::string> positional;
    auto valueOf = [&](int& i, const std::string& flag) {
        if (i + 1 >= argc)
            throw CliError(flag + " needs a value");
        return std::string(argv[++i]);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--param") {
            const std::string pair = valueOf(i, argument);
            const size_t equals = pair.find('=');
            long index = 0;
            char* end = nullptr;
            const std::string valueText = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
            const double value = std::strtod(valueText.c_str(), &end);
            if (equals == std::string::npos || !ParseInteger(pair.substr(0, equals), 0, INT32_MAX, index) ||
                valueText.empty() || *end != '\0' || !std::isfinite(value) || value < 0.0 || value > 1.0)
                throw CliError("--param takes INDEX=VALUE with VALUE from 0 to 1, not '" + pair + "'");
            options.parameters.emplace_back(int32_t(index), value);
        } else if (argument == "--state-in") {
            options.stateIn = valueOf(i, argument);
        } else if (argument == "--state-out") {
            options.stateOut = valueOf(i, argument);
        } else if (argument == "--block") {
            long block = 0;
            const std::string text = valueOf(i, argument);
            if (!ParseInteger(text, 1, kMaxBlock, block))
                throw CliError("--block takes 1 to " + std::to_string(kMaxBlock) + " frames, not '" + text + "'");
            options.block = int32_t(block);
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw CliError("unknown option '" + argument + "'");
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 3) {
        Usage(stderr);
        throw CliError("process needs PLUGIN, IN and OUT");
    }
    options.plugIn = positional[0];
    options.input = positional[1];
    options.output = positional[2];
    return options;
}

struct SoundFile {
    SNDFILE* file = nullptr;
    ~SoundFile()
    {
        if (file != nullptr)
            sf_close(file);
    }
};

/** The effect-module configuration's parameter list, rebuilt from the open
 *  plug-in (as the host module does), so that SaveState has entries to fill. */
void RebuildParameters(CZVNVST2PlugIn& unit, CZVNEffectModuleCfg& configuration)
{
    auto& parameters = configuration.GetParameters();
    parameters.clear();
    for (int32_t i = 0; i < unit.GetParameterCount(); ++i) {
        auto parameter = std::make_shared<CZVNAudioParameterCfg>();
        unit.GetParameterInfo(i, *parameter);
        double value = 0.0;
        if (unit.GetParameter(i, value) == 0)
            parameter->SetValue(value);
        parameters.push_back(parameter);
    }
    configuration.SetName(unit.GetEffectName());
    configuration.SetLoaded(true);
}

} // namespace

int RunProcessCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            Usage(stdout);
            return 0;
        }
    }
    const Options options = ParseOptions(argc, argv);
    namespace fs = std::filesystem;

    SF_INFO inInfo{};
    SoundFile in;
    std::error_code ec;
    if (fs::is_directory(options.input, ec))
        throw CliError("'" + options.input + "' is a folder, not a sound file");
    in.file = sf_open(options.input.c_str(), SFM_READ, &inInfo);
    if (in.file == nullptr)
        throw CliError("cannot read sound file '" + options.input + "': " + sf_strerror(nullptr));
    if (inInfo.channels <= 0 || inInfo.samplerate <= 0)
        throw CliError("'" + options.input + "' has no channels or no sample rate");

    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    if (!options.stateIn.empty() && configuration->GetDictionary()->DeserializeFromFile(options.stateIn) != 0)
        throw CliError("cannot read the state file '" + options.stateIn + "' (not an effect-module property list)");

    CliEngine engine;
    const std::string path = engine.ResolvePlugIn(options.plugIn);
    auto unit = engine.OpenPlugIn(path, configuration, MakeChainContentEffectKeyAddress(0, 0));
    const int32_t parameterCount = unit->GetParameterCount();
    for (const auto& [index, value] : options.parameters) {
        if (index >= parameterCount)
            throw CliError("parameter " + std::to_string(index) + " does not exist: '" + unit->GetEffectName() +
                           "' has " + std::to_string(parameterCount) + " parameters");
        unit->SetParameter(index, value);
    }

    const int32_t channels = inInfo.channels;
    CZVNAudioPropertiesCfg properties;
    properties.SetSampleRate(double(inInfo.samplerate));
    properties.SetBufferSize(options.block);
    properties.SetInputLatency(0);
    properties.SetOutputLatency(0);
    engine.Host().SetAudioProperties(properties);
    std::vector<int32_t> channelSetup;
    for (int32_t c = 0; c < channels; ++c)
        channelSetup.push_back(c);
    unit->SetChannelSetup(channelSetup, channelSetup);
    unit->SetAudioProperties(properties);

    CZVNAudioBus<float> bus(0, double(inInfo.samplerate));
    bus.Resize(channels, options.block, options.block);

    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = channels;
    outInfo.format = inInfo.format;
    if (!sf_format_check(&outInfo))
        outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const fs::path target = fs::absolute(options.output);
    if (fs::is_directory(target, ec))
        throw CliError("'" + options.output + "' is a folder, not a sound file");
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".tonehost-" +
                                                       std::to_string(getpid()));
    SoundFile out;
    out.file = sf_open(temporary.c_str(), SFM_WRITE, &outInfo);
    if (out.file == nullptr)
        throw CliError("cannot write sound file '" + options.output + "': " + sf_strerror(nullptr));

    std::vector<float> interleaved(size_t(options.block) * size_t(channels));
    const sf_count_t total = inInfo.frames;
    sf_count_t done = 0;
    int lastPercent = -1;
    bool failed = false;
    for (;;) {
        const sf_count_t frames = sf_readf_float(in.file, interleaved.data(), options.block);
        if (frames <= 0)
            break;
        bus.SetFrameCount(int32_t(frames));
        for (int32_t c = 0; c < channels; ++c) {
            float* samples = bus.GetBuffer(uint32_t(c))->GetSamples();
            for (sf_count_t i = 0; i < frames; ++i)
                samples[i] = interleaved[size_t(i) * size_t(channels) + size_t(c)];
        }
        unit->Process(bus, bus);
        for (int32_t c = 0; c < channels; ++c) {
            const float* samples = bus.GetBuffer(uint32_t(c))->GetSamples();
            for (sf_count_t i = 0; i < frames; ++i)
                interleaved[size_t(i) * size_t(channels) + size_t(c)] = samples[i];
        }
        if (sf_writef_float(out.file, interleaved.data(), frames) != frames) {
            failed = true;
            break;
        }
        done += frames;
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent != lastPercent) {
            std::fprintf(stderr, "\rprocessing %s: %3d%%", fs::path(options.input).filename().c_str(), percent);
            lastPercent = percent;
        }
    }
    std::fprintf(stderr, "\n");
    const std::string writeError = sf_strerror(out.file);
    sf_close(out.file);
    out.file = nullptr;
    if (failed) {
        fs::remove(temporary, ec);
        throw CliError("cannot write sound file '" + options.output + "': " + writeError);
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        throw CliError("cannot write sound file '" + options.output + "'");
    }

    if (!options.stateOut.empty()) {
        RebuildParameters(*unit, *configuration);
        if (unit->SaveState() != 0 || configuration->GetDictionary()->SerializeToFile(options.stateOut) != 0)
            throw CliError("cannot write the state file '" + options.stateOut + "'");
    }
    std::fprintf(stderr, "%lld frames of %d channel(s) at %d Hz through '%s' into %s\n", (long long)done, channels,
                 inInfo.samplerate, unit->GetEffectName().c_str(), options.output.c_str());
    return 0;
}

static const CliCommandRegistry::Registrar kProcess{"process", "run a sound file through a plug-in",
                                                    &RunProcessCommand};
