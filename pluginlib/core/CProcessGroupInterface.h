#pragma once
#include <cstdint>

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

    /** Position 0. */
    virtual int32_t Initialize();
    /** Position 1. */
    virtual int32_t IsValidSelector(int16_t);
    /** Position 2. */
    virtual int32_t Op2();
    /** Position 3. */
    virtual int32_t Op3(int32_t);
    /** Position 4; host selector 0. */
    virtual int32_t Draw(uint32_t, int32_t, Rect*);
    /** Position 5; host selector 1. */
    virtual int32_t MouseDown(uint32_t, int32_t, EventRecord*);
    /** Position 6; host selector 2. */
    virtual int32_t KeyDown(uint32_t, int32_t, EventRecord*, uint8_t*);
    /** Position 7; host selector 3. */
    virtual int32_t DoIdle(uint32_t, int32_t, EventRecord*);
    /** Position 8; host selector 4. */
    virtual int32_t Op8(uint32_t, int32_t, Rect*);
    /** Position 9; host selector 47. */
    virtual int32_t Op9(uint32_t, int32_t, OpaqueGrafPtr*);
    /** Position 10; host selector 48. */
    virtual int32_t Op10(uint32_t, int32_t, Point);
    /** Position 11; host selector 12. */
    virtual int32_t Op11(int32_t, char*);
    /** Position 12; host selector 25. */
    virtual int32_t Op12(uint32_t, int32_t*);
    /** Position 13; host selector 5. */
    virtual int32_t GetTypeName(uint32_t, int32_t, char*);
    /** Position 14; host selector 6. */
    virtual int32_t GetPlugInIds(int32_t typeNumber, uint32_t* manufacturerId, uint32_t* secondCode,
                                 uint32_t* typeId) = 0;
    /** Position 15; host selector 7. */
    virtual int32_t SetSampleRate(int32_t);
    /** Position 16; host selector 125. */
    virtual int32_t Op16(int32_t);
    /** Position 17; host selector 111. */
    virtual int32_t SetTimeCodeInfo(SFicTimeCodeInfo*);
    /** Position 18. */
    virtual int32_t Op18(int32_t);
    /** Position 19; host selector 8. */
    virtual int32_t ActivateView(uint32_t, int32_t);
    /** Position 20; host selector 9. */
    virtual int32_t DeactivateView(uint32_t, int32_t);
    /** Position 21; host selector 10. */
    virtual int32_t GetInputChannelCount(uint32_t, int32_t, int16_t*);
    /** Position 22; host selector 137. */
    virtual int32_t GetStemFormats(uint32_t, int32_t, SFicPlugInStemFormats*);
    /** Position 23; host selector 14. */
    virtual int32_t SetHostCallback(HostCallbackProc);
    /** Position 24; host selector 15. */
    virtual int32_t Op24(uint32_t, int32_t, EventRecord*);
    /** Position 25; host selector 16. */
    virtual int32_t Op25();
    /** Position 26; host selector 17. */
    virtual int32_t GetOutputChannelCount(uint32_t, int32_t, int16_t*);
    /** Position 27; host selector 18. */
    virtual int32_t Op27();
    /** Position 28; host selector 19. */
    virtual int32_t OpenProcess(uint32_t, int32_t*);
    /** Position 29; host selector 20. */
    virtual int32_t CloseProcess(uint32_t, int32_t);
    /** Position 30; host selector 144. */
    virtual int32_t Op30(uint32_t, int32_t);
    /** Position 31. */
    virtual int32_t Op31();
    /** Position 32; host selector 22. */
    virtual int32_t GetProcessTypeCount(int16_t*);
    /** Position 33; host selector 23. */
    virtual int32_t SetNumInputs(uint32_t, int32_t, int16_t);
    /** Position 34; host selector 24. */
    virtual int32_t SetNumOutputs(uint32_t, int32_t, int16_t);
    /** Position 35; host selector 79. */
    virtual int32_t Op35(uint32_t, int16_t*);
    /** Position 36. */
    virtual int32_t Op36(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*);
    /** Position 37. */
    virtual int32_t Op37(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    /** Position 38; host selector 27. */
    virtual int32_t IsInputConnected(uint32_t, int32_t, int32_t, uint8_t*);
    /** Position 39; host selector 28. */
    virtual int32_t IsOutputFree(uint32_t, int32_t, int32_t, uint8_t*);
    /** Position 40; host selector 29. */
    virtual int32_t IsOutputConnected(uint32_t, int32_t, int32_t, uint8_t*);
    /** Position 41; host selector 30. */
    virtual int32_t ConnectInput(uint32_t, int32_t, int32_t, intptr_t);
    /** Position 42; host selector 31. */
    virtual int32_t ConnectOutput(uint32_t, int32_t, int32_t, intptr_t);
    /** Position 43; host selector 32. */
    virtual int32_t DisconnectInput(uint32_t, int32_t, int32_t);
    /** Position 44; host selector 33. */
    virtual int32_t DisconnectOutput(uint32_t, int32_t, int32_t);
    /** Position 45. */
    virtual int32_t Op45(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    /** Position 46; host selector 35. */
    virtual int32_t Op46(int32_t*, char**);
    /** Position 47; host selector 136. */
    virtual int32_t Op47(int16_t, int32_t*, int32_t, uint32_t*);
    /** Position 48; host selector 36. */
    virtual int32_t Op48(int32_t*, int32_t*, uint32_t, int32_t, int32_t);
    /** Position 49; host selector 37. */
    virtual int32_t Op49(int32_t*, int32_t*, uint32_t, int32_t, int32_t);
    /** Position 50. */
    virtual int32_t RequestHostProc10Or17(int32_t* out1, int32_t* out2, int16_t a, int16_t b, int16_t c, int16_t d);
    /** Position 51. */
    virtual int32_t RequestHostProc11(int32_t, int32_t);
    /** Position 52. */
    virtual int32_t RequestHostProc12(int32_t, int32_t, int32_t, int32_t);
    /** Position 53. */
    virtual int32_t RequestHostProc14(int32_t, int32_t);
    /** Position 54. */
    virtual int32_t RequestHostProc19(int32_t, int32_t, int32_t);
    /** Position 55. */
    virtual int32_t RequestHostProc20(int32_t, int32_t);
    /** Position 56; host selector 40. */
    virtual int32_t GetNumControls(uint32_t, int32_t, int16_t*);
    /** Position 57; host selector 132. */
    virtual int32_t GetBypassControlIndex(uint32_t, int32_t, int32_t*);
    /** Position 58; host selector 41. */
    virtual int32_t IsControlAutomatable(uint32_t, int32_t, int32_t, int16_t*);
    /** Position 59; host selector 42. */
    virtual int32_t GetControlStepCount(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 60; host selector 44. */
    virtual int32_t GetControlName(uint32_t, int32_t, int32_t, char*);
    /** Position 61; host selector 131. */
    virtual int32_t GetControlNameWithLimit(int32_t, int32_t, int32_t, char*, int32_t, uint32_t, int16_t*);
    /** Position 62; host selector 45. */
    virtual int32_t GetControlValue(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 63; host selector 46. */
    virtual int32_t SetControlValue(uint32_t, int32_t, int32_t, int32_t);
    /** Position 64; host selector 49. */
    virtual int32_t Op64(uint32_t, int32_t, int32_t, SFicAutoTimeRampData*);
    /** Position 65; host selector 73. */
    virtual intptr_t Op65(uint32_t, int32_t, int32_t);
    /** Position 66; host selector 74. */
    virtual intptr_t Op66(uint32_t, int32_t, int32_t);
    /** Position 67; host selector 120. */
    virtual int32_t GetPageCount(uint32_t, int32_t, uint32_t, int16_t);
    /** Position 68; host selector 121. */
    virtual int32_t GetPageTableEntry(int32_t, int32_t, uint32_t, int16_t, int16_t, int16_t);
    /** Position 69; host selector 129. */
    virtual int32_t HasPageLayout(uint32_t, int32_t, uint32_t, int16_t);
    /** Position 70; host selector 166. */
    virtual int32_t Op70(uint32_t, int32_t, char*, int32_t*);
    /** Position 71; host selector 167. */
    virtual int32_t Op71(uint32_t, int32_t, int32_t*);
    /** Position 72; host selector 75. */
    virtual int32_t Op72();
    /** Position 73; host selector 39. */
    virtual int32_t SetBypass(uint32_t, int32_t, int32_t, uint8_t);
    /** Position 74; host selector 51. */
    virtual int32_t IsBypassed(uint32_t, int32_t, int32_t, uint8_t*);
    /** Position 75; host selector 50. */
    virtual int32_t Op75(uint32_t, int32_t, int32_t, uint8_t);
    /** Position 76; host selector 52. */
    virtual int32_t Op76(uint32_t, int32_t, int32_t, uint8_t*);
    /** Position 77; host selector 133. */
    virtual int32_t Op77(uint32_t, int32_t, uint32_t, uint32_t, int32_t*);
    /** Position 78; host selector 134. */
    virtual int32_t Op78(uint32_t, int32_t, uint32_t*);
    /** Position 79; host selector 135. */
    virtual int32_t QueryTypeFeature(uint32_t, int32_t, uint32_t, uint32_t*);
    /** Position 80; host selector 53. */
    virtual int32_t GetNumMeters(uint32_t, int32_t, int32_t*);
    /** Position 81; host selector 54. */
    virtual int32_t GetMeterValue(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 82; host selector 55. */
    virtual int32_t Op82(uint32_t, int32_t, int32_t, char*);
    /** Position 83; host selector 146. */
    virtual int32_t GetMeterOrientation(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 84; host selector 147. */
    virtual int32_t GetNumMetersOfType(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 85; host selector 148. */
    virtual int32_t GetMeterIndexOfType(uint32_t, int32_t, int32_t, int32_t, int32_t*);
    /** Position 86; host selector 149. */
    virtual int32_t GetClip(uint32_t, int32_t, uint8_t*);
    /** Position 87; host selector 150. */
    virtual int32_t ClearClips(uint32_t, int32_t);
    /** Position 88; host selector 160. */
    virtual int32_t Op88(uint32_t, int32_t, int32_t, int32_t, uint8_t);
    /** Position 89; host selector 161. */
    virtual int32_t Op89(uint32_t, int32_t, uint8_t*);
    /** Position 90; host selector 162. */
    virtual int32_t Op90(uint32_t, int32_t, int32_t, void*, uint8_t*);
    /** Position 91; host selector 163. */
    virtual int32_t Op91(uint32_t, int32_t);
    /** Position 92; host selector 164. */
    virtual int32_t Op92(uint32_t, int32_t, int32_t, int32_t);
    /** Position 93; host selector 62. */
    virtual int32_t GetNumChunks(uint32_t, int32_t, int32_t*);
    /** Position 94; host selector 63. */
    virtual int32_t GetChunkID(uint32_t, int32_t, int32_t, uint32_t*);
    /** Position 95; host selector 64. */
    virtual int32_t GetChunkName(uint32_t, int32_t, uint32_t, uint8_t*);
    /** Position 96; host selector 65. */
    virtual int32_t GetChunkSize(uint32_t, int32_t, uint32_t, int32_t*);
    /** Position 97; host selector 66. */
    virtual int32_t GetChunk(uint32_t, int32_t, uint32_t, SFicPlugInChunk*);
    /** Position 98; host selector 67. */
    virtual int32_t SetChunk(uint32_t, int32_t, uint32_t, SFicPlugInChunk*);
    /** Position 99; host selector 128. */
    virtual int32_t CompareChunk(uint32_t, int32_t, SFicPlugInChunk*, uint8_t*);
    /** Position 100; host selector 165. */
    virtual int32_t Op100(uint32_t, int32_t, char*);
    /** Position 101; host selector 171. */
    virtual int32_t Op101(uint32_t, int32_t, void*);
    /** Position 102; host selector 110. */
    virtual int32_t GetChangeCount(uint32_t, int32_t, int32_t*);
    /** Position 103; host selector 68. */
    virtual int32_t CheckStemFormat(SFicPlugInSpec*, int32_t, int32_t);
    /** Position 104; host selector 138. */
    virtual int32_t FindMatchingEffectType(SFicPlugInSpec*, int32_t, int32_t, int32_t, int32_t, int32_t);
    /** Position 105; host selector 69. */
    virtual int32_t Op105(uint8_t);
    /** Position 106; host selector 71. */
    virtual int32_t Op106(uint32_t, int32_t, int32_t, uint8_t);
    /** Position 107; host selector 70. */
    virtual int32_t Op107(uint8_t);
    /** Position 108; host selector 72. */
    virtual int32_t Op108(uint8_t);
    /** Position 109. */
    virtual int32_t RequestHostProc15(int32_t, int32_t);
    /** Position 110. */
    virtual int32_t QueryDSPInfo(int32_t, int32_t, void*);
    /** Position 111; host selector 80. */
    virtual int32_t GetShortValue(uint32_t, int32_t, int16_t*);
    /** Position 112; host selector 145. */
    virtual int32_t GetShortValueAsLong(uint32_t, int32_t, int32_t*);
    /** Position 113; host selector 91. */
    virtual int32_t EnableProcessTypes(int32_t);
    /** Position 114; host selector 92. */
    virtual int32_t Op114(uint32_t, int32_t*);
    /** Position 115; host selector 93. */
    virtual int32_t Gestalt(uint32_t, int32_t, int32_t*);
    /** Position 116; host selector 108. */
    virtual int32_t Op116(uint32_t, int32_t, int32_t, uint8_t*);
    /** Position 117; host selector 94. */
    virtual int32_t GetDefaultStreamFormat(uint32_t, int32_t, int16_t, int16_t, char*);
    /** Position 118; host selector 95. */
    virtual int32_t CheckStreamFormat(uint32_t, int32_t, int16_t, int16_t, char*);
    /** Position 119; host selector 96. */
    virtual int32_t Op119(int32_t, int32_t, int16_t, int16_t, int16_t, int16_t*);
    /** Position 120; host selector 97. */
    virtual int32_t Op120(int32_t, int32_t, int16_t, int16_t, int16_t, int16_t, char*);
    /** Position 121; host selector 101. */
    virtual int32_t CopyOfflineConnectionWords(uint32_t, int32_t);
    /** Position 122; host selector 102. */
    virtual int32_t Op122(uint32_t, int32_t, int32_t, int32_t);
    /** Position 123; host selector 103. */
    virtual int32_t Op123(uint32_t, int32_t, int16_t, int32_t, int32_t*);
    /** Position 124; host selector 104. */
    virtual int32_t AddOfflineFrameCount(uint32_t, int32_t, int32_t*);
    /** Position 125; host selector 105. */
    virtual int32_t RenderBlock(uint32_t, int32_t, int32_t*);
    /** Position 126; host selector 81. */
    virtual int32_t AddToControlValue(uint32_t, int32_t, int32_t, int32_t);
    /** Position 127; host selector 82. */
    virtual int32_t Op127(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 128; host selector 85. */
    virtual int32_t GetInstanceNameID(uint32_t, int32_t, void**);
    /** Position 129; host selector 86. */
    virtual int32_t GetControlNameID(uint32_t, int32_t, int32_t, void**);
    /** Position 130; host selector 88. */
    virtual int32_t IsControlContinuous(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 131; host selector 89. */
    virtual int32_t Op131(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 132; host selector 90. */
    virtual int32_t GetControlValueTextC(int32_t, int32_t, int32_t, int32_t, char*, int32_t);
    /** Position 133; host selector 126. */
    virtual int32_t GetControlHighlight(uint32_t, int32_t, int32_t, int16_t*, int16_t*);
    /** Position 134; host selector 127. */
    virtual int32_t SetControlHighlight(uint32_t, int32_t, int32_t, int16_t, int16_t);
    /** Position 135; host selector 99. */
    virtual int32_t CommitControlValue(uint32_t, int32_t, int32_t, int32_t);
    /** Position 136; host selector 100. */
    virtual int32_t AddToControlValueDirect(uint32_t, int32_t, int32_t, int32_t);
    /** Position 137; host selector 87. */
    virtual int32_t GetViewProperty(uint32_t, int32_t, Point, int32_t*);
    /** Position 138; host selector 109. */
    virtual int32_t GetControlDefaultValue(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 139; host selector 156. */
    virtual int32_t Op139(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t*);
    /** Position 140; host selector 59. */
    virtual int32_t Op140(uint32_t, int32_t, int32_t, int32_t, int16_t*);
    /** Position 141; host selector 122. */
    virtual int32_t Op141(int32_t, int32_t);
    /** Position 142; host selector 123. */
    virtual int32_t Op142(uint32_t, int32_t, int32_t, SASPRegion*);
    /** Position 143; host selector 124. */
    virtual int32_t Op143(uint32_t, int32_t, int32_t, SASPRegion*);
    /** Position 144; host selector 130. */
    virtual int32_t Op144(uint32_t, int32_t, int32_t);
    /** Position 145. */
    virtual int32_t AcquireHostLock();
    /** Position 146. */
    virtual bool TryAcquireHostLock();
    /** Position 147. */
    virtual int32_t ReleaseHostLock();
    /** Position 148. */
    virtual void YieldToHost();
    /** Position 149. */
    virtual void SetCallNotifyLevel(int32_t level);
    /** Position 150; host selector 139. */
    virtual int32_t SetHostRecord(uint32_t, int32_t, SFicPlugInSpec*);
    /** Position 151; host selector 140. */
    virtual int32_t GetHostRecord(uint32_t, int32_t, SFicPlugInSpec*);
    /** Position 152; host selector 141. */
    virtual int32_t Op152(uint32_t, int32_t, SFicPlugInSpec*, int32_t, int32_t*);
    /** Position 153; host selector 142. */
    virtual int32_t Op153(uint32_t, int32_t, SFicPlugInSpec*, int32_t, int32_t*);
    /** Position 154; host selector 143. */
    virtual int32_t Op154(uint32_t, int32_t, int32_t, uint8_t);
    /** Position 155; host selector 151. */
    virtual int32_t Op155(uint32_t, int32_t, int32_t, int32_t);
    /** Position 156; host selector 152. */
    virtual int32_t Op156(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 157; host selector 153. */
    virtual int32_t Op157(uint32_t, int32_t, int32_t*);
    /** Position 158; host selector 154. */
    virtual int32_t Op158(uint32_t, int32_t, int32_t, int32_t);
    /** Position 159; host selector 155. */
    virtual int32_t Op159(uint32_t, int32_t, int32_t, int32_t*);
    /** Position 160; host selector 157. */
    virtual int32_t Op160(uint32_t, int32_t, int32_t, uint8_t);
    /** Position 161; host selector 158. */
    virtual int32_t GetAOSInfoCount(uint32_t, int32_t, int32_t*);
    /** Position 162; host selector 159. */
    virtual int32_t GetAOSInfo(uint32_t, int32_t, int32_t, SFicPlugInStemInfo*);
    /** Position 163; host selector 168. */
    virtual int32_t Op163(uint32_t, int32_t, void*);
    /** Position 164; host selector 169. */
    virtual int32_t Op164(uint32_t, int32_t, SFileList*, SFileList*);
    /** Position 165; host selector 170. */
    virtual int32_t Op165(uint32_t, int32_t, SFileList*, SFileList*, uint8_t);
    /** Position 166; host selector 173. */
    virtual int32_t Op166(uint32_t, int32_t);
    /** Position 167; host selector 172. */
    virtual int32_t GetAggregateUnknown(uint32_t, int32_t, IACFUnknown**);
    /** Position 168. */
    virtual int32_t GetTimeCodeField1();
    /** Position 169. */
    virtual int32_t GetTimeCodeField2();
    /** Position 170. */
    virtual int32_t GetSampleRate();

    /** The host callback procedure stored library-wide (null until the host sends it). */
    static HostCallbackProc GetHostCallback();
    /** Stores the host's context pointer (selector 38); returns 0. */
    int32_t StoreHostContext(void* context);
    /** The host's context pointer. */
    void* GetHostContext() const { return hostContext; }
    /** Address of the host context field, handed to real-time effect types. */
    void** GetHostContextField() { return &hostContext; }
    /** Word stored by position 141. */
    uint32_t GetHostWord() const { return hostWord; }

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
