/*
 * Writes the current controls into an 'elck' chunk parser, reads a control's saved value back from
 * one, and compares a chunk with the controls. All three name entries through EntryName and tell
 * continuous from discrete controls by dynamic_cast, storing doubles for the first and integers
 * for the second; a control of neither kind is left out.
 */
#include "ElckChunkContent.h"

#include "CPluginControl_Continuous.h"
#include "CPluginControl_Discrete.h"
#include "platform/FourCC.h"

#include <cstring>

std::string ElckChunkContent::EntryName(uint32_t id)
{
    // High byte first, so id 0x6761696E ('gain') gives "gain"; a zero byte stays inside the
    // four-character name.
    const char text[4] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
    return std::string(text, 4);
}

void ElckChunkContent::Build(ChunkDataParser& parser, const ControlList& controls, const std::set<uint32_t>& leftOut)
{
    parser.Reset();
    // Controls are 1-based here, as in Equals.
    for (int32_t i = 1; i <= controls.Count(); ++i) {
        const CPluginControl& control = controls.Get(i);
        if (leftOut.count(control.ControlID()))
            continue;
        const std::string name = EntryName(control.ControlID());
        if (auto* c = dynamic_cast<const CPluginControl_Continuous*>(&control))
            parser.AddDouble(name.c_str(), c->ControlValueToDouble(c->GetControlValue()));
        else if (auto* d = dynamic_cast<const CPluginControl_Discrete*>(&control))
            parser.AddLong(name.c_str(), d->GetValue());
    }
}

std::optional<int32_t> ElckChunkContent::SavedValue(ChunkDataParser& parser, const CPluginControl& control)
{
    const std::string name = EntryName(control.ControlID());
    if (auto* c = dynamic_cast<const CPluginControl_Continuous*>(&control)) {
        double saved = 0.0;
        // A missing entry, or one stored as the other type, falls through to std::nullopt.
        if (parser.GetDouble(name.c_str(), &saved))
            return c->DoubleToControlValue(saved);
    } else if (auto* d = dynamic_cast<const CPluginControl_Discrete*>(&control)) {
        int32_t saved = 0;
        if (parser.GetLong(name.c_str(), &saved))
            return d->FromInt(saved);
    }
    return std::nullopt;
}

bool ElckChunkContent::Equals(ChunkDataParser& parser, const SFicPlugInChunk* chunk, const ControlList& controls,
                              int32_t bypassIndex)
{
    if (!chunk || chunk->chunkID != kg::FourCC("elck"))
        return true;
    parser.Parse(chunk);
    for (int32_t i = 1; i <= controls.Count(); ++i) {
        if (i == bypassIndex)
            continue;
        const CPluginControl& control = controls.Get(i);
        const std::string name = EntryName(control.ControlID());
        if (auto* c = dynamic_cast<const CPluginControl_Continuous*>(&control)) {
            double saved = 0.0;
            if (!parser.GetDouble(name.c_str(), &saved))
                continue;
            // Both values go through the control's text form, so values that differ but display
            // alike count as equal; 255 leaves room for the terminator.
            char savedText[256];
            char currentText[256];
            c->ControlValueToText(savedText, 255, c->DoubleToControlValue(saved));
            const double current = c->ControlValueToDouble(c->GetControlValue());
            c->ControlValueToText(currentText, 255, c->DoubleToControlValue(current));
            if (std::strcmp(savedText, currentText) != 0)
                return false;
        } else if (auto* d = dynamic_cast<const CPluginControl_Discrete*>(&control)) {
            int32_t saved = 0;
            if (!parser.GetLong(name.c_str(), &saved))
                continue;
            // Both integers go through FromInt, so two that map to the same control value count as
            // equal.
            if (d->FromInt(saved) != d->FromInt(d->GetValue()))
                return false;
        }
    }
    return true;
}
