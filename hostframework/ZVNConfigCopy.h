#pragma once
#include "CZVNCacheListAttribute.h"
#include "CZVNDictionary.h"
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <memory>
#include <string>

/** Copy rules shared by the configuration classes, and the operations
 *  generated from a class's settings list (see ZVN_CFG_SETTING).
 *
 *  Threads: as the configuration objects they work on (IZVNConfiguration.h):
 *  one thread at a time, no locks. */
namespace zvncfg {

/** Copies a held sub-configuration into the target's own object (made when
 *  missing); an empty source clears the target, which stays in place. */
template <class T>
void CopyInto(std::shared_ptr<T>& target, const std::shared_ptr<T>& source)
{
    if (!source) {
        if (target)
            target->Clear();
        return;
    }
    if (target == source)
        return;
    if (!target)
        target = std::make_shared<T>();
    *target = *source;
}

/** New objects of class T copy-assigned from the source entries, under the
 *  same indices: the copy shares nothing with the source. Entries that are not
 *  of class T cannot be copied and are left out. */
template <class T>
ZVNObjectMap DeepCopy(const ZVNObjectMap& source)
{
    ZVNObjectMap copy;
    for (const auto& [index, entry] : source) {
        if (auto typed = std::dynamic_pointer_cast<T>(entry)) {
            auto fresh = std::make_shared<T>();
            *fresh = *typed;
            copy.emplace(index, std::move(fresh));
        }
    }
    return copy;
}

/** As DeepCopy for a list, keeping the order. */
template <class T>
ZVNObjectVector DeepCopy(const ZVNObjectVector& source)
{
    ZVNObjectVector copy;
    copy.reserve(source.size());
    for (const auto& entry : source) {
        if (auto typed = std::dynamic_pointer_cast<T>(entry)) {
            auto fresh = std::make_shared<T>();
            *fresh = *typed;
            copy.push_back(std::move(fresh));
        }
    }
    return copy;
}

/** The entry of class T under `index`, null when there is none or it is of
 *  another class. */
template <class T>
std::shared_ptr<T> EntryAs(const ZVNObjectMap& map, int32_t index)
{
    auto it = map.find(index);
    return it == map.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
}

/** What Clear, SetDefaults, copying and declaring do to a setting of type
 *  column T (its member is of type Held<T>::type): a plain value is stored,
 *  copied and declared as it is. */
template <class T>
struct Rules {
    using Value = typename Held<T>::type;
    static void Clear(Value& member, const Value& unset) { member = unset; }
    static void Clear(Value&, Keep) { }
    static void Default(Value& member, const Value& value) { member = value; }
    static void Default(Value&, Keep) { }
    static void Copy(Value& member, const Value& other) { member = other; }
    static void Declare(CZVNDictionary& dictionary, const std::string& key, Value& member)
    {
        dictionary.Add(key, member);
    }
    static void Declare(CZVNDictionary&, Unstored, Value&) { }
};

/** A sub-configuration: made when missing and cleared by Clear, defaulted by
 *  its own SetDefaults, copied into the target's own object. */
template <class C>
struct Rules<std::shared_ptr<C>> {
    using Value = std::shared_ptr<C>;
    static void Clear(Value& member, Own)
    {
        if (!member)
            member = std::make_shared<C>();
        member->Clear();
    }
    static void Clear(Value&, Keep) { }
    static void Default(Value& member, Own) { member->SetDefaults(); }
    static void Default(Value&, Keep) { }
    static void Copy(Value& member, const Value& other) { CopyInto(member, other); }
    static void Declare(CZVNDictionary& dictionary, const std::string& key, Value& member)
    {
        dictionary.Add(key, member, &C::Create);
    }
    static void Declare(CZVNDictionary&, Unstored, Value&) { }
};

/** Sub-configurations of class C by index or in order: emptied by Clear
 *  (`{}`), emptied or each entry defaulted (`zvncfg::own`) by SetDefaults,
 *  copied entry by entry into new objects. */
template <class C, class Container>
struct EntryRules {
    using Value = Container;
    static void Clear(Value& member, const Value& unset) { member = unset; }
    static void Clear(Value&, Keep) { }
    static void Default(Value& member, const Value& value) { member = value; }
    static void Default(Value&, Keep) { }
    static void Default(Value& member, Own)
    {
        for (auto& entry : member) {
            const ZVNObjectPtr& object = Object(entry);
            if (object)
                std::static_pointer_cast<IZVNConfiguration>(object)->SetDefaults();
        }
    }
    static void Copy(Value& member, const Value& other) { member = DeepCopy<C>(other); }
    static void Declare(CZVNDictionary& dictionary, const std::string& key, Value& member)
    {
        dictionary.Add(key, member, &C::Create);
    }
    static void Declare(CZVNDictionary&, Unstored, Value&) { }

private:
    static const ZVNObjectPtr& Object(const ZVNObjectMap::value_type& entry) { return entry.second; }
    static const ZVNObjectPtr& Object(const ZVNObjectPtr& entry) { return entry; }
};
template <class C>
struct Rules<MapOf<C>> : EntryRules<C, ZVNObjectMap> {
};
template <class C>
struct Rules<ListOf<C>> : EntryRules<C, ZVNObjectVector> {
};
template <class C>
struct Rules<CacheListOf<C>> : EntryRules<C, ZVNObjectVector> {
    using EntryRules<C, ZVNObjectVector>::Declare;
    static void Declare(CZVNDictionary& dictionary, const std::string& key, ZVNObjectVector& member)
    {
        dictionary.AddAttribute(std::make_unique<CZVNCacheListAttribute>(key, &member, &C::Create));
    }
};

} // namespace zvncfg

