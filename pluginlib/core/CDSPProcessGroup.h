#pragma once
#include <cstdint>
#include <vector>

#include "CProcessGroup.h"
#include "DOACUnknown.h"
#include "IProcessGroup.h"
#include "hostlibs/DsiCards.h"

class CDSP;

/** The process group as a reference-counted object that the host can query
 *  for the process-group interface; binds the DSP driver and keeps the DSP
 *  engine objects. While it exists it is the group the engine objects reach
 *  (DspGroupHooks): memory accesses that the driver asks of an engine take
 *  its host lock while the call-notify level is not 0, and an engine's code
 *  information is asked of its QueryDSPInfo before the driver's. The library
 *  makes one group; a later one takes the hooks over. The host and its DSP
 *  manager reach it through its reference-counted face (IProcessGroup).
 *  [main thread] */
class CDSPProcessGroup : public CProcessGroup, public IProcessGroup, public DOA::CUnknown {
public:
    CDSPProcessGroup();
    ~CDSPProcessGroup() override;

    int32_t NondelegatingQueryInterface(const DOA::GUID& iid, void** out) override;
    int32_t QueryInterface(const DOA::GUID& iid, void** out) override { return GetOwner()->QueryInterface(iid, out); }
    uint32_t AddRef() override { return GetOwner()->AddRef(); }
    uint32_t Release() override { return GetOwner()->Release(); }

    // IProcessGroup
    int32_t GroupOp46Guarded(int32_t* count, char** texts) override;
    int32_t GroupOp47Guarded(int16_t kind, int32_t* flag, int32_t count, uint32_t* value) override;

    int32_t Initialize() override;
    int32_t CloseProcess(uint32_t typeId, int32_t instance) override;
    int32_t QueryDSPInfo(int32_t value, int32_t kind, void* out) override;
    void Cleanup() override;

    /** Position 184: the count at byte 68 of the DSP's information record,
     *  halved, per sample of the group's rate (0 at rate 0). */
    virtual int16_t GetDSPCountPerSample(DsiRef dsp);
    /** Position 185: the two counts of every DSP process type for a key
     *  (GetDSPCounts), summed. */
    virtual void SumDSPTypeCounts(int16_t* a, int16_t* b, int32_t key);
    /** Position 186: the shell id for DSPs of a card type (0 here). */
    virtual int16_t GetShellIdForCardType(int16_t cardType);
    /** Position 187: the shell id the engine of a DSP loads. */
    virtual int16_t GetShellId(int16_t cardType, int32_t coreType, DsiRef dsp);
    /** Position 188: a new engine object of the class for the DSP's card
     *  type (GetNewCProcessDSP), owned by the caller. */
    virtual CDSP* NewDSPObject(int16_t cardType, int32_t coreType, DsiRef dsp);
    /** Position 189: creates the engine object of a DSP, lists it, attaches
     *  it, gives it the driver value, hands its shell to RequestHostProc13
     *  (dspAgain, driverValue, shell) and loads its shell's code. `out` is
     *  null until it succeeded. On any failure the engine is released (when
     *  it was attached), taken off the list and deleted, and the exception
     *  continues: std::runtime_error for an unknown card type, CDAEError
     *  -7053 (no engine list), the host's code or the shell load's. */
    virtual int32_t AttachDSP(DsiRef dsp, CDSP** out, DsiRef dspAgain, int32_t driverValue);
    /** Position 190: host request 13 with three values (0 = accepted). */
    virtual int32_t RequestHostProc13(int32_t a, int32_t b, int32_t c);
    /** Position 191: the load of the DSP processes whose attach code is the
     *  key (each process's GetVersionAsDouble, 100.0 unless a process says
     *  otherwise), summed, at most 100, rounded half up. */
    virtual int32_t GetDSPUsagePercent(int32_t key);
    /** A DSP for a new engine of a type that makes the four-word
     *  allocation request (its GetAllocationRequest): here the first of the
     *  driver's DSPs that no other client holds, whatever the request
     *  (0 = none); a group that knows the host's DSP budget may weigh it. */
    virtual DsiRef AllocateDSP(const int32_t (&request)[4]);
    /** Position 192: registers the group (its process-group face) with the
     *  host's DSP manager; `out` is 0 unless the manager writes it. 0 without
     *  a manager. */
    virtual int16_t RegisterWithDSPManager(int32_t* out);
    /** Position 193: hands a value to the host's DSP manager (0 without one). */
    virtual int16_t CallDSPManager(int32_t value);
    /** Position 194: whether any DSP process of any type reports the value
     *  as its word J (the fifteenth operation of its process face). */
    virtual bool IsDSPInUse(int32_t value);
    virtual int32_t OnDSPDetached(CDSP*) { return 0; }
    /** Position 196: 1 for any value; a DSP process type asks it whether an
     *  engine may stay where it is. */
    virtual int32_t Op196(int32_t) { return 1; }

    /** The face the process-group query hands out and the DSP manager is
     *  given (no reference added). */
    void* GetProcessGroupFace() { return static_cast<DOA::IUnknown*>(static_cast<IProcessGroup*>(this)); }

    std::vector<CDSP*>* GetEngineListA() const { return engineListA; }
    std::vector<CDSP*>* GetEngineListB() const { return engineListB; }
    std::vector<CDSP*>* GetEngineListC() const { return engineListC; }

protected:
    std::vector<CDSP*>* engineListC = nullptr;
    std::vector<CDSP*>* engineListB = nullptr;
    std::vector<CDSP*>* engineListA = nullptr;
    uint32_t reservedWord = 0;
};
