#include "MicIRSet.h"

#include "FileUtil.h"
#include "GridAxis.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kEntries = 8;
constexpr int32_t kMicKind = 1;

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

MicIRSet::MicIRSet(const std::string& folder, int32_t mode) : folder_(folder), mode_(mode)
{
    for (const auto& f : FilesOfMode(mode_))
        if (!FileExistsUtf8(folder_ + f.name))
            allFilesPresent_ = false;
}

void MicIRSet::SetSampleRate(double rate)
{
    std::lock_guard<std::mutex> lock(prepareMutex_);
    const auto now = Snapshot();
    if (!(rate > 0.0) || (now && now->Rate() == rate))
        return;
    preparing_ = true;
    try {
        std::string errors;
        auto next = PreparedIRSet::Build(folder_, FilesOfMode(mode_), kMicKind, kEntries, rate, errors);
        std::shared_ptr<const PreparedIRSet> replaced;
        {
            std::lock_guard<std::mutex> swap(snapshotMutex_);
            replaced = std::exchange(current_, std::move(next));
        }
        // The replaced data lives on here until the next preparation (or in
        // any reader that still holds it), so no lookup frees it.
        retired_ = std::move(replaced);
        errors_ = std::move(errors);
    } catch (...) {
        preparing_ = false;
        throw;
    }
    preparing_ = false;
}

int32_t MicIRSet::LargestPreparedLength() const noexcept
{
    const auto now = Snapshot();
    return now ? now->LargestLength() : 0;
}

int32_t MicIRSet::LargestSourceLength() const noexcept
{
    const auto now = Snapshot();
    return now ? now->LargestSourceLength() : 0;
}

double MicIRSet::SampleRate() const noexcept
{
    const auto now = Snapshot();
    return now ? now->Rate() : 0.0;
}

std::string MicIRSet::LoadErrors() const
{
    std::lock_guard<std::mutex> lock(prepareMutex_);
    return errors_;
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
    float su = 2.0f, sv = 4.0f;
    if (model == 2 || model == 7)
        su = 4.0f;
    else if (model == 4)
        su = 3.0f, sv = 2.0f;
    const int32_t d0 = e.dims[0], d1 = e.dims[1];
    const GridAxis u(su * distance, d0), v(sv * angle, d1);
    const int32_t n = std::min(e.length, maxLength);
    const float* r00 = e.Response(u.lo * d1 + v.lo);
    const float* r10 = e.Response(u.hi * d1 + v.lo);
    const float* r01 = e.Response(u.lo * d1 + v.hi);
    const float* r11 = e.Response(u.hi * d1 + v.hi);
    if (d0 < 1 || d1 < 1 || !r00 || !r10 || !r01 || !r11) {
        UnitImpulse(out, maxLength);
        return maxLength / 2;
    }
    const float fu = u.frac, fv = v.frac;
    for (int32_t k = 0; k < n; ++k)
        out[k] = ((1 - fu) * r00[k] + fu * r10[k]) * (1 - fv) + ((1 - fu) * r01[k] + fu * r11[k]) * fv;
    return n;
}

std::shared_ptr<const PreparedIRSet> MicIRSet::Snapshot() const noexcept
{
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    return current_;
}
