/*
 * Finds a DSP record's engine through the client value stored in the record and forwards the three
 * word calls to it. It also turns the connection walks' status codes into CDAEError exceptions and
 * reads DSP code resources from module files.
 */
#include "DspLibraryFunctions.h"

#include "CDAEError.h"
#include "CDSP.h"
#include "DsiAccess.h"
#include "ModuleUtilities.h"
#include "platform/FourCC.h"

namespace {
// Null for a zero handle or an unreadable client value; otherwise whatever CDSP::FromClientValue
// makes of the value.
CDSP* EngineOf(DsiRef dsp)
{
    if (dsp == 0)
        return nullptr;
    uint32_t value = 0;
    if (GetDSPClientVal(dsp, &value) != 0)
        return nullptr;
    return CDSP::FromClientValue(value);
}

void ThrowIfFailed(int16_t code)
{
    // The walks already count -7103 as success, so only real failures are thrown.
    if (code != 0)
        throw CDAEError(code);
}
} // namespace

int16_t DoHostCommandForDSP(DsiRef dsp, int16_t cmd)
{
    CDSP* engine = EngineOf(dsp);
    return engine != nullptr ? engine->DoHostCommand(cmd) : int16_t(0);
}

int32_t GetLo24ofS32ForDSP(DsiRef dsp)
{
    CDSP* engine = EngineOf(dsp);
    return engine != nullptr ? engine->GetLo24ofS32() : -1;
}

int16_t SendLo24of32ForDSP(DsiRef dsp, int32_t word)
{
    CDSP* engine = EngineOf(dsp);
    return engine != nullptr ? engine->SendLo24of32(word) : int16_t(0);
}

void SwitchTalkersOrThrow(const SConversantInfoFromCDSPProcess& info, bool on)
{
    ThrowIfFailed(on ? ReactivateTalkers(info) : DeactivateTalkers(info));
}

void SwitchListenersOrThrow(const SConversantInfoFromCDSPProcess& info, bool on)
{
    ThrowIfFailed(on ? ReactivateListeners(info) : DeactivateListeners(info));
}

void SwitchConnectionsOrThrow(const SConversantInfoFromCDSPProcess& info, bool on)
{
    // The feature query is made only when both the API table and its FicGestalt entry exist.
    if (info.api != nullptr && info.api->FicGestalt != nullptr) {
        int32_t answer = 0;
        info.api->FicGestalt(kg::FourCC("cmvc"), &answer);
    }
    SwitchTalkersOrThrow(info, on);
    SwitchListenersOrThrow(info, on);
}

bool LoadDSPCodeFromFile(const char* path, int16_t id, int32_t maxBytes, void* destination, uint32_t* size)
{
    // The id is widened as uint16_t, so an id of -1 asks for resource 65535.
    return CopyResourceFromFile(path, kDsiModuleDspCode, uint16_t(id), size, maxBytes, destination);
}
