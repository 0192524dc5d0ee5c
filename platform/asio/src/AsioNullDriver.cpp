#include "asio/AsioNullDriver.h"

#include <algorithm>
#include <chrono>

AsioNullDriver::AsioNullDriver(AsioNullDriverOptions options) : options_(std::move(options)), rate_(options_.sampleRate)
{
}

AsioNullDriver::~AsioNullDriver()
{
    started_.store(false, std::memory_order_release);
    if (clock_.joinable())
        clock_.join();
}

bool AsioNullDriver::init(void*)
{
    if (options_.failInit) {
        error_ = "The Null device is switched off";
        return false;
    }
    return true;
}

void AsioNullDriver::getDriverName(char* name)
{
    CopyText(name, 32, options_.name);
}

ASIOError AsioNullDriver::start()
{
    if (options_.failStart || channels_.empty())
        return ASE_HWMalfunction;
    if (started_.exchange(true, std::memory_order_acq_rel))
        return ASE_OK;
    if (options_.clockMicroseconds > 0) {
        clock_ = std::thread([this] {
            int64_t blocks = 0;
            auto next = std::chrono::steady_clock::now();
            while (started_.load(std::memory_order_acquire)) {
                next += std::chrono::microseconds(options_.clockMicroseconds);
                std::this_thread::sleep_until(next);
                if (Step() && options_.resetEveryBlocks > 0 && ++blocks % options_.resetEveryBlocks == 0)
                    SendMessage(kAsioResetRequest, 0);
            }
        });
    }
    return ASE_OK;
}

ASIOError AsioNullDriver::stop()
{
    if (options_.failStop)
        return ASE_HWMalfunction;
    if (clock_.joinable() && clock_.get_id() == std::this_thread::get_id())
        return ASE_InvalidMode; // a callback cannot wait for itself
    started_.store(false, std::memory_order_release);
    if (clock_.joinable())
        clock_.join();
    return ASE_OK;
}

ASIOError AsioNullDriver::getChannels(int32_t* inputs, int32_t* outputs)
{
    if (!inputs || !outputs)
        return ASE_InvalidParameter;
    *inputs = options_.inputs;
    *outputs = options_.outputs;
    return ASE_OK;
}

ASIOError AsioNullDriver::getLatencies(int32_t* inputLatency, int32_t* outputLatency)
{
    if (!inputLatency || !outputLatency)
        return ASE_InvalidParameter;
    *inputLatency = options_.inputLatency;
    *outputLatency = options_.outputLatency;
    return ASE_OK;
}

ASIOError AsioNullDriver::getBufferSize(int32_t* minimum, int32_t* maximum, int32_t* preferred, int32_t* granularity)
{
    if (!minimum || !maximum || !preferred || !granularity)
        return ASE_InvalidParameter;
    *minimum = options_.minimumSize;
    *maximum = options_.maximumSize;
    *preferred = options_.preferredSize;
    *granularity = options_.granularity;
    return ASE_OK;
}

ASIOError AsioNullDriver::canSampleRate(double rate)
{
    const auto& rates = options_.sampleRates;
    return std::find(rates.begin(), rates.end(), rate) != rates.end() ? ASE_OK : ASE_NoClock;
}

ASIOError AsioNullDriver::getSampleRate(double* rate)
{
    if (!rate)
        return ASE_InvalidParameter;
    *rate = rate_;
    return ASE_OK;
}

ASIOError AsioNullDriver::setSampleRate(double rate)
{
    if (canSampleRate(rate) != ASE_OK)
        return ASE_NoClock;
    if (started_.load(std::memory_order_acquire) && rate != rate_)
        return ASE_InvalidMode;
    rate_ = rate;
    return ASE_OK;
}

ASIOError AsioNullDriver::getSamplePosition(int64_t* position, int64_t* systemTime)
{
    if (!position || !systemTime)
        return ASE_InvalidParameter;
    *position = position_.load(std::memory_order_acquire);
    *systemTime =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return ASE_OK;
}

