#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class LowpassFIRDesigner;

/**
 * Changes the sampling rate of a mono float signal with linear-phase FIR
 * lowpass filters applied in polyphase form. Built in one of two ways:
 *
 * - as an oversampler (up, lengthA, down, lengthB): `Up` interpolates by
 *   `up`, `Down` decimates by `down` (the amplifier chain uses (f, 5f, f, 5f)
 *   around its core; a round trip delays a low-frequency signal by 4 samples);
 * - as a rate converter (rateIn, rateOut): `Convert` resamples by the ratio
 *   of the two rates reduced by their greatest common divisor (up, down),
 *   with five taps per phase of a Hamming-windowed filter of 5 x up taps
 *   (used for impulse responses and sound files); its Timing says where
 *   its outputs lie in time (see there). Up to
 *   kLargestFilterTable taps the filter is designed once and kept; a longer
 *   one (co-prime rates such as 44101 -> 48000 need 240000 taps, of which
 *   each output reads five) is never stored: each output computes its five
 *   taps, bit for bit the values a stored filter would hold, so the memory
 *   stays small whatever the ratio and the output is the same either way.
 *
 * Construction designs the filters and allocates (main thread). `Up`, `Down`,
 * `Convert` and `ClearHistory` allocate nothing and are noexcept; one object
 * serves one thread at a time.
 */
class PolyphaseResampler {
public:
    /** Oversampler: factors >= 1, filter lengths multiples of their factor
     *  (std::invalid_argument otherwise). */
    PolyphaseResampler(int up, int lengthA, int down, int lengthB);

    /** Longest rate-converter filter that is designed up front and kept. */
    static constexpr int kLargestFilterTable = 5 * 4096;
    /** Largest up or down term of a rate conversion. */
    static constexpr int kLargestRatioTerm = 100000000;

    /** Where a rate converter's output k lies in time, in input frames. */
    enum class Timing {
        /** At k x down / up - 1, filtered by the whole linear-phase filter:
         *  the first outputs come from the cleared history before the first
         *  input, and what comes out is late by the filter's delay,
         *  (7 up - 1) / (2 down) output frames (about 3.5 input frames). */
        kTrailing,
        /** At k x down / up, exactly: the filter's delay is taken off by
         *  starting the conversion that far into the input. Its delay is
         *  whole because the filter has an odd length: for an even up it is
         *  designed one tap shorter, its last tap 0. The last outputs need
         *  inputs past the signal's end: convert silence after it. */
        kAligned,
    };

    /** Rate converter from rateIn to rateOut (both > 0 and their reduced
     *  terms at most kLargestRatioTerm, else std::invalid_argument). */
    PolyphaseResampler(int rateIn, int rateOut, Timing timing = Timing::kTrailing);

    ~PolyphaseResampler();

    PolyphaseResampler(const PolyphaseResampler&) = delete;
    PolyphaseResampler& operator=(const PolyphaseResampler&) = delete;

    /** Writes n x up samples of the interpolated signal; returns their count. */
    int Up(const float* in, int n, float* out) noexcept;

    /** Writes one sample per `down` input samples (n / down, a remainder is
     *  ignored); returns their count. */
    int Down(const float* in, int n, float* out) noexcept;

    /** Converts n samples and returns the number written; `out` must have
     *  room for n x rateOut / rateIn + 10 samples (exactly: fewer than
     *  (n + 1) x rateOut / rateIn + 1, the extra outputs coming only on the
     *  first call, from the cleared history before the first input). */
    int Convert(const float* in, int n, float* out) noexcept;

    /** Clears both delay lines and the conversion phase, as after
     *  construction, so that the next signal starts from silence. */
    void ClearHistory() noexcept;

    /** The conversion phase after construction and ClearHistory, in steps of
     *  the up-sampled rate: converting n inputs from phase p writes every
     *  output k with p + k x down < (n + 1) x up, and leaves the phase at
     *  p + written x down - n x up. */
    int32_t StartPhase() const noexcept { return startPhase; }
    /** How late a rate converter's output is against its input, in output
     *  frames (see Timing). */
    double Delay() const noexcept;

    /** Euclid's algorithm. */
    static int GreatestCommonDivisor(int a, int b) noexcept;

    int InterpolationFactor() const noexcept { return interpolation; }
    int DecimationFactor() const noexcept { return decimation; }
    int FilterLengthA() const noexcept { return lengthA; }
    int FilterLengthB() const noexcept { return lengthB; }
    int TapsPerPhaseA() const noexcept { return tapsPerPhaseA; }
    int TapsPerPhaseB() const noexcept { return tapsPerPhaseB; }
    /** The filters as designed (A includes its gain of `interpolation`). A
     *  rate converter keeps only A, and only up to kLargestFilterTable taps
     *  (empty: its taps are computed as they are needed). */
    const std::vector<float>& CoefficientsA() const noexcept { return coeffA; }
    const std::vector<float>& CoefficientsB() const noexcept { return coeffB; }
    /** Floats held for filters, delay lines and work space. */
    size_t StoredFloats() const noexcept;

private:
    void Design(double cutoff);
    void AllocateWork();
    /** Tap i of the rate converter's filter, as the stored filter holds it. */
    float ConverterTap(int i) const noexcept;
    template <class TapAt>
    int ConvertWith(const float* in, int n, float* out, TapAt tap) noexcept;

    int32_t phase = 0;
    int32_t startPhase = 0;
    std::vector<float> delayA, delayB;
    std::vector<float> coeffA, coeffB;
    std::unique_ptr<LowpassFIRDesigner> designer;
    int32_t interpolation = 1;
    int32_t decimation = 1;
    int32_t lengthB = 0;
    int32_t lengthA = 0;
    /** Taps of a rate converter's filter that are designed; the rest are 0. */
    int32_t designedA = 0;
    int32_t tapsPerPhaseA = 0;
    int32_t tapsPerPhaseB = 0;
    // `Down`'s input split by phase, each phase's recent history first.
    std::vector<float> downWork;
    int32_t downChunk = 4;
};
