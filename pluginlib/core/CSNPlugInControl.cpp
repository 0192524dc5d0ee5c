/*
 * Implements the base plug-in control. It has a name, joins its owner's control list and is
 * registered with the object tracker for as long as it exists. All of its value queries give fixed
 * defaults.
 */
#include "CSNPlugInControl.h"

#include "CPlugIn.h"
#include "LibraryErrorCodes.h"
#include "ObjectTracker.h"

#include <cstdio>

namespace {
// snprintf cuts long text to the buffer and always writes a terminator. A null buffer or a size of
// 0 leaves the buffer untouched.
void CopyText(const char* text, char* buffer, size_t size)
{
    if (buffer != nullptr && size > 0)
        std::snprintf(buffer, size, "%s", text);
}
} // namespace

// A null name is stored as the empty string. A control without an owner is still registered with
// the tracker.
CSNPlugInControl::CSNPlugInControl(CPlugIn* ownerIn, const char* nameIn)
    : name(nameIn != nullptr ? nameIn : ""), owner(ownerIn)
{
    if (owner != nullptr)
        owner->Controls().Add(this);
    RegisterTrackedObject(this, kTrackedControl);
}

CSNPlugInControl::~CSNPlugInControl()
{
    // Undoes the constructor's two registrations, so a deleted control stays in neither the
    // owner's list nor the tracker.
    if (owner != nullptr)
        owner->Controls().Remove(this);
    UnregisterTrackedObject(this);
}

int32_t CSNPlugInControl::GetControlKind() const
{
    return 3;
}
int32_t CSNPlugInControl::GetStepCount() const
{
    return 0;
}
int32_t CSNPlugInControl::GetFlags() const
{
    return 0;
}
int32_t CSNPlugInControl::GetValue(int32_t*)
{
    // The same error is returned for both reading and writing, because the control holds no value.
    return LibraryError::kNoSelector;
}
int32_t CSNPlugInControl::SetValue(int32_t)
{
    return LibraryError::kNoSelector;
}
bool CSNPlugInControl::IsAutomatable() const
{
    return false;
}
void CSNPlugInControl::GetName(char* buffer, size_t size) const
{
    CopyText(name.c_str(), buffer, size);
}
void CSNPlugInControl::GetValueText(char* buffer, size_t size) const
{
    CopyText("0", buffer, size);
}
void CSNPlugInControl::GetUnitText(char* buffer, size_t size) const
{
    CopyText("", buffer, size);
}
int32_t CSNPlugInControl::GetOrientation() const
{
    return 1;
}
int32_t CSNPlugInControl::GetDefaultValue() const
{
    return 0;
}

void CSNPlugInControl::GetRange(int32_t* minimum, int32_t* maximum) const
{
    // Each null pointer is skipped on its own, so a caller can ask for only one bound.
    if (minimum != nullptr)
        *minimum = 0;
    if (maximum != nullptr)
        *maximum = 0;
}
