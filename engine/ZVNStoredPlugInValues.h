#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CZVNEffectModuleCfg;

/** Stored parameter values and saved state belong to the plug-in that wrote
 *  them. An effect configuration names its writer in "Identifier" (the
 *  plug-in's kind and unique id, see ZVNVst2Identifier/ZVNVst3Identifier);
 *  a configuration written before that key was kept is recognised by the
 *  parameter names of its entries, which must equal the plug-in's at the
 *  same index.
 *
 *  ZVNClaimStoredValues answers whether the stored values belong to the
 *  plug-in `identifier` with `parameterNames`. When they do not, the values,
 *  the states and the program number are dropped, so that the plug-in starts
 *  from its own defaults. Either way "Identifier" is set to `identifier`.
 *
 *  Threads: [main thread], before anything stored reaches the plug-in. */
bool ZVNClaimStoredValues(CZVNEffectModuleCfg& configuration, const std::string& identifier,
                          const std::vector<std::string>& parameterNames);

/** "VST2 " and the effect's unique id as 8 hexadecimal digits. */
std::string ZVNVst2Identifier(int32_t uniqueId);
/** "VST3 " and the 16 bytes of the audio class id as 32 hexadecimal digits. */
std::string ZVNVst3Identifier(const char (&classId)[16]);
