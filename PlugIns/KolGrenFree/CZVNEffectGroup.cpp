#include "CZVNEffectGroup.h"

CZVNEffectGroup::CZVNEffectGroup() = default;
CZVNEffectGroup::~CZVNEffectGroup() = default;

int32_t CZVNEffectGroup::Initialize()
{
    return CEffectGroup::Initialize();
}

int32_t* CZVNEffectGroup::AcquireInstanceNumber(int32_t* number)
{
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
