#pragma once
#include <map>
#include <memory>
#include <string>

class CZVNEffectModuleCfg;
class IZVNAudioPlugIn;

/** What a chain content hands the plug-in host for each unit it is missing:
 *  the effect's key address (MakeChainContentEffectKeyAddress), its
 *  effect-module configuration, and the unit the host created (empty until
 *  the host fills it; stays empty when the unit could not be made). */
struct ZVNEffectModuleRequest {
    std::string keyAddress;
    std::shared_ptr<CZVNEffectModuleCfg> configuration;
    std::shared_ptr<IZVNAudioPlugIn> unit;
};

/** The requests of one configuration, by key address (text order). */
using ZVNEffectModuleRequests = std::map<std::string, ZVNEffectModuleRequest>;
