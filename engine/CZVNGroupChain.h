#pragma once
#include "CZVNChain.h"

/** Receives what other chains send to it and sends on through its cross points. */
class CZVNGroupChain : public CZVNChain {
public:
    CZVNGroupChain(std::shared_ptr<CZVNHostController> controller, std::string name);
    void UpdateChannels() override;
    void ProcessBlock() noexcept override;

protected:
    int32_t ChannelCount(const CZVNAudioPropertiesCfg& properties) const override;
};
