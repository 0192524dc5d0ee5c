#include "CEffectTypeRTAS.h"

#include "CEffectProcessAS.h"
#include "CEffectProcessRTAS.h"
#include "CProcessGroupInterface.h"
#include "LibraryEntry.h"

CEffectTypeRTAS::CEffectTypeRTAS(uint32_t typeIdIn, uint32_t secondCodeIn, int32_t gestalt21)
    : CEffectType(typeIdIn, secondCodeIn, 3, gestalt21)
{
    typeWord = 0;
}

void CEffectTypeRTAS::AddGestalt(int32_t selector)
{
    CEffectType::AddGestalt(selector);
    if (selector == 41)
        gestaltSet.insert(38);
}

int32_t CEffectTypeRTAS::NewInstance(int32_t* instance)
{
    const int32_t result = PlainNewInstance(instance);
    if (result != 0)
        return result;
    intptr_t record[5] = {};
    CProcessGroupInterface* group = GetEffectGroup();
    record[0] = reinterpret_cast<intptr_t>(group);
    record[1] = static_cast<intptr_t>(typeId);
    record[2] = static_cast<intptr_t>(secondCode);
    record[3] = group != nullptr ? reinterpret_cast<intptr_t>(group->GetHostContext()) : 0;
    record[4] = *instance;
    CProcess* process = FindProcess(*instance);
    if (auto* offline = dynamic_cast<CEffectProcessAS*>(process))
        return offline->CreateAdaptor(record);
    if (auto* realTime = dynamic_cast<CEffectProcessRTAS*>(process))
        return realTime->CreateAdaptor(record);
    return -77;
}

int32_t CEffectTypeRTAS::DeleteProcess(int32_t instance)
{
    return PlainDeleteProcess(instance);
}
