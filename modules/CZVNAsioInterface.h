#pragma once
#include "CZVNModule.h"

#include "asio/AsioTypes.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CZVNASIOCfg;
class CZVNAudioPropertiesCfg;
class IZVNAsioModuleSite;
class IZVNAudioProgram;
template <class T>
class CZVNAudioBus;

/** The audio driver module ("<dict><key>ASIO Host Configuration</key></dict>"
 *  on "Engine Connection", listening to "AudioInterfaceEvent"). It chooses
 *  and opens a driver of the driver list, opens all of its channels, runs
 *  the current program on the driver's thread block by block, publishes the
 *  driver's audio properties, reports driver failures to the GUI as texts,
 *  notices a driver that stops calling back and answers its reset and
 *  resync requests.
 *
 *  Threads: everything but ProcessBlock and Process runs on the thread that
 *  made the module (the main thread: Qt timers, messages, configuration).
 *  ProcessBlock and Process run on the driver's thread. The engine broker's
 *  queues are drained on the main thread only (every 2 ms), so driver
 *  control (reset, start, stop, a new driver), configuration changes and
 *  parameter records never run inside a driver callback. The driver's
 *  reset and resync requests are noted in atomics by the callback and sent
 *  as events by the main thread. Buffers the driver thread uses are freed
 *  only after the driver object that calls back has been released. */
class CZVNAsioInterface : public QObject, public CZVNModule {
    Q_OBJECT
public:
    /** Error codes of the driver steps (ErrorText gives their texts). */
    enum : int32_t {
        kStopFailed = 9,
        kStartFailed = 10,
        kDisposeFailed = 11,
        kExitFailed = 12,
        kRemoveFailed = 13,
        kUnexpectedFailure = 14,
        kInvalidArgument = 15,
        kNameFailed = 16,
        kChannelNameFailed = 17,
        kNotReady = 18,
        kSampleRateFailed = 19,
        kLoadFailed = 20,
        kInitFailed = 21,
        kStaticDataFailed = 22,
        kCreateBuffersFailed = 23,
        kControlPanelFailed = 24,
    };

    /** Keeps `site` as the process-wide owner the driver callbacks reach the
     *  module through, replaces the process-wide driver list, makes the two
     *  buses, registers and starts the 2 ms idle timer. [main thread] */
    CZVNAsioInterface(IZVNAsioModuleSite* site, std::shared_ptr<CZVNHostController> controller,
                      const std::string& keyAddress);
    /** Releases the driver (waiting for its callbacks to end), then the
     *  driver list and the buffers. [main thread] */
    ~CZVNAsioInterface() override;

    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Takes the configuration and the current program; opens the named
     *  driver when the name changed. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** 0 processing on/off, 1 sample rate (Hz), 2 buffer size (frames); 1
     *  without a configuration, else 0. */
    int32_t SetParameter(const std::string& connectionName, int32_t index, double value) override;

