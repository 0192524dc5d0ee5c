// render PROGRAM.plist IN OUT [--rate HZ] [--plugin-folder DIR]...
// Runs a sound file through a program file offline, as the application's
// offline processor does: the program's plug-ins are loaded through the
// plug-in host (found by a scan of the default plug-in folders, or of the
// folders given), the processor reads IN in 8192-frame blocks at the engine's
// rate (IN's own rate, or HZ: IN is then converted on reading), runs the
// program on each block and reports its progress; the tool also writes the
// program's output to OUT as a 32-bit float WAV file through the sound-file
// engine. OUT is written beside itself and renamed over it, so a failure
// leaves an existing OUT as it was; a device (/dev/null) is written into as
// it is, and any other OUT that is no regular file (a FIFO, which a WAV file
// cannot be streamed into) is refused before any work. Input samples that
// are not numbers reach the program as 0 and output that is not a number is
// written as 0, and a WAV cut short (its header counts more frames than it
// holds) is rendered as far as it goes; the run says so and exits with 3
// when the output is not
// clean.
#include <QCoreApplication>

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CZVNAudioBus.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNAudioTrackCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNOfflineProcessor.h"
#include "CZVNOfflineProcessorCfg.h"
#include "CZVNProgram.h"
#include "CZVNProgramCfg.h"
#include "CZVNRenderEpoch.h"
#include "CZVNSndFileEngine.h"
#include "CZVNVSTHost.h"
#include "CliCommandRegistry.h"
#include "CliEngine.h"
#include "CliExitGuard.h"
#include "CliSampleReport.h"
#include "ProgressLine.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"
#include "platform/ReplacingFile.h"

namespace {

constexpr const char* kOfflineName = "<dict><key>Offline Processor</key></dict>";
constexpr int32_t kOfflineBlock = 8192;

struct Options {
    std::string program;
    std::string input;
    std::string output;
    double rate = 0.0;
    std::vector<std::string> folders;
};

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: tonehost-cli render PROGRAM.plist IN OUT [--rate HZ] [--plugin-folder DIR]...\n"
                     "  HZ is the engine's rate (default: IN's own rate); DIR replaces the default plug-in folders\n");
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    const auto takeRate = [&](const CliOptionValue& value) {
        const std::string text = value();
        char* end = nullptr;
        const double rate = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(rate) || rate < CZVNSndFileEngine::kMinimumRate ||
            rate > CZVNSndFileEngine::kMaximumRate || rate != std::floor(rate))
            throw CliError("--rate takes a whole number of Hz from " + std::to_string(CZVNSndFileEngine::kMinimumRate) +
                           " to " + std::to_string(CZVNSndFileEngine::kMaximumRate) + ", not '" + text + "'");
        options.rate = rate;
    };
    ReadCliArguments(argc, argv, {&options.program, &options.input, &options.output},
                     "PROGRAM.plist, IN and OUT are needed",
                     {{"--rate", takeRate},
                      {"--plugin-folder", [&](const CliOptionValue& value) { options.folders.push_back(value()); }}});
    return options;
}

/** What a window's offline page would show: the processor's records, as
 *  progress on the standard error stream. [main thread] */
class ProgressListener : public CZVNModule {
public:
    ProgressListener(std::shared_ptr<CZVNHostController> controller, std::string file)
        : CZVNModule(std::move(controller), kOfflineName), file_(std::move(file))
    {
        RegisterWithController(zvnevent::kGuiConnection);
    }
    ~ProgressListener() override { UnregisterFromController(); }

    int32_t SetParameter(const std::string&, int32_t index, double value) override
    {
        switch (index) {
        case 0:
            ended = value == 0.0;
            break;
        case 1:
            blocks_ = value;
            break;
        case 2:
            if (blocks_ > 0.0) {
                const int percent = int((value + 1.0) * 100.0 / blocks_);
                if (percent != lastPercent_)
                    line.Update("rendering " + file_ + ": ", percent);
                lastPercent_ = percent;
            }
            break;
        case 3:
            done = value == 1.0;
            break;
        case 4:
            error = value;
            break;
        default:
            break;
        }
        return 0;
    }

    bool ended = false;
    bool done = false;
    double error = 0.0;
    ProgressLine line{stderr};

private:
    std::string file_;
    double blocks_ = 0.0;
    int lastPercent_ = -1;
};

std::shared_ptr<CZVNProgramCfg> ReadProgram(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw CliError("program file '" + path + "' does not exist");
    auto program = std::make_shared<CZVNProgramCfg>();
    program->SetChainConfigs(nullptr);
    program->SetChainContents(nullptr);
    if (program->GetDictionary()->DeserializeFromFile(path) != 0)
        throw CliError("cannot read program file '" + path + "': " + program->GetDictionary()->GetLastError());
    if (!program->GetChainConfigs() || !program->GetChainContents())
        throw CliError("'" + path + "' holds no program (no \"Chain Configs\" or \"Chain Contents\")");
    return program;
}

/** The frames the header of the sound file `path` counts beyond those it
 *  holds (the offline processor reads those it holds). */
int64_t MissingFrames(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return 0;
    const int64_t missing = FramesMissingFromWav(file, info);
    sf_close(file);
    return missing;
}

/** Throws CliError when a plug-in of the program did not load. */
void RequireEffects(const CZVNProgramCfg& programConfiguration, CZVNHostController& broker)
{
    for (const auto& [contentId, contentObject] : programConfiguration.GetChainContents()->GetChainContent()) {
        auto content = std::dynamic_pointer_cast<CZVNChainContentCfg>(contentObject);
        if (!content)
            continue;
        for (const auto& [effectId, effectObject] : content->GetEffectModules()) {
            auto effect = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(effectObject);
            if (effect && !broker.FindModule(MakeChainContentEffectKeyAddress(contentId, effectId)))
                throw CliError("Can't initialize " + effect->GetName() + " plug-In! (no scanned plug-in offers it)");
        }
    }
}

} // namespace

