/*
 * Reads and writes the members bound by CZVNAttribute as property-list XML. Serialize appends a
 * `key` named after the attribute and then the value element to the parent `dict`, and writes
 * nothing when the member holds its unset or empty value. Read gets a `key` element and answers 1
 * when the key belongs to another attribute; otherwise it reads the element after the key and
 * answers 0. With apply false, a Read only checks the input: malformed required parts still throw
 * CZVNPlistError, but the member is not assigned. The generic template covers the ValueForm kinds,
 * other kinds have their own specialisations, and all are instantiated at the end.
 */
#include "CZVNAttribute.h"

#include "CZVNDictionary.h"
#include "CZVNPlistError.h"
#include "CZVNSerializableClass.h"
#include "PlistFormat.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

using zvnplist::AppendElement;
using zvnplist::ElementText;
using zvnplist::NextElement;

namespace {

// The element that follows a key; the read fails when there is none.
const TiXmlElement& RequiredValue(const TiXmlElement& key, const std::string& name)
{
    const TiXmlElement* value = NextElement(key);
    if (!value)
        throw CZVNPlistError("no value after key \"" + name + "\"");
    return *value;
}

bool Named(const TiXmlElement& element, const char* name)
{
    return element.ValueStr() == name;
}

void WriteKey(TiXmlElement& dict, const std::string& name)
{
    AppendElement(dict, "key", name);
}

// The array that follows a key, or null when there is none (the member is
// then left as it is).
const TiXmlElement* ArrayAfter(const TiXmlElement& key)
{
    const TiXmlElement* value = NextElement(key);
    // An element of another kind after the key counts as no array, just like a missing element.
    return (value && Named(*value, "array")) ? value : nullptr;
}

void WriteTribool(TiXmlElement& parent, ZVNTribool value)
{
    // With a boost tribool, `if (value)` holds only for true and `!value` only for false, so
    // indeterminate falls through to the last branch.
    if (value)
        AppendElement(parent, "true");
    else if (!value)
        AppendElement(parent, "false");
    else
        // A list keeps its positions: a not-given entry is stored as a text
        // that reads back as not given.
        AppendElement(parent, "string", "indeterminate");
}

// Reads an index from a map entry key "<name> <digits>"; false when the key
// is not one of this map's entries (the digits end the key). Every digit
// counts (1234 is 1234).
bool ParseEntryIndex(const std::string& text, const std::string& name, int32_t& index)
{
    // The key must be the name, one space, and at least one more character. For name "Marker",
    // "Marker 007" gets past this test, while "Marker" and "Markers 1" fail here.
    if (text.size() <= name.size() + 1 || text.compare(0, name.size(), name) != 0 || text[name.size()] != ' ')
        return false;
    const char* digits = text.c_str() + name.size() + 1;
    const char* p = digits;
    // One sign is allowed, but a digit must follow it. This rejects a blank after the space
    // ("Marker  7"), which strtoll would otherwise skip.
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    char* end = nullptr;
    // errno is cleared first so that an ERANGE from this call is not confused with an earlier
    // error.
    errno = 0;
    const long long value = std::strtoll(digits, &end, 10);
    // Trailing text, overflow of long long and values outside int32_t all reject the key. "Marker
    // 7a" fails on *end, and "Marker 3000000000" fails on the range.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    index = int32_t(value);
    return true;
}

std::string EntryKey(const std::string& name, int32_t index)
{
    char buffer[32];
    // At least three digits, zero-padded after a leading space: index 7 gives " 007", 1234 gives "
    // 1234" and -5 gives " -05". ParseEntryIndex reads all of these back to the same index.
    std::snprintf(buffer, sizeof buffer, " %03d", index);
    return name + buffer;
}

} // namespace

// ---- the shared object steps

