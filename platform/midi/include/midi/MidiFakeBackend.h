#pragma once
#include "midi/MidiBackend.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

/** A MIDI backend for tests: devices are added and removed by name, input
 *  is sent by the test and delivered on the sending thread (which plays the
 *  backend's delivery thread), and opening can be made to fail. Any thread
 *  may call the test-side methods. */
class MidiFakeBackend final : public MidiBackend {
public:
    /** Adds an input device named `name` (its id is the name). */
    void AddInput(const std::string& name);
    void AddOutput(const std::string& name);
    /** Removes the device; when it is open its sink hears OnDeviceLost. */
    void RemoveInput(const std::string& name);
    /** OpenInput of `name` answers `code` (0 again to open normally). */
    void FailInputOpen(const std::string& name, uint32_t code);
    void FailOutputOpen(const std::string& name, uint32_t code);
    /** Delivers a short message to the open input `name`; false when it is
     *  not open. `more` marks further messages waiting. */
    bool Send(const std::string& name, uint8_t status, uint8_t data1, uint8_t data2, bool more = false);
    /** How many inputs are open now. */
    int OpenInputCount() const;
    /** How many times an input was opened or closed in all. */
    int InputOpenCalls() const;
    int InputCloseCalls() const;

    std::vector<Device> ListInputs() override;
    std::vector<Device> ListOutputs() override;
    uint32_t OpenInput(const std::string& id, MidiInputSink* sink, void*& token) override;
    void CloseInput(void* token) override;
    uint32_t CheckOutput(const std::string& id) override;

private:
    struct Port {
        std::string name;
        MidiInputSink* sink = nullptr;
        bool lost = false;
    };

    /** The devices `names` lists, each with its name as id. */
    std::vector<Device> ListNamed(const std::vector<std::string>& names) const;

    mutable std::mutex mutex_;
    std::vector<std::string> inputs_;
    std::vector<std::string> outputs_;
    std::map<std::string, uint32_t> inputFailures_;
    std::map<std::string, uint32_t> outputFailures_;
    std::vector<Port*> open_;
    int openCalls_ = 0;
    int closeCalls_ = 0;
};
