/*
 * Each accessor branches on IsDsiBound. When bound, it passes the handle and the address of a
 * local or the caller's buffer to the matching Dsi-prefixed driver accessor and returns its
 * status. In direct mode, it resolves the handle with DsiRecord, checks DsiRecordSize against
 * offset plus width, and copies bytes with memcpy. Two macros stamp out the getters and shell
 * setters so they all follow one pattern. The card-type predicates chain two reads, from the DSP
 * record to its card record. The DSP-manager lookup keeps one interface pointer in file state, and
 * later calls reuse it until ForgetDSPManagerInterface clears it.
 */
#include "DsiAccess.h"

#include "DsiBindings.h"
#include "hostlibs/DspManager.h"
#include "hostlibs/HostModules.h"

#include <cstring>

namespace {

// A zero handle maps to null without calling DsiRecord, so every helper below treats null as "no
// record".
uint8_t* Bytes(DsiRef ref)
{
    return ref != 0 ? DsiRecord(ref) : nullptr;
}

// Reads only when the whole span offset..offset+3 lies inside the record; for example, offset 140
// needs a record of at least 144 bytes.
bool ReadWord(DsiRef ref, int offset, uint32_t* out)
{
    const uint8_t* r = Bytes(ref);
    if (!r || DsiRecordSize(ref) < size_t(offset) + 4)
        return false;
    std::memcpy(out, r + offset, 4);
    return true;
}

// Same bounds rule as ReadWord for n bytes; nothing is written when the span would run past the
// record's end.
bool WriteBytes(DsiRef ref, int offset, const void* value, size_t n)
{
    uint8_t* r = Bytes(ref);
    if (!r || DsiRecordSize(ref) < offset + n)
        return false;
    std::memcpy(r + offset, value, n);
    return true;
}

// Direct-mode field read: the driver's records are the stand-in's, so an
// unknown handle answers -1 rather than reading wild memory.
int16_t Field(DsiRef ref, int offset, uint32_t* out)
{
    return ReadWord(ref, offset, out) ? 0 : -1;
}

intptr_t P(const void* p)
{
    return reinterpret_cast<intptr_t>(p);
}

// True only when the accessor answers 0 and sets the byte nonzero, so an accessor error reads as
// false.
int16_t BoundFlag(int16_t (*accessor)(intptr_t, intptr_t), DsiRef dsp)
{
    uint8_t flag = 0;
    return accessor(intptr_t(dsp), P(&flag)) == 0 && flag != 0;
}

// Follows the card handle stored at kDspCard, then reads kCardType from that card record; -1 when
// either record is missing or too short.
int32_t DirectCardType(DsiRef dsp)
{
    uint32_t card = 0, type = 0;
    if (!ReadWord(dsp, dsirec::kDspCard, &card) || !ReadWord(card, dsirec::kCardType, &type))
        return -1;
    return int32_t(type);
}

int32_t DirectIndex(DsiRef dsp)
{
    uint32_t index = 0;
    return ReadWord(dsp, dsirec::kDspIndex, &index) ? int32_t(index) : -1;
}

} // namespace

// Direct mode copies the 80-byte block at kDspInfo (bytes 56..135) and refuses records shorter
// than 136 bytes.
int16_t GetDSPInfoRecord(DsiRef dsp, uint8_t* out80)
{
    if (IsDsiBound())
        return DsiGetDSPInfoRecord(intptr_t(dsp), P(out80));
    const uint8_t* r = Bytes(dsp);
    if (!r || DsiRecordSize(dsp) < size_t(dsirec::kDspInfo + dsirec::kInfoSize))
        return -1;
    std::memcpy(out80, r + dsirec::kDspInfo, dsirec::kInfoSize);
    return 0;
}

// Each generated getter writes *out only on success: in bound mode only when the accessor answers
// 0, and in direct mode only when ReadWord's bounds check passes.
#define KG_DSI_FIELD(Name, Offset)                                                                                     \
    int16_t Name(DsiRef dsp, uint32_t* out)                                                                            \
    {                                                                                                                  \
        if (IsDsiBound()) {                                                                                            \
            int32_t v = 0;                                                                                             \
            const int16_t r = Dsi##Name(intptr_t(dsp), P(&v));                                                         \
            if (r == 0)                                                                                                \
                *out = uint32_t(v);                                                                                    \
            return r;                                                                                                  \
        }                                                                                                              \
        return Field(dsp, Offset, out);                                                                                \
    }
