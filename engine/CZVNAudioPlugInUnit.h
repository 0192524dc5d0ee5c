#pragma once
#include "CZVNUnitModule.h"

#include <cstdint>
#include <memory>
#include <string>

class CZVNEffectModuleCfg;

/** Base of the units a chain runs as audio plug-ins: the VST 2 and VST 3
 *  wrappers and the cross point. As modules they answer alike: a parameter
 *  record sets the parameter of its index, and an update of the general
 *  preferences hands their knob mode on. Each keeps the effect-module
 *  configuration it was given in `effectConfiguration_`. */
class CZVNAudioPlugInUnit : public CZVNUnitModule<IZVNAudioPlugIn> {
public:
    using CZVNUnitModule::CZVNUnitModule;

    using IZVNAudioPlugIn::SetParameter;
    /** A parameter record (MIDI routes): SetParameter(index, value), from
     *  whichever connection; [any thread] where the unit's SetParameter is. */
    int32_t SetParameter(const std::string& connectionName, int32_t index, double value) override;
    /** For "<dict><key>General Preferences</key></dict>": SetKnobMode with
     *  the preferences' knob mode, unless it is unset. */
    void OnModuleUpdate(const std::string& keyAddress) override;

    /** The effect-module configuration adopted last. [main thread] */
    const std::shared_ptr<CZVNEffectModuleCfg>& GetEffectConfiguration() const { return effectConfiguration_; }

protected:
    std::shared_ptr<CZVNEffectModuleCfg> effectConfiguration_;
};
