#pragma once
#include <cstdint>
#include <vector>

#include "CProcessType.h"
#include "DOACUnknown.h"
#include "HostServices.h"
#include "hostlibs/DsiCards.h"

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
    /** Makes a process and, unless the library was opened for the
     *  window-only host, registers it with the host's DSP manager: -7080
     *  without a manager (the process is deleted again); a registration
     *  the manager refuses, or a process its check refuses (unregistered
     *  again), is deleted and the manager's code answered. */
    int32_t NewInstance(int32_t* instance) override;
    /** A DSP process is first unregistered at the DSP manager (CDAEError
     *  -7080 without one) and its engine deleted when nothing uses it. */
    int32_t DeleteProcess(int32_t instance) override;
    int32_t CreateInstance(int32_t* instance) override;

    /** Makes the process object of a new instance (null here). */
    virtual CProcess* CreateProcessObject();
    /** Face position 20: two 16-bit counts for the group's sums. */
    virtual int32_t GetDSPCounts(int16_t* a, int16_t* b, int32_t key);

    /** The engine for a new instance (face position 5): any CDAEError
     *  answers its code, any other failure -7401; `out` is null unless 0. */
    int32_t NewEngine(CDSP** out);
    /** Places an instance on a DSP: asks the group for a DSP; an engine the
     *  group already holds for it is used as it is; otherwise the host's
     *  driver value for the DSP's driver type is fetched and the group
     *  creates, attaches and loads the engine. The type keeps the engine
     *  (engineListA), records its DSP (engineListC holds the engine, one per
     *  DSP) and sets up its shell: with a non-zero
     *  GetShellCommand8Kind both ShellCommand8 values (0xFC00 for kind 2,
     *  else 0xFFFF), with a non-zero gestalt 35 ShellCommand7At (0xFC00 for
     *  1, else 0). -7027 without a DSP group, -7077 without a free DSP;
     *  errors throw (CDAEError, or the factory's std::runtime_error) and
     *  leave nothing behind. */
    virtual int32_t CreateEngine(CDSP** out);
    /** Face position 22: numbers the processes in list order by the engine
     *  they run on (their value D): each run of equal values counts from 1,
     *  and a DSP process gets its number as its DSP index. */
    virtual void NumberProcesses();
    /** Face position 13: whether no process uses the engine. */
    virtual bool IsEngineUnused(CDSP* engine);
    /** Face position 14: deletes an engine that no process uses: reads its
     *  two information words, lets the group release it (OnDSPDetached),
     *  takes it off the type's lists, shuts it down, deletes it and releases
     *  its slots (ReleaseEngineSlots); answers the group's result. While the
     *  engine has users nothing is done and the answer is 0. */
    virtual int32_t DeleteEngine(CDSP* engine);
    /** Face position 34: gives back the slots of a deleted engine, known by
     *  its two information words. */
    virtual void ReleaseEngineSlots(int32_t id1, int32_t id2);
    /** Face position 33: whether and how the shell's sub-command 8 values
     *  are set on a new engine (0: not). */
    virtual int32_t GetShellCommand8Kind() { return 0; }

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

/** Asks the host (request 15) for its value for the driver type of a DSP
 *  (DSPToDriverType); the host writes a 32-bit answer through the handle
 *  (PointerHandles) in the request's second word. A non-zero result is
 *  thrown as CDAEError. */
int32_t CallHostProc15OrThrow(HostCallbackProc proc, DsiRef dsp);
