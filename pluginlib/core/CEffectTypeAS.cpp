/*
 * An offline effect type of kind 1 whose instances are made and deleted by the plain routines,
 * with no adaptor step.
 */
#include "CEffectTypeAS.h"

CEffectTypeAS::CEffectTypeAS(uint32_t typeIdIn, uint32_t secondCodeIn, int32_t gestalt21)
    : CEffectType(typeIdIn, secondCodeIn, 1, gestalt21)
{
}

int32_t CEffectTypeAS::NewInstance(int32_t* instance)
{
    return PlainNewInstance(instance);
}

int32_t CEffectTypeAS::DeleteProcess(int32_t instance)
{
    return PlainDeleteProcess(instance);
}
