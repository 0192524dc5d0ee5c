#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** One chain of a program ("Config NNN" of "Chain Configs"). Its users read and write the values in place. */
class CZVNChainCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNChainCfg();
    CZVNChainCfg(const CZVNChainCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNChainCfg& operator=(const CZVNChainCfg& other);
    ~CZVNChainCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Chain Name"; Clear keeps it. */
    ZVN_CFG_SETTING(std::string, ChainName, {})
    /** "Chain Type": "Input", "Group" or "Output"; Clear keeps it. */
    ZVN_CFG_SETTING(std::string, ChainType, {})
    /** "Content ID": the number of the chain's content. */
    ZVN_CFG_SETTING(int32_t, ContentID, kZVNUnsetLong)
    /** "Solo" */
    ZVN_CFG_SETTING(ZVNTribool, Solo, boost::logic::indeterminate)
    /** "Mute" */
    ZVN_CFG_SETTING(ZVNTribool, Mute, boost::logic::indeterminate)
    /** "Link" */
    ZVN_CFG_SETTING(ZVNTribool, Link, boost::logic::indeterminate)
    /** "Meters Enabled" */
    ZVN_CFG_SETTING(ZVNTribool, MetersEnabled, boost::logic::indeterminate)
    /** "Pan" */
    ZVN_CFG_SETTING(double, Pan, kZVNUnsetDouble)
    /** "Channel Names" */
    ZVN_CFG_SETTING(std::vector<std::string>, ChannelNames, {})
    /** "Input Channels Setup": driver channel numbers, -1 none. */
    ZVN_CFG_SETTING(std::vector<int32_t>, InputChannelsSetup, {})
    /** "Output Channels Setup": driver channel numbers, -1 none. */
    ZVN_CFG_SETTING(std::vector<int32_t>, OutputChannelsSetup, {})
    /** "Input Levels": gains. */
    ZVN_CFG_SETTING(std::vector<float>, InputLevels, {})
    /** "Output Levels": gains. */
    ZVN_CFG_SETTING(std::vector<float>, OutputLevels, {})
    /** "Channels Mute" */
    ZVN_CFG_SETTING(std::vector<ZVNTribool>, ChannelsMute, {})
};
