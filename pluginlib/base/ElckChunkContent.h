#pragma once
// The 'elck' chunk ("Complete Controls State"): every continuous control as
// a "d_" entry in its own units, every discrete (and on/off) control as an
// "l_" entry with its integer, each named by the four characters of its id.
#include "ChunkDataParser.h"
#include "ControlList.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

class ElckChunkContent {
public:
    /** The entry name of a control id ('gain' gives "gain"). */
    static std::string EntryName(uint32_t controlId);
    /** Rebuilds the parser content from the controls, skipping the ids left out. */
    static void Build(ChunkDataParser& parser, const ControlList& controls, const std::set<uint32_t>& leftOut);
    /** The control value that a parsed entry gives a control, or none when
     *  the entry is missing or of another type. */
    static std::optional<int32_t> SavedValue(ChunkDataParser& parser, const CPluginControl& control);
    /** Parses a chunk and compares it with the controls (the bypass control,
     *  1-based, is not compared): a continuous control differs when the text
     *  of the saved value differs from the text of the current one, a
     *  discrete control when the control values of the integers differ.
     *  A chunk of another id counts as equal. */
    static bool Equals(ChunkDataParser& parser, const SFicPlugInChunk* chunk, const ControlList& controls,
                       int32_t bypassIndex);
};
