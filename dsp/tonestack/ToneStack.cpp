#include "ToneStack.h"

#include "ThreeKnobNetwork.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kg {

namespace {

constexpr double kOhm = 1.0;
constexpr double kKilo = 1e3;
constexpr double kMega = 1e6;
constexpr double kNano = 1e-9;
constexpr double kPico = 1e-12;

double Taper(double p) noexcept
{
    return ToneStack::AudioTaper(p, 10.0);
}

/** Bass potentiometer of resistance r as a log-law variable resistance. */
double BassLaw(double p, double r) noexcept
{
    return (1.0 - std::max(0.01, Taper(p))) * r;
}

/** A potentiometer of resistance r split by its wiper at `lower` (0..1 from the bottom). */
void Split(double lower, double r, double& upperPart, double& lowerPart) noexcept
{
    lowerPart = lower * r;
    upperPart = (1.0 - lower) * r;
}

} // namespace

ToneStack::ToneStack() noexcept = default;

double ToneStack::AudioTaper(double x, double a) noexcept
{
    const double v = std::log10((1.0 - x) * a + 1.0) / std::log10(a + 1.0);
    return std::clamp(v, 0.0, 1.0);
}

void ToneStack::SetSampleRate(float rate) noexcept
{
    if (!(rate > 0.0f) || rate == rate_)
        return;
    rate_ = rate;
    Recompute();
}

void ToneStack::SetModel(unsigned model) noexcept
{
    if (model >= kModelCount || static_cast<int32_t>(model) == model_)
        return;
    Reset();
    model_ = static_cast<int32_t>(model);
    Recompute();
}

void ToneStack::SetControls(float p1, float p2, float p3, float p4, bool switchOn) noexcept
{
    if (p1 == controls_[0] && p2 == controls_[1] && p3 == controls_[2] && p4 == controls_[3] && switchOn == switchOn_)
        return;
    controls_ = {std::max(p1, 1e-6f), std::max(p2, 1e-6f), std::max(p3, 1e-6f), p4};
    switchOn_ = switchOn;
    Recompute();
}

void ToneStack::SetOutputLevel(float level) noexcept
{
    outputLevel_ = level;
}

void ToneStack::Reset() noexcept
{
    w_.fill(0.0);
}

double ToneStack::ProcessSample(double x) noexcept
{
    w_[4] = w_[3];
    w_[3] = w_[2];
    w_[2] = w_[1];
    w_[1] = w_[0];
    w_[0] = x - a_[1] * w_[1] - a_[2] * w_[2] - a_[3] * w_[3] - a_[4] * w_[4];
    return (b_[0] * w_[0] + b_[1] * w_[1] + b_[2] * w_[2] + b_[3] * w_[3] + b_[4] * w_[4]) * outputLevel_;
}

