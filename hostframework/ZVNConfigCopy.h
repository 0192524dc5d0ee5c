#pragma once
#include "ZVNTypes.h"

#include <memory>

/** Copy rules shared by the configuration classes. */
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

} // namespace zvncfg
