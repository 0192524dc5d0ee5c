#pragma once
#include "CZVNModule.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CZVNAudioPropertiesCfg;
class CZVNOfflineProcessorCfg;
class CZVNProgram;
class CZVNSndFileEngine;
class ZVNLatencyTrim;
class ZVNProgramLatency;
template <class T>
class CZVNAudioBus;

/** The offline processor ("<dict><key>Offline Processor</key></dict>" on
 *  "Engine Connection", listening to "GeneralEvent" and
 *  "OfflineProcessorEventType"): runs the sound file named by "Source File
 *  Path" through the current program without the audio driver. A start
 *  (parameter 0 = 1) opens the file, announces audio properties that match it
 *  (the driver's rate, 8192-frame blocks, one channel per file channel) and
 *  starts a worker that reads the file block by block, runs the program on
 *  each block and reports its progress as parameter records of this module's
 *  name: 0 "Processing", 1 "Track Frames" (the blocks the run will deliver),
 *  2 "Current Frame" (the block just done, from 0), 3 "File Done", 4
 *  "Error" (1 when the file's volume is still there, 2 when it is gone).
 *  Parameter 0 = 0 stops a run and waits for the worker.
 *
 *  What the block sink receives lines up with the file: the delay the
 *  program's plug-ins report (asked once the first block has passed) is
 *  dropped from the start, and after the file's end the program runs on
 *  silence until it has given out as many frames as the file held.
 *
 *  While a run goes on the audio module is held: a running driver is stopped
 *  first and no driver starts, so the program never runs on two threads at
 *  once; afterwards the driver's own audio properties are announced again
 *  (the chains take back its geometry) and a driver the run stopped starts
 *  again. One run at a time: a start while one runs is refused.
 *
 *  Threads: every operation runs on the main thread, which must run a Qt
 *  event loop (a timer there notices the end of a run). The worker reads the file,
 *  runs the program, calls the block sink and posts the records. */
class CZVNOfflineProcessor : public QObject, public CZVNModule {
    Q_OBJECT
public:
    /** What a tool does with each processed block: the output bus, its frames
     *  in use set to the block's. [worker thread] */
    using BlockSink = std::function<void(const CZVNAudioBus<float>& output)>;

    /** Registers on "Engine Connection". [main thread] */
    CZVNOfflineProcessor(std::shared_ptr<CZVNHostController> controller, std::string name);
    /** Stops a run and waits for its worker. [main thread] */
    ~CZVNOfflineProcessor() override;

    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Index 0: 0.0 stops, any other value starts; answers 0. */
    int32_t SetParameter(const std::string& connectionName, int32_t index, double value) override;
    void OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties) override;

    /** Starts a run; 0 when a worker was started, 1 otherwise (a run is
     *  going on, no file is configured, the file cannot be read, or the
     *  driver would not stop). */
    int32_t StartExport();
    /** Asks the worker to stop, waits for it and gives the driver back. */
    void StopExport();
    /** True from a start until the worker has ended. Any thread. */
    bool IsRunning() const { return running_.load(std::memory_order_acquire); }
    /** The delay of the program trimmed from the last run's output, in
     *  frames (known once its first block has passed). Any thread. */
    int64_t GetLatency() const { return latencyFrames_.load(std::memory_order_acquire); }
    /** [main thread, between runs] */
    void SetBlockSink(BlockSink sink) { sink_ = std::move(sink); }
    /** Why the last start found no readable file. [main thread] */
    const std::string& GetLastError() const { return lastError_; }
    std::shared_ptr<CZVNSndFileEngine> GetSoundFile() const { return soundFile_; }
    /** The folder whose existence tells a failed read on a volume that is
     *  still there (1.0) from one on a volume that is gone (2.0): the first
     *  component of a drive path, the file's folder for an absolute path. */
    static std::string VolumeOf(const std::string& path);

private:
    void ExportThreadProc(std::shared_ptr<CZVNSndFileEngine> file, CZVNProgram* program,
                          const ZVNProgramLatency* latency, int32_t capacity);
    /** Runs the program on silence until the output has caught up with the
     *  input; false when a stop request came first. [worker thread] */
    bool RenderTail(CZVNProgram& program, ZVNLatencyTrim& trim, int32_t capacity);
    /** Hands the kept part of a processed block, `input` frames of which
     *  came from the file, to the sink. [worker thread] */
    void Deliver(ZVNLatencyTrim& trim, int32_t capacity, int32_t input);
    void FinishRun();
    void HoldDriver(bool hold);

    std::thread worker_;
    std::shared_ptr<CZVNOfflineProcessorCfg> configuration_;
    std::shared_ptr<CZVNSndFileEngine> soundFile_;
    std::unique_ptr<CZVNAudioBus<float>> inputBus_;
    std::unique_ptr<CZVNAudioBus<float>> outputBus_;
    CZVNProgram* program_ = nullptr;
    /** The run's units, held (and let go) by the main thread. */
    std::unique_ptr<const ZVNProgramLatency> latency_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::atomic<int64_t> latencyFrames_{0};
    bool driverHeld_ = false;
    QTimer finishTimer_;
    BlockSink sink_;
    std::string lastError_;
};
