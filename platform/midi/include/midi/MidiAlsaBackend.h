#pragma once
#include "midi/MidiBackend.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct _snd_seq;

/** MIDI devices of the ALSA sequencer. An input device is a port another
 *  client lets others read from (a keyboard, a virtual keyboard, a bridge);
 *  an output device is a port others may write to. The sequencer clients are
 *  made at the first listing; without a sequencer (no /dev/snd/seq) the
 *  backend lists nothing.
 *
 *  Opening an input subscribes the device port to the backend's own port;
 *  a reader thread turns the channel messages that arrive into short
 *  messages for that input's sink, and reports a device whose port or
 *  client goes away. Methods are for the owner thread. */
class MidiAlsaBackend final : public MidiBackend {
public:
    MidiAlsaBackend();
    /** Stops the reader thread and closes the sequencer clients. */
    ~MidiAlsaBackend() override;
    MidiAlsaBackend(const MidiAlsaBackend&) = delete;
    MidiAlsaBackend& operator=(const MidiAlsaBackend&) = delete;

    /** True once the sequencer could be opened. */
    bool Available();

    std::vector<Device> ListInputs() override;
    std::vector<Device> ListOutputs() override;
    uint32_t OpenInput(const std::string& id, MidiInputSink* sink, void*& token) override;
    void CloseInput(void* token) override;
    uint32_t CheckOutput(const std::string& id) override;

private:
    struct Input {
        int client = -1;
        int port = -1;
        MidiInputSink* sink = nullptr;
        bool lost = false;
    };

    bool Connect();
    /** Connects and reads the "client:port" of `id`; answers the error code
     *  of the open calls, or MMSYSERR_NOERROR. */
    uint32_t Find(const std::string& id, int& client, int& port);
    std::vector<Device> List(unsigned capabilities);
    void Read();
    void Handle(const void* event, bool more);

    _snd_seq* control_ = nullptr;
    _snd_seq* input_ = nullptr;
    int inputClient_ = -1;
    int inputPort_ = -1;
    bool tried_ = false;
    int wakeFds_[2] = {-1, -1};
    std::thread reader_;
    std::atomic<bool> quit_{false};

    // Held by the reader thread while it delivers, so CloseInput waits for a
    // delivery in progress.
    std::mutex mutex_;
    std::map<Input*, bool> inputs_;
};
