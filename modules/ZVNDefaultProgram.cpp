/*
 * Builds the default program (an input chain holding the hosted effect and a cross point, and an
 * empty output chain), tests whether a stored program already has that shape, and installs it
 * locally or through the host controller. IsUsable is the one test behind HasUsableProgram,
 * HostsEffect and ReplaceUnusableProgram. It checks the chain and content keys, both effect
 * modules by name or path, and the scanned plug-in list. When the test fails, the default program
 * is serialized to text and applied as a load, which clears the stored program before reading, so
 * no key of an effect hosted before survives.
 */
#include "ZVNDefaultProgram.h"

#include "CZVNApplicationCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "ZVNConfigAccess.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"
#include "ZVNParameterMessage.h"

namespace {

// These are the key addresses of the MIDI interface and program modules, the same ones the engine
// module factory gives them.
constexpr const char* kMIDIAddress = "<dict><key>MIDI Interface Configuration</key></dict>";
constexpr const char* kProgramAddress = "<dict><key>Current Program</key></dict>";
// These are parameter indices on the MIDI interface ("Midi Inputs Enabled", "Midi Outputs
// Enabled") and on the cross point (the target chain), as the header names them.
constexpr int32_t kMidiInputsEnabled = 5;
constexpr int32_t kMidiOutputsEnabled = 6;
constexpr int32_t kTargetChainId = 0;

// The name serves as both chain name and chain type; content is the key of the chain content the
// chain runs, 0 for input and 1 for output in BuildDefaultProgram.
std::shared_ptr<CZVNChainCfg> MakeChain(const char* name, int32_t content)
{
    auto chain = std::make_shared<CZVNChainCfg>();
    chain->SetChainName(name);
    chain->SetChainType(name);
    chain->SetContentID(content);
    return chain;
}

void AddChannels(CZVNChainCfg& chain, int32_t channels)
{
    // Channel i maps to input i and output i at gain 1.0 and is named "Channel i"; zero or
    // negative channels add nothing.
    for (int32_t i = 0; i < channels; ++i) {
        chain.GetInputChannelsSetup().push_back(i);
        chain.GetOutputChannelsSetup().push_back(i);
        chain.GetInputLevels().push_back(1.0f);
        chain.GetOutputLevels().push_back(1.0f);
        chain.GetChannelNames().push_back("Channel " + std::to_string(i));
    }
}

std::shared_ptr<CZVNEffectModuleCfg> MakeEffect(const std::string& name)
{
    auto effect = std::make_shared<CZVNEffectModuleCfg>();
    // A file names no effect yet: the plug-in host finds it by its path and
    // fills in the name it offers.
    if (ZVNIsPlugInPath(name))
        effect->SetModulePath(name);
    else
        effect->SetName(name);
    return effect;
}

std::shared_ptr<CZVNEffectModuleCfg> EffectAt(const ZVNObjectMap& effects, int32_t key)
{
    // Answers null when the key is absent or its object is not an effect module.
    const auto found = effects.find(key);
    return found == effects.end() ? nullptr : std::dynamic_pointer_cast<CZVNEffectModuleCfg>(found->second);
}

bool EffectNamed(const ZVNObjectMap& effects, int32_t key, const std::string& name)
{
    const auto effect = EffectAt(effects, key);
    // A path is compared with "Module Path" and anything else with "Name", the same split
    // MakeEffect uses when it stores the effect.
    return effect && (ZVNIsPlugInPath(name) ? effect->GetModulePath() == name : effect->GetName() == name);
}

/** Whether the scanned plug-in list says the effect's "Module Path" offers no
 *  effect of its "Name". An older version left such programs when the user
 *  switched plug-ins, keeping the previous plug-in's keys: the new effect is
 *  named in the old plug-in's file and kind, where the host never finds it.
 *  A file the list does not hold proves nothing (it may be gone for now). */
bool ContradictsPlugInList(const CZVNPreferencesCfg& preferences, const CZVNEffectModuleCfg& effect)
{
    const auto host = preferences.GetVSTHostConfiguration();
    // Without a host configuration, or with an empty name or path, there is nothing to compare, so
    // the effect is not contradicted.
    if (!host || effect.GetName().empty() || effect.GetModulePath().empty())
        return false;
    bool listed = false;
    for (const ZVNObjectPtr& entry : host->GetVSTListItems()) {
        const auto item = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry);
        // For example, if the list holds path P with effects "A" and "B", an effect at P named "A"
        // returns false at once and one named "C" returns true; an effect whose path is not in the
        // list returns false.
        if (!item || item->GetModulePath() != effect.GetModulePath())
            continue;
        if (item->GetEffectName() == effect.GetName())
            return false;
        listed = true;
    }
    return listed;
}

} // namespace

bool ZVNIsPlugInPath(const std::string& effectName)
{
    // Any '/' counts, wherever it stands in the text.
    return effectName.find('/') != std::string::npos;
}

