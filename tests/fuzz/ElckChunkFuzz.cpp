// Fuzz target: an 'elck' settings chunk ("Complete Controls State") as a
// saved session hands it to an instance: read into controls of each kind and
// compared with them, as restoring and comparing a session do.
#include "CPluginControl_Discrete.h"
#include "CPluginControl_Linear.h"
#include "CPluginControl_OnOff.h"
#include "ChunkDataParser.h"
#include "ControlList.h"
#include "ElckChunkContent.h"

#include <platform/FourCC.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

ControlList& Controls()
{
    static ControlList* controls = [] {
        auto* list = new ControlList();
        list->Add(new CPluginControl_OnOff(kg::FourCC("bypa"), "Bypass", 0, true));
        list->Add(new CPluginControl_Linear(kg::FourCC("gain"), "Gain\nGain", -12.0, 12.0, 0.0, 0.0, true));
        list->Add(new CPluginControl_Linear(kg::FourCC("mast"), "Master", 0.0, 10.0, 0.5, 5.0, true));
        list->Add(new CPluginControl_Discrete(kg::FourCC("chan"), "Channel", 1, 3, 2, true));
        list->Add(new CPluginControl_OnOff(kg::FourCC("brit"), "Bright", 1, true));
        return list;
    }();
    return *controls;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ControlList& controls = Controls();
    // The input is the chunk's data; the header is the host's and says the
    // size it really has.
    std::vector<uint8_t> bytes(SFicPlugInChunk::kHeaderSize + size);
    if (size > 0)
        std::memcpy(bytes.data() + SFicPlugInChunk::kHeaderSize, data, size);
    auto* chunk = reinterpret_cast<SFicPlugInChunk*>(bytes.data());
    chunk->size = int32_t(bytes.size());
    chunk->chunkID = kg::FourCC("elck");

    ChunkDataParser parser;
    ElckChunkContent::Equals(parser, chunk, controls, 1);
    if (parser.Parse(chunk) != 0)
        return 0;
    for (int32_t i = 1; i <= controls.Count(); ++i) {
        CPluginControl& control = controls.Get(i);
        const std::optional<int32_t> value = ElckChunkContent::SavedValue(parser, control);
        if (!value)
            continue;
        control.SetControlValue(*value);
        char text[256];
        control.ControlValueToText(text, 255, *value);
        if (auto* c = dynamic_cast<CPluginControl_Continuous*>(&control))
            if (!std::isfinite(c->GetValue()))
                std::abort(); // a restored control holds a number
    }
    // What the controls now hold saves and compares equal to itself.
    ChunkDataParser rebuilt;
    ElckChunkContent::Build(rebuilt, controls, {});
    std::vector<uint8_t> saved(rebuilt.GetChunkSize());
    auto* out = reinterpret_cast<SFicPlugInChunk*>(saved.data());
    rebuilt.Serialize(out);
    out->chunkID = kg::FourCC("elck");
    ChunkDataParser reader;
    if (!ElckChunkContent::Equals(reader, out, controls, 1))
        std::abort();
    for (int32_t i = 1; i <= controls.Count(); ++i)
        controls.Get(i).SetControlValue(controls.Get(i).DefaultControlValue());
    return 0;
}
