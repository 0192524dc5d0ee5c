/*
 * These are the host-facing ASIO entry points, each a free function that forwards to whichever
 * driver the driver list has made current. The list is created on the first load and kept in a
 * function-local static. The current driver is also published through an atomic pointer, so the
 * driver thread's two calls (sample position and output ready) can read it without touching the
 * list. A load clears that pointer before the list swaps drivers and publishes the result
 * afterwards; a failed init or ASIOExit clears it again. Without a current driver, most calls
 * return ASE_NotPresent and fill their out-parameters with neutral values.
 */
#include "asio/AsioDriverCalls.h"

#include <atomic>
#include <cstring>

namespace {

std::unique_ptr<AsioDriverList>& ListHolder()
{
    static std::unique_ptr<AsioDriverList> list;
    return list;
}

// Written on the module's thread while the driver is stopped; the driver
// thread reads it for its two calls.
std::atomic<IAsioDriver*> g_current{nullptr};

IAsioDriver* Current()
{
    return g_current.load(std::memory_order_acquire);
}

void CopyText(char* target, size_t size, const char* text)
{
    // strncpy leaves the text unterminated when it does not fit in size - 1 bytes, so the last
    // byte is set explicitly.
    std::strncpy(target, text, size - 1);
    target[size - 1] = '\0';
}

/** Calls `call` on the current driver; ASE_NotPresent without one. */
template <class... Params, class... Args>
ASIOError Forward(ASIOError (IAsioDriver::*call)(Params...), Args... args)
{
    // The member pointer fixes the parameter types, and the arguments are passed through as given,
    // so one template serves every call whose only driver-less answer is ASE_NotPresent.
    IAsioDriver* driver = Current();
    return driver ? (driver->*call)(args...) : ASE_NotPresent;
}

/** Asks the current driver for an input and an output figure; without a
 *  driver both are 0. */
ASIOError AskPair(int32_t* input, int32_t* output, ASIOError (IAsioDriver::*ask)(int32_t*, int32_t*))
{
    IAsioDriver* driver = Current();
    if (!driver) {
        if (input)
            *input = 0;
        if (output)
            *output = 0;
        return ASE_NotPresent;
    }
    return (driver->*ask)(input, output);
}

} // namespace

AsioDriverList* GetAsioDriverList()
{
    return ListHolder().get();
}

void ReplaceAsioDriverList(std::unique_ptr<AsioDriverList> list)
{
    // The published pointer is cleared before the old list and the drivers it owns are destroyed,
    // so g_current never points into a list being torn down.
    g_current.store(nullptr, std::memory_order_release);
    ListHolder().reset();
    ListHolder() = std::move(list);
}

bool LoadAsioDriver(const char16_t* name)
{
    if (!ListHolder()) {
        // A failure while building the list is reported as a failed load, and no exception leaves
        // the entry point.
        try {
            ListHolder() = std::make_unique<AsioDriverList>();
        } catch (...) {
            return false;
        }
    }
    // LoadDriver closes the current driver before opening the new one, so the published pointer
    // has to be cleared before that driver object is destroyed.
    g_current.store(nullptr, std::memory_order_release);
    const bool loaded = ListHolder()->LoadDriver(name);
    // This publishes whatever the list now holds: the new driver on success, the previous one if
    // the fallback reopened it, or null.
    g_current.store(ListHolder()->GetCurrentDriver(), std::memory_order_release);
    return loaded;
}

IAsioDriver* GetCurrentAsioDriver()
{
    return Current();
}

ASIOError ASIOInit(ASIODriverInfo* info)
{
    if (!info)
        return ASE_InvalidParameter;
    // The version and a placeholder name are written first, so these fields are readable even when
    // no driver is present.
    info->driverVersion = 0;
    CopyText(info->name, sizeof info->name, "No ASIO Driver");
    IAsioDriver* driver = Current();
    if (!driver)
        return ASE_NotPresent;
    if (driver->init(info->sysRef)) {
        CopyText(info->errorMessage, sizeof info->errorMessage, "No ASIO Driver Error");
        driver->getDriverName(info->name);
        // Terminates the name even if the driver wrote all 32 bytes.
        info->name[sizeof info->name - 1] = '\0';
        info->driverVersion = driver->getDriverVersion();
        return ASE_OK;
    }
    driver->getErrorMessage(info->errorMessage);
    info->errorMessage[sizeof info->errorMessage - 1] = '\0';
    // The object stays with its list entry until the entry is closed.
    g_current.store(nullptr, std::memory_order_release);
    return ASE_NotPresent;
}

