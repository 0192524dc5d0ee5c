/*
 * Maps speaker model numbers to table entries and their files, and reads responses from the
 * prepared data held by the PreparedIRSetStore base. Each lookup takes one Snapshot and works only
 * on it, so that data stays alive for the whole call. ResponseAt mixes the eight grid responses
 * around a microphone position trilinearly, then fades toward the model's reference past distance
 * 0.5; ReferenceResponse hands out that reference under the snapshot's ownership.
 */
#include "SpeakerIRSet.h"

#include "GridAxis.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Entries 0..11 hold models 0..11 and entries 12..22 hold models 100..110, as EntryOf maps them.
constexpr int32_t kEntries = 23;
constexpr int32_t kSpeakerKind = 0;

// Mode 1 leaves entries 13, 14, 18 and 19 without a file, and any mode other than 0 or 1 gives
// only gs02, at entry 2.
std::vector<PreparedIRSet::File> FilesOfMode(int32_t mode)
{
    static const PreparedIRSet::File gs[] = {{0, "gs12.zvnenc"}, {1, "gs01.zvnenc"},  {2, "gs02.zvnenc"},
                                             {3, "gs03.zvnenc"}, {4, "gs04.zvnenc"},  {5, "gs05.zvnenc"},
                                             {6, "gs06.zvnenc"}, {7, "gs07.zvnenc"},  {8, "gs08.zvnenc"},
                                             {9, "gs09.zvnenc"}, {10, "gs10.zvnenc"}, {11, "gs11.zvnenc"}};
    static const PreparedIRSet::File bs[] = {{12, "bs01.zvnenc"}, {15, "bs02.zvnenc"}, {16, "bs03.zvnenc"},
                                             {17, "bs04.zvnenc"}, {20, "bs05.zvnenc"}, {21, "bs06.zvnenc"},
                                             {22, "bs07.zvnenc"}};
    if (mode == 0)
        return {std::begin(gs), std::end(gs)};
    if (mode == 1)
        return {std::begin(bs), std::end(bs)};
    return {gs[2]};
}

/** Grid scale of a model: 3 for model 7 and the "bs" models, else 4. */
float ScaleOf(int model)
{
    return (model == 7 || model >= 100) ? 3.0f : 4.0f;
}

/** Index of a model's reference response in its entry. */
int32_t ReferenceIndex(int model, const PreparedIREntry& e)
{
    if (model >= 100)
        return e.count - 1;
    return model == 7 ? 64 : 125;
}

} // namespace

int32_t SpeakerIRSet::EntryOf(int model) noexcept
{
    if (model >= 0 && model <= 11)
        return model;
    if (model >= 100 && model <= 110)
        return 12 + (model - 100);
    return -1;
}

SpeakerIRSet::SpeakerIRSet(const std::string& folder, int32_t mode)
    : PreparedIRSetStore(folder, FilesOfMode(mode), kSpeakerKind, kEntries)
{
}

std::shared_ptr<const float> SpeakerIRSet::ReferenceResponse(int model) const noexcept
{
    const int32_t entry = EntryOf(model);
    const auto now = Snapshot();
    if (entry < 0 || !now)
        return nullptr;
    const PreparedIREntry& e = now->Entry(entry);
    const float* ref = e.Response(ReferenceIndex(model, e));
    if (ref == nullptr)
        return nullptr;
    // Aliasing constructor: the pointer shares ownership of the whole snapshot, so ref lives as
    // long as the returned pointer does.
    return std::shared_ptr<const float>(now, ref);
}

int SpeakerIRSet::ResponseAt(float* out, int maxLength, int model, float y, float distance, float x) const noexcept
{
    if (out == nullptr || maxLength <= 0)
        return 0;
    const int32_t entry = EntryOf(model);
    if (entry < 0) {
        std::memset(out, 0, size_t(maxLength) * sizeof(float));
        return maxLength / 4;
    }
    const auto now = Snapshot();
    if (!now || now->Entry(entry).Empty())
        return maxLength / 4;
    const PreparedIREntry& e = now->Entry(entry);

    const float s = ScaleOf(model);
    // Only the first n samples are zeroed and written; any samples from n up to maxLength keep
    // their old content.
    const int32_t n = std::min(e.length, maxLength);
    std::memset(out, 0, size_t(n) * sizeof(float));
    const int32_t d0 = e.dims[0], d1 = e.dims[1], d2 = e.dims[2];
    // A dimension below 2 gives no pair of neighbours to interpolate between, so the result is n
    // zeros.
    if (d0 < 2 || d1 < 2 || d2 < 2)
        return n;
    const GridAxis a(s * y, d1), b(2.0f * s * distance, d2), c(s * x, d0);
    // Index layout: x (d0) varies fastest, then distance (d2), then y (d1).
    auto R = [&](int32_t ia, int32_t ib, int32_t ic) { return e.Response((ia * d2 + ib) * d0 + ic); };
    const float* r[8] = {R(a.lo, b.lo, c.lo), R(a.lo, b.lo, c.hi), R(a.lo, b.hi, c.lo), R(a.lo, b.hi, c.hi),
                         R(a.hi, b.lo, c.lo), R(a.hi, b.lo, c.hi), R(a.hi, b.hi, c.lo), R(a.hi, b.hi, c.hi)};
    for (const float* p : r)
        if (p == nullptr)
            return n;
    // With fa = 0.25, fb = 0 and fc = 0.5, each sample is 0.75 times the mean of r[0] and r[1]
    // plus 0.25 times the mean of r[4] and r[5].
    const float fa = a.frac, fb = b.frac, fc = c.frac;
    for (int32_t k = 0; k < n; ++k) {
        const float v00 = (1 - fc) * r[0][k] + fc * r[1][k];
        const float v01 = (1 - fc) * r[2][k] + fc * r[3][k];
        const float v10 = (1 - fc) * r[4][k] + fc * r[5][k];
        const float v11 = (1 - fc) * r[6][k] + fc * r[7][k];
        const float v0 = (1 - fb) * v00 + fb * v01;
        const float v1 = (1 - fb) * v10 + fb * v11;
        out[k] = (1 - fa) * v0 + fa * v1;
    }
    if (distance > 0.5f) {
        // A grid too small for the reference index has no reference to blend.
        if (const float* ref = e.Response(ReferenceIndex(model, e))) {
            // f rises from 0 at distance 0.5 to 1 at distance 1; at 0.75 each sample is half
            // reference and half grid value.
            const float f = (distance - 0.5f) * 2.0f;
            for (int32_t k = 0; k < n; ++k)
                out[k] = f * ref[k] + (1 - f) * out[k];
        }
    }
    return n;
}
