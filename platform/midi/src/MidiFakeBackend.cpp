/*
 * A test backend that keeps named input and output lists, lets a test inject open failures,
 * removals and messages, and counts input open and close calls. Each device's id is its name.
 * Every open input is a Port in open_, created by OpenInput and freed by CloseInput, and its
 * address serves as the token. Every member takes mutex_.
 */
#include "midi/MidiFakeBackend.h"

#include "midi/MidiCalls.h"

#include <algorithm>

void MidiFakeBackend::AddInput(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    inputs_.push_back(name);
}

void MidiFakeBackend::AddOutput(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    outputs_.push_back(name);
}

// Each open input of that name is told once. The lost flag keeps later removals and Send away from
// it, while its Port stays until CloseInput.
void MidiFakeBackend::RemoveInput(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    inputs_.erase(std::remove(inputs_.begin(), inputs_.end(), name), inputs_.end());
    for (Port* port : open_) {
        if (port->name == name && !port->lost) {
            port->lost = true;
            port->sink->OnDeviceLost();
        }
    }
}

// A code of zero turns the injected failure off.
void MidiFakeBackend::FailInputOpen(const std::string& name, uint32_t code)
{
    std::lock_guard<std::mutex> lock(mutex_);
    inputFailures_[name] = code;
}

void MidiFakeBackend::FailOutputOpen(const std::string& name, uint32_t code)
{
    std::lock_guard<std::mutex> lock(mutex_);
    outputFailures_[name] = code;
}

bool MidiFakeBackend::Send(const std::string& name, uint8_t status, uint8_t data1, uint8_t data2, bool more)
{
    // The lock is held while the sink runs, as a real backend's delivery
    // thread holds it, so CloseInput waits for a delivery in progress.
    std::lock_guard<std::mutex> lock(mutex_);
    bool sent = false;
    for (Port* port : open_) {
        if (port->name == name && !port->lost) {
            // Example: status 0x90, data1 60 and data2 100 pack to 0x643C90. The return value says
            // whether any open input received the message.
            port->sink->OnShortMessage(uint32_t(status) | uint32_t(data1) << 8 | uint32_t(data2) << 16, more);
            sent = true;
        }
    }
    return sent;
}

int MidiFakeBackend::OpenInputCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return int(open_.size());
}

int MidiFakeBackend::InputOpenCalls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return openCalls_;
}

int MidiFakeBackend::InputCloseCalls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return closeCalls_;
}

std::vector<MidiBackend::Device> MidiFakeBackend::ListInputs()
{
    return ListNamed(inputs_);
}

std::vector<MidiBackend::Device> MidiFakeBackend::ListOutputs()
{
    return ListNamed(outputs_);
}

std::vector<MidiBackend::Device> MidiFakeBackend::ListNamed(const std::vector<std::string>& names) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Device> list;
    for (const auto& name : names)
        list.push_back({name, name});
    return list;
}

// Checks run in order: injected failure, existence, then already open. openCalls_ counts every
// attempt, including failed ones.
uint32_t MidiFakeBackend::OpenInput(const std::string& id, MidiInputSink* sink, void*& token)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++openCalls_;
    if (auto failure = inputFailures_.find(id); failure != inputFailures_.end() && failure->second != 0)
        return failure->second;
    if (std::find(inputs_.begin(), inputs_.end(), id) == inputs_.end())
        return MMSYSERR_BADDEVICEID;
    // A lost but unclosed port still blocks reopening the same name.
    for (const Port* port : open_)
        if (port->name == id)
            return MMSYSERR_ALLOCATED;
    auto* port = new Port{id, sink, false};
    open_.push_back(port);
    token = port;
    return MMSYSERR_NOERROR;
}

void MidiFakeBackend::CloseInput(void* token)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted whether or not the token is in open_.
    ++closeCalls_;
    auto* port = static_cast<Port*>(token);
    open_.erase(std::remove(open_.begin(), open_.end(), port), open_.end());
    delete port;
}

// Same checks as OpenInput except the already-open one, with nothing allocated or counted.
uint32_t MidiFakeBackend::CheckOutput(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto failure = outputFailures_.find(id); failure != outputFailures_.end() && failure->second != 0)
        return failure->second;
    if (std::find(outputs_.begin(), outputs_.end(), id) == outputs_.end())
        return MMSYSERR_BADDEVICEID;
    return MMSYSERR_NOERROR;
}
