/*
 * Runs a sound file through the current program on a worker thread, outside the audio driver.
 * StartExport, on the main thread, adopts the driver's rate and an 8192-frame block, checks that
 * the file opens and holds the audio module. It then broadcasts matching audio properties and
 * launches ExportThreadProc with its own file, program, latency and block size. The worker reads,
 * processes, trims latency in Deliver, renders the tail and posts parameter records, clearing
 * running_ as its last act. A main-thread QTimer polls running_ and calls FinishRun to join the
 * worker, free the latency object and release the driver; StopExport sets stop_ and joins first.
 */
#include "CZVNOfflineProcessor.h"

#include "CZVNASIOCfg.h"
#include "CZVNAsioInterface.h"
#include "CZVNAudioBus.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNAudioTrackCfg.h"
#include "CZVNDataEvent.h"
#include "CZVNHostController.h"
#include "CZVNOfflineProcessorCfg.h"
#include "CZVNProgram.h"
#include "CZVNSndFileEngine.h"
#include "ZVNEventVocabulary.h"
#include "ZVNLatencyTrim.h"
#include "ZVNProgramLatency.h"
#include "ZVNTextUtil.h"

#include <cmath>
#include <filesystem>

namespace {

// Replaces the configured buffer size for a run whenever the driver's configuration exists.
constexpr int32_t kOfflineBlock = 8192;
// Used when the configured rate is not finite (NaN or infinite).
constexpr double kDefaultRate = 44100.0;
constexpr int32_t kDefaultBufferSize = 512;
constexpr int kFinishPollMs = 5;
// The name under which both the driver's configuration and the audio module are looked up.
constexpr const char* kAsioName = "<dict><key>ASIO Host Configuration</key></dict>";

// Parameter indices of the posted records; index 0 is also the one SetParameter acts on.
enum Record : int32_t { kProcessing = 0, kTrackFrames = 1, kCurrentFrame = 2, kFileDone = 3, kError = 4 };

} // namespace

CZVNOfflineProcessor::CZVNOfflineProcessor(std::shared_ptr<CZVNHostController> controller, std::string name)
    : QObject(nullptr), CZVNModule(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection,
                           {zvnevent::kGeneralEvent, zvnevent::kOfflineProcessorEventType});
    // The main thread notices the end of a run by polling: the worker only
    // clears an atomic.
    finishTimer_.setInterval(kFinishPollMs);
    // Fires every 5 ms while a run goes on; nothing happens until the worker has cleared running_.
    connect(&finishTimer_, &QTimer::timeout, this, [this] {
        if (!running_.load(std::memory_order_acquire))
            FinishRun();
    });
}

CZVNOfflineProcessor::~CZVNOfflineProcessor()
{
    // Stops and joins the worker first, so it no longer posts through the module when it
    // unregisters.
    StopExport();
    UnregisterFromController();
}

int32_t CZVNOfflineProcessor::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    configuration_ = std::dynamic_pointer_cast<CZVNOfflineProcessorCfg>(configuration);
    // A NaN or infinite rate, or a configuration of another type, builds the buses at 44100.
    const double rate = configuration_ && std::isfinite(configuration_->GetSampleRate())
                            ? configuration_->GetSampleRate()
                            : kDefaultRate;
    inputBus_ = std::make_unique<CZVNAudioBus<float>>(0, rate);
    outputBus_ = std::make_unique<CZVNAudioBus<float>>(1, rate);
    // Reset before the lookup, so it is null without a controller or when the found module is not
    // a CZVNProgram; it is not owned here.
    program_ = nullptr;
    if (auto controller = GetController())
        program_ = dynamic_cast<CZVNProgram*>(controller->FindModule(kZVNCurrentProgramName));
    return result;
}

void CZVNOfflineProcessor::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    configuration_ = std::dynamic_pointer_cast<CZVNOfflineProcessorCfg>(configuration);
    if (!configuration_)
        return;
    // The defaults are written into the configuration itself, so later readers see 44100 and 512.
    if (!std::isfinite(configuration_->GetSampleRate()))
        configuration_->SetSampleRate(kDefaultRate);
    if (configuration_->GetBufferSize() == kZVNUnsetLong)
        configuration_->SetBufferSize(kDefaultBufferSize);
    // Without a path, soundFile_ keeps whatever it held before.
    if (configuration_->GetSourceFilePath().empty())
        return;
    // A running worker keeps the file it reads; the new one serves the next run.
    auto track = std::make_shared<CZVNAudioTrackCfg>();
    track->SetDefaults();
    soundFile_ = std::make_shared<CZVNSndFileEngine>(track, configuration_->GetSampleRate(),
                                                     int64_t(configuration_->GetBufferSize()));
    // The path is set on the track after the engine was built on it with SetDefaults.
    track->SetPath(configuration_->GetSourceFilePath());
}

int32_t CZVNOfflineProcessor::SetParameter(const std::string& connectionName, int32_t index, double value)
{
    (void)connectionName;
    // connectionName is ignored and only index 0 acts. Any value but exactly 0.0 starts, NaN
    // included.
    if (index != kProcessing)
        return 0;
    if (value == 0.0)
        StopExport();
    else
        StartExport();
    return 0;
}