namespace zvnattr {

void WriteObject(TiXmlElement& parentDict, const std::string& name, const CZVNSerializableClass& object)
{
    // An empty name writes the object's `dict` alone, with no key before it.
    if (!name.empty())
        WriteKey(parentDict, name);
    object.GetDictionary()->WriteToNode(parentDict);
}

ZVNObjectPtr ReadObject(const TiXmlElement& key, bool apply, const ZVNObjectPtr& target, ZVNFactory factory)
{
    const TiXmlElement* value = NextElement(key);
    if (!value)
        throw CZVNPlistError("no value after key \"" + ElementText(key) + "\"");
    // A value of another kind is not an error. The answer is null, and the attribute's Read then
    // leaves its member alone.
    if (!Named(*value, "dict"))
        return nullptr;
    // An existing target is read into in place, so its other holders see the new values. The
    // factory is used only when there is no target.
    ZVNObjectPtr object = target;
    if (!object) {
        if (!factory)
            throw CZVNPlistError("no factory for key \"" + ElementText(key) + "\"");
        object = factory();
        if (!object)
            throw CZVNPlistError("the factory for key \"" + ElementText(key) + "\" made nothing");
    }
    // With apply false, a new object is still made from the factory, so a missing or failing
    // factory is reported on the checking pass too.
    object->GetDictionary()->ApplyNode(*value, apply);
    return object;
}

} // namespace zvnattr

// ---- tribool

template <>
void CZVNAttribute<ZVNTribool>::Serialize(TiXmlElement& dict) const
{
    // Indeterminate means not given, so neither the key nor a value is written.
    if (ZVNIsUnset(*member_))
        return;
    WriteKey(dict, name_);
    WriteTribool(dict, *member_);
}

template <>
int32_t CZVNAttribute<ZVNTribool>::Read(const TiXmlElement& key, bool apply)
{
    if (ElementText(key) != name_)
        return 1;
    const TiXmlElement& value = RequiredValue(key, name_);
    // Any element other than `true` or `false`, such as the "indeterminate" text a list writes,
    // leaves the member unchanged. A missing element has already thrown.
    if (apply) {
        if (Named(value, "true"))
            *member_ = true;
        else if (Named(value, "false"))
            *member_ = false;
    }
    return 0;
}

// ---- bytes

template <>
void CZVNAttribute<std::vector<char>>::Serialize(TiXmlElement& dict) const
{
    // Empty bytes are not written at all, key included.
    if (member_->empty())
        return;
    WriteKey(dict, name_);
    AppendElement(dict, "data", zvnplist::EncodeBase64(*member_));
}

template <>
int32_t CZVNAttribute<std::vector<char>>::Read(const TiXmlElement& key, bool apply)
{
    if (ElementText(key) != name_)
        return 1;
    const TiXmlElement& value = RequiredValue(key, name_);
    if (Named(value, "data")) {
        // Decoding happens before apply is checked, so both passes run the decoder on the text.
        std::vector<char> bytes = zvnplist::DecodeBase64(ElementText(value));
        if (apply)
            *member_ = std::move(bytes);
    }
    return 0;
}

// ---- integers, reals and texts, alone or in arrays

