// Fuzz target: the user's preset file, hand-edited or damaged, as the plug-in
// opens it, reads its presets, applies them and saves a new one into it.
#include "CZVNDSPAlgInterface.h"
#include "CZVNPlistDocument.h"
#include "FuzzInputFile.h"
#include "PresetEntry.h"

#include <platform/FourCC.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

/** The bank 'kg09' with three parameters (continuous, continuous, list). */
class Algorithm : public CZVNDSPAlgInterface {
public:
    Algorithm() : CZVNDSPAlgInterface(44100.0, 512)
    {
        SetTag(kg::FourCC("kg09"));
        AddParameter(5, std::make_unique<CZVNDSPParameter>(this, "Gain", "dB", 0.0, 10.0, 0.0, 5.0, 0));
        AddParameter(6, std::make_unique<CZVNDSPParameter>(this, "Level", "", 0.0, 1.0, 0.0, 0.5, 0));
        AddParameter(7,
                     std::make_unique<CZVNDSPParameter>(this, "Channel", std::vector<std::string>{"A", "B", "C"}, 1.0));
        AddPreset(0, std::make_unique<PresetEntry>("Clean", std::vector<float>{1.0f, 0.5f, 0.0f}, true));
    }
    void Process(float* [2], float* [2], float*, float*, int32_t) noexcept override { }
    int32_t ApplyParameters(bool) override { return 0; }
    void ResetState() override { }
    std::string GetInfoText() const override { return {}; }
};

std::string ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = kgfuzz::WriteInput(data, size, "fuzz.zvnpreset");
    const std::string original(reinterpret_cast<const char*>(data), size);
    CZVNPlistDocument doc;
    const int32_t opened = doc.OpenOrCreate(path);
    if (opened != CZVNPlistDocument::kLoaded) {
        if (opened == CZVNPlistDocument::kCreated || ReadAll(path) != original)
            std::abort(); // a file that is there and refused stays as it is
        Algorithm alg;
        if (doc.StorePreset(PresetEntry("New", {1, 1, 1}, false), alg, false) || ReadAll(path) != original)
            std::abort();
        return 0;
    }

    Algorithm alg;
    const int32_t read = doc.LoadPresets(alg);
    for (const auto& [key, preset] : alg.GetPresets()) {
        if (!alg.LoadPreset(preset->GetName()))
            continue;
        for (const auto& [id, parameter] : alg.GetParameters()) {
            const double v = parameter->GetValue();
            if (!(v >= parameter->GetMinimum() && v <= parameter->GetMaximum()))
                std::abort(); // an applied preset leaves every parameter in range
        }
    }

    // Saving a new preset keeps every preset the file held and leaves a file
    // that reads again.
    const PresetEntry& added =
        *alg.AddPreset(alg.GetPresets().rbegin()->first + 1,
                       std::make_unique<PresetEntry>("Fuzz New", std::vector<float>{2, 0.25f, 1}, false));
    if (!doc.StorePreset(added, alg, false)) {
        // A file the document cannot save over (not a plist with a dict, or
        // one whose new text would not load again) stays as it is.
        if (ReadAll(path) != original)
            std::abort();
        return 0;
    }
    CZVNPlistDocument again;
    Algorithm reader;
    if (again.OpenOrCreate(path) != CZVNPlistDocument::kLoaded || again.LoadPresets(reader) != read + 1)
        std::abort();
    return 0;
}
