/*
 * Owns controls in insertion order and gives them out by 1-based index, throwing CDAEError for a
 * bad index.
 */
#include "ControlList.h"

#include "LibraryErrors.h"

void ControlList::Add(CPluginControl* control)
{
    ThrowIfNull(control);
    // Ownership is taken before push_back, so the control is deleted if the push throws.
    std::unique_ptr<CPluginControl> owned(control);
    controls.push_back(std::move(owned));
}

CPluginControl& ControlList::Get(int32_t index) const
{
    CheckIndex(index);
    return *controls[size_t(index) - 1];
}

void ControlList::CheckIndex(int32_t index) const
{
    if (!IsValidIndex(index))
        throw CDAEError(LibraryError::kNoControl);
}