KG_DSI_FIELD(GetDSPClientVal, dsirec::kDspClientVal)
KG_DSI_FIELD(GetDSPClient, dsirec::kDspClient)
KG_DSI_FIELD(GetNextDSP, dsirec::kDspNext)
KG_DSI_FIELD(GetDSPShell, dsirec::kDspShell)
KG_DSI_FIELD(GetDSPCoreType, dsirec::kDspCoreType)
#undef KG_DSI_FIELD

int16_t SetDSPClientVal(DsiRef dsp, uint32_t value)
{
    // Bound mode passes the value itself, widened to intptr_t, rather than its address; direct
    // mode writes its 4 bytes at kDspClientVal.
    if (IsDsiBound())
        return DsiSetDSPClientVal(intptr_t(dsp), intptr_t(value));
    return WriteBytes(dsp, dsirec::kDspClientVal, &value, 4) ? 0 : -1;
}

int16_t GetCardTypeFromDSP(DsiRef dsp, int32_t* out)
{
    if (IsDsiBound()) {
        int32_t v = 0;
        const int16_t r = DsiGetCardTypeFromDSP(intptr_t(dsp), P(&v));
        if (r == 0)
            *out = v;
        return r;
    }
    // A negative result from DirectCardType counts as failure, so *out is left untouched.
    const int32_t type = DirectCardType(dsp);
    if (type < 0)
        return -1;
    *out = type;
    return 0;
}

// *out is cleared first, so DSI mode answers 0 with a zero field. Direct mode reads the kCardSync
// word of the DSP's card record, two hops as in DirectCardType.
int16_t GetDSPUnboundField(DsiRef dsp, uint32_t* out)
{
    *out = 0;
    if (IsDsiBound())
        return 0;
    uint32_t card = 0;
    if (!ReadWord(dsp, dsirec::kDspCard, &card))
        return -1;
    return Field(card, dsirec::kCardSync, out);
}

bool IsDSP321(DsiRef dsp)
{
    if (IsDsiBound())
        return BoundFlag(DsiIsDSP321, dsp);
    uint32_t core = 0;
    // Tests bit 0x200 of the core-type word, so a core type of 0x201 counts and 0x100 does not.
    return ReadWord(dsp, dsirec::kDspCoreType, &core) && (core & dsirec::kCoreType321) != 0;
}

bool IsPresto(DsiRef dsp)
{
    if (IsDsiBound())
        return BoundFlag(DsiIsPresto, dsp);
    const int32_t type = DirectCardType(dsp), index = DirectIndex(dsp);
    // Type 26 counts at any index, type 28 up to index 2, and type 31 up to index 3, so type 31 at
    // index 4 does not count.
    return type == 26 || (type == 28 && index <= 2) || (type == 31 && index <= 3);
}

bool IsTDM2(DsiRef dsp)
{
    if (IsDsiBound())
        return BoundFlag(DsiIsTDM2, dsp);
    const int32_t type = DirectCardType(dsp);
    // Types 28 and 31 count here whatever the DSP index, unlike in IsPresto.
    return type == 30 || type == 28 || type == 31 || type == 26 || type == 25;
}

bool IsOnyxCardDSP(DsiRef dsp)
{
    int32_t type = 0;
    return GetCardTypeFromDSP(dsp, &type) == 0 && type == dsicard::kOnyx;
}

bool IsHostProcessingDSP(DsiRef dsp)
{
    int32_t type = 0;
    return GetCardTypeFromDSP(dsp, &type) == 0 && type == dsicard::kHostProcessing;
}

int16_t DSPToDriverType(DsiRef dsp, int32_t* out)
{
    // Direct mode always answers 0 and leaves the mapping of an unreadable card (-1) to
    // DriverTypeOfCard.
    if (IsDsiBound())
        return DsiDSPToDriverType(intptr_t(dsp), P(out));
    *out = DriverTypeOfCard(DirectCardType(dsp));
    return 0;
}

