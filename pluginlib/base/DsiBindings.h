#pragma once
// Run-time binding of the DSP-card driver library ("DSI.dll") and the card
// and DSP queries over it. Every late-bound entry takes pointer-sized
// arguments (DSP, card and shell records, out pointers, values) and answers
// a signed 16-bit status; its wrapper answers -1 when the entry is not bound.
// Bound once on the main thread before any use; afterwards only read.
#include "hostlibs/Dsi.h"

#include <cstddef>
#include <cstdint>
#include <utility>

/** Loads the driver library and looks up its entries: -7053 when it or its
 *  last entry is missing, else 0. CDAEError from the driver start passes out. */
int16_t BindDsi();
/** Releases the driver library (the bound entries are kept as they are). */
void UnbindDsi();
/** Whether the card and DSP walks use the driver's accessors. */
bool IsDsiBound();
/** Forgets every binding (for tests). */
void ResetDsiBinding();

/** The late-bound entries in the driver's order: the name after "Dsi", the
 *  bytes of arguments in the decorated name (4 a pointer-sized argument),
 *  and whether the entry is called as it is (`Plain`) or through a wrapper of
 *  its own below (`Own`). */
// clang-format off
#define KG_DSI_ENTRIES(X) \
    X(IsDSP321,                     8,  Plain) \
    X(GetDSPCardIndex,              8,  Plain) \
    X(IsPresto,                     8,  Plain) \
    X(IsTDM2,                       8,  Plain) \
    X(GetCardTypeFromDSP,           8,  Plain) \
    X(DSPToDriverType,              8,  Plain) \
    X(GetNextDSP,                   8,  Plain) \
    X(GetDSPClient,                 8,  Plain) \
    X(GetDSPClientVal,              8,  Plain) \
    X(SetDSPClientVal,              8,  Plain) \
    X(GetDSPShell,                  8,  Plain) \
    X(GetDSPInfoRecord,             8,  Plain) \
    X(GetDSPCoreType,               8,  Plain) \
    X(GetNextCard,                  8,  Plain) \
    X(GetCardClient,                8,  Plain) \
    X(SetCardClient,                8,  Plain) \
    X(GetCardClientVal,             8,  Plain) \
    X(SetCardClientVal,             8,  Plain) \
    X(GetCardType,                  8,  Plain) \
    X(GetFirstDSPOnCard,            8,  Plain) \
    X(GetNumDSPsOnCard,             8,  Plain) \
    X(IsCardTDM2,                   8,  Plain) \
    X(DoHostCommand,                12, Plain) \
    X(DoHostCommandOnEmptyHostPort, 12, Own) \
    X(DoHostCommandWithDataList,    28, Own) \
    X(WaitHostBit,                  16, Plain) \
    X(SendLo24of32,                 12, Plain) \
    X(GetLo24ofS32,                 12, Plain) \
    X(SendLo24of32Check,            16, Plain) \
    X(GetLo24ofS32Check,            16, Plain) \
    X(SetHostBit,                   12, Plain) \
    X(GetHostBit,                   12, Plain) \
    X(CreateShell,                  4,  Plain) \
    X(DestroyShell,                 4,  Plain) \
    X(GetShellClient,               8,  Plain) \
    X(GetShellClientVal,            8,  Plain) \
    X(SetShellID,                   8,  Plain) \
    X(GetShellID,                   8,  Plain) \
    X(SetShellIsStandard,           8,  Plain) \
    X(SetShellMaxLocation,          8,  Plain) \
    X(SetShellDSPCode,              8,  Plain) \
    X(ShellDSPCodeIsNULL,           8,  Plain) \
    X(SetShellHostCodeHandler,      8,  Plain)
// clang-format on

/** The index of each entry, and how many there are. */
enum DsiEntryIndex : int {
#define KG_DSI_INDEX(Name, Bytes, Call) kDsiEntry##Name,
    KG_DSI_ENTRIES(KG_DSI_INDEX)
#undef KG_DSI_INDEX
        kDsiEntryCount
};
/** The decorated name of an entry. */
const char* DsiEntryName(int index);
/** The bound address of an entry; null when it is not bound. */
void* DsiEntryAddress(int index);

