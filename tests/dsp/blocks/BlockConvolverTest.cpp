#include "BlockConvolver.h"
#include "CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::vector<float> Noise(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(size_t(std::max(n, 0)));
    for (float& v : x)
        v = dist(gen);
    return x;
}

// A decaying response, so that errors late in it still show.
std::vector<float> DecayingResponse(int n, unsigned seed)
{
    std::vector<float> h = Noise(n, seed);
    for (int i = 0; i < n; ++i)
        h[i] *= std::exp(-3.0f * float(i) / float(std::max(n, 1)));
    return h;
}

std::vector<double> DirectConvolution(const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y(x.size(), 0.0);
    for (size_t i = 0; i < x.size(); ++i) {
        double acc = 0.0;
        const size_t jmax = std::min(i + 1, h.size());
        for (size_t j = 0; j < jmax; ++j)
            acc += double(h[j]) * x[i - j];
        y[i] = acc;
    }
    return y;
}

struct ConvCase {
    int irLength;
    int blockSize;
};

void CheckAgainstDirect(const ConvCase& c, const std::vector<float>& h)
{
    BlockConvolver conv(true);
    conv.LoadImpulse(h.data(), c.irLength, c.blockSize);
    ASSERT_TRUE(conv.IsLoaded());

    // Long enough for several large blocks and the whole response.
    const int total = c.irLength + 4 * conv.LargeBlockSize() + 3 * c.blockSize;
    const std::vector<float> x = Noise(total, 99u);
    const std::vector<double> ref = DirectConvolution(x, h);

    // Uneven chunks, processed in place, to cross block boundaries anywhere.
    std::vector<float> y = x;
    const int chunks[] = {1, 7, c.blockSize, 3 * c.blockSize + 5, 100};
    int done = 0, ci = 0;
    while (done < total) {
        const int n = std::min(chunks[ci++ % 5], total - done);
        conv.Process(y.data() + done, y.data() + done, n);
        done += n;
    }
    double peak = 1.0;
    for (double v : ref)
        peak = std::max(peak, std::fabs(v));
    const double tol = 2e-6 * peak * std::sqrt(double(std::max(c.irLength, 1))) + 1e-6;
    for (int i = 0; i < c.blockSize; ++i)
        ASSERT_EQ(y[i], 0.0f) << "latency sample " << i;
    for (int i = c.blockSize; i < total; ++i)
        ASSERT_NEAR(y[i], ref[i - c.blockSize], tol)
            << "length " << c.irLength << " block " << c.blockSize << " sample " << i;
}

class ConvolverMatchesDirect : public ::testing::TestWithParam<ConvCase> { };

TEST_P(ConvolverMatchesDirect, OutputIsDirectConvolutionDelayedByOneBlock)
{
    const ConvCase c = GetParam();
    const std::vector<float> h = DecayingResponse(c.irLength, 3u + unsigned(c.irLength));
    for (const bool wide : {false, true}) {
        if (wide && !CpuFeatures::HasWide())
            continue;
        SCOPED_TRACE(wide ? "wide" : "baseline");
        CpuFeatures::SetWideAllowed(wide);
        CheckAgainstDirect(c, h);
    }
    CpuFeatures::SetWideAllowed(true);
}

INSTANTIATE_TEST_SUITE_P(LengthsAndBlocks, ConvolverMatchesDirect,
                         ::testing::Values(ConvCase{0, 64}, ConvCase{1, 64}, ConvCase{1, 2}, ConvCase{2, 4},
                                           ConvCase{63, 64}, ConvCase{64, 64}, ConvCase{65, 64}, ConvCase{129, 64},
                                           ConvCase{256, 64}, ConvCase{1000, 64}, ConvCase{3001, 64},
                                           ConvCase{9000, 64}, ConvCase{777, 16}, ConvCase{5000, 16}, ConvCase{2500, 8},
                                           ConvCase{300, 128}, ConvCase{20000, 32},
                                           // A tail a little longer than a whole number of groups:
                                           // spread over every small block of the large one.
                                           ConvCase{3334, 64}, ConvCase{422, 8}),
                         [](const ::testing::TestParamInfo<ConvCase>& info) {
                             return "ir" + std::to_string(info.param.irLength) + "_block" +
                                    std::to_string(info.param.blockSize);
                         });