int RunRenderCommand(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    namespace fs = std::filesystem;
    const auto programConfiguration = ReadProgram(options.program);

    // What IN holds decides the engine's geometry.
    RefuseFolder(options.input);
    const std::string input = fs::absolute(options.input).string();
    auto inTrack = std::make_shared<CZVNAudioTrackCfg>();
    inTrack->SetDefaults();
    inTrack->SetPath(input);
    CZVNSndFileEngine probe(inTrack, options.rate > 0.0 ? options.rate : 48000.0, kOfflineBlock);
    if (probe.Open(IZVNAudioFile::kRead, 0, true) != 0)
        throw CliError(probe.GetLastError());
    const int32_t channels = inTrack->GetChannels();
    const double rate = options.rate > 0.0 ? options.rate : double(inTrack->GetSampleRate());
    // An output that cannot be written is refused before any work.
    SF_INFO outFormat{};
    outFormat.samplerate = int(rate);
    outFormat.channels = channels;
    outFormat.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::optional<kg::platform::ReplacingFile> replacing = ReplacingOutput(options.output, outFormat);
    const std::string outputPath = replacing ? replacing->Temporary().string() : options.output;

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication application(qtArgc, qtArgv);
    // Armed before the engine is made, so that it also covers the plug-ins'
    // unloading when the engine ends.
    CliExitGuard guard("a plug-in of the program '" + options.program + "'", "the program was being built");
    if (replacing)
        guard.RemoveOnExit(outputPath);
    CliEngine engine;
    engine.Scan(options.folders);
    engine.SetAudioProperties(rate, kOfflineBlock, channels);
    auto program = engine.BuildProgram(programConfiguration, "of '" + options.program + "'", true);
    RequireEffects(*programConfiguration, *engine.Broker());

    // The output file: 32-bit float WAV at the engine's rate.
    auto outTrack = std::make_shared<CZVNAudioTrackCfg>();
    outTrack->SetDefaults();
    outTrack->SetPath(outputPath);
    outTrack->SetChannels(channels);
    outTrack->SetSampleRate(int32_t(rate));
    outTrack->SetFormat("WAV (Microsoft)");
    outTrack->SetSubFormat("32 bit float");
    outTrack->SetSamples(0);
    outTrack->SetDuration(0.0);
    CZVNSndFileEngine out(outTrack, rate, kOfflineBlock);
    if (out.Open(IZVNAudioFile::kWrite, 0, false) != 0)
        throw CliError("cannot write sound file '" + options.output + "': " + out.GetLastError());
    std::atomic<bool> writeFailed{false};
    std::atomic<int64_t> written{0};

    auto offlineConfiguration = std::make_shared<CZVNOfflineProcessorCfg>();
    offlineConfiguration->SetSourceFilePath(input);
    offlineConfiguration->SetSampleRate(rate);
    offlineConfiguration->SetBufferSize(kOfflineBlock);
    CZVNOfflineProcessor processor(engine.Broker(), kOfflineName);
    ProgressListener progress(engine.Broker(), fs::path(input).filename().string());
    processor.Configure(offlineConfiguration);
    processor.SetConfiguration(offlineConfiguration);
    processor.SetBlockSink([&](const CZVNAudioBus<float>& bus) {
        auto& block = const_cast<CZVNAudioBus<float>&>(bus);
        if (out.Write(block) != 0)
            writeFailed.store(true, std::memory_order_relaxed);
        written.fetch_add(bus.GetFramesInUse(), std::memory_order_relaxed);
    });

    const auto cleanUp = [&] {
        out.Close();
        if (replacing)
            replacing->Discard();
    };
    guard.Step("the program processed the sound");
    if (processor.StartExport() != 0) {
        cleanUp();
        throw CliError("cannot render '" + options.input + "': " + processor.GetLastError());
    }
    const std::shared_ptr<CZVNSndFileEngine> source = processor.GetSoundFile();
    while (processor.IsRunning() || !progress.ended) {
        QCoreApplication::processEvents();
        engine.Broker()->ProcessQueues();
        if (!processor.IsRunning() && !progress.ended) {
            // The worker has ended: its last records are in the queues now.
            engine.Broker()->ProcessQueues();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    processor.StopExport();
    guard.Step("the program was being closed");
    progress.line.Finish();
    out.Close();
    if (writeFailed.load() || !progress.done) {
        const std::string why = writeFailed.load()      ? "cannot write sound file '" + options.output + "'"
                                : progress.error == 2.0 ? "the folder of '" + options.input + "' is gone"
                                                        : "reading '" + options.input + "' failed";
        throw CliError(why);
    }
    if (replacing && replacing->Commit())
        throw CliError("cannot write sound file '" + options.output + "'");
    std::fprintf(stderr, "%lld frames of %d channel(s) at %g Hz through '%s' into %s\n", (long long)written.load(),
                 channels, rate, options.program.c_str(), options.output.c_str());
    if (processor.GetLatency() > 0)
        std::fprintf(stderr, "the program's latency of %lld frames is trimmed: the output lines up with the input\n",
                     (long long)processor.GetLatency());
    const int status = ReportSampleCounts(MissingFrames(input), source ? source->GetReadCounts() : ZVNSampleCounts{},
                                          out.GetWrittenCounts(), options.input, options.output);
    program.reset();
    CZVNRenderEpoch::Instance().Collect();
    return status;
}

static const CliCommandRegistry::Registrar kRender{"render", "run a sound file through a program file offline",
                                                   &WatchedCommand<&RunRenderCommand>, &Usage};
