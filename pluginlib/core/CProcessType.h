#pragma once
#include <cstdint>
#include <vector>

#include "HostOperations.h"
#include "HostRecords.h"

class CProcess;
class CProcessGroup;

/** One kind of plug-in instance that the library offers: keeps the live
 *  processes of the kind, routes per-instance calls to them by the host's
 *  1-based instance index, keeps copies of the group-wide settings and
 *  answers the type's descriptive questions.
 *
 *  Threads: [main thread]. */
class CProcessType {
public:
    CProcessType();
    /** Frees the page-table cache; the owner deletes the processes first. */
    virtual ~CProcessType();
    CProcessType(const CProcessType&) = delete;
    CProcessType& operator=(const CProcessType&) = delete;

    /** Called when the group adds the type. */
    virtual void AddedToGroup();
    /** Shuts down and deletes every process, then the list. */
    virtual void DeleteAllProcesses();
    /** Stores the owning group. */
    virtual void SetOwnerGroup(CProcessGroup* group);
    /** Number of live processes. */
    virtual int32_t GetProcessCount();
    /** Stores the short id and gives it to every process. */
    virtual void SetShortId(int16_t id);
    virtual int32_t Op24(int32_t instance, EventRecord* event);
    virtual int32_t Op12(int32_t* out);
    /** The type's name as a Pascal string ("Unnamed" by default). */
    virtual int32_t GetName(int32_t maxLength, char* name);
    /** Stores the rate and passes it to every process. */
    virtual int32_t SetSampleRate(int32_t rate);
    /** Stores the word and passes it to every process. */
    virtual int32_t SetProcessWord(int32_t value);
    /** Stores the two time-code words and passes them to every process. */
    virtual int32_t SetTimeCodeInfo(SFicTimeCodeInfo* info);
    /** The type's four-character id ('swCl' by default). */
    virtual int32_t GetTypeId(int32_t* id);
    /** Three -100 words; -7110 when the type answers gestalt 29. */
    virtual int32_t GetDefaultTriple(int32_t instance, SFicPlugInStemFormats* triple);
    /** Input channel count of the type (instance -1) or an instance. */
    virtual int32_t GetInputChannels(int32_t instance, int16_t* count) = 0;
    /** Output channel count of the type (instance -1) or an instance. */
    virtual int32_t GetOutputChannels(int32_t instance, int16_t* count) = 0;
    virtual int32_t Op25();
    virtual int32_t Op27();
    /** Makes a new instance and writes its index. */
    virtual int32_t NewInstance(int32_t* instance);
    /** Deletes the process of that index; -7126 when none. */
    virtual int32_t DeleteProcess(int32_t instance);
    virtual int32_t Op35(int16_t* out);
    /** -9013 for a null pointer. */
    virtual int32_t Op70(int32_t instance, char* a, int32_t* b);
    /** -9013 for a null pointer. */
    virtual int32_t Op71(int32_t instance, int32_t* out);
    /** Gestalt 21 of the type. */
    virtual int32_t GetGestalt21(int32_t arg, uint32_t* out);
    /** Writes 1. */
    virtual int32_t Op77(int32_t a, uint32_t b, uint32_t c, int32_t* out);
    /** Passes the byte to every process (`BroadcastByteA` of the process). */
    virtual int32_t BroadcastByteA(uint8_t value);
    /** Passes the byte to every process (`BroadcastByteB` of the process). */
    virtual int32_t BroadcastByteB(uint8_t value);
    /** Writes and answers the short id. */
    virtual int32_t GetShortId(int16_t* id);
    /** Writes the type word. */
    virtual int32_t GetTypeWord(int32_t* word);
    /** Answers a gestalt selector (0 by default). */
    virtual int32_t Gestalt(int32_t selector, int32_t* answer);
    virtual int32_t Op140(int32_t a, int32_t b, int32_t c, int16_t* out);
    /** Stores the kind and passes the pair to every process. */
    virtual int32_t SetTypeKind(int32_t a, int32_t b);
    /** Loads the ten page tables into the cache. */
    virtual void PreloadPageTables();
    /** One page table from the resource file (null when none). */
    virtual uint8_t* LoadPageTable(uint32_t resType);
    /** The cached page table of a type, loaded on a miss. */
    virtual const uint8_t* GetPageTable(uint32_t resType);
    /** The resource name of the type's page tables. */
    virtual void GetPageTableName(uint8_t* name);
    /** Creates the process of a new instance (nothing by default). */
    virtual int32_t CreateInstance(int32_t* instance);

    // Per-instance calls passed on to the process of the instance index.
#define KG_TYPE_FORWARDER(Name, Selector, Group, Type, Process, Entry, Guard, Notify, Chain, Default, Result, Params, Args)     \
    KG_OP_TYPE_FORWARDS_##Chain(virtual Result Name KG_OP_AFTER_FIRST Params;)
    KG_HOST_OPERATIONS(KG_TYPE_FORWARDER)
#undef KG_TYPE_FORWARDER
    /** The process's value C into `out`; 0. */
    virtual int32_t GetValueC(int32_t instance, int32_t* out);
    /** The process's value D into `out`; 0. */
    virtual int32_t GetValueD(int32_t instance, int32_t* out);

    /** The process of an instance index, or null. */
    CProcess* FindProcess(int32_t instance) const;
    /** The live processes in order. */
    const std::vector<CProcess*>& GetProcesses() const;
    /** Input channels of the type; a failing query throws. */
    int16_t GetTypeInputChannels();
    /** Output channels of the type; a failing query throws. */
    int16_t GetTypeOutputChannels();

    int16_t GetReservedShort() const
    {
        return reservedShort;
    }
    void SetReservedShort(int16_t value)
    {
        reservedShort = value;
    }
    uint32_t GetTypeWordValue() const
    {
        return typeWord;
    }
    int32_t GetShortIdValue() const
    {
        return shortId;
    }
    CProcessGroup* GetOwnerGroup() const
    {
        return ownerGroup;
    }
    int32_t GetSampleRateValue() const
    {
        return static_cast<int32_t>(sampleRate);
    }
    int32_t GetProcessWordValue() const
    {
        return static_cast<int32_t>(processWord);
    }
    uint32_t GetTypeKind() const
    {
        return typeKind;
    }

    /** Answer for an instance index that names no process. */
    static constexpr int32_t kNoProcess = -7126;

protected:
    /** Shuts a process down and deletes it. */
    void DestroyProcess(CProcess* process);

    int16_t reservedShort = 0;
    uint32_t typeWord = 0;
    CProcessGroup* ownerGroup = nullptr;
    int16_t shortId = -1;
    uint32_t sampleRate = 44100;
    uint32_t typeKind = 0;
    uint32_t processWord = 0;
    uint32_t timeCodeInfo[2] = {5, 0};
    uint8_t typeFlag = 0;
    std::vector<CProcess*>* processes = nullptr;

    struct PageTableEntry {
        uint8_t* buffer = nullptr;
        uint32_t resType = 0x2D2D2D2D;
        uint32_t lastUse = 0;
    };
    PageTableEntry pageTables[10];
};

/** Calls `call` on every item in order and answers the first non-zero answer
 *  (0 when all answer 0 or there is no list); every item is called, also
 *  after one has failed. */
template <typename Item, typename F>
int32_t BroadcastFirstAnswer(const std::vector<Item*>* items, F&& call)
{
    int32_t result = 0;
    if (items == nullptr)
        return 0;
    for (Item* item : *items) {
        const int32_t answer = call(item);
        if (result == 0)
            result = answer;
    }
    return result;
}
