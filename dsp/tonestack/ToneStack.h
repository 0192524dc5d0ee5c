#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace kg {

/** The passive tone-control network of a guitar amplifier as a digital IIR
 *  filter of order up to 4: one of 14 circuit models (0..13) or the flat
 *  setting 14. Each model turns up to four control positions and a switch into
 *  an analog transfer function, which the bilinear transform makes digital.
 *
 *  Threads: one owner; every method is [audio thread] safe (nothing allocates
 *  after construction) and none may be called concurrently with another. */
class ToneStack {
public:
    /** Number of settings: models 0..13 and the flat setting 14. */
    static constexpr unsigned kModelCount = 15;
    /** The setting that passes the signal unchanged (times the output level). */
    static constexpr unsigned kFlatModel = 14;

    /** Rate 44100 Hz, controls 0.5, output level 1, switch off, model 0 and
     *  every coefficient 0: the output is silence until a setter changes a
     *  value. */
    ToneStack() noexcept;

    /** Ignored unless rate > 0 and it differs from the stored rate; then
     *  recomputes the coefficients and keeps the filter state. */
    void SetSampleRate(float rate) noexcept;
    /** Ignored unless model < 15 and it differs from the stored model; then
     *  clears the state and recomputes. */
    void SetModel(unsigned model) noexcept;
    /** Does nothing when all five equal the stored values; otherwise stores
     *  them (p1..p3 raised to at least 1e-6) and recomputes, keeping the state.
     *  In the models that name them p1 is bass, p2 middle, p3 treble. */
    void SetControls(float p1, float p2, float p3, float p4, bool switchOn) noexcept;
    /** Scales every output sample; models 0 and 1 also read it as the position
     *  of their volume control (at the next recompute). */
    void SetOutputLevel(float level) noexcept;
    /** Clears the filter state. */
    void Reset() noexcept;
    /** One sample through the filter (direct form II). */
    double ProcessSample(double x) noexcept;

    /** Rotation-to-resistance law of a logarithmic potentiometer:
     *  log10((1 - x) a + 1) / log10(a + 1), clamped to [0, 1]. */
    static double AudioTaper(double x, double a) noexcept;

    /** Bilinear transform (no pre-warping, K = 2 rate) of an analog transfer
     *  function given in ascending powers of s; order from the highest non-zero
     *  denominator coefficient. b[0..4], a[0..4] with a[0] = 1. */
    static void BilinearTransform(const double an[5], const double ad[5], double gain, double rate, double b[5],
                                  double a[5]) noexcept;

    float SampleRate() const noexcept { return rate_; }
    unsigned Model() const noexcept { return static_cast<unsigned>(model_); }
    bool SwitchOn() const noexcept { return switchOn_; }
    float OutputLevel() const noexcept { return outputLevel_; }
    /** Stored control position i (0..3), after any clamping a model applies. */
    float Control(int i) const noexcept { return controls_[static_cast<std::size_t>(i & 3)]; }
    const std::array<double, 5>& DigitalNumerator() const noexcept { return b_; }
    const std::array<double, 5>& DigitalDenominator() const noexcept { return a_; }
    /** Analog numerator and denominator, ascending powers of s. */
    const std::array<double, 5>& AnalogNumerator() const noexcept { return an_; }
    const std::array<double, 5>& AnalogDenominator() const noexcept { return ad_; }

private:
    void Recompute() noexcept;
    void Model5() noexcept;
    void ThreeKnobModel(int model) noexcept;

    float rate_ = 44100.0f;
    std::array<float, 4> controls_{0.5f, 0.5f, 0.5f, 0.5f};
    float outputLevel_ = 1.0f;
    bool switchOn_ = false;
    int32_t model_ = 0;
    double gain_ = 1.0;
    std::array<double, 5> b_{};
    std::array<double, 5> a_{};
    std::array<double, 5> an_{};
    std::array<double, 5> ad_{};
    std::array<double, 5> w_{};
};

} // namespace kg
