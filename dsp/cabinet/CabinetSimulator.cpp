/*
 * Runs a stereo cabinet stage: each side convolves a speaker response with a microphone response
 * into one cabinet response, loads it into its own block convolver, and the two convolved outputs
 * are mixed through a level-and-pan matrix. Selections only build responses and raise pending_.
 * Process calls ApplyPending at the start of each block, which moves at most one new response into
 * a convolver per block, except the very first load, which fills both. The speaker and microphone
 * sets are shared, so buffers are sized from their longest prepared response and grown again when
 * a new sample rate makes it longer.
 */
#include "CabinetSimulator.h"

#include "BlockConvolver.h"
#include "MicIRSet.h"
#include "RealFFT.h"
#include "SpeakerIRSet.h"

#include <algorithm>
#include <cstring>

namespace {

// Block size passed with every impulse load to the convolvers.
constexpr int kBlockSize = 64;

// Smallest power of two, starting from 4, that is at least n: n = 1999 gives 2048, and any n up to
// 4 gives 4.
int32_t PowerOfTwoAtLeast(int64_t n)
{
    int32_t m = 4;
    while (m < n)
        m *= 2;
    return m;
}

} // namespace

CabinetSimulator::CabinetSimulator(std::shared_ptr<SpeakerIRSet> speakers, std::shared_ptr<MicIRSet> mics, double rate,
                                   int /*unused*/)
    : speakers_(std::move(speakers)), mics_(std::move(mics))
{
    if (speakers_)
        speakers_->SetSampleRate(rate);
    if (mics_)
        mics_->SetSampleRate(rate);
    rate_ = rate;
    maxLength_ =
        std::max(speakers_ ? speakers_->LargestPreparedLength() : 0, mics_ ? mics_->LargestPreparedLength() : 0);
    // Sized only after both sets are prepared for the rate, since their prepared lengths set
    // maxLength_.
    AllocateBuffers();
    // Both convolvers exist from construction, so Load and Reset use them without a null check;
    // they stay unloaded, and Process writes silence for them, until the first selection is
    // applied.
    for (Side& s : sides_)
        s.convolver = std::make_unique<BlockConvolver>(true);
}

// No sets, convolvers or buffers are created here; passThroughObject_ makes the other methods
// return early, and Process copies each side instead.
CabinetSimulator::CabinetSimulator(int /*passThrough*/) : passThroughObject_(true)
{
    for (Side& s : sides_)
        s.passThrough = true;
}

CabinetSimulator::~CabinetSimulator() = default;

void CabinetSimulator::AllocateBuffers()
{
    // A microphone lookup may return up to 256 samples whatever the sets hold.
    const int32_t length = std::max(maxLength_, 256);
    // All three buffers of a side share one length, because Select uses the cabinet buffer's size
    // as the bound for both lookups: maxLength_ 1000 gives 1000 samples each.
    for (Side& s : sides_) {
        s.speaker.assign(size_t(length), 0.0f);
        s.mic.assign(size_t(length), 0.0f);
        s.cabinet.assign(size_t(length), 0.0f);
    }
    // Room for the linear convolution of two responses of the longest length.
    const int32_t capacity = PowerOfTwoAtLeast(2 * int64_t(length) - 1);
    // Work buffers hold the full convolution of two longest responses: length 1000 gives 2 x 1000
    // - 1 = 1999, rounded up to 2048.
    for (auto& w : work_)
        w.assign(size_t(capacity), 0.0f);
}

void CabinetSimulator::SetSampleRate(double rate)
{
    // A rate that is already current is skipped, so the responses built for it are kept.
    if (passThroughObject_ || rate == rate_)
        return;
    rate_ = rate;
    speakers_->SetSampleRate(rate);
    mics_->SetSampleRate(rate);
    const int32_t largest = std::max(speakers_->LargestPreparedLength(), mics_->LargestPreparedLength());
    // Buffers only grow; after a change to a rate with shorter responses the larger buffers stay,
    // and the lookups stay bounded by their size.
    if (largest > maxLength_) {
        maxLength_ = largest;
        AllocateBuffers();
    }
    // The built responses belonged to the old rate, so their lengths are zeroed; the convolvers
    // keep what they hold until both sides are selected again.
    for (Side& s : sides_)
        s.speakerLength = s.micLength = s.cabinetLength = 0;
}

void CabinetSimulator::Reset() noexcept
{
    if (passThroughObject_)
        return;
    for (Side& s : sides_)
        s.convolver->Reset();
}