template <size_t>
using DsiWord = intptr_t;

/** Calls a bound entry with its pointer-sized arguments; -1 when the entry
 *  is not bound. */
template <int Index, typename Words>
struct DsiEntryCall;
template <int Index, size_t... Word>
struct DsiEntryCall<Index, std::index_sequence<Word...>> {
    using Function = int16_t (*)(DsiWord<Word>...);
    static int16_t Call(DsiWord<Word>... args)
    {
        auto fn = reinterpret_cast<Function>(DsiEntryAddress(Index));
        return fn ? fn(args...) : int16_t(-1);
    }
    int16_t operator()(DsiWord<Word>... args) const { return Call(args...); }
    /** The entry as a plain routine, for code that takes one. */
    operator Function() const { return &Call; }
};

/** `DsiIsDSP321(dsp, out)` and the others: the entries called as they are. */
#define KG_DSI_CALL_Plain(Name, Bytes)                                                                                 \
    inline constexpr DsiEntryCall<kDsiEntry##Name, std::make_index_sequence<Bytes / 4>> Dsi##Name{};
#define KG_DSI_CALL_Own(Name, Bytes)
#define KG_DSI_CALL(Name, Bytes, Call) KG_DSI_CALL_##Call(Name, Bytes)
KG_DSI_ENTRIES(KG_DSI_CALL)
#undef KG_DSI_CALL

/** Issues a command once host bit 2 reads 1; without its own entry it waits
 *  with DsiWaitHostBit and then uses DsiDoHostCommand. */
int16_t DsiDoHostCommandOnEmptyHostPort(intptr_t dsp, intptr_t command, intptr_t limit);
/** Issues a command with words to send and to receive. Without its own
 *  entry: sends the words before the command when `sendFirst` is set, after
 *  it otherwise, then receives; the first non-zero status is answered. */
int16_t DsiDoHostCommandWithDataList(intptr_t dsp, intptr_t command, intptr_t sendFirst, intptr_t receiveCount,
                                     int32_t* receiveList, intptr_t sendCount, const int32_t* sendList);
/** Waits for the host bit of a mask (1, 2, 4, 8, 16, 32 -> bits 2, 1, 0, 7,
 *  8, 9); -1 for any other mask or without the entry. */
int16_t WaitForHostBit(intptr_t dsp, int32_t mask);

/** Whether a card of the type is present (29: whether a TDM2 DSP is). */
bool HasCardOfType(int16_t type);
bool HasTDM2DSP();
bool HasDSP321();
/** A card of type 20, 21, 26, 28 or 31, or a TDM2 DSP. */
bool HasDSPCards();
/** Cards of the types 22, 15, 28 and 31. */
bool HasCardType22();
bool HasCardType15();
bool HasCardType28();
bool HasCardType31();

/** Sends a value to every listening 'PrgL' client; answers the first failure. */
int16_t DsiSendMsgToClients(int32_t value);
/** printf-style text to the driver's log, cut to 255 characters. */
void DsiPrintfFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
/** The engine's IACF unknown for an argument, -1 when the engine or its
 *  entry is missing. */
intptr_t GetDAEIACFUnknown(int32_t argument);

/** A DSP card type and the host's driver type for it. */
struct CardDriverType {
    int32_t cardType;
    int32_t driverType;
};

/** The driver type of every card type the host knows one for. */
inline constexpr CardDriverType kCardDriverTypes[] = {
    {10, 0x0430}, {18, 0xEE20}, {20, 0xEE80}, {21, 0xEE90}, {25, 0xEEC0},
    {26, 0xEEC0}, {28, 0xEEC0}, {29, 0xEEC0}, {31, 0xEEC0},
};

/** The driver type of a card type; -1 for a card type without one. */
constexpr int32_t DriverTypeOfCard(int32_t cardType)
{
    for (const CardDriverType& entry : kCardDriverTypes)
        if (entry.cardType == cardType)
            return entry.driverType;
    return -1;
}

/** The DSP-record queries the walks rely on. */
int16_t DSPToDriverType(const DsiDspRecord* dsp, int32_t* driverType);
bool IsDSP321(const DsiDspRecord* dsp);
bool IsTDM2(const DsiDspRecord* dsp);
