// process PLUGIN IN OUT [--param INDEX=VALUE]... [--state-in FILE]
//         [--state-out FILE] [--block N] [--save-program FILE]
// Runs a sound file block by block through the engine: a program whose input
// chain holds the plug-in and a cross point into its output chain, as the
// audio module runs it; writes the result with libsndfile in the input's
// format. The state files are the plug-in's effect-module
// configuration ("State" chunk, parameter values, program) as a property
// list: --state-in is restored when the plug-in opens, --state-out is
// written after the last block. OUT is written beside itself and renamed
// over it, so a failure leaves an existing OUT as it was. --save-program
// writes the program built around the plug-in as a program file (what
// `render` takes). Input samples that are not numbers reach the plug-in as
// 0; output that is not a number is written as 0 and an output of integer
// samples is clipped to full scale; the run says what it changed and exits
// with 3 when the output is not clean.
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CZVNASIOCfg.h"
#include "CZVNAudioBus.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNHostController.h"
#include "CZVNSndFileEngine.h"
#include "CZVNProgram.h"
#include "CZVNProgramCfg.h"
#include "CZVNRenderEpoch.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "ZVNEventVocabulary.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "IZVNAudioPlugIn.h"
#include "CZVNVSTHost.h"
#include "CliCommandRegistry.h"
#include "CliEngine.h"
#include "CliSampleReport.h"
#include "ZVNKeyAddress.h"
#include "ZVNLatencyTrim.h"
#include "ZVNProgramLatency.h"
#include "platform/ReplacingFile.h"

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
    std::string saveProgram;
    int32_t block = kDefaultBlock;
};

void Usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: tonehost-cli process PLUGIN IN OUT [--param INDEX=VALUE]... [--state-in FILE]\n"
                 "                            [--state-out FILE] [--block N] [--save-program FILE]\n"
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
        } else if (argument == "--save-program") {
            options.saveProgram = valueOf(i, argument);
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

/** Stands in for the audio module: the chains read the driver's properties
 *  (rate, block size, channels) from its configuration. */
class CliAudioModule : public CZVNModule {
public:
    CliAudioModule(std::shared_ptr<CZVNHostController> controller, const CZVNAudioPropertiesCfg& properties)
        : CZVNModule(std::move(controller), "<dict><key>ASIO Host Configuration</key></dict>")
    {
        auto asio = std::make_shared<CZVNASIOCfg>();
        asio->SetAudioProperties(std::make_shared<CZVNAudioPropertiesCfg>(properties));
        CZVNModule::SetConfiguration(asio);
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~CliAudioModule() override { UnregisterFromController(); }
};

std::shared_ptr<CZVNChainCfg> Chain(const char* type, int32_t content, std::vector<int32_t> inputs,
                                    std::vector<int32_t> outputs)
{
    auto chain = std::make_shared<CZVNChainCfg>();
    chain->SetChainType(type);
    chain->SetContentID(content);
    chain->SetInputLevels(std::vector<float>(inputs.size(), 1.0f));
    chain->SetOutputLevels(std::vector<float>(outputs.size(), 1.0f));
    chain->SetInputChannelsSetup(std::move(inputs));
    chain->SetOutputChannelsSetup(std::move(outputs));
    chain->SetMute(false);
    chain->SetLink(false);
    return chain;
}

/** Input chain 0 (the plug-in, then a cross point) into output chain 1, on
 *  `channels` driver channels. */
std::shared_ptr<CZVNProgramCfg> OneEffectProgram(const std::shared_ptr<CZVNEffectModuleCfg>& effect, int32_t channels)
{
    std::vector<int32_t> all;
    for (int32_t c = 0; c < channels; ++c)
        all.push_back(c);
    auto program = std::make_shared<CZVNProgramCfg>();
    program->GetChainConfigs()->GetChainConfig()[0] = Chain("Input", 0, all, {});
    program->GetChainConfigs()->GetChainConfig()[1] = Chain("Output", 1, {}, all);
    auto plugIns = std::make_shared<CZVNChainContentCfg>();
    plugIns->GetEffectModules()[0] = effect;
    auto crossPoint = std::make_shared<CZVNEffectModuleCfg>();
    crossPoint->SetName(MakeCrosspointName(channels, channels));
    // Parameter 0 names the chain it adds into: the output chain; the
    // matrix keeps its default (identity for equal counts).
    auto target = std::make_shared<CZVNAudioParameterCfg>();
    target->SetValue(1.0);
    crossPoint->GetParameters().push_back(target);
    plugIns->GetEffectModules()[1] = crossPoint;
    program->GetChainContents()->GetChainContent()[0] = plugIns;
    program->GetChainContents()->GetChainContent()[1] = std::make_shared<CZVNChainContentCfg>();
    return program;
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
    // The rates `render` reads, refused in its words: plug-ins are not made
    // for rates of megahertz.
    const std::string rateProblem = CZVNSndFileEngine::FileRateProblem(inInfo.samplerate);
    if (!rateProblem.empty())
        throw CliError("cannot read '" + fs::absolute(options.input).string() + "': " + rateProblem);

    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    if (!options.stateIn.empty() && configuration->GetDictionary()->DeserializeFromFile(options.stateIn) != 0)
        throw CliError("cannot read the state file '" + options.stateIn + "' (not an effect-module property list)");

    CliEngine engine;
    // A name offered by both kinds takes the kind the state was saved with.
    const std::string path = engine.ResolvePlugIn(options.plugIn, configuration->GetModuleKind());
    // The program asks for its plug-in by effect name, as a stored program does.
    auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
    item->SetModulePath(path);
    ZVNObjectVector listed;
    if (engine.Host().ProbePlugInHere(path, item, listed) != 0)
        throw CliError("Can't initialize '" + path + "': " + engine.Host().GetLastLoadError());
    engine.HostConfiguration().GetVSTListItems().insert(engine.HostConfiguration().GetVSTListItems().begin(), item);
    configuration->SetName(item->GetEffectName());
    configuration->SetModuleKind(CZVNVSTHost::ModuleKindOf(path));
    configuration->SetModulePath(path);

    const int32_t channels = inInfo.channels;
    CZVNAudioPropertiesCfg properties;
    properties.SetSampleRate(double(inInfo.samplerate));
    properties.SetBufferSize(options.block);
    properties.SetInputLatency(0);
    properties.SetOutputLatency(0);
    for (int32_t c = 0; c < channels; ++c) {
        properties.GetInputChannels()[c] = "In " + std::to_string(c + 1);
        properties.GetOutputChannels()[c] = "Out " + std::to_string(c + 1);
    }
    engine.Host().SetAudioProperties(properties);
    CliAudioModule audio(engine.Broker(), properties);
    auto programConfiguration = OneEffectProgram(configuration, channels);
    auto program = std::make_shared<CZVNProgram>(engine.Broker());
    if (program->Configure(programConfiguration) != 0)
        throw CliError("cannot build the program around '" + item->GetEffectName() + "'");
    program->SetConfiguration(programConfiguration);
    IZVNModule* unitModule = engine.Broker()->FindModule(MakeChainContentEffectKeyAddress(0, 0));
    auto* unit = dynamic_cast<IZVNAudioPlugIn*>(unitModule);
    if (unit == nullptr)
        throw CliError("Can't initialize " + item->GetEffectName() + " plug-In!");
    const int32_t parameterCount = unit->GetParameterCount();
    for (const auto& [index, value] : options.parameters) {
        if (index >= parameterCount)
            throw CliError("parameter " + std::to_string(index) + " does not exist: '" + unit->GetEffectName() +
                           "' has " + std::to_string(parameterCount) + " parameters");
        unit->SetParameter(index, value);
    }
    // The program is written with the plug-in as it now stands (the values
    // given and its state), so that rendering it sounds as this run does.
    if (!options.saveProgram.empty() &&
        (unit->SaveState() != 0 || programConfiguration->GetDictionary()->SerializeToFile(options.saveProgram) != 0))
        throw CliError("cannot write the program file '" + options.saveProgram + "'");

    CZVNAudioBus<float> input(0, double(inInfo.samplerate));
    CZVNAudioBus<float> output(1, double(inInfo.samplerate));
    input.Resize(channels, options.block, options.block);
    output.Resize(channels, options.block, options.block);

    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = channels;
    outInfo.format = inInfo.format;
    if (!sf_format_check(&outInfo))
        outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const fs::path target = fs::absolute(options.output);
    if (fs::is_directory(target, ec))
        throw CliError("'" + options.output + "' is a folder, not a sound file");
    // The output goes to a hidden file beside OUT that replaces it once whole.
    kg::platform::ReplacingFile replacing(
        target, target.parent_path() / ("." + target.filename().string() + ".tonehost-" + std::to_string(getpid())));
    const fs::path& temporary = replacing.Temporary();
    SoundFile out;
    out.file = sf_open(temporary.c_str(), SFM_WRITE, &outInfo);
    if (out.file == nullptr)
        throw CliError("cannot write sound file '" + options.output + "': " + sf_strerror(nullptr));
    // Full scale itself must not wrap around in 32-bit PCM either.
    if (!SoundFormatStoresFloats(outInfo.format))
        sf_command(out.file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    ZVNSampleCounts read, written;

    std::vector<float> interleaved(size_t(options.block) * size_t(channels));
    const sf_count_t total = inInfo.frames;
    sf_count_t done = 0;
    int lastPercent = -1;
    bool failed = false;
    // The output lines up with the input: the plug-in's delay is dropped
    // from the start and its tail rendered to the end.
    const ZVNProgramLatency latency(*program);
    ZVNLatencyTrim trim;
    int64_t delay = 0;
    // The program runs whole blocks; `frames` of them came from IN.
    const auto processBlock = [&](sf_count_t frames) {
        program->Process(input, output);
        if (done == 0 && frames > 0) {
            delay = latency.Frames();
            trim.SetLatency(delay);
        }
        const ZVNLatencyTrim::Range keep = trim.Take(options.block, frames);
        for (int32_t c = 0; c < channels; ++c) {
            const float* samples = output.GetBuffer(uint32_t(c))->GetSamples() + keep.first;
            for (int64_t i = 0; i < keep.count; ++i)
                interleaved[size_t(i) * size_t(channels) + size_t(c)] = samples[i];
        }
        written += GuardSamplesForFormat(interleaved.data(), size_t(keep.count) * size_t(channels), outInfo.format);
        if (sf_writef_float(out.file, interleaved.data(), keep.count) != keep.count)
            failed = true;
    };
    for (;;) {
        const sf_count_t frames = sf_readf_float(in.file, interleaved.data(), options.block);
        if (frames <= 0)
            break;
        read.nonFinite += ZeroNonFiniteSamples(interleaved.data(), size_t(frames) * size_t(channels));
        // A last short block is padded with silence.
        input.Clear();
        for (int32_t c = 0; c < channels; ++c) {
            float* samples = input.GetBuffer(uint32_t(c))->GetSamples();
            for (sf_count_t i = 0; i < frames; ++i)
                samples[i] = interleaved[size_t(i) * size_t(channels) + size_t(c)];
        }
        processBlock(frames);
        if (failed)
            break;
        done += frames;
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent != lastPercent) {
            std::fprintf(stderr, "\rprocessing %s: %3d%%", fs::path(options.input).filename().c_str(), percent);
            lastPercent = percent;
        }
    }
    input.Clear();
    while (!failed && trim.Owed() > 0)
        processBlock(0);
    std::fprintf(stderr, "\n");
    const std::string writeError = sf_strerror(out.file);
    sf_close(out.file);
    out.file = nullptr;
    if (failed)
        throw CliError("cannot write sound file '" + options.output + "': " + writeError);
    if (replacing.Commit())
        throw CliError("cannot write sound file '" + options.output + "'");

    if (!options.stateOut.empty()) {
        const auto saved = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(unitModule->GetConfiguration());
        if (!saved || unit->SaveState() != 0 || saved->GetDictionary()->SerializeToFile(options.stateOut) != 0)
            throw CliError("cannot write the state file '" + options.stateOut + "'");
    }
    std::fprintf(stderr, "%lld frames of %d channel(s) at %d Hz through '%s' into %s\n", (long long)done, channels,
                 inInfo.samplerate, unit->GetEffectName().c_str(), options.output.c_str());
    if (delay > 0)
        std::fprintf(stderr, "the plug-in's latency of %lld frames is trimmed: the output lines up with the input\n",
                     (long long)delay);
    const int status = ReportSampleCounts(read, written, options.output);
    program.reset();
    CZVNRenderEpoch::Instance().Collect();
    return status;
}

static const CliCommandRegistry::Registrar kProcess{"process", "run a sound file through a plug-in",
                                                    &RunProcessCommand};
