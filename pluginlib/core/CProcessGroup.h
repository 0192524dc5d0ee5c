#pragma once
#include <cstdint>
#include <vector>

#include "CProcessGroupInterface.h"

class CProcessType;
struct HostLockService;

/** The plug-in module's group as the host sees it: owns the process types,
 *  forwards per-instance host calls to the type named by the call's
 *  four-character id, keeps the group-wide settings, runs the life of the
 *  instances at group level and holds the host lock.
 *
 *  Threads: [main thread] through the entry table, which brackets calls with
 *  the host lock. */
class CProcessGroup : public CProcessGroupInterface {
public:
    /** Thrown by `AddProcessType` for a null type or a missing type list. */
    struct AddProcessTypeEx { };

    CProcessGroup();
    ~CProcessGroup() override;

    int32_t Initialize() override;
    /** The group's own name for the type id '????', else the type's name. */
    int32_t GetName(uint32_t typeId, int32_t maxLength, char* name) override;
    int32_t SetSampleRate(int32_t rate) override;
    int32_t SetProcessWord(int32_t processWord) override;
    int32_t SetTimeCodeInfo(SFicTimeCodeInfo* info) override;
    int32_t Op25() override;
    int32_t Op27() override;
    int32_t OpenProcess(uint32_t typeId, int32_t* instance) override;
    int32_t CloseProcess(uint32_t typeId, int32_t instance) override;
    int32_t GetProcessTypeCount(int16_t* count) override;
    int32_t Op48(int32_t*, int32_t*, uint32_t, int32_t, int32_t) override;
    int32_t Op49(int32_t*, int32_t*, uint32_t, int32_t, int32_t) override;
    int32_t Op72() override;
    int32_t BroadcastByteA(uint8_t value) override;
    int32_t BroadcastByteB(uint8_t value) override;
    int32_t EnableProcessTypes(int32_t code) override;
    int32_t Gestalt(uint32_t typeId, int32_t selector, int32_t* value) override;
    /** The process's name of a control id; "stereo mode" for id 2 of a
     *  stereo instance without one. */
    int32_t GetControlNameByID(uint32_t typeId, int32_t instance, int32_t index, uint8_t* text) override;
    int32_t SetTypeKind(int32_t first, int32_t second) override;
    int32_t AcquireHostLock() override;
    bool TryAcquireHostLock() override;
    int32_t ReleaseHostLock() override;

    // Per-instance calls passed on to the process type of the call's id.
#define KG_GROUP_FORWARDER(Name, Selector, Group, Type, Process, Entry, Guard, Notify, Chain, Default, Result, Params, Args)    \
    KG_OP_GROUP_FORWARDS_##Chain(Result Name Params override;)
    KG_HOST_OPERATIONS(KG_GROUP_FORWARDER)
#undef KG_GROUP_FORWARDER

    /** Makes the host lock; -7060 for a service older than
     *  version 1, -7075 when no lock could be made. */
    virtual int32_t CreateHostLock();
    virtual void DestroyHostLock();
    /** Deletes the process types. */
    virtual void Cleanup();
    /** Makes the SDS server when the host offers one. */
    virtual int32_t CreateSDSServer();
    virtual int32_t DeleteSDSServer();
    /** The effect group creates its types here. */
    virtual void CreateProcessTypes();
    /** Held-back types last, then short ids. */
    virtual void RegisterProcessTypes();
    /** Short ids 1, 2, 3, ... in list order. */
    virtual void AssignShortIds();
    /** Deletes every type and its processes. */
    virtual void DeleteProcessTypes();
    /** The type of that id; throws -7125 when none. */
    virtual CProcessType* FindProcessType(uint32_t typeId);
    /** The type of that id, or null. */
    virtual CProcessType* LookupProcessType(uint32_t typeId);
    /** The group's name as a Pascal string. */
    virtual int32_t GetGroupName(char* name, int16_t maxLength) = 0;

    /** Adds a type; the group owns it from now on. */
    void AddProcessType(CProcessType* type);
    /** The type of that short id; throws -7125 when none. */
    CProcessType* FindProcessTypeByShortId(int32_t id);
    /** The short id of the type of that id. */
    int32_t GetProcessTypeShortId(uint32_t typeId);
    /** The types in list order (empty before `Initialize`). */
    const std::vector<CProcessType*>& GetProcessTypes() const;
    /** Instances opened and not yet closed. */
    int32_t GetOpenCount() const
    {
        return openCount;
    }
    /** Current host lock depth. */
    int32_t GetHostLockDepth() const
    {
        return hostLockDepth;
    }

protected:
    std::vector<CProcessType*>* processTypes = nullptr;
    int32_t openCount = 0;
    intptr_t hostLockHandle = 0;
    int32_t hostLockDepth = 0;

private:
    HostLockService* UsableLockService() const;
};

/** The SDS messaging server of the module (null when none). */
struct FicObject;
FicObject* GetGroupSDSServer();
/** The group's SDS object (null when none). */
FicObject* GetGroupSDSObject();
/** Incremented by every successful open, never decremented. */
int16_t GetGroupInstanceCounter();
