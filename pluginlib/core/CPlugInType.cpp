/*
 * Owns the plug-ins a type creates and keeps each in both an ordered list and a map keyed by its
 * five-word id, so lookup, creation and deletion stay in step. CreatePlugIn refuses an id already
 * in the map, adds the new plug-in to both containers and answers with its published state.
 * DeletePlugIn removes the plug-in from both and deletes it. A lookup of an unknown id falls back
 * to the embedded default plug-in, and the destructor deletes whatever is still listed.
 */
#include "CPlugInType.h"

#include "CPlugInGroup.h"
#include "ObjectTracker.h"

#include <cstdio>
#include <new>

namespace {
constexpr int32_t kBlanks = 0x20202020; // four spaces
constexpr int32_t kNoTypeId = -7055; // the first word of a type id the host never gave
constexpr int32_t kNotListed = -7001;
constexpr int32_t kPlugInExists = -7126;
constexpr int32_t kPlugInNotMade = -9013;
} // namespace

CPlugInType::CPlugInType(CPlugInGroup* groupIn, const char* nameIn)
    : name(nameIn != nullptr ? nameIn : ""), group(groupIn), defaultPlugIn(this), defaultPort(&defaultPlugIn),
      defaultControl(&defaultPlugIn), defaultUserInterface(&defaultPlugIn)
{
    RegisterTrackedObject(this, kTrackedType);
}

CPlugInType::~CPlugInType()
{
    // The list is what deletes the plug-ins; the map holds the same pointers and is only cleared
    // afterwards.
    plugIns.DeleteAll<CPlugIn>();
    plugInsById.clear();
    UnregisterTrackedObject(this);
}

CPlugInType::PlugInId CPlugInType::Key(const intptr_t id[5])
{
    PlugInId key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = id[i];
    return key;
}

CPlugIn* CPlugInType::FindPlugIn(const intptr_t id[5])
{
    const auto it = plugInsById.find(Key(id));
    return it != plugInsById.end() ? it->second : &defaultPlugIn;
}

int32_t CPlugInType::GetIDRecord(int32_t out[4])
{
    out[0] = kNoTypeId;
    out[1] = kBlanks;
    out[2] = kBlanks;
    out[3] = group != nullptr ? group->GetValue() : 0;
    return 0;
}

CPlugIn* CPlugInType::NewPlugIn(const intptr_t id[5])
{
    return new (std::nothrow) CPlugIn(id, this);
}

int32_t CPlugInType::CreatePlugIn(const intptr_t id[5], CPlugIn** out)
{
    if (out != nullptr)
        *out = nullptr;
    const PlugInId key = Key(id);
    // The duplicate check runs before allocating, so a repeated id makes nothing and leaves *out
    // null.
    if (plugInsById.count(key) != 0)
        return kPlugInExists;
    CPlugIn* plugIn = NewPlugIn(id);
    if (plugIn == nullptr)
        return kPlugInNotMade;
    plugIns.Add(plugIn);
    plugInsById[key] = plugIn;
    if (out != nullptr)
        *out = plugIn;
    // The plug-in stays listed even when publishing fails; the caller gets the failure code with
    // *out already set.
    return plugIn->PublishState();
}

int32_t CPlugInType::DeletePlugIn(const intptr_t id[5])
{
    const auto it = plugInsById.find(Key(id));
    if (it == plugInsById.end())
        return kNotListed;
    CPlugIn* plugIn = it->second;
    plugInsById.erase(it);
    plugIns.Remove(plugIn);
    delete plugIn;
    return 0;
}

int32_t CPlugInType::GetTypeKind() const
{
    return 3;
}
bool CPlugInType::IsSpecial() const
{
    return false;
}

void CPlugInType::GetName(char* buffer, size_t size) const
{
    if (buffer != nullptr && size > 0)
        std::snprintf(buffer, size, "%s", name.c_str());
}

int32_t CPlugInType::GetValue(int32_t* value)
{
    if (value != nullptr)
        *value = 0;
    return 0;
}
