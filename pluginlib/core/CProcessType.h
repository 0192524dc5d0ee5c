#pragma once
#include <cstdint>
#include <vector>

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
    /** Position 8. */
    virtual int32_t Op8(int32_t instance, EventRecord* event);
    /** Position 13. */
    virtual int32_t Op13(int32_t* out);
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
    /** Position 25. */
    virtual int32_t Op25();
    /** Position 26. */
    virtual int32_t Op26();
    /** Makes a new instance and writes its index. */
    virtual int32_t NewInstance(int32_t* instance);
    /** Deletes the process of that index; -7126 when none. */
    virtual int32_t DeleteProcess(int32_t instance);
    /** Position 32. */
    virtual int32_t Op32(int16_t* out);
    /** Position 56: -9013 for a null pointer. */
    virtual int32_t Op56(int32_t instance, char* a, int32_t* b);
    /** Position 57: -9013 for a null pointer. */
    virtual int32_t Op57(int32_t instance, int32_t* out);
    /** Gestalt 21 of the type. */
    virtual int32_t GetGestalt21(int32_t arg, uint32_t* out);
    /** Position 63: writes 1. */
    virtual int32_t Op63(int32_t a, uint32_t b, uint32_t c, int32_t* out);
    /** Passes the byte to every process (process position 86). */
    virtual int32_t BroadcastByteA(uint8_t value);
    /** Passes the byte to every process (process position 88). */
    virtual int32_t BroadcastByteB(uint8_t value);
    /** Writes and answers the short id. */
    virtual int32_t GetShortId(int16_t* id);
    /** Writes the type word. */
    virtual int32_t GetTypeWord(int32_t* word);
    /** Answers a gestalt selector (0 by default). */
    virtual int32_t Gestalt(int32_t selector, int32_t* answer);
    /** Position 119. */
    virtual int32_t Op119(int32_t a, int32_t b, int32_t c, int16_t* out);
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

    /** Position 5: forwarded to the process of the instance. */
    virtual int32_t Draw(int32_t instance, Rect* rect);
    /** Position 6: forwarded to the process of the instance. */
    virtual int32_t MouseDown(int32_t instance, EventRecord* event);
    /** Position 7: forwarded to the process of the instance. */
    virtual int32_t KeyDown(int32_t instance, EventRecord* event, uint8_t* handled);
    /** Position 9: forwarded to the process of the instance. */
    virtual int32_t DoIdle(int32_t instance, EventRecord* event);
    /** Position 19: forwarded to the process of the instance. */
    virtual int32_t ActivateView(int32_t instance);
    /** Position 20: forwarded to the process of the instance. */
    virtual int32_t DeactivateView(int32_t instance);
    /** Position 24: forwarded to the process of the instance. */
    virtual int32_t SetBypass(int32_t instance, int32_t value, uint8_t value2);
    /** Position 28: forwarded to the process of the instance. */
    virtual int32_t Slot148(int32_t instance);
    /** Position 30: forwarded to the process of the instance. */
    virtual int32_t SetNumInputs(int32_t instance, int16_t n);
    /** Position 31: forwarded to the process of the instance. */
    virtual int32_t SetNumOutputs(int32_t instance, int16_t n);
    /** Position 33: forwarded to the process of the instance. */
    virtual int32_t IsInputConnected(int32_t instance, int32_t index, uint8_t* out);
    /** Position 34: forwarded to the process of the instance. */
    virtual int32_t IsOutputFree(int32_t instance, int32_t index, uint8_t* out);
    /** Position 35: forwarded to the process of the instance. */
    virtual int32_t IsOutputConnected(int32_t instance, int32_t index, uint8_t* out);
    /** Position 36: forwarded to the process of the instance. */
    virtual int32_t ConnectInput(int32_t instance, int32_t index, intptr_t connection);
    /** Position 37: forwarded to the process of the instance. */
    virtual int32_t ConnectOutput(int32_t instance, int32_t index, intptr_t connection);
    /** Position 38: forwarded to the process of the instance. */
    virtual int32_t DisconnectInput(int32_t instance, int32_t index);
    /** Position 39: forwarded to the process of the instance. */
    virtual int32_t DisconnectOutput(int32_t instance, int32_t index);
    /** Position 42: forwarded to the process of the instance. */
    virtual int32_t GetNumControls(int32_t instance, int16_t* count);
    /** Position 43: forwarded to the process of the instance. */
    virtual int32_t GetBypassControlIndex(int32_t instance, int32_t* out);
    /** Position 44: forwarded to the process of the instance. */
    virtual int32_t IsControlAutomatable(int32_t instance, int32_t index, int16_t* out);
    /** Position 45: forwarded to the process of the instance. */
    virtual int32_t GetControlStepCount(int32_t instance, int32_t index, int32_t* out);
    /** Position 46: forwarded to the process of the instance. */
    virtual int32_t GetControlName(int32_t instance, int32_t index, char* name);
    /** Position 47: forwarded to the process of the instance. */
    virtual int32_t GetControlNameWithLimit(int32_t instance, int32_t index, char* name, int32_t maxLength,
                                            uint32_t type, int16_t* out);
    /** Position 48: forwarded to the process of the instance. */
    virtual int32_t GetControlValue(int32_t instance, int32_t index, int32_t* value);
    /** Position 49: forwarded to the process of the instance. */
    virtual int32_t SetControlValue(int32_t instance, int32_t index, int32_t value);
    /** Position 50: forwarded to the process of the instance. */
    virtual int32_t Slot52(int32_t instance, int32_t value, SFicAutoTimeRampData* ramp);
    /** Position 51: forwarded to the process of the instance. */
    virtual intptr_t Slot53(int32_t instance, int32_t value);
    /** Position 52: forwarded to the process of the instance. */
    virtual intptr_t Slot54(int32_t instance, int32_t value);
    /** Position 53: forwarded to the process of the instance. */
    virtual int32_t GetPageCount(int32_t instance, uint32_t tableType, int16_t controlsPerPage);
    /** Position 54: forwarded to the process of the instance. */
    virtual int32_t GetPageTableEntry(int32_t instance, uint32_t tableType, int16_t controlsPerPage, int16_t page,
                                      int16_t position);
    /** Position 55: forwarded to the process of the instance. */
    virtual int32_t HasPageLayout(int32_t instance, uint32_t tableType, int16_t controlsPerPage);
    /** Position 58: forwarded to the process of the instance. */
    virtual int32_t IsBypassed(int32_t instance, int32_t value, uint8_t* out);
    /** Position 59: forwarded to the process of the instance. */
    virtual int32_t Slot59(int32_t instance, int32_t value, uint8_t value2);
    /** Position 60: forwarded to the process of the instance. */
    virtual int32_t Slot60(int32_t instance, int32_t value, uint8_t* out);
    /** Position 62: forwarded to the process of the instance. */
    virtual int32_t QueryTypeFeature(int32_t instance, uint32_t mask, uint32_t* out);
    /** Position 64: forwarded to the process of the instance. */
    virtual int32_t GetNumMeters(int32_t instance, int32_t* out);
    /** Position 65: forwarded to the process of the instance. */
    virtual int32_t GetMeterValue(int32_t instance, int32_t index, int32_t* out);
    /** Position 66: forwarded to the process of the instance. */
    virtual int32_t Slot64(int32_t instance, int32_t value, char* out);
    /** Position 67: forwarded to the process of the instance. */
    virtual int32_t GetMeterOrientation(int32_t instance, int32_t index, int32_t* out);
    /** Position 68: forwarded to the process of the instance. */
    virtual int32_t GetNumMetersOfType(int32_t instance, int32_t type, int32_t* out);
    /** Position 69: forwarded to the process of the instance. */
    virtual int32_t GetMeterIndexOfType(int32_t instance, int32_t type, int32_t n, int32_t* out);
    /** Position 70: forwarded to the process of the instance. */
    virtual int32_t GetClip(int32_t instance, uint8_t* out);
    /** Position 71: forwarded to the process of the instance. */
    virtual int32_t ClearClips(int32_t instance);
    /** Position 72: forwarded to the process of the instance. */
    virtual int32_t Slot71(int32_t instance, int32_t value, int32_t value2, uint8_t value3);
    /** Position 73: forwarded to the process of the instance. */
    virtual int32_t Slot72(int32_t instance, uint8_t* out);
    /** Position 74: forwarded to the process of the instance. */
    virtual int32_t Slot73(int32_t instance, int32_t value, void* data, uint8_t* out);
    /** Position 75: forwarded to the process of the instance. */
    virtual int32_t Slot74(int32_t instance);
    /** Position 76: forwarded to the process of the instance. */
    virtual int32_t Slot75(int32_t instance, int32_t value, int32_t value2);
    /** Position 77: forwarded to the process of the instance. */
    virtual int32_t GetNumChunks(int32_t instance, int32_t* out);
    /** Position 78: forwarded to the process of the instance. */
    virtual int32_t GetChunkID(int32_t instance, int32_t index, uint32_t* id);
    /** Position 79: forwarded to the process of the instance. */
    virtual int32_t GetChunkName(int32_t instance, uint32_t id, uint8_t* name);
    /** Position 80: forwarded to the process of the instance. */
    virtual int32_t GetChunkSize(int32_t instance, uint32_t id, int32_t* size);
    /** Position 81: forwarded to the process of the instance. */
    virtual int32_t GetChunk(int32_t instance, uint32_t id, SFicPlugInChunk* chunk);
    /** Position 82: forwarded to the process of the instance. */
    virtual int32_t SetChunk(int32_t instance, uint32_t id, SFicPlugInChunk* chunk);
    /** Position 83: forwarded to the process of the instance. */
    virtual int32_t CompareChunk(int32_t instance, SFicPlugInChunk* chunk, uint8_t* equal);
    /** Position 84: forwarded to the process of the instance. */
    virtual int32_t Slot84(int32_t instance, char* text);
    /** Position 85: forwarded to the process of the instance. */
    virtual int32_t Slot85(int32_t instance, void* data);
    /** Position 86: forwarded to the process of the instance. */
    virtual int32_t GetChangeCount(int32_t instance, int32_t* out);
    /** Position 88: forwarded to the process of the instance. */
    virtual int32_t Slot87(int32_t instance, int32_t value, uint8_t value2);
    /** Position 91: forwarded to the process of the instance. */
    virtual int32_t GetShortValue(int32_t instance, int16_t* out);
    /** Position 92: forwarded to the process of the instance. */
    virtual int32_t GetShortValueAsLong(int32_t instance, int32_t* out);
    /** Position 96: forwarded to the process of the instance. */
    virtual int32_t GetDefaultStreamFormat(int32_t instance, int16_t value, int16_t value2, char* format);
    /** Position 97: forwarded to the process of the instance. */
    virtual int32_t CheckStreamFormat(int32_t instance, int16_t value, int16_t value2, char* format);
    /** Position 98: forwarded to the process of the instance. */
    virtual int32_t Slot95(int32_t instance, int16_t value, int16_t value2, int16_t value3, int16_t* out);
    /** Position 99: forwarded to the process of the instance. */
    virtual int32_t Slot96(int32_t instance, int16_t value, int16_t value2, int16_t value3, int16_t value4, char* text);
    /** Position 100: forwarded to the process of the instance. */
    virtual int32_t CopyOfflineConnectionWords(int32_t instance);
    /** Position 101: forwarded to the process of the instance. */
    virtual int32_t Slot98(int32_t instance, int32_t value, int32_t value2);
    /** Position 102: forwarded to the process of the instance. */
    virtual int32_t Slot99(int32_t instance, int16_t value, int32_t value2, int32_t* out);
    /** Position 103: forwarded to the process of the instance. */
    virtual int32_t AddOfflineFrameCount(int32_t instance, int32_t* frames);
    /** Position 104: forwarded to the process of the instance. */
    virtual int32_t RenderBlock(int32_t instance, int32_t* frames);
    /** Position 105: forwarded to the process of the instance. */
    virtual int32_t AddToControlValue(int32_t instance, int32_t index, int32_t delta);
    /** Position 106: forwarded to the process of the instance. */
    virtual int32_t Slot113(int32_t instance, int32_t index, int32_t* out);
    /** Position 107: forwarded to the process of the instance. */
    virtual int32_t GetInstanceNameID(int32_t instance, void** out);
    /** Position 108: forwarded to the process of the instance. */
    virtual int32_t GetControlNameID(int32_t instance, int32_t index, void** out);
    /** Position 109: forwarded to the process of the instance. */
    virtual int32_t IsControlContinuous(int32_t instance, int32_t index, int32_t* out);
    /** Position 110: forwarded to the process of the instance. */
    virtual int32_t Slot115(int32_t instance, int32_t index, int32_t* out);
    /** Position 111: forwarded to the process of the instance. */
    virtual int32_t GetControlValueTextC(int32_t instance, int32_t index, int32_t value, char* text, int32_t maxLength);
    /** Position 112: forwarded to the process of the instance. */
    virtual int32_t GetControlHighlight(int32_t instance, int32_t index, int16_t* on, int16_t* colour);
    /** Position 113: forwarded to the process of the instance. */
    virtual int32_t SetControlHighlight(int32_t instance, int32_t index, int16_t on, int16_t colour);
    /** Position 114: forwarded to the process of the instance. */
    virtual int32_t CommitControlValue(int32_t instance, int32_t index, int32_t value);
    /** Position 115: forwarded to the process of the instance. */
    virtual int32_t AddToControlValueDirect(int32_t instance, int32_t index, int32_t delta);
    /** Position 116: forwarded to the process of the instance. */
    virtual int32_t GetViewProperty(int32_t instance, Point key, int32_t* out);
    /** Position 117: forwarded to the process of the instance. */
    virtual int32_t GetControlDefaultValue(int32_t instance, int32_t index, int32_t* value);
    /** Position 118: forwarded to the process of the instance. */
    virtual int32_t Slot51(int32_t instance, int32_t value, int32_t value2, int32_t value3, int32_t* out);
    /** Position 125: forwarded to the process of the instance. */
    virtual int32_t Slot128(int32_t instance, int32_t value);
    /** Position 127: forwarded to the process of the instance. */
    virtual int32_t GetHostRecord(int32_t instance, SFicPlugInSpec* out);
    /** Position 128: forwarded to the process of the instance. */
    virtual int32_t SetHostRecord(int32_t instance, SFicPlugInSpec* in);
    /** Position 129: forwarded to the process of the instance. */
    virtual int32_t Slot132(int32_t instance, SFicPlugInSpec* out, int32_t value, int32_t* out2);
    /** Position 130: forwarded to the process of the instance. */
    virtual int32_t Slot133(int32_t instance, SFicPlugInSpec* out, int32_t value, int32_t* out2);
    /** Position 131: forwarded to the process of the instance. */
    virtual int32_t Slot134(int32_t instance, int32_t value, uint8_t value2);
    /** Position 132: forwarded to the process of the instance. */
    virtual int32_t Slot138(int32_t instance, int32_t value, int32_t value2);
    /** Position 133: forwarded to the process of the instance. */
    virtual int32_t Slot139(int32_t instance, int32_t value, int32_t* out);
    /** Position 134: forwarded to the process of the instance. */
    virtual int32_t Slot140(int32_t instance, int32_t* out);
    /** Position 135: forwarded to the process of the instance. */
    virtual int32_t Slot141(int32_t instance, int32_t value, int32_t value2);
    /** Position 136: forwarded to the process of the instance. */
    virtual int32_t Slot142(int32_t instance, int32_t value, int32_t* out);
    /** Position 137: forwarded to the process of the instance. */
    virtual int32_t Slot143(int32_t instance, int32_t value, uint8_t value2);
    /** Position 138: forwarded to the process of the instance. */
    virtual int32_t GetAOSInfoCount(int32_t instance, int32_t* out);
    /** Position 139: forwarded to the process of the instance. */
    virtual int32_t GetAOSInfo(int32_t instance, int32_t index, SFicPlugInStemInfo* out);
    /** Position 140: forwarded to the process of the instance. */
    virtual int32_t Slot144(int32_t instance, void* data);
    /** Position 141: forwarded to the process of the instance. */
    virtual int32_t Slot145(int32_t instance, SFileList* out, SFileList* out2);
    /** Position 142: forwarded to the process of the instance. */
    virtual int32_t Slot146(int32_t instance, SFileList* out, SFileList* out2, uint8_t value);
    /** Position 143: forwarded to the process of the instance. */
    virtual int32_t Slot147(int32_t instance);
    /** Position 144: forwarded to the process of the instance. */
    virtual int32_t GetAggregateUnknown(int32_t instance, IACFUnknown** out);
    /** Position 40: the process's value C into `out`; 0. */
    virtual int32_t GetValueC(int32_t instance, int32_t* out);
    /** Position 41: the process's value D into `out`; 0. */
    virtual int32_t GetValueD(int32_t instance, int32_t* out);
    /** Forwarded to the process of the instance. */
    virtual int32_t GetViewSize(int32_t instance, Rect* out);
    /** Forwarded to the process of the instance. */
    virtual int32_t ConnectControlViews(int32_t instance, OpaqueGrafPtr* port);
    /** Forwarded to the process of the instance. */
    virtual int32_t SetViewPosition(int32_t instance, Point position);
    /** Forwarded to the process of the instance. */
    virtual int32_t GetControlNameByID(int32_t instance, int32_t id, uint8_t* name);

    /** The process of an instance index, or null. */
    CProcess* FindProcess(int32_t instance) const;
    /** The live processes in order. */
    const std::vector<CProcess*>& GetProcesses() const;
    /** Input channels of the type; a failing query throws. */
    int16_t GetTypeInputChannels();
    /** Output channels of the type; a failing query throws. */
    int16_t GetTypeOutputChannels();

    int16_t GetReservedShort() const { return reservedShort; }
    void SetReservedShort(int16_t value) { reservedShort = value; }
    uint32_t GetTypeWordValue() const { return typeWord; }
    int32_t GetShortIdValue() const { return shortId; }
    CProcessGroup* GetOwnerGroup() const { return ownerGroup; }
    int32_t GetSampleRateValue() const { return static_cast<int32_t>(sampleRate); }
    int32_t GetProcessWordValue() const { return static_cast<int32_t>(processWord); }
    uint32_t GetTypeKind() const { return typeKind; }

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
