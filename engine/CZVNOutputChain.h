#pragma once
#include "CZVNChain.h"

/** Receives what other chains send to it and mixes its result into selected
 *  channels of the driver's output bus. */
class CZVNOutputChain : public CZVNChain {
public:
    CZVNOutputChain(std::shared_ptr<CZVNHostController> controller, std::string name);
    void UpdateChannels() override;
    void ProcessBlock() noexcept override;
    /** [rendering thread] Output channel "Output Channels Setup"[k] +=
     *  destination channel k x output gain k. */
    void WriteOutput(CZVNAudioBus<float>& output) noexcept;

protected:
    int32_t ChannelCount(const CZVNAudioPropertiesCfg& properties) const override;
};
