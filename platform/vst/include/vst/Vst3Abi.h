/*
 * Declares the types, result codes, class and interface ids, enumerations, fixed-layout structures
 * and abstract interfaces that a host and a VST 3 module share across the library boundary. Ids
 * are built at compile time by Uid::Make, and their bytes are what createInstance and
 * queryInterface receive as TUID or FIDString arguments. Each interface adds its methods after the
 * three FUnknown slots and after those of any base interface, so declaration order is the vtable
 * order. The closing static_asserts pin the structure sizes, so a change in padding or field type
 * fails the build instead of corrupting data passed to a module.
 */
#pragma once
// The VST 3 binary interface as a host sees it on Linux x86_64: the
// published interface ids, vtable orders and structure layouts, written here
// from the published interface definitions. Only what this host calls or
// implements is declared. Every interface is an abstract class whose first
// three slots are queryInterface, addRef and release; calls use the
// platform's default convention.
#include <cstdint>
#include <cstring>

namespace vst3 {

using tresult = int32_t;
using TBool = uint8_t;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using FIDString = const char*;
using TUID = char[16];
using ParamID = uint32_t;
using ParamValue = double;
using SpeakerArrangement = uint64_t;
using Sample32 = float;
using Sample64 = double;
using UnitID = int32_t;
using ProgramListID = int32_t;
using MediaType = int32_t;
using BusDirection = int32_t;
using IoMode = int32_t;
using AttrID = const char*;
using FileDescriptor = int;
using TimerInterval = uint64_t;

// Result codes of the non-COM platforms.
inline constexpr tresult kResultOk = 0;
// True and ok share the value 0, so a test against kResultOk also accepts a true answer, while
// kResultFalse is 1; kNoInterface is the only negative code listed.
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

/** An interface or class id. On Linux each of the four 32-bit words is
 *  stored most significant byte first. */
struct Uid {
    // Raw bytes with the same size as TUID, so data() can be passed wherever an interface method
    // expects a TUID or FIDString.
    char bytes[16];

