#pragma once
#include "asio/AsioTypes.h"

#include <cstdint>

/** One audio driver object. The host makes at most one current at a time,
 *  through the driver list. Every call but getSamplePosition and outputReady
 *  comes from the host's control thread while the driver is stopped or
 *  running; the callbacks come from the driver's own thread between start
 *  and stop. Destroying a driver stops it first and waits until no callback
 *  runs any more, so the host may free what its callbacks use afterwards. */
class IAsioDriver {
public:
    virtual ~IAsioDriver() = default;

    /** Opens the device; false with a reason for getErrorMessage. */
    virtual bool init(void* sysRef) = 0;
    /** Writes the name, at most 32 bytes with the terminator. */
    virtual void getDriverName(char* name) = 0;
    virtual int32_t getDriverVersion() = 0;
    /** Writes the last error, at most 124 bytes with the terminator. */
    virtual void getErrorMessage(char* message) = 0;
    virtual ASIOError start() = 0;
    virtual ASIOError stop() = 0;
    virtual ASIOError getChannels(int32_t* inputs, int32_t* outputs) = 0;
    virtual ASIOError getLatencies(int32_t* inputLatency, int32_t* outputLatency) = 0;
    virtual ASIOError getBufferSize(int32_t* minimum, int32_t* maximum, int32_t* preferred, int32_t* granularity) = 0;
    virtual ASIOError canSampleRate(double rate) = 0;
    virtual ASIOError getSampleRate(double* rate) = 0;
    virtual ASIOError setSampleRate(double rate) = 0;
    /** [driver thread] The position of the current block and the system time
     *  in nanoseconds. */
    virtual ASIOError getSamplePosition(int64_t* position, int64_t* systemTime) = 0;
    virtual ASIOError getChannelInfo(ASIOChannelInfo* info) = 0;
    /** Makes a double buffer of bufferSize samples for every listed channel
     *  and keeps the callbacks; buffers made earlier are released first. */
    virtual ASIOError createBuffers(ASIOBufferInfo* infos, int32_t count, int32_t bufferSize,
                                    const ASIOCallbacks* callbacks) = 0;
    virtual ASIOError disposeBuffers() = 0;
    virtual ASIOError controlPanel() = 0;
    /** [driver thread] The host has written the outputs of this block. */
    virtual ASIOError outputReady() = 0;
    /** True when the driver's thread belongs to a server that schedules it
     *  (the host must then leave its affinity and priority alone). */
    virtual bool schedulesItsThread() const = 0;
    /** True once the device or server went away under the driver; only a
     *  new driver object can work again. Any thread. */
    virtual bool isDisconnected() const { return false; }
};
