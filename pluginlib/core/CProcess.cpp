/*
 * Implements the process instance that a host drives through many numbered selectors. It owns an
 * optional view and a list of controls, and, when the group has an SDS object, per-control tables
 * of name ids, listeners, touch counts and task values. Initialize must run before any SDS path:
 * it builds the view, sizes every table to the control count plus one, reserves the instance and
 * control names and creates three listeners per control. A control change either flows through
 * CommitControlValue or, with SDS active, goes out as a token that Idle later receives and
 * applies. Uninitialize tears the same state down in reverse.
 */
#include "CProcess.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "CControlView.h"
#include "CProcessControlView.h"
#include "CCustomView.h"
#include "CDAEError.h"
#include "CPlugInView.h"
#include "CProcessGroup.h"
#include "CProcessType.h"
#include "DOAIUnknown.h"
#include "LibraryEntry.h"
#include "LibraryErrors.h"
#include "hostlibs/Dae.h"
#include "hostlibs/DigiExt.h"
#include "platform/FourCC.h"

namespace {

// These codes are matched against a token's code and type words in Idle and are written by
// DispatchControlToken. kNone also marks a control without an id.
constexpr uint32_t kNone = kg::FourCC("NONE");
constexpr uint32_t kCURV = kg::FourCC("CURV");
constexpr uint32_t kSETV = kg::FourCC("SETV");
constexpr uint32_t kGETV = kg::FourCC("GETV");
constexpr uint32_t kCAVL = kg::FourCC("CAVL");
constexpr uint32_t kCTCH = kg::FourCC("CTCH");
constexpr uint32_t kGIAC = kg::FourCC("GIAC");
constexpr uint32_t kCHIL = kg::FourCC("CHIL");

// Token layout beyond the server's header: manufacturer and protocol words,
// the record size and the payload.
constexpr size_t kManufacturerOffset = 16;
constexpr size_t kProtocolOffset = 20;
constexpr size_t kSizeOffset = 36;
constexpr size_t kPayloadOffset = 38;
// A highlight token ('SETV', 'CHIL'): the on/off word first, then the
// colour's second part, its value and, last, its first part.
constexpr size_t kHighlightOnOffset = kPayloadOffset;
constexpr size_t kHighlightColourBOffset = kPayloadOffset + 2;
constexpr size_t kHighlightColourValueOffset = kPayloadOffset + 4;
constexpr size_t kHighlightColourAOffset = kPayloadOffset + 16;

// Turns a C string into a length-prefixed one in the same buffer: "Gain" becomes the byte 4
// followed by G, a, i, n. Text longer than 255 characters is cut to 255.
void CToPascalInPlace(char* text)
{
    const size_t length = std::min<size_t>(std::strlen(text), 255);
    std::memmove(text + 1, text, length);
    text[0] = static_cast<char>(length);
}

// Adds in unsigned arithmetic so that wraparound is defined, then clamps. Overflow is only
// possible when both operands share a sign and the sum's sign differs: INT32_MAX + 1 wraps
// negative from two non-negative inputs, so INT32_MAX is returned, while 5 + (-9) gives -4
// unchanged.
int32_t SaturatingAdd(int32_t current, int32_t delta)
{
    const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(current) + static_cast<uint32_t>(delta));
    if ((current >= 0) == (delta >= 0) && (sum >= 0) != (current >= 0))
        return delta >= 0 ? INT32_MAX : INT32_MIN;
    return sum;
}

} // namespace

CProcess::CProcess()
{
    // Seeds the sample rate and time code from the effect group when there is one; otherwise they
    // keep their member defaults.
    if (CProcessGroupInterface* group = GetEffectGroup()) {
        sampleRate = static_cast<uint32_t>(group->GetSampleRate());
        timeCode1 = static_cast<uint32_t>(group->GetTimeCodeField1());
        timeCode2 = static_cast<uint32_t>(group->GetTimeCodeField2());
    }
}

CProcess::~CProcess()
{
    // Frees only the tables and the view; listeners and reserved names are released in
    // Uninitialize.
    FreeNameTables();
    delete view;
}

bool CProcess::IsSDSActive()
{
    return GetGroupSDSObject() != nullptr;
}

bool CProcess::IsNoViewMode() const
{
    return IsOpenedThroughWinPlugInOpen();
}

int32_t CProcess::Initialize()
{
    view = CreatePlugInView();
    // In no-view mode the view stays null and is not checked. Otherwise a null view throws, and a
    // throwing view Initialize deletes the view before rethrowing, so no half-built view is kept.
    if (!IsNoViewMode()) {
        ThrowIfNull(view);
        try {
            view->Initialize();
        } catch (...) {
            delete view;
            view = nullptr;
            throw;
        }
    }
    if (IsSDSActive()) {
        int16_t count = 0;
        GetNumControls(&count);
        // The tables have one slot more than the control count because control indices start at 1,
        // and slot 0 is left zero. With 8 controls, tableSize is 9.
        tableSize = count + 1;
        // The () value-initialises the arrays, so every name id, listener, touch count and task
        // value starts at zero or null. The free and delete paths rely on this to skip unused
        // slots.
        controlNameIds = new int32_t[tableSize]();
        curvListeners = new void*[tableSize]();
        getvListeners = new void*[tableSize]();
        chilListeners = new void*[tableSize]();
        touchCounts = new uint32_t[tableSize]();
        taskValues = new TaskValue[tableSize]();
        // The order matters: control names are reserved under the instance name id, and listeners
        // are named by the control name ids, so each step needs the one before it. A failure
        // throws with the tables already allocated; FreeNameTables, called from Uninitialize or
        // the destructor, releases them.
        ThrowIfError(static_cast<int16_t>(ReserveInstanceName(0)));
        ThrowIfError(static_cast<int16_t>(ReserveControlNames()));
        ThrowIfError(static_cast<int16_t>(CreateSDSListeners()));
    }
    return 0;
}

