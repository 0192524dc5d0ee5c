#pragma once
#include <cstdint>
#include <vector>

#include "CProcessGroup.h"
#include "DOACUnknown.h"

class CDSP;

/** The process group as a reference-counted object that the host can query
 *  for the process-group interface; binds the DSP driver and keeps the DSP
 *  engine objects. While it exists it is the group the engine objects reach
 *  (DspGroupHooks): memory accesses that the driver asks of an engine take
 *  its host lock while the call-notify level is not 0, and an engine's code
 *  information is asked of its QueryDSPInfo before the driver's. The library
 *  makes one group; a later one takes the hooks over. [main thread] */
class CDSPProcessGroup : public CProcessGroup, public DOA::CUnknown {
public:
    CDSPProcessGroup();
    ~CDSPProcessGroup() override;

    int32_t NondelegatingQueryInterface(const DOA::GUID& iid, void** out) override;

    int32_t Initialize() override;
    int32_t CloseProcess(uint32_t typeId, int32_t instance) override;
    int32_t QueryDSPInfo(int32_t value, int32_t kind, void* out) override;
    void Cleanup() override;

    /** Position 188: a new engine object for a DSP. */
    virtual CDSP* NewDSPObject(int16_t cardType, int32_t coreType, int32_t dspIndex);
    /** Position 191: the load of the DSP processes on an engine key, in percent. */
    virtual int32_t GetDSPUsagePercent(int32_t key);
    /** Position 195. */
    virtual int32_t OnDSPDetached(CDSP*) { return 0; }

    std::vector<CDSP*>* GetEngineListB() const { return engineListB; }

protected:
    std::vector<CDSP*>* engineListC = nullptr;
    std::vector<CDSP*>* engineListB = nullptr;
    std::vector<CDSP*>* engineListA = nullptr;
    uint32_t reservedWord = 0;
};
