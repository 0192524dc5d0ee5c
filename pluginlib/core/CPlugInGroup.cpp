/*
 * Keeps a named group of plug-in types in two unowned lists, a primary and a secondary one, plus
 * an embedded default type. FindType searches the primary list before the secondary one by
 * comparing each type's four-word id record, and LookUpPlugIn then asks the type it found for the
 * plug-in. The group registers itself with the object tracker in its constructor and unregisters
 * in its destructor. Most of its query methods answer fixed values.
 */
#include "CPlugInGroup.h"

#include "ObjectTracker.h"
#include "platform/FourCC.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t kUnsupported = -7055;

// snprintf with "%s" cuts the text to size - 1 characters and always terminates it; a null buffer
// or a zero size writes nothing.
void CopyText(const std::string& text, char* buffer, size_t size)
{
    if (buffer != nullptr && size > 0)
        std::snprintf(buffer, size, "%s", text.c_str());
}

CPlugInType* FindIn(const KeyedObjectList& list, const int32_t id[4])
{
    // KeyedObjectList indices run from 1 to GetCount inclusive. The first type whose whole 16-byte
    // record matches wins, so a later duplicate is never reached.
    for (int32_t n = 1; n <= list.GetCount(); ++n) {
        auto* type = static_cast<CPlugInType*>(list.GetNth(n));
        int32_t typeId[4] = {};
        type->GetIDRecord(typeId);
        if (std::memcmp(typeId, id, sizeof typeId) == 0)
            return type;
    }
    return nullptr;
}
} // namespace

CPlugInGroup::CPlugInGroup(const char* nameIn, int32_t valueIn)
    : name(nameIn != nullptr ? nameIn : ""), manufacturerCode(kg::FourCC("Digi")), defaultType(this), value(valueIn)
{
    RegisterTrackedObject(this, kTrackedGroup);
}

CPlugInGroup::~CPlugInGroup()
{
    UnregisterTrackedObject(this);
}

CPlugInType* CPlugInGroup::FindType(const int32_t id[4])
{
    if (CPlugInType* type = FindIn(types, id))
        return type;
    return FindIn(secondaryTypes, id);
}

CPlugIn* CPlugInGroup::LookUpPlugIn(const int32_t typeId[4], const intptr_t plugInId[5])
{
    CPlugInType* type = FindType(typeId);
    return type != nullptr ? type->FindPlugIn(plugInId) : nullptr;
}

CPlugInType* CPlugInGroup::GetDefaultType()
{
    return &defaultType;
}

int32_t CPlugInGroup::CreateThroughDefaultType(const intptr_t plugInId[5], CPlugIn** out)
{
    return defaultType.CreatePlugIn(plugInId, out);
}

int32_t CPlugInGroup::Unsupported()
{
    return kUnsupported;
}

void CPlugInGroup::RemoveSecondaryType(CPlugInType* type)
{
    secondaryTypes.Remove(type);
}

bool CPlugInGroup::IsSpecial() const
{
    return false;
}
void CPlugInGroup::GetName(char* buffer, size_t size) const
{
    CopyText(name, buffer, size);
}
void CPlugInGroup::GetManufacturerName(char* buffer, size_t size) const
{
    CopyText(manufacturerName, buffer, size);
}

int32_t CPlugInGroup::GetTwoValues(int32_t* first, int32_t* second)
{
    if (first != nullptr)
        *first = 0;
    if (second != nullptr)
        *second = 0;
    return 0;
}

int32_t CPlugInGroup::GetOneValue(int32_t* v)
{
    if (v != nullptr)
        *v = 0;
    return 0;
}

int32_t CPlugInGroup::GetStatus()
{
    return 0;
}

void CPlugInGroup::AddType(CPlugInType* type, bool secondary)
{
    if (type != nullptr)
        (secondary ? secondaryTypes : types).Add(type);
}
