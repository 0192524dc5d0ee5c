#pragma once
#include <cstdint>
#include <string>

class CZVNProgramCfg;

/** Why a program can never sound, in words naming the key at fault; empty
 *  when nothing stands in its way. Refused are:
 *  - a chain whose "Chain Type" is none of "Input", "Group" and "Output"
 *    (the engine makes no chain of it);
 *  - chains of which none is an output chain (only output chains write to
 *    the driver);
 *  - an input chain whose "Content ID" names no entry of "Chain Contents"
 *    (nothing would take its input on to the other chains);
 *  - an input (output) chain whose "Input Levels" ("Output Levels") has not
 *    one entry per entry of "Input Channels Setup" ("Output Channels
 *    Setup"): the chain skips its input (output) in every block;
 *  - a channel number below -1 (-1 is "none") in "Input Channels Setup" of
 *    an input chain or "Output Channels Setup" of an output chain;
 *  - an input (output) chain that assigns channels of which the driver has
 *    none, when the driver's channel count is known (above 0);
 *  - a cross point named with more than 256 inputs or outputs (none is
 *    made);
 *  - a cross point in an input or group chain whose stored "Target Chain
 *    Id" names no chain it can add into: its own chain, an input chain, no
 *    chain at all, or no number.
 *  A program without chains, channels set to -1 ("No Input") and a cross
 *  point aimed at -1 (or without stored values) are the user's choice and
 *  pass. `driverInputs` and `driverOutputs` are the driver's channel
 *  counts, 0 when not known. [main thread] */
std::string ZVNWhyProgramCannotSound(const CZVNProgramCfg& program, int32_t driverInputs, int32_t driverOutputs);