namespace {

template <class Item, class Write>
void WriteArray(TiXmlElement& dict, const std::string& name, const std::vector<Item>& items, Write write)
{
    // An empty list writes nothing, not even its key. A later read therefore keeps whatever the
    // member holds, instead of emptying it.
    if (items.empty())
        return;
    WriteKey(dict, name);
    TiXmlElement* array = AppendElement(dict, "array");
    for (const Item& item : items)
        write(*array, item);
}

// How a value is stored: the element it is written as, its text, and (for a
// value held alone) the value that means "not given" and is not written.
template <class T>
struct ValueForm;

template <>
struct ValueForm<int32_t> {
    static constexpr const char* kElement = "integer";
    static bool Unset(int32_t value) { return value == kZVNUnsetLong; }
    static std::string Format(int32_t value) { return zvnplist::FormatInteger(value); }
    static int32_t Parse(const std::string& text) { return zvnplist::ParseInteger(text); }
};

template <>
struct ValueForm<double> {
    static constexpr const char* kElement = "real";
    static bool Unset(double value) { return value == kZVNUnsetDouble; }
    static std::string Format(double value) { return zvnplist::FormatReal(value); }
    static double Parse(const std::string& text) { return zvnplist::ParseDouble(text); }
};

template <>
struct ValueForm<float> {
    // float has no Unset, so it can only be used inside arrays; a lone float attribute would fail
    // to compile in Serialize.
    static constexpr const char* kElement = "real";
    static std::string Format(float value) { return zvnplist::FormatReal(value); }
    static float Parse(const std::string& text) { return zvnplist::ParseFloat(text); }
};

template <>
struct ValueForm<std::string> {
    // Texts have their own AppendValue and TakeValue overloads, so only Unset is needed here.
    static bool Unset(const std::string& value) { return value.empty(); }
};

// Appends one value as its element.
template <class T>
void AppendValue(TiXmlElement& parent, const T& value)
{
    AppendElement(parent, ValueForm<T>::kElement, ValueForm<T>::Format(value));
}

// A text is a `string`, or `data` when it is not UTF-8.
void AppendValue(TiXmlElement& parent, const std::string& value)
{
    zvnplist::AppendText(parent, value);
}

// Reads one value from its element; false for an element of another kind.
template <class T>
bool TakeValue(const TiXmlElement& element, T& value)
{
    // The element name must match exactly. An `integer` inside a list of reals is skipped, not
    // converted.
    if (!Named(element, ValueForm<T>::kElement))
        return false;
    value = ValueForm<T>::Parse(ElementText(element));
    return true;
}

bool TakeValue(const TiXmlElement& element, std::string& value)
{
    return zvnplist::TextOf(element, value);
}

// Refills `member` from the array's children of the item's kind, others skipped.
template <class Item>
void ReadArray(const TiXmlElement& key, bool apply, std::vector<Item>& member)
{
    const TiXmlElement* array = ArrayAfter(key);
    if (!array)
        return;
    // Items are gathered in a fresh list and moved in only when applying, so a parse that throws
    // partway leaves the member untouched.
    std::vector<Item> items;
    for (const TiXmlElement* child = array->FirstChildElement(); child; child = child->NextSiblingElement()) {
        Item item{};
        if (TakeValue(*child, item))
            items.push_back(std::move(item));
    }
    if (apply)
        member = std::move(items);
}

template <class T>
struct IsArray : std::false_type {
};
template <class Item>
struct IsArray<std::vector<Item>> : std::true_type {
};

} // namespace

// Integers, reals and texts, alone or in arrays, share this one definition,
// instantiated at the end of the file for the values ValueForm knows; every
// other kind has its own specialisation.
template <class T>
void CZVNAttribute<T>::Serialize(TiXmlElement& dict) const
{
    // The branch is chosen at compile time and only the taken one is instantiated, which is why
    // array-only kinds need no Unset.
    if constexpr (IsArray<T>::value) {
        WriteArray(dict, name_, *member_,
                   [](TiXmlElement& array, const typename T::value_type& item) { AppendValue(array, item); });
    } else {
        if (ValueForm<T>::Unset(*member_))
            return;
        WriteKey(dict, name_);
        AppendValue(dict, *member_);
    }
}

template <class T>
int32_t CZVNAttribute<T>::Read(const TiXmlElement& key, bool apply)
{
    if (ElementText(key) != name_)
        return 1;
    if constexpr (IsArray<T>::value) {
        ReadArray(key, apply, *member_);
    } else {
        // A value of another kind after the key is ignored and the member kept. A missing value
        // throws through RequiredValue.
        T read{};
        if (TakeValue(RequiredValue(key, name_), read) && apply)
            *member_ = std::move(read);
    }
    return 0;
}

