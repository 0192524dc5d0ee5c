#pragma once
// The records, codes and callbacks that pass between an audio host and an
// audio driver of the ASIO kind, written from what the host expects of them.
// Sample positions and system times are plain 64-bit integers here.
#include <cstdint>

/** Result of a driver call: 0 success, the negative codes below on failure. */
using ASIOError = int32_t;

inline constexpr ASIOError ASE_OK = 0;
/** No driver is loaded, or the hardware is not there. */
inline constexpr ASIOError ASE_NotPresent = -1000;
inline constexpr ASIOError ASE_HWMalfunction = -999;
inline constexpr ASIOError ASE_InvalidParameter = -998;
/** The driver cannot do what was asked in its present state. */
inline constexpr ASIOError ASE_InvalidMode = -997;
inline constexpr ASIOError ASE_SPNotAdvancing = -996;
/** The driver cannot run at the asked sample rate. */
inline constexpr ASIOError ASE_NoClock = -995;
inline constexpr ASIOError ASE_NoMemory = -994;

/** Sample type codes: the layout of one sample in a driver buffer. */
enum ASIOSampleType : int32_t {
    ASIOSTInt16MSB = 0,
    ASIOSTInt24MSB = 1,
    ASIOSTInt32MSB = 2,
    ASIOSTFloat32MSB = 3,
    ASIOSTFloat64MSB = 4,
    ASIOSTInt32MSB16 = 8,
    ASIOSTInt32MSB18 = 9,
    ASIOSTInt32MSB20 = 10,
    ASIOSTInt32MSB24 = 11,
    ASIOSTInt16LSB = 16,
    ASIOSTInt24LSB = 17,
    ASIOSTInt32LSB = 18,
    ASIOSTFloat32LSB = 19,
    ASIOSTFloat64LSB = 20,
    ASIOSTInt32LSB16 = 24,
    ASIOSTInt32LSB18 = 25,
    ASIOSTInt32LSB20 = 26,
    ASIOSTInt32LSB24 = 27,
};

/** Filled by ASIOInit: versions, the driver's name and its last error. */
struct ASIODriverInfo {
    int32_t asioVersion = 0;
    int32_t driverVersion = 0;
    char name[32] = {};
    char errorMessage[124] = {};
    /** The host's window or context; unused on Linux. */
    void* sysRef = nullptr;
};

/** One channel's double buffer; the host fills isInput and channelNum, the
 *  driver the two buffer pointers. */
struct ASIOBufferInfo {
    int32_t isInput = 0;
    int32_t channelNum = 0;
    void* buffers[2] = {nullptr, nullptr};
};

/** What the driver tells about one channel; the host fills channel and
 *  isInput before asking. */
struct ASIOChannelInfo {
    int32_t channel = 0;
    int32_t isInput = 0;
    int32_t isActive = 0;
    int32_t channelGroup = 0;
    int32_t type = 0;
    char name[32] = {};
};

inline constexpr uint32_t kSystemTimeValid = 1;
inline constexpr uint32_t kSamplePositionValid = 2;

/** Time of one block. */
struct AsioTimeInfo {
    double speed = 0.0;
    int64_t systemTime = 0;
    int64_t samplePosition = 0;
    double sampleRate = 0.0;
    uint32_t flags = 0;
};

struct ASIOTime {
    AsioTimeInfo timeInfo;
};

/** Selectors of the driver's messages to the host (asioMessage). */
enum AsioMessageSelector : int32_t {
    kAsioSelectorSupported = 1,
    kAsioEngineVersion = 2,
    kAsioResetRequest = 3,
    kAsioBufferSizeChange = 4,
    kAsioResyncRequest = 5,
    kAsioLatenciesChanged = 6,
    kAsioSupportsTimeInfo = 7,
    kAsioSupportsTimeCode = 8,
    kAsioMMCCommand = 9,
    kAsioSupportsInputMonitor = 10,
};

/** The host's four callbacks, handed to the driver with its buffers. The
 *  driver calls them on its own thread. */
struct ASIOCallbacks {
    /** A block is due: index names the half of every double buffer. */
    void (*bufferSwitch)(int32_t doubleBufferIndex, int32_t directProcess) = nullptr;
    void (*sampleRateDidChange)(double sampleRate) = nullptr;
    int32_t (*asioMessage)(int32_t selector, int32_t value, void* message, double* opt) = nullptr;
    ASIOTime* (*bufferSwitchTimeInfo)(ASIOTime* params, int32_t doubleBufferIndex, int32_t directProcess) = nullptr;
};