void CZVNOfflineProcessor::OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties)
{
    if (!properties || !configuration_)
        return;
    // The driver's new rate and buffer size go into the configuration, and SetConfiguration
    // rebuilds the sound file engine at them.
    configuration_->SetSampleRate(properties->GetSampleRate());
    configuration_->SetBufferSize(properties->GetBufferSize());
    SetConfiguration(GetConfiguration());
}

int32_t CZVNOfflineProcessor::StartExport()
{
    if (running_.load(std::memory_order_acquire))
        return 1;
    // A run that has ended but whose end the event loop has not handled yet.
    FinishRun();
    lastError_.clear();
    auto controller = GetController();
    if (controller && configuration_) {
        // Only when the driver's configuration exists are its rate and the 8192 block adopted,
        // with soundFile_ rebuilt to match.
        if (auto asio = std::dynamic_pointer_cast<CZVNASIOCfg>(controller->GetConfiguration(kAsioName))) {
            if (const auto& properties = asio->GetAudioProperties())
                configuration_->SetSampleRate(properties->GetSampleRate());
            configuration_->SetBufferSize(kOfflineBlock);
            SetConfiguration(GetConfiguration());
        }
    }
    if (!soundFile_ || !configuration_) {
        lastError_ = "no source file is set";
        return 1;
    }
    // Opened here, on the main thread, so that a start on an unreadable file is refused with a
    // reason in lastError_; the worker opens it again.
    if (soundFile_->Open(IZVNAudioFile::kRead, 0, false) != 0) {
        lastError_ = soundFile_->GetLastError();
        return 1;
    }
    HoldDriver(true);
    // A start is refused only when an audio module exists and would not hold; without one, the run
    // goes on unheld.
    if (!driverHeld_ && controller && dynamic_cast<CZVNAsioInterface*>(controller->FindModule(kAsioName))) {
        lastError_ = "the audio driver would not stop";
        return 1;
    }

    auto properties = std::make_shared<CZVNAudioPropertiesCfg>();
    properties->SetDefaults();
    properties->SetSampleRate(configuration_->GetSampleRate());
    properties->SetBufferSize(configuration_->GetBufferSize());
    const int32_t channels = soundFile_->GetTrack()->GetChannels();
    // One name per file channel on each side; a stereo file gives "Audio File Channel 0" and
    // "Audio File Channel 1".
    for (int32_t i = 0; i < channels; ++i) {
        properties->GetInputChannels()[i] = "Audio File Channel " + std::to_string(i);
        properties->GetOutputChannels()[i] = "Offline Processor Channel " + std::to_string(i);
    }
    // Broadcast as a driver-properties change, so listeners take this run's geometry.
    if (controller) {
        auto event = std::make_shared<CZVNDataEvent<std::shared_ptr<CZVNAudioPropertiesCfg>>>(
            zvnevent::kEngineConnection, GetId(), zvnevent::kBroadcast, zvnevent::kAudioInterfaceEvent,
            zvnevent::kDriverPropsChanged);
        event->SetValue(properties);
        controller->SendMessage(event);
    }
    // Built from the program on the main thread and owned by latency_; the worker gets a raw
    // pointer, and FinishRun frees the object only after the join.
    latency_ = program_ ? std::make_unique<const ZVNProgramLatency>(*program_) : nullptr;
    latencyFrames_.store(0, std::memory_order_release);
    // Set before the thread starts, so IsRunning is true at once and the timer cannot finish the
    // run before the worker has begun.
    running_.store(true, std::memory_order_release);
    // The worker gets its own shared file and block size, so a SetConfiguration during the run
    // does not change what it reads.
    worker_ = std::thread(&CZVNOfflineProcessor::ExportThreadProc, this, soundFile_, program_, latency_.get(),
                          configuration_->GetBufferSize());
    finishTimer_.start();
    return 0;
}

void CZVNOfflineProcessor::StopExport()
{
    if (worker_.joinable()) {
        stop_.store(true, std::memory_order_release);
        worker_.join();
        // Reset after the join, so the next run does not stop at its first block.
        stop_.store(false, std::memory_order_release);
    }
    FinishRun();
}

void CZVNOfflineProcessor::FinishRun()
{
    // Does nothing while the worker runs; it is called by the timer, StartExport and StopExport.
    if (running_.load(std::memory_order_acquire))
        return;
    finishTimer_.stop();
    if (worker_.joinable())
        worker_.join();
    latency_.reset();
    // Only a hold this module took is released.
    if (driverHeld_)
        HoldDriver(false);
}

void CZVNOfflineProcessor::HoldDriver(bool hold)
{
    auto controller = GetController();
    auto* audio = controller ? dynamic_cast<CZVNAsioInterface*>(controller->FindModule(kAsioName)) : nullptr;
    if (hold) {
        // Held only when the audio module exists and HoldForOffline answers 0.
        driverHeld_ = audio && audio->HoldForOffline() == 0;
    } else {
        driverHeld_ = false;
        if (audio)
            audio->ReleaseOfflineHold();
    }
}

