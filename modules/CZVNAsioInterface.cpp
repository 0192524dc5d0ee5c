#include "CZVNAsioInterface.h"

#include "CZVNASIOCfg.h"
#include "CZVNAudioBus.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNDataEvent.h"
#include "CZVNEvent.h"
#include "CZVNHostController.h"
#include "IZVNAsioModuleSite.h"
#include "IZVNAudioProgram.h"
#include "ZVNAsioSampleConversion.h"
#include "ZVNEventVocabulary.h"
#include "ZVNTextUtil.h"
#include "asio/AsioDriverCalls.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <utility>

namespace {

// The owner the driver callbacks reach the module through.
std::atomic<IZVNAsioModuleSite*> g_site{nullptr};

constexpr const char* kAsioAddress = "<dict><key>ASIO Host Configuration</key></dict>";
constexpr const char* kAsioThreadSender = "ASIO Thread";
constexpr const char* kNoDriverInstalled = "No ASIO Driver Installed!";
constexpr const char* kNoDriverReady = "No ASIO Driver ready!";
constexpr int kIdlePeriodMs = 2;
constexpr int kStatusPeriodMs = 1000;
constexpr int32_t kCandidateRates[] = {8000,  11025, 22050,  32000,  44100,  48000,
                                       88200, 96000, 132300, 144000, 176400, 192000};

std::shared_ptr<CZVNAsioInterface> ModuleFromSite() noexcept
{
    IZVNAsioModuleSite* site = g_site.load(std::memory_order_acquire);
    return site ? site->GetAsioInterface() : nullptr;
}

ASIOTime* BufferSwitchTimeInfo(ASIOTime*, int32_t index, int32_t)
{
    if (std::shared_ptr<CZVNAsioInterface> module = ModuleFromSite())
        module->OnBufferSwitch(index);
    return nullptr;
}

void BufferSwitch(int32_t index, int32_t directProcess)
{
    ASIOTime time{};
    if (ASIOGetSamplePosition(&time.timeInfo.samplePosition, &time.timeInfo.systemTime) == ASE_OK)
        time.timeInfo.flags = kSystemTimeValid | kSamplePositionValid;
    BufferSwitchTimeInfo(&time, index, directProcess);
}

void SampleRateDidChange(double)
{
}

int32_t AsioMessage(int32_t selector, int32_t value, void*, double*)
{
    if (std::shared_ptr<CZVNAsioInterface> module = ModuleFromSite())
        return module->OnAsioMessage(selector, value);
    return 0;
}

const ASIOCallbacks kCallbacks = {&BufferSwitch, &SampleRateDidChange, &AsioMessage, &BufferSwitchTimeInfo};

int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Narrow(const std::u16string& text)
{
    return WideToUtf8(text);
}
std::u16string Wide(const std::string& text)
{
    return Utf8ToWide(text);
}

// Copies UTF-8 text into a fixed field, cut at a character boundary.
void CopyName(char* field, size_t size, const std::string& text)
{
    size_t n = std::min(size - 1, text.size());
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

void CopyWide(char16_t* buffer, int32_t length, const std::u16string& text)
{
    const size_t n = std::min(static_cast<size_t>(length - 1), text.size());
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = u'\0';
}

std::string Translated(const char* text)
{
    return QCoreApplication::translate("CZVNAsioInterface", text).toStdString();
}

std::string FormatRate(double rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", rate);
    return text;
}

} // namespace

CZVNAsioInterface::CZVNAsioInterface(IZVNAsioModuleSite* site, std::shared_ptr<CZVNHostController> controller,
                                     const std::string& keyAddress)
    : QObject(nullptr), CZVNModule(std::move(controller), keyAddress), mainThread_(std::this_thread::get_id())
{
    g_site.store(site, std::memory_order_release);
    ReplaceAsioDriverList(nullptr);
    ReplaceAsioDriverList(std::make_unique<AsioDriverList>());
    inputBus_ = std::make_unique<CZVNAudioBus<float>>(0, info_.sampleRate);
    outputBus_ = std::make_unique<CZVNAudioBus<float>>(1, info_.sampleRate);
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kAudioInterfaceEvent});
    connect(&idleTimer_, &QTimer::timeout, this, &CZVNAsioInterface::Idle);
    idleTimer_.start(kIdlePeriodMs);
    connect(&statusTimer_, &QTimer::timeout, this, &CZVNAsioInterface::CheckDriverStatus);
    statusTimer_.setInterval(kStatusPeriodMs);
    connect(&reconnectTimer_, &QTimer::timeout, this, &CZVNAsioInterface::Reconnect);
    reconnectTimer_.setInterval(kStatusPeriodMs);
}

