#pragma once
#include "CZVNChain.h"

/** Takes selected channels of the driver's input bus. */
class CZVNInputChain : public CZVNChain {
public:
    CZVNInputChain(std::shared_ptr<CZVNHostController> controller, std::string name);
    void UpdateChannels() override;
    void ProcessBlock() noexcept override;
    /** [rendering thread] Work channel k := input channel "Input Channels
     *  Setup"[k] x input gain k. */
    void TakeInput(const CZVNAudioBus<float>& input) noexcept;

protected:
    int32_t ChannelCount(const CZVNAudioPropertiesCfg& properties) const override;
};
