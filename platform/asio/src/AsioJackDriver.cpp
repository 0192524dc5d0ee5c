/*
 * The driver runs over a JACK client. init opens the client without starting a server, registers
 * the callbacks and registers one port per configured channel. createBuffers binds the host's
 * channels to ports and sizes their double buffers to the server's period, and start activates the
 * client. On JACK's process thread, each period copies the input ports into the current half,
 * calls the host's bufferSwitch, copies the output half to the ports and flips the half. A period
 * or rate change after buffers exist sets a mismatch flag and asks the host for a reset. Once the
 * shutdown callback marks the server gone, a running callback is waited out through a counter
 * instead of through JACK.
 */
#include "asio/AsioJackDriver.h"
#include "platform/CancelShield.h"
#include "platform/Denormals.h"

#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>

namespace {

// libjack prints every failed attempt to reach a server (five lines and
// more); the driver's own opens keep the reason as its error message instead,
// so an engine retrying a server that is away does not fill the log. Other
// JACK messages, and those of other threads, are printed as libjack does.
thread_local bool t_quietJack = false;

void PrintJackError(const char* text)
{
    // This is installed as libjack's error function. It drops a message only on a thread that is
    // inside OpenQuietly at that moment.
    if (!t_quietJack)
        std::fprintf(stderr, "%s\n", text);
}

jack_client_t* OpenQuietly(const AsioJackDriverOptions& options, jack_status_t& status)
{
    static std::once_flag once;
    // The error function is process-wide, so it is installed once, on the first open.
    std::call_once(once, [] { jack_set_error_function(&PrintJackError); });
    // The flag is set only around the open call, so later errors on this thread print again.
    t_quietJack = true;
    // JackNoStartServer never starts a server. With a server name, JackServerName is added and the
    // name is passed as the extra argument.
    jack_client_t* client = options.serverName.empty()
                                ? jack_client_open(options.clientName.c_str(), JackNoStartServer, &status)
                                : jack_client_open(options.clientName.c_str(),
                                                   static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                                   &status, options.serverName.c_str());
    t_quietJack = false;
    return client;
}

/** Whether a query may be answered: every place for an answer given
 *  (ASE_InvalidParameter otherwise), and a client (ASE_NotPresent). */
ASIOError Ready(const jack_client_t* client, std::initializer_list<const void*> answers)
{
    // The places for answers are checked first, so a null one reports ASE_InvalidParameter even
    // when there is no client.
    for (const void* answer : answers)
        if (answer == nullptr)
            return ASE_InvalidParameter;
    return client ? ASE_OK : ASE_NotPresent;
}

} // namespace

AsioJackDriver::AsioJackDriver(AsioJackDriverOptions options) : options_(std::move(options))
{
}

