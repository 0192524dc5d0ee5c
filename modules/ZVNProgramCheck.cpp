#include "ZVNProgramCheck.h"

#include "CZVNAudioParameterCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNDSPCrossPoint.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNProgramCfg.h"
#include "ZVNRecordValue.h"

#include <cstdio>
#include <map>
#include <vector>

namespace {

/** The chains the engine makes, by id. */
using ChainsById = std::map<int32_t, const CZVNChainCfg*>;

std::string ChainLabel(const CZVNChainCfg& chain, int32_t id)
{
    if (chain.GetChainName().empty())
        return "chain number " + std::to_string(id);
    return "chain \"" + chain.GetChainName() + "\" (number " + std::to_string(id) + ")";
}

std::string Numbers(const std::vector<int32_t>& channels)
{
    std::string text;
    for (const int32_t channel : channels)
        text += (text.empty() ? "" : ", ") + std::to_string(channel);
    return text;
}

/** The problem of one chain's channel list `key`, given the driver's count. */
std::string ChannelProblem(const CZVNChainCfg& chain, int32_t id, const char* key, const std::vector<int32_t>& channels,
                           const char* direction, int32_t driverChannels)
{
    for (const int32_t channel : channels)
        if (channel < -1)
            return "\"" + std::string(key) + "\" of " + ChainLabel(chain, id) + " holds " + std::to_string(channel) +
                   ", which is no " + direction + " channel (-1 stands for none)";
    if (driverChannels <= 0)
        return {};
    bool assigned = false;
    for (const int32_t channel : channels) {
        if (channel >= 0 && channel < driverChannels)
            return {};
        assigned = assigned || channel >= 0;
    }
    if (!assigned)
        return {};
    return "\"" + std::string(key) + "\" of " + ChainLabel(chain, id) + " names " + direction + " channels " +
           Numbers(channels) + ", of which the driver has none (it has " + std::to_string(driverChannels) + ")";
}

/** The problem of levels that do not pair with the channels: the chain then
 *  skips its input (output) in every block. */
std::string LevelsProblem(const CZVNChainCfg& chain, int32_t id, const char* levelsKey, size_t levels,
                          const char* channelsKey, size_t channels, const char* consequence)
{
    if (levels == channels)
        return {};
    return "\"" + std::string(levelsKey) + "\" of " + ChainLabel(chain, id) + " has " + std::to_string(levels) +
           " entries for the " + std::to_string(channels) + " of \"" + channelsKey + "\", so the chain " + consequence;
}

/** Why a cross point of chain `id` whose "Target Chain Id" is `value` adds
 *  into no chain; empty when it adds into one, or when it is -1 (none, the
 *  user's choice). The value is read as the cross point reads it: truncated
 *  toward zero, a value beyond 32 bits naming no chain. */
std::string TargetProblem(double value, int32_t id, const ChainsById& chains)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    const std::string shown = value == kZVNUnsetDouble ? std::string("missing") : text;
    int32_t target = 0;
    if (!ZVNRecordValueToInt32(value, target))
        return shown + ", which names no chain";
    const auto found = chains.find(target);
    if (found == chains.end())
        return target == -1 ? std::string() : shown + ", which names no chain";
    if (target == id)
        return shown + ", the chain itself";
    if (found->second->GetChainType() == "Input")
        return shown + ", " + ChainLabel(*found->second, target) +
               ", an input chain: a cross point adds only into group and output chains";
    return {};
}

/** Why a cross point in the content of `chain` cannot be made, or, in an
 *  input or a group chain (only these pass what they hold on to other
 *  chains), adds into no chain. */
