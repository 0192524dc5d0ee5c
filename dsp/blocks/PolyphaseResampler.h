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
 *   of the two rates reduced by their greatest common divisor (up, down)
 *   with one of two filters (see Filter): the short one the plug-in's
 *   impulse responses have always been converted with, or the sharp one
 *   that keeps what a signal holds (sound files, and responses converted
 *   down). Its Timing says where its outputs lie in time (see there); it is
 *   the same for both filters.
 *
 * Either filter is kept only while it takes at most kLargestFilterTable
 * (short) or kLargestSharpTable (sharp) floats; a longer one (co-prime
 * rates such as 44101 -> 48000 have 48000 phases) is never stored: each
 * output computes its taps, bit for bit the values a stored filter would
 * hold, so the memory stays small whatever the ratio and the output is the
 * same either way.
 *
 * Construction designs the filters and allocates (main thread). `Up`, `Down`,
 * `Convert`, `ConvertWhole` and `ClearHistory` allocate nothing and are
 * noexcept; one object serves one thread at a time.
 */
class PolyphaseResampler {
public:
    /** Oversampler: factors >= 1, filter lengths multiples of their factor
     *  (std::invalid_argument otherwise). */
    PolyphaseResampler(int up, int lengthA, int down, int lengthB);

    /** Longest short rate-converter filter that is designed up front and
     *  kept. */
    static constexpr int kLargestFilterTable = 5 * 4096;
    /** Most taps of all phases together that a sharp converter keeps (it
     *  has up phases of 48 taps, times down / up when the rate falls). */
    static constexpr int kLargestSharpTable = 1 << 16;
    /** Largest up or down term of a rate conversion. */
    static constexpr int kLargestRatioTerm = 100000000;

    /** Largest factor by which a sharp converter lowers the rate: its filter
     *  spans 48 output frames, as many input frames as that times the factor. */
    static constexpr int kLargestSharpDecimation = 1024;

    /** Where a rate converter's output k lies in time, in input frames. */
    enum class Timing {
        /** At k x down / up - 1 - (5 up - 1) / (2 up), late by the short
         *  filter's delay, (7 up - 1) / (2 down) output frames (about 3.5
         *  input frames), whichever the filter: the first outputs come from
         *  the cleared history before the first input. */
        kTrailing,
        /** At k x down / up, exactly: the filter's delay is taken off by
         *  starting the conversion that far into the input. Its delay is
         *  whole: the short filter has an odd length for this (for an even
         *  up it is designed one tap shorter, its last tap 0). The last
         *  outputs need inputs past the signal's end: convert silence after
         *  it. */
        kAligned,
    };

    /** The lowpass filter of a rate converter. */
    enum class Filter {
        /** Five taps per phase of a Hamming-windowed least-squares filter of
         *  5 x up taps cut at 1 / max(up, down) of the up-sampled Nyquist
         *  frequency. Too short for its cutoff: a tone loses up to 10 dB
         *  when the rate falls (1.5 dB at 96000 -> 48000 Hz), and images and
         *  aliases come through only 7 to 20 dB down. The plug-in's
         *  responses at host rates from 44100 Hz up keep it, and so the
         *  samples they have always had. */
        kShort,
        /** A sinc cut at 0.45 cycles per sample of the lower of the two
         *  rates under a Kaiser window (beta 7.5) 48 of those samples long,
         *  taken from one finely tabulated kernel shared by all converters:
         *  a tone up to 0.8 of the lower Nyquist frequency keeps its level
         *  within 0.01 dB, and from that Nyquist frequency up everything is
         *  at least 70 dB down, so no image, alias or spur reaches 60 dB
         *  below a tone. Each output costs 48 multiplications, times the
         *  factor by which the rate falls. */
        kSharp,
    };

    /** Rate converter from rateIn to rateOut (both > 0 and their reduced
     *  terms at most kLargestRatioTerm, and for the sharp filter rateIn at
     *  most kLargestSharpDecimation x rateOut, else std::invalid_argument). */
    PolyphaseResampler(int rateIn, int rateOut, Timing timing = Timing::kTrailing, Filter filter = Filter::kShort);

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

