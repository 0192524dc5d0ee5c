#pragma once
#include <cstdint>
#include <vector>

#include "DOAIUnknown.h"

class CDSP;
class CProcess;
class CProcessGroup;

/** The process type's face to the host and the DSP manager: the type's
 *  engines and their bookkeeping, in the fixed order of the face's table
 *  (query, add reference, release and the deleting destructor come first,
 *  from DOA::IUnknown). One face answers both process-type interface
 *  identifiers. Positions 4 to 8, 11 and 12 answer a library code and let
 *  no exception out. [main thread] */
class IProcessType2 : public DOA::IUnknown {
public:
    /** Position 4: DeleteEngine; any failure -7401. */
    virtual int32_t DeleteEngineGuarded(CDSP* engine) = 0;
    /** Position 5: FindOrCreateEngine; a CDAEError answers its code, any
     *  other failure -7401; `out` is null unless 0. */
    virtual int32_t NewEngine(CDSP** out) = 0;
    /** Position 6: the type's name as a Pascal string; any failure -7401. */
    virtual int32_t GetNameGuarded(int32_t maxLength, char* name) = 0;
    /** Position 7: 0 when the group lets the engine stay, else
     *  ReleaseEngine; any failure -7401. */
    virtual int32_t ReleaseEngineUnlessKept(CDSP* engine) = 0;
    /** Position 8: the first kept engine with room for one more instance
     *  (EngineHasRoom and DSPHasRoomForUser), else RequestEngine; any
     *  failure -7401. */
    virtual int32_t FindEngineWithRoom(CDSP** out) = 0;
    /** Position 9: the group's process-group face (null without a group). */
    virtual void* GetGroupFace() = 0;
    /** Position 10: writes the DSP type's id 'swDS'; 0. */
    virtual int32_t GetDSPTypeId(int32_t* id) = 0;
    /** Positions 11 and 12: the owning group's positions 46 and 47 with the
     *  same arguments; -7027 without an owning group, any failure -7401. */
    virtual int32_t GroupOp46Guarded(int32_t* count, char** texts) = 0;
    virtual int32_t GroupOp47Guarded(int16_t kind, int32_t* flag, int32_t count, uint32_t* value) = 0;
    /** Position 13: whether no process uses the engine. */
    virtual bool IsEngineUnused(CDSP* engine) = 0;
    /** Position 14: deletes an engine that no process uses. */
    virtual int32_t DeleteEngine(CDSP* engine) = 0;
    /** Position 15: a reusable engine of the type (CanReuseEngine), else a
     *  new one (CreateEngine). */
    virtual int32_t FindOrCreateEngine(CDSP** out) = 0;
    /** Positions 16 to 19: store the group and the three engine lists. */
    virtual void SetGroup(CProcessGroup* group) = 0;
    virtual void SetEngineListC(std::vector<CDSP*>* list) = 0;
    virtual void SetEngineListA(std::vector<CDSP*>* list) = 0;
    virtual void SetEngineListB(std::vector<CDSP*>* list) = 0;
    /** Position 20: two 16-bit counts for the group's sums. */
    virtual int32_t GetDSPCounts(int16_t* a, int16_t* b, int32_t key) = 0;
    /** Position 21: the allocation request of a new engine, four words. */
    virtual void GetAllocationRequest(int32_t* a, int32_t* b, int32_t* c, int32_t* d) = 0;
    /** Position 22: numbers the processes by the engine they run on. */
    virtual void NumberProcesses() = 0;
    /** Position 23. */
    virtual int32_t FaceOp23() = 0;
    /** Position 24: the type's channel gestalt into a ten-word answer. */
    virtual int32_t GetChannelGestalt(int32_t answer[10]) = 0;
    /** Position 25: creates and sets up an engine: asks the group for a
     *  DSP with the request of position 21 and asks position 39 once the
     *  engine is placed. */
    virtual int32_t CreateEngine(CDSP** out) = 0;
    /** Position 26: asks the group for an engine and keeps it. */
    virtual int32_t RequestEngine(CDSP** out) = 0;
    /** Position 27: whether a kept engine may be used again. */
    virtual bool CanReuseEngine(CDSP* engine) = 0;
    /** Position 28: whether the engine can take one more instance. */
    virtual bool EngineHasRoom(CDSP* engine) = 0;
    /** Positions 29 and 30: whether the engine's DSP has room for one more
     *  user. */
    virtual bool DSPHasRoom(CDSP* engine) = 0;
    virtual bool DSPHasRoomForUser(CDSP* engine) = 0;
    /** Position 31: two 16-bit counts. */
    virtual int32_t FaceOp31(int16_t* a, int16_t* b) = 0;
    /** Position 32: the process object of a new instance. */
    virtual CProcess* CreateProcessObject() = 0;
    /** Position 33: whether and how a new engine's shell gets its
     *  sub-command 8 masks (0: not). */
    virtual int32_t GetShellCommand8Kind() = 0;
    /** Position 34: gives back the slots of a deleted engine. */
    virtual void ReleaseEngineSlots(int32_t id1, int32_t id2) = 0;
    /** Position 35: lets the group release the engine; on success the type
     *  forgets it. */
    virtual int32_t ReleaseEngine(CDSP* engine) = 0;
    /** Positions 36 to 38: the engine lists. */
    virtual std::vector<CDSP*>* GetEngineListC() = 0;
    virtual std::vector<CDSP*>* GetEngineListA() = 0;
    virtual std::vector<CDSP*>* GetEngineListB() = 0;
    /** Position 39: asked by position 25 once a new engine is placed,
     *  before its shell is set up. */
    virtual int32_t FaceOp39() = 0;
};
