/*
 * Declares the settings of one plug-in parameter as an X-macro list and builds the configuration
 * class from it with ZVN_CFG_CLASS. The members, their keys and the order they are written in
 * therefore all come from that single list. Every setting here takes zvncfg::keep as its default.
 * The unset values match what CZVNAttribute leaves unwritten: kZVNUnsetDouble for the five reals,
 * kZVNUnsetLong for the three integers, empty for the two texts and the list of units, and
 * indeterminate for Read Only.
 */
#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_AUDIO_PARAMETER_CFG_SETTINGS(X)                                                                            \
    X(double, DefaultValue, "Default Value", kZVNUnsetDouble, zvncfg::keep)                                            \
    X(double, Value, "Value", kZVNUnsetDouble, zvncfg::keep)                                                           \
    X(double, MinValue, "Min Value", kZVNUnsetDouble, zvncfg::keep)                                                    \
    X(double, MaxValue, "Max Value", kZVNUnsetDouble, zvncfg::keep)                                                    \
    X(double, Step, "Step", kZVNUnsetDouble, zvncfg::keep)                                                             \
    X(std::string, ShortName, "Short Name", {}, zvncfg::keep)                                                          \
    X(std::vector<std::string>, Units, "Units", {}, zvncfg::keep)                                                      \
    X(std::string, Name, "Name", {}, zvncfg::keep)                                                                     \
    X(int32_t, ControlType, "Control Type", kZVNUnsetLong, zvncfg::keep)                                               \
    X(int32_t, Curve, "Curve", kZVNUnsetLong, zvncfg::keep)                                                            \
    X(int32_t, Group, "Group", kZVNUnsetLong, zvncfg::keep)                                                            \
    X(ZVNTribool, ReadOnly, "Read Only", boost::logic::indeterminate, zvncfg::keep)

/** One plug-in parameter of an effect module.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNAudioParameterCfg : public IZVNConfiguration {
    // Expanding the list here is what creates the members. A new setting needs only a new X line
    // in the list above, placed where its key should be written.
    ZVN_CFG_CLASS(CZVNAudioParameterCfg, ZVN_AUDIO_PARAMETER_CFG_SETTINGS)
};