std::string CrossPointProblem(const CZVNChainCfg& chain, int32_t id, const ZVNObjectMap& contents,
                              const ChainsById& chains)
{
    const auto found = contents.find(chain.GetContentID());
    const auto content =
        found == contents.end() ? nullptr : std::dynamic_pointer_cast<CZVNChainContentCfg>(found->second);
    if (!content)
        return {};
    for (const auto& [effectId, object] : content->GetEffectModules()) {
        const auto effect = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(object);
        int32_t inputs = 0;
        int32_t outputs = 0;
        if (!effect || !CZVNDSPCrossPoint::ParseName(effect->GetName(), inputs, outputs))
            continue;
        const std::string where = "effect module " + std::to_string(effectId) + " of chain content " +
                                  std::to_string(chain.GetContentID()) + " in " + ChainLabel(chain, id);
        constexpr int32_t kMost = CZVNDSPCrossPoint::kMaxChannels;
        if (inputs < 0 || outputs < 0 || inputs > kMost || outputs > kMost)
            return "\"Name\" of " + where + " is \"" + effect->GetName() + "\", and a cross point has 0 to " +
                   std::to_string(kMost) + " inputs and outputs";
        // Without stored values the cross point keeps its default, none.
        if (chain.GetChainType() == "Output" || effect->GetParameters().empty())
            continue;
        // The cross point takes an entry that is no parameter as 0.
        const auto target = std::dynamic_pointer_cast<CZVNAudioParameterCfg>(effect->GetParameters().front());
        const std::string problem = TargetProblem(target ? target->GetValue() : 0.0, id, chains);
        if (!problem.empty())
            return "\"Target Chain Id\" of \"" + effect->GetName() + "\" (" + where + ") is " + problem;
    }
    return {};
}

/** Why one chain of a known type can never do its part. */
std::string ChainProblem(const CZVNChainCfg& chain, int32_t id, const ZVNObjectMap& contents, const ChainsById& chains,
                         int32_t driverInputs, int32_t driverOutputs)
{
    const std::string& type = chain.GetChainType();
    std::string problem;
    if (type == "Input") {
        if (!contents.count(chain.GetContentID()))
            return "\"Content ID\" of " + ChainLabel(chain, id) +
                   (chain.GetContentID() == kZVNUnsetLong
                        ? " is missing"
                        : " is " + std::to_string(chain.GetContentID()) + ", which names no chain content");
        problem = LevelsProblem(chain, id, "Input Levels", chain.GetInputLevels().size(), "Input Channels Setup",
                                chain.GetInputChannelsSetup().size(), "takes no input");
        if (problem.empty())
            problem =
                ChannelProblem(chain, id, "Input Channels Setup", chain.GetInputChannelsSetup(), "input", driverInputs);
    } else if (type == "Output") {
        problem = LevelsProblem(chain, id, "Output Levels", chain.GetOutputLevels().size(), "Output Channels Setup",
                                chain.GetOutputChannelsSetup().size(), "writes no output");
        if (problem.empty())
            problem = ChannelProblem(chain, id, "Output Channels Setup", chain.GetOutputChannelsSetup(), "output",
                                     driverOutputs);
    }
    if (problem.empty())
        problem = CrossPointProblem(chain, id, contents, chains);
    return problem;
}

} // namespace

std::string ZVNWhyProgramCannotSound(const CZVNProgramCfg& program, int32_t driverInputs, int32_t driverOutputs)
{
    if (!program.GetChainConfigs())
        return {};
    static const ZVNObjectMap kNoContents;
    const ZVNObjectMap& contents =
        program.GetChainContents() ? program.GetChainContents()->GetChainContent() : kNoContents;
    ChainsById chains;
    bool output = false;
    for (const auto& [id, object] : program.GetChainConfigs()->GetChainConfig()) {
        const auto chain = std::dynamic_pointer_cast<CZVNChainCfg>(object);
        if (!chain)
            continue;
        const std::string& type = chain->GetChainType();
        // The engine makes no chain of any other type.
        if (type != "Input" && type != "Group" && type != "Output")
            return "\"Chain Type\" of " + ChainLabel(*chain, int32_t(id)) +
                   (type.empty() ? " is missing" : " is \"" + type + "\"") +
                   ", which is none of \"Input\", \"Group\" and \"Output\"";
        output = output || type == "Output";
        chains.emplace(int32_t(id), chain.get());
    }
    if (!chains.empty() && !output)
        return "no chain has \"Chain Type\" \"Output\", and only output chains reach the driver's outputs";
    for (const auto& [id, chain] : chains) {
        const std::string problem = ChainProblem(*chain, id, contents, chains, driverInputs, driverOutputs);
        if (!problem.empty())
            return problem;
    }
    return {};
}
