// kg-make-irs FOLDER: writes the impulse-response files the cabinet stage reads
// ("gs02.zvnenc", a speaker grid of 5 x 5 x 5 microphone positions plus a
// far-field reference, and "gm01.zvnenc", a microphone grid of 3 distances x 5
// angles), each at 44100 and 48000 Hz, in the scrambled file format.
//
// The responses are synthetic but shaped like measurements: the speaker is a
// band-limited resonant system (cabinet resonance, cone break-up, a low-pass
// that darkens off the cone's axis) with a delay and a floor reflection that
// grow with distance; the microphone has a proximity bass lift that falls with
// distance and a presence peak and treble that fall with angle. Every filter is
// designed at each rate from the same analog prototype, so the two rates
// describe the same responses.

#include "ScrambledFloatFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kSpeakerLength = 1024;
constexpr int32_t kMicLength = 256;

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
        return Make(A * ((A + 1) - (A - 1) * c + sa), 2 * A * ((A - 1) - (A + 1) * c),
                    A * ((A + 1) - (A - 1) * c - sa), (A + 1) + (A - 1) * c + sa,
                    -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - sa);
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

/** Speaker response at a microphone position: x, y in 0..1 across the cone
 *  (0.5 = centre), distance in 0..1. */
std::vector<double> Speaker(double x, double y, double distance, double rate, int length)
{
    std::vector<double> h(size_t(length), 0.0);
    const double off = std::min(1.0, std::hypot(x - 0.5, y - 0.5) / 0.7071);
    const double delay = 0.0002 + 0.0015 * distance;
    AddImpulse(h, delay, 1.0, rate);
    // Floor and baffle reflections arrive later and stronger with distance.
    AddImpulse(h, delay + 0.0021 + 0.0012 * distance, 0.12 + 0.35 * distance, rate);
    AddImpulse(h, delay + 0.0047 + 0.0009 * y, -0.08 - 0.2 * distance, rate);

    Biquad::HighPass(75.0, 0.8, rate).Run(h);
    Biquad::Peak(105.0, 2.0, 6.0 - 2.0 * distance, rate).Run(h);        // cabinet resonance
    Biquad::LowShelf(300.0, 4.0 * (1.0 - distance), rate).Run(h);       // proximity of the cone
    Biquad::Peak(2400.0 + 400.0 * x, 1.8, 7.0 - 5.0 * off, rate).Run(h); // presence
    Biquad::Peak(4300.0 - 300.0 * y, 4.0, 5.0 - 6.0 * off, rate).Run(h); // cone break-up
    Biquad::Peak(750.0 + 150.0 * y, 1.2, -4.0 * off, rate).Run(h);
    const double corner = 5600.0 - 2600.0 * off - 600.0 * distance;
    Biquad::LowPass(corner, 0.9, rate).Run(h);
    Biquad::LowPass(corner * 1.15, 0.6, rate).Run(h);
    Normalise(h, 0.5);
    return h;
}

/** Microphone response at a distance (0..1) and an angle (0..1 = 0..90 deg). */
std::vector<double> Microphone(double distance, double angle, double rate, int length)
{
    std::vector<double> h(size_t(length), 0.0);
    AddImpulse(h, 0.0002, 1.0, rate);
    Biquad::HighPass(45.0, 0.7, rate).Run(h);
    Biquad::LowShelf(200.0, 7.0 * (1.0 - distance) * (1.0 - 0.5 * angle), rate).Run(h); // proximity
    Biquad::Peak(5200.0, 1.4, 5.0 - 4.0 * angle, rate).Run(h);                        // presence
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: kg-make-irs FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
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
