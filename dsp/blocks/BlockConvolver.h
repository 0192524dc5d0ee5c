#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "AlignedVector.h"

class RealFFT;

/**
 * Convolves one mono signal with a long impulse response at a fixed latency
 * of one small block (N samples).
 *
 * The response is split into a head of equal partitions of N samples
 * (transforms of 2N) and a tail of equal partitions of L samples (a power of
 * two of at least 2N, transforms of 2L). The tail keeps the spectra of the
 * last input blocks; the products for each large output block are spread
 * over the small blocks of the two large blocks before it, so that the cost
 * per small block stays even and each response spectrum read serves two
 * outputs. Output = dryGain x (input delayed by N) + wetGain x (input
 * convolved with the response, delayed by N).
 *
 * Threads: `LoadImpulse` and `Reset` must not run while `Process` runs. A load
 * of a new length plans and allocates (main thread); a load of the same
 * length only transforms the response into preallocated spectra and may run
 * on the audio thread between blocks. `Process` is noexcept and allocates
 * nothing. The gains may be set from any thread.
 */
class BlockConvolver {
public:
    /** Empty convolver; with `withDefaults` dry gain 0 and wet gain 1, else
     *  both gains 0. */
    explicit BlockConvolver(bool withDefaults);
    ~BlockConvolver();

    BlockConvolver(const BlockConvolver&) = delete;
    BlockConvolver& operator=(const BlockConvolver&) = delete;

    /** [any thread] Gain of the delayed input; used from the next block. */
    void SetDryGain(float gain) noexcept;
    /** [any thread] Gain of the convolved signal; used from the next block. */
    void SetWetGain(float gain) noexcept;

    /** Installs a response of `length` samples (a null or negative-length
     *  response counts as empty: the wet path is then silent). When the
     *  length differs from the loaded one (or nothing is loaded yet) the
     *  convolver is planned for small blocks of `blockSize` samples, a power
     *  of two >= 2 (std::invalid_argument otherwise), and every buffer is
     *  reallocated and cleared; a load of the same length keeps the plan, the
     *  block size and the running signal history. */
    void LoadImpulse(const float* ir, int length, int blockSize);

    /** [audio thread] Filters `count` samples; in and out may be the same
     *  buffer. Writes silence while no response has been loaded. */
    void Process(const float* in, float* out, int count) noexcept;

    /** [audio thread] `a.Process(in, outA, count)` and `b.Process(in,
     *  outB, count)` with the same results, where the input's transforms,
     *  the same for both when they are in step, are taken once. `in` may be
     *  `outA` or `outB`. */
    static void ProcessPair(BlockConvolver& a, BlockConvolver& b, const float* in, float* outA, float* outB,
                            int count) noexcept;

    /** [audio thread] Clears the signal history; plan and response stay. */
    void Reset() noexcept;

    /** Scales responses loaded from now on so that their loudest band sits
     *  near unity (never amplifies). Off after construction. */
    void SetNormalizeOnLoad(bool on) noexcept { normalizeOnLoad = on; }

    /** acc += x * h, bin by bin, on spectra in the packing of `RealFFT`. */
    static void SpectrumMultiplyAdd(float* acc, const float* x, const float* h, int size) noexcept;
    /** The same on the baseline instruction set, and with AVX2 and fused
     *  multiply-adds (only where `CpuFeatures::HasWide`). */
    static void SpectrumMultiplyAddBaseline(float* acc, const float* x, const float* h, int size) noexcept;
    static void SpectrumMultiplyAddWide(float* acc, const float* x, const float* h, int size) noexcept;

    /** The same product on split spectra of `bins` (a power of two)
     *  complex values: real parts in [0, bins), imaginary parts in [bins,
     *  2 bins), with DC and Nyquist as the real and imaginary part of bin 0.
     *  Bins from 8 on are rounded as in the packed form of the same
     *  instruction set. */
    static void SplitMultiplyAdd(float* acc, const float* x, const float* h, int bins) noexcept;
    static void SplitMultiplyAddBaseline(float* acc, const float* x, const float* h, int bins) noexcept;
    static void SplitMultiplyAddWide(float* acc, const float* x, const float* h, int bins) noexcept;
    /** acc += x * h and accNext += xNext * h: two of the products above
     *  that read the response once. */
    static void SplitMultiplyAddPair(float* acc, float* accNext, const float* x, const float* xNext, const float* h,
                                     int bins) noexcept;
    static void SplitMultiplyAddPairBaseline(float* acc, float* accNext, const float* x, const float* xNext,
                                             const float* h, int bins) noexcept;
    static void SplitMultiplyAddPairWide(float* acc, float* accNext, const float* x, const float* xNext, const float* h,
                                         int bins) noexcept;
    /** Packed spectrum of 2 bins floats to split form, and back. */
    static void SplitSpectrum(float* split, const float* packed, int bins) noexcept;
    static void PackSpectrum(float* packed, const float* split, int bins) noexcept;

