#pragma once
#include <cstdint>

#include "CEffectType.h"

/** A real-time effect type (kind 3): its new instances create their adaptor. */
class CEffectTypeRTAS : public CEffectType {
public:
    CEffectTypeRTAS(uint32_t typeId, uint32_t secondCode, int32_t gestalt21Answer);
    void AddGestalt(int32_t selector) override;
    int32_t NewInstance(int32_t* instance) override;
    int32_t DeleteProcess(int32_t instance) override;
};