CZVNAsioInterface::~CZVNAsioInterface()
{
    UnregisterFromController();
    idleTimer_.stop();
    statusTimer_.stop();
    reconnectTimer_.stop();
    // Releasing the driver ends its callbacks; only then do the buffers go.
    ExitDriver();
    ReplaceAsioDriverList(nullptr);
    g_site.store(nullptr, std::memory_order_release);
    FreeFloatBuffers();
    info_.bufferInfos.clear();
    info_.channelInfos.clear();
    program_.store(nullptr, std::memory_order_seq_cst);
    programOwner_.reset();
    retiredPrograms_.clear();
}

std::u16string CZVNAsioInterface::ErrorText(int32_t code)
{
    static const char* const texts[] = {
        "ASIO Driver failed to Stop",
        "ASIO Driver failed to Start",
        "ASIO Driver failed to dispose buffers",
        "ASIO Driver failed to Exit",
        "ASIO Driver failed to remove",
        "Unexpected ASIO Driver failure",
        "ASIO Driver invalid argument",
        "ASIO Driver failed to return its name",
        "ASIO Driver failed to return its channel name",
        "ASIO Driver not ready",
        "ASIO Driver canot handle the Sample Rate",
        "ASIO Driver failed to load",
        "ASIO Driver failed to initialize",
        "ASIO Driver failed to load static data",
        "ASIO Driver failed to create buffers",
        "ASIO Driver failed to open the Control Panel",
    };
    const char* text = code >= kStopFailed && code <= kControlPanelFailed ? texts[code - kStopFailed] : "";
    return Wide("ASIO Error " + std::to_string(code) + ": " + text);
}

// --- Configuration -----------------------------------------------------------

int32_t CZVNAsioInterface::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    asioConfiguration_ = std::dynamic_pointer_cast<CZVNASIOCfg>(configuration);
    if (configuration && GetController() && asioConfiguration_) {
        Start();
        RefreshDriverList(configuration, false);
        AsioDriverList* list = GetAsioDriverList();
        bool opened = false;
        if (list && list->GetDriverCount() > 0) {
            const std::string chosen = asioConfiguration_->GetCurrentDriverName();
            opened = InitDriver(Wide(chosen)) == 0;
            if (!opened) {
                const std::vector<std::string> names = asioConfiguration_->GetDriverNames();
                // An installed driver the user chose that cannot open now
                // (its server is not running) stays the choice: the first
                // driver that opens stands in for this run only, and the
                // chosen one is tried again every second (Reconnect).
                if (std::find(names.begin(), names.end(), chosen) != names.end())
                    standInFor_ = chosen;
                for (const std::string& name : names) {
                    // (The chosen one has just failed and said why.)
                    if (name != chosen && InitDriver(Wide(name)) == 0) {
                        opened = true;
                        break;
                    }
                }
                if (!opened) {
                    standInFor_.clear();
                    asioConfiguration_->SetCurrentDriverName(Translated(kNoDriverReady));
                } else if (!standInFor_.empty()) {
                    reconnectTimer_.start();
                }
            }
        }
        if (opened) {
            auto& properties = asioConfiguration_->GetAudioProperties();
            if (!properties)
                properties = std::make_shared<CZVNAudioPropertiesCfg>();
            properties->SetInputLatency(info_.inputLatency);
            properties->SetOutputLatency(info_.outputLatency);
            properties->SetSampleFormat(GetSampleFormatName());
            std::vector<int32_t> rates;
            for (int32_t rate : kCandidateRates)
                if (ASIOCanSampleRate(rate) == ASE_OK)
                    rates.push_back(rate);
            properties->SetSupportedSampleRates(rates);
        }
    }
    if (asioConfiguration_ && standInFor_.empty())
        currentDriverName_ = asioConfiguration_->GetCurrentDriverName();
    return 0;
}

void CZVNAsioInterface::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    asioConfiguration_ = std::dynamic_pointer_cast<CZVNASIOCfg>(configuration);
    IZVNAsioModuleSite* site = g_site.load(std::memory_order_acquire);
    SetProgram(site ? site->GetCurrentProgram() : nullptr);
    if (!asioConfiguration_)
        return;
    const std::string name = asioConfiguration_->GetCurrentDriverName();
    if (!standInFor_.empty()) {
        // The same choice: the stand-in runs on while the chosen driver is
        // tried again. Another choice ends the stand-in.
        if (name == standInFor_)
            return;
        standInFor_.clear();
        reconnectTimer_.stop();
    }
    if (name != currentDriverName_ && InitDriver(Wide(name)) != 0)
        ReportOpenFailure(name);
}