    void OnDriverReset() override { ReinitDriver(); }
    void OnDriverControlPanel() override { OpenDriverControlPanel(); }
    void OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties) override
    {
        StoreAudioProperties(properties);
    }
    void OnDriverStop() override { StopProcessing(); }
    void OnDriverStart() override { StartProcessing(); }
    void OnDriverPause() override { PauseDriver(); }
    void OnDriverInit(const std::string& driverName) override { ChangeDriver(driverName); }

    /** Loads, initialises and sets up the driver named in the driver
     *  information; 0 or 20-23. */
    int32_t OpenDriver();
    /** Stop, exit, open the named driver and publish its properties; 0 or 20. */
    int32_t InitDriver(const std::u16string& name);
    /** Channel counts, buffer sizes, sample rate, post-output flag; 0, -1,
     *  -2, -3 or 19. */
    int32_t LoadStaticData();
    /** Driver buffers and channel information for every channel. */
    int32_t CreateBuffers();
    /** Reopens when the announced properties changed, then starts; 0, 10 or 18. */
    int32_t StartDriver();
    /** Stops the driver and clears the float buffers; 9 when the driver did
     *  not stop (the module then still knows it runs). */
    int32_t StopDriver();
    /** The user's switch on ("DriverStart", parameter 0): a driver that lost
     *  its server is reopened first; when it cannot be, the user is told why
     *  and it goes on being tried (Reconnect). Otherwise as StartDriver. */
    int32_t StartProcessing();
    /** The user's switch off: stops the driver; a driver that lost its
     *  server still rejoins it, without starting. */
    int32_t StopProcessing();
    /** Releases the driver object (its callbacks have ended on return). */
    int32_t ExitDriver();
    /** keep false: zeroes every float buffer; 18 when no driver is open. */
    int32_t ClearBuffers(bool keep);
    /** Rebuilds "Driver Names" from the driver list. */
    int32_t RefreshDriverList(std::shared_ptr<IZVNConfiguration> configuration, bool sendConfiguration);
    /** The "DriverInit" handler: opens the named driver without starting it. */
    int32_t ChangeDriver(const std::string& name);
    /** The "DriverReset" handler: reopens, and restarts when it was running. */
    int32_t ReinitDriver();
    /** The "DriverPause" handler: stops a running driver, restarts a paused one. */
    int32_t PauseDriver();
    /** [main thread] Holds the driver while the offline processor runs the
     *  program on its own thread: stops a running driver (and remembers
     *  it) and refuses every start until ReleaseOfflineHold; 0, or
     *  kStopFailed when the driver would not stop (there is no hold then). */
    int32_t HoldForOffline();
    /** [main thread] Ends the hold: announces the driver's own audio
     *  properties again, so the chains take back its rate, block size and
     *  channels, and starts the driver again when the hold stopped it. */
    void ReleaseOfflineHold();
    bool IsHeldForOffline() const { return offlineHold_; }
    /** Keeps a copy of announced properties while the driver is stopped. */
    int32_t StoreAudioProperties(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties);
    int32_t OpenDriverControlPanel();
    /** Name of installed driver `index` into `buffer` of `length` characters. */
    int32_t GetDriverName(int32_t index, char16_t* buffer, int32_t length);
    /** Name of an open channel, "Not active" for an inactive one. */
    int32_t GetChannelName(int32_t index, bool input, char16_t* buffer, int32_t length);
    /** Text of the driver's sample type. */
    std::string GetSampleFormatName() const;
    /** "ASIO Error %d: " and the code's text. Any thread. */
    static std::u16string ErrorText(int32_t code);

    /** [driver thread] One block: the previous block's input to the outputs,
     *  the program, then the conversions to and from the driver's buffers of
     *  half `index`. */
    void ProcessBlock(int32_t index) noexcept;
    /** [driver thread] Marks the block seen and runs the current program from
     *  the input bus into the output bus. */
    virtual void Process() noexcept;

    /** [driver thread] The driver callbacks' entry into the module. */
    void OnBufferSwitch(int32_t index) noexcept;
    int32_t OnAsioMessage(int32_t selector, int32_t value) noexcept;

    bool IsDriverOpen() const { return driverOpen_.load(std::memory_order_acquire); }
    bool IsRunning() const { return running_.load(std::memory_order_acquire); }
    bool IsPaused() const { return paused_; }
    /** Frames per block of the open driver. */
    int32_t GetBufferSize() const { return info_.bufferSize; }
    int32_t GetInputChannelCount() const { return info_.inputChannels; }
    int32_t GetOutputChannelCount() const { return info_.outputChannels; }
    const std::string& GetCurrentDriverName() const { return currentDriverName_; }
    std::shared_ptr<CZVNASIOCfg> GetAsioConfiguration() const { return asioConfiguration_; }
    std::shared_ptr<CZVNAudioPropertiesCfg> GetAnnouncedProperties() const { return announced_; }
    /** The share of real time the blocks took over the last status period
     *  (0 to 1; 0 while stopped). [main thread] */
    double GetProcessingLoad() const { return load_; }

public slots:
    /** Every 2 ms: sends the driver's pending reset and resync requests and
     *  drains the engine broker's queues. */
    void Idle();
    /** Every second while a driver is open: reports and stops a running
     *  driver that delivered no block since the previous check; reports a
     *  driver whose server went away, running or not, which is then reopened
     *  as soon as it opens again (Reconnect), and restarted when it ran,
     *  until the user changes the driver. */
    void CheckDriverStatus();
    /** Every second after a driver lost its server: one attempt to reopen
     *  it, and to restart it when it ran at the loss. */
    void Reconnect();
    /** Whether a lost driver is being reopened. [main thread] */
    bool IsReconnecting() const { return reconnectTimer_.isActive(); }

