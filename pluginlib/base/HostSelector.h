#pragma once
#include <algorithm>
#include <cstdint>

#include "HostOperations.h"

/** The selectors of the library's routine table: the number a host passes to
 *  `_PI_GetRoutineDescriptor` for each routine, named after the operation it
 *  reaches (`HostOperations.h`). One list, shared by the table and by the
 *  hosts that call it, so a number is written once. `ReservedN` selectors
 *  answer 0 and do nothing. Numbers missing from the list have no routine. */
enum class HostSelector : uint32_t {
#define KG_SELECTOR(Name, Selector, ...) Name = Selector,
    KG_HOST_OPERATIONS(KG_SELECTOR)
#undef KG_SELECTOR
};

/** The number of a selector, as the host passes it. */
constexpr uint32_t SelectorNumber(HostSelector selector)
{
    return static_cast<uint32_t>(selector);
}

/** Highest selector the table knows. */
constexpr uint32_t kHighestSelector = std::max({
#define KG_SELECTOR_NUMBER(Name, ...) SelectorNumber(HostSelector::Name),
    KG_HOST_OPERATIONS(KG_SELECTOR_NUMBER)
#undef KG_SELECTOR_NUMBER
});
