// process PLUGIN IN OUT [--param INDEX=VALUE]... [--state-in FILE]
//         [--state-out FILE] [--block N] [--save-program FILE]
// Runs a sound file block by block through the engine: a program whose input
// chain holds the plug-in and a cross point into its output chain, as the
// audio module runs it; writes the result with libsndfile in the input's
// format. The state files are the plug-in's effect-module
// configuration ("State" chunk, parameter values, program) as a property
// list: --state-in is restored when the plug-in opens, --state-out is
// written after the last block. OUT is written beside itself and renamed
// over it, so a failure leaves an existing OUT as it was; a device
// (/dev/null), or a FIFO when the format can be streamed (AU, FLAC), is
// written into as it is, and any other OUT that is no regular file is
// refused before any work. --save-program
// writes the program built around the plug-in as a program file (what
// `render` takes). Input samples that are not numbers reach the plug-in as
// 0; output that is not a number is written as 0 and an output of integer
// samples is clipped to full scale; a WAV cut short (its header counts more
// frames than it holds) is processed as far as it goes; the run says what it
// changed or missed and exits with 3 when the output is not clean.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CZVNAudioBus.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNDSPCrossPoint.h"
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
#include "CliExitGuard.h"
#include "CliSampleReport.h"
#include "ProgressLine.h"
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
    const auto takeParameter = [&](const CliOptionValue& valueOf) {
        const std::string pair = valueOf();
        const size_t equals = pair.find('=');
        long index = 0;
        char* end = nullptr;
        const std::string valueText = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        const double value = std::strtod(valueText.c_str(), &end);
        if (equals == std::string::npos || !ParseInteger(pair.substr(0, equals), 0, INT32_MAX, index) ||
            valueText.empty() || *end != '\0' || !std::isfinite(value) || value < 0.0 || value > 1.0)
            throw CliError("--param takes INDEX=VALUE with VALUE from 0 to 1, not '" + pair + "'");
        options.parameters.emplace_back(int32_t(index), value);
    };
    const auto takeBlock = [&](const CliOptionValue& valueOf) {
        long block = 0;
        const std::string text = valueOf();
        if (!ParseInteger(text, 1, kMaxBlock, block))
            throw CliError("--block takes 1 to " + std::to_string(kMaxBlock) + " frames, not '" + text + "'");
        options.block = int32_t(block);
    };
    ReadCliArguments(argc, argv, {&options.plugIn, &options.input, &options.output}, "PLUGIN, IN and OUT are needed",
                     {{"--param", takeParameter},
                      {"--state-in", [&](const CliOptionValue& valueOf) { options.stateIn = valueOf(); }},
                      {"--state-out", [&](const CliOptionValue& valueOf) { options.stateOut = valueOf(); }},
                      {"--save-program", [&](const CliOptionValue& valueOf) { options.saveProgram = valueOf(); }},
                      {"--block", takeBlock}});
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

/** IN, open for reading; refused when it is no sound file the plug-ins can
 *  run at. */
struct InputFile {
    SoundFile sound;
    SF_INFO info{};
    int64_t missingFrames = 0; ///< what its header counts beyond what it holds
};

void OpenInput(const std::string& input, InputFile& in)
{
    namespace fs = std::filesystem;
    RefuseFolder(input);
    in.sound.file = sf_open(input.c_str(), SFM_READ, &in.info);
    if (in.sound.file == nullptr)
        throw CliError("cannot read sound file '" + input + "': " + sf_strerror(nullptr));
    if (in.info.channels <= 0 || in.info.samplerate <= 0)
        throw CliError("'" + input + "' has no channels or no sample rate");
    // Every channel passes the program's cross point, which could not be made.
    if (in.info.channels > CZVNDSPCrossPoint::kMaxChannels)
        throw CliError("'" + input + "' has " + std::to_string(in.info.channels) + " channels, more than the " +
                       std::to_string(CZVNDSPCrossPoint::kMaxChannels) + " a program's cross point takes");
    // Nothing to run through the plug-in: refused as `render` refuses it,
    // rather than written as an empty file.
    if (in.info.frames <= 0)
        throw CliError("cannot read '" + fs::absolute(input).string() + "': " + CZVNSndFileEngine::kNoFramesText);
    // The rates `render` reads, refused in its words: plug-ins are not made
    // for rates of megahertz.
    const std::string rateProblem = CZVNSndFileEngine::FileRateProblem(in.info.samplerate);
    if (!rateProblem.empty())
        throw CliError("cannot read '" + fs::absolute(input).string() + "': " + rateProblem);
    in.missingFrames = FramesMissingFromWav(in.sound.file, in.info);
}

