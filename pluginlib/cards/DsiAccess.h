#pragma once
// The thin layer through which the DSP engine objects read and change the
// card driver's records. Each function works in one of two modes, chosen
// once for the whole library: with the driver's late-bound accessors bound
// (IsDsiBound) it calls the accessor and answers its status, -1 when that
// accessor is missing; otherwise it reads or writes the record bytes at the
// driver's offsets and answers 0. Records are 32-bit handles (DsiCards.h).
// [main thread]
#include "hostlibs/DsiCards.h"

#include <cstdint>

namespace dsirec {
inline constexpr int kDspNext = 0, kDspClient = 4, kDspClientVal = 8, kDspCard = 12, kDspIndex = 16, kDspShell = 44,
                     kDspInfo = 56, kDspCoreType = 140;
inline constexpr int kCardType = 12, kCardSync = 36;
inline constexpr int kShellClient = 4, kShellClientVal = 8, kShellId = 12, kShellStandard = 272, kShellCode = 274,
                     kShellHandler = 278, kShellMaxLocation = 282, kShellSize = 286;
inline constexpr int kInfoSize = 80;
inline constexpr uint32_t kCoreType321 = 0x200;
} // namespace dsirec

/** Card types the layer names. */
namespace dsicard {
inline constexpr int32_t kHostProcessing = 18, kOnyx = 21;
}

int16_t GetDSPInfoRecord(DsiRef dsp, uint8_t* out80);
int16_t GetDSPClientVal(DsiRef dsp, uint32_t* out);
int16_t SetDSPClientVal(DsiRef dsp, uint32_t value);
int16_t GetDSPClient(DsiRef dsp, uint32_t* out);
int16_t GetNextDSP(DsiRef dsp, uint32_t* out);
int16_t GetDSPShell(DsiRef dsp, uint32_t* out);
int16_t GetDSPCoreType(DsiRef dsp, uint32_t* out);
int16_t GetCardTypeFromDSP(DsiRef dsp, int32_t* out);
/** The card's sync-register handle in direct mode; 0 in DSI mode. */
int16_t GetDSPUnboundField(DsiRef dsp, uint32_t* out);
/** Predicates: false when the driver answers an error. */
bool IsDSP321(DsiRef dsp);
bool IsPresto(DsiRef dsp);
bool IsTDM2(DsiRef dsp);
bool IsOnyxCardDSP(DsiRef dsp);
bool IsHostProcessingDSP(DsiRef dsp);
int16_t DSPToDriverType(DsiRef dsp, int32_t* out);

/** A new shell record (0 when none could be made). */
DsiRef CreateShell();
/** Frees a shell record; 0 is ignored. */
void DestroyShell(DsiRef shell);
int16_t SetShellID(DsiRef shell, uint32_t id);
int16_t SetShellIsStandard(DsiRef shell, uint8_t standard);
int16_t SetShellMaxLocation(DsiRef shell, uint32_t location);
int16_t SetShellDSPCode(DsiRef shell, uint32_t code);
int16_t SetShellHostCodeHandler(DsiRef shell, uint32_t handler);
bool ShellDSPCodeIsNULL(DsiRef shell);
/** The shell's code handle (0 = none; direct mode only, 0 in DSI mode). */
uint32_t GetShellDSPCode(DsiRef shell);

class IDSPManagerInterface;
/** The host's DSP-manager interface, or null when "DSPManager.dll" or its
 *  "GetDSPManager" entry is missing or the manager refuses the interface.
 *  The first request that finds one keeps it for the life of the library
 *  and at once gives back the references it took (the host's manager
 *  outlives the library); later requests answer the kept pointer. */
IDSPManagerInterface* GetDSPManagerInterface();
/** Forgets the kept interface (the library's unload; tests). */
void ForgetDSPManagerInterface();
