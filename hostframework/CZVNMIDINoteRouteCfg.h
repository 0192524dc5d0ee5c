#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** One note route; kept and stored, read by nobody in the engine. */
class CZVNMIDINoteRouteCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNMIDINoteRouteCfg();
    CZVNMIDINoteRouteCfg(const CZVNMIDINoteRouteCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNMIDINoteRouteCfg& operator=(const CZVNMIDINoteRouteCfg& other);
    ~CZVNMIDINoteRouteCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** The target module's address; not stored, kept by Clear, copied. */
    ZVN_CFG_SETTING(std::string, TargetAddress, {})
    /** "Enabled" */
    ZVN_CFG_SETTING(ZVNTribool, Enabled, boost::logic::indeterminate)
    /** "Input Device" */
    ZVN_CFG_SETTING(int32_t, InputDevice, kZVNUnsetLong)
    /** "Receive Channel" */
    ZVN_CFG_SETTING(int32_t, ReceiveChannel, kZVNUnsetLong)
    /** "Send Channel" */
    ZVN_CFG_SETTING(int32_t, SendChannel, kZVNUnsetLong)
    /** "Allow AfterTouch" */
    ZVN_CFG_SETTING(ZVNTribool, AllowAfterTouch, boost::logic::indeterminate)
    /** "Allow Control Change" */
    ZVN_CFG_SETTING(ZVNTribool, AllowControlChange, boost::logic::indeterminate)
    /** "Allow Pitch Bend" */
    ZVN_CFG_SETTING(ZVNTribool, AllowPitchBend, boost::logic::indeterminate)
    /** "Allow Program Change" */
    ZVN_CFG_SETTING(ZVNTribool, AllowProgramChange, boost::logic::indeterminate)
    /** "Allow Sustain" */
    ZVN_CFG_SETTING(ZVNTribool, AllowSustain, boost::logic::indeterminate)
    /** "Allow System Messages" */
    ZVN_CFG_SETTING(ZVNTribool, AllowSystemMessages, boost::logic::indeterminate)
    /** "Hi Note Limit" */
    ZVN_CFG_SETTING(int32_t, HiNoteLimit, kZVNUnsetLong)
    /** "Low Note Limit" */
    ZVN_CFG_SETTING(int32_t, LowNoteLimit, kZVNUnsetLong)
    /** "Hi Velocity Limit" */
    ZVN_CFG_SETTING(int32_t, HiVelocityLimit, kZVNUnsetLong)
    /** "Low Velocity Limit" */
    ZVN_CFG_SETTING(int32_t, LowVelocityLimit, kZVNUnsetLong)
    /** "Note Transpose" */
    ZVN_CFG_SETTING(int32_t, NoteTranspose, kZVNUnsetLong)
    /** "Velo Transform" */
    ZVN_CFG_SETTING(int32_t, VeloTransform, kZVNUnsetLong)
    /** "Program Change" */
    ZVN_CFG_SETTING(int32_t, ProgramChange, kZVNUnsetLong)
};