    /** Converts one whole signal of n samples from a cleared history (it
     *  clears it first), followed by as much silence as the filter reads:
     *  writes every output k with k x down < (n + 1) x up (the outputs a
     *  short trailing converter writes for the signal alone) and returns
     *  their count. When up > down, up to up / down more may come out. */
    int ConvertWhole(const float* in, int n, float* out) noexcept;

    /** Clears both delay lines and the conversion phase, as after
     *  construction, so that the next signal starts from silence. */
    void ClearHistory() noexcept;

    /** The conversion phase after construction and ClearHistory, in steps of
     *  the up-sampled rate: converting n inputs from phase p writes every
     *  output k with p + k x down < (n + 1) x up, and leaves the phase at
     *  p + written x down - n x up. */
    int64_t StartPhase() const noexcept { return startPhase; }
    /** How late a rate converter's output is against its input, in output
     *  frames (see Timing). */
    double Delay() const noexcept;

    /** The filter that converts the plug-in's impulse responses (recorded
     *  at 44100 or 48000 Hz) to a host's rate: below 44100 Hz, where every
     *  such conversion lowers the rate, the sharp one; from 44100 Hz up the
     *  short one, so that those responses keep the samples they have
     *  always had. */
    static Filter ResponseFilter(double hostRate) noexcept
    {
        return hostRate < 44100.0 ? Filter::kSharp : Filter::kShort;
    }

    /** Euclid's algorithm. */
    static int GreatestCommonDivisor(int a, int b) noexcept;

    int InterpolationFactor() const noexcept { return interpolation; }
    int DecimationFactor() const noexcept { return decimation; }
    /** The up-sampled filters' lengths (0 for a sharp converter, whose
     *  filter is a kernel read at each phase's own times). */
    int FilterLengthA() const noexcept { return lengthA; }
    int FilterLengthB() const noexcept { return lengthB; }
    /** Taps per phase; a sharp converter's are all in A. */
    int TapsPerPhaseA() const noexcept { return tapsPerPhaseA; }
    int TapsPerPhaseB() const noexcept { return tapsPerPhaseB; }
    /** The filters as designed (A includes its gain of `interpolation`). A
     *  rate converter keeps only A, and only up to kLargestFilterTable taps
     *  (empty: its taps are computed as they are needed); a sharp one keeps
     *  phase p's taps at p x TapsPerPhaseA(), the oldest input's first. */
    const std::vector<float>& CoefficientsA() const noexcept { return coeffA; }
    const std::vector<float>& CoefficientsB() const noexcept { return coeffB; }
    /** Floats held for filters, delay lines and work space. */
    size_t StoredFloats() const noexcept;

private:
    void Design(double cutoff);
    void AllocateWork();
    void PlanSharp(Timing timing);
    /** Tap i of the short converter's filter, as the stored filter holds it. */
    float ConverterTap(int i) const noexcept;
    template <class TapAt>
    int ConvertWith(const float* in, int n, float* out, TapAt tap) noexcept;
    /** Writes the sharp filter's taps of phase p, the oldest input's first. */
    void SharpTaps(int64_t p, float* out) const noexcept;
    template <class TapsAt>
    int ConvertSharp(const float* in, int n, float* out, TapsAt tapsAt) noexcept;
    /** The conversion's steps through the phases, for either filter: `take`
     *  puts an input into the history, `output` gives the output at a phase. */
    template <class Take, class Output>
    int Steps(const float* in, int n, float* out, Take take, Output output) noexcept;

    int64_t phase = 0;
    int64_t startPhase = 0;
    /** Twice the filter's middle, in steps of the up-sampled rate from the
     *  first tap of phase 0 (a sharp trailing filter's may fall between). */
    int64_t middle2 = 0;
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
    Filter filter = Filter::kShort;
    // A sharp converter's history is delayA, twice its taps long, the
    // oldest input at delayA[ringAt]; sharpWork holds one phase's computed
    // taps.
    int32_t ringAt = 0;
    std::vector<float> sharpWork;
};
