#include "midi/MidiAlsaBackend.h"

#include "midi/MidiCalls.h"

#include <alsa/asoundlib.h>

#include <cstdio>
#include <utility>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Address(int client, int port)
{
    return std::to_string(client) + ":" + std::to_string(port);
}

bool ParseAddress(const std::string& id, int& client, int& port)
{
    char tail = 0;
    return std::sscanf(id.c_str(), "%d:%d%c", &client, &port, &tail) == 2 && client >= 0 && port >= 0;
}

uint32_t Pack(unsigned status, unsigned data1, unsigned data2)
{
    return (status & 0xFF) | (data1 & 0x7F) << 8 | (data2 & 0x7F) << 16;
}

/** The status byte (channel 0) of a note or one-data-byte channel event. */
unsigned StatusOf(snd_seq_event_type_t type)
{
    constexpr std::pair<snd_seq_event_type_t, unsigned> kStatus[] = {{SND_SEQ_EVENT_NOTEOFF, 0x80},
                                                                     {SND_SEQ_EVENT_NOTEON, 0x90},
                                                                     {SND_SEQ_EVENT_KEYPRESS, 0xA0},
                                                                     {SND_SEQ_EVENT_PGMCHANGE, 0xC0},
                                                                     {SND_SEQ_EVENT_CHANPRESS, 0xD0}};
    for (const auto& [kind, status] : kStatus)
        if (kind == type)
            return status;
    return 0;
}

/** Subscribes (or unsubscribes) `dest` to the events of `sender`; answers
 *  the sequencer's result. */
int Subscribe(snd_seq_t* seq, bool subscribe, snd_seq_addr_t sender, snd_seq_addr_t dest)
{
    snd_seq_port_subscribe_t* subscription = nullptr;
    snd_seq_port_subscribe_alloca(&subscription);
    snd_seq_port_subscribe_set_sender(subscription, &sender);
    snd_seq_port_subscribe_set_dest(subscription, &dest);
    return subscribe ? snd_seq_subscribe_port(seq, subscription) : snd_seq_unsubscribe_port(seq, subscription);
}

} // namespace

MidiAlsaBackend::MidiAlsaBackend() = default;

MidiAlsaBackend::~MidiAlsaBackend()
{
    if (reader_.joinable()) {
        quit_.store(true);
        const char wake = 1;
        [[maybe_unused]] ssize_t n = write(wakeFds_[1], &wake, 1);
        reader_.join();
    }
    for (int fd : wakeFds_)
        if (fd >= 0)
            close(fd);
    for (auto& [input, open] : inputs_)
        delete input;
    if (input_)
        snd_seq_close(input_);
    if (control_)
        snd_seq_close(control_);
}

bool MidiAlsaBackend::Available()
{
    return Connect();
}

