#pragma once
// The host-side driver calls: each forwards to the current driver object and
// answers ASE_NotPresent (with neutral out values) when there is none. All
// run on the audio module's thread except ASIOGetSamplePosition and
// ASIOOutputReady, which the driver thread calls between start and stop.
#include "asio/AsioDriverList.h"
#include "asio/AsioTypes.h"

#include <cstdint>
#include <memory>

/** The process-wide driver list; null until made. [main thread] */
AsioDriverList* GetAsioDriverList();
/** Replaces the process-wide list (the old one is destroyed first, which
 *  releases its driver); null destroys it. [main thread] */
void ReplaceAsioDriverList(std::unique_ptr<AsioDriverList> list);
/** Makes the list when there is none, then loads the named driver. */
bool LoadAsioDriver(const char16_t* name);
/** The current driver object, null when none (tests reach their drivers
 *  through it). Any thread. */
IAsioDriver* GetCurrentAsioDriver();

ASIOError ASIOInit(ASIODriverInfo* info);
ASIOError ASIOExit();
ASIOError ASIOStart();
ASIOError ASIOStop();
ASIOError ASIOGetChannels(int32_t* inputs, int32_t* outputs);
ASIOError ASIOGetLatencies(int32_t* inputLatency, int32_t* outputLatency);
ASIOError ASIOGetBufferSize(int32_t* minimum, int32_t* maximum, int32_t* preferred, int32_t* granularity);
ASIOError ASIOCanSampleRate(double rate);
ASIOError ASIOGetSampleRate(double* rate);
ASIOError ASIOSetSampleRate(double rate);
ASIOError ASIOGetSamplePosition(int64_t* position, int64_t* systemTime);
ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info);
ASIOError ASIOCreateBuffers(ASIOBufferInfo* infos, int32_t count, int32_t bufferSize, const ASIOCallbacks* callbacks);
ASIOError ASIOControlPanel();
ASIOError ASIOOutputReady();
/** True when the current driver's thread is scheduled by its server; false
 *  without a driver. */
bool ASIODriverSchedulesItsThread();
/** True when the current driver has lost its device or server; false
 *  without a driver. */
bool ASIODriverDisconnected();