void ToneStack::BilinearTransform(const double an[5], const double ad[5], double g, double rate, double b[5],
                                  double a[5]) noexcept
{
    const double K = 2.0 * rate;
    const double K2 = K * K, K3 = K2 * K, K4 = K3 * K;
    int order;
    if (ad[4] != 0.0)
        order = 4;
    else if (ad[3] != 0.0)
        order = 3;
    else if (ad[2] == 0.0)
        order = 1;
    else
        order = 2;
    for (int i = 0; i < 5; ++i)
        b[i] = a[i] = 0.0;

    // Each row maps the analog coefficients c0..c4 to one digital coefficient.
    auto apply = [&](const double* c, double* out, double scale) {
        switch (order) {
        case 4:
            out[0] = c[0] + c[1] * K + c[2] * K2 + c[3] * K3 + c[4] * K4;
            out[1] = 4 * c[0] + 2 * c[1] * K - 2 * c[3] * K3 - 4 * c[4] * K4;
            out[2] = 6 * c[0] - 2 * c[2] * K2 + 6 * c[4] * K4;
            out[3] = 4 * c[0] - 2 * c[1] * K + 2 * c[3] * K3 - 4 * c[4] * K4;
            out[4] = c[0] - c[1] * K + c[2] * K2 - c[3] * K3 + c[4] * K4;
            break;
        case 3:
            out[0] = c[0] + c[1] * K + c[2] * K2 + c[3] * K3;
            out[1] = 3 * c[0] + c[1] * K - c[2] * K2 - 3 * c[3] * K3;
            out[2] = 3 * c[0] - c[1] * K - c[2] * K2 + 3 * c[3] * K3;
            out[3] = c[0] - c[1] * K + c[2] * K2 - c[3] * K3;
            break;
        case 2:
            out[0] = c[0] + c[1] * K + c[2] * K2;
            out[1] = 2 * c[0] - 2 * c[2] * K2;
            out[2] = c[0] - c[1] * K + c[2] * K2;
            break;
        default:
            out[0] = c[0] + c[1] * K;
            out[1] = c[0] - c[1] * K;
            break;
        }
        for (int i = 0; i <= order; ++i)
            out[i] *= scale;
    };
    double D = ad[0] + ad[1] * K;
    if (order >= 2)
        D += ad[2] * K2;
    if (order >= 3)
        D += ad[3] * K3;
    if (order >= 4)
        D += ad[4] * K4;
    apply(an, b, g / D);
    apply(ad, a, 1.0 / D);
    a[0] = 1.0;
}

void ToneStack::Recompute() noexcept
{
    b_.fill(0.0);
    a_.fill(0.0);
    if (model_ >= 14 || model_ < 0) {
        b_[0] = a_[0] = 1.0;
        return;
    }
    an_.fill(0.0);
    ad_.fill(0.0);
    gain_ = 1.0;
    if (model_ == 5)
        Model5();
    else
        ThreeKnobModel(model_);
    BilinearTransform(an_.data(), ad_.data(), gain_, rate_, b_.data(), a_.data());
}

