#pragma once
#include <cstdint>
#include <vector>

#include "CProcessType.h"
#include "DOACUnknown.h"
#include "HostServices.h"
#include "IProcessType2.h"
#include "hostlibs/DsiCards.h"

class CDSP;
class CProcessGroup;

/** A process type whose instances may run on DSP engines: creates its
 *  processes (smallest free instance index first), wires them, and keeps the
 *  engine lists the group hands it. The host reaches it through its
 *  reference-counted face (IProcessType2). [main thread] */
class CDSPProcessType : public virtual CProcessType, public DOA::CUnknown, public IProcessType2 {
public:
    CDSPProcessType();
    ~CDSPProcessType() override;

    int32_t NondelegatingQueryInterface(const DOA::GUID& iid, void** out) override;
    int32_t QueryInterface(const DOA::GUID& iid, void** out) override { return GetOwner()->QueryInterface(iid, out); }
    uint32_t AddRef() override { return GetOwner()->AddRef(); }
    uint32_t Release() override { return GetOwner()->Release(); }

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

    // IProcessType2
    int32_t DeleteEngineGuarded(CDSP* engine) override;
    /** The engine for a new instance (face position 5): any CDAEError
     *  answers its code, any other failure -7401; `out` is null unless 0. */
    int32_t NewEngine(CDSP** out) override;
    int32_t GetNameGuarded(int32_t maxLength, char* name) override;
    /** The group lets an engine stay while its position 196 answers
     *  non-zero for the engine's first information word (the value its
     *  processes hold as their attach code). */
    int32_t ReleaseEngineUnlessKept(CDSP* engine) override;
    int32_t FindEngineWithRoom(CDSP** out) override;
    void* GetGroupFace() override;
    int32_t GetDSPTypeId(int32_t* id) override;
    int32_t GroupOp46Guarded(int32_t* count, char** texts) override;
    int32_t GroupOp47Guarded(int16_t kind, int32_t* flag, int32_t count, uint32_t* value) override;
    /** Face position 13: whether no process uses the engine. */
    bool IsEngineUnused(CDSP* engine) override;
    /** Face position 14: deletes an engine that no process uses: reads its
     *  two information words, lets the group release it (OnDSPDetached),
     *  takes it off the type's lists, shuts it down, deletes it and releases
     *  its slots (ReleaseEngineSlots); answers the group's result. While the
     *  engine has users nothing is done and the answer is 0. */
    int32_t DeleteEngine(CDSP* engine) override;
    int32_t FindOrCreateEngine(CDSP** out) override;
    void SetGroup(CProcessGroup* group) override { dspGroup = group; }
    void SetEngineListC(std::vector<CDSP*>* list) override { engineListC = list; }
    void SetEngineListA(std::vector<CDSP*>* list) override { engineListA = list; }
    void SetEngineListB(std::vector<CDSP*>* list) override { engineListB = list; }
    /** Face position 20: two 16-bit counts for the group's sums (0, 0). */
    int32_t GetDSPCounts(int16_t* a, int16_t* b, int32_t key) override;
    /** The allocation request of a new engine: 1, 1, 0, 0. */
    void GetAllocationRequest(int32_t* a, int32_t* b, int32_t* c, int32_t* d) override;
    /** Face position 22: numbers the processes in list order by the engine
     *  they run on (their value D): each run of equal values counts from 1,
     *  and a DSP process gets its number as its DSP index. */
    void NumberProcesses() override;
    int32_t FaceOp23() override { return 0; }
    /** Gestalt 29 of the type while the host has an active DSP, else
     *  gestalt 21, into the first word; 0. */
    int32_t GetChannelGestalt(int32_t answer[10]) override;
    /** Places an instance on a DSP: asks the group for a DSP with the
     *  type's allocation request (GetAllocationRequest); an engine the
     *  group already holds for it is used as it is; otherwise the host's
     *  driver value for the DSP's driver type is fetched and the group
     *  creates, attaches and loads the engine. The type keeps the engine
     *  (engineListA), records its DSP (engineListC holds the engine, one per
     *  DSP), asks FaceOp39 and sets up its shell: with a non-zero
     *  GetShellCommand8Kind both ShellCommand8 values (0xFC00 for kind 2,
     *  else 0xFFFF), with a non-zero gestalt 35 ShellCommand7At (0xFC00 for
     *  1, else 0). -7027 without a DSP group, -7077 when the group gives
     *  no DSP for the request; errors throw (CDAEError, or the factory's
     *  std::runtime_error) and leave nothing behind: a freshly placed engine
     *  leaves every list, is shut down, the group lets it go
     *  (OnDSPDetached) and it is deleted. */
    int32_t CreateEngine(CDSP** out) override;
    /** An engine from the group (as CreateEngine takes it, with the same
     *  request, without the shell's set-up), kept in engineListA: -7027
     *  without a DSP group or without that list, -7077 when the group gives
     *  none. */
    int32_t RequestEngine(CDSP** out) override;
    bool CanReuseEngine(CDSP*) override { return false; }
    /** The capacity checks need the DSP's budget, which only the host's DSP
     *  services know: no engine is reported as having room, so a type asks
     *  the group for a fresh engine rather than overload one. */
    bool EngineHasRoom(CDSP*) override { return false; }
    bool DSPHasRoom(CDSP*) override { return false; }
    bool DSPHasRoomForUser(CDSP*) override { return false; }
    int32_t FaceOp31(int16_t* a, int16_t* b) override;
    /** Makes the process object of a new instance (null here). */
    CProcess* CreateProcessObject() override;
    /** Face position 33: whether and how the shell's sub-command 8 values
     *  are set on a new engine (0: not). */
    int32_t GetShellCommand8Kind() override { return 0; }
    /** Face position 34: gives back the slots of a deleted engine, known by
     *  its two information words. */
    void ReleaseEngineSlots(int32_t id1, int32_t id2) override;
    /** Lets the group release the engine (OnDSPDetached); on success the
     *  engine leaves engineListA. -7027 without a DSP group. */
    int32_t ReleaseEngine(CDSP* engine) override;
    std::vector<CDSP*>* GetEngineListC() override { return engineListC; }
    std::vector<CDSP*>* GetEngineListA() override { return engineListA; }
    std::vector<CDSP*>* GetEngineListB() override { return engineListB; }
    /** Face position 39: asked once a new engine is placed, before its
     *  shell is set up; 0. */
    int32_t FaceOp39() override { return 0; }

protected:
    /** The plain versions (page tables, then the process) without the DSP
     *  manager. */
    int32_t PlainNewInstance(int32_t* instance);
    int32_t PlainDeleteProcess(int32_t instance);

    std::vector<CDSP*>* engineListC = nullptr;
    std::vector<CDSP*>* engineListA = nullptr;
    std::vector<CDSP*>* engineListB = nullptr;
    CProcessGroup* dspGroup = nullptr;

private:
    /** The engine of a free DSP: one the group holds for it already
     *  (`fresh` false) or a new one the group attached (`fresh` true). */
    int32_t TakeEngineFromGroup(CDSP** out, bool* fresh);
};

/** Asks the host (request 15) for its value for the driver type of a DSP
 *  (DSPToDriverType); the host writes a 32-bit answer through the handle
 *  (PointerHandles) in the request's second word. A non-zero result is
 *  thrown as CDAEError. */
int32_t CallHostProc15OrThrow(HostCallbackProc proc, DsiRef dsp);