std::string CZVNOfflineProcessor::VolumeOf(const std::string& path)
{
    const std::string head = ExtractPathHead(path);
    // "D:\take.wav" names its drive first; a Linux path names the root
    // first, and a volume is reached through a folder that goes away with
    // it (an unplugged stick, an unmounted share): the file's folder.
    if (head.empty() && !path.empty() && path[0] == '/')
        return ExtractFolder(path);
    // Otherwise the head itself; an empty answer makes the worker report 2.0.
    return head;
}

void CZVNOfflineProcessor::Deliver(ZVNLatencyTrim& trim, int32_t capacity, int32_t input)
{
    // The chains run whole blocks: a short last block is the file's end
    // followed by silence, as the tail is.
    outputBus_->SetFrameCount(capacity);
    // When the trim keeps none of this block, the sink is not called.
    const ZVNLatencyTrim::Range range = trim.Take(capacity, input);
    ZVNLatencyTrim::Apply(*outputBus_, range);
    if (sink_ && range.count > 0)
        sink_(*outputBus_);
}

bool CZVNOfflineProcessor::RenderTail(CZVNProgram& program, ZVNLatencyTrim& trim, int32_t capacity)
{
    // Each pass feeds one block of silence and checks for a stop between blocks.
    while (trim.Owed() > 0) {
        if (stop_.load(std::memory_order_acquire))
            return false;
        // Cleared and sized to a full block, so the program runs on `capacity` frames of silence.
        inputBus_->Clear();
        inputBus_->SetFrameCount(capacity);
        program.Process(*inputBus_, *outputBus_);
        // None of these frames came from the file.
        Deliver(trim, capacity, 0);
    }
    return true;
}

void CZVNOfflineProcessor::ExportThreadProc(std::shared_ptr<CZVNSndFileEngine> file, CZVNProgram* program,
                                            const ZVNProgramLatency* latency, int32_t capacity)
{
    // Called on every exit path as the last step, so the timer sees the run end only after all
    // records are posted.
    const auto finish = [this] { running_.store(false, std::memory_order_release); };
    if (!file) {
        finish();
        return;
    }
    auto track = file->GetTrack();
    // A failure here posts 0 track frames and an error message, but neither "File Done" nor
    // "Error".
    if (file->Open(IZVNAudioFile::kRead, 0, false) != 0) {
        PostParameter(kTrackFrames, 0.0);
        PostErrorToGui(tr("Export Error: Cannot open file ").toStdString() + track->GetPath());
        finish();
        return;
    }
    file->Reset();
    PostParameter(kTrackFrames, double(file->GetBlockCount()));
    const int32_t channels = track->GetChannels();
    bool built = true;
    try {
        // Running out of memory skips the loop with result 1, which is reported as record 4
        // through the volume check below.
        inputBus_->Resize(channels, capacity, 0);
        outputBus_->Resize(channels, capacity, 0);
    } catch (const std::bad_alloc&) {
        built = false;
    }
    int32_t result = built ? 0 : 1;
    int64_t block = 0;
    ZVNLatencyTrim trim;
    bool stopped = false;
    while (built) {
        if (stop_.load(std::memory_order_acquire)) {
            stopped = true;
            break;
        }
        // Any nonzero answer, end of file or a failed read, ends the loop.
        result = file->Read(*inputBus_);
        // Without a program, blocks are read and discarded until the read ends, with no progress
        // records.
        if (!program) {
            if (result != 0)
                break;
            continue;
        }
        if (result != 0)
            break;
        program->Process(*inputBus_, *outputBus_);
        // A VST 2 effect may tell its delay only once it has processed.
        if (block == 0 && latency) {
            latencyFrames_.store(latency->Frames(), std::memory_order_release);
            trim.SetLatency(latencyFrames_.load(std::memory_order_relaxed));
        }
        // The frames in use come from the read, so a short last block passes only its real frames.
        Deliver(trim, capacity, inputBus_->GetFramesInUse());
        PostParameter(kCurrentFrame, double(block));
        ++block;
    }
    // The tail runs only after a clean end of file with a program; a stop during the tail counts
    // as stopped.
    if (!stopped && program && result == IZVNAudioFile::kEndOfFile)
        stopped = !RenderTail(*program, trim, capacity);
    // A stopped run posts neither record 3 nor record 4.
    if (!stopped) {
        if (result == IZVNAudioFile::kEndOfFile) {
            PostParameter(kFileDone, 1.0);
        } else {
            std::error_code error;
            const std::string volume = VolumeOf(track->GetPath());
            // The error_code overload reports failure as false instead of throwing. Example:
            // "/media/stick/take.wav" with the stick unplugged has no folder left, so 2.0 is
            // posted.
            PostParameter(kError, !volume.empty() && std::filesystem::is_directory(volume, error) ? 1.0 : 2.0);
        }
    }
    // Posted on every path that opened the file, stopped or not.
    PostParameter(kProcessing, 0.0);
    finish();
}
