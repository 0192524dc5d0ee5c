/*
 * Sizes an input chain by the driver's input channel count. Each block, TakeInput fills the work
 * bus from the driver's input, and ProcessBlock then runs it through the content with routing and
 * the input gains before FinishBlock.
 */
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
    UpdateInputGains();
}

void CZVNInputChain::TakeInput(const CZVNAudioBus<float>& input) noexcept
{
    const BlockState* state = ReadState();
    // An inconsistent input set-up leaves the work bus as it was instead of copying into it.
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
