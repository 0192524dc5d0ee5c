#pragma once
#include <atomic>
#include <cstdint>

#include "ControlList.h"
#include "HostRecords.h"
#include "IControlProcess.h"

class CPlugInView;
class CProcessType;
class CPluginControl;

/** One plug-in instance as the host sees it: its controls, its editor view,
 *  its channel counts, rate and time-code fields, a change counter and its
 *  presence on the host's messaging service. Nearly every operation is a
 *  default that the derived processes replace. Always the virtual base of a
 *  `CDSPProcess`.
 *
 *  Threads: [main thread] unless an operation says otherwise; the rendered
 *  flag is also written by the render callback [audio thread]. */
class CProcess : public IControlProcess {
public:
    CProcess();
    /** Slot 150: destroys the control list. */
    virtual ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    /** Slot 0: view, messaging names and listeners. */
    virtual int32_t Initialize();
    /** Slot 1: frees what `Initialize` made. */
    virtual int32_t Uninitialize();
    /** Slot 2. */
    virtual CProcess* SetProcessType(CProcessType* type);
    /** Slot 3: runs `Idle`. */
    virtual int32_t DoIdle(EventRecord*);
    /** Slot 4: answers messaging tokens for at most two ticks. */
    virtual int32_t Idle();
    virtual int32_t Draw(Rect* rect);
    virtual int32_t MouseDown(EventRecord* event);
    virtual int32_t KeyDown(EventRecord* event, uint8_t* handled);
    virtual int32_t GetViewSize(Rect* out);
    virtual int32_t ConnectControlViews(OpaqueGrafPtr* connect);
    virtual int32_t SetViewPosition(Point point);
    virtual int32_t SetSampleRate(int32_t rate);
    /** Slot 12. */
    virtual int32_t SetProcessWord(int32_t);
    /** Slot 13. */
    virtual int32_t SetBypass(int32_t, uint8_t);
    virtual int32_t SetTimeCodeFields(SFicTimeCodeInfo* record);
    virtual int32_t GetTimeCodeField1();
    virtual int32_t GetTimeCodeField2();
    virtual CProcess* SetIdA(int32_t id);
    virtual int32_t GetIdA();
    virtual CProcess* SetIdB(int32_t id);
    virtual int32_t GetIdB();
    virtual CProcess* SetValueC(uint32_t value);
    virtual uint32_t GetValueC();
    virtual CProcess* SetValueD(uint32_t value);
    virtual uint32_t GetValueD();
    virtual int32_t GetNumInputs(uint16_t* count) = 0;
    virtual int32_t GetNumOutputs(uint16_t* count) = 0;
    virtual int32_t SetNumInputs(int16_t n);
    virtual int32_t SetNumOutputs(int16_t n);
    virtual int32_t IsInputConnected(int32_t index, uint8_t* out);
    virtual int32_t IsOutputFree(int32_t index, uint8_t* out);
    virtual int32_t IsOutputConnected(int32_t index, uint8_t* out);
    virtual int32_t ConnectInput(int32_t index, intptr_t connection);
    virtual int32_t ConnectOutput(int32_t index, intptr_t connection);
    virtual int32_t DisconnectInput(int32_t index);
    virtual int32_t DisconnectOutput(int32_t index);
    virtual int32_t GetNumControls(int16_t* count);
    virtual int32_t GetBypassControlIndex(int32_t* out);
    virtual int32_t IsControlAutomatable(int32_t index, int16_t* out);
    virtual int32_t GetControlStepCount(int32_t index, int32_t* out);
    /** The control value a text names; a text the control cannot read
     *  leaves `value` as it was and answers the error code (-7401 for an
     *  unreadable number or unit). */
    virtual int32_t TextToControlValue(int32_t index, int32_t* value, const char* text);
    virtual int32_t IsKeyAllowedInText(int32_t index, int32_t key, uint8_t* out);
    /** Slot 42: the value's text as a Pascal string. */
    virtual int32_t GetControlValueText(int32_t index, int32_t value, uint8_t* text, int32_t maxLength);
    /** Slot 43: the name as a Pascal string of at most 31 characters. */
    virtual int32_t GetControlName(int32_t index, char* name);
    virtual int32_t GetControlNameWithLimit(int32_t index, char* name, int32_t maxLength, uint32_t type, int16_t* out);
    virtual int32_t GetControlSDSName(int32_t index, char* name);
    virtual int32_t GetControlValue(int32_t index, int32_t* value);
    virtual int32_t SetControlValue(int32_t index, int32_t value);
    virtual int32_t AddToControlValue(int32_t index, int32_t delta);
    virtual int32_t GetControlDefaultValue(int32_t index, int32_t* value);
    virtual int32_t SetControlDefaultValue(int32_t index, int32_t value);
    virtual int32_t Slot51(int32_t, int32_t, int32_t, int32_t*);
    virtual int32_t Slot52(int32_t, SFicAutoTimeRampData*);
    virtual intptr_t Slot53(int32_t);
    virtual intptr_t Slot54(int32_t);
    virtual int32_t GetPageCount(uint32_t tableType, int16_t controlsPerPage);
    virtual int32_t GetPageTableEntry(uint32_t tableType, int16_t controlsPerPage, int16_t page, int16_t position);
    virtual int32_t HasPageLayout(uint32_t tableType, int16_t controlsPerPage);
    virtual int32_t IsBypassed(int32_t, uint8_t* out);
    virtual int32_t Slot59(int32_t, uint8_t);
    virtual int32_t Slot60(int32_t, uint8_t* out);
    virtual int32_t QueryTypeFeature(uint32_t mask, uint32_t* out);
    virtual int32_t GetNumMeters(int32_t* out);
    virtual int32_t GetMeterValue(int32_t index, int32_t* out);
    virtual int32_t Slot64(int32_t, char* out);
    virtual int32_t GetMeterOrientation(int32_t index, int32_t* out);
    virtual int32_t GetNumMetersOfType(int32_t type, int32_t* out);
    virtual int32_t GetMeterIndexOfType(int32_t type, int32_t n, int32_t* out);
    virtual int32_t GetClip(uint8_t* out);
    virtual int32_t ClearClips();
    /** Slot 70: the product writes its meter levels and clip flags. */
    virtual void UpdateMeters(int32_t* values, uint8_t* clips);
    virtual int32_t Slot71(int32_t, int32_t, uint8_t);
    virtual int32_t Slot72(uint8_t*);
    virtual int32_t Slot73(int32_t, void*, uint8_t*);
    virtual int32_t Slot74();
    virtual int32_t Slot75(int32_t, int32_t);
    virtual int32_t GetNumChunks(int32_t* out);
    virtual int32_t GetChunkID(int32_t index, uint32_t* id);
    virtual int32_t GetChunkName(uint32_t id, uint8_t* name);
    virtual int32_t GetChunkSize(uint32_t id, int32_t* size);
    virtual int32_t GetChunk(uint32_t id, SFicPlugInChunk* chunk);
    virtual int32_t SetChunk(uint32_t id, SFicPlugInChunk* chunk);
    virtual int32_t CompareChunk(SFicPlugInChunk* chunk, uint8_t* equal);
    virtual int32_t GetChangeCount(int32_t* out);
    virtual int32_t Slot84(char*);
    virtual int32_t Slot85(void*);
    virtual int32_t Slot86(uint8_t);
    virtual int32_t Slot87(int32_t, uint8_t);
    virtual int32_t Slot88(uint8_t);
    virtual int32_t GetShortValue(int16_t* out);
    virtual int32_t GetShortValueAsLong(int32_t* out);
    virtual int32_t ActivateView();
    virtual int32_t DeactivateView();
    virtual int32_t GetDefaultStreamFormat(int16_t, int16_t, char* format);
    virtual int32_t CheckStreamFormat(int16_t, int16_t, char* format);
    virtual int32_t Slot95(int16_t, int16_t, int16_t, int16_t*);
    virtual int32_t Slot96(int16_t, int16_t, int16_t, int16_t, char*);
    virtual int32_t CopyOfflineConnectionWords();
    virtual int32_t Slot98(int32_t, int32_t);
    virtual int32_t Slot99(int16_t, int32_t, int32_t*);
    virtual int32_t AddOfflineFrameCount(int32_t* frames);
    virtual int32_t RenderBlock(int32_t* frames);
    virtual int32_t ReserveInstanceName(int32_t parentNameId);
    virtual int32_t ReserveControlNames();
    virtual int32_t CreateSDSListeners();
    virtual int32_t FreeInstanceName();
    virtual int32_t FreeControlNames();
    virtual int32_t DeleteSDSListeners();
    virtual int32_t HighlightControl(int32_t index, int32_t on, int32_t colourA, int32_t colourB, int32_t colourValue);
    virtual int32_t ShowControlValue(int32_t index, int32_t value);
    virtual int32_t CommitControlValue(int32_t index, int32_t value);
    /** Slot 111: the product drives its algorithm from the stored value. */
    virtual void ApplyControlValue(int32_t index);
    virtual int32_t AddToControlValueDirect(int32_t index, int32_t delta);
    virtual int32_t Slot113(int32_t index, int32_t* out);
    virtual int32_t IsControlContinuous(int32_t index, int32_t* out);
    virtual int32_t Slot115(int32_t index, int32_t* out);
    virtual int32_t GetInstanceNameID(void** out);
    virtual int32_t GetControlNameID(int32_t index, void** out);
    virtual int32_t GetControlValueTextC(int32_t index, int32_t value, char* text, int32_t maxLength);
    virtual int32_t GetControlHighlight(int32_t index, int16_t* on, int16_t* colour);
    virtual int32_t SetControlHighlight(int32_t index, int16_t on, int16_t colour);
    virtual int32_t TouchControl(int32_t index);
    virtual int32_t ReleaseControl(int32_t index);
    virtual int32_t GetViewProperty(Point key, int32_t* out);
    virtual int32_t GetSDSBaseName(char* name);
    virtual int32_t GetControlNameByID(int32_t id, uint8_t* name);
    virtual int32_t Slot126(int32_t, int32_t second);
    virtual int32_t GetControlID(int32_t index, uint32_t* id);
    virtual int32_t Slot128(int32_t value);
    virtual int32_t HandleSDSToken(const void* token);
    virtual int32_t GetHostRecord(SFicPlugInSpec* out);
    virtual int32_t SetHostRecord(SFicPlugInSpec* in);
    virtual int32_t Slot132(SFicPlugInSpec*, int32_t, int32_t* out);
    virtual int32_t Slot133(SFicPlugInSpec*, int32_t, int32_t* out);
    virtual int32_t Slot134(int32_t, uint8_t);
    virtual int32_t GetAOSInfoCount(int32_t* out);
    virtual int32_t GetAOSInfo(int32_t index, SFicPlugInStemInfo* out);
    /** Slot 137: the aggregated unknown (none here). */
    virtual int32_t GetAggregateUnknown(IACFUnknown** out);
    virtual int32_t Slot138(int32_t, int32_t);
    virtual int32_t Slot139(int32_t, int32_t*);
    virtual int32_t Slot140(int32_t*);
    virtual int32_t Slot141(int32_t, int32_t);
    virtual int32_t Slot142(int32_t, int32_t*);
    virtual int32_t Slot143(int32_t, uint8_t);
    virtual int32_t Slot144(void*);
    virtual int32_t Slot145(SFileList*, SFileList*);
    virtual int32_t Slot146(SFileList*, SFileList*, uint8_t);
    virtual int32_t Slot147();
    virtual int32_t Slot148();
    virtual CProcess* SetClipLatch(uint8_t value);
    /** Slot 151: the editor view (null in no-view mode). */
    virtual CPlugInView* CreatePlugInView();
    virtual bool CanSetNumInputs();
    virtual bool CanSetNumOutputs();
    virtual const uint8_t* GetPageTable(uint32_t tableType);

