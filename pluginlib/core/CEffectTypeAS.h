/*
 * Declares the offline effect type, which passes kind 1 to CEffectType and overrides instance
 * creation and deletion.
 */
#pragma once
#include <cstdint>

#include "CEffectType.h"

/** An AudioSuite (offline) effect type (kind 1). */
class CEffectTypeAS : public CEffectType {
public:
    CEffectTypeAS(uint32_t typeId, uint32_t secondCode, int32_t gestalt21Answer);
    int32_t NewInstance(int32_t* instance) override;
    int32_t DeleteProcess(int32_t instance) override;
};
