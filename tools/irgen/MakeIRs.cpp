// kg-make-irs FOLDER: writes the impulse-response files the cabinet stage reads
// ("gs02.zvnenc", a speaker grid of 5 x 5 x 5 microphone positions plus a
// far-field reference, and "gm01.zvnenc", a microphone grid of 3 distances x 5
// angles), each at 44100 and 48000 Hz, in the scrambled file format.
//
// The responses are synthetic but shaped like measurements of 12-inch guitar
// speakers in closed 4x12 cabinets and of dynamic microphones: the speaker has
// the cabinet's resonance near 100 Hz, a lively midrange, a presence region
// at 2-4 kHz, cone break-up near 4-5 kHz and a steep fall above it (20 dB and
// more below the midrange at 8 kHz, 35 dB and more at 10 kHz), darker off the
// cone's axis and farther away, with a delay and floor and baffle reflections
// that grow with distance; the microphone has a proximity bass lift that
// falls with distance and a presence peak and treble that fall with angle.
//
// The speaker's magnitude is computed from analog prototypes (so both rates
// describe the same response) and turned into a minimum-phase response by the
// real cepstrum: no pre-ringing, and a fall far steeper than a few low-pass
// sections reach within 1024 samples; its tail is windowed, so it ends
// without a click.

#include "CommandLineMain.h"
#include "ScrambledFloatFile.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kSpeakerLength = 1024;
constexpr int32_t kMicLength = 256;
/** White-noise gain of every speaker response at 44100 Hz. */
constexpr double kSpeakerGain = 0.53;
/** The speaker responses fade out from kFadeStart to kFadeEnd (seconds). */
constexpr double kFadeStart = 0.014;
constexpr double kFadeEnd = 0.021;

/** A second-order section (audio-EQ-cookbook forms). */
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    static Biquad Make(double b0, double b1, double b2, double a0, double a1, double a2)
    {
        return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
    }
    static Biquad LowPass(double f, double q, double rate)
    {
        const double w = 2 * kPi * f / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
        return Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
    }
    static Biquad HighPass(double f, double q, double rate)
    {
        const double w = 2 * kPi * f / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
        return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
    }
    static Biquad Peak(double f, double q, double db, double rate)
    {
        const double A = std::pow(10.0, db / 40), w = 2 * kPi * f / rate, c = std::cos(w);
        const double al = std::sin(w) / (2 * q);
        return Make(1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A);
    }
    static Biquad LowShelf(double f, double db, double rate)
    {
        const double A = std::pow(10.0, db / 40), w = 2 * kPi * f / rate, c = std::cos(w);
        const double al = std::sin(w) / 2 * std::sqrt(2.0), sa = 2 * std::sqrt(A) * al;
        return Make(A * ((A + 1) - (A - 1) * c + sa), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - sa),
                    (A + 1) + (A - 1) * c + sa, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - sa);
    }
    void Run(std::vector<double>& x) const
    {
        double z1 = 0, z2 = 0;
        for (double& v : x) {
            const double y = b0 * v + z1;
            z1 = b1 * v - a1 * y + z2;
            z2 = b2 * v - a2 * y;
            v = y;
        }
    }
};

/** A unit impulse delayed by `seconds` (windowed-sinc fractional delay). */
void AddImpulse(std::vector<double>& x, double seconds, double gain, double rate)
{
    const double at = seconds * rate;
    const int first = int(std::floor(at)) - 8;
    for (int n = std::max(0, first); n < first + 18 && n < int(x.size()); ++n) {
        const double t = n - at;
        const double sinc = std::abs(t) < 1e-9 ? 1.0 : std::sin(kPi * t) / (kPi * t);
        const double win = 0.5 + 0.5 * std::cos(kPi * t / 9.0);
        x[size_t(n)] += gain * sinc * (std::abs(t) < 9.0 ? win : 0.0);
    }
}

/** Scales a response so that its white-noise gain is `target`. */
void Normalise(std::vector<double>& x, double target)
{
    double e = 0;
    for (double v : x)
        e += v * v;
    if (e > 0)
        for (double& v : x)
            v *= target / std::sqrt(e);
}