// Two convolvers on one input share its transforms; the output must be what
// each would give alone, bit for bit: in step, after one of them was reset
// in the middle of a block (their inputs then differ until the block ends),
// with plans of different lengths or out of step, and written in place.
TEST(BlockConvolver, ProcessPairGivesWhatEachGivesAlone)
{
    struct PairCase {
        const char* name;
        int lengthA, lengthB;
        int skewB; // samples b runs alone first, which puts it out of step
        int resetBAt; // sample at which b is reset, or -1
        bool inPlace;
    };
    const PairCase cases[] = {
        {"in step", 1000, 1000, 0, -1, false},
        {"different responses of one plan", 1000, 1100, 0, -1, false},
        {"reset of one in mid-block", 1000, 1000, 0, 333, false},
        {"different plans", 1000, 5000, 0, -1, false},
        {"out of step", 1000, 1000, 17, -1, false},
        {"in place", 3000, 3000, 0, -1, true},
    };
    const std::vector<float> x = Noise(9000, 11u);
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> ha = DecayingResponse(c.lengthA, 1u), hb = DecayingResponse(c.lengthB, 2u);
        BlockConvolver a(true), b(true), aloneA(true), aloneB(true);
        a.LoadImpulse(ha.data(), c.lengthA, 64);
        aloneA.LoadImpulse(ha.data(), c.lengthA, 64);
        b.LoadImpulse(hb.data(), c.lengthB, 64);
        aloneB.LoadImpulse(hb.data(), c.lengthB, 64);
        // Each side has a dry/wet mix of its own, so a pair that mixed one
        // side with the other's gains cannot pass.
        for (BlockConvolver* side : {&a, &aloneA}) {
            side->SetDryGain(0.25f);
            side->SetWetGain(0.75f);
        }
        for (BlockConvolver* side : {&b, &aloneB}) {
            side->SetDryGain(0.9f);
            side->SetWetGain(-0.4f);
        }
        std::vector<float> skew(size_t(c.skewB) + 1);
        b.Process(x.data(), skew.data(), c.skewB);
        aloneB.Process(x.data(), skew.data(), c.skewB);

        std::vector<float> wantA(x.size()), wantB(x.size()), gotA(x.size()), gotB(x.size());
        const int chunks[] = {1, 64, 100, 7, 500, 63};
        int done = 0, ci = 0;
        while (done < int(x.size())) {
            int n = std::min(chunks[ci++ % 6], int(x.size()) - done);
            if (c.resetBAt >= done && c.resetBAt < done + n)
                n = std::max(c.resetBAt - done, 1);
            if (done == c.resetBAt) {
                b.Reset();
                aloneB.Reset();
            }
            aloneA.Process(x.data() + done, wantA.data() + done, n);
            aloneB.Process(x.data() + done, wantB.data() + done, n);
            if (c.inPlace) {
                std::copy(x.begin() + done, x.begin() + done + n, gotA.begin() + done);
                BlockConvolver::ProcessPair(a, b, gotA.data() + done, gotA.data() + done, gotB.data() + done, n);
            } else {
                BlockConvolver::ProcessPair(a, b, x.data() + done, gotA.data() + done, gotB.data() + done, n);
            }
            done += n;
        }
        for (size_t i = 0; i < x.size(); ++i) {
            ASSERT_EQ(gotA[i], wantA[i]) << "a, sample " << i;
            ASSERT_EQ(gotB[i], wantB[i]) << "b, sample " << i;
        }
    }
}

TEST(BlockConvolver, DryOnlyIsInputDelayedByOneBlock)
{
    const std::vector<float> h = DecayingResponse(500, 1u);
    BlockConvolver conv(true);
    conv.LoadImpulse(h.data(), 500, 32);
    conv.SetDryGain(1.0f);
    conv.SetWetGain(0.0f);
    const std::vector<float> x = Noise(400, 2u);
    std::vector<float> y(400);
    conv.Process(x.data(), y.data(), 400);
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(y[i], i < 32 ? 0.0f : x[i - 32]) << i;
}

TEST(BlockConvolver, UnitImpulseOfAnyLengthDelaysByOneBlock)
{
    for (int length : {1, 100, 4000}) {
        std::vector<float> h(length, 0.0f);
        h[0] = 1.0f;
        BlockConvolver conv(true);
        conv.LoadImpulse(h.data(), length, 64);
        const std::vector<float> x = Noise(3000, 4u);
        std::vector<float> y(3000);
        conv.Process(x.data(), y.data(), 3000);
        for (int i = 64; i < 3000; ++i)
            ASSERT_NEAR(y[i], x[i - 64], 1e-5f) << "length " << length << " sample " << i;
    }
}

struct PlanCase {
    int irLength, blockSize, L, headCount, tailCount, tailPerBlock, tailSpread;
};