int32_t CZVNAsioInterface::SetParameter(const std::string&, int32_t index, double value)
{
    if (!asioConfiguration_)
        return 1;
    auto& properties = asioConfiguration_->GetAudioProperties();
    switch (index) {
    case 0:
        asioConfiguration_->SetRunning(value != 0.0);
        if (value != 0.0)
            StartProcessing();
        else
            StopProcessing();
        break;
    case 1:
        if (!properties)
            properties = std::make_shared<CZVNAudioPropertiesCfg>();
        if (value != properties->GetSampleRate()) {
            properties->SetSampleRate(value);
            requestedRate_ = value;
            ReinitDriver();
        }
        break;
    case 2:
        if (!properties)
            properties = std::make_shared<CZVNAudioPropertiesCfg>();
        if (static_cast<int32_t>(value) != properties->GetBufferSize()) {
            properties->SetBufferSize(static_cast<int32_t>(value));
            requestedBufferSize_ = static_cast<int32_t>(value);
            ReinitDriver();
        }
        break;
    default:
        break;
    }
    return 0;
}

int32_t CZVNAsioInterface::RefreshDriverList(std::shared_ptr<IZVNConfiguration> configuration, bool sendConfiguration)
{
    CZVNModule::SetConfiguration(configuration);
    asioConfiguration_ = std::dynamic_pointer_cast<CZVNASIOCfg>(configuration);
    if (!asioConfiguration_)
        return 0;
    std::vector<std::string> names;
    AsioDriverList* list = GetAsioDriverList();
    const int32_t count = list ? list->GetDriverCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        char16_t name[32];
        if (GetDriverName(i, name, 32) == 0)
            names.push_back(Narrow(name));
    }
    asioConfiguration_->SetDriverNames(names);
    if (count == 0) {
        asioConfiguration_->SetCurrentDriverName(Translated(kNoDriverInstalled));
        PostErrorToGui(Translated(kNoDriverInstalled));
    }
    if (sendConfiguration)
        SendConfigMessage(GetName(), 256, GetConfiguration());
    return 0;
}

// --- Opening and closing -----------------------------------------------------

int32_t CZVNAsioInterface::InitDriver(const std::u16string& name)
{
    StopDriver();
    ExitDriver();
    CopyName(info_.driver.name, sizeof info_.driver.name, Narrow(name));
    if (OpenDriver() != 0)
        return kLoadFailed;
    if (!asioConfiguration_)
        return 0;
    // A driver standing in for the chosen one leaves the choice stored.
    const std::string opened = Narrow(name);
    if (opened == standInFor_)
        standInFor_.clear();
    if (standInFor_.empty())
        asioConfiguration_->SetCurrentDriverName(opened);
    auto& properties = asioConfiguration_->GetAudioProperties();
    if (!properties)
        properties = std::make_shared<CZVNAudioPropertiesCfg>();
    double rate = 0.0;
    ASIOGetSampleRate(&rate);
    properties->SetSampleRate(rate);
    // The size the buffers were made with: the user's choice when the driver
    // took it, else the driver's preferred size.
    properties->SetBufferSize(info_.bufferSize);
    properties->GetInputChannels().clear();
    properties->GetOutputChannels().clear();
    properties->SetInputLatency(info_.inputLatency);
    properties->SetOutputLatency(info_.outputLatency);
    properties->SetSampleFormat(GetSampleFormatName());
    currentDriverName_ = opened;
    char16_t channel[64];
    for (int32_t i = 0; i < info_.inputChannels; ++i)
        if (GetChannelName(i, true, channel, 64) == 0)
            properties->GetInputChannels()[i] = Narrow(channel);
    for (int32_t i = 0; i < info_.outputChannels; ++i)
        if (GetChannelName(i, false, channel, 64) == 0)
            properties->GetOutputChannels()[i] = Narrow(channel);
    SendPropertiesChanged();
    SendConfigMessage(GetName(), 256, GetConfiguration());
    return 0;
}

int32_t CZVNAsioInterface::OpenDriver()
{
    driverOpen_.store(false, std::memory_order_release);
    // Whatever driver is still loaded goes first: its callbacks end before
    // the buffers they use are freed.
    ASIOExit();
    FreeFloatBuffers();
    const std::u16string name = Wide(info_.driver.name);
    if (!LoadAsioDriver(name.c_str()))
        return kLoadFailed;
    if (ASIOInit(&info_.driver) != ASE_OK) {
        if (!quietOpen_)
            ReportDriverReason();
        return kInitFailed;
    }
    if (LoadStaticData() != 0)
        return kStaticDataFailed;
    if (CreateBuffers() != 0)
        return kCreateBuffersFailed;
    const auto frames = static_cast<size_t>(info_.bufferSize);
    try {
        for (int32_t i = 0; i < info_.inputChannels; ++i)
            inputFloats_.push_back(std::make_unique<float[]>(frames));
        for (int32_t i = 0; i < info_.outputChannels; ++i)
            outputFloats_.push_back(std::make_unique<float[]>(frames));
    } catch (const std::bad_alloc&) {
        FreeFloatBuffers();
        return kCreateBuffersFailed;
    }
    for (auto& buffer : inputFloats_)
        inputPointers_.push_back(buffer.get());
    for (auto& buffer : outputFloats_)
        outputPointers_.push_back(buffer.get());
    inputBus_->AttachChannels(inputPointers_.data(), info_.inputChannels, info_.bufferSize, info_.bufferSize);
    outputBus_->AttachChannels(outputPointers_.data(), info_.outputChannels, info_.bufferSize, info_.bufferSize);
    driverOpen_.store(true, std::memory_order_release);
    // An open driver is watched whether it runs or not: a server can go
    // away under a stopped client too.
    statusTimer_.start();
    return 0;
}