/** In-place radix-2 FFT (inverse when `inverse`, unscaled). */
void Fft(std::vector<std::complex<double>>& x, bool inverse)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * kPi / double(len) * (inverse ? 1 : -1);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

/** Analog second-order sections evaluated at frequency f (Hz): the
 *  prototypes of the cookbook's digital forms, without their warping. */
namespace analog {
using C = std::complex<double>;
C S(double f, double f0)
{
    return C(0.0, f / f0);
}
C HighPass(double f, double f0, double q)
{
    const C s = S(f, f0);
    return s * s / (s * s + s / q + 1.0);
}
C Peak(double f, double f0, double q, double db)
{
    const double A = std::pow(10.0, db / 40);
    const C s = S(f, f0);
    return (s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0);
}
C LowShelf(double f, double f0, double db)
{
    const double A = std::pow(10.0, db / 40), q = std::sqrt(0.5);
    const C s = S(f, f0);
    return A * (s * s + s * (std::sqrt(A) / q) + A) / (A * s * s + s * (std::sqrt(A) / q) + 1.0);
}
} // namespace analog

/** Magnitude of the speaker at a position (see Speaker) at frequency f. */
double SpeakerMagnitude(double f, double x, double y, double distance)
{
    const double off = std::min(1.0, std::hypot(x - 0.5, y - 0.5) / 0.7071);
    std::complex<double> h = analog::HighPass(f, 75.0, 0.8);
    h *= analog::Peak(f, 105.0, 2.0, 6.0 - 2.0 * distance); // cabinet resonance
    h *= analog::LowShelf(f, 300.0, 4.0 * (1.0 - distance)); // proximity of the cone
    h *= analog::Peak(f, 750.0 + 150.0 * y, 1.2, -4.0 * off); // midrange scoop off axis
    h *= analog::Peak(f, 2600.0 + 400.0 * x, 1.4, 6.0 - 4.0 * off); // presence
    h *= analog::Peak(f, 4400.0 - 300.0 * y, 4.0, 5.0 - 6.0 * off); // cone break-up
    // Above break-up the cone no longer moves as one piece: an eighth-order
    // fall from a corner that drops off axis and with distance.
    const double corner = 5400.0 - 2200.0 * off - 500.0 * distance;
    const double fall = 1.0 / std::sqrt(1.0 + std::pow(f / corner, 16.0));
    return std::abs(h) * fall;
}

/** The first `length` samples of the minimum-phase response whose magnitude
 *  is `magnitude(f)`. */
template <class Magnitude>
std::vector<double> MinimumPhase(Magnitude magnitude, double rate, int length)
{
    const size_t n = 16384;
    std::vector<std::complex<double>> x(n);
    for (size_t k = 0; k <= n / 2; ++k) {
        const double f = rate * double(k) / double(n);
        x[k] = std::log(std::max(magnitude(f), 1e-7)); // floor at -140 dB
        if (k > 0 && k < n / 2)
            x[n - k] = x[k];
    }
    Fft(x, true); // real cepstrum (times n)
    for (size_t i = 1; i < n / 2; ++i) {
        x[i] *= 2.0;
        x[n - i] = 0.0;
    }
    for (auto& v : x)
        v /= double(n);
    Fft(x, false);
    for (auto& v : x)
        v = std::exp(v);
    Fft(x, true);
    std::vector<double> h(static_cast<size_t>(length), 0.0);
    for (int i = 0; i < length; ++i)
        h[size_t(i)] = x[size_t(i)].real() / double(n);
    return h;
}

/** Speaker response at a microphone position: x, y in 0..1 across the cone
 *  (0.5 = centre), distance in 0..1. */
