#include "CZVNInputChain.h"

#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContent.h"

CZVNInputChain::CZVNInputChain(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNChain(std::move(controller), std::move(name), Kind::Input)
{
}

int32_t CZVNInputChain::ChannelCount(const CZVNAudioPropertiesCfg& properties) const
{
    return int32_t(properties.GetInputChannels().size());
}

void CZVNInputChain::UpdateChannels()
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

void CZVNInputChain::AddLinkedChain(int32_t id, std::shared_ptr<CZVNAudioBus<float>> bus)
{
    linkedChains_.emplace(id, std::move(bus));
    Publish();
}

void CZVNInputChain::ClearLinkedChains()
{
    linkedChains_.clear();
    Publish();
}

void CZVNInputChain::TakeInput(const CZVNAudioBus<float>& input) noexcept
{
    const BlockState* state = ReadState();
    if (!state || !state->work || !state->inputConsistent)
        return;
    state->work->CopyChannels(input, state->inputSetup, state->inputTargets, state->inputGains);
}

void CZVNInputChain::ProcessBlock() noexcept
{
    const BlockState* state = ReadState();
    if (!state || !state->active || !state->contents)
        return;
    state->contents->ProcessWithRouting(*state->work, *state->destination, state->linked, state->inputGains);
    FinishBlock(*state);
}