int32_t CZVNAsioInterface::LoadStaticData()
{
    if (ASIOGetChannels(&info_.inputChannels, &info_.outputChannels) != ASE_OK)
        return -1;
    if (ASIOGetBufferSize(&info_.minimumSize, &info_.maximumSize, &info_.preferredSize, &info_.granularity) != ASE_OK)
        return -2;
    double rate = 0.0;
    ASIOGetSampleRate(&rate);
    info_.sampleRate = rate;
    if (ASIOCanSampleRate(info_.sampleRate) != ASE_OK)
        info_.sampleRate = 44100.0;
    // The rate the user chose wins whenever the driver can run at it; a new
    // choice it cannot take is explained to the user.
    if (chosenRate_ > 0.0 && ASIOCanSampleRate(chosenRate_) == ASE_OK)
        info_.sampleRate = chosenRate_;
    if (requestedRate_ > 0.0) {
        if (ASIOCanSampleRate(requestedRate_) == ASE_OK) {
            info_.sampleRate = chosenRate_ = requestedRate_;
        } else {
            PostErrorToGui(tr("The %1 driver cannot run at %2 Hz; it stays at %3 Hz.")
                               .arg(QString::fromUtf8(info_.driver.name),
                                    QString::fromStdString(FormatRate(requestedRate_)),
                                    QString::fromStdString(FormatRate(info_.sampleRate)))
                               .toStdString(),
                           zvnevent::kInfoMessage);
        }
        requestedRate_ = 0.0;
    }
    if (asioConfiguration_ && asioConfiguration_->GetAudioProperties())
        asioConfiguration_->GetAudioProperties()->SetSampleRate(info_.sampleRate);
    if (ASIOCanSampleRate(info_.sampleRate) != ASE_OK)
        return -3;
    if (ASIOSetSampleRate(info_.sampleRate) != ASE_OK)
        return kSampleRateFailed;
    info_.postOutput = ASIOOutputReady() == ASE_OK;
    return 0;
}

bool CZVNAsioInterface::BufferSizeFits(int32_t size) const
{
    if (size == info_.preferredSize)
        return true;
    if (size < info_.minimumSize || size > info_.maximumSize)
        return false;
    if (info_.granularity == -1)
        return size > 0 && (size & (size - 1)) == 0;
    if (info_.granularity > 0)
        return (size - info_.minimumSize) % info_.granularity == 0;
    return false;
}

int32_t CZVNAsioInterface::CreateBuffers()
{
    info_.inputBuffers = info_.inputChannels;
    info_.outputBuffers = info_.outputChannels;
    const auto total = static_cast<size_t>(std::max(0, info_.inputBuffers + info_.outputBuffers));
    info_.bufferInfos.assign(total, ASIOBufferInfo{});
    info_.channelInfos.assign(total, ASIOChannelInfo{});
    for (size_t i = 0; i < total; ++i) {
        const bool input = static_cast<int32_t>(i) < info_.inputBuffers;
        info_.bufferInfos[i].isInput = input ? 1 : 0;
        info_.bufferInfos[i].channelNum =
            input ? static_cast<int32_t>(i) : static_cast<int32_t>(i) - info_.inputBuffers;
    }
    info_.bufferSize = info_.preferredSize;
    if (chosenBufferSize_ > 0 && BufferSizeFits(chosenBufferSize_))
        info_.bufferSize = chosenBufferSize_;
    if (requestedBufferSize_ > 0) {
        if (BufferSizeFits(requestedBufferSize_)) {
            info_.bufferSize = chosenBufferSize_ = requestedBufferSize_;
        } else {
            PostErrorToGui(tr("The %1 driver does not offer blocks of %2 frames; it stays at %3 frames.")
                               .arg(QString::fromUtf8(info_.driver.name))
                               .arg(requestedBufferSize_)
                               .arg(info_.bufferSize)
                               .toStdString(),
                           zvnevent::kInfoMessage);
        }
        requestedBufferSize_ = 0;
    }
    ASIOError result =
        ASIOCreateBuffers(info_.bufferInfos.data(), static_cast<int32_t>(total), info_.bufferSize, &kCallbacks);
    if (result != ASE_OK)
        return result;
    for (size_t i = 0; i < total; ++i) {
        info_.channelInfos[i].channel = info_.bufferInfos[i].channelNum;
        info_.channelInfos[i].isInput = info_.bufferInfos[i].isInput;
        result = ASIOGetChannelInfo(&info_.channelInfos[i]);
        if (result != ASE_OK)
            return result;
    }
    sampleType_ = total > 0 ? info_.channelInfos[0].type : 0;
    return ASIOGetLatencies(&info_.inputLatency, &info_.outputLatency);
}

