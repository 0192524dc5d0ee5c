#pragma once
#include <cstdint>

class IEffectCustomUI;

/**
 * The effect process as its custom user interface reaches it: control values
 * (32-bit control values, 1-based indices), the touch and release that frame
 * an edit, the custom UI it owns, the library module and resource file, and
 * the DirectMIDI client. [main thread]
 */
class IEffectProcess {
public:
    virtual ~IEffectProcess() = default;

    /** Sets a control and the DSP parameter behind it. */
    virtual int32_t SetControlValue(int32_t index, int32_t value) = 0;
    /** The library's value of a control. */
    virtual int32_t GetControlValue(int32_t index, int32_t* value) = 0;
    /** The library's default of a control. */
    virtual int32_t GetControlDefaultValue(int32_t index, int32_t* value) = 0;
    /** Hands over the custom UI (owned by the process from then on; null
     *  removes it). */
    virtual void SetCustomUI(IEffectCustomUI* ui) = 0;
    /** The host's touch and release of a control around an edit. */
    virtual int32_t TouchControl(int32_t index) = 0;
    virtual int32_t ReleaseControl(int32_t index) = 0;
    /** Lets the library and the host run during a long user-interface
     *  operation (an open menu): the process's idle, then the process
     *  group's host yield. */
    virtual void IdleWithHost() = 0;
    /** The library module the process lives in. */
    virtual void* GetLibraryModule() = 0;
    /** Makes the library's resource file current; answers the previous one. */
    virtual int16_t UsePlugInResFile() = 0;
    /** Restores the resource file that `UsePlugInResFile` answered. */
    virtual void RestoreResFile(int16_t previous) = 0;
    /** Runs the custom UI's idle work. */
    virtual void CustomUIIdle() = 0;
    /** Registers the DirectMIDI client; 0 on success. */
    virtual int32_t RegisterMIDIClient() = 0;
    /** Unregisters the DirectMIDI client; the host's answer. */
    virtual int32_t UnregisterMIDIClient() = 0;
};
