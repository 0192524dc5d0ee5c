#pragma once
#include "ZVNTypes.h"

#include <cstdint>
#include <string>
#include <vector>

/** Key addresses: property-list fragments that name a place in the
 *  configuration tree by nested `dict`/`key` pairs. The builders print the
 *  numbers with "%03d", "%02d" or "%d"; the parsers read them back, every
 *  digit counting (Content 1234 is 1234), and answer true only when the whole
 *  text has the form and every number was read.
 *
 *  Threads: pure functions; any thread. */

/** "<dict><key>Program</key><dict><key>Chain Contents</key><dict><key>Content %03d</key></dict></dict></dict>" */
std::string MakeChainContentKeyAddress(int32_t content);
/** "<dict><key>Program</key><dict><key>Chain Configs</key><dict><key>Config %03d</key></dict></dict></dict>" */
std::string MakeChainConfigKeyAddress(int32_t chain);
/** "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Control Routes</key><dict><key>Route %d</key></dict></dict></dict></dict>" */
std::string MakeControlRouteKeyAddress(int32_t route);
/** The note-route form of MakeControlRouteKeyAddress ("Note Routes"). */
std::string MakeNoteRouteKeyAddress(int32_t route);
/** "<dict><key>Program</key><dict><key>Chain Contents</key><dict><key>Content %03d</key><dict><key>Effect %02d</key></dict></dict></dict></dict>" */
std::string MakeChainContentEffectKeyAddress(int32_t content, int32_t effect);
/** "Crosspoint %d x %d" */
std::string MakeCrosspointName(int32_t inputs, int32_t outputs);

bool ParseChainContentKeyAddress(const std::string& address, int32_t& content);
bool ParseChainConfigKeyAddress(const std::string& address, int32_t& chain);
bool ParseControlRouteKeyAddress(const std::string& address, int32_t& route);
bool ParseNoteRouteKeyAddress(const std::string& address, int32_t& route);
bool ParseChainContentEffectKeyAddress(const std::string& address, int32_t& content, int32_t& effect);

/** Whether `text` is the literal `parts` with a decimal number (optional
 *  minus, every digit counting, within int32_t) between each pair and nothing
 *  after the last part; the numbers go to `numbers` in order. */
bool MatchNumberedText(const std::string& text, const std::vector<std::string>& parts, std::vector<int32_t>& numbers);

/** The largest key of an ordered map, -1 for an empty map (new chains, chain
 *  contents and programs take this plus one). */
template <class Map>
int32_t GetLastKey(const Map& map)
{
    return map.empty() ? -1 : int32_t(map.rbegin()->first);
}