void ToneStack::Model5() noexcept
{
    controls_[0] = std::clamp(controls_[0], 0.01f, 0.99f);
    controls_[2] = std::clamp(controls_[2], 0.01f, 0.99f);
    const double p1 = controls_[0], p2 = controls_[1], p3 = controls_[2], p4 = controls_[3];
    const double Rb = (1.0 - Taper(p1)) * 1e6;
    const double Rt1 = (1.0 - p3) * 220e3;
    const double Rt2 = p3 * 220e3;
    const double Rm1 = (1.0 - p2) * 25e3;
    const double Rm2 = p2 * 25e3;
    const double C = switchOn_ ? 680e-12 : 500e-12;
    const double Rx = switchOn_ ? p4 * 25e3 : (p4 > 0.5 ? 100e3 : 1.0);
    const double S = Rb + Rm1;

    an_[0] = 0.0;
    an_[1] = 0.04 * Rm2 + 0.02 * S + 1e6 * C * Rm2 + 1e6 * C * Rt2 + 1e6 * C * S;
    an_[2] = 2.64e-6 * Rm2 + 1.32e-6 * S + 1946 * C * Rm2 + 1946 * C * Rt2 + 1946 * C * S + 1.2e-10 * Rm2 * Rx +
             4e-10 * Rm2 * S + 6e-11 * Rx * S + 0.04 * C * Rm2 * Rt1 + 0.04 * C * Rm2 * Rt2 + 0.003 * C * Rm2 * Rx +
             0.02 * C * Rm2 * S + 0.02 * C * Rt1 * S + 0.003 * C * Rt2 * Rx + 0.02 * C * Rt2 * S + 0.003 * C * Rx * S;
    an_[3] = 0.12408 * C * Rm2 + 0.12408 * C * Rt2 + 0.12408 * C * S + 2.64e-14 * Rm2 * S + 2.64e-6 * C * Rm2 * Rt1 +
             2.64e-6 * C * Rm2 * Rt2 + 5.64e-6 * C * Rm2 * Rx + 2.012e-5 * C * Rm2 * S + 1.32e-6 * C * Rt1 * S +
             5.64e-6 * C * Rt2 * Rx + 2.012e-5 * C * Rt2 * S + 5.64e-6 * C * Rx * S + 1.2e-18 * Rm2 * Rx * S +
             1.2e-10 * C * Rm2 * Rt1 * Rx + 4e-10 * C * Rm2 * Rt1 * S + 1.2e-10 * C * Rm2 * Rt2 * Rx +
             4e-10 * C * Rm2 * Rt2 * S + 6e-11 * C * Rm2 * Rx * S + 6e-11 * C * Rt1 * Rx * S + 6e-11 * C * Rt2 * Rx * S;
    an_[4] = 1.2408e-9 * C * Rm2 * S + 1.2408e-9 * C * Rt2 * S + 2.64e-14 * C * Rm2 * Rt1 * S +
             2.64e-14 * C * Rm2 * Rt2 * S + 5.64e-14 * C * Rm2 * Rx * S + 5.64e-14 * C * Rt2 * Rx * S +
             1.2e-18 * C * Rm2 * Rt1 * Rx * S + 1.2e-18 * C * Rm2 * Rt2 * Rx * S;
    ad_[0] = 1e6 + Rm2 + Rt2 + S;
    ad_[1] = 1946 + 0.044946 * Rm2 + 0.004946 * Rt2 + 0.003 * Rx + 0.024946 * S + 1e6 * C * Rm2 + 1e6 * C * Rt1 +
             1e6 * C * Rt2 + 1e6 * C * S + 4e-8 * Rm2 * Rt2 + 3e-9 * Rm2 * Rx + 2e-8 * Rm2 * S + 3e-9 * Rt2 * Rx +
             2e-8 * Rt2 * S + 3e-9 * Rx * S + C * Rm2 * Rt1 + C * Rt1 * Rt2 + C * Rt1 * S;
    ad_[2] = 0.12408 + 8.40408e-6 * Rm2 + 5.76408e-6 * Rt2 + 5.64e-6 * Rx + 2.588408e-5 * S + 1946 * C * Rm2 +
             1946 * C * Rt1 + 1946 * C * Rt2 + 1946 * C * S + 1.2264e-10 * Rm2 * Rt2 + 1.2564e-10 * Rm2 * Rx +
             4.8012e-10 * Rm2 * S + 5.64e-12 * Rt2 * Rx + 8.012e-11 * Rt2 * S + 6.564e-11 * Rx * S +
             0.044946 * C * Rm2 * Rt1 + 0.04 * C * Rm2 * Rt2 + 0.003 * C * Rm2 * Rx + 0.02 * C * Rm2 * S +
             0.004946 * C * Rt1 * Rt2 + 0.003 * C * Rt1 * Rx + 0.024946 * C * Rt1 * S + 0.003 * C * Rt2 * Rx +
             0.02 * C * Rt2 * S + 0.003 * C * Rx * S + 1.2e-16 * Rm2 * Rt2 * Rx + 4e-16 * Rm2 * Rt2 * S +
             6e-17 * Rm2 * Rx * S + 6e-17 * Rt2 * Rx * S + 4e-8 * C * Rm2 * Rt1 * Rt2 + 3e-9 * C * Rm2 * Rt1 * Rx +
             2e-8 * C * Rm2 * Rt1 * S + 3e-9 * C * Rt1 * Rt2 * Rx + 2e-8 * C * Rt1 * Rt2 * S + 3e-9 * C * Rt1 * Rx * S;
    ad_[3] = 1.2408e-9 * S + 0.12408 * C * Rm2 + 0.12408 * C * Rt1 + 0.12408 * C * Rt2 + 0.12408 * C * S +
             8.40408e-14 * Rm2 * S + 5.76408e-14 * Rt2 * S + 5.64e-14 * Rx * S + 8.40408e-6 * C * Rm2 * Rt1 +
             2.64e-6 * C * Rm2 * Rt2 + 5.64e-6 * C * Rm2 * Rx + 2.012e-5 * C * Rm2 * S + 5.76408e-6 * C * Rt1 * Rt2 +
             5.64e-6 * C * Rt1 * Rx + 2.588408e-5 * C * Rt1 * S + 5.64e-6 * C * Rt2 * Rx + 2.012e-5 * C * Rt2 * S +
             5.64e-6 * C * Rx * S + 1.2264e-18 * Rm2 * Rt2 * S + 1.2564e-18 * Rm2 * Rx * S + 5.64e-20 * Rt2 * Rx * S +
             1.2264e-10 * C * Rm2 * Rt1 * Rt2 + 1.2564e-10 * C * Rm2 * Rt1 * Rx + 4.8012e-10 * C * Rm2 * Rt1 * S +
             1.2e-10 * C * Rm2 * Rt2 * Rx + 4e-10 * C * Rm2 * Rt2 * S + 6e-11 * C * Rm2 * Rx * S +
             5.64e-12 * C * Rt1 * Rt2 * Rx + 8.012e-11 * C * Rt1 * Rt2 * S + 6.564e-11 * C * Rt1 * Rx * S +
             6e-11 * C * Rt2 * Rx * S + 1.2e-24 * Rm2 * Rt2 * Rx * S + 1.2e-16 * C * Rm2 * Rt1 * Rt2 * Rx +
             4e-16 * C * Rm2 * Rt1 * Rt2 * S + 6e-17 * C * Rm2 * Rt1 * Rx * S + 6e-17 * C * Rt1 * Rt2 * Rx * S;
    ad_[4] = 1.2408e-9 * C * Rm2 * S + 1.2408e-9 * C * Rt1 * S + 1.2408e-9 * C * Rt2 * S +
             8.40408e-14 * C * Rm2 * Rt1 * S + 2.64e-14 * C * Rm2 * Rt2 * S + 5.64e-14 * C * Rm2 * Rx * S +
             5.76408e-14 * C * Rt1 * Rt2 * S + 5.64e-14 * C * Rt1 * Rx * S + 5.64e-14 * C * Rt2 * Rx * S +
             1.2264e-18 * C * Rm2 * Rt1 * Rt2 * S + 1.2564e-18 * C * Rm2 * Rt1 * Rx * S +
             1.2e-18 * C * Rm2 * Rt2 * Rx * S + 5.64e-20 * C * Rt1 * Rt2 * Rx * S +
             1.2e-24 * C * Rm2 * Rt1 * Rt2 * Rx * S;
}

