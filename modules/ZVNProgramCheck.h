#pragma once
#include <cstdint>
#include <string>

class CZVNProgramCfg;

/** Why a program can never sound, in words naming the key at fault; empty
 *  when nothing stands in its way. Refused are:
 *  - an input chain whose "Content ID" names no entry of "Chain Contents"
 *    (nothing would take its input on to the other chains);
 *  - a channel number below -1 (-1 is "none") in "Input Channels Setup" of
 *    an input chain or "Output Channels Setup" of an output chain;
 *  - an input (output) chain that assigns channels of which the driver has
 *    none, when the driver's channel count is known (above 0).
 *  A program without chains, or with channels set to -1 ("No Input"), is
 *  the user's choice and passes. `driverInputs` and `driverOutputs` are the
 *  driver's channel counts, 0 when not known. [main thread] */
std::string ZVNWhyProgramCannotSound(const CZVNProgramCfg& program, int32_t driverInputs, int32_t driverOutputs);