void CProcess::FreeNameTables()
{
    // delete[] on null does nothing, so this can run again after a teardown. Resetting tableSize
    // to 0 makes every later index check reject all indices.
    delete[] controlNameIds;
    delete[] curvListeners;
    delete[] getvListeners;
    delete[] chilListeners;
    delete[] touchCounts;
    delete[] taskValues;
    controlNameIds = nullptr;
    curvListeners = getvListeners = chilListeners = nullptr;
    touchCounts = nullptr;
    taskValues = nullptr;
    tableSize = 0;
}

int32_t CProcess::Uninitialize()
{
    // tableSize is checked as well, so tables allocated while SDS was active are still freed if
    // the SDS object has gone since. Listeners go first, then the control names, which need
    // instanceNameId, and then the instance name.
    if (IsSDSActive() || tableSize != 0) {
        DeleteSDSListeners();
        FreeControlNames();
        FreeInstanceName();
        FreeNameTables();
    }
    delete view;
    view = nullptr;
    return 0;
}

CProcess* CProcess::SetProcessType(CProcessType* type)
{
    processType = type;
    return this;
}

int32_t CProcess::DoIdle(EventRecord*)
{
    return Idle();
}

int32_t CProcess::Idle()
{
    FicObjectRef object = GetGroupSDSObject();
    if (object == nullptr)
        return 0;
    // Processes tokens for at most about two ticks per call, so a flood of tokens cannot stall
    // idle; tokens still waiting are taken on the next call.
    const uint32_t deadline = digiext::TickCount() + 2;
    while (digiext::TickCount() < deadline) {
        FicSDSToken* token = nullptr;
        intptr_t taskValue = 0;
        int32_t extra = 0;
        // A null return or a null token ends the loop early.
        if (FicSDSGetTokenAndTaskVal(object, &token, &taskValue, &extra) == nullptr || token == nullptr)
            break;
        // The task value is the address of a TaskValue slot set by CreateSDSListeners and names
        // the receiving process and control index. Without one, the token goes to this instance
        // with index 0.
        auto* task = reinterpret_cast<TaskValue*>(taskValue);
        CProcess* target = task != nullptr && task->process != nullptr ? task->process : this;
        const int32_t index = task != nullptr ? static_cast<int32_t>(task->index) : 0;
        const uint32_t code = token->Code();
        const uint32_t type = token->Type();
        if (code == kCURV && type == kCAVL) {
            target->ShowControlValue(index, token->ReadS32(kPayloadOffset));
        } else if (code == kGETV && type == kCAVL) {
            int32_t value = 0;
            target->GetControlValue(index, &value);
            // Answers a value request by sending the current value back as a CURV token under the
            // control's name id. The name id is 0 when the index is outside the table.
            const int32_t nameId = target->controlNameIds != nullptr && index > 0 && index < target->tableSize
                                       ? target->controlNameIds[index]
                                       : 0;
            target->DispatchControlToken(kCURV, kCAVL, nameId, value, false);
        } else if (code == kSETV && type == kCAVL) {
            // The host hands back a value the process asked it to set.
            target->CommitControlValue(index, token->ReadS32(kPayloadOffset));
            // Commit stores and publishes the value, and Show then refreshes the control's
            // editors.
            target->ShowControlValue(index, token->ReadS32(kPayloadOffset));
        } else if (code == kSETV && type == kCHIL) {
            // The highlight fields are read from their fixed offsets and passed in the order
            // HighlightControl takes them, so colour part A comes from the last offset.
            target->HighlightControl(index, token->ReadU16(kHighlightOnOffset), token->ReadU16(kHighlightColourAOffset),
                                     token->ReadU16(kHighlightColourBOffset),
                                     token->ReadS32(kHighlightColourValueOffset));
        } else {
            // Any other pair of code and type goes to HandleSDSToken on this instance, not on the
            // target.
            HandleSDSToken(token);
        }
        // Every fetched token is handed back, whichever branch ran.
        FicSDSDoneWithToken(token);
    }
    FicPersonalityDoIdle();
    return 0;
}

int32_t CProcess::Draw(Rect* rect)
{
    if (view != nullptr)
        view->Redraw(rect);
    return 0;
}

int32_t CProcess::MouseDown(EventRecord* event)
{
    if (view != nullptr && event != nullptr)
        view->MouseDown(*event);
    return 0;
}

int32_t CProcess::KeyDown(EventRecord* event, uint8_t* handled)
{
    *handled = 0;
    if (view != nullptr && event != nullptr) {
        bool used = false;
        view->KeyDown(*event, &used);
        *handled = used ? 1 : 0;
    }
    return 0;
}

int32_t CProcess::GetViewSize(Rect* out)
{
    if (view != nullptr)
        view->GetRect(out);
    return 0;
}

int32_t CProcess::ConnectControlViews(OpaqueGrafPtr* connect)
{
    if (view == nullptr)
        return 0;
    // A null port detaches: each control view found by id is told to drop this process. A non-null
    // port attaches this process to each such view at the control's index.
    const bool on = connect != nullptr;
    view->SetWindow(connect);
    for (int32_t index = 1; index <= controls.Count(); ++index) {
        uint32_t id = kNone;
        GetControlID(index, &id);
        // A control without an id has no view to attach.
        if (id == kNone)
            continue;
        if (auto* controlView = dynamic_cast<CProcessControlView*>(view->FindViewByID(id))) {
            if (on)
                controlView->AttachControl(this, index, true);
            else
                controlView->AttachControl(nullptr, 0, true);
        }
    }
    return 0;
}

int32_t CProcess::SetViewPosition(Point point)
{
    // The high 16 bits become the first coordinate and the low 16 bits the second: 0x00140032
    // gives 20 and 50.
    if (!IsNoViewMode() && view != nullptr)
        view->MoveTo(digiext::Point{int16_t(point >> 16), int16_t(point & 0xFFFF)});
    return 0;
}

