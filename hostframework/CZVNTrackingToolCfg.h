#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_TRACKING_TOOL_CFG_SETTINGS(X)                                                                              \
    /* A number of the tracking tool; not stored. */                                                                   \
    X(int32_t, Value, zvncfg::unstored, kZVNUnsetLong, zvncfg::keep)                                                   \
    /* The tracking tool's entries, each a text and a map of texts; not stored. */                                     \
    X(std::vector<Entry>, Entries, zvncfg::unstored, {}, zvncfg::keep)

/** "Tracking Tool Configuration": declares no keys, so it is stored as an empty dictionary; what it holds lives only while the program runs.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNTrackingToolCfg : public IZVNConfiguration {
public:
    /** One entry of the tracking tool: a text and texts by number. */
    using Entry = std::pair<std::string, ZVNTextMap>;

    ZVN_CFG_CLASS(CZVNTrackingToolCfg, ZVN_TRACKING_TOOL_CFG_SETTINGS)
};