DsiRef CreateShell()
{
    if (IsDsiBound()) {
        DsiRef shell = 0;
        return DsiCreateShell(P(&shell)) == 0 ? shell : 0;
    }
    // A raw block of kShellSize (286) bytes, which just covers the last field at kShellMaxLocation
    // (bytes 282..285).
    return DsiNewBlock(dsirec::kShellSize);
}

void DestroyShell(DsiRef shell)
{
    if (shell == 0)
        return;
    // Releases through the current mode's path: the driver's destroy accessor, or DsiFreeBlock for
    // a block from DsiNewBlock.
    if (IsDsiBound())
        DsiDestroyShell(intptr_t(shell));
    else
        DsiFreeBlock(shell);
}

// Bound setters pass the value, not its address. Direct setters write sizeof value bytes, so
// SetShellIsStandard writes one byte at 272 and the uint32_t setters write four.
#define KG_SHELL_SETTER(Name, Type, Offset)                                                                            \
    int16_t Name(DsiRef shell, Type value)                                                                             \
    {                                                                                                                  \
        if (IsDsiBound())                                                                                              \
            return Dsi##Name(intptr_t(shell), intptr_t(value));                                                        \
        return WriteBytes(shell, Offset, &value, sizeof value) ? 0 : -1;                                               \
    }
KG_SHELL_SETTER(SetShellID, uint32_t, dsirec::kShellId)
KG_SHELL_SETTER(SetShellIsStandard, uint8_t, dsirec::kShellStandard)
KG_SHELL_SETTER(SetShellMaxLocation, uint32_t, dsirec::kShellMaxLocation)
KG_SHELL_SETTER(SetShellDSPCode, uint32_t, dsirec::kShellCode)
KG_SHELL_SETTER(SetShellHostCodeHandler, uint32_t, dsirec::kShellHandler)
#undef KG_SHELL_SETTER

bool ShellDSPCodeIsNULL(DsiRef shell)
{
    if (IsDsiBound()) {
        uint8_t isNull = 0;
        // An accessor error also counts as null, so a failed query never reports code as present.
        return DsiShellDSPCodeIsNULL(intptr_t(shell), P(&isNull)) != 0 || isNull != 0;
    }
    return GetShellDSPCode(shell) == 0;
}

uint32_t GetShellDSPCode(DsiRef shell)
{
    uint32_t code = 0;
    // A missing or short record leaves code at 0, which reads as no code.
    if (!IsDsiBound())
        ReadWord(shell, dsirec::kShellCode, &code);
    return code;
}

namespace {
// The one interface pointer this file keeps; null until a lookup succeeds.
IDSPManagerInterface* keptDspManager = nullptr;
} // namespace

IDSPManagerInterface* GetDSPManagerInterface()
{
    if (keptDspManager != nullptr)
        return keptDspManager;
    // The library is loaded again on each call until one succeeds, and it is freed below whenever
    // no interface was kept.
    HostModule* module = LoadHostLibrary("DSPManager.dll");
    if (module == nullptr)
        return nullptr;
    auto getManager = reinterpret_cast<GetDSPManagerProc>(GetHostProcAddress(module, "GetDSPManager"));
    IDSPManagerUnknown* manager = getManager != nullptr ? getManager() : nullptr;
    if (manager != nullptr) {
        void* face = nullptr;
        // A negative answer or a null pointer leaves keptDspManager null, so the module is freed
        // below.
        if (manager->QueryInterface(kIID_DSPManagerInterface, &face) >= 0 && face != nullptr) {
            keptDspManager = static_cast<IDSPManagerInterface*>(face);
            keptDspManager->Release();
        }
        manager->Release();
    }
    // The manager's code stays loaded as long as the interface is kept.
    if (keptDspManager == nullptr)
        FreeHostLibrary(module);
    return keptDspManager;
}

void ForgetDSPManagerInterface()
{
    // Only clears the pointer: it releases nothing and frees no module, so the next request loads
    // the library again.
    keptDspManager = nullptr;
}