TEST(BlockConvolver, PlansTable)
{
    const PlanCase cases[] = {
        {132000, 64, 1024, 16, 128, 8, 16}, // the built-in reverb at 44100 Hz
        {256, 64, 128, 2, 2, 1, 2}, // the 2N floor of the large block
        {100, 64, 128, 2, 1, 1, 2}, // no longer than 2N
        {0, 64, 128, 2, 1, 1, 2}, // empty response: one silent tail partition
        {3334, 64, 256, 4, 13, 3, 4}, // one partition over whole groups: spread over all blocks
    };
    for (const PlanCase& c : cases) {
        std::vector<float> h(size_t(std::max(c.irLength, 1)), 0.0f);
        BlockConvolver conv(true);
        conv.LoadImpulse(h.data(), c.irLength, c.blockSize);
        EXPECT_EQ(conv.ImpulseLength(), c.irLength);
        EXPECT_EQ(conv.LargeBlockSize(), c.L) << c.irLength;
        EXPECT_EQ(conv.HeadCount(), c.headCount) << c.irLength;
        EXPECT_EQ(conv.TailCount(), c.tailCount) << c.irLength;
        EXPECT_EQ(conv.TailPerBlock(), c.tailPerBlock) << c.irLength;
        EXPECT_EQ(conv.TailSpread(), c.tailSpread) << c.irLength;
    }
}

TEST(BlockConvolver, EveryPlanSchedulesEachTailPartitionOncePerLargeBlock)
{
    // The tail schedule: the first tailPerBlock partitions when a large block
    // completes, then groups at small blocks 1 .. tailSpread-2, the rest at
    // the last small block. It must cover every partition exactly once.
    std::vector<float> h(70000, 0.0f);
    for (int blockSize : {2, 16, 64, 256}) {
        for (int length = 0; length <= 70000; length += (length < 2000 ? 1 : 97)) {
            BlockConvolver conv(true);
            conv.LoadImpulse(h.data(), length, blockSize);
            const int H = conv.HeadCount(), T = conv.TailCount();
            const int per = conv.TailPerBlock(), spread = conv.TailSpread();
            ASSERT_GE(T, 1);
            ASSERT_GE(per, 1) << length;
            ASSERT_LE(per, T) << length;
            ASSERT_GE(spread, 2) << length;
            ASSERT_LE(spread, H) << length;
            ASSERT_LE(per * (spread - 1), T) << length;
            ASSERT_GE(conv.LargeBlockSize(), 2 * blockSize);
            ASSERT_GE(H * blockSize + T * conv.LargeBlockSize(), length);
        }
    }
}

TEST(BlockConvolver, SameLengthLoadKeepsPlanAndHistory)
{
    const std::vector<float> h1 = DecayingResponse(700, 5u);
    const std::vector<float> h2 = DecayingResponse(700, 6u);
    const std::vector<float> x = Noise(6000, 7u);

    // Reference: the second response applied to the whole signal, with the
    // switch at a point where the first response's contribution is known.
    BlockConvolver conv(true);
    conv.LoadImpulse(h1.data(), 700, 64);
    std::vector<float> y(6000);
    conv.Process(x.data(), y.data(), 3000);
    conv.LoadImpulse(h2.data(), 700, 128); // block size ignored: same length
    EXPECT_EQ(conv.BlockSize(), 64);
    conv.Process(x.data() + 3000, y.data() + 3000, 3000);

    // Long after the switch the output is the second response's, including
    // the signal that entered before the load.
    const std::vector<double> ref = DirectConvolution(x, h2);
    for (int i = 4500; i < 6000; ++i)
        ASSERT_NEAR(y[i], ref[i - 64], 1e-4) << i;
}

TEST(BlockConvolver, ResetSilencesTheHistoryAtOnce)
{
    const std::vector<float> h = DecayingResponse(5000, 8u);
    BlockConvolver conv(true);
    conv.LoadImpulse(h.data(), 5000, 64);
    // L = 256 (4 small blocks); stop one small block into a large block, when
    // tail products of the last large block are still due.
    ASSERT_EQ(conv.HeadCount(), 4);
    const int n = 17 * 64 + 10;
    const std::vector<float> x = Noise(n, 9u);
    std::vector<float> y(n);
    conv.Process(x.data(), y.data(), n);
    conv.Reset();
    const std::vector<float> silence(8000, 0.0f);
    std::vector<float> z(8000, 1.0f);
    conv.Process(silence.data(), z.data(), 8000);
    for (int i = 0; i < 8000; ++i)
        ASSERT_EQ(z[i], 0.0f) << i;
}