#define ZVN_CFG_CLEAR_ONE(Type, Name, Key, Unset, Dflt) zvncfg::Rules<Type>::Clear(Name##_, Unset);
#define ZVN_CFG_DEFAULT_ONE(Type, Name, Key, Unset, Dflt) zvncfg::Rules<Type>::Default(Name##_, Dflt);
#define ZVN_CFG_COPY_ONE(Type, Name, Key, Unset, Dflt) zvncfg::Rules<Type>::Copy(Name##_, other.Name##_);
#define ZVN_CFG_DECLARE_ONE(Type, Name, Key, Unset, Dflt) zvncfg::Rules<Type>::Declare(*dictionary, Key, Name##_);
#define ZVN_CFG_SAME_ONE(Type, Name, Key, Unset, Dflt) &&Name##_ == other.Name##_

/** Defines what ZVN_CFG_MEMBERS declares, but the constructor, from the
 *  settings list `LIST`. */
#define ZVN_CFG_DEFINE_OPERATIONS(Class, LIST)                                                                         \
    Class::~Class() = default;                                                                                         \
    ZVNObjectPtr Class::Create()                                                                                       \
    {                                                                                                                  \
        return std::make_shared<Class>();                                                                              \
    }                                                                                                                  \
    Class& Class::operator=(const Class& other)                                                                        \
    {                                                                                                                  \
        if (this != &other) {                                                                                          \
            LIST(ZVN_CFG_COPY_ONE)                                                                                     \
        }                                                                                                              \
        return *this;                                                                                                  \
    }                                                                                                                  \
    void Class::Clear()                                                                                                \
    {                                                                                                                  \
        LIST(ZVN_CFG_CLEAR_ONE)                                                                                        \
    }                                                                                                                  \
    void Class::SetDefaults()                                                                                          \
    {                                                                                                                  \
        LIST(ZVN_CFG_DEFAULT_ONE)                                                                                      \
    }                                                                                                                  \
    void Class::DeclareAttributes()                                                                                    \
    {                                                                                                                  \
        [[maybe_unused]] const auto dictionary = GetDictionary();                                                      \
        LIST(ZVN_CFG_DECLARE_ONE)                                                                                      \
    }

/** ZVN_CFG_DEFINE_OPERATIONS and the constructor: every setting unset, the
 *  keys declared. */
#define ZVN_CFG_DEFINE(Class, LIST)                                                                                    \
    Class::Class()                                                                                                     \
    {                                                                                                                  \
        Clear();                                                                                                       \
        DeclareAttributes();                                                                                           \
    }                                                                                                                  \
    ZVN_CFG_DEFINE_OPERATIONS(Class, LIST)
