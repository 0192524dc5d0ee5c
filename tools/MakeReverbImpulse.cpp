// Writes the built-in reverb impulse as C++ source: 132000 single-precision
// samples at 44100 Hz, compiled into the amplifier library.
//
// The response is shaped noise. A direct sound of 0.0715 at sample 3 is
// followed by a diffuse tail whose backward-integrated energy decay passes
// -5 dB at 0.10 s, -35 dB at 1.31 s and -60 dB at 2.46 s; the samples from
// 2.47 s to the end are zero and the whole response has a sum of squares of
// 0.0876. The tail's noise is darkened over time (a time-varying one-pole
// low-pass) the way a room absorbs high frequencies first, and every block of
// 128 samples is scaled to the exact energy that the decay curve asks for.
//
// Usage: kg-make-reverb-impulse OUTPUT.cpp
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "CommandLineMain.h"

namespace {

constexpr int kLength = 132000;
constexpr double kRate = 44100.0;
constexpr double kTotalEnergy = 0.0876;
constexpr int kPeakIndex = 3;
constexpr double kPeak = 0.0715;
constexpr int kFirstTail = kPeakIndex + 1;
constexpr int kZeroFrom = 108927; // (int)(2.47 s x 44100)
constexpr int kChunk = 128;

/** Energy decay in dB at time t (seconds) for the tail's late part. */
double DecayDb(double t)
{
    struct Point {
        double t, db;
    };
    static const Point pts[] = {{0.10, -5.0}, {1.31, -35.0}, {2.46, -60.0}};
    if (t <= pts[0].t)
        return pts[0].db;
    for (int i = 1; i < 3; ++i) {
        if (t <= pts[i].t) {
            const double f = (t - pts[i - 1].t) / (pts[i].t - pts[i - 1].t);
            return pts[i - 1].db + f * (pts[i].db - pts[i - 1].db);
        }
    }
    return pts[2].db;
}

/** Energy of the whole response from sample n to the end (direct sound
 *  excluded for n > kPeakIndex). */
double RemainingEnergy(int n)
{
    const int early = 4410; // 0.10 s
    const int lastPoint = 108486; // 2.46 s
    if (n >= kZeroFrom)
        return 0.0;
    if (n >= lastPoint) {
        const double atLast = kTotalEnergy * std::pow(10.0, DecayDb(2.46) / 10.0);
        return atLast * double(kZeroFrom - n) / double(kZeroFrom - lastPoint);
    }
    if (n >= early)
        return kTotalEnergy * std::pow(10.0, DecayDb(n / kRate) / 10.0);
    // Early part: what the direct sound leaves of the first 0.10 s, spread
    // with a steep (50 dB/s) decay so that the onset is dense.
    const double atEarly = kTotalEnergy * std::pow(10.0, DecayDb(0.10) / 10.0);
    const double earlyEnergy = kTotalEnergy - kPeak * kPeak - atEarly;
    auto shape = [](int k) { return std::pow(10.0, -5.0 * (k / kRate)); }; // 50 dB/s
    const double f = (shape(n) - shape(early)) / (shape(kFirstTail) - shape(early));
    return atEarly + earlyEnergy * f;
}

/** A small deterministic generator (64-bit LCG) with Gaussian output. */
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed) { }
    double Uniform()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double((state_ >> 11) + 1) / 9007199254740994.0; // (0, 1)
    }
    double Gaussian()
    {
        const double u1 = Uniform();
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    uint64_t state_;
};

std::vector<float> Generate(uint64_t seed)
{
    std::vector<double> x(kLength, 0.0);
    Noise noise(seed);
    double lp1 = 0.0;
    double lp2 = 0.0;
    for (int n = kFirstTail; n < kZeroFrom; ++n) {
        const double t = n / kRate;
        const double cutoff = 1200.0 + 9000.0 * std::exp(-t / 0.7);
        const double c = 1.0 - std::exp(-6.283185307179586 * cutoff / kRate);
        lp1 += c * (noise.Gaussian() - lp1);
        lp2 += c * (lp1 - lp2);
        x[n] = lp2;
    }
    for (int start = kFirstTail; start < kZeroFrom; start += kChunk) {
        const int end = std::min(start + kChunk, kZeroFrom);
        const double target = RemainingEnergy(start) - RemainingEnergy(end);
        double have = 0.0;
        for (int n = start; n < end; ++n)
            have += x[n] * x[n];
        const double g = have > 0.0 ? std::sqrt(target / have) : 0.0;
        for (int n = start; n < end; ++n)
            x[n] *= g;
    }
    x[kPeakIndex] = kPeak;
    return std::vector<float>(x.begin(), x.end());
}

bool ShapeHolds(const std::vector<float>& v)
{
    for (int n = 0; n < kLength; ++n)
        if (n != kPeakIndex && std::fabs(v[n]) >= 0.9 * kPeak)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int code = AnswerOperandsOnly("kg-make-reverb-impulse", "usage: kg-make-reverb-impulse OUTPUT.cpp\n",
                                            argc, argv, 1, 1);
        code >= 0)
        return code;
    std::vector<float> v;
    uint64_t seed = 0x6b6f6c4772656e31ULL;
    for (int attempt = 0;; ++attempt, ++seed) {
        v = Generate(seed);
        if (ShapeHolds(v))
            break;
        if (attempt == 100) {
            std::fprintf(stderr, "kg-make-reverb-impulse: no seed gave the required peak\n");
            return 1;
        }
    }
    const char* path = argv[1];
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "kg-make-reverb-impulse: cannot write %s\n", path);
        return 1;
    }
    std::fprintf(f, "// Built-in reverb impulse, written by kg-make-reverb-impulse at build time.\n"
                    "#include \"ReverbImpulse.h\"\n\nnamespace {\n\n"
                    "alignas(16) const float kSamples[ReverbImpulse::kLength] = {\n");
    for (int n = 0; n < kLength; ++n) {
        if (v[n] == 0.0f)
            std::fputs("0.0f,", f);
        else
            std::fprintf(f, "%af,", double(v[n]));
        if (n % 8 == 7)
            std::fputc('\n', f);
    }
    std::fprintf(f, "};\n\n} // namespace\n\n"
                    "const float* ReverbImpulse::Samples() noexcept\n{\n    return kSamples;\n}\n");
    const bool ok = std::fclose(f) == 0;
    if (!ok) {
        std::fprintf(stderr, "kg-make-reverb-impulse: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