void CZVNAsioInterface::FreeFloatBuffers()
{
    inputBus_->AttachChannels(nullptr, 0, 0, 0);
    outputBus_->AttachChannels(nullptr, 0, 0, 0);
    inputPointers_.clear();
    outputPointers_.clear();
    inputFloats_.clear();
    outputFloats_.clear();
}

int32_t CZVNAsioInterface::ExitDriver()
{
    ASIOExit();
    // The released driver calls back no more, whatever its stop answered.
    running_.store(false, std::memory_order_release);
    statusTimer_.stop();
    driverOpen_.store(false, std::memory_order_release);
    return 0;
}

// --- Running -----------------------------------------------------------------

int32_t CZVNAsioInterface::StartDriver()
{
    // The offline processor runs the program meanwhile: one thread at a time.
    if (offlineHold_)
        return kNotReady;
    if (announced_ && asioConfiguration_ && asioConfiguration_->GetAudioProperties() &&
        *announced_ != *asioConfiguration_->GetAudioProperties()) {
        const std::string name = DriverInUse();
        if (InitDriver(Wide(name)) != 0)
            ReportOpenFailure(name);
    }
    running_.store(false, std::memory_order_release);
    if (!driverOpen_.load(std::memory_order_acquire))
        return kNotReady;
    if (asioConfiguration_)
        asioConfiguration_->SetRunning(false);
    audioThreadSetUp_.store(false, std::memory_order_release);
    blockSeen_.store(false, std::memory_order_release);
    if (ASIOStart() != ASE_OK)
        return kStartFailed;
    resyncCounter_ = 0;
    running_.store(true, std::memory_order_release);
    busyNanoseconds_.store(0, std::memory_order_relaxed);
    loadSince_ = SteadyNanoseconds();
    load_ = 0.0;
    statusTimer_.start();
    if (asioConfiguration_)
        asioConfiguration_->SetRunning(true);
    SendConfigMessage(GetName(), 256, GetConfiguration());
    return 0;
}

int32_t CZVNAsioInterface::StopDriver()
{
    // A driver that refuses to stop still runs: the module keeps knowing it
    // (and keeps watching it).
    if (ASIOStop() != ASE_OK)
        return kStopFailed;
    running_.store(false, std::memory_order_release);
    load_ = 0.0;
    ClearBuffers(false);
    if (asioConfiguration_)
        asioConfiguration_->SetRunning(false);
    SendConfigMessage(GetName(), 256, GetConfiguration());
    return 0;
}

int32_t CZVNAsioInterface::StartProcessing()
{
    if (asioConfiguration_ && !offlineHold_ &&
        (!standInFor_.empty() || ASIODriverDisconnected() || reconnectTimer_.isActive())) {
        const std::string name = asioConfiguration_->GetCurrentDriverName();
        if (ReopenChosenDriver() != 0) {
            // Said here once; the quiet attempts go on until the server is back.
            ReportOpenFailure(name);
            asioConfiguration_->SetRunning(false);
            SendConfigMessage(GetName(), 256, GetConfiguration());
            return kLoadFailed;
        }
        reconnectTimer_.stop();
        restartAfterReconnect_ = false;
    }
    return StartDriver();
}

int32_t CZVNAsioInterface::StopProcessing()
{
    restartAfterReconnect_ = false;
    return StopDriver();
}

int32_t CZVNAsioInterface::ClearBuffers(bool keep)
{
    if (!driverOpen_.load(std::memory_order_acquire))
        return kNotReady;
    if (!keep) {
        const auto frames = static_cast<size_t>(info_.bufferSize);
        for (auto& buffer : outputFloats_)
            std::fill_n(buffer.get(), frames, 0.0f);
        for (auto& buffer : inputFloats_)
            std::fill_n(buffer.get(), frames, 0.0f);
    }
    return 0;
}

int32_t CZVNAsioInterface::ReinitDriver()
{
    const bool wasRunning = running_.load(std::memory_order_acquire);
    if (!asioConfiguration_)
        return 0;
    const std::string name = DriverInUse();
    if (name.compare(0, 25, kNoDriverInstalled) == 0)
        return 0;
    if (InitDriver(Wide(name)) != 0)
        ReportOpenFailure(name);
    if (wasRunning)
        return StartDriver();
    return 0;
}

