#include "CEffectTypeRTAS.h"

#include "CEffectProcessAS.h"
#include "CEffectProcessRTAS.h"
#include "CProcessGroupInterface.h"
#include "LibraryEntry.h"

namespace {

/** The type made a process of neither effect kind. */
constexpr int32_t kUnknownProcessKind = -77;

} // namespace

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
    int32_t answer = kUnknownProcessKind;
    try {
        if (auto* offline = dynamic_cast<CEffectProcessAS*>(process))
            answer = offline->CreateAdaptor(record);
        else if (auto* realTime = dynamic_cast<CEffectProcessRTAS*>(process))
            answer = realTime->CreateAdaptor(record);
    } catch (...) {
        // The boundary reports the failure; the instance must not outlive it.
        PlainDeleteProcess(*instance);
        *instance = 0;
        throw;
    }
    // An instance that cannot reach the host's render model is not kept: the
    // host was told it failed and will never close it.
    if (answer != 0) {
        PlainDeleteProcess(*instance);
        *instance = 0;
    }
    return answer;
}

int32_t CEffectTypeRTAS::DeleteProcess(int32_t instance)
{
    return PlainDeleteProcess(instance);
}
