/*
 * Keeps a message's attributes in four maps, one per kind, each keyed by a copy of the id text.
 * Store, Find and Load hold the rules every kind shares: a null id is refused, setting an id
 * replaces its old value, and a missing id answers kResultFalse. The string and binary getters
 * copy out or hand out what Find returns.
 */
#include "CZVNVST3AttributeList.h"

#include <cstring>

namespace {

template <class Map, class Value>
vst3::tresult Store(Map& map, vst3::AttrID id, Value&& value)
{
    // A null id is refused before it becomes a std::string key, which cannot be built from a null
    // pointer.
    if (id == nullptr)
        return vst3::kInvalidArgument;
    try {
        // operator[] inserts or replaces, so setting an id again keeps only the newest value.
        map[id] = std::forward<Value>(value);
    } catch (...) {
        // Allocating the key or value can throw; the exception becomes a result code so that none
        // crosses the interface.
        return vst3::kOutOfMemory;
    }
    return vst3::kResultOk;
}

template <class Map>
const typename Map::mapped_type* Find(const Map& map, vst3::AttrID id)
{
    if (id == nullptr)
        return nullptr;
    const auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

/** Copies the value stored under `id` into `value`. */
template <class Map, class Value>
vst3::tresult Load(const Map& map, vst3::AttrID id, Value& value)
{
    const auto* found = Find(map, id);
    // On kResultFalse, `value` keeps what the caller passed in.
    if (found == nullptr)
        return vst3::kResultFalse;
    value = *found;
    return vst3::kResultOk;
}

} // namespace

vst3::tresult CZVNVST3AttributeList::setInt(vst3::AttrID id, int64_t value)
{
    return Store(integers_, id, value);
}

vst3::tresult CZVNVST3AttributeList::getInt(vst3::AttrID id, int64_t& value)
{
    return Load(integers_, id, value);
}

vst3::tresult CZVNVST3AttributeList::setFloat(vst3::AttrID id, double value)
{
    return Store(floats_, id, value);
}

vst3::tresult CZVNVST3AttributeList::getFloat(vst3::AttrID id, double& value)
{
    return Load(floats_, id, value);
}

vst3::tresult CZVNVST3AttributeList::setString(vst3::AttrID id, const vst3::TChar* string)
{
    if (string == nullptr)
        return vst3::kInvalidArgument;
    // The text is copied up to its terminating zero.
    return Store(strings_, id, std::u16string(string));
}

vst3::tresult CZVNVST3AttributeList::getString(vst3::AttrID id, vst3::TChar* string, uint32_t sizeInBytes)
{
    const auto* found = Find(strings_, id);
    // The lookup comes first, so a missing id answers kResultFalse even when the buffer is bad.
    if (found == nullptr)
        return vst3::kResultFalse;
    // Room is counted in whole characters, and odd bytes go unused. Example: 9 bytes with 2-byte
    // characters give room 4, so at most 3 characters plus the zero.
    const size_t room = sizeInBytes / sizeof(vst3::TChar);
    if (string == nullptr || room == 0)
        return vst3::kInvalidArgument;
    const size_t count = std::min(found->size(), room - 1);
    std::memcpy(string, found->data(), count * sizeof(vst3::TChar));
    string[count] = 0;
    return vst3::kResultOk;
}

vst3::tresult CZVNVST3AttributeList::setBinary(vst3::AttrID id, const void* data, uint32_t sizeInBytes)
{
    // A null pointer with size 0 is accepted and stores an empty block.
    if (data == nullptr && sizeInBytes != 0)
        return vst3::kInvalidArgument;
    const char* bytes = static_cast<const char*>(data);
    return Store(binaries_, id, std::vector<char>(bytes, bytes + sizeInBytes));
}

vst3::tresult CZVNVST3AttributeList::getBinary(vst3::AttrID id, const void*& data, uint32_t& sizeInBytes)
{
    const auto* found = Find(binaries_, id);
    if (found == nullptr)
        return vst3::kResultFalse;
    data = found->data();
    sizeInBytes = uint32_t(found->size());
    return vst3::kResultOk;
}