TEST(BlockConvolver, UnloadedWritesSilenceAndRejectsBadBlockSize)
{
    BlockConvolver conv(true);
    EXPECT_FALSE(conv.IsLoaded());
    std::vector<float> buf(100, 1.0f);
    conv.Process(buf.data(), buf.data(), 100);
    for (float v : buf)
        EXPECT_EQ(v, 0.0f);
    conv.Reset(); // nothing to clear, must not crash

    const std::vector<float> h(10, 0.5f);
    EXPECT_THROW(conv.LoadImpulse(h.data(), 10, 48), std::invalid_argument);
    EXPECT_THROW(conv.LoadImpulse(h.data(), 10, 0), std::invalid_argument);
    EXPECT_FALSE(conv.IsLoaded());
    conv.LoadImpulse(nullptr, 25, 16); // null response: planned as empty
    EXPECT_TRUE(conv.IsLoaded());
    EXPECT_EQ(conv.ImpulseLength(), 0);
}

TEST(BlockConvolver, NormaliseOnLoadOnlyAttenuates)
{
    std::vector<float> loud(512, 0.0f);
    loud[0] = 50.0f;
    std::vector<float> soft(512, 0.0f);
    soft[0] = 0.5f;
    for (const auto& [h, expectGain] : {std::pair{loud, 1.0 / (50.0 * 0.55)}, std::pair{soft, 1.0}}) {
        BlockConvolver conv(true);
        conv.SetNormalizeOnLoad(true);
        conv.LoadImpulse(h.data(), 512, 64);
        std::vector<float> x(300, 0.0f);
        x[0] = 1.0f;
        std::vector<float> y(300);
        conv.Process(x.data(), y.data(), 300);
        EXPECT_NEAR(y[64], h[0] * expectGain, 1e-4);
    }
}

TEST(BlockConvolver, SpectrumMultiplyAddIsTheComplexProductInPacking)
{
    const std::vector<float> x = Noise(16, 1u), h = Noise(16, 2u);
    std::vector<float> acc(16, 1.0f);
    BlockConvolver::SpectrumMultiplyAdd(acc.data(), x.data(), h.data(), 16);
    EXPECT_FLOAT_EQ(acc[0], 1.0f + x[0] * h[0]);
    EXPECT_FLOAT_EQ(acc[1], 1.0f + x[1] * h[1]);
    for (int k = 1; k < 8; ++k) {
        EXPECT_NEAR(acc[2 * k], 1.0f + x[2 * k] * h[2 * k] - x[2 * k + 1] * h[2 * k + 1], 1e-6);
        EXPECT_NEAR(acc[2 * k + 1], 1.0f + x[2 * k + 1] * h[2 * k] + x[2 * k] * h[2 * k + 1], 1e-6);
    }
}

// The tail works on split spectra: the same product in another layout. From
// bin 8 on it rounds as the packed form of the same instruction set, bit for
// bit; the first bins are done one at a time.
TEST(BlockConvolver, SplitMultiplyAddIsThePackedProductRearranged)
{
    for (const int bins : {4, 8, 64}) {
        for (const bool wide : {false, true}) {
            if (wide && !CpuFeatures::HasWide())
                continue;
            const std::vector<float> x = Noise(2 * bins, 5u), h = Noise(2 * bins, 6u), start = Noise(2 * bins, 7u);
            std::vector<float> packed = start;
            if (wide)
                BlockConvolver::SpectrumMultiplyAddWide(packed.data(), x.data(), h.data(), 2 * bins);
            else
                BlockConvolver::SpectrumMultiplyAddBaseline(packed.data(), x.data(), h.data(), 2 * bins);

            std::vector<float> xs(x.size()), hs(h.size()), acc(start.size()), back(start.size());
            BlockConvolver::SplitSpectrum(xs.data(), x.data(), bins);
            BlockConvolver::SplitSpectrum(hs.data(), h.data(), bins);
            BlockConvolver::SplitSpectrum(acc.data(), start.data(), bins);
            if (wide)
                BlockConvolver::SplitMultiplyAddWide(acc.data(), xs.data(), hs.data(), bins);
            else
                BlockConvolver::SplitMultiplyAddBaseline(acc.data(), xs.data(), hs.data(), bins);
            BlockConvolver::PackSpectrum(back.data(), acc.data(), bins);

            for (int k = 0; k < 2 * bins; ++k) {
                if (k >= 16)
                    ASSERT_EQ(back[k], packed[k]) << bins << " bins, wide " << wide << ", float " << k;
                else
                    ASSERT_NEAR(back[k], packed[k], 1e-6f) << bins << " bins, wide " << wide << ", float " << k;
            }
        }
    }
}

} // namespace
