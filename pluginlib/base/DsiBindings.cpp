/*
 * Binds the DSP-card driver library at run time and answers card, DSP, client and host-port
 * questions over it. BindDsi looks up each decorated name in kEntryNames and fills entryPointers,
 * which the wrappers read, answering -1 for an entry left null. The record walks follow each
 * record's own next link until BindDsi, finding no card of type 18, sets dsiAccessorsActive; after
 * that they ask the driver's accessors. ResetDsiBinding returns this state to its start.
 */
#include "DsiBindings.h"

#include "CDAEError.h"
#include "LibraryErrors.h"
#include "hostlibs/HostModules.h"
#include "platform/FourCC.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Built from the same rows as DsiEntryIndex, so index i names entry i; IsDSP321 with 8 bytes gives
// "_DsiIsDSP321@8".
const char* const kEntryNames[kDsiEntryCount] = {
#define KG_DSI_NAME(Name, Bytes, Call) "_Dsi" #Name "@" #Bytes,
    KG_DSI_ENTRIES(KG_DSI_NAME)
#undef KG_DSI_NAME
};

HostModule* dsiModule = nullptr;
void* entryPointers[kDsiEntryCount] = {};
bool dsiAccessorsActive = false;

// Argument types are deduced from the call; every caller passes intptr_t, matching the entries'
// pointer-sized arguments.
template <class... A>
int16_t CallEntry(int index, A... a)
{
    using Fn = int16_t (*)(A...);
    auto fn = reinterpret_cast<Fn>(entryPointers[index]);
    return fn ? fn(a...) : int16_t(-1);
}

} // namespace

const char* DsiEntryName(int index)
{
    return index >= 0 && index < kDsiEntryCount ? kEntryNames[index] : nullptr;
}

void* DsiEntryAddress(int index)
{
    return entryPointers[index];
}

int16_t DsiDoHostCommandOnEmptyHostPort(intptr_t dsp, intptr_t command, intptr_t limit)
{
    if (entryPointers[kDsiEntryDoHostCommandOnEmptyHostPort])
        return CallEntry(kDsiEntryDoHostCommandOnEmptyHostPort, dsp, command, limit);
    // The caller's limit is passed to the wait; a non-zero status, -1 when the wait entry is
    // unbound, ends the call before any command is issued.
    if (int16_t r = DsiWaitHostBit(dsp, 2, 1, limit); r != 0)
        return r;
    return DsiDoHostCommand(dsp, command, limit);
}

int16_t DsiDoHostCommandWithDataList(intptr_t dsp, intptr_t command, intptr_t sendFirst, intptr_t receiveCount,
                                     int32_t* receiveList, intptr_t sendCount, const int32_t* sendList)
{
    if (entryPointers[kDsiEntryDoHostCommandWithDataList])
        return CallEntry(kDsiEntryDoHostCommandWithDataList, dsp, command, sendFirst, receiveCount,
                         reinterpret_cast<intptr_t>(receiveList), sendCount, reinterpret_cast<intptr_t>(sendList));
    // The fallback waits with this fixed limit for every word and for the command.
    constexpr intptr_t kLimit = 1000000000;
    int16_t result = 0;
    auto sendWords = [&]() -> int16_t {
        for (intptr_t i = 0; i < sendCount; ++i)
            if (int16_t r = DsiSendLo24of32(dsp, sendList[i], kLimit); r != 0)
                return r;
        return 0;
    };
    if (sendFirst && (result = sendWords()) != 0)
        return result;
    if ((result = DsiDoHostCommandOnEmptyHostPort(dsp, command, kLimit)) != 0)
        return result;
    if (!sendFirst && (result = sendWords()) != 0)
        return result;
    for (intptr_t i = 0; i < receiveCount; ++i)
        if ((result = DsiGetLo24ofS32(dsp, reinterpret_cast<intptr_t>(&receiveList[i]), kLimit)) != 0)
            return result;
    return result;
}

int16_t WaitForHostBit(intptr_t dsp, int32_t mask)
{
    int bit;
    // Example: mask 8 selects bit 7; a mask with several bits set, such as 3, matches no case and
    // answers -1.
    switch (mask) {
    case 1:
        bit = 2;
        break;
    case 2:
        bit = 1;
        break;
    case 4:
        bit = 0;
        break;
    case 8:
        bit = 7;
        break;
    case 16:
        bit = 8;
        break;
    case 32:
        bit = 9;
        break;
    default:
        return -1;
    }
    return DsiWaitHostBit(dsp, bit, 1, 1000000000);
}
int16_t BindDsi()
{
    dsiModule = LoadHostLibrary("DSI.dll");
    if (!dsiModule)
        return LibraryError::kNullObject;
    // A missing entry is stored as null; only the last entry is required, and the rest answer -1
    // or use their fallback when called.
    for (int i = 0; i < kDsiEntryCount; ++i)
        entryPointers[i] = GetHostProcAddress(dsiModule, kEntryNames[i]);
    if (!entryPointers[kDsiEntryCount - 1])
        return LibraryError::kNullObject;
    // HasCardOfType runs while dsiAccessorsActive is still false, so this check follows the
    // records' own links; the accessors turn on only when no type-18 card is found.
    if (!HasCardOfType(18))
        dsiAccessorsActive = true;
    return 0;
}

void UnbindDsi()
{
    if (dsiModule)
        FreeHostLibrary(dsiModule);
    dsiModule = nullptr;
}

