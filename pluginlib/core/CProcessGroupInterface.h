#pragma once
#include <cstdint>

#include "HostOperations.h"
#include "HostRecords.h"

/** Root of the process group: one virtual operation per host call, in the
 *  fixed order of the group's operation table, each with the answer a group
 *  gives when a derived class does not replace it.
 *
 *  Threads: called on the host's threads through the entry table, which
 *  serialises through the group's host lock; no operation here locks. */
class CProcessGroupInterface {
public:
    /** Fields as a fresh group has them; sets the call-notify level to 99. */
    CProcessGroupInterface();
    /** Deleting destructor of the operation table (its last position). */
    virtual ~CProcessGroupInterface();

    CProcessGroupInterface(const CProcessGroupInterface&) = delete;
    CProcessGroupInterface& operator=(const CProcessGroupInterface&) = delete;

    /** Does nothing; concrete groups build themselves here. */
    virtual int32_t Initialize();
    /** 1 for the selectors 0 to 173 and -6 to -1. */
    virtual int32_t IsValidSelector(int16_t);
    virtual int32_t Op2();
    virtual int32_t Op3(int32_t);
    virtual int32_t Op18(int32_t);
    virtual int32_t Op31();
    virtual int32_t Op36(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*);
    virtual int32_t Op37(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    virtual int32_t Op45(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    /** Host requests through the host callback procedure. */
    virtual int32_t RequestHostProc10Or17(int32_t* out1, int32_t* out2, int16_t a, int16_t b, int16_t c, int16_t d);
    virtual int32_t RequestHostProc11(int32_t, int32_t);
    virtual int32_t RequestHostProc12(int32_t, int32_t, int32_t, int32_t);
    virtual int32_t RequestHostProc14(int32_t, int32_t);
    virtual int32_t RequestHostProc19(int32_t, int32_t, int32_t);
    virtual int32_t RequestHostProc20(int32_t, int32_t);
    virtual int32_t RequestHostProc15(int32_t, int32_t);
    virtual int32_t QueryDSPInfo(int32_t, int32_t, void*);
    virtual int32_t AcquireHostLock();
    virtual bool TryAcquireHostLock();
    virtual int32_t ReleaseHostLock();
    /** Lets the host run with the host lock fully released, then takes it
     *  back to the depth it had. */
    virtual void YieldToHost();
    virtual void SetCallNotifyLevel(int32_t level);
    virtual int32_t GetTimeCodeField1();
    virtual int32_t GetTimeCodeField2();
    virtual int32_t GetSampleRate();

    // The operations host calls reach, one per row of the operation table.
#define KG_GROUP_OPERATION(Name, Selector, Group, Type, Process, Entry, Guard, Notify, Chain, Default, Result, Params, \
                           Args)                                                                                       \
    KG_OP_IN_GROUP_##Chain(virtual Result Name Params KG_OP_PURE_##Chain KG_OP_BODY_##Default(Args))
    KG_HOST_OPERATIONS(KG_GROUP_OPERATION)
#undef KG_GROUP_OPERATION

    /** The host callback procedure stored library-wide (null until the host sends it). */
    static HostCallbackProc GetHostCallback();
    /** Stores the host's context pointer (selector 38); returns 0. */
    int32_t StoreHostContext(void* context);
    /** The host's context pointer. */
    void* GetHostContext() const
    {
        return hostContext;
    }
    /** Address of the host context field, handed to real-time effect types. */
    void** GetHostContextField()
    {
        return &hostContext;
    }
    /** Word stored by `SetTypeKind`. */
    uint32_t GetHostWord() const
    {
        return hostWord;
    }

protected:
    uint32_t hostWord = 0;
    int32_t sampleRate = 44100;
    uint32_t timeCodeWord1 = 5;
    uint32_t timeCodeWord2 = 0;
    void* hostContext = nullptr;
};

/** The call-notify level that the entry table reads (99 while the library is loaded). */
int32_t GetCallNotifyLevel();

/** Forgets the stored host callback; used when the library is torn down. */
void ResetHostCallback();

/** Asks the library's effect group for DSP information; -7026 without a group. */
int16_t QueryGroupDSPInfo(int32_t value, int16_t kind, void* out);
