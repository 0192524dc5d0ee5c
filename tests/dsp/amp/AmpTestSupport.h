#pragma once
#include "AmpRig.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace kgtest {

/** The build tree's data folders (from KG_BINARY_DIR), so that the tests
 *  never depend on a settings file of the machine. */
inline AmpRig::Folders BuildTreeFolders()
{
    const char* bin = std::getenv("KG_BINARY_DIR");
    const std::string root = std::string(bin != nullptr ? bin : ".") + "/share/kolgren-free/";
    return {root + "DAT/", root + "IR/"};
}

/** A decaying plucked tone with some harmonics, amplitude `level`. */
inline std::vector<float> PluckedTone(double rate, double seconds, double level = 0.3)
{
    const size_t n = static_cast<size_t>(rate * seconds);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double env = std::exp(-t * 4.0);
        const double s = std::sin(2 * M_PI * 110.0 * t) + 0.5 * std::sin(2 * M_PI * 220.0 * t) +
                         0.25 * std::sin(2 * M_PI * 330.0 * t + 0.3);
        x[i] = static_cast<float>(level * env * s / 1.75);
    }
    return x;
}

/** Renders a mono signal to stereo through the rig in blocks. */
inline void RenderMono(AmpRig& rig, const std::vector<float>& in, std::vector<float>& outL, std::vector<float>& outR,
                       int32_t block)
{
    outL.assign(in.size(), 0.0f);
    outR.assign(in.size(), 0.0f);
    rig.Render(in.data(), in.data(), outL.data(), outR.data(), static_cast<int64_t>(in.size()), block);
}

} // namespace kgtest