// Every other model is the three-knob network (ThreeKnobNetwork) with its own
// parts and control laws; the fourth-order ones add the loading volume
// potentiometer with its bright capacitor. Parts the circuit table leaves open
// take the usual values of the amplifier family the model stands for.
//
// Each family below fills the network's parts from the knobs and says whether
// the volume control loads the stack. A family that clamps a knob writes the
// clamped value back, so the stored control shows what the circuit uses.
namespace {

using Knobs = std::array<float, 4>;

/**
 * Models 0 and 1: blackface-style stack driving an interactive volume
 * control with a bright capacitor; model 0 has a fixed middle resistor,
 * model 1 a middle control and a bright switch. Loaded.
 */
bool BlackfaceParts(int model, Knobs& k, bool sw, float outputLevel, ThreeKnobNetwork& n) noexcept
{
    float& p1 = k[0];
    const float p2 = k[1], p3 = k[2];
    p1 = std::max(p1, 0.001f);
    const double volume = std::clamp(static_cast<double>(outputLevel), 0.001, 0.98);
    n.r1 = 100 * kKilo;
    n.c1 = 250 * kPico;
    n.c2 = 100 * kNano;
    n.c3 = 47 * kNano;
    n.bass = (1.0 - Taper(p1)) * 250 * kKilo;
    n.trebleLower = (1.0 - Taper(p3)) * 250 * kKilo;
    n.trebleUpper = 250 * kKilo - n.trebleLower;
    if (model == 0) {
        n.midLower = 10 * kKilo;
        n.brightCap = 120 * kPico;
    } else {
        n.midUpper = Taper(p2) * 10 * kKilo;
        n.midLower = 10 * kKilo - n.midUpper;
        n.brightCap = sw ? 120 * kPico : 0.0;
    }
    Split(volume, 1 * kMega, n.volumeUpper, n.volumeLower);
    return true;
}

/** Models 2, 3, 4 and 11: 1 MΩ bass, 22 kΩ (model 11: 20 kΩ) middle, 220 kΩ treble. */
bool MegohmBassParts(int model, const Knobs& k, bool sw, ThreeKnobNetwork& n) noexcept
{
    const float p1 = k[0], p2 = k[1], p3 = k[2];
    n.bass = BassLaw(p1, 1 * kMega);
    Split(std::min(static_cast<double>(p2), 0.999), model == 11 ? 20 * kKilo : 22 * kKilo, n.midUpper, n.midLower);
    Split(p3, 220 * kKilo, n.trebleUpper, n.trebleLower);
    if (model == 2) {
        n.r1 = 100 * kKilo;
        n.c1 = 250 * kPico;
        n.c2 = 100 * kNano;
        n.c3 = 22 * kNano;
    } else if (model == 3 || (model == 4 && !sw)) {
        n.r1 = 33 * kKilo;
        n.c1 = 470 * kPico;
        n.c2 = n.c3 = 22 * kNano;
    } else if (model == 4) {
        n.r1 = 100 * kKilo;
        n.c1 = 940 * kPico;
        n.c2 = n.c3 = 11 * kNano;
    } else {
        n.r1 = 68 * kKilo;
        n.c1 = 470 * kPico;
        n.c2 = n.c3 = 22 * kNano;
    }
    return false;
}

/** Model 6: 250 kΩ bass and treble, 10 kΩ middle, a switched treble capacitor. */
bool SwitchedTrebleCapParts(const Knobs& k, bool sw, ThreeKnobNetwork& n) noexcept
{
    const float p1 = k[0], p2 = k[1], p3 = k[2];
    n.bass = BassLaw(p1, 250 * kKilo);
    Split(std::min(static_cast<double>(p2), 0.999), 10 * kKilo, n.midUpper, n.midLower);
    Split(p3, 250 * kKilo, n.trebleUpper, n.trebleLower);
    n.r1 = 100 * kKilo;
    n.c1 = sw ? 910 * kPico : 160 * kPico;
    n.c2 = 47 * kNano;
    n.c3 = 10 * kNano;
    return false;
}

/**
 * Models 7 and 8: knobs kept off their end stops, the switch halving the
 * bass and middle capacitors; model 8 adds a loading volume control (p4)
 * with a bright capacitor.
 */
bool ClampedKnobParts(int model, Knobs& k, bool sw, ThreeKnobNetwork& n) noexcept
{
    float& p1 = k[0];
    float& p3 = k[2];
    float& p4 = k[3];
    const float p2 = k[1];
    p1 = std::clamp(p1, 0.01f, 0.99f);
    p3 = std::clamp(p3, 0.01f, 0.99f);
    n.bass = (1.0 - Taper(p1)) * 1 * kMega;
    n.trebleUpper = (1.0 - p3) * 250 * kKilo;
    n.trebleLower = p3 * 250 * kKilo;
    n.midUpper = (1.0 - p2) * 20 * kKilo;
    n.midLower = p2 * 20 * kKilo;
    n.r1 = 56 * kKilo;
    n.c2 = n.c3 = sw ? 10 * kNano : 20 * kNano;
    if (model == 7) {
        n.c1 = 220 * kPico;
        return false;
    }
    p4 = std::clamp(p4, 0.01f, 0.99f);
    n.trebleUpper += 1 * kOhm;
    n.c1 = sw ? 440 * kPico : 260 * kPico;
    n.brightCap = 120 * kPico;
    Split(p4, 1 * kMega, n.volumeUpper, n.volumeLower);
    return true;
}

/** Model 9: 250 kΩ bass and treble, a log-law 10 kΩ middle control. */
bool LogMiddleParts(const Knobs& k, ThreeKnobNetwork& n) noexcept
{
    const float p1 = k[0], p2 = k[1], p3 = k[2];
    n.bass = BassLaw(p1, 250 * kKilo);
    n.midLower = (1.0 - std::min(Taper(p2), 0.999)) * 10 * kKilo;
    n.midUpper = 10 * kKilo - n.midLower;
    Split(p3, 250 * kKilo, n.trebleUpper, n.trebleLower);
    n.r1 = 90 * kKilo;
    n.c1 = 250 * kPico;
    n.c2 = 100 * kNano;
    n.c3 = 47 * kNano;
    return false;
}

/** Model 10: no middle control, a fixed 10 kΩ takes its place; 1 MΩ controls. */
bool FixedMiddleParts(const Knobs& k, ThreeKnobNetwork& n) noexcept
{
    const float p1 = k[0], p3 = k[2];
    n.trebleUpper = Taper(p3) * 1 * kMega;
    n.trebleLower = 1 * kMega - n.trebleUpper;
    n.bass = p1 * 1 * kMega;
    n.midLower = 10 * kKilo;
    n.r1 = 100 * kKilo;
    n.c1 = 50 * kPico;
    n.c2 = 22 * kNano;
    n.c3 = 1.1 * kNano;
    return false;
}

/** Model 12: the middle control is a variable resistance, not a divider. */
bool VariableMiddleParts(Knobs& k, ThreeKnobNetwork& n) noexcept
{
    float& p1 = k[0];
    const float p2 = k[1], p3 = k[2];
    p1 = std::max(p1, 0.001f);
    n.bass = (1.0 - Taper(p1)) * 250 * kKilo;
    n.trebleLower = (1.0 - Taper(p3)) * 250 * kKilo;
    n.trebleUpper = 250 * kKilo - n.trebleLower;
    n.midLower = p2 * 50 * kKilo;
    n.r1 = 33 * kKilo;
    n.c1 = 250 * kPico;
    n.c2 = 100 * kNano;
    n.c3 = 47 * kNano;
    return false;
}

/** Model 13: linear controls, the middle set by p4, a bright switch. */
bool LinearControlParts(const Knobs& k, bool sw, ThreeKnobNetwork& n) noexcept
{
    const float p1 = k[0], p3 = k[2], p4 = k[3];
    n.bass = p1 * 100 * kKilo;
    Split(p3, 250 * kKilo, n.trebleUpper, n.trebleLower);
    Split(p4, 10 * kKilo, n.midUpper, n.midLower);
    n.r1 = 47 * kKilo;
    n.c1 = sw ? 940 * kPico : 470 * kPico;
    n.c2 = 220 * kNano;
    n.c3 = 47 * kNano;
    return false;
}

} // namespace

void ToneStack::ThreeKnobModel(int model) noexcept
{
    ThreeKnobNetwork n;
    bool loaded = false;
    switch (model) {
    case 0:
    case 1:
        loaded = BlackfaceParts(model, controls_, switchOn_, outputLevel_, n);
        break;
    case 2:
    case 3:
    case 4:
    case 11:
        loaded = MegohmBassParts(model, controls_, switchOn_, n);
        break;
    case 6:
        loaded = SwitchedTrebleCapParts(controls_, switchOn_, n);
        break;
    case 7:
    case 8:
        loaded = ClampedKnobParts(model, controls_, switchOn_, n);
        break;
    case 9:
        loaded = LogMiddleParts(controls_, n);
        break;
    case 10:
        loaded = FixedMiddleParts(controls_, n);
        break;
    case 12:
        loaded = VariableMiddleParts(controls_, n);
        break;
    default: // 13
        loaded = LinearControlParts(controls_, switchOn_, n);
        break;
    }
    if (loaded)
        n.Loaded(an_.data(), ad_.data());
    else
        n.Unloaded(an_.data(), ad_.data());
}

} // namespace kg
