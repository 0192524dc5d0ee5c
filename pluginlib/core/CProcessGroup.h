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
    int32_t Op8(uint32_t, int32_t, Rect*) override;
    int32_t Op9(uint32_t, int32_t, OpaqueGrafPtr*) override;
    int32_t Op10(uint32_t, int32_t, Point) override;
    int32_t GetTypeName(uint32_t typeId, int32_t maxLength, char* name) override;
    int32_t SetSampleRate(int32_t rate) override;
    int32_t Op16(int32_t processWord) override;
    int32_t SetTimeCodeInfo(SFicTimeCodeInfo* info) override;
    int32_t Op25() override;
    int32_t Op27() override;
    int32_t OpenProcess(uint32_t typeId, int32_t* instance) override;
    int32_t CloseProcess(uint32_t typeId, int32_t instance) override;
    int32_t GetProcessTypeCount(int16_t* count) override;
    int32_t Op48(int32_t*, int32_t*, uint32_t, int32_t, int32_t) override;
    int32_t Op49(int32_t*, int32_t*, uint32_t, int32_t, int32_t) override;
    int32_t Op72() override;
    int32_t Op105(uint8_t value) override;
    int32_t Op108(uint8_t value) override;
    int32_t EnableProcessTypes(int32_t code) override;
    int32_t Gestalt(uint32_t typeId, int32_t selector, int32_t* value) override;
    int32_t Op116(uint32_t typeId, int32_t instance, int32_t index, uint8_t* text) override;
    int32_t Op141(int32_t first, int32_t second) override;
    int32_t AcquireHostLock() override;
    bool TryAcquireHostLock() override;
    int32_t ReleaseHostLock() override;

    // Per-instance calls forwarded to the process type.
    int32_t Draw(uint32_t typeId, int32_t instance, Rect* rect) override;
    int32_t MouseDown(uint32_t typeId, int32_t instance, EventRecord* event) override;
    int32_t KeyDown(uint32_t typeId, int32_t instance, EventRecord* event, uint8_t* handled) override;
    int32_t DoIdle(uint32_t typeId, int32_t instance, EventRecord* event) override;
    int32_t Op12(uint32_t typeId, int32_t* out) override;
    int32_t ActivateView(uint32_t typeId, int32_t instance) override;
    int32_t DeactivateView(uint32_t typeId, int32_t instance) override;
    int32_t GetInputChannelCount(uint32_t typeId, int32_t instance, int16_t* channels) override;
    int32_t GetStemFormats(uint32_t typeId, int32_t instance, SFicPlugInStemFormats* formats) override;
    int32_t Op24(uint32_t typeId, int32_t instance, EventRecord* event) override;
    int32_t GetOutputChannelCount(uint32_t typeId, int32_t instance, int16_t* channels) override;
    int32_t Op30(uint32_t typeId, int32_t instance) override;
    int32_t SetNumInputs(uint32_t typeId, int32_t instance, int16_t channels) override;
    int32_t SetNumOutputs(uint32_t typeId, int32_t instance, int16_t channels) override;
    int32_t Op35(uint32_t typeId, int16_t* out) override;
    int32_t IsInputConnected(uint32_t typeId, int32_t instance, int32_t index, uint8_t* connected) override;
    int32_t IsOutputFree(uint32_t typeId, int32_t instance, int32_t index, uint8_t* isFree) override;
    int32_t IsOutputConnected(uint32_t typeId, int32_t instance, int32_t index, uint8_t* connected) override;
    int32_t ConnectInput(uint32_t typeId, int32_t instance, int32_t index, intptr_t connection) override;
    int32_t ConnectOutput(uint32_t typeId, int32_t instance, int32_t index, intptr_t connection) override;
    int32_t DisconnectInput(uint32_t typeId, int32_t instance, int32_t index) override;
    int32_t DisconnectOutput(uint32_t typeId, int32_t instance, int32_t index) override;
    int32_t GetNumControls(uint32_t typeId, int32_t instance, int16_t* count) override;
    int32_t GetBypassControlIndex(uint32_t typeId, int32_t instance, int32_t* controlIndex) override;
    int32_t IsControlAutomatable(uint32_t typeId, int32_t instance, int32_t index, int16_t* automatable) override;
    int32_t GetControlStepCount(uint32_t typeId, int32_t instance, int32_t index, int32_t* steps) override;
    int32_t GetControlName(uint32_t typeId, int32_t instance, int32_t index, char* name) override;
    int32_t GetControlNameWithLimit(int32_t typeId, int32_t instance, int32_t index, char* name, int32_t maxLength,
                                    uint32_t type, int16_t* out) override;
    int32_t GetControlValue(uint32_t typeId, int32_t instance, int32_t index, int32_t* value) override;
    int32_t SetControlValue(uint32_t typeId, int32_t instance, int32_t index, int32_t value) override;
    int32_t Op64(uint32_t typeId, int32_t instance, int32_t value, SFicAutoTimeRampData* ramp) override;
    intptr_t Op65(uint32_t typeId, int32_t instance, int32_t value) override;
    intptr_t Op66(uint32_t typeId, int32_t instance, int32_t value) override;
    int32_t GetPageCount(uint32_t typeId, int32_t instance, uint32_t tableType, int16_t controlsPerPage) override;
    int32_t GetPageTableEntry(int32_t typeId, int32_t instance, uint32_t tableType, int16_t controlsPerPage,
                              int16_t page, int16_t position) override;
    int32_t HasPageLayout(uint32_t typeId, int32_t instance, uint32_t tableType, int16_t controlsPerPage) override;
    int32_t Op70(uint32_t typeId, int32_t instance, char* text, int32_t* out) override;
    int32_t Op71(uint32_t typeId, int32_t instance, int32_t* out) override;
    int32_t SetBypass(uint32_t typeId, int32_t instance, int32_t value, uint8_t on) override;
    int32_t IsBypassed(uint32_t typeId, int32_t instance, int32_t value, uint8_t* bypassed) override;
    int32_t Op75(uint32_t typeId, int32_t instance, int32_t value, uint8_t value2) override;
    int32_t Op76(uint32_t typeId, int32_t instance, int32_t value, uint8_t* out) override;
    int32_t Op77(uint32_t typeId, int32_t instance, uint32_t value, uint32_t value2, int32_t* out) override;
    int32_t Op78(uint32_t typeId, int32_t instance, uint32_t* gestaltAnswer) override;
    int32_t QueryTypeFeature(uint32_t typeId, int32_t instance, uint32_t featureMask, uint32_t* bypassIndex) override;
    int32_t GetNumMeters(uint32_t typeId, int32_t instance, int32_t* meterCount) override;
    int32_t GetMeterValue(uint32_t typeId, int32_t instance, int32_t meterIndex, int32_t* level) override;
    int32_t Op82(uint32_t typeId, int32_t instance, int32_t meterIndex, char* meterName) override;
    int32_t GetMeterOrientation(uint32_t typeId, int32_t instance, int32_t meterIndex, int32_t* orientation) override;
    int32_t GetNumMetersOfType(uint32_t typeId, int32_t instance, int32_t meterType, int32_t* meterCount) override;
    int32_t GetMeterIndexOfType(uint32_t typeId, int32_t instance, int32_t meterType, int32_t nth,
                                int32_t* meterIndex) override;
    int32_t GetClip(uint32_t typeId, int32_t instance, uint8_t* clipped) override;
    int32_t ClearClips(uint32_t typeId, int32_t instance) override;
    int32_t Op88(uint32_t typeId, int32_t instance, int32_t value, int32_t value2, uint8_t value3) override;
    int32_t Op89(uint32_t typeId, int32_t instance, uint8_t* out) override;
    int32_t Op90(uint32_t typeId, int32_t instance, int32_t value, void* data, uint8_t* out) override;
    int32_t Op91(uint32_t typeId, int32_t instance) override;
    int32_t Op92(uint32_t typeId, int32_t instance, int32_t value, int32_t value2) override;
    int32_t GetNumChunks(uint32_t typeId, int32_t instance, int32_t* chunkCount) override;
    int32_t GetChunkID(uint32_t typeId, int32_t instance, int32_t index, uint32_t* id) override;
    int32_t GetChunkName(uint32_t typeId, int32_t instance, uint32_t id, uint8_t* name) override;
    int32_t GetChunkSize(uint32_t typeId, int32_t instance, uint32_t id, int32_t* size) override;
    int32_t GetChunk(uint32_t typeId, int32_t instance, uint32_t id, SFicPlugInChunk* chunk) override;
    int32_t SetChunk(uint32_t typeId, int32_t instance, uint32_t id, SFicPlugInChunk* chunk) override;
    int32_t CompareChunk(uint32_t typeId, int32_t instance, SFicPlugInChunk* chunk, uint8_t* equal) override;
    int32_t Op100(uint32_t typeId, int32_t instance, char* text) override;
    int32_t Op101(uint32_t typeId, int32_t instance, void* data) override;
    int32_t GetChangeCount(uint32_t typeId, int32_t instance, int32_t* changeCount) override;
    int32_t Op106(uint32_t typeId, int32_t instance, int32_t value, uint8_t value2) override;
    int32_t GetShortValue(uint32_t typeId, int32_t instance, int16_t* value) override;
    int32_t GetShortValueAsLong(uint32_t typeId, int32_t instance, int32_t* value) override;
    int32_t Op114(uint32_t typeId, int32_t* typeWord) override;
    int32_t GetDefaultStreamFormat(uint32_t typeId, int32_t instance, int16_t value, int16_t value2,
                                   char* format) override;
    int32_t CheckStreamFormat(uint32_t typeId, int32_t instance, int16_t value, int16_t value2, char* format) override;
    int32_t Op119(int32_t typeId, int32_t instance, int16_t value, int16_t value2, int16_t value3,
                  int16_t* out) override;
    int32_t Op120(int32_t typeId, int32_t instance, int16_t value, int16_t value2, int16_t value3, int16_t value4,
                  char* text) override;
    int32_t CopyOfflineConnectionWords(uint32_t typeId, int32_t instance) override;
    int32_t Op122(uint32_t typeId, int32_t instance, int32_t value, int32_t value2) override;
    int32_t Op123(uint32_t typeId, int32_t instance, int16_t value, int32_t value2, int32_t* out) override;
    int32_t AddOfflineFrameCount(uint32_t typeId, int32_t instance, int32_t* frames) override;
    int32_t RenderBlock(uint32_t typeId, int32_t instance, int32_t* frames) override;
    int32_t AddToControlValue(uint32_t typeId, int32_t instance, int32_t index, int32_t delta) override;
    int32_t Op127(uint32_t typeId, int32_t instance, int32_t index, int32_t* out) override;
    int32_t GetInstanceNameID(uint32_t typeId, int32_t instance, void** nameId) override;
    int32_t GetControlNameID(uint32_t typeId, int32_t instance, int32_t index, void** nameId) override;
    int32_t IsControlContinuous(uint32_t typeId, int32_t instance, int32_t index, int32_t* continuous) override;
    int32_t Op131(uint32_t typeId, int32_t instance, int32_t index, int32_t* out) override;
    int32_t GetControlValueTextC(int32_t typeId, int32_t instance, int32_t index, int32_t value, char* text,
                                 int32_t maxLength) override;
    int32_t GetControlHighlight(uint32_t typeId, int32_t instance, int32_t index, int16_t* on,
                                int16_t* colour) override;
    int32_t SetControlHighlight(uint32_t typeId, int32_t instance, int32_t index, int16_t on, int16_t colour) override;
    int32_t CommitControlValue(uint32_t typeId, int32_t instance, int32_t index, int32_t value) override;
    int32_t AddToControlValueDirect(uint32_t typeId, int32_t instance, int32_t index, int32_t delta) override;
    int32_t GetViewProperty(uint32_t typeId, int32_t instance, Point key, int32_t* value) override;
    int32_t GetControlDefaultValue(uint32_t typeId, int32_t instance, int32_t index, int32_t* value) override;
    int32_t Op139(uint32_t typeId, int32_t instance, int32_t value, int32_t value2, int32_t value3,
                  int32_t* out) override;
    int32_t Op140(uint32_t typeId, int32_t instance, int32_t value, int32_t value2, int16_t* out) override;
    int32_t Op144(uint32_t typeId, int32_t instance, int32_t value) override;
    int32_t SetHostRecord(uint32_t typeId, int32_t instance, SFicPlugInSpec* record) override;
    int32_t GetHostRecord(uint32_t typeId, int32_t instance, SFicPlugInSpec* record) override;
    int32_t Op152(uint32_t typeId, int32_t instance, SFicPlugInSpec* spec, int32_t value, int32_t* out) override;
    int32_t Op153(uint32_t typeId, int32_t instance, SFicPlugInSpec* spec, int32_t value, int32_t* out) override;
    int32_t Op154(uint32_t typeId, int32_t instance, int32_t value, uint8_t value2) override;
    int32_t Op155(uint32_t typeId, int32_t instance, int32_t value, int32_t value2) override;
    int32_t Op156(uint32_t typeId, int32_t instance, int32_t value, int32_t* out) override;
    int32_t Op157(uint32_t typeId, int32_t instance, int32_t* out) override;
    int32_t Op158(uint32_t typeId, int32_t instance, int32_t value, int32_t value2) override;
    int32_t Op159(uint32_t typeId, int32_t instance, int32_t value, int32_t* out) override;
    int32_t Op160(uint32_t typeId, int32_t instance, int32_t value, uint8_t value2) override;
    int32_t GetAOSInfoCount(uint32_t typeId, int32_t instance, int32_t* count) override;
    int32_t GetAOSInfo(uint32_t typeId, int32_t instance, int32_t index, SFicPlugInStemInfo* info) override;
    int32_t Op163(uint32_t typeId, int32_t instance, void* data) override;
    int32_t Op164(uint32_t typeId, int32_t instance, SFileList* out, SFileList* out2) override;
    int32_t Op165(uint32_t typeId, int32_t instance, SFileList* out, SFileList* out2, uint8_t value) override;
    int32_t Op166(uint32_t typeId, int32_t instance) override;
    int32_t GetAggregateUnknown(uint32_t typeId, int32_t instance, IACFUnknown** unknown) override;

    /** Position 172: makes the host lock; -7060 for a service older than
     *  version 1, -7075 when no lock could be made. */
    virtual int32_t CreateHostLock();
    /** Position 173. */
    virtual void DestroyHostLock();
    /** Position 174: deletes the process types. */
    virtual void Cleanup();
    /** Position 175: makes the SDS server when the host offers one. */
    virtual int32_t CreateSDSServer();
    /** Position 176. */
    virtual int32_t DeleteSDSServer();
    /** Position 177: the effect group creates its types here. */
    virtual void CreateProcessTypes();
    /** Position 178: held-back types last, then short ids. */
    virtual void RegisterProcessTypes();
    /** Position 179: short ids 1, 2, 3, ... in list order. */
    virtual void AssignShortIds();
    /** Position 180: deletes every type and its processes. */
    virtual void DeleteProcessTypes();
    /** Position 181: the type of that id; throws -7125 when none. */
    virtual CProcessType* FindProcessType(uint32_t typeId);
    /** Position 182: the type of that id, or null. */
    virtual CProcessType* LookupProcessType(uint32_t typeId);
    /** Position 183: the group's name as a Pascal string. */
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
    int32_t GetOpenCount() const { return openCount; }
    /** Current host lock depth. */
    int32_t GetHostLockDepth() const { return hostLockDepth; }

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
