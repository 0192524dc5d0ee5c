#pragma once
// Small functions of the library around the DSP engine objects: calls on
// the engine that owns a DSP record, connection walks that throw, and DSP
// code from another module file. Nothing in the effect calls them.
// [main thread]
#include "SConversantInfoFromCDSPProcess.h"
#include "hostlibs/DsiCards.h"

#include <cstdint>

/** DoHostCommand, GetLo24ofS32 and SendLo24of32 of the engine that owns a
 *  DSP (found by the DSP's client value). Without a record or an engine
 *  nothing is done: 0, or -1 for the word. */
int16_t DoHostCommandForDSP(DsiRef dsp, int16_t cmd);
int32_t GetLo24ofS32ForDSP(DsiRef dsp);
int16_t SendLo24of32ForDSP(DsiRef dsp, int32_t word);

/** The talker or listener walk in either direction (true switches the pins
 *  back on); a failing walk's code is thrown as CDAEError. */
void SwitchTalkersOrThrow(const SConversantInfoFromCDSPProcess& info, bool on);
void SwitchListenersOrThrow(const SConversantInfoFromCDSPProcess& info, bool on);
/** Both: first asks the connection calls for their 'cmvc' feature (its
 *  answer changes nothing here), then switches the talkers and then the
 *  listeners. A failing walk's code is thrown as CDAEError; a talker walk
 *  that fails leaves the listeners alone, and a listener walk that fails
 *  leaves the talkers switched. */
void SwitchConnectionsOrThrow(const SConversantInfoFromCDSPProcess& info, bool on);

/** Copies at most `maxBytes` of the "DSPCODE" resource `id` of a module
 *  file into `destination`; `size` receives its full size. False when the
 *  file or the resource is missing. */
bool LoadDSPCodeFromFile(const char* path, int16_t id, int32_t maxBytes, void* destination, uint32_t* size);