int32_t CZVNAsioInterface::ChangeDriver(const std::string& name)
{
    int32_t result = 0;
    if (!standInFor_.empty() && name == standInFor_) {
        // The chosen driver asked for again: it takes the stand-in's place
        // when it opens; otherwise the stand-in runs on and it is tried again.
        result = ReopenChosenDriver();
        if (result == 0)
            reconnectTimer_.stop();
    } else {
        reconnectTimer_.stop();
        standInFor_.clear();
        result = InitDriver(Wide(name));
    }
    if (result != 0) {
        ReportOpenFailure(name);
        // The preferences page shows the chosen driver; it goes back to the
        // one it started from when told that this choice failed.
        if (const auto controller = GetController())
            controller->SendMessage(std::make_shared<CZVNEvent>(GetConnectionName(), GetId(), GetName(),
                                                                zvnevent::kAudioInterfaceEvent,
                                                                zvnevent::kDriverInitFail),
                                    {zvnevent::kGuiConnection});
    }
    return result;
}

int32_t CZVNAsioInterface::PauseDriver()
{
    const bool running = running_.load(std::memory_order_acquire);
    if (running && !paused_) {
        if (StopDriver() == 0)
            paused_ = true;
    } else if (!running && paused_) {
        StartDriver();
        paused_ = false;
    }
    return 0;
}

int32_t CZVNAsioInterface::HoldForOffline()
{
    if (offlineHold_)
        return 0;
    const bool wasRunning = running_.load(std::memory_order_acquire);
    if (wasRunning && StopDriver() != 0)
        return kStopFailed;
    reconnectTimer_.stop();
    restartAfterHold_ = wasRunning;
    offlineHold_ = true;
    return 0;
}

void CZVNAsioInterface::ReleaseOfflineHold()
{
    if (!offlineHold_)
        return;
    offlineHold_ = false;
    if (!standInFor_.empty())
        reconnectTimer_.start();
    if (asioConfiguration_ && asioConfiguration_->GetAudioProperties())
        SendPropertiesChanged();
    if (restartAfterHold_) {
        restartAfterHold_ = false;
        StartDriver();
    }
}

int32_t CZVNAsioInterface::StoreAudioProperties(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties)
{
    if (!running_.load(std::memory_order_acquire) && properties)
        announced_ = std::make_shared<CZVNAudioPropertiesCfg>(*properties);
    return 0;
}

int32_t CZVNAsioInterface::OpenDriverControlPanel()
{
    if (!driverOpen_.load(std::memory_order_acquire))
        return kNotReady;
    try {
        return ASIOControlPanel() == ASE_OK ? 0 : kControlPanelFailed;
    } catch (...) {
        return kUnexpectedFailure;
    }
}

void CZVNAsioInterface::ReportOpenFailure(const std::string& name)
{
    AsioDriverList* list = GetAsioDriverList();
    if (list && list->GetDriverCount() > 0)
        PostErrorToGui(tr("Can't initialize the ").toStdString() + name + tr(" driver!").toStdString());
    else
        PostErrorToGui(Translated(kNoDriverInstalled));
}

void CZVNAsioInterface::ReportDriverReason()
{
    // The driver's own reason ("No JACK server is running") goes beside the
    // fixed failure text.
    const std::string reason(info_.driver.errorMessage);
    if (!reason.empty())
        PostErrorToGui(reason, zvnevent::kInfoMessage);
}

void CZVNAsioInterface::SendPropertiesChanged()
{
    auto event = std::make_shared<CZVNDataEvent<std::shared_ptr<CZVNAudioPropertiesCfg>>>(
        zvnevent::kEngineConnection, GetId(), zvnevent::kBroadcast, zvnevent::kAudioInterfaceEvent,
        zvnevent::kDriverPropsChanged);
    event->SetValue(asioConfiguration_->GetAudioProperties());
    if (GetController())
        GetController()->SendMessage(event);
    // The broker skips the sender of a broadcast; the module keeps its own
    // announcement as any listener would.
    StoreAudioProperties(asioConfiguration_->GetAudioProperties());
}

// --- Names -------------------------------------------------------------------

int32_t CZVNAsioInterface::GetDriverName(int32_t index, char16_t* buffer, int32_t length)
{
    AsioDriverList* list = GetAsioDriverList();
    if (!buffer || index < 0 || !list || index >= list->GetDriverCount())
        return kInvalidArgument;
    return list->GetDriverEntryName(index, buffer, length) == 0 ? 0 : kNameFailed;
}

int32_t CZVNAsioInterface::GetChannelName(int32_t index, bool input, char16_t* buffer, int32_t length)
{
    if (!driverOpen_.load(std::memory_order_acquire))
        return kNotReady;
    if (!buffer || length <= 0 || index < 0)
        return kInvalidArgument;
    const int32_t count = input ? info_.inputChannels : info_.outputChannels;
    const size_t entry = static_cast<size_t>(input ? index : info_.inputChannels + index);
    if (index >= count || entry >= info_.channelInfos.size() || (info_.channelInfos[entry].isInput != 0) != input)
        return kInvalidArgument;
    const ASIOChannelInfo& channel = info_.channelInfos[entry];
    if (channel.isActive) {
        char name[sizeof channel.name + 1] = {};
        std::memcpy(name, channel.name, sizeof channel.name);
        CopyWide(buffer, length, Wide(name));
    } else {
        CopyWide(buffer, length, tr("Not active").toStdU16String());
    }
    return 0;
}