AsioJackDriver::~AsioJackDriver()
{
    // started_ is cleared first, so a process cycle that begins now silences its outputs instead
    // of calling the host.
    started_.store(false, std::memory_order_release);
    if (client_ && !serverGone_.load(std::memory_order_acquire)) {
        // Closing waits for a running process cycle, so the buffers stay
        // valid until no callback can use them.
        jack_client_close(client_);
    } else if (client_) {
        // A client whose server has gone is never closed: the next client
        // any part of the process opens makes libjack delete it, and closing
        // it then would use freed memory. Only a callback that may still be
        // running is waited out.
        while (inProcess_.load() != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    client_ = nullptr;
}

bool AsioJackDriver::init(void*)
{
    // A repeated init keeps the client that is already open and succeeds.
    if (client_)
        return true;
    jack_status_t status{};
    client_ = OpenQuietly(options_, status);
    if (!client_) {
        // Either server status bit means the server is missing; any other failure is reported as a
        // client that could not be opened.
        error_ = (status & JackServerFailed) || (status & JackServerError) ? "No JACK server is running"
                                                                           : "The JACK client could not be opened";
        return false;
    }
    // Callbacks and ports are set up here, before start activates the client.
    jack_set_process_callback(client_, &AsioJackDriver::ProcessTrampoline, this);
    jack_set_buffer_size_callback(client_, &AsioJackDriver::BufferSizeTrampoline, this);
    jack_set_sample_rate_callback(client_, &AsioJackDriver::SampleRateTrampoline, this);
    jack_set_xrun_callback(client_, &AsioJackDriver::XrunTrampoline, this);
    jack_set_thread_init_callback(client_, &AsioJackDriver::ThreadInitTrampoline, this);
    jack_on_shutdown(client_, &AsioJackDriver::ShutdownTrampoline, this);
    // Inputs come first and each side is numbered from 1. With 2 inputs and 2 outputs, i = 0 and 1
    // give in_1 and in_2, and i = 2 and 3 give out_1 and out_2.
    for (int32_t i = 0; i < options_.inputs + options_.outputs; ++i) {
        const bool input = i < options_.inputs;
        const int32_t number = input ? i : i - options_.inputs;
        const std::string name = (input ? "in_" : "out_") + std::to_string(number + 1);
        jack_port_t* port = jack_port_register(client_, name.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                               input ? JackPortIsInput : JackPortIsOutput, 0);
        if (!port) {
            error_ = "The JACK port " + name + " could not be registered";
            // Everything is undone, so a later init starts again from no client and no ports.
            jack_client_close(client_);
            client_ = nullptr;
            inputPorts_.clear();
            outputPorts_.clear();
            return false;
        }
        (input ? inputPorts_ : outputPorts_).push_back(port);
    }
    return true;
}

void AsioJackDriver::getDriverName(char* name)
{
    CopyText(name, 32, "JACK");
}

std::string AsioJackDriver::ClientName() const
{
    // No JACK call is made once the server has gone; the answer is then empty.
    return client_ && !serverGone_.load(std::memory_order_acquire) ? jack_get_client_name(client_) : std::string();
}

ASIOError AsioJackDriver::start()
{
    // Starting needs buffers: channels_ is filled only by a successful createBuffers.
    if (!client_ || channels_.empty() || serverGone_.load(std::memory_order_acquire))
        return ASE_NotPresent;
    // After a period or rate change the host must call createBuffers again before it can start.
    if (mismatch_.load(std::memory_order_acquire))
        return ASE_InvalidMode;
    // started_ is set before activation so the first cycle already reaches the host; it is cleared
    // again if activation fails.
    started_.store(true, std::memory_order_release);
    // A start while the client is already active only sets started_. Physical ports are connected
    // only on activation.
    if (!active_.load(std::memory_order_acquire)) {
        if (jack_activate(client_) != 0) {
            started_.store(false, std::memory_order_release);
            error_ = "The JACK client could not be activated";
            return ASE_HWMalfunction;
        }
        active_.store(true, std::memory_order_release);
        if (options_.connectPhysicalPorts)
            ConnectPhysicalPorts();
    }
    return ASE_OK;
}

ASIOError AsioJackDriver::stop()
{
    started_.store(false); // sequentially consistent with the callback's count
    if (!client_)
        return ASE_NotPresent;
    if (active_.load(std::memory_order_acquire)) {
        if (!serverGone_.load(std::memory_order_acquire)) {
            if (jack_deactivate(client_) != 0)
                return ASE_HWMalfunction;
        } else {
            // The server has gone: nothing deactivates the client any more, so
            // wait out a callback that may still be running.
            while (inProcess_.load() != 0)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    // active_ is cleared even after waiting out a gone server, so createBuffers and disposeBuffers
    // accept calls again.
    active_.store(false, std::memory_order_release);
    return ASE_OK;
}

void AsioJackDriver::ConnectPhysicalPorts()
{
    const char** capture =
        jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsOutput);
    const char** playback =
        jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    // The i-th physical port is paired with the i-th of our ports, up to the shorter of the two
    // lists. Ports left over stay unconnected.
    for (size_t i = 0; capture && capture[i] && i < inputPorts_.size(); ++i)
        jack_connect(client_, capture[i], jack_port_name(inputPorts_[i]));
    for (size_t i = 0; playback && playback[i] && i < outputPorts_.size(); ++i)
        jack_connect(client_, jack_port_name(outputPorts_[i]), playback[i]);
    jack_free(capture);
    jack_free(playback);
}

int32_t AsioJackDriver::ConnectedPortCount() const
{
    int32_t connected = 0;
    for (const auto* ports : {&inputPorts_, &outputPorts_})
        for (jack_port_t* port : *ports)
            connected += jack_port_connected(port) > 0 ? 1 : 0;
    return connected;
}

ASIOError AsioJackDriver::getChannels(int32_t* inputs, int32_t* outputs)
{
    if (const ASIOError ready = Ready(client_, {inputs, outputs}); ready != ASE_OK)
        return ready;
    *inputs = static_cast<int32_t>(inputPorts_.size());
    *outputs = static_cast<int32_t>(outputPorts_.size());
    return ASE_OK;
}

ASIOError AsioJackDriver::getLatencies(int32_t* inputLatency, int32_t* outputLatency)
{
    if (const ASIOError ready = Ready(client_, {inputLatency, outputLatency}); ready != ASE_OK)
        return ready;
    // One period each way: the server's own latencies are the graph's.
    const auto period = static_cast<int32_t>(jack_get_buffer_size(client_));
    *inputLatency = period;
    *outputLatency = period;
    return ASE_OK;
}

ASIOError AsioJackDriver::getBufferSize(int32_t* minimum, int32_t* maximum, int32_t* preferred, int32_t* granularity)
{
    if (const ASIOError ready = Ready(client_, {minimum, maximum, preferred, granularity}); ready != ASE_OK)
        return ready;
    // Minimum, maximum and preferred are all the server's period, and granularity is 0: with a
    // 256-frame period all three read 256, and createBuffers accepts only that size.
    const auto period = static_cast<int32_t>(jack_get_buffer_size(client_));
    *minimum = *maximum = *preferred = period;
    *granularity = 0;
    return ASE_OK;
}

ASIOError AsioJackDriver::canSampleRate(double rate)
{
    if (!client_)
        return ASE_NotPresent;
    // Only the server's current rate is accepted, as an exact match. setSampleRate uses this check
    // too, so it never changes the rate.
    return rate == static_cast<double>(jack_get_sample_rate(client_)) ? ASE_OK : ASE_NoClock;
}

ASIOError AsioJackDriver::getSampleRate(double* rate)
{
    if (const ASIOError ready = Ready(client_, {rate}); ready != ASE_OK)
        return ready;
    *rate = static_cast<double>(jack_get_sample_rate(client_));
    return ASE_OK;
}

ASIOError AsioJackDriver::setSampleRate(double rate)
{
    return canSampleRate(rate);
}

ASIOError AsioJackDriver::getSamplePosition(int64_t* position, int64_t* systemTime)
{
    if (const ASIOError ready = Ready(client_, {position, systemTime}); ready != ASE_OK)
        return ready;
    *position = position_.load(std::memory_order_acquire);
    *systemTime = static_cast<int64_t>(jack_get_time()) * 1000;
    return ASE_OK;
}

ASIOError AsioJackDriver::getChannelInfo(ASIOChannelInfo* info)
{
    if (const ASIOError ready = Ready(client_, {info}); ready != ASE_OK)
        return ready;
    // Any non-zero isInput selects the input ports.
    const auto& ports = info->isInput ? inputPorts_ : outputPorts_;
    if (info->channel < 0 || info->channel >= static_cast<int32_t>(ports.size()))
        return ASE_InvalidParameter;
    info->isActive = 1;
    info->channelGroup = 0;
    // The reported type matches the float halves that createBuffers allocates.
    info->type = ASIOSTFloat32LSB;
    CopyText(info->name, 32, jack_port_short_name(ports[static_cast<size_t>(info->channel)]));
    return ASE_OK;
}

ASIOError AsioJackDriver::createBuffers(ASIOBufferInfo* infos, int32_t count, int32_t bufferSize,
                                        const ASIOCallbacks* callbacks)
{
    if (!client_)
        return ASE_NotPresent;
    // The process thread reads channels_ while the client is active, so buffers change only when
    // it is inactive.
    if (active_.load(std::memory_order_acquire))
        return ASE_InvalidMode;
    // Old buffers go before the new request is checked, so a failed call leaves no buffers and
    // clears the callbacks.
    disposeBuffers();
    if (!infos || count < 0 || !callbacks)
        return ASE_InvalidParameter;
    if (bufferSize != static_cast<int32_t>(jack_get_buffer_size(client_)))
        return ASE_InvalidMode;
    // The channels are built in a local vector and moved in only after every entry checks out. A
    // bad channel number therefore leaves channels_ empty.
    std::vector<Channel> channels(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto& ports = infos[i].isInput ? inputPorts_ : outputPorts_;
        if (infos[i].channelNum < 0 || infos[i].channelNum >= static_cast<int32_t>(ports.size()))
            return ASE_InvalidParameter;
        Channel& channel = channels[static_cast<size_t>(i)];
        channel.input = infos[i].isInput != 0;
        channel.port = ports[static_cast<size_t>(infos[i].channelNum)];
        for (auto& half : channel.halves)
            half.assign(static_cast<size_t>(bufferSize), 0.0f);
    }
    channels_ = std::move(channels);
    // Pointers are taken from channels_ after the move, so they point into the storage the driver
    // keeps.
    for (int32_t i = 0; i < count; ++i)
        for (int half = 0; half < 2; ++half)
            infos[i].buffers[half] = channels_[static_cast<size_t>(i)].halves[half].data();
    callbacks_ = callbacks;
    bufferSize_ = bufferSize;
    // The rate at creation is kept for SampleRateTrampoline's comparison.
    createdRate_ = static_cast<double>(jack_get_sample_rate(client_));
    index_ = 0;
    // New buffers clear a pending mismatch, which lets start succeed again.
    mismatch_.store(false, std::memory_order_release);
    return ASE_OK;
}

ASIOError AsioJackDriver::disposeBuffers()
{
    if (active_.load(std::memory_order_acquire))
        return ASE_InvalidMode;
    channels_.clear();
    callbacks_ = nullptr;
    bufferSize_ = 0;
    return ASE_OK;
}

ASIOError AsioJackDriver::controlPanel()
{
    return ASE_NotPresent;
}

void AsioJackDriver::Silence(uint32_t frames) noexcept
{
    // Output ports are zeroed in each cycle that delivers no block, so they carry silence instead
    // of stale data.
    for (jack_port_t* port : outputPorts_)
        if (void* buffer = jack_port_get_buffer(port, frames))
            std::memset(buffer, 0, frames * sizeof(float));
}

int AsioJackDriver::Process(uint32_t frames) noexcept
{
    // The count is raised with a sequentially consistent add, paired with stop's store of
    // started_. Either stop sees this cycle counted, or the cycle sees started_ cleared.
    inProcess_.fetch_add(1);
    const int result = ProcessBlock(frames);
    inProcess_.fetch_sub(1, std::memory_order_release);
    return result;
}

int AsioJackDriver::ProcessBlock(uint32_t frames) noexcept
{
    const ASIOCallbacks* callbacks = callbacks_.load(std::memory_order_acquire);
    // A cycle is silenced when the driver is not started, when a reset is pending, when it has no
    // callbacks, or when the period differs from the created buffer size.
    if (!started_.load() || mismatch_.load(std::memory_order_acquire) || !callbacks ||
        static_cast<int32_t>(frames) != bufferSize_) {
        Silence(frames);
        return 0;
    }
    // The half is read once and used for the copies in, the host's call and the copies out.
    const int32_t index = index_;
    const size_t bytes = frames * sizeof(float);
    for (Channel& channel : channels_)
        if (channel.input)
            std::memcpy(channel.halves[index].data(), jack_port_get_buffer(channel.port, frames), bytes);
    if (callbacks->bufferSwitch)
        callbacks->bufferSwitch(index, 1);
    for (Channel& channel : channels_)
        if (!channel.input)
            std::memcpy(jack_port_get_buffer(channel.port, frames), channel.halves[index].data(), bytes);
    // Halves alternate 0, 1, 0, … once per delivered block.
    index_ = index ^ 1;
    // The position advances only for delivered blocks: a silenced 256-frame period leaves it
    // unchanged.
    position_.fetch_add(frames, std::memory_order_acq_rel);
    return 0;
}

void AsioJackDriver::RequestReset() noexcept
{
    // The flag is set before the host is told, so cycles from now on are silenced and start
    // refuses until createBuffers runs again.
    mismatch_.store(true, std::memory_order_release);
    const ASIOCallbacks* callbacks = callbacks_.load(std::memory_order_acquire);
    if (callbacks && callbacks->asioMessage)
        callbacks->asioMessage(kAsioResetRequest, 0, nullptr, nullptr);
}

// Each callback runs shielded from JACK's asynchronous thread cancel
// (platform/CancelShield.h).
int AsioJackDriver::ProcessTrampoline(uint32_t frames, void* self)
{
    return kg::platform::CallShieldedFromCancel([&] { return static_cast<AsioJackDriver*>(self)->Process(frames); });
}

int AsioJackDriver::BufferSizeTrampoline(uint32_t frames, void* self)
{
    return kg::platform::CallShieldedFromCancel([&] {
        auto* driver = static_cast<AsioJackDriver*>(self);
        // bufferSize_ 0 means there are no buffers, so nothing needs resetting. Buffers made at
        // 256 frames followed by a switch to 512 ask for a reset.
        if (driver->bufferSize_ != 0 && static_cast<int32_t>(frames) != driver->bufferSize_)
            driver->RequestReset();
        return 0;
    });
}

int AsioJackDriver::SampleRateTrampoline(uint32_t rate, void* self)
{
    return kg::platform::CallShieldedFromCancel([&] {
        auto* driver = static_cast<AsioJackDriver*>(self);
        // As for the period: a rate different from the one at createBuffers asks for a reset once
        // buffers exist.
        if (driver->bufferSize_ != 0 && static_cast<double>(rate) != driver->createdRate_)
            driver->RequestReset();
        return 0;
    });
}

void AsioJackDriver::ShutdownTrampoline(void* self)
{
    // Only a flag is set here. stop, ClientName and the destructor read it to avoid further JACK
    // calls or the client's close.
    static_cast<AsioJackDriver*>(self)->serverGone_.store(true, std::memory_order_release);
}

int AsioJackDriver::XrunTrampoline(void* self)
{
    // Overruns are only counted here; the host is not told of them.
    static_cast<AsioJackDriver*>(self)->xruns_.fetch_add(1, std::memory_order_acq_rel);
    return 0;
}

void AsioJackDriver::ThreadInitTrampoline(void*)
{
    // Each JACK thread of this client gets denormals disabled before it runs any callback.
    kg::platform::DisableDenormalsOnThisThread();
}