void CabinetSimulator::SetLeftLevelPan(float level, float pan) noexcept
{
    sides_[0].level = level;
    sides_[0].pan = pan;
}

void CabinetSimulator::SetRightLevelPan(float level, float pan) noexcept
{
    sides_[1].level = level;
    sides_[1].pan = pan;
}

void CabinetSimulator::SelectLeft(int speakerModel, float y, float distance, float x, int micModel, float micAngle, int)
{
    Select(0, speakerModel, y, distance, x, micModel, micAngle);
    // From 0 a left selection gives 5; any later selection adds 4, so left then right gives 5 + 2
    // = 7. An odd code makes ApplyPending wait one block.
    pending_ = pending_ == 0 ? 5 : pending_ + 4;
}

void CabinetSimulator::SelectRight(int speakerModel, float y, float distance, float x, int micModel, float micAngle,
                                   int)
{
    Select(1, speakerModel, y, distance, x, micModel, micAngle);
    // From 0 a right selection gives 3; after a left one (5) it gives 7.
    pending_ = pending_ == 0 ? 3 : pending_ + 2;
}

void CabinetSimulator::Select(int side, int speakerModel, float y, float distance, float x, int micModel,
                              float micAngle)
{
    if (passThroughObject_)
        return;
    Side& s = sides_[side];
    // Both lookups are bounded by the cabinet buffer's size so that their combination fits the
    // same buffer.
    const int length = int(s.cabinet.size());
    s.speakerLength = speakers_->ResponseAt(s.speaker.data(), length, speakerModel, y, distance, x);
    s.micLength = mics_->ResponseAt(s.mic.data(), length, micModel, distance, micAngle);
    // Combine returns max(speakerLength, micLength), which never exceeds the cabinet buffer's
    // size.
    s.cabinetLength =
        Combine(s.speaker.data(), s.speakerLength, s.mic.data(), s.micLength, s.cabinet.data(), work_, fft_);
    s.selected = true;
    // changed stays set until this side's own convolver takes the response; a copy into the other
    // convolver does not clear it.
    s.changed = true;
}

int CabinetSimulator::Combine(const float* a, int na, const float* b, int nb, float* out, std::vector<float> (&work)[3],
                              std::unique_ptr<RealFFT>& fft)
{
    // Negative lengths count as empty; when both are empty nothing is written and 0 is returned.
    na = std::max(na, 0);
    nb = std::max(nb, 0);
    const int n = std::max(na, nb);
    if (n == 0)
        return 0;
    // Long enough for the whole linear convolution (na + nb - 1 samples), so
    // that no tail wraps onto the head.
    const int32_t M = PowerOfTwoAtLeast(int64_t(na) + nb - 1);
    // The work buffers grow to the transform size when needed and never shrink.
    if (size_t(M) > work[0].size())
        for (auto& w : work)
            w.assign(size_t(M), 0.0f);
    // Only the first M samples are cleared, which is all the transforms read; the zeros after na
    // and nb samples are the padding.
    for (auto& w : work)
        std::fill(w.begin(), w.begin() + M, 0.0f);
    std::copy(a, a + na, work[0].begin());
    std::copy(b, b + nb, work[1].begin());
    // The transform is rebuilt only when its size changes, so repeated selections of similar
    // lengths reuse it.
    if (!fft || fft->Size() != M)
        fft = std::make_unique<RealFFT>(M);
    float* w1 = work[0].data();
    float* w2 = work[1].data();
    float* w3 = work[2].data();
    fft->Transform(w1, 1);
    fft->Transform(w2, 1);
    // Elements 0 and 1 are multiplied as plain reals and every other pair (2k, 2k + 1) as a
    // complex product (re, im); multiplying the spectra gives the convolution.
    w3[0] = w1[0] * w2[0];
    w3[1] = w1[1] * w2[1];
    for (int k = 1; k < M / 2; ++k) {
        w3[2 * k] = w1[2 * k] * w2[2 * k] - w1[2 * k + 1] * w2[2 * k + 1];
        w3[2 * k + 1] = w1[2 * k] * w2[2 * k + 1] + w1[2 * k + 1] * w2[2 * k];
    }
    fft->Transform(w3, -1);
    // Only max(na, nb) samples are kept: na = 300, nb = 200 gives M = 512 and a 499-sample
    // convolution, of which the first 300 are written.
    const float scale = 2.0f / float(M);
    for (int k = 0; k < n; ++k)
        out[k] = w3[k] * scale;
    return n;
}