int32_t CProcess::SetSampleRate(int32_t rate)
{
    sampleRate = static_cast<uint32_t>(rate);
    return 0;
}

int32_t CProcess::SetProcessWord(int32_t)
{
    return 0;
}
int32_t CProcess::SetBypass(int32_t, uint8_t)
{
    return 0;
}

int32_t CProcess::SetTimeCodeFields(SFicTimeCodeInfo* record)
{
    // Reads the record's first two 32-bit words as the two time code fields.
    const auto* words = reinterpret_cast<const uint32_t*>(record);
    timeCode1 = words[0];
    timeCode2 = words[1];
    return 0;
}

int32_t CProcess::GetTimeCodeField1()
{
    return static_cast<int32_t>(timeCode1);
}
int32_t CProcess::GetTimeCodeField2()
{
    return static_cast<int32_t>(timeCode2);
}

CProcess* CProcess::SetIdA(int32_t id)
{
    idA = static_cast<uint16_t>(id);
    return this;
}
int32_t CProcess::GetIdA()
{
    // idA is stored in 16 bits and read back sign-extended. Setting 0x12345 stores 0x2345, and
    // setting 65535 reads back as -1.
    return static_cast<int16_t>(idA);
}

CProcess* CProcess::SetIdB(int32_t id)
{
    idB = static_cast<uint16_t>(id);
    return this;
}
int32_t CProcess::GetIdB()
{
    return static_cast<int16_t>(idB);
}

CProcess* CProcess::SetValueC(uint32_t value)
{
    valueC = value;
    return this;
}
uint32_t CProcess::GetValueC()
{
    return valueC;
}

CProcess* CProcess::SetValueD(uint32_t value)
{
    valueD = value;
    return this;
}
uint32_t CProcess::GetValueD()
{
    return valueD;
}

int32_t CProcess::SetNumInputs(int16_t n)
{
    // CanSetNumInputs and CanSetNumOutputs answer false here, so both counts stay fixed and these
    // calls answer the fixed-count error.
    if (!CanSetNumInputs())
        return LibraryError::kInputCountFixed;
    inputCount = static_cast<uint16_t>(n);
    return 0;
}

int32_t CProcess::SetNumOutputs(int16_t n)
{
    if (!CanSetNumOutputs())
        return LibraryError::kOutputCountFixed;
    outputCount = static_cast<uint16_t>(n);
    return 0;
}

// The port queries answer fixed values: inputs are connected, and outputs are neither free nor
// connected. The connect calls succeed without storing anything.
int32_t CProcess::IsInputConnected(int32_t, uint8_t* out)
{
    *out = 1;
    return 0;
}