std::string CZVNAsioInterface::GetSampleFormatName() const
{
    const int32_t type = info_.channelInfos.empty() ? 0 : info_.channelInfos[0].type;
    std::string text = SampleFormatText(type);
    return text.empty() ? Translated("Unknown Format") : text;
}

// --- The driver thread -------------------------------------------------------

void CZVNAsioInterface::SetUpAudioThread() noexcept
{
    // A server's thread (JACK) is scheduled by the server; pinning and
    // priority are best effort elsewhere.
    if (ASIODriverSchedulesItsThread())
        return;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    CPU_SET(0, &cpus);
    pthread_setaffinity_np(pthread_self(), sizeof cpus, &cpus);
    sched_param parameter{};
    parameter.sched_priority = sched_get_priority_max(SCHED_FIFO) - 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter);
}

void CZVNAsioInterface::OnBufferSwitch(int32_t index) noexcept
{
    if (!audioThreadSetUp_.exchange(true, std::memory_order_acq_rel))
        SetUpAudioThread();
    const auto start = std::chrono::steady_clock::now();
    ProcessBlock(index);
    busyNanoseconds_.fetch_add(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count(),
        std::memory_order_relaxed);
    if (info_.postOutput)
        ASIOOutputReady();
}

int32_t CZVNAsioInterface::OnAsioMessage(int32_t selector, int32_t value) noexcept
{
    switch (selector) {
    case kAsioSelectorSupported:
        return value == kAsioEngineVersion || value == kAsioResetRequest || value == kAsioResyncRequest ||
                       value == kAsioLatenciesChanged || value == kAsioSupportsTimeInfo ||
                       value == kAsioSupportsTimeCode || value == kAsioSupportsInputMonitor
                   ? 1
                   : 0;
    case kAsioEngineVersion:
        return 2;
    case kAsioResetRequest:
        // Noted here, acted on by the main thread: a reset closes and reopens
        // the driver, which must never happen inside its own callback.
        resetRequested_.store(true, std::memory_order_release);
        return 1;
    case kAsioResyncRequest:
        pendingResyncs_.fetch_add(1, std::memory_order_acq_rel);
        return 1;
    case kAsioLatenciesChanged:
    case kAsioSupportsTimeInfo:
        return 1;
    default:
        return 0;
    }
}

void CZVNAsioInterface::ProcessBlock(int32_t index) noexcept
{
    if (!driverOpen_.load(std::memory_order_acquire) || outputFloats_.empty())
        return;
    const auto frames = static_cast<size_t>(info_.bufferSize);
    const size_t copied = std::min(inputFloats_.size(), outputFloats_.size());
    for (size_t j = 0; j < copied; ++j)
        std::memcpy(outputFloats_[j].get(), inputFloats_[j].get(), frames * sizeof(float));
    for (size_t j = copied; j < outputFloats_.size(); ++j)
        std::fill_n(outputFloats_[j].get(), frames, 0.0f);

    Process();

    // The input is converted after the program ran: it reaches the program
    // with the next block.
    const int32_t half = index & 1;
    for (const ASIOBufferInfo& buffer : info_.bufferInfos) {
        const auto channel = static_cast<size_t>(buffer.channelNum);
        if (buffer.isInput) {
            if (channel < inputFloats_.size())
                ConvertInputToFloat(sampleType_, buffer.buffers[half], inputFloats_[channel].get(), info_.bufferSize);
        } else if (channel < outputFloats_.size()) {
            ConvertFloatToOutput(sampleType_, outputFloats_[channel].get(), buffer.buffers[half], info_.bufferSize);
        }
    }
}

void CZVNAsioInterface::Process() noexcept
{
    blockSeen_.store(true, std::memory_order_release);
    blockEpoch_.fetch_add(1, std::memory_order_seq_cst);
    if (IZVNAudioProgram* program = program_.load(std::memory_order_seq_cst))
        program->Process(*inputBus_, *outputBus_);
    blockEpoch_.fetch_add(1, std::memory_order_seq_cst);
}

void CZVNAsioInterface::SetProgram(std::shared_ptr<IZVNAudioProgram> program)
{
    if (program == programOwner_)
        return;
    program_.store(program.get(), std::memory_order_seq_cst);
    if (programOwner_)
        retiredPrograms_.push_back({blockEpoch_.load(std::memory_order_seq_cst), std::move(programOwner_)});
    programOwner_ = std::move(program);
    CollectPrograms();
}

