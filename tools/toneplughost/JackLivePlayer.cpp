#include "JackLivePlayer.h"

#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/CancelShield.h"
#include "platform/Denormals.h"
#include "PlugInHostError.h"

namespace toneplughost {

namespace {

/** A first preparation long enough for the periods JACK is usually run at,
 *  so that a change of period rarely has to prepare anything. */
constexpr int32_t kInitialFrames = 4096;

double Seconds(const timespec& t)
{
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

} // namespace

JackLivePlayer::JackLivePlayer(PlugInHost& hostRef, const PlugInInstance& inst, const std::string& clientName)
    : host(hostRef), instance(inst), route(hostRef.Route(inst))
{
    jack_status_t status{};
    client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (client == nullptr)
        throw PlugInHostError((status & JackServerFailed) != 0
                                  ? std::string("no JACK server is running (start one, for example with "
                                                "\"jackd -d alsa\" or \"jackd -d dummy\")")
                                  : "cannot open a JACK client (status 0x" + std::to_string(unsigned(status)) + ")");
    try {
        jack_set_process_callback(client, &JackLivePlayer::ProcessTrampoline, this);
        jack_set_buffer_size_callback(client, &JackLivePlayer::BufferSizeTrampoline, this);
        jack_set_sample_rate_callback(client, &JackLivePlayer::SampleRateTrampoline, this);
        jack_set_xrun_callback(client, &JackLivePlayer::XrunTrampoline, this);
        jack_set_thread_init_callback(client, &JackLivePlayer::ThreadInitTrampoline, this);
        jack_on_info_shutdown(
            client, [](jack_status_t, const char* reason, void* self) { ShutdownTrampoline(reason, self); }, this);
        // Ports "in_1".. and "out_1".., one a channel of the instance.
        const auto registerPorts = [this](const char* prefix, int32_t count, unsigned long flags,
                                          std::vector<jack_port_t*>& ports) {
            for (int32_t c = 0; c < count; ++c) {
                const std::string name = prefix + std::to_string(c + 1);
                jack_port_t* port = jack_port_register(client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, flags, 0);
                if (port == nullptr)
                    throw PlugInHostError("cannot register the JACK port " + name);
                ports.push_back(port);
            }
        };
        registerPorts("in_", route.mainInputs, JackPortIsInput, inPorts);
        registerPorts("out_", route.outputs, JackPortIsOutput, outPorts);
        inBuffers.resize(inPorts.size());
        outBuffers.resize(outPorts.size());

        const int32_t serverRate = int32_t(jack_get_sample_rate(client));
        host.SetSampleRate(serverRate);
        rate.store(serverRate);
        PrepareFor(std::max<int32_t>(int32_t(jack_get_buffer_size(client)), kInitialFrames), true);
        if (jack_activate(client) != 0)
            throw PlugInHostError("cannot activate the JACK client");
        Resume();
        playing.store(true);
    } catch (...) {
        Close();
        throw;
    }
}

JackLivePlayer::~JackLivePlayer()
{
    Close();
}

void JackLivePlayer::Close() noexcept
{
    if (client == nullptr)
        return;
    playing.store(false);
    Suspend();
    if (!serverGone.load())
        jack_deactivate(client);
    jack_client_close(client);
    client = nullptr;
}

int JackLivePlayer::Connect()
{
    int made = 0;
    const auto connectAll = [&](unsigned long flags, const std::vector<jack_port_t*>& ours, bool oursAreInputs) {
        const char** physical = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | flags);
        if (physical == nullptr)
            return;
        for (size_t i = 0; i < ours.size() && physical[i] != nullptr; ++i) {
            const char* mine = jack_port_name(ours[i]);
            const int result =
                oursAreInputs ? jack_connect(client, physical[i], mine) : jack_connect(client, mine, physical[i]);
            if (result == 0 || result == EEXIST)
                ++made;
        }
        jack_free(physical);
    };
    connectAll(JackPortIsOutput, inPorts, true);
    connectAll(JackPortIsInput, outPorts, false);
    return made;
}

std::string JackLivePlayer::ClientName() const
{
    return client != nullptr ? jack_get_client_name(client) : std::string();
}

bool JackLivePlayer::Service()
{
    if (serverGone.load())
        return false;
    // A server killed outright may never tell its clients; when no block has
    // come for a while, ask it directly whether it is still there.
    const uint64_t seen = blocks.load(std::memory_order_relaxed);
    const auto now = std::chrono::steady_clock::now();
    if (seen != lastBlocks) {
        lastBlocks = seen;
        lastProgress = now;
    } else if (now - lastProgress > std::chrono::seconds(3)) {
        lastProgress = now;
        jack_status_t status{};
        if (jack_client_t* probe = jack_client_open("toneplug-host-probe", JackNoStartServer, &status))
            jack_client_close(probe);
        else
            ShutdownTrampoline("the server stopped answering", this);
    }
    const int32_t newRate = pendingRate.exchange(0);
    if (newRate > 0 && newRate != rate.load()) {
        Suspend();
        host.SetSampleRate(newRate);
        rate.store(newRate);
        PrepareFor(current.load()->MaxFrames(), true);
        Resume();
    }
    return !serverGone.load();
}

std::string JackLivePlayer::ShutdownReason() const
{
    return serverGone.load() ? std::string(shutdownReason) : std::string();
}

LivePlayStats JackLivePlayer::Stats() const
{
    LivePlayStats stats;
    stats.blocks = blocks.load();
    stats.failedBlocks = failedBlocks.load();
    stats.xruns = xruns.load();
    uint64_t total = 0;
    for (const auto& bin : loadHistogram)
        total += bin.load();
    uint64_t seen = 0;
    for (int b = 0; b < kLoadBins && total > 0; ++b) {
        seen += loadHistogram[size_t(b)].load();
        if (2 * seen >= total) {
            stats.medianLoad = (b + 0.5) * 200.0 / kLoadBins;
            break;
        }
    }
    stats.worstLoad = total > 0 ? (worstLoadBin.load() + 1) * 200.0 / kLoadBins : 0.0;
    return stats;
}

void JackLivePlayer::Suspend() noexcept
{
    suspended.store(true);
    while (inUse.load() != nullptr)
        std::this_thread::yield();
}

void JackLivePlayer::Resume() noexcept
{
    suspended.store(false);
}

void JackLivePlayer::PrepareFor(int32_t frames, bool runOnce)
{
    std::lock_guard<std::mutex> lock(preparing);
    LiveRenderer* next = current.load() == &renderers[0] ? &renderers[1] : &renderers[0];
    // The audio thread may still finish a block with the renderer handed
    // over before the last one.
    while (inUse.load() == next)
        std::this_thread::yield();
    next->Prepare(route, frames);
    if (runOnce) {
        std::vector<std::vector<float>> in(size_t(route.mainInputs), std::vector<float>(size_t(frames), 0.0f));
        std::vector<std::vector<float>> out(size_t(route.outputs), std::vector<float>(size_t(frames), 0.0f));
        std::vector<const float*> ins;
        std::vector<float*> outs;
        for (auto& c : in)
            ins.push_back(c.data());
        for (auto& c : out)
            outs.push_back(c.data());
        next->Render(ins.data(), outs.data(), frames);
    }
    current.store(next);
}

int JackLivePlayer::Process(uint32_t frames) noexcept
{
    for (size_t c = 0; c < inPorts.size(); ++c)
        inBuffers[c] = static_cast<const float*>(jack_port_get_buffer(inPorts[c], frames));
    for (size_t c = 0; c < outPorts.size(); ++c)
        outBuffers[c] = static_cast<float*>(jack_port_get_buffer(outPorts[c], frames));

    // Whether this block counts is read before whether it may play: the start
    // resumes before it sets `playing`, so a block that sees `playing` also
    // sees the resume. Read after, a block that began suspended just before
    // the start ended would be counted as a silent one.
    const bool counted = playing.load();
    // Publish the renderer before using it and check again that it is still
    // the current one; a preparation waits until it is no longer published.
    // All these atomics are sequentially consistent.
    bool played = false;
    LiveRenderer* renderer = nullptr;
    do {
        renderer = current.load();
        inUse.store(renderer);
    } while (current.load() != renderer);
    if (renderer != nullptr && !suspended.load()) {
        timespec start{}, end{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        played = renderer->Render(inBuffers.data(), outBuffers.data(), int32_t(frames));
        clock_gettime(CLOCK_MONOTONIC, &end);
        const int32_t sr = rate.load(std::memory_order_relaxed);
        if (sr > 0 && frames > 0) {
            const double share = (Seconds(end) - Seconds(start)) * sr / double(frames);
            const auto bin = uint32_t(std::clamp(share * kLoadBins / 2.0, 0.0, double(kLoadBins - 1)));
            loadHistogram[bin].fetch_add(1, std::memory_order_relaxed);
            uint32_t worst = worstLoadBin.load(std::memory_order_relaxed);
            while (bin > worst && !worstLoadBin.compare_exchange_weak(worst, bin, std::memory_order_relaxed)) {
            }
        }
    }
    inUse.store(nullptr);
    if (!played) {
        for (float* out : outBuffers)
            std::fill_n(out, frames, 0.0f);
        if (counted)
            failedBlocks.fetch_add(1, std::memory_order_relaxed);
    }
    blocks.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// Each callback runs shielded from JACK's asynchronous thread cancel
// (platform/CancelShield.h).
int JackLivePlayer::ProcessTrampoline(uint32_t frames, void* self)
{
    return kg::platform::CallShieldedFromCancel([&] { return static_cast<JackLivePlayer*>(self)->Process(frames); });
}

int JackLivePlayer::BufferSizeTrampoline(uint32_t frames, void* self)
{
    return kg::platform::CallShieldedFromCancel([&] { return static_cast<JackLivePlayer*>(self)->ResizeFor(frames); });
}

int JackLivePlayer::ResizeFor(uint32_t frames)
{
    // JACK calls this outside the audio thread, before periods of the new
    // length arrive; growing here keeps the sound going.
    // An instance that renders 32 frames per call never sees the period, so
    // it runs on while the other renderer is prepared; one that takes the
    // host's block length is run once at the new length first, in silence.
    const LiveRenderer* renderer = current.load();
    if (renderer != nullptr && int32_t(frames) <= renderer->MaxFrames())
        return 0;
    const bool runOnce = route.hostSampleCount;
    try {
        if (runOnce)
            Suspend();
        PrepareFor(int32_t(frames), runOnce);
        Resume();
        return 0;
    } catch (...) {
        // Blocks longer than the current renderer's play silence.
        Resume();
        return 1;
    }
}

int JackLivePlayer::SampleRateTrampoline(uint32_t newRate, void* self)
{
    return kg::platform::CallShieldedFromCancel([&] {
        auto* player = static_cast<JackLivePlayer*>(self);
        if (int32_t(newRate) != player->rate.load()) {
            player->suspended.store(true);
            player->pendingRate.store(int32_t(newRate));
        }
        return 0;
    });
}

int JackLivePlayer::XrunTrampoline(void* self)
{
    static_cast<JackLivePlayer*>(self)->xruns.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void JackLivePlayer::ShutdownTrampoline(const char* reason, void* self)
{
    auto* player = static_cast<JackLivePlayer*>(self);
    std::snprintf(player->shutdownReason, sizeof player->shutdownReason, "%s",
                  reason != nullptr && *reason != '\0' ? reason : "the server stopped");
    player->serverGone.store(true);
}

void JackLivePlayer::ThreadInitTrampoline(void*)
{
    kg::platform::DisableDenormalsOnThisThread();
}

} // namespace toneplughost