/** The plug-in's effect-module configuration: the state file's, or empty. */
std::shared_ptr<CZVNEffectModuleCfg> ReadState(const std::string& stateIn)
{
    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    if (!stateIn.empty() && configuration->GetDictionary()->DeserializeFromFile(stateIn) != 0)
        throw CliError("cannot read the state file '" + stateIn +
                       "': " + configuration->GetDictionary()->GetLastReason());
    return configuration;
}

/** Finds PLUGIN, puts it first in the engine's plug-in list and names it
 *  in `configuration`: the program asks for its plug-in by effect name, as
 *  a stored program does. Answers that effect name. */
std::string ListPlugIn(CliEngine& engine, const std::string& plugIn, CZVNEffectModuleCfg& configuration)
{
    // A name offered by both kinds takes the kind the state was saved with.
    const std::string path = engine.ResolvePlugIn(plugIn, configuration.GetModuleKind());
    auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
    item->SetModulePath(path);
    ZVNObjectVector listed;
    if (engine.Host().ProbePlugInHere(path, item, listed) != 0)
        throw CliError("Can't initialize '" + path + "': " + engine.Host().GetLastLoadError());
    engine.HostConfiguration().GetVSTListItems().insert(engine.HostConfiguration().GetVSTListItems().begin(), item);
    configuration.SetName(item->GetEffectName());
    configuration.SetModuleKind(CZVNVSTHost::ModuleKindOf(path));
    configuration.SetModulePath(path);
    return item->GetEffectName();
}

/** Sets the values of --param on the program's plug-in. */
void ApplyParameters(IZVNAudioPlugIn& unit, const std::vector<std::pair<int32_t, double>>& parameters)
{
    const int32_t parameterCount = unit.GetParameterCount();
    for (const auto& [index, value] : parameters) {
        if (index >= parameterCount)
            throw CliError("parameter " + std::to_string(index) + " does not exist: '" + unit.GetEffectName() +
                           "' has " + std::to_string(parameterCount) + " parameters");
        unit.SetParameter(index, value);
    }
}

/** What streaming IN through the program did. */
struct StreamResult {
    sf_count_t done = 0; ///< frames read from IN
    int64_t delay = 0; ///< the program's latency, trimmed from the output
    ZVNSampleCounts read;
    ZVNSampleCounts written;
    bool failed = false; ///< writing OUT failed
};

/** Runs IN through the program block by block into OUT, (de)interleaving
 *  and showing its progress. The output lines up with the input: the
 *  plug-in's delay is dropped from the start and its tail rendered to the
 *  end. */
StreamResult Stream(CZVNProgram& program, InputFile& in, SNDFILE* out, int32_t outFormat, const Options& options)
{
    const int32_t channels = in.info.channels;
    CZVNAudioBus<float> input(0, double(in.info.samplerate));
    CZVNAudioBus<float> output(1, double(in.info.samplerate));
    input.Resize(channels, options.block, options.block);
    output.Resize(channels, options.block, options.block);
    StreamResult result;
    std::vector<float> interleaved(size_t(options.block) * size_t(channels));
    const sf_count_t total = in.info.frames;
    int lastPercent = -1;
    ProgressLine progress(stderr);
    const ZVNProgramLatency latency(program);
    ZVNLatencyTrim trim;
    // The program runs whole blocks; `frames` of them came from IN.
    const auto processBlock = [&](sf_count_t frames) {
        program.Process(input, output);
        if (result.done == 0 && frames > 0) {
            result.delay = latency.Frames();
            trim.SetLatency(result.delay);
        }
        const ZVNLatencyTrim::Range keep = trim.Take(options.block, frames);
        for (int32_t c = 0; c < channels; ++c) {
            const float* samples = output.GetBuffer(uint32_t(c))->GetSamples() + keep.first;
            for (int64_t i = 0; i < keep.count; ++i)
                interleaved[size_t(i) * size_t(channels) + size_t(c)] = samples[i];
        }
        result.written += GuardSamplesForFormat(interleaved.data(), size_t(keep.count) * size_t(channels), outFormat);
        if (sf_writef_float(out, interleaved.data(), keep.count) != keep.count)
            result.failed = true;
    };
    for (;;) {
        const sf_count_t frames = sf_readf_float(in.sound.file, interleaved.data(), options.block);
        if (frames <= 0)
            break;
        result.read.nonFinite += ZeroNonFiniteSamples(interleaved.data(), size_t(frames) * size_t(channels));
        // A last short block is padded with silence.
        input.Clear();
        for (int32_t c = 0; c < channels; ++c) {
            float* samples = input.GetBuffer(uint32_t(c))->GetSamples();
            for (sf_count_t i = 0; i < frames; ++i)
                samples[i] = interleaved[size_t(i) * size_t(channels) + size_t(c)];
        }
        processBlock(frames);
        if (result.failed)
            break;
        result.done += frames;
        const int percent = total > 0 ? int(result.done * 100 / total) : 100;
        if (percent != lastPercent) {
            progress.Update("processing " + std::filesystem::path(options.input).filename().string() + ": ", percent);
            lastPercent = percent;
        }
    }
    input.Clear();
    while (!result.failed && trim.Owed() > 0)
        processBlock(0);
    progress.Finish();
    return result;
}

} // namespace

