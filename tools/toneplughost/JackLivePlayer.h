#pragma once
// A JACK client that plays one real-time instance live: the instance renders
// in the JACK process callback through its own render routine, as in the
// plug-in's host.
#include <array>
#include <chrono>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "LiveRenderer.h"
#include "PlugInHost.h"

struct _jack_client;
struct _jack_port;

namespace toneplughost {

/** What a run measured. The load is the share of each period the process
 *  callback took, in percent. */
struct LivePlayStats {
    uint64_t blocks = 0;
    uint64_t failedBlocks = 0; // blocks answered with silence between start and stop
    uint64_t xruns = 0;
    double medianLoad = 0.0;
    double worstLoad = 0.0;
};

/** Plays an instance on the JACK server named by the environment (the
 *  default server, or $JACK_DEFAULT_SERVER); never starts a server.
 *
 *  The process callback never waits and never allocates: it renders through
 *  one of two LiveRenderers, the one prepared for the largest period seen.
 *  A longer period is prepared in the other renderer in JACK's buffer-size
 *  callback (not the audio thread) and handed over with one atomic store, so
 *  the sound goes on; the audio thread publishes the renderer it uses, and a
 *  renderer is only prepared again once the audio thread has left it. A new
 *  sample rate is applied by Service on the main thread, the process playing
 *  silence meanwhile. The instance is run once, silently, at the prepared
 *  length off the audio thread, at start, after a rate change and, when it
 *  takes the host's block length, after a period change, so that whatever it
 *  grows for a longer block or a new rate is grown there.
 *
 *  Threads: constructor, Connect, Service, Stats, destructor [main thread];
 *  the callbacks run on JACK's threads. */
class JackLivePlayer {
public:
    /** Opens the client with one input and one output port per channel of the
     *  instance ("in_1", "out_1", ...), prepares rendering, sets the session
     *  rate to the server's and activates. Throws PlugInHostError with a clear
     *  message when no server runs or a step fails. */
    JackLivePlayer(PlugInHost& host, const PlugInInstance& instance, const std::string& clientName);
    ~JackLivePlayer();
    JackLivePlayer(const JackLivePlayer&) = delete;
    JackLivePlayer& operator=(const JackLivePlayer&) = delete;

    /** Connects the inputs to the first physical capture ports and the
     *  outputs to the first physical playback ports; answers how many
     *  connections were made. */
    int Connect();

    /** The client's name as the server knows it (it may add a suffix). */
    std::string ClientName() const;
    int32_t SampleRate() const noexcept { return rate.load(); }

    /** Applies a pending sample-rate change. Answers false once the server
     *  has gone away (ShutdownReason tells why). */
    bool Service();
    std::string ShutdownReason() const;

    LivePlayStats Stats() const;

private:
    static int ProcessTrampoline(uint32_t frames, void* self);
    static int BufferSizeTrampoline(uint32_t frames, void* self);
    /** Prepares a renderer for periods of `frames` when the current one is too short. */
    int ResizeFor(uint32_t frames);
    static int SampleRateTrampoline(uint32_t rate, void* self);
    static int XrunTrampoline(void* self);
    static void ShutdownTrampoline(const char* reason, void* self);
    static void ThreadInitTrampoline(void* self);

    int Process(uint32_t frames) noexcept;
    void Suspend() noexcept;
    void Resume() noexcept;
    /** [not the audio thread, suspended] Makes the renderer ready for
     *  `frames` and runs one silent block of that length. */
    void PrepareFor(int32_t frames, bool runOnce);
    void Close() noexcept;

    static constexpr int kLoadBins = 1000; // 0.2 % each, up to 200 %

    PlugInHost& host;
    PlugInInstance instance;
    RealtimeRoute route;
    std::array<LiveRenderer, 2> renderers;
    std::atomic<LiveRenderer*> current{nullptr};
    std::atomic<LiveRenderer*> inUse{nullptr}; // published by the audio thread while it renders
    std::mutex preparing; // one preparation at a time (JACK's and the main thread)
    _jack_client* client = nullptr;
    std::vector<_jack_port*> inPorts, outPorts;
    std::vector<const float*> inBuffers;
    std::vector<float*> outBuffers;

    std::atomic<bool> suspended{true};
    std::atomic<bool> playing{false}; // from the end of the start to the stop
    std::atomic<int32_t> rate{0};
    std::atomic<int32_t> pendingRate{0};
    std::atomic<bool> serverGone{false};
    char shutdownReason[256] = {};
    std::atomic<uint64_t> blocks{0}, failedBlocks{0}, xruns{0};
    std::array<std::atomic<uint32_t>, kLoadBins> loadHistogram{};
    uint64_t lastBlocks = 0; // [main thread] for noticing a server that went silent
    std::chrono::steady_clock::time_point lastProgress = std::chrono::steady_clock::now();
    std::atomic<uint32_t> worstLoadBin{0};
};

} // namespace toneplughost