template <>
void CZVNAttribute<std::vector<ZVNTribool>>::Serialize(TiXmlElement& dict) const
{
    // No emptiness check is needed here: WriteArray itself writes nothing for an empty list.
    WriteArray(dict, name_, *member_, [](TiXmlElement& a, ZVNTribool v) { WriteTribool(a, v); });
}

template <>
int32_t CZVNAttribute<std::vector<ZVNTribool>>::Read(const TiXmlElement& key, bool apply)
{
    if (ElementText(key) != name_)
        return 1;
    const TiXmlElement* array = ArrayAfter(key);
    if (!array)
        return 0;
    // Every item keeps its place: anything but true or false is not given.
    std::vector<ZVNTribool> items;
    // Unlike ReadArray, no child is skipped, so position i in the document stays position i in the
    // member.
    for (const TiXmlElement* child = array->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (Named(*child, "true"))
            items.emplace_back(true);
        else if (Named(*child, "false"))
            items.emplace_back(false);
        else
            items.emplace_back(boost::logic::indeterminate);
    }
    if (apply)
        *member_ = std::move(items);
    return 0;
}

// ---- list of sub-objects

template <>
void CZVNAttribute<ZVNObjectVector>::Serialize(TiXmlElement& dict) const
{
    if (member_->empty())
        return;
    // An empty name writes the array without a key.
    if (!name_.empty())
        WriteKey(dict, name_);
    TiXmlElement* array = AppendElement(dict, "array");
    for (const ZVNObjectPtr& object : *member_) {
        // A null entry still takes its slot, as an empty `dict`. Reading it back puts a fresh
        // factory object in that position.
        if (object)
            object->GetDictionary()->WriteToNode(*array);
        else
            AppendElement(*array, "dict");
    }
}

template <>
int32_t CZVNAttribute<ZVNObjectVector>::Read(const TiXmlElement& key, bool apply)
{
    if (ElementText(key) != name_)
        return 1;
    const TiXmlElement* array = ArrayAfter(key);
    if (!array)
        return 0;
    // Checked before the loop, so even an empty array throws when there is no factory.
    if (!factory_)
        throw CZVNPlistError("no factory for key \"" + name_ + "\"");
    ZVNObjectVector items;
    // Only `dict` children are read; other elements in the array are passed over.
    for (const TiXmlElement* child = array->FirstChildElement("dict"); child;
         child = child->NextSiblingElement("dict")) {
        // Every entry is a new object. Existing list members are never reused, unlike the entries
        // of the object map.
        ZVNObjectPtr object = factory_();
        if (!object)
            throw CZVNPlistError("the factory for key \"" + name_ + "\" made nothing");
        object->GetDictionary()->ApplyNode(*child, apply);
        items.push_back(std::move(object));
    }
    if (apply)
        *member_ = std::move(items);
    return 0;
}

// ---- map of texts

template <>
void CZVNAttribute<ZVNTextMap>::Serialize(TiXmlElement& dict) const
{
    if (member_->empty())
        return;
    if (!name_.empty())
        WriteKey(dict, name_);
    TiXmlElement* map = AppendElement(dict, "dict");
    for (const auto& [index, text] : *member_) {
        // Empty texts are not written, so their entries are gone after the next read.
        if (text.empty())
            continue;
        // The key is the bare number, for example "3" for entry 3, unlike the "<name> NNN" keys of
        // the object map.
        AppendElement(*map, "key", zvnplist::FormatInteger(index));
        AppendValue(*map, text);
    }
}

