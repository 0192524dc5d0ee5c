#include "CZVNEffectModuleCfg.h"

#include "CZVNDictionary.h"
#include "CZVNAudioParameterCfg.h"
#include "ZVNConfigCopy.h"

CZVNEffectModuleCfg::CZVNEffectModuleCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNEffectModuleCfg::~CZVNEffectModuleCfg() = default;

ZVNObjectPtr CZVNEffectModuleCfg::Create()
{
    return std::make_shared<CZVNEffectModuleCfg>();
}

CZVNEffectModuleCfg& CZVNEffectModuleCfg::operator=(const CZVNEffectModuleCfg& other)
{
    if (this == &other)
        return *this;
    Name_ = other.Name_;
    EditorWindowOpen_ = other.EditorWindowOpen_;
    Bypass_ = other.Bypass_;
    FileName_ = other.FileName_;
    State_ = other.State_;
    ControllerState_ = other.ControllerState_;
    Parameters_ = zvncfg::DeepCopy<CZVNAudioParameterCfg>(other.Parameters_);
    Processing_ = other.Processing_;
    Solo_ = other.Solo_;
    WindowHasToolbar_ = other.WindowHasToolbar_;
    LastProgramNo_ = other.LastProgramNo_;
    LastProgramName_ = other.LastProgramName_;
    Identifier_ = other.Identifier_;
    WindowPositionX_ = other.WindowPositionX_;
    WindowPositionY_ = other.WindowPositionY_;
    WindowPositionWidth_ = other.WindowPositionWidth_;
    WindowPositionHeight_ = other.WindowPositionHeight_;
    Loaded_ = other.Loaded_;
    SideChainIDs_ = other.SideChainIDs_;
    ModuleKind_ = other.ModuleKind_;
    ModulePath_ = other.ModulePath_;
    return *this;
}

void CZVNEffectModuleCfg::Clear()
{
    Name_.clear();
    EditorWindowOpen_ = boost::logic::indeterminate;
    Bypass_ = boost::logic::indeterminate;
    FileName_.clear();
    State_.clear();
    ControllerState_.clear();
    Parameters_.clear();
    Processing_ = boost::logic::indeterminate;
    Solo_ = boost::logic::indeterminate;
    WindowHasToolbar_ = boost::logic::indeterminate;
    LastProgramNo_ = kZVNUnsetLong;
    LastProgramName_.clear();
    Identifier_.clear();
    WindowPositionX_ = kZVNUnsetLong;
    WindowPositionY_ = kZVNUnsetLong;
    WindowPositionWidth_ = kZVNUnsetLong;
    WindowPositionHeight_ = kZVNUnsetLong;
    Loaded_ = boost::logic::indeterminate;
    SideChainIDs_.clear();
    ModuleKind_.clear();
    ModulePath_.clear();
}

void CZVNEffectModuleCfg::SetDefaults()
{
    // Nothing has a default.
}

void CZVNEffectModuleCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Name", Name_);
    dictionary->Add("Editor Window Open", EditorWindowOpen_);
    dictionary->Add("Bypass", Bypass_);
    dictionary->Add("File Name", FileName_);
    dictionary->Add("Parameters", Parameters_, &CZVNAudioParameterCfg::Create);
    dictionary->Add("State", State_);
    dictionary->Add("Controller State", ControllerState_);
    dictionary->Add("Processing", Processing_);
    dictionary->Add("Solo", Solo_);
    dictionary->Add("Window has toolbar", WindowHasToolbar_);
    dictionary->Add("Last Program No.", LastProgramNo_);
    dictionary->Add("Last Program Name", LastProgramName_);
    dictionary->Add("Identifier", Identifier_);
    dictionary->Add("Window Position X", WindowPositionX_);
    dictionary->Add("Window Position Y", WindowPositionY_);
    dictionary->Add("Window Position Width", WindowPositionWidth_);
    dictionary->Add("Window Position Height", WindowPositionHeight_);
    dictionary->Add("Loaded", Loaded_);
    dictionary->Add("Side Chain IDs", SideChainIDs_);
    dictionary->Add("Module Kind", ModuleKind_);
    dictionary->Add("Module Path", ModulePath_);
}