bool IsDsiBound()
{
    return dsiAccessorsActive;
}

void ResetDsiBinding()
{
    UnbindDsi();
    for (auto& p : entryPointers)
        p = nullptr;
    dsiAccessorsActive = false;
}

namespace {

// Next record of a walk; an accessor that answers nothing ends the walk.
template <class Record>
Record* NextRecord(Record* record, int16_t (*accessor)(intptr_t, intptr_t))
{
    if (!dsiAccessorsActive)
        return record->next;
    intptr_t next = 0;
    // A non-zero status, including -1 from an unbound accessor, ends the walk; a zero status that
    // leaves next at 0 ends it too.
    if (accessor(reinterpret_cast<intptr_t>(record), reinterpret_cast<intptr_t>(&next)) != 0)
        return nullptr;
    return reinterpret_cast<Record*>(next);
}

template <class Test>
bool AnyDsp(Test test)
{
    for (DsiDspRecord* dsp = GetDSPList(0); dsp; dsp = NextRecord(dsp, DsiGetNextDSP))
        if (test(dsp))
            return true;
    return false;
}

bool AccessorFlag(int16_t (*accessor)(intptr_t, intptr_t), const DsiDspRecord* dsp)
{
    // The status is ignored; if the accessor writes nothing, answer stays 0 and the flag reads
    // false.
    int32_t answer = 0;
    accessor(reinterpret_cast<intptr_t>(dsp), reinterpret_cast<intptr_t>(&answer));
    return answer != 0;
}

} // namespace

bool HasTDM2DSP()
{
    return AnyDsp([](DsiDspRecord* dsp) { return IsTDM2(dsp); });
}

bool HasDSP321()
{
    return AnyDsp([](DsiDspRecord* dsp) { return IsDSP321(dsp); });
}

bool HasCardOfType(int16_t type)
{
    // The driver is started on every call; a CDAEError from ThrowIfError passes out to the caller.
    ThrowIfError(InitSADriver());
    DsiCardRecord* card = GetCardList(0);
    if (type == 29)
        return HasTDM2DSP();
    for (; card; card = NextRecord(card, DsiGetNextCard)) {
        int32_t cardType = card->cardType;
        if (dsiAccessorsActive) {
            // Preset so that a failed query leaves -1 rather than the record's own field.
            cardType = -1;
            DsiGetCardType(reinterpret_cast<intptr_t>(card), reinterpret_cast<intptr_t>(&cardType));
        }
        if (cardType == type)
            return true;
    }
    return false;
}

bool HasDSPCards()
{
    for (int16_t type : {20, 21, 26, 28, 31, 29})
        if (HasCardOfType(type))
            return true;
    return false;
}

bool HasCardType22()
{
    return HasCardOfType(22);
}
bool HasCardType15()
{
    return HasCardOfType(15);
}
bool HasCardType28()
{
    return HasCardOfType(28);
}
bool HasCardType31()
{
    return HasCardOfType(31);
}

int16_t DsiSendMsgToClients(int32_t value)
{
    int16_t result = 0;
    // Clients follow their own next links even with the accessors active; the loop ends once a
    // send fails.
    for (DsiClientRecord* client = GetClientList(0); client && result == 0; client = client->next) {
        if (client->kind == kg::FourCC("PrgL") && client->listening != 0) {
            DsiMessage message{0, client, 1002, 4, value};
            result = DsiSendMsg(&message);
            // A -1 from DsiSendMsg counts as success, so the walk goes on.
            if (result == -1)
                result = 0;
        }
    }
    return result;
}

void DsiPrintfFormatted(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    DsiPrintf(buffer);
}

intptr_t GetDAEIACFUnknown(int32_t argument)
{
    HostModule* dae = GetHostModuleHandle("DAE.DLL");
    if (!dae)
        return -1;
    auto fn = reinterpret_cast<intptr_t (*)(int32_t)>(GetHostProcAddress(dae, "_FicGetDAEIACFUnknown@4"));
    return fn ? fn(argument) : -1;
}

int16_t DSPToDriverType(const DsiDspRecord* dsp, int32_t* driverType)
{
    // Without the accessors the type comes from kCardDriverTypes with status 0: a DSP on a type-20
    // card gives 0xEE80, and a null DSP or an unlisted type gives -1.
    if (dsiAccessorsActive)
        return DsiDSPToDriverType(reinterpret_cast<intptr_t>(dsp), reinterpret_cast<intptr_t>(driverType));
    *driverType = DriverTypeOfCard(dsp ? dsp->cardType : -1);
    return 0;
}

bool IsDSP321(const DsiDspRecord* dsp)
{
    if (dsiAccessorsActive)
        return AccessorFlag(DsiIsDSP321, dsp);
    // Without the accessors the kDsp321 status bit decides; a null record answers false.
    return dsp && (dsp->status & DsiDspRecord::kDsp321) != 0;
}

bool IsTDM2(const DsiDspRecord* dsp)
{
    if (dsiAccessorsActive)
        return AccessorFlag(DsiIsTDM2, dsp);
    if (!dsp)
        return false;
    // Card types 25, 26, 28, 29 and 31 count as TDM2, the same types kCardDriverTypes maps to
    // 0xEEC0.
    switch (dsp->cardType) {
    case 25:
    case 26:
    case 28:
    case 29:
    case 31:
        return true;
    default:
        return false;
    }
}
