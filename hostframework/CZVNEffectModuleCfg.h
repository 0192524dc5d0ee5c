#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNAudioParameterCfg;

/** One effect module of a chain content: a hosted plug-in or a cross point (named by MakeCrosspointName). */
class CZVNEffectModuleCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNEffectModuleCfg();
    CZVNEffectModuleCfg(const CZVNEffectModuleCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNEffectModuleCfg& operator=(const CZVNEffectModuleCfg& other);
    ~CZVNEffectModuleCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Name" */
    ZVN_CFG_SETTING(std::string, Name, {})
    /** "Editor Window Open" */
    ZVN_CFG_SETTING(ZVNTribool, EditorWindowOpen, boost::logic::indeterminate)
    /** "Bypass" */
    ZVN_CFG_SETTING(ZVNTribool, Bypass, boost::logic::indeterminate)
    /** "File Name" */
    ZVN_CFG_SETTING(std::string, FileName, {})
    /** "State": the plug-in's saved state. */
    ZVN_CFG_SETTING(std::vector<char>, State, {})
    /** A VST 3 plug-in's edit-controller state, when it keeps one apart from its component. */
    ZVN_CFG_SETTING(std::vector<char>, ControllerState, {})
    /** "Parameters": CZVNAudioParameterCfg entries in parameter order. */
    ZVN_CFG_SETTING(ZVNObjectVector, Parameters, {})
    /** "Processing" */
    ZVN_CFG_SETTING(ZVNTribool, Processing, boost::logic::indeterminate)
    /** "Solo" */
    ZVN_CFG_SETTING(ZVNTribool, Solo, boost::logic::indeterminate)
    /** "Window has toolbar" */
    ZVN_CFG_SETTING(ZVNTribool, WindowHasToolbar, boost::logic::indeterminate)
    /** "Last Program No." */
    ZVN_CFG_SETTING(int32_t, LastProgramNo, kZVNUnsetLong)
    /** "Last Program Name" */
    ZVN_CFG_SETTING(std::string, LastProgramName, {})
    /** "Identifier" */
    ZVN_CFG_SETTING(std::string, Identifier, {})
    /** "Window Position X" */
    ZVN_CFG_SETTING(int32_t, WindowPositionX, kZVNUnsetLong)
    /** "Window Position Y" */
    ZVN_CFG_SETTING(int32_t, WindowPositionY, kZVNUnsetLong)
    /** "Window Position Width" */
    ZVN_CFG_SETTING(int32_t, WindowPositionWidth, kZVNUnsetLong)
    /** "Window Position Height" */
    ZVN_CFG_SETTING(int32_t, WindowPositionHeight, kZVNUnsetLong)
    /** "Loaded" */
    ZVN_CFG_SETTING(ZVNTribool, Loaded, boost::logic::indeterminate)
    /** "Side Chain IDs": chain numbers. */
    ZVN_CFG_SETTING(std::vector<int32_t>, SideChainIDs, {})
    /** "Module Kind": "VST 2" or "VST 3", the kind of plug-in module the
     *  effect was loaded from; empty when not known (an older program). */
    ZVN_CFG_SETTING(std::string, ModuleKind, {})
    /** "Module Path": the plug-in file the effect was loaded from; empty when
     *  not known. */
    ZVN_CFG_SETTING(std::string, ModulePath, {})
};
