#pragma once
// Run-time binding of the DSP-card driver library ("DSI.dll") and the card
// and DSP queries over it. Every late-bound entry takes pointer-sized
// arguments (DSP, card and shell records, out pointers, values) and answers
// a signed 16-bit status; its wrapper answers -1 when the entry is not bound.
// Bound once on the main thread before any use; afterwards only read.
#include "hostlibs/Dsi.h"

#include <cstdint>

/** Loads the driver library and looks up its entries: -7053 when it or its
 *  last entry is missing, else 0. CDAEError from the driver start passes out. */
int16_t BindDsi();
/** Releases the driver library (the bound entries are kept as they are). */
void UnbindDsi();
/** Whether the card and DSP walks use the driver's accessors. */
bool IsDsiBound();
/** Forgets every binding (for tests). */
void ResetDsiBinding();

/** Number of late-bound entries and the decorated name of each. */
inline constexpr int kDsiEntryCount = 43;
const char* DsiEntryName(int index);

int16_t DsiIsDSP321(intptr_t a0, intptr_t a1);
int16_t DsiGetDSPCardIndex(intptr_t a0, intptr_t a1);
int16_t DsiIsPresto(intptr_t a0, intptr_t a1);
int16_t DsiIsTDM2(intptr_t a0, intptr_t a1);
int16_t DsiGetCardTypeFromDSP(intptr_t a0, intptr_t a1);
int16_t DsiDSPToDriverType(intptr_t a0, intptr_t a1);
int16_t DsiGetNextDSP(intptr_t a0, intptr_t a1);
int16_t DsiGetDSPClient(intptr_t a0, intptr_t a1);
int16_t DsiGetDSPClientVal(intptr_t a0, intptr_t a1);
int16_t DsiSetDSPClientVal(intptr_t a0, intptr_t a1);
int16_t DsiGetDSPShell(intptr_t a0, intptr_t a1);
int16_t DsiGetDSPInfoRecord(intptr_t a0, intptr_t a1);
int16_t DsiGetDSPCoreType(intptr_t a0, intptr_t a1);
int16_t DsiGetNextCard(intptr_t a0, intptr_t a1);
int16_t DsiGetCardClient(intptr_t a0, intptr_t a1);
int16_t DsiSetCardClient(intptr_t a0, intptr_t a1);
int16_t DsiGetCardClientVal(intptr_t a0, intptr_t a1);
int16_t DsiSetCardClientVal(intptr_t a0, intptr_t a1);
int16_t DsiGetCardType(intptr_t a0, intptr_t a1);
int16_t DsiGetFirstDSPOnCard(intptr_t a0, intptr_t a1);
int16_t DsiGetNumDSPsOnCard(intptr_t a0, intptr_t a1);
int16_t DsiIsCardTDM2(intptr_t a0, intptr_t a1);
int16_t DsiDoHostCommand(intptr_t a0, intptr_t a1, intptr_t a2);
int16_t DsiWaitHostBit(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3);
int16_t DsiSendLo24of32(intptr_t a0, intptr_t a1, intptr_t a2);
int16_t DsiGetLo24ofS32(intptr_t a0, intptr_t a1, intptr_t a2);
int16_t DsiSendLo24of32Check(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3);
int16_t DsiGetLo24ofS32Check(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3);
int16_t DsiSetHostBit(intptr_t a0, intptr_t a1, intptr_t a2);
int16_t DsiGetHostBit(intptr_t a0, intptr_t a1, intptr_t a2);
int16_t DsiCreateShell(intptr_t a0);
int16_t DsiDestroyShell(intptr_t a0);
int16_t DsiGetShellClient(intptr_t a0, intptr_t a1);
int16_t DsiGetShellClientVal(intptr_t a0, intptr_t a1);
int16_t DsiSetShellID(intptr_t a0, intptr_t a1);
int16_t DsiGetShellID(intptr_t a0, intptr_t a1);
int16_t DsiSetShellIsStandard(intptr_t a0, intptr_t a1);
int16_t DsiSetShellMaxLocation(intptr_t a0, intptr_t a1);
int16_t DsiSetShellDSPCode(intptr_t a0, intptr_t a1);
int16_t DsiShellDSPCodeIsNULL(intptr_t a0, intptr_t a1);
int16_t DsiSetShellHostCodeHandler(intptr_t a0, intptr_t a1);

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