    /** Releases an aggregated unknown twice (the type's query and its own
     *  reference); the unknown frees the object. */
    void ReleaseAggregate(IACFUnknown* unknown);
    /** Appends a control (index = count after the call). */
    void AddControl(CPluginControl* control);
    /** The control of a 1-based index; CDAEError -7300 when none. */
    CPluginControl& GetControl(int32_t index) const;
    CProcessType* GetProcessType() const { return processType; }
    CPlugInView* GetView() const { return view; }
    int32_t GetSampleRate() const { return int32_t(sampleRate); }
    uint16_t GetInputCount() const { return inputCount; }
    uint16_t GetOutputCount() const { return outputCount; }
    /** Whether a render ran since the last meter refresh. Any thread: the
     *  render callback sets it [audio thread], the meter refresh reads and
     *  clears it [main thread]. */
    uint8_t GetRenderedFlag() const { return rendered.load(std::memory_order_acquire); }
    void SetRenderedFlag(uint8_t value) { rendered.store(value, std::memory_order_release); }
    uint8_t GetClipLatch() const { return clipLatch; }
    /** Whether the group's messaging object exists. */
    static bool IsSDSActive();

protected:
    /** Dispatches a control token (kind 'CAVL', 'CTCH' or 'GIAC'). */
    int32_t DispatchControlToken(uint32_t code, uint32_t type, int32_t nameId, int32_t payload, bool touch);
    void FreeNameTables();
    bool IsNoViewMode() const;
    /** The view bound to a control's id, or null. */
    CPlugInView* FindControlView(int32_t index);

    CProcessType* processType = nullptr;
    uint16_t idA = 0xFFFF;
    uint16_t idB = 0xFFFF;
    uint32_t valueC = 0;
    uint32_t valueD = 0;
    CPlugInView* view = nullptr;
    uint16_t inputCount = 0;
    uint16_t outputCount = 0;
    uint32_t sampleRate = 44100;
    uint32_t wordE = 0;
    int32_t changeCounter = 0;
    uint8_t clipLatch = 0;
    uint32_t timeCode1 = 5;
    uint32_t timeCode2 = 0;
    std::atomic<uint8_t> rendered{1};
    int32_t instanceNameId = 0;
    int32_t rootNameId = 0;
    int32_t* controlNameIds = nullptr;
    void** curvListeners = nullptr;
    void** getvListeners = nullptr;
    void** chilListeners = nullptr;
    uint32_t* touchCounts = nullptr;
    struct TaskValue {
        CProcess* process;
        intptr_t index;
    };
    TaskValue* taskValues = nullptr;
    int32_t tableSize = 0;
    uint32_t wordH = 0;
    uint8_t flagI = 0;
    uint8_t hostRecord[52] = {};
    ControlList controls;
};