int32_t CProcess::IsOutputFree(int32_t, uint8_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::IsOutputConnected(int32_t, uint8_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::ConnectInput(int32_t, intptr_t)
{
    return 0;
}
int32_t CProcess::ConnectOutput(int32_t, intptr_t)
{
    return 0;
}
int32_t CProcess::DisconnectInput(int32_t)
{
    return 0;
}
int32_t CProcess::DisconnectOutput(int32_t)
{
    return 0;
}

int32_t CProcess::GetNumControls(int16_t* count)
{
    *count = static_cast<int16_t>(controls.Count());
    return 0;
}

int32_t CProcess::GetBypassControlIndex(int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::IsControlAutomatable(int32_t index, int16_t* out)
{
    *out = controls.IsValidIndex(index) ? static_cast<int16_t>(controls.Get(index).IsAutomatable() ? 1 : 0) : 0;
    return 0;
}

int32_t CProcess::GetControlStepCount(int32_t index, int32_t* out)
{
    *out = controls.IsValidIndex(index) ? controls.Get(index).StepCount() : 0;
    return 0;
}

int32_t CProcess::TextToControlValue(int32_t index, int32_t* value, const char* text)
{
    // An unknown index answers 0 and leaves *value untouched.
    if (!controls.IsValidIndex(index))
        return 0;
    // A text the control cannot read leaves the value and answers why.
    try {
        *value = controls.Get(index).TextToControlValue(text);
    } catch (...) {
        return CurrentExceptionCode();
    }
    return 0;
}

int32_t CProcess::IsKeyAllowedInText(int32_t index, int32_t key, uint8_t* out)
{
    *out = controls.IsValidIndex(index) && controls.Get(index).AcceptsKey(key) ? 1 : 0;
    return 0;
}

int32_t CProcess::GetControlValueText(int32_t index, int32_t value, uint8_t* text, int32_t maxLength)
{
    // The result is length-prefixed, and the prefix is cleared first so an unknown index yields an
    // empty string.
    text[0] = 0;
    if (!controls.IsValidIndex(index))
        return 0;
    // The limit is clamped to 0..255 because the length byte holds at most 255: a maxLength of 300
    // gives 255, and -4 gives 0. The formatted text is then cut to that limit again.
    const int32_t limit = std::min(std::max(maxLength, 0), 255);
    char buffer[257] = {};
    controls.Get(index).ControlValueToText(buffer, limit, value);
    const size_t length = std::min<size_t>(std::strlen(buffer), size_t(limit));
    std::memcpy(text + 1, buffer, length);
    text[0] = static_cast<uint8_t>(length);
    return 0;
}

int32_t CProcess::GetControlName(int32_t index, char* name)
{
    name[0] = 0;
    if (!controls.IsValidIndex(index))
        return 0;
    // The name is cut to 31 characters and terminated at byte 31, then shifted one byte right
    // behind its length. The result is a length byte followed by at most 31 characters, so name
    // must hold 32 bytes.
    char buffer[33] = {};
    controls.Get(index).CopyName(buffer, 31);
    std::memcpy(name, buffer, 32);
    name[31] = 0;
    CToPascalInPlace(name);
    return 0;
}

int32_t CProcess::GetControlNameWithLimit(int32_t index, char* name, int32_t maxLength, uint32_t, int16_t* out)
{
    *out = 0;
    const int32_t limit = std::min(std::max(maxLength, 0), 255);
    // A known control writes its name straight into name as C text. Otherwise the length-prefixed
    // answer of GetControlName is converted back to C text and cut to the limit.
    if (controls.IsValidIndex(index)) {
        controls.Get(index).CopyName(name, limit);
        return 0;
    }
    char scratch[33] = {};
    GetControlName(index, scratch);
    const int32_t length = std::min<int32_t>(static_cast<uint8_t>(scratch[0]), limit);
    std::memcpy(name, scratch + 1, size_t(length));
    name[length] = 0;
    return 0;
}

int32_t CProcess::GetControlSDSName(int32_t index, char* name)
{
    // ReserveControlNames and FreeControlNames both build names through this call, so a freed name
    // matches the reserved one only while this call answers the same text.
    GetControlName(index, name);
    return 0;
}

int32_t CProcess::GetControlValue(int32_t index, int32_t* value)
{
    *value = controls.IsValidIndex(index) ? controls.Get(index).GetControlValue() : 0;
    return 0;
}

int32_t CProcess::SetControlValue(int32_t index, int32_t value)
{
    // With SDS active, the change is not applied here. The value goes out as a SETV token between
    // a touch and a release, and it is committed when the host hands it back to Idle. Otherwise
    // the value is committed and shown at once.
    if (IsSDSActive() && controlNameIds != nullptr && index > 0 && index < tableSize) {
        TouchControl(index);
        const int32_t result = DispatchControlToken(kSETV, kCAVL, controlNameIds[index], value, false);
        ReleaseControl(index);
        return result;
    }
    if (controls.IsValidIndex(index)) {
        CommitControlValue(index, value);
        ShowControlValue(index, value);
    }
    return 0;
}

int32_t CProcess::AddToControlValue(int32_t index, int32_t delta)
{
    int32_t current = 0;
    GetControlValue(index, &current);
    // Example: a current value of 2147483000 plus 1000 saturates to INT32_MAX instead of wrapping.
    return SetControlValue(index, SaturatingAdd(current, delta));
}

int32_t CProcess::GetControlDefaultValue(int32_t index, int32_t* value)
{
    // An unknown index falls back to the current value.
    if (!controls.IsValidIndex(index))
        return GetControlValue(index, value);
    *value = controls.Get(index).DefaultControlValue();
    return 0;
}

int32_t CProcess::SetControlDefaultValue(int32_t index, int32_t value)
{
    if (controls.IsValidIndex(index))
        controls.Get(index).SetDefaultControlValue(value);
    return 0;
}

int32_t CProcess::Op139(int32_t, int32_t, int32_t, int32_t*)
{
    return -7304;
}
int32_t CProcess::Op64(int32_t, SFicAutoTimeRampData*)
{
    return 0;
}
intptr_t CProcess::Op65(int32_t)
{
    return 0;
}
intptr_t CProcess::Op66(int32_t)
{
    return 0;
}

namespace {

// One record of a page table: controls per page, pages, entry count, entries.
struct PageRecord {
    int16_t perPage = 0;
    int16_t pages = 0;
    int16_t count = 0;
    const uint8_t* entries = nullptr;
};

int16_t ReadS16(const uint8_t* p)
{
    // memcpy avoids an unaligned read; the two bytes are taken in host byte order.
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Walks the zero-terminated record list; a record with a non-positive
// entry count or controls-per-page ends it, so a damaged table is never
// read past its terminator.
bool FindPageRecord(const uint8_t* table, int16_t c, PageRecord* found)
{
    if (table == nullptr)
        return false;
    PageRecord first{};
    PageRecord ones{};
    bool haveFirst = false;
    bool haveOnes = false;
    for (const uint8_t* p = table;;) {
        PageRecord record;
        record.perPage = ReadS16(p);
        if (record.perPage <= 0)
            break;
        record.pages = ReadS16(p + 2);
        record.count = ReadS16(p + 4);
        if (record.count < 0)
            break;
        record.entries = p + 6;
        if (!haveFirst) {
            first = record;
            haveFirst = true;
        }
        // An exact match of controls per page returns at once. When c is -1 the first record is
        // the answer; otherwise the first record with one control per page is the fallback.
        if (c != -1 && record.perPage == c) {
            *found = record;
            return true;
        }
        if (!haveOnes && record.perPage == 1) {
            ones = record;
            haveOnes = true;
        }
        // Skips the 6-byte header and the record's 16-bit entries: a record with 5 entries is 16
        // bytes long.
        p += 6 + 2 * size_t(record.count);
    }
    if (c == -1 && haveFirst) {
        *found = first;
        return true;
    }
    if (haveOnes) {
        *found = ones;
        return true;
    }
    return false;
}

} // namespace

int32_t CProcess::GetPageCount(uint32_t tableType, int16_t c)
{
    PageRecord record;
    if (!FindPageRecord(GetPageTable(tableType), c, &record))
        return -1;
    if (c == -1)
        return record.pages;
    // Record pages are grouped by how many fit into c. With c 8 and record.perPage 2, perGroup is
    // 4, and 10 pages give (10+3)/4 = 3, rounded up. A c smaller than perPage yields 0.
    const int32_t perGroup = c / record.perPage;
    if (perGroup <= 0)
        return 0;
    return (record.pages + perGroup - 1) / perGroup;
}

int32_t CProcess::GetPageTableEntry(uint32_t tableType, int16_t c, int16_t page, int16_t pos)
{
    PageRecord record;
    if (!FindPageRecord(GetPageTable(tableType), c, &record))
        return -1;
    const int32_t a = record.perPage;
    int32_t at = -1;
    if (c != -1) {
        // k record pages make one requested page, and page p starts at entry perPage*k*p; the last
        // page may hold fewer entries (rest). Example: with perPage 2, c 8 and 10 pages, page 2
        // has rest min(10-8, 4) = 2, so positions 0..3 map to entries 16..19.
        const int32_t k = c / a;
        int32_t rest = record.pages - k * page;
        if (rest > k)
            rest = k;
        if (page >= 0 && pos >= 0 && pos < a * rest)
            at = a * k * page + pos;
    } else if (page >= 0 && page < record.pages && pos >= 0 && pos < a) {
        at = a * page + pos;
    }
    // An out-of-range position, or an entry beyond the record's count, answers 0, while a missing
    // table or record answers -1.
    if (at < 0 || at >= record.count)
        return 0;
    return ReadS16(record.entries + 2 * size_t(at));
}

int32_t CProcess::HasPageLayout(uint32_t tableType, int16_t c)
{
    const uint8_t* table = GetPageTable(tableType);
    if (table == nullptr)
        return 0;
    // This is the same walk as FindPageRecord. It answers 1 for the first record matching c, or
    // for any record when c is -1, and 0 at the terminator.
    for (const uint8_t* p = table;;) {
        const int16_t a = ReadS16(p);
        const int16_t n = ReadS16(p + 4);
        if (a <= 0 || n < 0)
            return 0;
        if (c == -1 || a == c)
            return 1;
        p += 6 + 2 * size_t(n);
    }
}

int32_t CProcess::IsBypassed(int32_t, uint8_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::Op75(int32_t, uint8_t)
{
    return 0;
}

int32_t CProcess::Op76(int32_t, uint8_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::QueryTypeFeature(uint32_t mask, uint32_t* out)
{
    *out = 0;
    if (processType == nullptr)
        return 0;
    // The type word is tested against mask, and on a hit the answer is the bypass control index.
    // The type's own status is returned either way.
    int32_t word = 0;
    const int32_t status = processType->GetTypeWord(&word);
    if ((static_cast<uint32_t>(word) & mask) != 0) {
        int32_t index = 0;
        GetBypassControlIndex(&index);
        *out = static_cast<uint32_t>(index);
    }
    return status;
}

// There are no meters: each meter query below answers zero or an empty name.
int32_t CProcess::GetNumMeters(int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::GetMeterValue(int32_t, int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::GetMeterName(int32_t, char* out)
{
    if (out != nullptr)
        out[0] = 0;
    return 0;
}

int32_t CProcess::GetMeterOrientation(int32_t, int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::GetNumMetersOfType(int32_t, int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::GetMeterIndexOfType(int32_t, int32_t, int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::GetClip(uint8_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::ClearClips()
{
    return 0;
}
void CProcess::UpdateMeters(int32_t*, uint8_t*)
{
}
int32_t CProcess::Op88(int32_t, int32_t, uint8_t)
{
    return 0;
}
int32_t CProcess::Op89(uint8_t*)
{
    return 0;
}
int32_t CProcess::Op90(int32_t, void*, uint8_t*)
{
    return 0;
}
int32_t CProcess::Op91()
{
    return 0;
}
int32_t CProcess::Op92(int32_t, int32_t)
{
    return 0;
}

int32_t CProcess::GetNumChunks(int32_t* out)
{
    *out = 0;
    return 0;
}

// Chunks are unsupported: the id is four blanks, and each chunk accessor down to SetChunk answers
// kChunkNotSupported.
int32_t CProcess::GetChunkID(int32_t, uint32_t* id)
{
    *id = 0x20202020;
    return LibraryError::kChunkNotSupported;
}

int32_t CProcess::GetChunkName(uint32_t, uint8_t* name)
{
    name[0] = 0;
    return LibraryError::kChunkNotSupported;
}

int32_t CProcess::GetChunkSize(uint32_t, int32_t* size)
{
    *size = 0;
    return LibraryError::kChunkNotSupported;
}

int32_t CProcess::GetChunk(uint32_t, SFicPlugInChunk*)
{
    return LibraryError::kChunkNotSupported;
}
int32_t CProcess::SetChunk(uint32_t, SFicPlugInChunk*)
{
    return LibraryError::kChunkNotSupported;
}

int32_t CProcess::CompareChunk(SFicPlugInChunk*, uint8_t* equal)
{
    *equal = 0;
    return 0;
}

int32_t CProcess::GetChangeCount(int32_t* out)
{
    // A negative counter leaves *out untouched, so the caller keeps whatever it passed in.
    if (changeCounter >= 0)
        *out = changeCounter;
    return 0;
}

int32_t CProcess::Op100(char*)
{
    return 0;
}
int32_t CProcess::Op101(void*)
{
    return 0;
}
int32_t CProcess::BroadcastByteA(uint8_t)
{
    return 0;
}
int32_t CProcess::Op106(int32_t, uint8_t)
{
    return 0;
}
int32_t CProcess::BroadcastByteB(uint8_t)
{
    return 0;
}

int32_t CProcess::GetShortValue(int16_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::GetShortValueAsLong(int32_t* out)
{
    int16_t value = 0;
    const int32_t result = GetShortValue(&value);
    *out = value;
    return result;
}

int32_t CProcess::ActivateView()
{
    if (view != nullptr)
        view->Activate();
    return 0;
}

int32_t CProcess::DeactivateView()
{
    if (view != nullptr)
        view->Deactivate();
    return 0;
}

int32_t CProcess::GetDefaultStreamFormat(int16_t, int16_t, char*)
{
    return 0;
}
int32_t CProcess::CheckStreamFormat(int16_t, int16_t, char*)
{
    return 0;
}
int32_t CProcess::Op119(int16_t, int16_t, int16_t, int16_t*)
{
    return 0;
}
int32_t CProcess::Op120(int16_t, int16_t, int16_t, int16_t, char*)
{
    return 0;
}
int32_t CProcess::CopyOfflineConnectionWords()
{
    return LibraryError::kNotSupported;
}
int32_t CProcess::Op122(int32_t, int32_t)
{
    return 0;
}
int32_t CProcess::Op123(int16_t, int32_t, int32_t*)
{
    return 0;
}
int32_t CProcess::AddOfflineFrameCount(int32_t*)
{
    return 0;
}
int32_t CProcess::RenderBlock(int32_t*)
{
    return 0;
}

int32_t CProcess::ReserveInstanceName(int32_t parent)
{
    if (!IsSDSActive())
        return 0;
    // Reserving again first frees the control names, which hang under the old instance name, and
    // then that name itself.
    if (instanceNameId != 0) {
        FreeControlNames();
        FreeInstanceName();
    }
    if (GetGroupSDSServer() == nullptr)
        return 0;
    char base[256] = {};
    GetSDSBaseName(base);
    // The name is the base, "/Inst" and the group's instance counter: the default base with
    // counter 3 gives "Plug-Ins/Undefined BaseName/Inst3".
    const std::string name = std::string(base) + "/Inst" + std::to_string(GetGroupInstanceCounter());
    int32_t id = 0;
    const int16_t result = FicSDSReserveName(parent, name.c_str(), &id);
    // instanceNameId stays 0 on failure, which FreeInstanceName and FreeControlNames treat as
    // nothing to free.
    if (result == 0)
        instanceNameId = id;
    return result;
}

int32_t CProcess::ReserveControlNames()
{
    if (!IsSDSActive() || GetGroupSDSServer() == nullptr || controlNameIds == nullptr)
        return 0;
    int16_t n = 0;
    GetNumControls(&n);
    // The loop stops at the table size as well as the count, so a control added after Initialize
    // gets no name. The first failure returns and keeps the names already reserved, which
    // FreeControlNames frees later.
    for (int32_t index = 1; index <= n && index < tableSize; ++index) {
        char name[33] = {};
        GetControlSDSName(index, name);
        // GetControlSDSName answers a length-prefixed name, and this turns it into C text for the
        // server.
        std::string text(name + 1, static_cast<uint8_t>(name[0]));
        int32_t id = 0;
        const int16_t result = FicSDSReserveName(instanceNameId, text.c_str(), &id);
        if (result != 0)
            return result;
        controlNameIds[index] = id;
    }
    // rootNameId is later the target of the GIAC token sent by TouchControl.
    return FicSDSGetNameId(0, "", &rootNameId);
}

int32_t CProcess::CreateSDSListeners()
{
    FicObjectRef server = GetGroupSDSServer();
    if (!IsSDSActive() || server == nullptr || taskValues == nullptr || curvListeners == nullptr)
        return 0;
    // There are three listeners per control, one for each pair of code and type that Idle handles
    // specially; row k of codes feeds table k.
    const uint32_t codes[3][2] = {{kCURV, kCAVL}, {kGETV, kCAVL}, {kSETV, kCHIL}};
    void** tables[3] = {curvListeners, getvListeners, chilListeners};
    for (int32_t index = 1; index < tableSize; ++index) {
        // Each listener's task value is the address of this slot, which Idle reads back to find
        // the process and the index. The taskValues array must stay in place while listeners
        // exist.
        taskValues[index] = TaskValue{this, index};
        for (int k = 0; k < 3; ++k) {
            FicObjectRef listener = FicNewObject(server, FicFindStandardType(server, 56));
            // A failed allocation returns with the earlier listeners stored, and
            // DeleteSDSListeners removes them later.
            if (listener == nullptr)
                return LibraryError::kNullObject;
            FicSDSSetListenerName(listener, controlNameIds[index]);
            FicSDSSetListenerType(listener, codes[k][0]);
            FicSDSSetListenerSubType(listener, codes[k][1]);
            FicSDSSetListenerGoal(listener, 0);
            FicSDSSetListenerCriticalFlag(listener, 0);
            FicSDSSetListenerLatestFlag(listener, 1);
            FicSDSSetListenerTaskVal(listener, reinterpret_cast<intptr_t>(&taskValues[index]));
            FicSDSSetListenerTask(listener, reinterpret_cast<intptr_t>(GetGroupSDSObject()));
            FicSDSSetListenerProtocol(listener, kg::FourCC("Ctrl"));
            FicSDSSetListenerManufacturer(listener, kg::FourCC("DGDN"));
            tables[k][index] = listener;
        }
    }
    return 0;
}

int32_t CProcess::FreeInstanceName()
{
    if (GetGroupSDSServer() == nullptr || instanceNameId == 0)
        return 0;
    const int16_t result = FicSDSFreeName(instanceNameId, nullptr);
    instanceNameId = 0;
    return result;
}

int32_t CProcess::FreeControlNames()
{
    if (GetGroupSDSServer() == nullptr || instanceNameId == 0 || controlNameIds == nullptr)
        return 0;
    int16_t result = 0;
    // Each name is freed by its text under the instance name, so it must still read as it did when
    // reserved. Only the status of the last free is returned.
    for (int32_t index = 1; index < tableSize; ++index) {
        if (controlNameIds[index] == 0)
            continue;
        char name[33] = {};
        GetControlSDSName(index, name);
        std::string text(name + 1, static_cast<uint8_t>(name[0]));
        result = FicSDSFreeName(instanceNameId, text.c_str());
        controlNameIds[index] = 0;
    }
    return result;
}

int32_t CProcess::DeleteSDSListeners()
{
    void** tables[3] = {curvListeners, getvListeners, chilListeners};
    for (void** table : tables) {
        if (table == nullptr)
            continue;
        // The loop starts at slot 0, which stays null, and clears each slot so a second call does
        // nothing.
        for (int32_t index = 0; index < tableSize; ++index) {
            if (table[index] != nullptr) {
                FicDelete(static_cast<FicObjectRef>(table[index]));
                table[index] = nullptr;
            }
        }
    }
    return 0;
}

CPlugInView* CProcess::FindControlView(int32_t index)
{
    if (IsNoViewMode() || view == nullptr || !controls.IsValidIndex(index))
        return nullptr;
    return view->FindViewByID(controls.Get(index).ControlID());
}

int32_t CProcess::HighlightControl(int32_t index, int32_t on, int32_t colourA, int32_t colourB, int32_t colourValue)
{
    // Only control views respond, and colourValue is accepted without being used.
    if (auto* controlView = dynamic_cast<CControlView*>(FindControlView(index))) {
        controlView->SetHighlighted(on != 0);
        controlView->SetHighlight(static_cast<int16_t>(colourA), static_cast<int16_t>(colourB), nullptr);
    }
    (void)colourValue;
    return 0;
}

int32_t CProcess::ShowControlValue(int32_t index, int32_t value)
{
    // The view reads the value from this instance; its editors redraw.
    (void)value;
    if (auto* controlView = dynamic_cast<CControlView*>(FindControlView(index)))
        controlView->RefreshEditors();
    return 0;
}

int32_t CProcess::CommitControlValue(int32_t index, int32_t value)
{
    int32_t result = 0;
    if (controls.IsValidIndex(index)) {
        // Stores the value, lets ApplyControlValue react, then publishes the new value as a CURV
        // token when SDS is active. changeCounter rises even for an unknown index.
        controls.Get(index).SetControlValue(value);
        ApplyControlValue(index);
        if (IsSDSActive() && controlNameIds != nullptr && index < tableSize)
            result = DispatchControlToken(kCURV, kCAVL, controlNameIds[index], value, false);
    }
    ++changeCounter;
    return result;
}

void CProcess::ApplyControlValue(int32_t)
{
}

int32_t CProcess::AddToControlValueDirect(int32_t index, int32_t delta)
{
    int32_t current = 0;
    GetControlValue(index, &current);
    // Unlike AddToControlValue, this skips the SDS touch and SETV round trip and commits at once.
    return CommitControlValue(index, SaturatingAdd(current, delta));
}

int32_t CProcess::Op127(int32_t index, int32_t* out)
{
    *out = controls.IsValidIndex(index) ? controls.Get(index).QueryA() : 0;
    return 0;
}

int32_t CProcess::IsControlContinuous(int32_t index, int32_t* out)
{
    *out = controls.IsValidIndex(index) ? (controls.Get(index).IsContinuous() ? 1 : 0) : 1;
    return 0;
}

int32_t CProcess::Op131(int32_t index, int32_t* out)
{
    *out = controls.IsValidIndex(index) ? controls.Get(index).QueryB() : 0;
    return 0;
}

int32_t CProcess::GetInstanceNameID(void** out)
{
    *out = reinterpret_cast<void*>(static_cast<intptr_t>(instanceNameId));
    return 0;
}

int32_t CProcess::GetControlNameID(int32_t index, void** out)
{
    const int32_t id = controlNameIds != nullptr && index > 0 && index < tableSize ? controlNameIds[index] : 0;
    *out = reinterpret_cast<void*>(static_cast<intptr_t>(id));
    return 0;
}

int32_t CProcess::GetControlValueTextC(int32_t index, int32_t value, char* text, int32_t maxLength)
{
    // A maxLength of 100 or more is reduced by 100 before clamping to 0..255: 355 gives 255, 150
    // gives 50, and 99 stays 99.
    if (maxLength >= 100)
        maxLength -= 100;
    maxLength = std::min(std::max(maxLength, 0), 255);
    if (controls.IsValidIndex(index)) {
        controls.Get(index).ControlValueToText(text, maxLength, value);
        return 0;
    }
    uint8_t pascal[256] = {};
    GetControlValueText(index, value, pascal, 255);
    const int32_t length = std::min<int32_t>(pascal[0], maxLength);
    std::memcpy(text, pascal + 1, size_t(length));
    text[length] = 0;
    return 0;
}

int32_t CProcess::GetControlHighlight(int32_t index, int16_t* on, int16_t* colour)
{
    *on = 0;
    *colour = 0;
    if (auto* controlView = dynamic_cast<CControlView*>(FindControlView(index))) {
        int16_t other = 0;
        *on = controlView->IsHighlighted() ? 1 : 0;
        // Only the first highlight colour part is answered; the second is read and dropped.
        controlView->GetHighlight(colour, &other, nullptr);
    }
    return 0;
}

int32_t CProcess::SetControlHighlight(int32_t index, int16_t on, int16_t colour)
{
    if (auto* controlView = dynamic_cast<CControlView*>(FindControlView(index))) {
        controlView->SetHighlighted(on != 0);
        controlView->SetHighlight(colour, 0, nullptr);
    }
    return 0;
}

int32_t CProcess::DispatchControlToken(uint32_t code, uint32_t type, int32_t nameId, int32_t payload, bool touch)
{
    // The fields go at the fixed offsets declared at the top, and the size word is kPayloadOffset
    // plus the payload length: 42 for a 4-byte value, 44 for a touch flag plus a word, 38 with no
    // payload.
    FicSDSToken token(code, type, nameId, nameId);
    token.WriteU32(kManufacturerOffset, kg::FourCC("DGDN"));
    token.WriteU32(kProtocolOffset, kg::FourCC("Ctrl"));
    if (type == kCAVL) {
        token.WriteU16(kSizeOffset, 42);
        token.WriteS32(kPayloadOffset, payload);
    } else if (type == kCTCH) {
        token.WriteU16(kSizeOffset, 44);
        token.WriteU16(kPayloadOffset, static_cast<uint16_t>(touch ? 1 : 0));
        token.WriteU32(kPayloadOffset + 2, 1);
    } else {
        token.WriteU16(kSizeOffset, 38);
    }
    return FicSDSDispatchToken(&token);
}

int32_t CProcess::TouchControl(int32_t index)
{
    if (!IsSDSActive() || touchCounts == nullptr || index < 1 || index >= tableSize)
        return 0;
    // Touches nest: only the first touch sends the touch-on and GIAC tokens, and ReleaseControl
    // sends touch-off only when the count returns to 0. Example: touch, touch, release sends one
    // touch-on and nothing more yet.
    if (touchCounts[index] == 0) {
        DispatchControlToken(kSETV, kCTCH, controlNameIds[index], 0, true);
        DispatchControlToken(kSETV, kGIAC, rootNameId, 0, false);
    }
    ++touchCounts[index];
    return 0;
}

int32_t CProcess::ReleaseControl(int32_t index)
{
    // A release with no touch outstanding does nothing, so the count never wraps below 0.
    if (!IsSDSActive() || touchCounts == nullptr || index < 1 || index >= tableSize || touchCounts[index] == 0)
        return 0;
    if (--touchCounts[index] == 0)
        DispatchControlToken(kSETV, kCTCH, controlNameIds[index], 0, false);
    return 0;
}

int32_t CProcess::GetViewProperty(Point key, int32_t* out)
{
    *out = 0;
    if (IsNoViewMode() || view == nullptr)
        return 0;
    CPlugInView* found = view->FindSubview(key);
    // Walks up from the view under the point to the first owner whose IsContainer answers 1 and
    // reads its property; if none does, the answer stays 0.
    for (CPlugInView* v = found; v != nullptr; v = v->GetOwner()) {
        if (v->IsContainer() == 1) {
            v->GetProperty(out);
            break;
        }
    }
    return 0;
}

int32_t CProcess::GetSDSBaseName(char* name)
{
    // name must hold this literal plus its terminator.
    std::strcpy(name, "Plug-Ins/Undefined BaseName");
    return 0;
}

int32_t CProcess::GetControlNameByID(int32_t, uint8_t*)
{
    return LibraryError::kNotSupported;
}

int32_t CProcess::SetTypeKind(int32_t, int32_t second)
{
    wordE = static_cast<uint32_t>(second);
    return 0;
}

int32_t CProcess::GetControlID(int32_t index, uint32_t* id)
{
    *id = kNone;
    if (controls.IsValidIndex(index)) {
        *id = controls.Get(index).ControlID();
        return 0;
    }
    if (IsNoViewMode() || view == nullptr)
        return LibraryError::kNoControl;
    for (CPlugInView* child = view->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        int32_t childIndex = 0;
        child->GetControlIndex(&childIndex);
        if (child->IsProcessControl() && childIndex == index) {
            *id = child->GetID();
            return 0;
        }
    }
    return LibraryError::kNoControl;
}

int32_t CProcess::Op144(int32_t value)
{
    wordH = static_cast<uint32_t>(value);
    return 0;
}

int32_t CProcess::HandleSDSToken(const void*)
{
    return 0;
}

int32_t CProcess::GetHostRecord(SFicPlugInSpec* out)
{
    // Copies sizeof hostRecord bytes between the stored record and the host's pointer, here and in
    // SetHostRecord.
    std::memcpy(out, hostRecord, sizeof hostRecord);
    return 0;
}

int32_t CProcess::SetHostRecord(SFicPlugInSpec* in)
{
    std::memcpy(hostRecord, in, sizeof hostRecord);
    return 0;
}

int32_t CProcess::Op152(SFicPlugInSpec*, int32_t, int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::Op153(SFicPlugInSpec*, int32_t, int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcess::Op154(int32_t, uint8_t)
{
    return 0;
}
int32_t CProcess::GetAOSInfoCount(int32_t*)
{
    return LibraryError::kNotSupported;
}
int32_t CProcess::GetAOSInfo(int32_t, SFicPlugInStemInfo*)
{
    return LibraryError::kNotSupported;
}

int32_t CProcess::GetAggregateUnknown(IACFUnknown** out)
{
    *out = nullptr;
    return 0;
}

int32_t CProcess::Op155(int32_t, int32_t)
{
    return 0;
}
int32_t CProcess::Op156(int32_t, int32_t*)
{
    return 0;
}
int32_t CProcess::Op157(int32_t*)
{
    return 0;
}
int32_t CProcess::Op158(int32_t, int32_t)
{
    return 0;
}
int32_t CProcess::Op159(int32_t, int32_t*)
{
    return 0;
}
int32_t CProcess::Op160(int32_t, uint8_t)
{
    return 0;
}
int32_t CProcess::Op163(void*)
{
    return 0;
}
int32_t CProcess::Op164(SFileList*, SFileList*)
{
    return 0;
}
int32_t CProcess::Op165(SFileList*, SFileList*, uint8_t)
{
    return 0;
}
int32_t CProcess::Op166()
{
    return 0;
}
int32_t CProcess::Op30()
{
    return 0;
}

CProcess* CProcess::SetClipLatch(uint8_t value)
{
    clipLatch = value;
    return this;
}

CPlugInView* CProcess::CreatePlugInView()
{
    if (IsNoViewMode())
        return nullptr;
    // No dialog resource is named: an empty window (a dialog view would fail
    // to open for want of its resource).
    return CCustomView::Create();
}

bool CProcess::CanSetNumInputs()
{
    return false;
}
bool CProcess::CanSetNumOutputs()
{
    return false;
}

const uint8_t* CProcess::GetPageTable(uint32_t tableType)
{
    // Page tables come from the process type; with no type set, each page query answers as if no
    // table exists.
    return processType != nullptr ? processType->GetPageTable(tableType) : nullptr;
}

void CProcess::ReleaseAggregate(IACFUnknown* unknown)
{
    auto* face = reinterpret_cast<DOA::IUnknown*>(unknown);
    face->Release();
    face->Release();
}

void CProcess::AddControl(CPluginControl* control)
{
    controls.Add(control);
}

CPluginControl& CProcess::GetControl(int32_t index) const
{
    return controls.Get(index);
}