ASIOError ASIOExit()
{
    // The entry is closed only while a driver is published. After a failed ASIOInit the list's
    // entry keeps its object until a later load or a list replacement closes it.
    if (Current() && ListHolder())
        ListHolder()->RemoveCurrentDriver();
    g_current.store(nullptr, std::memory_order_release);
    return ASE_OK;
}

ASIOError ASIOStart()
{
    return Forward(&IAsioDriver::start);
}

ASIOError ASIOStop()
{
    return Forward(&IAsioDriver::stop);
}

ASIOError ASIOGetChannels(int32_t* inputs, int32_t* outputs)
{
    // Without a driver, AskPair sets both counts to 0.
    return AskPair(inputs, outputs, &IAsioDriver::getChannels);
}

ASIOError ASIOGetLatencies(int32_t* inputLatency, int32_t* outputLatency)
{
    return AskPair(inputLatency, outputLatency, &IAsioDriver::getLatencies);
}

ASIOError ASIOGetBufferSize(int32_t* minimum, int32_t* maximum, int32_t* preferred, int32_t* granularity)
{
    IAsioDriver* driver = Current();
    if (!driver) {
        // Each non-null out-parameter is set to 0. Null ones are skipped.
        for (int32_t* value : {minimum, maximum, preferred, granularity})
            if (value)
                *value = 0;
        return ASE_NotPresent;
    }
    return driver->getBufferSize(minimum, maximum, preferred, granularity);
}

ASIOError ASIOCanSampleRate(double rate)
{
    return Forward(&IAsioDriver::canSampleRate, rate);
}

ASIOError ASIOGetSampleRate(double* rate)
{
    return Forward(&IAsioDriver::getSampleRate, rate);
}

ASIOError ASIOSetSampleRate(double rate)
{
    return Forward(&IAsioDriver::setSampleRate, rate);
}

ASIOError ASIOGetSamplePosition(int64_t* position, int64_t* systemTime)
{
    // This runs on the driver thread and reads only the atomic pointer, never the list.
    return Forward(&IAsioDriver::getSamplePosition, position, systemTime);
}

ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info)
{
    IAsioDriver* driver = Current();
    if (!driver) {
        if (info) {
            // Placeholder values, so a host that ignores the error still reads a defined group and
            // a terminated name.
            info->channelGroup = -1;
            info->type = 0;
            CopyText(info->name, sizeof info->name, "None");
        }
        return ASE_NotPresent;
    }
    return driver->getChannelInfo(info);
}

ASIOError ASIOCreateBuffers(ASIOBufferInfo* infos, int32_t count, int32_t bufferSize, const ASIOCallbacks* callbacks)
{
    IAsioDriver* driver = Current();
    if (!driver) {
        // Both buffer pointers of every listed channel are cleared, so the host keeps no stale
        // pointers. A null infos skips the loop.
        for (int32_t i = 0; infos && i < count; ++i)
            infos[i].buffers[0] = infos[i].buffers[1] = nullptr;
        return ASE_NotPresent;
    }
    return driver->createBuffers(infos, count, bufferSize, callbacks);
}

ASIOError ASIOControlPanel()
{
    return Forward(&IAsioDriver::controlPanel);
}

ASIOError ASIOOutputReady()
{
    return Forward(&IAsioDriver::outputReady);
}

bool ASIODriverSchedulesItsThread()
{
    IAsioDriver* driver = Current();
    // Without a driver this answers false; by the interface's rule the host may then set the
    // thread's affinity and priority itself.
    return driver && driver->schedulesItsThread();
}

bool ASIODriverDisconnected()
{
    IAsioDriver* driver = Current();
    // Having no driver is not reported as a disconnection.
    return driver && driver->isDisconnected();
}