    /** Whether a response has been loaded (and `Process` filters). */
    bool IsLoaded() const noexcept { return planned; }
    /** Plan of the loaded response (all 0 before the first load).
     *  TailPerBlock and TailSpread tell the tail's share of one small block
     *  in products; the paired schedule gives each small block about as
     *  many, spread over all of them. */
    int ImpulseLength() const noexcept { return irLength; }
    int BlockSize() const noexcept { return N; }
    int LargeBlockSize() const noexcept { return L; }
    int HeadCount() const noexcept { return headCount; }
    int TailCount() const noexcept { return tailCount; }
    int TailPerBlock() const noexcept { return tailPerBlock; }
    int TailSpread() const noexcept { return tailSpread; }

private:
    void Plan(int blockSize);
    void Allocate();
    void Normalize(std::vector<float>& response, int length) const;
    /** Output of `run` samples from the current position. */
    void WriteRun(float* out, int run, float dry, float wet) const noexcept;
    /** The split spectrum of the completed small input block into the
     *  head's history. */
    void TransformSmallInput() noexcept;
    /** The rest of a small block's end, with the head's history holding its
     *  input's spectrum. A `partner` that has just completed the same large
     *  block from the same input lends its spectrum. */
    void FinishSmallBlock(const BlockConvolver* partner) noexcept;
    /** The head's input spectra, j blocks back at [j]. */
    const float* const* HeadInputs() noexcept;
    /** headSum = the head's output spectrum for the newest small block. */
    void SumHeadProductsWide() noexcept;
    void SumHeadProductsBaseline() noexcept;
    /** Sets up the tail items of the large block that begins. */
    void StartTailPeriod() noexcept;
    /** The tail items of small block `smallBlock` (0 .. headCount-1) of the
     *  current large block. */
    void TailItems(int smallBlock) noexcept;

    // Plan.
    int32_t N = 0;
    int32_t irLength = 0;
    int32_t L = 0;
    int32_t headCount = 0;
    int32_t tailCount = 0;
    int32_t tailPerBlock = 0;
    int32_t tailSpread = 0;
    float headScale = 0.0f;
    float tailScale = 0.0f;
    std::atomic<float> dryGain{0.0f};
    std::atomic<float> wetGain{0.0f};
    bool planned = false;
    bool normalizeOnLoad = false;

    // Signal buffers.
    AlignedVector<float> headInput, headOutput, headOverlap, direct;
    AlignedVector<float> tailInput, tailOutput, tailOverlap;
    AlignedVector<float> smallBuf, largeBuf;
    // Spectra of the last tailCount large input blocks (a ring; the newest at
    // historyNewest) and the sum of tail products for the next large output.
    // The tail's spectra are split into real and imaginary halves: their
    // products, the bulk of the work, then need no shuffles.
    AlignedVector<float> tailHistory, tailAccumulator;
    // The partial sum of the output after that one.
    AlignedVector<float> tailNext;
    std::vector<float> impulse;
    AlignedVector<float> headSpectra, tailSpectra;
    // Split spectra of the last headCount small input blocks (a ring; the
    // newest at headSlot) and the sum of their products for one output.
    AlignedVector<float> headHistory, headSum;
    std::vector<const float*> headInputs;
    std::unique_ptr<RealFFT> smallFFT, largeFFT;

    // Counters.
    int32_t pos = 0;
    int32_t headSlot = 0;
    int32_t historyNewest = 0;
    int32_t blockCount = 0;
    // The tail's schedule: which half of partitions 2 .. tailCount-1 pairs
    // in this large block, its first partition and the block's item count.
    int32_t pairSplit = 1;
    int32_t pairFirst = 2;
    int32_t tailItems = 0;
    bool pairHigh = false;
};
