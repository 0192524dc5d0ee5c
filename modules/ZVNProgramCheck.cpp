#include "ZVNProgramCheck.h"

#include "CZVNChainCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNProgramCfg.h"

#include <vector>

namespace {

std::string ChainLabel(const CZVNChainCfg& chain, int32_t id)
{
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

} // namespace

std::string ZVNWhyProgramCannotSound(const CZVNProgramCfg& program, int32_t driverInputs, int32_t driverOutputs)
{
    if (!program.GetChainConfigs())
        return {};
    static const ZVNObjectMap kNoContents;
    const ZVNObjectMap& contents =
        program.GetChainContents() ? program.GetChainContents()->GetChainContent() : kNoContents;
    for (const auto& [id, object] : program.GetChainConfigs()->GetChainConfig()) {
        const auto chain = std::dynamic_pointer_cast<CZVNChainCfg>(object);
        if (!chain)
            continue;
        std::string problem;
        if (chain->GetChainType() == "Input") {
            if (!contents.count(chain->GetContentID()))
                return "\"Content ID\" of " + ChainLabel(*chain, int32_t(id)) +
                       (chain->GetContentID() == kZVNUnsetLong
                            ? " is missing"
                            : " is " + std::to_string(chain->GetContentID()) + ", which names no chain content");
            problem = ChannelProblem(*chain, int32_t(id), "Input Channels Setup", chain->GetInputChannelsSetup(),
                                     "input", driverInputs);
        } else if (chain->GetChainType() == "Output") {
            problem = ChannelProblem(*chain, int32_t(id), "Output Channels Setup", chain->GetOutputChannelsSetup(),
                                     "output", driverOutputs);
        }
        if (!problem.empty())
            return problem;
    }
    return {};
}
