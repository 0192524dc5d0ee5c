// Proves that the amplifier's block path allocates nothing once it has been
// prepared: this test program counts every global allocation made while the
// guard is armed.
#include "AmpTestSupport.h"

#include "CZVNMesaBoogieDualRectFreeDSP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<bool> gArmed{false};
std::atomic<long> gAllocations{0};

void* CountedAlloc(std::size_t size)
{
    if (gArmed.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return CountedAlloc(size);
}
void* operator new[](std::size_t size)
{
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

/** Counts the allocations of `blocks` blocks of `frames` frames. */
long AllocationsWhileProcessing(AmpRig& rig, int blocks, int32_t frames, double rate)
{
    const std::vector<float> tone = kgtest::PluckedTone(rate, double(blocks * frames) / rate + 0.01);
    std::vector<float> a(frames), b(frames), outL(frames), outR(frames);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    gAllocations = 0;
    for (int k = 0; k < blocks; ++k) {
        for (int32_t i = 0; i < frames; ++i)
            a[i] = b[i] = tone[size_t(k) * frames + i];
        gArmed = true;
        rig.Process(in, out, frames);
        gArmed = false;
    }
    return gAllocations.load();
}

TEST(AmpAllocation, PreparedBlockPathAllocatesNothing)
{
    struct Case {
        const char* preset;
        int32_t quality;
        double rate;
        int32_t frames;
    };
    const Case cases[] = {
        {"Clean", 1, 44100.0, 512},
        {"Red Lead", 4, 48000.0, 256},
        {"Vintage Crunch", 2, 96000.0, 128},
    };
    AmpRig rig(kgtest::BuildTreeFolders());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.preset << ", quality " << c.quality << ", " << c.rate << " Hz");
        ASSERT_TRUE(rig.LoadPreset(c.preset));
        rig.SetQuality(c.quality);
        rig.SetSampleRate(c.rate);
        // Preparation: the reset and the cabinet's first loads happen in the
        // first blocks (the work buffers were sized when the rig was made).
        AllocationsWhileProcessing(rig, 8, c.frames, c.rate);
        EXPECT_EQ(AllocationsWhileProcessing(rig, 40, c.frames, c.rate), 0);
        // Parameter changes that do not move the microphones allocate nothing.
        rig.SetParameter(29, 60.0); // Gain
        rig.SetParameter(26, 30.0); // Reverb
        rig.SetParameter(25, 10.0); // Presence
        rig.SetParameter(27, -6.0); // Master Output
        EXPECT_EQ(AllocationsWhileProcessing(rig, 40, c.frames, c.rate), 0);
    }
}

// A change of quality resets the chain on the render thread: it switches
// between oversamplers made beforehand and allocates nothing either.
TEST(AmpAllocation, QualityChangesAllocateNothing)
{
    AmpRig rig(kgtest::BuildTreeFolders());
    ASSERT_TRUE(rig.LoadPreset("Red Lead"));
    rig.SetQuality(1);
    rig.SetSampleRate(48000.0);
    EXPECT_GT(AllocationsWhileProcessing(rig, 8, 256, 48000.0), 0);
    for (int32_t quality : {2, 4, 1, 4, 2, 1}) {
        ASSERT_TRUE(rig.SetQuality(quality));
        EXPECT_EQ(AllocationsWhileProcessing(rig, 8, 256, 48000.0), 0) << "quality " << quality;
    }
}

// A block longer than the longest prepared is rendered as consecutive
// blocks of the prepared length: nothing grows on the render thread, and the
// result is what a host sending the prepared length would get.
TEST(AmpAllocation, BlockLongerThanPreparedRendersInSlicesWithoutAllocating)
{
    constexpr double kRate = 48000.0;
    AmpRig whole(kgtest::BuildTreeFolders());
    AmpRig sliced(kgtest::BuildTreeFolders());
    const int32_t prepared = whole.Model().GetPreparedBlockLength();
    ASSERT_EQ(prepared, CZVNKolGrenFreeParentDSP::kLongestHostBlock);
    const int32_t frames = 2 * prepared + 333;
    for (AmpRig* rig : {&whole, &sliced}) {
        ASSERT_TRUE(rig->LoadPreset("Red Lead"));
        rig->SetQuality(4);
        rig->SetSampleRate(kRate);
        AllocationsWhileProcessing(*rig, 8, 256, kRate);
    }
    const std::vector<float> tone = kgtest::PluckedTone(kRate, double(frames) / kRate + 0.01);
    auto render = [&](AmpRig& rig, int32_t block) {
        std::vector<float> a(tone.begin(), tone.begin() + frames), b = a, outL(frames), outR(frames);
        for (int32_t done = 0; done < frames; done += block) {
            const int32_t now = std::min(block, frames - done);
            float* in[2] = {a.data() + done, b.data() + done};
            float* out[2] = {outL.data() + done, outR.data() + done};
            rig.Process(in, out, now);
        }
        return outL;
    };
    const std::vector<float> wholeOut = render(whole, frames);
    const std::vector<float> slicedOut = render(sliced, prepared);
    EXPECT_EQ(wholeOut, slicedOut);
    EXPECT_GT(*std::max_element(wholeOut.begin(), wholeOut.end()), 0.0f);
    EXPECT_EQ(AllocationsWhileProcessing(whole, 2, frames, kRate), 0);
}

} // namespace
