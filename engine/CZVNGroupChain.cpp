#include "CZVNGroupChain.h"

#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContent.h"

#include <algorithm>

CZVNGroupChain::CZVNGroupChain(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNChain(std::move(controller), std::move(name), Kind::Group)
{
}

int32_t CZVNGroupChain::ChannelCount(const CZVNAudioPropertiesCfg&) const
{
    if (!chainConfiguration_)
        return 0;
    return int32_t(std::max(chainConfiguration_->GetInputChannelsSetup().size(),
                            chainConfiguration_->GetOutputChannelsSetup().size()));
}

void CZVNGroupChain::UpdateChannels()
{
    inputGains_.clear();
    if (chainConfiguration_) {
        const auto& levels = chainConfiguration_->GetInputLevels();
        const auto& mutes = chainConfiguration_->GetChannelsMute();
        const bool muted = bool(chainConfiguration_->GetMute() == true);
        for (size_t i = 0; i < levels.size(); ++i)
            inputGains_.push_back(muted || (i < mutes.size() && bool(mutes[i] == true)) ? 0.0f : levels[i]);
    }
    Publish();
}

void CZVNGroupChain::AddLinkedChain(int32_t id, std::shared_ptr<CZVNAudioBus<float>> bus)
{
    linkedChains_.emplace(id, std::move(bus));
    Publish();
}

void CZVNGroupChain::ClearLinkedChains()
{
    linkedChains_.clear();
    Publish();
}

void CZVNGroupChain::ProcessBlock() noexcept
{
    const BlockState* state = ReadState();
    if (!state || !state->active || !state->contents)
        return;
    state->work->ApplyGains(state->inputGains);
    state->contents->ProcessWithRouting(*state->work, *state->destination, state->linked, state->unityGains);
    FinishBlock(*state);
}