ASIOError AsioNullDriver::getChannelInfo(ASIOChannelInfo* info)
{
    if (!info)
        return ASE_InvalidParameter;
    const int32_t count = info->isInput ? options_.inputs : options_.outputs;
    if (info->channel < 0 || info->channel >= count)
        return ASE_InvalidParameter;
    const int32_t flat = info->isInput ? info->channel : options_.inputs + info->channel;
    const auto& inactive = options_.inactiveChannels;
    info->isActive = std::find(inactive.begin(), inactive.end(), flat) == inactive.end() ? 1 : 0;
    info->channelGroup = 0;
    info->type = options_.sampleType;
    CopyText(info->name, 32, (info->isInput ? "Null In " : "Null Out ") + std::to_string(info->channel + 1));
    return ASE_OK;
}

int32_t AsioNullDriver::SampleBytes(int32_t type)
{
    switch (type) {
    case ASIOSTInt16MSB:
    case ASIOSTInt16LSB:
        return 2;
    case ASIOSTInt24MSB:
    case ASIOSTInt24LSB:
        return 3;
    case ASIOSTFloat64MSB:
    case ASIOSTFloat64LSB:
        return 8;
    default:
        return 4;
    }
}

ASIOError AsioNullDriver::createBuffers(ASIOBufferInfo* infos, int32_t count, int32_t bufferSize,
                                        const ASIOCallbacks* callbacks)
{
    if (started_.load(std::memory_order_acquire))
        return ASE_InvalidMode;
    disposeBuffers();
    if (options_.failCreateBuffers)
        return ASE_NoMemory;
    if (!infos || count < 0 || !callbacks || bufferSize < options_.minimumSize || bufferSize > options_.maximumSize)
        return ASE_InvalidMode;
    const size_t bytes = static_cast<size_t>(bufferSize) * static_cast<size_t>(SampleBytes(options_.sampleType));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t limit = infos[i].isInput ? options_.inputs : options_.outputs;
        if (infos[i].channelNum < 0 || infos[i].channelNum >= limit) {
            disposeBuffers();
            return ASE_InvalidParameter;
        }
    }
    channels_.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        Channel& channel = channels_[static_cast<size_t>(i)];
        channel.input = infos[i].isInput != 0;
        channel.number = infos[i].channelNum;
        for (int half = 0; half < 2; ++half) {
            channel.halves[half].assign(bytes, 0);
            infos[i].buffers[half] = channel.halves[half].data();
        }
    }
    bufferSize_ = bufferSize;
    callbacks_ = callbacks;
    index_ = 0;
    return ASE_OK;
}

ASIOError AsioNullDriver::disposeBuffers()
{
    if (started_.load(std::memory_order_acquire))
        return ASE_InvalidMode;
    channels_.clear();
    callbacks_ = nullptr;
    bufferSize_ = 0;
    return ASE_OK;
}

ASIOError AsioNullDriver::controlPanel()
{
    return ASE_OK;
}

ASIOError AsioNullDriver::outputReady()
{
    if (!options_.postOutput)
        return ASE_NotPresent;
    outputReadyCount_.fetch_add(1, std::memory_order_acq_rel);
    return ASE_OK;
}

bool AsioNullDriver::Step()
{
    if (!started_.load(std::memory_order_acquire) || stalled_.load(std::memory_order_acquire) || !callbacks_)
        return false;
    if (callbacks_->bufferSwitch)
        callbacks_->bufferSwitch(index_, 1);
    index_ ^= 1;
    position_.fetch_add(bufferSize_, std::memory_order_acq_rel);
    return true;
}

int32_t AsioNullDriver::SendMessage(int32_t selector, int32_t value)
{
    if (!callbacks_ || !callbacks_->asioMessage)
        return 0;
    return callbacks_->asioMessage(selector, value, nullptr, nullptr);
}

void* AsioNullDriver::Buffer(bool input, int32_t channel, int32_t index) const
{
    for (const Channel& c : channels_)
        if (c.input == input && c.number == channel && (index == 0 || index == 1))
            return const_cast<unsigned char*>(c.halves[index].data());
    return nullptr;
}
