/*
 * Sizes an output chain by the driver's output channel count. UpdateChannels derives one gain per
 * output level, ProcessBlock runs the content without routing into the destination bus, and
 * WriteOutput mixes that bus into the driver's output.
 */
#include "CZVNOutputChain.h"

#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContent.h"

CZVNOutputChain::CZVNOutputChain(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNChain(std::move(controller), std::move(name), Kind::Output)
{
}

int32_t CZVNOutputChain::ChannelCount(const CZVNAudioPropertiesCfg& properties) const
{
    return int32_t(properties.GetOutputChannels().size());
}

void CZVNOutputChain::UpdateChannels()
{
    outputGains_.clear();
    if (chainConfiguration_) {
        const auto& levels = chainConfiguration_->GetOutputLevels();
        const auto& mutes = chainConfiguration_->GetChannelsMute();
        const auto& setup = chainConfiguration_->GetOutputChannelsSetup();
        const bool muted = bool(chainConfiguration_->GetMute() == true);
        // Chain mute zeroes every gain; otherwise a channel is zero when muted or unassigned (-1),
        // checked only where both the mute and set-up lists reach it. Example: levels {0.5, 0.8},
        // mutes {false, true}, setup {3, 4} give {0.5, 0}; a third level beyond the mute list
        // keeps its value.
        for (size_t i = 0; i < levels.size(); ++i) {
            if (muted)
                outputGains_.push_back(0.0f);
            else if (i < mutes.size() && i < setup.size())
                outputGains_.push_back(bool(mutes[i] == true) || setup[i] == -1 ? 0.0f : levels[i]);
            else
                outputGains_.push_back(levels[i]);
        }
    }
    Publish();
}

void CZVNOutputChain::ProcessBlock() noexcept
{
    const BlockState* state = ReadState();
    if (!state || !state->active || !state->contents)
        return;
    state->contents->ProcessPlain(*state->work, *state->destination, state->outputGains);
    FinishBlock(*state);
}

void CZVNOutputChain::WriteOutput(CZVNAudioBus<float>& output) noexcept
{
    const BlockState* state = ReadState();
    if (!state || !state->destination || !state->outputConsistent)
        return;
    output.MixChannels(*state->destination, state->outputSources, state->outputSetup, state->outputGains);
}
