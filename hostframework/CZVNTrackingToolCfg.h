#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** "Tracking Tool Configuration": declares no keys, so it is stored as an empty dictionary; what it holds lives only while the program runs. */
class CZVNTrackingToolCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNTrackingToolCfg();
    CZVNTrackingToolCfg(const CZVNTrackingToolCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNTrackingToolCfg& operator=(const CZVNTrackingToolCfg& other);
    ~CZVNTrackingToolCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();
    /** One entry of the tracking tool: a text and texts by number. */
    using Entry = std::pair<std::string, ZVNTextMap>;

    /** A number of the tracking tool; not stored. */
    ZVN_CFG_SETTING(int32_t, Value, kZVNUnsetLong)
    /** The tracking tool's entries, each a text and a map of texts; not stored. */
    ZVN_CFG_SETTING(std::vector<Entry>, Entries, {})
};