template <>
int32_t CZVNAttribute<ZVNTextMap>::Read(const TiXmlElement& key, bool apply)
{
    if (ElementText(key) != name_)
        return 1;
    const TiXmlElement& value = RequiredValue(key, name_);
    if (!Named(value, "dict"))
        return 0;
    ZVNTextMap items;
    for (const TiXmlElement* entry = value.FirstChildElement("key"); entry; entry = entry->NextSiblingElement("key")) {
        const int32_t index = zvnplist::ParseInteger(ElementText(*entry));
        const TiXmlElement* text = NextElement(*entry);
        std::string read;
        if (!text || !TakeValue(*text, read))
            throw CZVNPlistError("no string after channel key " + ElementText(*entry));
        // emplace keeps the first of repeated numbers, and later duplicates are dropped.
        items.emplace(index, std::move(read));
    }
    if (apply)
        *member_ = std::move(items);
    return 0;
}

// ---- map of sub-objects

template <>
void CZVNAttribute<ZVNObjectMap>::Serialize(TiXmlElement& dict) const
{
    // The map writes no key of its own. Each non-null entry goes straight into the parent dict
    // under its own key, so with name "Marker", entry 2 is written as key "Marker 002" followed by
    // its `dict`.
    for (const auto& [index, object] : *member_) {
        if (!object)
            continue;
        WriteKey(dict, EntryKey(name_, index));
        object->GetDictionary()->WriteToNode(dict);
    }
}

template <>
int32_t CZVNAttribute<ZVNObjectMap>::Read(const TiXmlElement& key, bool apply)
{
    int32_t index = 0;
    // Any matching entry key makes this read every entry of the enclosing dict. The result
    // therefore does not depend on which entry key led here, and the answer is 0 even when the key
    // has no parent element.
    if (!ParseEntryIndex(ElementText(key), name_, index))
        return 1;
    const TiXmlElement* parent = key.Parent() ? key.Parent()->ToElement() : nullptr;
    if (parent)
        ReadFromDict(*parent, apply);
    return 0;
}

template <>
void CZVNAttribute<ZVNObjectMap>::ReadFromDict(const TiXmlElement& dict, bool apply)
{
    // Entries whose index is read again keep their object (holders see the
    // new values); the others are dropped with the old map.
    ZVNObjectMap old = *member_;
    ZVNObjectMap items;
    for (const TiXmlElement* key = dict.FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        int32_t index = 0;
        if (!ParseEntryIndex(ElementText(*key), name_, index))
            continue;
        const TiXmlElement* value = NextElement(*key);
        // Unlike the other kinds, an entry key followed by anything but a `dict` is an error, not
        // something to skip.
        if (!value || !Named(*value, "dict"))
            throw CZVNPlistError("no dict after key \"" + ElementText(*key) + "\"");
        if (items.count(index))
            continue; // the first of repeated keys wins
        auto found = old.find(index);
        ZVNObjectPtr object = found != old.end() ? found->second : nullptr;
        if (!object) {
            if (!factory_)
                throw CZVNPlistError("no factory for key \"" + name_ + "\"");
            object = factory_();
            if (!object)
                throw CZVNPlistError("the factory for key \"" + name_ + "\" made nothing");
        }
        // With apply false, an existing object is only checked, and a new object is made from the
        // factory but thrown away along with `items`.
        object->GetDictionary()->ApplyNode(*value, apply);
        items.emplace(index, std::move(object));
    }
    // Entries that are missing from the document are dropped only here, and only when applying.
    if (apply)
        *member_ = std::move(items);
}

// ---- instances

template class CZVNAttribute<int32_t>;
template class CZVNAttribute<double>;
template class CZVNAttribute<std::string>;
template class CZVNAttribute<ZVNTribool>;
template class CZVNAttribute<std::vector<std::string>>;
template class CZVNAttribute<std::vector<int32_t>>;
// float appears only as a vector, because ValueForm<float> has no Unset for a single value.
template class CZVNAttribute<std::vector<float>>;
template class CZVNAttribute<std::vector<double>>;
template class CZVNAttribute<std::vector<ZVNTribool>>;
template class CZVNAttribute<ZVNObjectVector>;
template class CZVNAttribute<std::vector<char>>;
template class CZVNAttribute<ZVNTextMap>;
template class CZVNAttribute<ZVNObjectMap>;
