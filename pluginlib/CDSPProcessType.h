#pragma once
#include <cstdint>
#include <vector>

#include "CProcessType.h"
#include "DOACUnknown.h"

class CDSP;
class CProcessGroup;

/** A process type whose instances may run on DSP engines: creates its
 *  processes (smallest free instance index first), wires them, and keeps the
 *  engine lists the group hands it. [main thread] */
class CDSPProcessType : public virtual CProcessType, public DOA::CUnknown {
public:
    CDSPProcessType();
    ~CDSPProcessType() override;

    int32_t NondelegatingQueryInterface(const DOA::GUID& iid, void** out) override;

    int32_t GetTypeId(int32_t* id) override;
    int32_t NewInstance(int32_t* instance) override;
    int32_t DeleteProcess(int32_t instance) override;
    int32_t CreateInstance(int32_t* instance) override;

    /** Makes the process object of a new instance (null here). */
    virtual CProcess* CreateProcessObject();
    /** Face position 20: two 16-bit counts for the group's sums. */
    virtual int32_t GetDSPCounts(int16_t* a, int16_t* b, int32_t key);

    void SetGroup(CProcessGroup* group) { dspGroup = group; }
    void SetEngineListC(std::vector<CDSP*>* list) { engineListC = list; }
    void SetEngineListA(std::vector<CDSP*>* list) { engineListA = list; }
    void SetEngineListB(std::vector<CDSP*>* list) { engineListB = list; }

protected:
    /** The plain versions (page tables, then the process) without the DSP
     *  manager. */
    int32_t PlainNewInstance(int32_t* instance);
    int32_t PlainDeleteProcess(int32_t instance);

    std::vector<CDSP*>* engineListC = nullptr;
    std::vector<CDSP*>* engineListA = nullptr;
    std::vector<CDSP*>* engineListB = nullptr;
    CProcessGroup* dspGroup = nullptr;
};