bool MidiAlsaBackend::Connect()
{
    if (tried_)
        return input_ != nullptr;
    tried_ = true;
    // The sequencer device is optional; a machine without one lists nothing.
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
        return false;
    if (snd_seq_open(&control_, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
        control_ = nullptr;
        return false;
    }
    if (snd_seq_open(&input_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
        input_ = nullptr;
        snd_seq_close(control_);
        control_ = nullptr;
        return false;
    }
    snd_seq_set_client_name(control_, "tonehost control");
    snd_seq_set_client_name(input_, "tonehost");
    inputClient_ = snd_seq_client_id(input_);
    inputPort_ = snd_seq_create_simple_port(input_, "MIDI In", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (inputPort_ < 0 || pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) {
        snd_seq_close(input_);
        snd_seq_close(control_);
        input_ = control_ = nullptr;
        return false;
    }
    // Ports and clients that go away are announced by the system client.
    snd_seq_connect_from(input_, inputPort_, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    reader_ = std::thread([this] { Read(); });
    return true;
}

std::vector<MidiBackend::Device> MidiAlsaBackend::List(unsigned capabilities)
{
    std::vector<Device> list;
    if (!Connect())
        return list;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    const int own = snd_seq_client_id(control_);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(control_, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == own || id == inputClient_)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(control_, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            if ((caps & capabilities) != capabilities || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            list.push_back({Address(id, snd_seq_port_info_get_port(port)), snd_seq_port_info_get_name(port)});
        }
    }
    return list;
}

std::vector<MidiBackend::Device> MidiAlsaBackend::ListInputs()
{
    return List(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
}

std::vector<MidiBackend::Device> MidiAlsaBackend::ListOutputs()
{
    return List(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
}

uint32_t MidiAlsaBackend::Find(const std::string& id, int& client, int& port)
{
    if (!Connect())
        return MMSYSERR_NODRIVER;
    return ParseAddress(id, client, port) ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID;
}

uint32_t MidiAlsaBackend::OpenInput(const std::string& id, MidiInputSink* sink, void*& token)
{
    int client = 0;
    int port = 0;
    if (const uint32_t found = Find(id, client, port); found != MMSYSERR_NOERROR)
        return found;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [input, open] : inputs_)
            if (input->client == client && input->port == port && !input->lost)
                return MMSYSERR_ALLOCATED;
    }
    auto* input = new Input{client, port, sink, false};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        inputs_.emplace(input, true);
    }
    const int result =
        Subscribe(control_, true, {uint8_t(client), uint8_t(port)}, {uint8_t(inputClient_), uint8_t(inputPort_)});
    // Subscribing twice (another input of the same port) is not an error.
    if (result < 0 && result != -EBUSY) {
        std::lock_guard<std::mutex> lock(mutex_);
        inputs_.erase(input);
        delete input;
        return result == -ENOENT || result == -ENXIO ? MMSYSERR_BADDEVICEID : MMSYSERR_ERROR;
    }
    token = input;
    return MMSYSERR_NOERROR;
}

void MidiAlsaBackend::CloseInput(void* token)
{
    auto* input = static_cast<Input*>(token);
    bool lost = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lost = input->lost;
        inputs_.erase(input);
    }
    if (!lost && control_) {
        Subscribe(control_, false, {uint8_t(input->client), uint8_t(input->port)},
                  {uint8_t(inputClient_), uint8_t(inputPort_)});
    }
    delete input;
}

uint32_t MidiAlsaBackend::CheckOutput(const std::string& id)
{
    int client = 0;
    int port = 0;
    if (const uint32_t found = Find(id, client, port); found != MMSYSERR_NOERROR)
        return found;
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    if (snd_seq_get_any_port_info(control_, client, port, info) < 0)
        return MMSYSERR_BADDEVICEID;
    return MMSYSERR_NOERROR;
}

void MidiAlsaBackend::Read()
{
    const int count = snd_seq_poll_descriptors_count(input_, POLLIN);
    std::vector<pollfd> fds(size_t(count) + 1);
    snd_seq_poll_descriptors(input_, fds.data(), unsigned(count), POLLIN);
    fds[size_t(count)] = pollfd{wakeFds_[0], POLLIN, 0};
    while (!quit_.load()) {
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        snd_seq_event_t* event = nullptr;
        int result = 0;
        while (!quit_.load() && (result = snd_seq_event_input(input_, &event)) >= 0) {
            if (event)
                Handle(event, snd_seq_event_input_pending(input_, 0) > 0);
        }
        if (result == -ENOSPC)
            continue; // the input queue overran: what was lost is lost
    }
}

void MidiAlsaBackend::Handle(const void* data, bool more)
{
    const auto* event = static_cast<const snd_seq_event_t*>(data);
    std::lock_guard<std::mutex> lock(mutex_);
    switch (event->type) {
    case SND_SEQ_EVENT_PORT_EXIT:
    case SND_SEQ_EVENT_CLIENT_EXIT: {
        const bool wholeClient = event->type == SND_SEQ_EVENT_CLIENT_EXIT;
        for (auto& [input, open] : inputs_) {
            if (input->lost || input->client != event->data.addr.client)
                continue;
            if (!wholeClient && input->port != event->data.addr.port)
                continue;
            input->lost = true;
            input->sink->OnDeviceLost();
        }
        return;
    }
    default:
        break;
    }
    uint32_t packed = 0;
    const auto& note = event->data.note;
    const auto& control = event->data.control;
    switch (event->type) {
    case SND_SEQ_EVENT_NOTEON:
    case SND_SEQ_EVENT_NOTEOFF:
    case SND_SEQ_EVENT_KEYPRESS:
        packed = Pack(StatusOf(event->type) | note.channel, note.note, note.velocity);
        break;
    case SND_SEQ_EVENT_CONTROLLER:
        packed = Pack(0xB0 | control.channel, control.param, control.value);
        break;
    case SND_SEQ_EVENT_PGMCHANGE:
    case SND_SEQ_EVENT_CHANPRESS:
        packed = Pack(StatusOf(event->type) | control.channel, control.value, 0);
        break;
    case SND_SEQ_EVENT_PITCHBEND: {
        const int value = control.value + 8192;
        packed = Pack(0xE0 | control.channel, value & 0x7F, (value >> 7) & 0x7F);
        break;
    }
    default:
        return;
    }
    for (auto& [input, open] : inputs_)
        if (!input->lost && input->client == event->source.client && input->port == event->source.port)
            input->sink->OnShortMessage(packed, more);
}