std::vector<double> Speaker(double x, double y, double distance, double rate, int length)
{
    // The arrivals: direct sound, then floor and baffle reflections that come
    // later and stronger with distance.
    std::vector<double> arrivals(size_t(length), 0.0);
    const double delay = 0.0002 + 0.0015 * distance;
    AddImpulse(arrivals, delay, 1.0, rate);
    AddImpulse(arrivals, delay + 0.0021 + 0.0012 * distance, 0.12 + 0.35 * distance, rate);
    AddImpulse(arrivals, delay + 0.0047 + 0.0009 * y, -0.08 - 0.2 * distance, rate);

    const std::vector<double> cone =
        MinimumPhase([&](double f) { return SpeakerMagnitude(f, x, y, distance); }, rate, length);
    std::vector<double> h(size_t(length), 0.0);
    for (int i = 0; i < length; ++i)
        if (arrivals[size_t(i)] != 0.0)
            for (int j = 0; i + j < length; ++j)
                h[size_t(i + j)] += arrivals[size_t(i)] * cone[size_t(j)];
    // The tail fades out over the same span of time at every rate and ends
    // within the shortest response (1024 samples at 48000 Hz), so both rates
    // hold the same response and neither ends with a click.
    for (int i = 0; i < length; ++i) {
        const double t = i / rate;
        h[size_t(i)] *= t < kFadeStart  ? 1.0
                        : t >= kFadeEnd ? 0.0
                                        : 0.5 + 0.5 * std::cos(kPi * (t - kFadeStart) / (kFadeEnd - kFadeStart));
    }
    // One response sampled at a higher rate has smaller samples for the same
    // frequency response (its energy falls with the rate), so the gain is set
    // at 44100 Hz and scaled to the others.
    Normalise(h, kSpeakerGain * std::sqrt(44100.0 / rate));
    return h;
}

/** Microphone response at a distance (0..1) and an angle (0..1 = 0..90 deg). */
std::vector<double> Microphone(double distance, double angle, double rate, int length)
{
    std::vector<double> h(size_t(length), 0.0);
    AddImpulse(h, 0.0002, 1.0, rate);
    Biquad::HighPass(45.0, 0.7, rate).Run(h);
    Biquad::LowShelf(200.0, 7.0 * (1.0 - distance) * (1.0 - 0.5 * angle), rate).Run(h); // proximity
    Biquad::Peak(5200.0, 1.4, 5.0 - 4.0 * angle, rate).Run(h); // presence
    Biquad::LowPass(15000.0 - 8000.0 * angle, 0.7, rate).Run(h);
    Normalise(h, 1.0);
    return h;
}

bool Write(const std::filesystem::path& path, IRFileContents& c)
{
    std::string error;
    if (!WriteIRFile(path.string(), c, error)) {
        std::fprintf(stderr, "kg-make-irs: %s\n", error.c_str());
        return false;
    }
    return true;
}

void Append(IRFileContents& c, const std::vector<double>& h)
{
    for (double v : h)
        c.samples.push_back(float(v));
}

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: kg-make-irs FOLDER\n";
    if (const int code = AnswerOperandsOnly("kg-make-irs", kUsage, argc, argv, 1, 1); code >= 0)
        return code;
    const std::string first = argv[1];
    const std::filesystem::path folder(first);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "kg-make-irs: cannot make %s: %s\n", first.c_str(), ec.message().c_str());
        return 1;
    }
    const double rates[2] = {44100.0, 48000.0};

    // Speaker grid: index (a * d2 + b) * d0 + c with a the y line, b the
    // distance line, c the x line; the lookups reach distance 0.5 at the last
    // line, beyond which they blend towards the reference.
    IRFileContents speaker;
    speaker.length = kSpeakerLength;
    speaker.dims[0] = speaker.dims[1] = speaker.dims[2] = 5;
    speaker.kind = 0;
    speaker.count = IRFileResponseCount(0, speaker.dims);
    for (double rate : rates) {
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b)
                for (int c = 0; c < 5; ++c)
                    Append(speaker, Speaker(c / 4.0, a / 4.0, b / 8.0, rate, kSpeakerLength));
        Append(speaker, Speaker(0.5, 0.5, 1.0, rate, kSpeakerLength));
    }

    // Microphone grid: index a * d1 + b with a the distance line, b the angle line.
    IRFileContents mic;
    mic.length = kMicLength;
    mic.dims[0] = 3;
    mic.dims[1] = 5;
    mic.dims[2] = 1;
    mic.kind = 1;
    mic.count = IRFileResponseCount(1, mic.dims);
    for (double rate : rates)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 5; ++b)
                Append(mic, Microphone(a / 2.0, b / 4.0, rate, kMicLength));

    if (!Write(folder / "gs02.zvnenc", speaker) || !Write(folder / "gm01.zvnenc", mic))
        return 1;
    return 0;
}
