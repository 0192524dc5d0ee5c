#pragma once
#include "CPlugInData.h"

/** The render bridge's custom data block: the process, the two connection
 *  arrays (pointer-sized fields), then four 32-bit counts, packed in this
 *  order as RenderCustomData describes it. The render routine reads the
 *  host's copy. [main thread] writes. */
class S_RTASP_CustomDataAdmin : public CPlugInData {
public:
    S_RTASP_CustomDataAdmin() = default;

    SmartField<void*> process;
    SmartField<intptr_t*> inputConnections;
    SmartField<intptr_t*> outputConnections;
    SmartField<int32_t> mainInputCount;
    SmartField<int32_t> outputCount;
    SmartField<int32_t> sideChainInput;
    SmartField<int32_t> hostSampleCount;
};