    // Constexpr so every id below is laid out at compile time; word w, byte b takes bits 31-8b
    // down to 24-8b, so a word 0x11223344 becomes the bytes 0x11, 0x22, 0x33, 0x44 in that order.
    static constexpr Uid Make(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4)
    {
        Uid uid{};
        const uint32_t words[4] = {l1, l2, l3, l4};
        for (int w = 0; w < 4; ++w)
            for (int b = 0; b < 4; ++b)
                uid.bytes[w * 4 + b] = char((words[w] >> (24 - 8 * b)) & 0xFF);
        return uid;
    }
    // A null pointer answers false without reading; otherwise all 16 bytes must be equal, so ids
    // that differ only in their last byte do not match.
    bool Matches(const char* other) const { return other != nullptr && std::memcmp(bytes, other, 16) == 0; }
    // Scans every byte and stops with false at the first non-zero one.
    bool IsZero() const
    {
        for (char c : bytes)
            if (c != 0)
                return false;
        return true;
    }
    // Hands out the array itself, which decays to the const char* that createInstance and
    // queryInterface take.
    const char* data() const { return bytes; }
};

// Published interface ids, each compared with the iid a caller passes to queryInterface or
// createInstance.
inline constexpr Uid kFUnknownIid = Uid::Make(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
inline constexpr Uid kIPluginBaseIid = Uid::Make(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
inline constexpr Uid kIPluginFactoryIid = Uid::Make(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
inline constexpr Uid kIPluginFactory2Iid = Uid::Make(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
inline constexpr Uid kIComponentIid = Uid::Make(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
inline constexpr Uid kIAudioProcessorIid = Uid::Make(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
inline constexpr Uid kIEditControllerIid = Uid::Make(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
inline constexpr Uid kIConnectionPointIid = Uid::Make(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr Uid kIMessageIid = Uid::Make(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
inline constexpr Uid kIAttributeListIid = Uid::Make(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
inline constexpr Uid kIBStreamIid = Uid::Make(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
inline constexpr Uid kIHostApplicationIid = Uid::Make(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
inline constexpr Uid kIComponentHandlerIid = Uid::Make(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
inline constexpr Uid kIParameterChangesIid = Uid::Make(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
inline constexpr Uid kIParamValueQueueIid = Uid::Make(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
inline constexpr Uid kIEventListIid = Uid::Make(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
inline constexpr Uid kIUnitInfoIid = Uid::Make(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
inline constexpr Uid kIUnitHandlerIid = Uid::Make(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
inline constexpr Uid kIPlugViewIid = Uid::Make(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
inline constexpr Uid kIPlugFrameIid = Uid::Make(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
inline constexpr Uid kIRunLoopIid = Uid::Make(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
inline constexpr Uid kIEventHandlerIid = Uid::Make(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
inline constexpr Uid kITimerHandlerIid = Uid::Make(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

// Category text that a class entry in PClassInfo or PClassInfo2 carries when the class is an audio
// processor component.
inline constexpr char kVstAudioEffectClass[] = "Audio Module Class";
// Platform type given to isPlatformTypeSupported and attached, where the parent pointer carries an
// X11 window id.
inline constexpr char kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";
// View name passed to IEditController::createView.
inline constexpr char kEditorViewType[] = "editor";

// Each enumeration is fixed to int32_t so its values match the int32 fields and parameters they
// fill.
enum MediaTypes : int32_t { kAudio = 0, kEvent = 1 };
enum BusDirections : int32_t { kInput = 0, kOutput = 1 };
enum SymbolicSampleSizes : int32_t { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SeekModes : int32_t { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
// Bits combined in ParameterInfo::flags; for example, 9 means kCanAutomate together with kIsList,
// and kIsProgramChange is bit 15, the value 32768.
enum ParameterFlags : int32_t {
    kCanAutomate = 1,
    kIsReadOnly = 2,
    kIsWrapAround = 4,
    kIsList = 8,
    kIsHidden = 16,
    kIsProgramChange = 1 << 15
};

// There is no virtual destructor: objects end through release(), and moving or adding a virtual
// method here would shift every slot of every interface.
class FUnknown {
public:
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;
};

struct PFactoryInfo {
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};

// 16 + 4 + 32 + 64 bytes with no padding, the 116 checked at the end.
struct PClassInfo {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
};

// Extends PClassInfo's first four fields, reaching 440 bytes: 116 + 4 + 128 + 64 + 64 + 64.
struct PClassInfo2 {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

// createInstance takes both the class id and the interface id as pointers to 16 raw bytes, and the
// new object comes back through obj.
class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t countClasses() = 0;
    virtual tresult getClassInfo(int32_t index, PClassInfo* info) = 0;
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

// Reached through queryInterface with kIPluginFactory2Iid; its one new slot follows createInstance
// in the vtable.
class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32_t index, PClassInfo2* info) = 0;
};

class IPluginBase : public FUnknown {
public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
};

// read and write report the bytes actually moved through the last pointer; seek takes a SeekModes
// value and returns the new position through result.
class IBStream : public FUnknown {
public:
    virtual tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
    virtual tresult seek(int64_t pos, int32_t mode, int64_t* result) = 0;
    virtual tresult tell(int64_t* pos) = 0;
};

// Three int32 fields, then 128 UTF-16 units (256 bytes), then two more 4-byte fields: 276 bytes
// with no padding.
struct BusInfo {
    MediaType mediaType;
    BusDirection direction;
    int32_t channelCount;
    String128 name;
    int32_t busType;
    uint32_t flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32_t busIndex;
    int32_t channel;
};

// The slots follow initialize and terminate, which it inherits from IPluginBase.
class IComponent : public IPluginBase {
public:
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32_t getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32_t index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32_t index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
};

// Each queue holds the timed points of a single parameter; addPoint reports where the point landed
// through index.
class IParamValueQueue : public FUnknown {
public:
    virtual ParamID getParameterId() = 0;
    virtual int32_t getPointCount() = 0;
    virtual tresult getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) = 0;
};

class IParameterChanges : public FUnknown {
public:
    // addParameterData hands back the queue for id and reports its position through index.
    virtual int32_t getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32_t index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32_t& index) = 0;
};

/** One event; the payload union's largest member is 24 bytes, 8-aligned. */
struct Event {
    int32_t busIndex;
    int32_t sampleOffset;
    double ppqPosition;
    uint16_t flags;
    uint16_t type;
    // After 20 bytes of header, alignas(8) starts the payload at offset 24 with 4 bytes of
    // padding, giving the 48 bytes checked below.
    alignas(8) unsigned char payload[24];
};

class IEventList : public FUnknown {
public:
    virtual int32_t getEventCount() = 0;
    virtual tresult getEvent(int32_t index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;
};

// The double is aligned to offset 16 after three int32 fields and 4 bytes of padding, so the
// structure is 24 bytes.
struct ProcessSetup {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t maxSamplesPerBlock;
    double sampleRate;
};

// numChannels is followed by 4 bytes of padding, silenceFlags sits at offset 8 and the pointer
// union at 16; symbolicSampleSize decides which union member is in use.
struct AudioBusBuffers {
    int32_t numChannels;
    uint64_t silenceFlags;
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

// Only declared, because this host passes it solely as a pointer.
struct ProcessContext;

// Five int32 fields plus 4 bytes of padding, then seven 8-byte pointers: 24 + 56 = 80 bytes.
struct ProcessData {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t numSamples;
    int32_t numInputs;
    int32_t numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
    // Each array holds one SpeakerArrangement per bus, with numIns and numOuts entries.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                       int32_t numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32_t index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32_t symbolicSampleSize) = 0;
    virtual uint32_t getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32_t getTailSamples() = 0;
};

// id (4) + three String128 (768) + stepCount (4) puts the double at offset 776, then unitId and
// flags end at 792.
struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32_t stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32_t flags;
};

// Implemented on the host side and handed to the controller through setComponentHandler; beginEdit
// and endEdit bracket the performEdit calls of one gesture.
class IComponentHandler : public FUnknown {
public:
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32_t flags) = 0;
};

// Edges rather than a size: the width is right - left and the height is bottom - top.
struct ViewRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Declared ahead because IPlugView::setFrame names it before its definition.
class IPlugFrame;

// The first three view slots let a host ask about a platform type and attach the view to a parent
// window before it is sized.
class IPlugView : public FUnknown {
public:
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown {
public:
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

// The Linux run loop pair: a plug-in registers a file descriptor or a timer with IRunLoop, and the
// loop calls back onFDIsSet or onTimer.
class IEventHandler : public FUnknown {
public:
    virtual void onFDIsSet(FileDescriptor fd) = 0;
};

class ITimerHandler : public FUnknown {
public:
    virtual void onTimer() = 0;
};

// Each handler registered here is the same object later passed to the matching unregister call.
class IRunLoop : public FUnknown {
public:
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
};

// The controller's slots follow IPluginBase; setComponentState receives the stream written by the
// component's getState.
class IEditController : public IPluginBase {
public:
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32_t getParameterCount() = 0;
    virtual tresult getParameterInfo(int32_t paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;
};

// Values are stored and fetched under a char-string key; getString takes its buffer size in bytes,
// not in UTF-16 units.
class IAttributeList : public FUnknown {
public:
    virtual tresult setInt(AttrID id, int64_t value) = 0;
    virtual tresult getInt(AttrID id, int64_t& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const TChar* string) = 0;
    virtual tresult getString(AttrID id, TChar* string, uint32_t sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32_t sizeInBytes) = 0;
    virtual tresult getBinary(AttrID id, const void*& data, uint32_t& sizeInBytes) = 0;
};

class IMessage : public FUnknown {
public:
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;
};

// Connects a component with its controller, which then exchange IMessage objects through notify.
class IConnectionPoint : public FUnknown {
public:
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;
};

// A host object a plug-in receives as initialize's context; createInstance takes class and
// interface ids as TUIDs.
class IHostApplication : public FUnknown {
public:
    virtual tresult getName(String128 name) = 0;
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
};

class IUnitInfo : public FUnknown {
public:
    virtual int32_t getUnitCount() = 0;
    // The info parameter is untyped because the structure it fills is not declared here.
    virtual tresult getUnitInfo(int32_t unitIndex, void* info) = 0;
    virtual int32_t getProgramListCount() = 0;
    // Further slots are not called by this host.
};

// Lets a controller report unit selection and program list changes back to the host.
class IUnitHandler : public FUnknown {
public:
    virtual tresult notifyUnitSelection(UnitID unitId) = 0;
    virtual tresult notifyProgramListChange(ProgramListID listId, int32_t programIndex) = 0;
};

/** The module's exports on Linux. */
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
using ModuleExitProc = bool (*)();

// Pins the sizes worked out above for the Linux x86_64 layout; a field type or padding change
// stops the build.
static_assert(sizeof(PClassInfo) == 116);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(sizeof(BusInfo) == 276);
static_assert(sizeof(ParameterInfo) == 792);
static_assert(sizeof(ProcessSetup) == 24);
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(sizeof(ProcessData) == 80);
static_assert(sizeof(Event) == 48);

} // namespace vst3
