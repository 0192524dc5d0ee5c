#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNAudioParameterCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_EFFECT_MODULE_CFG_SETTINGS(X)                                                                              \
    X(std::string, Name, "Name", {}, zvncfg::keep)                                                                     \
    X(ZVNTribool, EditorWindowOpen, "Editor Window Open", boost::logic::indeterminate, zvncfg::keep)                   \
    X(ZVNTribool, Bypass, "Bypass", boost::logic::indeterminate, zvncfg::keep)                                         \
    X(std::string, FileName, "File Name", {}, zvncfg::keep)                                                            \
    /* "Parameters": CZVNAudioParameterCfg entries in parameter order. */                                              \
    X(zvncfg::ListOf<CZVNAudioParameterCfg>, Parameters, "Parameters", {}, zvncfg::keep)                               \
    /* "State": the plug-in's saved state. */                                                                          \
    X(std::vector<char>, State, "State", {}, zvncfg::keep)                                                             \
    /* A VST 3 plug-in's edit-controller state, when it keeps one apart from its component. */                         \
    X(std::vector<char>, ControllerState, "Controller State", {}, zvncfg::keep)                                        \
    X(ZVNTribool, Processing, "Processing", boost::logic::indeterminate, zvncfg::keep)                                 \
    X(ZVNTribool, Solo, "Solo", boost::logic::indeterminate, zvncfg::keep)                                             \
    X(ZVNTribool, WindowHasToolbar, "Window has toolbar", boost::logic::indeterminate, zvncfg::keep)                   \
    X(int32_t, LastProgramNo, "Last Program No.", kZVNUnsetLong, zvncfg::keep)                                         \
    X(std::string, LastProgramName, "Last Program Name", {}, zvncfg::keep)                                             \
    X(std::string, Identifier, "Identifier", {}, zvncfg::keep)                                                         \
    X(int32_t, WindowPositionX, "Window Position X", kZVNUnsetLong, zvncfg::keep)                                      \
    X(int32_t, WindowPositionY, "Window Position Y", kZVNUnsetLong, zvncfg::keep)                                      \
    X(int32_t, WindowPositionWidth, "Window Position Width", kZVNUnsetLong, zvncfg::keep)                              \
    X(int32_t, WindowPositionHeight, "Window Position Height", kZVNUnsetLong, zvncfg::keep)                            \
    X(ZVNTribool, Loaded, "Loaded", boost::logic::indeterminate, zvncfg::keep)                                         \
    /* "Side Chain IDs": chain numbers. */                                                                             \
    X(std::vector<int32_t>, SideChainIDs, "Side Chain IDs", {}, zvncfg::keep)                                          \
    /* "Module Kind": "VST 2" or "VST 3", the kind of plug-in module the effect was loaded from; empty when */         \
    /* not known (an older program). */                                                                                \
    X(std::string, ModuleKind, "Module Kind", {}, zvncfg::keep)                                                        \
    /* "Module Path": the plug-in file the effect was loaded from; empty when not known. */                            \
    X(std::string, ModulePath, "Module Path", {}, zvncfg::keep)

/** One effect module of a chain content: a hosted plug-in or a cross point (named by MakeCrosspointName).
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNEffectModuleCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNEffectModuleCfg, ZVN_EFFECT_MODULE_CFG_SETTINGS)
};
