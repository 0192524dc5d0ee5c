#include "DsiBindings.h"

#include "CDAEError.h"
#include "LibraryErrors.h"
#include "hostlibs/HostModules.h"
#include "platform/FourCC.h"

#include <cstdarg>
#include <cstdio>

namespace {

const char* const kEntryNames[kDsiEntryCount] = {
    "_DsiIsDSP321@8",
    "_DsiGetDSPCardIndex@8",
    "_DsiIsPresto@8",
    "_DsiIsTDM2@8",
    "_DsiGetCardTypeFromDSP@8",
    "_DsiDSPToDriverType@8",
    "_DsiGetNextDSP@8",
    "_DsiGetDSPClient@8",
    "_DsiGetDSPClientVal@8",
    "_DsiSetDSPClientVal@8",
    "_DsiGetDSPShell@8",
    "_DsiGetDSPInfoRecord@8",
    "_DsiGetDSPCoreType@8",
    "_DsiGetNextCard@8",
    "_DsiGetCardClient@8",
    "_DsiSetCardClient@8",
    "_DsiGetCardClientVal@8",
    "_DsiSetCardClientVal@8",
    "_DsiGetCardType@8",
    "_DsiGetFirstDSPOnCard@8",
    "_DsiGetNumDSPsOnCard@8",
    "_DsiIsCardTDM2@8",
    "_DsiDoHostCommand@12",
    "_DsiDoHostCommandOnEmptyHostPort@12",
    "_DsiDoHostCommandWithDataList@28",
    "_DsiWaitHostBit@16",
    "_DsiSendLo24of32@12",
    "_DsiGetLo24ofS32@12",
    "_DsiSendLo24of32Check@16",
    "_DsiGetLo24ofS32Check@16",
    "_DsiSetHostBit@12",
    "_DsiGetHostBit@12",
    "_DsiCreateShell@4",
    "_DsiDestroyShell@4",
    "_DsiGetShellClient@8",
    "_DsiGetShellClientVal@8",
    "_DsiSetShellID@8",
    "_DsiGetShellID@8",
    "_DsiSetShellIsStandard@8",
    "_DsiSetShellMaxLocation@8",
    "_DsiSetShellDSPCode@8",
    "_DsiShellDSPCodeIsNULL@8",
    "_DsiSetShellHostCodeHandler@8",
};

HostModule* dsiModule = nullptr;
void* entryPointers[kDsiEntryCount] = {};
bool dsiAccessorsActive = false;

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

int16_t DsiIsDSP321(intptr_t a0, intptr_t a1)
{
    return CallEntry(0, a0, a1);
}

int16_t DsiGetDSPCardIndex(intptr_t a0, intptr_t a1)
{
    return CallEntry(1, a0, a1);
}

int16_t DsiIsPresto(intptr_t a0, intptr_t a1)
{
    return CallEntry(2, a0, a1);
}

int16_t DsiIsTDM2(intptr_t a0, intptr_t a1)
{
    return CallEntry(3, a0, a1);
}

int16_t DsiGetCardTypeFromDSP(intptr_t a0, intptr_t a1)
{
    return CallEntry(4, a0, a1);
}

int16_t DsiDSPToDriverType(intptr_t a0, intptr_t a1)
{
    return CallEntry(5, a0, a1);
}

int16_t DsiGetNextDSP(intptr_t a0, intptr_t a1)
{
    return CallEntry(6, a0, a1);
}

int16_t DsiGetDSPClient(intptr_t a0, intptr_t a1)
{
    return CallEntry(7, a0, a1);
}

int16_t DsiGetDSPClientVal(intptr_t a0, intptr_t a1)
{
    return CallEntry(8, a0, a1);
}

int16_t DsiSetDSPClientVal(intptr_t a0, intptr_t a1)
{
    return CallEntry(9, a0, a1);
}

int16_t DsiGetDSPShell(intptr_t a0, intptr_t a1)
{
    return CallEntry(10, a0, a1);
}

int16_t DsiGetDSPInfoRecord(intptr_t a0, intptr_t a1)
{
    return CallEntry(11, a0, a1);
}

int16_t DsiGetDSPCoreType(intptr_t a0, intptr_t a1)
{
    return CallEntry(12, a0, a1);
}

int16_t DsiGetNextCard(intptr_t a0, intptr_t a1)
{
    return CallEntry(13, a0, a1);
}

int16_t DsiGetCardClient(intptr_t a0, intptr_t a1)
{
    return CallEntry(14, a0, a1);
}

int16_t DsiSetCardClient(intptr_t a0, intptr_t a1)
{
    return CallEntry(15, a0, a1);
}

int16_t DsiGetCardClientVal(intptr_t a0, intptr_t a1)
{
    return CallEntry(16, a0, a1);
}

int16_t DsiSetCardClientVal(intptr_t a0, intptr_t a1)
{
    return CallEntry(17, a0, a1);
}

int16_t DsiGetCardType(intptr_t a0, intptr_t a1)
{
    return CallEntry(18, a0, a1);
}

int16_t DsiGetFirstDSPOnCard(intptr_t a0, intptr_t a1)
{
    return CallEntry(19, a0, a1);
}

int16_t DsiGetNumDSPsOnCard(intptr_t a0, intptr_t a1)
{
    return CallEntry(20, a0, a1);
}

int16_t DsiIsCardTDM2(intptr_t a0, intptr_t a1)
{
    return CallEntry(21, a0, a1);
}

int16_t DsiDoHostCommand(intptr_t a0, intptr_t a1, intptr_t a2)
{
    return CallEntry(22, a0, a1, a2);
}

int16_t DsiWaitHostBit(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3)
{
    return CallEntry(25, a0, a1, a2, a3);
}

int16_t DsiSendLo24of32(intptr_t a0, intptr_t a1, intptr_t a2)
{
    return CallEntry(26, a0, a1, a2);
}

int16_t DsiGetLo24ofS32(intptr_t a0, intptr_t a1, intptr_t a2)
{
    return CallEntry(27, a0, a1, a2);
}

int16_t DsiSendLo24of32Check(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3)
{
    return CallEntry(28, a0, a1, a2, a3);
}

int16_t DsiGetLo24ofS32Check(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3)
{
    return CallEntry(29, a0, a1, a2, a3);
}

int16_t DsiSetHostBit(intptr_t a0, intptr_t a1, intptr_t a2)
{
    return CallEntry(30, a0, a1, a2);
}

int16_t DsiGetHostBit(intptr_t a0, intptr_t a1, intptr_t a2)
{
    return CallEntry(31, a0, a1, a2);
}

int16_t DsiCreateShell(intptr_t a0)
{
    return CallEntry(32, a0);
}

int16_t DsiDestroyShell(intptr_t a0)
{
    return CallEntry(33, a0);
}

int16_t DsiGetShellClient(intptr_t a0, intptr_t a1)
{
    return CallEntry(34, a0, a1);
}

int16_t DsiGetShellClientVal(intptr_t a0, intptr_t a1)
{
    return CallEntry(35, a0, a1);
}

int16_t DsiSetShellID(intptr_t a0, intptr_t a1)
{
    return CallEntry(36, a0, a1);
}

int16_t DsiGetShellID(intptr_t a0, intptr_t a1)
{
    return CallEntry(37, a0, a1);
}

int16_t DsiSetShellIsStandard(intptr_t a0, intptr_t a1)
{
    return CallEntry(38, a0, a1);
}

int16_t DsiSetShellMaxLocation(intptr_t a0, intptr_t a1)
{
    return CallEntry(39, a0, a1);
}

int16_t DsiSetShellDSPCode(intptr_t a0, intptr_t a1)
{
    return CallEntry(40, a0, a1);
}

int16_t DsiShellDSPCodeIsNULL(intptr_t a0, intptr_t a1)
{
    return CallEntry(41, a0, a1);
}

int16_t DsiSetShellHostCodeHandler(intptr_t a0, intptr_t a1)
{
    return CallEntry(42, a0, a1);
}

int16_t DsiDoHostCommandOnEmptyHostPort(intptr_t dsp, intptr_t command, intptr_t limit)
{
    if (entryPointers[23])
        return CallEntry(23, dsp, command, limit);
    if (int16_t r = DsiWaitHostBit(dsp, 2, 1, limit); r != 0)
        return r;
    return DsiDoHostCommand(dsp, command, limit);
}

int16_t DsiDoHostCommandWithDataList(intptr_t dsp, intptr_t command, intptr_t sendFirst, intptr_t receiveCount,
                                     int32_t* receiveList, intptr_t sendCount, const int32_t* sendList)
{
    if (entryPointers[24])
        return CallEntry(24, dsp, command, sendFirst, receiveCount, reinterpret_cast<intptr_t>(receiveList), sendCount,
                         reinterpret_cast<intptr_t>(sendList));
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
    for (int i = 0; i < kDsiEntryCount; ++i)
        entryPointers[i] = GetHostProcAddress(dsiModule, kEntryNames[i]);
    if (!entryPointers[kDsiEntryCount - 1])
        return LibraryError::kNullObject;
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
    ThrowIfError(InitSADriver());
    DsiCardRecord* card = GetCardList(0);
    if (type == 29)
        return HasTDM2DSP();
    for (; card; card = NextRecord(card, DsiGetNextCard)) {
        int32_t cardType = card->cardType;
        if (dsiAccessorsActive) {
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
    for (DsiClientRecord* client = GetClientList(0); client && result == 0; client = client->next) {
        if (client->kind == kg::FourCC("PrgL") && client->listening != 0) {
            DsiMessage message{0, client, 1002, 4, value};
            result = DsiSendMsg(&message);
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
    if (dsiAccessorsActive)
        return DsiDSPToDriverType(reinterpret_cast<intptr_t>(dsp), reinterpret_cast<intptr_t>(driverType));
    *driverType = DriverTypeOfCard(dsp ? dsp->cardType : -1);
    return 0;
}

bool IsDSP321(const DsiDspRecord* dsp)
{
    if (dsiAccessorsActive)
        return AccessorFlag(DsiIsDSP321, dsp);
    return dsp && (dsp->status & DsiDspRecord::kDsp321) != 0;
}

bool IsTDM2(const DsiDspRecord* dsp)
{
    if (dsiAccessorsActive)
        return AccessorFlag(DsiIsTDM2, dsp);
    if (!dsp)
        return false;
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
