/*
 * Extends the library's effect group with a view-creator registration and a set of instance
 * numbers, handed out smallest free first.
 */
#include "CZVNEffectGroup.h"

#include "CZVNEffectView.h"
#include "ViewRegistry.h"

CZVNEffectGroup::CZVNEffectGroup() = default;
CZVNEffectGroup::~CZVNEffectGroup() = default;

int32_t CZVNEffectGroup::Initialize()
{
    const int32_t result = CEffectGroup::Initialize();
    ViewRegistry::RegisterViewCreator(CZVNEffectView::kTypeName, &CreateEffectView);
    return result;
}

int32_t* CZVNEffectGroup::AcquireInstanceNumber(int32_t* number)
{
    // Example: with {1, 2, 4} in use, a request of 0 or 1 gets 3, and a request of 4 gets 5.
    int32_t candidate = *number == 0 ? 1 : *number;
    while (instanceNumbers_.count(candidate) != 0)
        ++candidate;
    instanceNumbers_.insert(candidate);
    *number = candidate;
    return number;
}

int32_t CZVNEffectGroup::ReleaseInstanceNumber(int32_t number)
{
    instanceNumbers_.erase(number);
    return 0;
}
