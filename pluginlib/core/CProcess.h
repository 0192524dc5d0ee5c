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
    /** Destroys the control list. */
    virtual ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    /** View, messaging names and listeners. */
    virtual int32_t Initialize();
    /** Frees what `Initialize` made. */
    virtual int32_t Uninitialize();
    virtual CProcess* SetProcessType(CProcessType* type);
    /** Runs `Idle`. */
    virtual int32_t DoIdle(EventRecord*);
    /** Answers messaging tokens for at most two ticks. */
    virtual int32_t Idle();
    virtual int32_t Draw(Rect* rect);
    virtual int32_t MouseDown(EventRecord* event);
    virtual int32_t KeyDown(EventRecord* event, uint8_t* handled);
    virtual int32_t GetViewSize(Rect* out);
    virtual int32_t ConnectControlViews(OpaqueGrafPtr* connect);
    virtual int32_t SetViewPosition(Point point);
    virtual int32_t SetSampleRate(int32_t rate);
    virtual int32_t SetProcessWord(int32_t);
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
    /** The value's text as a Pascal string. */
    virtual int32_t GetControlValueText(int32_t index, int32_t value, uint8_t* text, int32_t maxLength);
    /** The name as a Pascal string of at most 31 characters. */
    virtual int32_t GetControlName(int32_t index, char* name);
    virtual int32_t GetControlNameWithLimit(int32_t index, char* name, int32_t maxLength, uint32_t type, int16_t* out);
    virtual int32_t GetControlSDSName(int32_t index, char* name);
    virtual int32_t GetControlValue(int32_t index, int32_t* value);
    virtual int32_t SetControlValue(int32_t index, int32_t value);
    virtual int32_t AddToControlValue(int32_t index, int32_t delta);
    virtual int32_t GetControlDefaultValue(int32_t index, int32_t* value);
    virtual int32_t SetControlDefaultValue(int32_t index, int32_t value);
    virtual int32_t Op139(int32_t, int32_t, int32_t, int32_t*);
    virtual int32_t Op64(int32_t, SFicAutoTimeRampData*);
    virtual intptr_t Op65(int32_t);
    virtual intptr_t Op66(int32_t);
    virtual int32_t GetPageCount(uint32_t tableType, int16_t controlsPerPage);
    virtual int32_t GetPageTableEntry(uint32_t tableType, int16_t controlsPerPage, int16_t page, int16_t position);
    virtual int32_t HasPageLayout(uint32_t tableType, int16_t controlsPerPage);
    virtual int32_t IsBypassed(int32_t, uint8_t* out);
    virtual int32_t Op75(int32_t, uint8_t);
    virtual int32_t Op76(int32_t, uint8_t* out);
    virtual int32_t QueryTypeFeature(uint32_t mask, uint32_t* out);
    virtual int32_t GetNumMeters(int32_t* out);
    virtual int32_t GetMeterValue(int32_t index, int32_t* out);
    virtual int32_t GetMeterName(int32_t, char* out);
    virtual int32_t GetMeterOrientation(int32_t index, int32_t* out);
    virtual int32_t GetNumMetersOfType(int32_t type, int32_t* out);
    virtual int32_t GetMeterIndexOfType(int32_t type, int32_t n, int32_t* out);
    virtual int32_t GetClip(uint8_t* out);
    virtual int32_t ClearClips();
    /** The product writes its meter levels and clip flags. */
    virtual void UpdateMeters(int32_t* values, uint8_t* clips);
    virtual int32_t Op88(int32_t, int32_t, uint8_t);
    virtual int32_t Op89(uint8_t*);
    virtual int32_t Op90(int32_t, void*, uint8_t*);
    virtual int32_t Op91();
    virtual int32_t Op92(int32_t, int32_t);
    virtual int32_t GetNumChunks(int32_t* out);
    virtual int32_t GetChunkID(int32_t index, uint32_t* id);
    virtual int32_t GetChunkName(uint32_t id, uint8_t* name);
    virtual int32_t GetChunkSize(uint32_t id, int32_t* size);
    virtual int32_t GetChunk(uint32_t id, SFicPlugInChunk* chunk);
    virtual int32_t SetChunk(uint32_t id, SFicPlugInChunk* chunk);
    virtual int32_t CompareChunk(SFicPlugInChunk* chunk, uint8_t* equal);
    virtual int32_t GetChangeCount(int32_t* out);
    virtual int32_t Op100(char*);
    virtual int32_t Op101(void*);
    virtual int32_t BroadcastByteA(uint8_t);
    virtual int32_t Op106(int32_t, uint8_t);
    virtual int32_t BroadcastByteB(uint8_t);
    virtual int32_t GetShortValue(int16_t* out);
    virtual int32_t GetShortValueAsLong(int32_t* out);
    virtual int32_t ActivateView();
    virtual int32_t DeactivateView();
    virtual int32_t GetDefaultStreamFormat(int16_t, int16_t, char* format);
    virtual int32_t CheckStreamFormat(int16_t, int16_t, char* format);
    virtual int32_t Op119(int16_t, int16_t, int16_t, int16_t*);
    virtual int32_t Op120(int16_t, int16_t, int16_t, int16_t, char*);
    virtual int32_t CopyOfflineConnectionWords();
    virtual int32_t Op122(int32_t, int32_t);
    virtual int32_t Op123(int16_t, int32_t, int32_t*);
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
    /** The product drives its algorithm from the stored value. */
    virtual void ApplyControlValue(int32_t index);
    virtual int32_t AddToControlValueDirect(int32_t index, int32_t delta);
    virtual int32_t Op127(int32_t index, int32_t* out);
    virtual int32_t IsControlContinuous(int32_t index, int32_t* out);
    virtual int32_t Op131(int32_t index, int32_t* out);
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
    virtual int32_t SetTypeKind(int32_t, int32_t second);
    virtual int32_t GetControlID(int32_t index, uint32_t* id);
    virtual int32_t Op144(int32_t value);
    virtual int32_t HandleSDSToken(const void* token);
    virtual int32_t GetHostRecord(SFicPlugInSpec* out);
    virtual int32_t SetHostRecord(SFicPlugInSpec* in);
    virtual int32_t Op152(SFicPlugInSpec*, int32_t, int32_t* out);
    virtual int32_t Op153(SFicPlugInSpec*, int32_t, int32_t* out);
    virtual int32_t Op154(int32_t, uint8_t);
    virtual int32_t GetAOSInfoCount(int32_t* out);
    virtual int32_t GetAOSInfo(int32_t index, SFicPlugInStemInfo* out);
    /** The aggregated unknown (none here). */
    virtual int32_t GetAggregateUnknown(IACFUnknown** out);
    virtual int32_t Op155(int32_t, int32_t);
    virtual int32_t Op156(int32_t, int32_t*);
    virtual int32_t Op157(int32_t*);
    virtual int32_t Op158(int32_t, int32_t);
    virtual int32_t Op159(int32_t, int32_t*);
    virtual int32_t Op160(int32_t, uint8_t);
    virtual int32_t Op163(void*);
    virtual int32_t Op164(SFileList*, SFileList*);
    virtual int32_t Op165(SFileList*, SFileList*, uint8_t);
    virtual int32_t Op166();
    virtual int32_t Op30();
    virtual CProcess* SetClipLatch(uint8_t value);
    /** The editor view (null in no-view mode). */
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