private:
    struct DriverInfo {
        ASIODriverInfo driver;
        int32_t inputChannels = 0;
        int32_t outputChannels = 0;
        int32_t minimumSize = 0;
        int32_t maximumSize = 0;
        int32_t preferredSize = 0;
        int32_t granularity = 0;
        /** The frames per block the buffers were made with. */
        int32_t bufferSize = 0;
        double sampleRate = 0.0;
        bool postOutput = false;
        int32_t inputLatency = 0;
        int32_t outputLatency = 0;
        int32_t inputBuffers = 0;
        int32_t outputBuffers = 0;
        std::vector<ASIOBufferInfo> bufferInfos;
        std::vector<ASIOChannelInfo> channelInfos;
    };
    struct RetiredProgram {
        uint64_t epoch;
        std::shared_ptr<IZVNAudioProgram> program;
    };

    /** The driver to reopen: the stand-in while one stands in, else the
     *  chosen one ("Current Driver Name"). */
    std::string DriverInUse() const;
    /** Opens the chosen driver ("Current Driver Name") again: a lost one
     *  at once; in place of a stand-in only when it opens (the stand-in
     *  runs on otherwise, and the driver's reason is told unless quiet).
     *  0 or kLoadFailed. */
    int32_t ReopenChosenDriver();
    void ReportOpenFailure(const std::string& name);
    void ReportDriverReason();
    void SendPropertiesChanged();
    void FreeFloatBuffers();
    void SetProgram(std::shared_ptr<IZVNAudioProgram> program);
    void CollectPrograms();
    bool BufferSizeFits(int32_t size) const;
    void SetUpAudioThread() noexcept;

    std::shared_ptr<CZVNASIOCfg> asioConfiguration_;
    std::shared_ptr<CZVNAudioPropertiesCfg> announced_;
    QTimer idleTimer_;
    QTimer statusTimer_;
    QTimer reconnectTimer_;
    std::atomic<bool> driverOpen_{false};
    std::atomic<bool> running_{false};
    bool paused_ = false;
    bool offlineHold_ = false;
    bool restartAfterHold_ = false;
    /** The driver that lost its server ran then: the reopened one starts. */
    bool restartAfterReconnect_ = false;
    /** Open failures are not explained to the user (reconnect attempts). */
    bool quietOpen_ = false;
    /** The chosen driver ("Current Driver Name", which keeps it) while
     *  another one stands in because it could not open at start; empty
     *  otherwise. The chosen one is tried again every second (Reconnect)
     *  and on Power On, and takes over as soon as it opens. */
    std::string standInFor_;
    std::atomic<bool> blockSeen_{false};
    int32_t resyncCounter_ = 0;
    std::atomic<int32_t> pendingResyncs_{0};
    std::atomic<bool> resetRequested_{false};
    DriverInfo info_;
    int32_t sampleType_ = 0;
    std::string currentDriverName_;
    /** The user's new choices (parameters 1 and 2), tried at the next open;
     *  0 when none is pending. */
    double requestedRate_ = 0.0;
    int32_t requestedBufferSize_ = 0;
    /** The choices a driver took; asked for again at every later open. */
    double chosenRate_ = 0.0;
    int32_t chosenBufferSize_ = 0;
    std::vector<std::unique_ptr<float[]>> inputFloats_;
    std::vector<std::unique_ptr<float[]>> outputFloats_;
    std::vector<float*> inputPointers_;
    std::vector<float*> outputPointers_;
    std::unique_ptr<CZVNAudioBus<float>> inputBus_;
    std::unique_ptr<CZVNAudioBus<float>> outputBus_;
    // The program: owned on the main thread, read by the driver thread as a
    // plain pointer; a replaced one is released once no block can use it.
    std::shared_ptr<IZVNAudioProgram> programOwner_;
    std::atomic<IZVNAudioProgram*> program_{nullptr};
    std::atomic<uint64_t> blockEpoch_{0};
    std::vector<RetiredProgram> retiredPrograms_;
    std::atomic<bool> audioThreadSetUp_{false};
    // Time spent in blocks since the last status check, and its share.
    std::atomic<int64_t> busyNanoseconds_{0};
    int64_t loadSince_ = 0;
    double load_ = 0.0;
    std::thread::id mainThread_;
};