void CZVNAsioInterface::CollectPrograms()
{
    // A program replaced while no block ran (even epoch), or before a block
    // that has ended since, is no longer in use.
    const uint64_t now = blockEpoch_.load(std::memory_order_seq_cst);
    std::erase_if(retiredPrograms_,
                  [now](const RetiredProgram& retired) { return (retired.epoch & 1) == 0 || now > retired.epoch; });
}

// --- The main thread's timers ------------------------------------------------

void CZVNAsioInterface::Idle()
{
    if (resetRequested_.exchange(false, std::memory_order_acq_rel) && GetController()) {
        GetController()->SendMessage(std::make_shared<CZVNEvent>(zvnevent::kEngineConnection, kAsioThreadSender,
                                                                 kAsioAddress, zvnevent::kAudioInterfaceEvent,
                                                                 zvnevent::kDriverReset));
    }
    for (int32_t n = pendingResyncs_.exchange(0, std::memory_order_acq_rel); n > 0 && GetController(); --n) {
        auto event =
            std::make_shared<CZVNDataEvent<int32_t>>(zvnevent::kEngineConnection, GetId(), zvnevent::kBroadcast,
                                                     zvnevent::kAudioInterfaceEvent, zvnevent::kDriverResync);
        event->SetValue(resyncCounter_++);
        GetController()->SendMessage(event);
    }
    if (GetController())
        GetController()->ProcessQueues();
    if (!retiredPrograms_.empty())
        CollectPrograms();
}

void CZVNAsioInterface::CheckDriverStatus()
{
    const int64_t now = SteadyNanoseconds();
    const int64_t busy = busyNanoseconds_.exchange(0, std::memory_order_relaxed);
    load_ =
        now > loadSince_ && loadSince_ > 0 ? static_cast<double>(busy) / static_cast<double>(now - loadSince_) : 0.0;
    loadSince_ = now;
    // A driver whose server went away is reported at the first check after,
    // whatever blocks it delivered before and whether it ran or not; a
    // stopped driver owes no blocks.
    const bool lost = ASIODriverDisconnected();
    const bool running = running_.load(std::memory_order_acquire);
    if (!lost && (!running || blockSeen_.exchange(false, std::memory_order_acq_rel)))
        return;
    const std::string name = DriverInUse();
    // Stopped before the report, so the window shows processing off while
    // it shows why.
    StopDriver();
    // A lost driver is reported once and tried again every period until it
    // opens again (and runs again when it ran) or the user changes it.
    if (lost) {
        statusTimer_.stop();
        restartAfterReconnect_ = running;
        reconnectTimer_.start();
    }
    PostErrorToGui(tr("Driver ").toStdString() + name + tr(" has been disconnected!").toStdString());
}

void CZVNAsioInterface::Reconnect()
{
    if (!asioConfiguration_ || offlineHold_) {
        reconnectTimer_.stop();
        return;
    }
    // A server that is not back yet is no news: the attempt stays quiet.
    // A stand-in that runs makes the chosen driver run when it takes over.
    const bool standInRan = !standInFor_.empty() && running_.load(std::memory_order_acquire);
    quietOpen_ = true;
    const int32_t opened = ReopenChosenDriver();
    quietOpen_ = false;
    if (opened != 0)
        return;
    reconnectTimer_.stop();
    const bool restart = std::exchange(restartAfterReconnect_, false) || standInRan;
    if (!restart || StartDriver() == 0)
        PostErrorToGui(tr("Driver ").toStdString() + asioConfiguration_->GetCurrentDriverName() +
                           tr(" is connected again.").toStdString(),
                       zvnevent::kInfoMessage);
}

std::string CZVNAsioInterface::DriverInUse() const
{
    return standInFor_.empty() && asioConfiguration_ ? asioConfiguration_->GetCurrentDriverName() : currentDriverName_;
}

int32_t CZVNAsioInterface::ReopenChosenDriver()
{
    const std::string name = asioConfiguration_->GetCurrentDriverName();
    if (standInFor_.empty())
        return InitDriver(Wide(name)) == 0 ? 0 : kLoadFailed;
    // The stand-in is closed only for a chosen driver that opens.
    AsioDriverList* list = GetAsioDriverList();
    std::string reason;
    if (!list || !list->CanOpenDriver(Wide(name).c_str(), reason)) {
        if (!quietOpen_ && !reason.empty())
            PostErrorToGui(reason, zvnevent::kInfoMessage);
        return kLoadFailed;
    }
    const std::string standIn = currentDriverName_;
    if (InitDriver(Wide(name)) == 0)
        return 0;
    // Gone again between the two opens: the stand-in takes over once more.
    const bool quiet = std::exchange(quietOpen_, true);
    InitDriver(Wide(standIn));
    quietOpen_ = quiet;
    return kLoadFailed;
}
