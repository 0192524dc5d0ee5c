#pragma once
#include <cstdint>

/** Codes of the DSP engine objects. */
namespace DspError {
inline constexpr int16_t kBadState = -108; ///< missing or short state data
inline constexpr int16_t kNoGroup = -7026; ///< no DSP process group answers
inline constexpr int16_t kCodeOnTDM2 = -7059; ///< module code for a TDM2 card's DSP
inline constexpr int16_t kNoDspCode = -7061; ///< no DSP code to load
inline constexpr int16_t kHostConnectionOk = -7103; ///< host connection call: nothing to do
inline constexpr int16_t kNoDsp = -7201; ///< a port wait without a DSP
/** A host-port wait ran out: the access still went ahead, but the chip may
 *  not have taken the command or word. */
inline constexpr int16_t kPortTimedOut = -7218;
inline constexpr int16_t kNoTimeOfDay = -7433; ///< the shell answered no time base
} // namespace DspError
