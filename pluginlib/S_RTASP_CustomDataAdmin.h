#pragma once
#include "CPlugInData.h"

/** The render bridge's block of seven 32-bit words (offsets 0 to 24, 28
 *  bytes); the render routine reads it. [main thread] writes. */
class S_RTASP_CustomDataAdmin : public CPlugInData {
public:
    S_RTASP_CustomDataAdmin() = default;

    SmartField<int32_t> word0;
    SmartField<int32_t> word1;
    SmartField<int32_t> word2;
    SmartField<int32_t> word3;
    SmartField<int32_t> word4;
    SmartField<int32_t> word5;
    SmartField<int32_t> word6;
};
