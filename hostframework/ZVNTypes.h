#pragma once
#include <boost/logic/tribool.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CZVNSerializableClass;

/** The value types of the configuration tree and their unset values.
 *
 *  Threads: type names, constants and pure functions; any thread. */

/** A setting that is true, false or not given. */
using ZVNTribool = boost::logic::tribool;
/** A held sub-object of a serialisable object. */
using ZVNObjectPtr = std::shared_ptr<CZVNSerializableClass>;
/** A list of sub-objects. */
using ZVNObjectVector = std::vector<ZVNObjectPtr>;
/** Sub-objects by an index the owner chooses. */
using ZVNObjectMap = std::map<int32_t, ZVNObjectPtr>;
/** Texts by number (channel names). */
using ZVNTextMap = std::map<int32_t, std::string>;
/** The factory of a sub-object class: a new object of that class. */
using ZVNFactory = ZVNObjectPtr (*)();

/** A long setting that is not given; never written. */
inline constexpr int32_t kZVNUnsetLong = std::numeric_limits<int32_t>::min();
/** A double setting that is not given; never written. */
inline constexpr double kZVNUnsetDouble = std::numeric_limits<double>::infinity();

/** True when the tribool is neither true nor false. */
inline bool ZVNIsUnset(ZVNTribool value)
{
    return boost::logic::indeterminate(value);
}

/** Tribools compare by state (true, false, not given). */
inline bool ZVNSameState(ZVNTribool a, ZVNTribool b)
{
    if (boost::logic::indeterminate(a) || boost::logic::indeterminate(b))
        return boost::logic::indeterminate(a) && boost::logic::indeterminate(b);
    return bool(a) == bool(b);
}
