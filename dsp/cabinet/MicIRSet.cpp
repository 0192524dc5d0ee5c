/*
 * Microphone impulse-response set: a PreparedIRSetStore over up to eight model files, and
 * ResponseAt, which blends the four grid responses around a distance and angle into one response.
 * Each lookup takes a snapshot of the prepared data first, so a preparation for another rate can
 * replace the data meanwhile without freeing what the lookup reads.
 */
#include "MicIRSet.h"

#include "GridAxis.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kEntries = 8;
constexpr int32_t kMicKind = 1;

// Mode 0 lists every file; any other mode lists only entry 0, which leaves entries 1..7 empty, so
// models 2..8 give a unit impulse.
std::vector<PreparedIRSet::File> FilesOfMode(int32_t mode)
{
    static const PreparedIRSet::File all[] = {{0, "gm01.zvnenc"}, {1, "gm02.zvnenc"}, {2, "gm03.zvnenc"},
                                              {3, "gm04.zvnenc"}, {4, "gm05.zvnenc"}, {5, "gm06.zvnenc"},
                                              {6, "bm01.zvnenc"}, {7, "bm02.zvnenc"}};
    if (mode == 0)
        return {std::begin(all), std::end(all)};
    return {all[0]};
}

void UnitImpulse(float* out, int maxLength)
{
    std::memset(out, 0, size_t(maxLength) * sizeof(float));
    out[0] = 1.0f;
}

} // namespace

MicIRSet::MicIRSet(const std::string& folder, int32_t mode)
    : PreparedIRSetStore(folder, FilesOfMode(mode), kMicKind, kEntries)
{
}

int MicIRSet::ResponseAt(float* out, int maxLength, int model, float distance, float angle) const noexcept
{
    if (out == nullptr || maxLength <= 0)
        return 0;
    if (model < 1 || model > 8) {
        UnitImpulse(out, maxLength);
        return std::min(maxLength, 256);
    }
    const auto now = Snapshot();
    if (!now || now->Entry(model - 1).Empty()) {
        UnitImpulse(out, maxLength);
        return maxLength / 2;
    }
    const PreparedIREntry& e = now->Entry(model - 1);
    // Per-model scales turn 0..1 coordinates into grid positions: with su = 2, distance 0.75 gives
    // 1.5, so rows 1 and 2 are mixed half and half.
    float su = 2.0f, sv = 4.0f;
    if (model == 2 || model == 7)
        su = 4.0f;
    else if (model == 4)
        su = 3.0f, sv = 2.0f;
    const int32_t d0 = e.dims[0], d1 = e.dims[1];
    const GridAxis u(su * distance, d0), v(sv * angle, d1);
    const int32_t n = std::min(e.length, maxLength);
    // Responses are stored row by distance, then column by angle, so grid point (u, v) is response
    // u x d1 + v.
    const float* r00 = e.Response(u.lo * d1 + v.lo);
    const float* r10 = e.Response(u.hi * d1 + v.lo);
    const float* r01 = e.Response(u.lo * d1 + v.hi);
    const float* r11 = e.Response(u.hi * d1 + v.hi);
    // GridAxis already clamps both coordinates into the grid; a null pointer is left only when the
    // grid size and the entry's count disagree, and the lookup then returns a unit impulse
    // instead.
    if (d0 < 1 || d1 < 1 || !r00 || !r10 || !r01 || !r11) {
        UnitImpulse(out, maxLength);
        return maxLength / 2;
    }
    const float fu = u.frac, fv = v.frac;
    for (int32_t k = 0; k < n; ++k)
        out[k] = ((1 - fu) * r00[k] + fu * r10[k]) * (1 - fv) + ((1 - fu) * r01[k] + fu * r11[k]) * fv;
    return n;
}
