/*
 * Answers the requests a VST 2 plug-in makes of its host. HostCallback switches on the opcode:
 * most answers are constants, while the unique id, the pin state and the audio properties come
 * from the wrapper that the effect's `user` field points to. When there is no wrapper, or the
 * wrapper has no audio info, it falls back to fixed values. Opcodes that are not listed answer 0.
 */
#include "HostCallback.h"

#include <cstring>

#include "CZVNVST2PlugIn.h"
#include "ZVNHostAudioInfo.h"
#include "vst/Vst2Abi.h"

using namespace vst2;

namespace {

constexpr intptr_t kHostVersion = 2400;
constexpr intptr_t kHostVendorVersion = 100;
constexpr intptr_t kAutomatableParameters = 4096;
constexpr intptr_t kLanguageEnglish = 1;
constexpr char kHostVendor[] = "Zelvorn";
constexpr char kHostProduct[] = "deVarro";
// Answers of the audio-property opcodes while no host module is known.
constexpr int64_t kFallbackRate = 44100;
constexpr int32_t kFallbackFrames = 512;
// audioMasterPinConnected asks about an input pin with value 0, an output pin with 1.
constexpr intptr_t kInputPin = 0;
constexpr intptr_t kOutputPin = 1;

CZVNVST2PlugIn* WrapperOf(AEffect* effect)
{
    return effect != nullptr ? static_cast<CZVNVST2PlugIn*>(effect->user) : nullptr;
}

// The array reference only accepts 8-byte texts. Both strings are seven characters plus the
// terminating zero, so the copy always includes the terminator.
intptr_t CopyText(void* ptr, const char (&text)[8])
{
    if (ptr == nullptr)
        return 0;
    std::memcpy(ptr, text, sizeof(text));
    return 1;
}

/** audioMasterPinConnected answers 0 for a connected pin. */
intptr_t PinAnswer(const CZVNVST2PlugIn* wrapper, int32_t index, intptr_t value)
{
    // Without a wrapper every pin reads as not connected (1).
    if (wrapper == nullptr)
        return 1;
    // Example: a wrapper with 2 input pins answers 0 for index 0 and index 1, and 1 for index 2. A
    // value other than 0 or 1 also answers 1.
    if (value == kInputPin)
        return index >= wrapper->GetPinInputCount() ? 1 : 0;
    if (value == kOutputPin)
        return index >= wrapper->GetPinOutputCount() ? 1 : 0;
    return 1;
}

} // namespace

intptr_t HostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float)
{
    // Resolved once, before the switch, so every case sees the same wrapper and info, or null for
    // both.
    CZVNVST2PlugIn* wrapper = WrapperOf(effect);
    const ZVNHostAudioInfo* info = wrapper != nullptr ? wrapper->GetHostAudioInfo() : nullptr;
    switch (opcode) {
    case audioMasterVersion:
        return kHostVersion;
    case audioMasterCurrentId:
        return wrapper != nullptr ? wrapper->GetUniqueId() : 0;
    case audioMasterIdle:
        return 1;
    case audioMasterPinConnected:
        return PinAnswer(wrapper, index, value);
    case audioMasterGetNumAutomatableParameters:
        return kAutomatableParameters;
    case audioMasterGetSampleRate:
        return intptr_t(info != nullptr ? info->SampleRate(kFallbackRate) : kFallbackRate);
    case audioMasterGetBlockSize:
        return info != nullptr ? info->BufferSize(kFallbackFrames) : kFallbackFrames;
    case audioMasterGetInputLatency:
        return info != nullptr ? info->InputLatency(kFallbackFrames) : kFallbackFrames;
    case audioMasterGetOutputLatency:
        return info != nullptr ? info->OutputLatency(kFallbackFrames) : kFallbackFrames;
    case audioMasterWillReplaceOrAccumulate:
        return 1;
    case audioMasterGetVendorString:
        return CopyText(ptr, kHostVendor);
    case audioMasterGetProductString:
        return CopyText(ptr, kHostProduct);
    case audioMasterGetVendorVersion:
        return kHostVendorVersion;
    // Every capability query is answered yes, whatever its text.
    case audioMasterCanDo:
        return 1;
    case audioMasterGetLanguage:
        return kLanguageEnglish;
    default:
        // Automation, time, events, offline, speaker and window requests:
        // nothing to report and nothing done.
        return 0;
    }
}
