/*
 * Sizes a group chain by the larger of its configured input and output channel setups rather than
 * by the driver. Each block scales its work bus by the input gains before running its content with
 * routing.
 */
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
    UpdateInputGains();
}

void CZVNGroupChain::ProcessBlock() noexcept
{
    const BlockState* state = ReadState();
    // Without a state, while inactive or with no content, the block does nothing, not even
    // FinishBlock.
    if (!state || !state->active || !state->contents)
        return;
    state->work->ApplyGains(state->inputGains);
    state->contents->ProcessWithRouting(*state->work, *state->destination, state->linked, state->unityGains);
    FinishBlock(*state);
}
