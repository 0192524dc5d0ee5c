#pragma once
#include "CPluginControl.h"

#include <cstdint>
#include <memory>
#include <vector>

/** A process's controls (owned), numbered from 1. [main thread] for changes;
 *  lookups from any thread once the list is built. */
class ControlList {
public:
    ControlList() = default;
    ControlList(const ControlList&) = delete;
    ControlList& operator=(const ControlList&) = delete;

    /** Takes a control; CDAEError -7053 for null. */
    void Add(CPluginControl* control);
    /** The control at a 1-based index; CDAEError -7300 when not valid. */
    CPluginControl& Get(int32_t index) const;
    int32_t Count() const noexcept { return int32_t(controls.size()); }
    bool IsValidIndex(int32_t index) const noexcept { return index >= 1 && index <= Count(); }
    /** CDAEError -7300 when the index is not valid. */
    void CheckIndex(int32_t index) const;

private:
    std::vector<std::unique_ptr<CPluginControl>> controls;
};