void CabinetSimulator::Load(int convolverSide, int responseSide) noexcept
{
    // The convolver of convolverSide receives the response of responseSide; they differ only when
    // the first load copies one selected side into both.
    Side& c = sides_[convolverSide];
    const Side& r = sides_[responseSide];
    try {
        c.convolver->LoadImpulse(r.cabinet.data(), r.cabinetLength, kBlockSize);
        // loadedFrom is recorded only after LoadImpulse succeeded.
        c.loadedFrom = responseSide;
        if (convolverSide == responseSide)
            c.changed = false;
    } catch (...) {
        // Out of memory for a new plan: the side keeps what it had.
        return;
    }
    if (c.passThrough) {
        c.convolver->Reset();
        c.passThrough = false;
    }
}

void CabinetSimulator::ApplyPending() noexcept
{
    if (pending_ == 0 || passThroughObject_)
        return;
    if (!firstLoadDone_) {
        // The first load fills both convolvers: each side with its own
        // response, or both with the one side selected so far.
        const bool l = sides_[0].selected, r = sides_[1].selected;
        if (l && r) {
            Load(0, 0);
            Load(1, 1);
        } else if (l) {
            Load(0, 0);
            Load(1, 0);
        } else if (r) {
            Load(0, 1);
            Load(1, 1);
        }
        // From here on every selection goes through the odd and even codes below.
        firstLoadDone_ = true;
        pending_ = 0;
        return;
    }
    // An odd code means a selection arrived since the last block, so the load waits one block: 5
    // becomes 4 now, and the left side loads on the next block.
    if (pending_ & 1) {
        --pending_;
        return;
    }
    // An even code loads one side per block, the left first. Which sides to
    // load is taken from what was selected, not from the code: a right side
    // selected twice adds the same 4 as one left selection, and repeated
    // selections (8 and above) no longer tell the sides apart.
    Side& left = sides_[0];
    Side& right = sides_[1];
    // A pending 2 leaves the right load for the next block, so two loads never land in the same
    // block.
    if (left.changed) {
        Load(0, 0);
        pending_ = right.changed ? 2 : 0;
    } else {
        if (right.changed)
            Load(1, 1);
        pending_ = 0;
    }
}

void CabinetSimulator::Process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                               int count) noexcept
{
    // An empty block does nothing, not even a pending load.
    if (count < 1)
        return;
    ApplyPending();
    const float* in[2] = {inLeft, inRight};
    float* out[2] = {outLeft, outRight};
    auto convolving = [](const Side& s) { return !s.passThrough && s.convolver && s.convolver->IsLoaded(); };
    // The shared path is taken only when both inputs are the same pointer and both convolvers are
    // loaded; otherwise each side is handled on its own.
    if (inLeft == inRight && convolving(sides_[0]) && convolving(sides_[1])) {
        // One signal into both sides (the chain's mono output): its
        // transforms serve both convolvers.
        BlockConvolver::ProcessPair(*sides_[0].convolver, *sides_[1].convolver, inLeft, outLeft, outRight, count);
    } else {
        for (int i = 0; i < 2; ++i) {
            Side& s = sides_[i];
            if (s.passThrough) {
                // memmove because the output may overlap the input; the same pointer needs no copy
                // at all.
                if (out[i] != in[i])
                    std::memmove(out[i], in[i], size_t(count) * sizeof(float));
            } else if (s.convolver && s.convolver->IsLoaded()) {
                s.convolver->Process(in[i], out[i], count);
            } else {
                // Nothing selected yet: silence rather than an unloaded convolver.
                std::memset(out[i], 0, size_t(count) * sizeof(float));
            }
        }
    }
    // Each side's level is split by its pan: the pan share goes to its own output and the rest to
    // the other one. Left level 0.8, pan 0.75: 0.6 to the left output, 0.2 to the right.
    const float cLL = sides_[0].level * sides_[0].pan;
    const float cLR = sides_[0].level * (1.0f - sides_[0].pan);
    const float cRR = sides_[1].level * sides_[1].pan;
    const float cRL = sides_[1].level * (1.0f - sides_[1].pan);
    // Both samples are read before either is written, so the new left value never feeds the right
    // output.
    for (int k = 0; k < count; ++k) {
        const float l = outLeft[k], r = outRight[k];
        outLeft[k] = l * cLL + r * cRL;
        outRight[k] = r * cRR + l * cLR;
    }
}