int RunProcessCommand(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    InputFile in;
    OpenInput(options.input, in);
    SF_INFO outInfo{};
    outInfo.samplerate = in.info.samplerate;
    outInfo.channels = in.info.channels;
    outInfo.format = in.info.format;
    if (!sf_format_check(&outInfo))
        outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // An output that cannot be written is refused before any work.
    std::optional<kg::platform::ReplacingFile> replacing = ReplacingOutput(options.output, outInfo);
    const std::string outputPath = replacing ? replacing->Temporary().string() : options.output;
    auto configuration = ReadState(options.stateIn);
    // Armed before the engine is made, so that it also covers the plug-in's
    // unloading when the engine ends.
    CliExitGuard guard("the plug-in '" + options.plugIn + "'", "it was being opened");
    if (replacing)
        guard.RemoveOnExit(outputPath);
    CliEngine engine;
    const std::string effectName = ListPlugIn(engine, options.plugIn, *configuration);

    const int32_t channels = in.info.channels;
    engine.SetAudioProperties(double(in.info.samplerate), options.block, channels);
    auto programConfiguration = OneEffectProgram(configuration, channels);
    auto program = engine.BuildProgram(programConfiguration, "around '" + effectName + "'", false);
    IZVNModule* unitModule = engine.Broker()->FindModule(MakeChainContentEffectKeyAddress(0, 0));
    auto* unit = dynamic_cast<IZVNAudioPlugIn*>(unitModule);
    if (unit == nullptr)
        throw CliError("Can't initialize " + effectName + " plug-In!");
    ApplyParameters(*unit, options.parameters);
    // The program is written with the plug-in as it now stands (the values
    // given and its state), so that rendering it sounds as this run does.
    if (!options.saveProgram.empty() &&
        (unit->SaveState() != 0 || programConfiguration->GetDictionary()->SerializeToFile(options.saveProgram) != 0))
        throw CliError("cannot write the program file '" + options.saveProgram + "'");

    SoundFile out;
    out.file = sf_open(outputPath.c_str(), SFM_WRITE, &outInfo);
    if (out.file == nullptr)
        throw CliError("cannot write sound file '" + options.output + "': " + sf_strerror(nullptr));
    // Full scale itself must not wrap around in 32-bit PCM either.
    if (!SoundFormatStoresFloats(outInfo.format))
        sf_command(out.file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    guard.Step("it processed the sound");
    const StreamResult result = Stream(*program, in, out.file, outInfo.format, options);
    guard.Step("it was being closed");
    const std::string writeError = sf_strerror(out.file);
    sf_close(out.file);
    out.file = nullptr;
    if (result.failed)
        throw CliError("cannot write sound file '" + options.output + "': " + writeError);
    if (replacing && replacing->Commit())
        throw CliError("cannot write sound file '" + options.output + "'");

    if (!options.stateOut.empty()) {
        const auto saved = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(unitModule->GetConfiguration());
        if (!saved || unit->SaveState() != 0 || saved->GetDictionary()->SerializeToFile(options.stateOut) != 0)
            throw CliError("cannot write the state file '" + options.stateOut + "'");
    }
    std::fprintf(stderr, "%lld frames of %d channel(s) at %d Hz through '%s' into %s\n", (long long)result.done,
                 channels, in.info.samplerate, unit->GetEffectName().c_str(), options.output.c_str());
    if (result.delay > 0)
        std::fprintf(stderr, "the plug-in's latency of %lld frames is trimmed: the output lines up with the input\n",
                     (long long)result.delay);
    const int status = ReportSampleCounts(in.missingFrames, result.read, result.written, options.input, options.output);
    program.reset();
    CZVNRenderEpoch::Instance().Collect();
    return status;
}

static const CliCommandRegistry::Registrar kProcess{"process", "run a sound file through a plug-in",
                                                    &WatchedCommand<&RunProcessCommand>, &Usage};
