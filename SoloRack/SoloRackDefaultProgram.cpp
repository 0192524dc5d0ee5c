/*
 * Builds the two-chain default program and checks whether an application's current program still
 * has that shape. Both functions use the same keys: chains and contents 0 and 1, and effects 0 and
 * 1 in content 0. They also compare the same names, so a change to what BuildDefaultProgram writes
 * must be matched in HasUsableProgram. Small helpers make chains and effects and look an effect up
 * by key.
 */
#include "SoloRackDefaultProgram.h"

#include "CZVNApplicationCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramCfg.h"
#include "ZVNKeyAddress.h"

namespace {

// Appends rather than resizes, so on a fresh chain entry i of every list belongs to channel i;
// with 2 channels the setups read {0, 1}, the levels {1, 1} and the names "Channel 0", "Channel
// 1". Zero or negative counts add nothing.
void AddChannels(CZVNChainCfg& chain, int32_t channels)
{
    for (int32_t i = 0; i < channels; ++i) {
        chain.GetInputChannelsSetup().push_back(i);
        chain.GetOutputChannelsSetup().push_back(i);
        chain.GetInputLevels().push_back(1.0f);
        chain.GetOutputLevels().push_back(1.0f);
        chain.GetChannelNames().push_back("Channel " + std::to_string(i));
    }
}

std::shared_ptr<CZVNChainCfg> MakeChain(const std::string& name, int32_t contentId, int32_t channels)
{
    auto chain = std::make_shared<CZVNChainCfg>();
    chain->SetChainName(name);
    // The chain type is the same string as its name, "Input" or "Output".
    chain->SetChainType(name);
    chain->SetContentID(contentId);
    AddChannels(*chain, channels);
    return chain;
}

std::shared_ptr<CZVNEffectModuleCfg> MakeEffect(const std::string& name)
{
    auto effect = std::make_shared<CZVNEffectModuleCfg>();
    effect->SetName(name);
    return effect;
}

const CZVNEffectModuleCfg* EffectAt(const CZVNChainContentCfg& content, int32_t key)
{
    // Answers null both for an absent key and for a module of another type, so callers treat a
    // wrong type like a missing effect.
    const auto it = content.GetEffectModules().find(key);
    return it == content.GetEffectModules().end() ? nullptr
                                                  : dynamic_cast<const CZVNEffectModuleCfg*>(it->second.get());
}

} // namespace

namespace solorack {

std::shared_ptr<CZVNProgramCfg> BuildDefaultProgram(const std::string& effectName, int32_t channels)
{
    auto program = std::make_shared<CZVNProgramCfg>();
    auto inputContent = std::make_shared<CZVNChainContentCfg>();
    inputContent->GetEffectModules()[0] = MakeEffect(effectName);
    // The cross point's name comes from the same MakeCrosspointName call that HasUsableProgram
    // compares against, so the two match for equal channel counts.
    inputContent->GetEffectModules()[1] = MakeEffect(MakeCrosspointName(channels, channels));
    program->GetChainContents()->GetChainContent()[0] = inputContent;
    program->GetChainConfigs()->GetChainConfig()[0] = MakeChain("Input", 0, channels);
    // Content 1 stays empty; the output chain refers to it through content id 1.
    program->GetChainContents()->GetChainContent()[1] = std::make_shared<CZVNChainContentCfg>();
    program->GetChainConfigs()->GetChainConfig()[1] = MakeChain("Output", 1, channels);
    return program;
}

bool HasUsableProgram(const std::shared_ptr<IZVNConfiguration>& root, const std::string& effectName,
                      int32_t channels)
{
    const auto application = std::dynamic_pointer_cast<CZVNApplicationCfg>(root);
    // A root of any other type counts as usable, so the caller does not replace it.
    if (!application)
        return true;
    const auto& preferences = application->GetPreferences();
    // Missing preferences are treated like a missing program: the answer is false.
    const auto program = preferences ? preferences->GetCurrentProgram() : nullptr;
    if (!program || !program->GetChainConfigs() || !program->GetChainContents())
        return false;
    const auto& chains = program->GetChainConfigs()->GetChainConfig();
    const auto& contents = program->GetChainContents()->GetChainContent();
    // The sizes are checked first; with exactly two entries, the key checks below pin the chain
    // ids to {0, 1}.
    if (chains.size() != 2 || contents.size() != 2)
        return false;
    if (!chains.count(0) || !chains.count(1))
        return false;
    // Content 0 must be a CZVNChainContentCfg and carry both expected names.
    if (const auto it = contents.find(0); it != contents.end()) {
        const auto* content = dynamic_cast<const CZVNChainContentCfg*>(it->second.get());
        if (!content)
            return false;
        const CZVNEffectModuleCfg* effect = EffectAt(*content, 0);
        const CZVNEffectModuleCfg* crosspoint = EffectAt(*content, 1);
        if (!effect || effect->GetName() != effectName)
            return false;
        if (!crosspoint || crosspoint->GetName() != MakeCrosspointName(channels, channels))
            return false;
    }
    // Content 1 is only checked for presence; its modules are not inspected.
    return contents.count(1) == 1;
}

} // namespace solorack