std::shared_ptr<CZVNProgramCfg> BuildDefaultProgram(const std::string& effectName, int32_t channels)
{
    auto program = std::make_shared<CZVNProgramCfg>();
    auto input = MakeChain("Input", 0);
    auto inputContent = std::make_shared<CZVNChainContentCfg>();
    AddChannels(*input, channels);
    auto crosspoint = MakeEffect(MakeCrosspointName(channels, channels));
    auto plugIn = MakeEffect(effectName);
    auto output = MakeChain("Output", 1);
    auto outputContent = std::make_shared<CZVNChainContentCfg>();
    AddChannels(*output, channels);

    // Chain config 0 runs content 0 and chain config 1 runs content 1, through the content IDs
    // MakeChain set; IsUsable checks exactly these keys.
    inputContent->GetEffectModules()[1] = crosspoint;
    inputContent->GetEffectModules()[0] = plugIn;
    program->GetChainContents()->GetChainContent()[0] = inputContent;
    program->GetChainConfigs()->GetChainConfig()[0] = input;
    program->GetChainContents()->GetChainContent()[1] = outputContent;
    program->GetChainConfigs()->GetChainConfig()[1] = output;
    return program;
}

namespace {

bool IsUsable(const CZVNPreferencesCfg& preferences, const std::string& effectName, int32_t channels)
{
    const auto program = preferences.GetCurrentProgram();
    // A program missing its chain configs or contents counts as unusable and gets replaced.
    if (!program || !program->GetChainConfigs() || !program->GetChainContents())
        return false;
    const auto& chains = program->GetChainConfigs()->GetChainConfig();
    const auto& contents = program->GetChainContents()->GetChainContent();
    if (chains.size() != 2 || contents.size() != 2 || !chains.count(0) || !chains.count(1))
        return false;
    if (const auto first = contents.find(0); first != contents.end()) {
        const auto content = std::dynamic_pointer_cast<CZVNChainContentCfg>(first->second);
        if (!content || !EffectNamed(content->GetEffectModules(), 0, effectName) ||
            !EffectNamed(content->GetEffectModules(), 1, MakeCrosspointName(channels, channels)) ||
            ContradictsPlugInList(preferences, *EffectAt(content->GetEffectModules(), 0)))
            return false;
    }
    // Content 1 must exist, but its effects are not checked.
    return contents.count(1) != 0;
}

std::string DefaultProgramText(const std::string& effectName)
{
    std::string text;
    // The text always has kZVNDefaultChannelCount channels, whatever channel count the caller
    // tested with.
    BuildDefaultProgram(effectName, kZVNDefaultChannelCount)->GetDictionary()->SerializeToString(text);
    return text;
}

} // namespace

bool HasUsableProgram(const std::shared_ptr<IZVNConfiguration>& applicationConfiguration, const std::string& effectName,
                      int32_t channels)
{
    const auto application = std::dynamic_pointer_cast<CZVNApplicationCfg>(applicationConfiguration);
    // A configuration that is not an application configuration counts as usable, so
    // CreateDefaultProgram sends no program for it.
    if (!application)
        return true;
    const auto& preferences = application->GetPreferences();
    // An application without preferences counts as unusable.
    return preferences && IsUsable(*preferences, effectName, channels);
}

bool HostsEffect(const CZVNPreferencesCfg& preferences, const std::string& effectName)
{
    return IsUsable(preferences, effectName, kZVNDefaultChannelCount);
}

bool ReplaceUnusableProgram(CZVNPreferencesCfg& preferences, const std::string& effectName)
{
    // Answers false both when the program is already usable and when applying the default text
    // gives a nonzero result.
    if (IsUsable(preferences, effectName, kZVNDefaultChannelCount))
        return false;
    // Applying text needs a program to write into, so an absent program is first replaced by an
    // empty one.
    if (!preferences.GetCurrentProgram())
        preferences.SetCurrentProgram(std::make_shared<CZVNProgramCfg>());
    // As the program module applies a load: cleared first, then read.
    return ZVNApplyConfigText(*preferences.GetCurrentProgram(), DefaultProgramText(effectName), true) == 0;
}

int32_t CreateDefaultProgram(CZVNHostController& controller,
                             const std::shared_ptr<IZVNConfiguration>& applicationConfiguration,
                             const std::string& effectName)
{
    // All three posts and the load go out on the user interface's connection with sender
    // kZVNDefaultProgramSender.
    const std::string connection = zvnevent::kGuiConnection;
    controller.PostParameter(
        ZVNParameterMessage(kMIDIAddress, kZVNDefaultProgramSender, connection, kMidiInputsEnabled, 1.0));
    controller.PostParameter(
        ZVNParameterMessage(kMIDIAddress, kZVNDefaultProgramSender, connection, kMidiOutputsEnabled, 0.0));

    // The test uses the default channel count, matching the text DefaultProgramText builds.
    if (!HasUsableProgram(applicationConfiguration, effectName, kZVNDefaultChannelCount)) {
        // Sent as a load, which clears the stored program first: a merge would
        // keep every key the default program does not write, so the effect
        // module would go on naming the previous plug-in's kind, file and
        // identifier and hand its saved state to the one asked for.
        controller.SendMessage(std::make_shared<CZVNConfigMessage>(connection, kZVNDefaultProgramSender,
                                                                   kProgramAddress, std::string(),
                                                                   CZVNConfigMessage::kLoad,
                                                                   DefaultProgramText(effectName)));
    }

    // MakeChainContentEffectKeyAddress(0, 1) names content 0, key 1, where BuildDefaultProgram
    // puts the cross point; this post is made whether or not a program was sent.
    controller.PostParameter(ZVNParameterMessage(MakeChainContentEffectKeyAddress(0, 1), kZVNDefaultProgramSender,
                                                 connection, kTargetChainId, 1.0));
    // Answers 0 in every case.
    return 0;
}
