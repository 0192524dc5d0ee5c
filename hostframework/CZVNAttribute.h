#pragma once
#include "IZVNAttribute.h"
#include "ZVNTypes.h"

#include <string>
#include <utility>

/** Binds one member of type T of a serialisable object to a property-list key.
 *  The member must outlive the attribute (its owner's dictionary holds it).
 *
 *  Kinds and when they are not written: int32_t (kZVNUnsetLong, `integer`),
 *  double (kZVNUnsetDouble, `real`), std::string (empty, `string`; `data`
 *  holding its bytes when it is not UTF-8, see zvnplist::AppendText), ZVNTribool
 *  (indeterminate, `true`/`false`), std::shared_ptr<T> of a serialisable class
 *  (null, its own `dict`), vectors of std::string, int32_t, float, double,
 *  ZVNTribool and ZVNObjectPtr (empty, `array`), std::vector<char> (empty,
 *  Base64 `data`), ZVNTextMap (empty, `dict` of number keys and strings) and
 *  ZVNObjectMap (empty; one key "<name> NNN" per entry, each followed by the
 *  entry's `dict`).
 *
 *  Threads: as the object that owns the member: one thread at a time, no
 *  locks (the dictionary's rule). */
template <class T>
class CZVNAttribute : public IZVNAttribute {
public:
    /** `factory` makes the sub-objects of the two object-container kinds; it
     *  is null for every value kind. */
    CZVNAttribute(std::string name, T* member, ZVNFactory factory = nullptr)
        : name_(std::move(name)), member_(member), factory_(factory)
    {
    }

    std::string GetName() const override { return name_; }
    void Serialize(TiXmlElement& parentDict) const override;
    int32_t Read(const TiXmlElement& key, bool apply) override;
    void ReadFromDict(const TiXmlElement& dict, bool apply) override { IZVNAttribute::ReadFromDict(dict, apply); }

private:
    std::string name_;
    T* member_;
    ZVNFactory factory_;
};

template <>
void CZVNAttribute<ZVNObjectMap>::ReadFromDict(const TiXmlElement& dict, bool apply);

/** Shared steps of the object attributes. */
namespace zvnattr {

/** Appends `key` (when the name is not empty) and the object's `dict`. */
void WriteObject(TiXmlElement& parentDict, const std::string& name, const CZVNSerializableClass& object);

/** Reads the `dict` that follows `key` into `target`; when `target` is null
 *  a new object comes from `factory` (or `make`). With `apply` false nothing
 *  is changed. Answers the object read into (null when only checked and none
 *  existed). */
ZVNObjectPtr ReadObject(const TiXmlElement& key, bool apply, const ZVNObjectPtr& target, ZVNFactory factory);

} // namespace zvnattr

/** A held sub-object of concrete class T (derived from CZVNSerializableClass). */
template <class T>
class CZVNAttribute<std::shared_ptr<T>> : public IZVNAttribute {
public:
    CZVNAttribute(std::string name, std::shared_ptr<T>* member, ZVNFactory factory = &MakeDefault)
        : name_(std::move(name)), member_(member), factory_(factory ? factory : &MakeDefault)
    {
    }

    std::string GetName() const override { return name_; }

    void Serialize(TiXmlElement& parentDict) const override
    {
        if (*member_)
            zvnattr::WriteObject(parentDict, name_, **member_);
    }

    int32_t Read(const TiXmlElement& key, bool apply) override;

private:
    static ZVNObjectPtr MakeDefault() { return std::make_shared<T>(); }

    std::string name_;
    std::shared_ptr<T>* member_;
    ZVNFactory factory_;
};

#include "CZVNPlistError.h"
#include "PlistFormat.h"

template <class T>
int32_t CZVNAttribute<std::shared_ptr<T>>::Read(const TiXmlElement& key, bool apply)
{
    if (zvnplist::ElementText(key) != name_)
        return 1;
    if (!zvnplist::NextElement(key))
        throw CZVNPlistError("no value after key \"" + name_ + "\"");
    // A factory of the wrong class is caught on the check pass already.
    ZVNObjectPtr read = zvnattr::ReadObject(key, apply, *member_, *member_ ? nullptr : factory_);
    if (read && !*member_) {
        auto typed = std::dynamic_pointer_cast<T>(read);
        if (!typed)
            throw CZVNPlistError("key \"" + name_ + "\" made an object of another class");
        if (apply)
            *member_ = std::move(typed);
    }
    return 0;
}
