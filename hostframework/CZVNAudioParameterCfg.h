#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** One plug-in parameter of an effect module. */
class CZVNAudioParameterCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNAudioParameterCfg();
    CZVNAudioParameterCfg(const CZVNAudioParameterCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNAudioParameterCfg& operator=(const CZVNAudioParameterCfg& other);
    ~CZVNAudioParameterCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Default Value" */
    ZVN_CFG_SETTING(double, DefaultValue, kZVNUnsetDouble)
    /** "Value" */
    ZVN_CFG_SETTING(double, Value, kZVNUnsetDouble)
    /** "Min Value" */
    ZVN_CFG_SETTING(double, MinValue, kZVNUnsetDouble)
    /** "Max Value" */
    ZVN_CFG_SETTING(double, MaxValue, kZVNUnsetDouble)
    /** "Step" */
    ZVN_CFG_SETTING(double, Step, kZVNUnsetDouble)
    /** "Short Name" */
    ZVN_CFG_SETTING(std::string, ShortName, {})
    /** "Units" */
    ZVN_CFG_SETTING(std::vector<std::string>, Units, {})
    /** "Name" */
    ZVN_CFG_SETTING(std::string, Name, {})
    /** "Control Type" */
    ZVN_CFG_SETTING(int32_t, ControlType, kZVNUnsetLong)
    /** "Curve" */
    ZVN_CFG_SETTING(int32_t, Curve, kZVNUnsetLong)
    /** "Group" */
    ZVN_CFG_SETTING(int32_t, Group, kZVNUnsetLong)
    /** "Read Only" */
    ZVN_CFG_SETTING(ZVNTribool, ReadOnly, boost::logic::indeterminate)
};
