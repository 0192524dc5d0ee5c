#pragma once
#include "asio/AsioBuiltInDriver.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

/** How a JACK driver connects. */
struct AsioJackDriverOptions {
    std::string clientName = "tonehost";
    /** The server to join; empty for the default one. */
    std::string serverName;
    int32_t inputs = 2;
    int32_t outputs = 2;
    /** Connects the ports to the server's physical ports once started. */
    bool connectPhysicalPorts = true;
};

/** A driver over a JACK client: one input and one output port per channel
 *  ("in_1", "out_1", ...), 32-bit float samples at the server's rate and
 *  period. init opens the client on the running server (it never starts
 *  one); start activates it. The JACK process callback fills the driver's
 *  double buffers, calls the host's bufferSwitch and copies the host's
 *  outputs to the ports; it never blocks and outputs silence while stopped
 *  or while its buffers do not fit the server's period. A period or rate
 *  change of the server sends the host a reset request; after the server
 *  shuts down no block arrives any more and the driver says it is
 *  disconnected. JACK owns the callback thread. */
class AsioJackDriver : public AsioBuiltInDriver {
public:
    explicit AsioJackDriver(AsioJackDriverOptions options = {});
    /** Closes the client (after which no callback runs); a client whose
     *  server has gone is left to libjack, which deletes it itself. [main
     *  thread] */
    ~AsioJackDriver() override;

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
    ASIOError outputReady() override { return ASE_OK; }
    bool schedulesItsThread() const override { return true; }
    /** True once the server has shut down under the client: the driver must
     *  be reopened on a server that runs. Any thread. */
    bool isDisconnected() const override { return ServerGone(); }

    /** The client's full name on the server ("tonehost", "tonehost-01", ...);
     *  empty before init. */
    std::string ClientName() const;
    /** How many of the client's ports are connected to any other port.
     *  [main thread] */
    int32_t ConnectedPortCount() const;
    /** Xruns the server reported to this client. Any thread. */
    int64_t XrunCount() const { return xruns_.load(std::memory_order_acquire); }
    /** True once the server has shut down under the client. Any thread. */
    bool ServerGone() const { return serverGone_.load(std::memory_order_acquire); }

private:
    struct Channel {
        bool input = false;
        jack_port_t* port = nullptr;
        std::vector<float> halves[2];
    };

    static int ProcessTrampoline(uint32_t frames, void* self);
    static int BufferSizeTrampoline(uint32_t frames, void* self);
    static int SampleRateTrampoline(uint32_t rate, void* self);
    static void ShutdownTrampoline(void* self);
    static int XrunTrampoline(void* self);
    static void ThreadInitTrampoline(void* self);

    int Process(uint32_t frames) noexcept;
    int ProcessBlock(uint32_t frames) noexcept;
    void RequestReset() noexcept;
    void Silence(uint32_t frames) noexcept;
    void ConnectPhysicalPorts();

    AsioJackDriverOptions options_;
    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> inputPorts_;
    std::vector<jack_port_t*> outputPorts_;
    // Set up while the client is inactive; read by the process callback.
    std::vector<Channel> channels_;
    std::atomic<const ASIOCallbacks*> callbacks_{nullptr};
    int32_t index_ = 0;
    // Also read by the server's notification thread.
    std::atomic<int32_t> bufferSize_{0};
    std::atomic<double> createdRate_{0.0};
    std::atomic<bool> active_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> mismatch_{false};
    std::atomic<bool> serverGone_{false};
    // Non-zero while the process callback runs.
    std::atomic<int32_t> inProcess_{0};
    std::atomic<int64_t> position_{0};
    std::atomic<int64_t> xruns_{0};
};
