#pragma once
#include "asio/AsioBuiltInDriver.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

/** How a Null driver behaves; tests install drivers with their own. */
struct AsioNullDriverOptions {
    std::string name = "Null";
    int32_t inputs = 2;
    int32_t outputs = 2;
    int32_t minimumSize = 16;
    int32_t maximumSize = 4096;
    int32_t preferredSize = 64;
    /** -1: powers of two between minimum and maximum; 0: only the preferred
     *  size; above 0: steps of that many frames. */
    int32_t granularity = -1;
    double sampleRate = 48000.0;
    std::vector<double> sampleRates = {44100.0, 48000.0, 88200.0, 96000.0};
    int32_t inputLatency = 64;
    int32_t outputLatency = 64;
    int32_t sampleType = ASIOSTFloat32LSB;
    /** Channels (inputs first, then outputs) that report themselves inactive. */
    std::vector<int32_t> inactiveChannels;
    bool postOutput = true;
    bool failInit = false;
    bool failStart = false;
    bool failStop = false;
    bool failCreateBuffers = false;
    /** Above 0: once started, a thread of the driver's own steps it every
     *  that many microseconds, as a device clock would. */
    int32_t clockMicroseconds = 0;
    /** Above 0 (clocked drivers): the device asks for a reset after every
     *  that many blocks. */
    int32_t resetEveryBlocks = 0;
};

/** A driver without hardware, for tests: it calls back only when a test
 *  steps it, one block per Step, alternating the halves of its double
 *  buffers, or, when clocked, from a thread of its own between start and
 *  stop. A stalled driver stays started but no longer calls back, as a
 *  device that was unplugged. */
class AsioNullDriver : public AsioBuiltInDriver {
public:
    explicit AsioNullDriver(AsioNullDriverOptions options = {});
    ~AsioNullDriver() override;

    bool init(void* sysRef) override;
    void getDriverName(char* name) override;
    ASIOError start() override;
    ASIOError stop() override;
    ASIOError getChannels(int32_t* inputs, int32_t* outputs) override;
    ASIOError getLatencies(int32_t* inputLatency, int32_t* outputLatency) override;
    ASIOError getBufferSize(int32_t* minimum, int32_t* maximum, int32_t* preferred, int32_t* granularity) override;
    ASIOError canSampleRate(double rate) override;
    ASIOError getSampleRate(double* rate) override;
    ASIOError setSampleRate(double rate) override;
    ASIOError getSamplePosition(int64_t* position, int64_t* systemTime) override;
    ASIOError getChannelInfo(ASIOChannelInfo* info) override;
    ASIOError createBuffers(ASIOBufferInfo* infos, int32_t count, int32_t bufferSize,
                            const ASIOCallbacks* callbacks) override;
    ASIOError disposeBuffers() override;
    ASIOError controlPanel() override;
    ASIOError outputReady() override;
    bool schedulesItsThread() const override { return true; }

    /** [test thread, or the clock's] One block: when started and not stalled, calls the
     *  host's bufferSwitch with the current half, then flips the half.
     *  Answers whether a block was delivered. */
    bool Step();
    /** [any thread] A stalled driver delivers no blocks. */
    void SetStalled(bool stalled) { stalled_.store(stalled, std::memory_order_release); }
    /** [test thread] Sends the host a message as the device would. */
    int32_t SendMessage(int32_t selector, int32_t value);
    /** The half that the next Step hands over. */
    int32_t NextIndex() const { return index_; }
    /** The driver buffer of one channel's half (channel numbers as created:
     *  input or output, from 0); null when there is none. */
    void* Buffer(bool input, int32_t channel, int32_t index) const;
    int32_t CreatedBufferSize() const { return bufferSize_; }
    bool IsStarted() const { return started_.load(std::memory_order_acquire); }
    int64_t OutputReadyCount() const { return outputReadyCount_.load(std::memory_order_acquire); }
    /** Bytes of one sample of the driver's type. */
    static int32_t SampleBytes(int32_t type);

private:
    struct Channel {
        bool input = false;
        int32_t number = 0;
        std::vector<unsigned char> halves[2];
    };

    AsioNullDriverOptions options_;
    std::vector<Channel> channels_;
    const ASIOCallbacks* callbacks_ = nullptr;
    int32_t bufferSize_ = 0;
    int32_t index_ = 0;
    double rate_;
    std::atomic<bool> started_{false};
    std::atomic<bool> stalled_{false};
    std::atomic<int64_t> position_{0};
    std::atomic<int64_t> outputReadyCount_{0};
    std::thread clock_;
};
