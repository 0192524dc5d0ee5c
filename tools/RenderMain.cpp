// kg-render: runs a sound file through the amplifier, or renders the
// built-in demo clip through every factory preset.
//
//   kg-render [options] IN.wav OUT.wav
//   kg-render --demo OUTDIR
//   kg-render --list
//
// Options: --preset NAME (default "Clean"), --quality 1|2|4 (default 1),
// --param ID=VALUE (real units, repeatable), --param-normalized ID=VALUE,
// --block FRAMES (default 512), --rate HZ (the rate of the demo clip,
// default 48000; a file renders at its own rate), --bypass. Output files are
// stereo 32-bit float WAV, so levels above full scale are kept, not clipped.
// A WAV cut short (its header counts more frames than it holds) renders as
// far as it goes, and the run says how many frames were missing and exits
// with 3. Tube data and impulse-response folders come from the product
// settings ("DATPath", "IRPath").
#include "AmpRig.h"
#include "CZVNKolGrenFreeParentDSP.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "RenderReport.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Filled by ParseArgs. Each --param pair is kept in the order given, so Configure applies a later
// pair for the same id after an earlier one; rateGiven lets a file render refuse --rate.
struct Options {
    std::string preset = "Clean";
    int32_t quality = 1;
    int32_t block = 512;
    double demoRate = 48000.0;
    bool rateGiven = false;
    bool bypass = false;
    std::vector<std::pair<int32_t, double>> values;
    std::vector<std::pair<int32_t, double>> normalized;
    std::string input;
    std::string output;
    std::string demoDir;
    bool list = false;
    bool help = false;
};

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: kg-render [--preset NAME] [--quality 1|2|4] [--param ID=VALUE]...\n"
                         "                 [--param-normalized ID=VALUE]... [--block FRAMES] [--bypass]\n"
                         "                 IN.wav OUT.wav\n"
                         "       kg-render [--rate HZ] [--quality 1|2|4] --demo OUTDIR\n"
                         "       kg-render --list\n");
}

// strtod must use up the whole text: "12x" stops at 'x' and fails, empty text fails although
// strtod gives 0, and "inf" or "nan" parse but fail isfinite. out is written even when the answer
// is false.
bool ParseNumber(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(out);
}

// Splits at the first '='. The id must be a whole number, so "3.0=1" gives id 3 but "3.5=1" fails;
// "7=-12.5" gives {7, -12.5}.
bool ParseAssignment(const std::string& text, std::pair<int32_t, double>& out)
{
    const auto eq = text.find('=');
    double id = 0;
    double value = 0;
    if (eq == std::string::npos || !ParseNumber(text.substr(0, eq), id) || !ParseNumber(text.substr(eq + 1), value) ||
        id != std::floor(id))
        return false;
    out = {static_cast<int32_t>(id), value};
    return true;
}

// Options and operands may come in any order, and a repeated option replaces the earlier value. A
// false answer makes main print the usage and exit 2; "--help" answers true at once without
// reading the rest.
bool ParseArgs(int argc, char** argv, Options& o)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the value and moves i past it, so a value that starts with
        // '-' is accepted.
        auto next = [&](std::string& v) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kg-render: %s needs a value\n", a.c_str());
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        double d = 0;
        if (a == "--preset") {
            if (!next(o.preset))
                return false;
        } else if (a == "--quality") {
            // Quality is read as a number, so "2.0" is accepted as 2.
            if (!next(v) || !ParseNumber(v, d) || (d != 1 && d != 2 && d != 4)) {
                std::fprintf(stderr, "kg-render: quality must be 1, 2 or 4\n");
                return false;
            }
            o.quality = static_cast<int32_t>(d);
        } else if (a == "--block") {
            if (!next(v) || !ParseNumber(v, d) || d < 1 || d > 8192 || d != std::floor(d)) {
                std::fprintf(stderr, "kg-render: block must be 1 to 8192 frames\n");
                return false;
            }
            o.block = static_cast<int32_t>(d);
        } else if (a == "--rate") {
            if (!next(v) || !ParseNumber(v, d) || d < 8000 || d > 384000) {
                std::fprintf(stderr, "kg-render: rate must be 8000 to 384000 Hz\n");
                return false;
            }
            o.demoRate = d;
            o.rateGiven = true;
        } else if (a == "--param" || a == "--param-normalized") {
            std::pair<int32_t, double> p;
            if (!next(v) || !ParseAssignment(v, p)) {
                std::fprintf(stderr, "kg-render: %s takes ID=VALUE\n", a.c_str());
                return false;
            }
            (a == "--param" ? o.values : o.normalized).push_back(p);
        } else if (a == "--bypass") {
            o.bypass = true;
        } else if (a == "--demo") {
            if (!next(o.demoDir))
                return false;
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
            return true;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            std::fprintf(stderr, "kg-render: unknown option %s\n", a.c_str());
            return false;
        } else {
            positional.push_back(a);
        }
    }
    // --list and --demo take no operands. --rate and --param are still accepted with --demo, and
    // --param then applies to every preset.
    if (o.list || !o.demoDir.empty())
        return positional.empty();
    if (positional.size() != 2)
        return false;
    if (o.rateGiven) {
        std::fprintf(stderr, "kg-render: --rate sets the rate of the demo clip; a file renders at its own rate\n");
        return false;
    }
    o.input = positional[0];
    o.output = positional[1];
    return true;
}

/** A few seconds of a plucked guitar (Karplus-Strong strings with a pick
 *  position comb and a soft body resonance): single notes, then chords. */
std::vector<float> MakeDemoClip(double rate)
{
    struct Note {
        double start;
        double midi;
        double velocity;
    };
    std::vector<Note> notes;
    // MIDI notes a quarter second apart; note 40 is 440 * 2^(-29/12), about 82.4 Hz.
    const double riff[] = {40, 43, 45, 47, 45, 43, 40, 38};
    for (int i = 0; i < 8; ++i)
        notes.push_back({0.25 * i, riff[i], 0.8});
    const double chordA[] = {40, 47, 52, 56, 59, 64};
    const double chordB[] = {45, 52, 57, 61, 64};
    // Each chord is strummed, one string every 12 ms.
    for (int k = 0; k < 6; ++k)
        notes.push_back({2.1 + 0.012 * k, chordA[k], 0.7});
    for (int k = 0; k < 5; ++k)
        notes.push_back({3.2 + 0.012 * k, chordB[k], 0.7});

    const double seconds = 4.6;
    // At 48000 Hz this is 220800 samples. Every note rings on until the clip ends.
    const size_t total = static_cast<size_t>(seconds * rate);
    std::vector<double> mix(total, 0.0);
    uint64_t seed = 0x5eed1234abcdULL;
    // The same 64-bit LCG step as Noise in the reverb tool, with a fixed seed, so the clip is the
    // same at a given rate. It yields the top 53 bits scaled to [-1, 1).
    auto random = [&seed]() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(seed >> 11) / 9007199254740992.0 * 2.0 - 1.0;
    };
    for (const Note& n : notes) {
        const double freq = 440.0 * std::pow(2.0, (n.midi - 69.0) / 12.0);
        // The delay-line length sets the pitch and is truncated, e.g. 48000 / 82.4 gives 582. The
        // floor of 2 keeps very high notes working.
        const size_t period = std::max<size_t>(2, static_cast<size_t>(rate / freq));
        std::vector<double> line(period);
        // A pick excitation: noise, low-passed, with a comb at 1/7 of the string.
        double lp = 0.0;
        for (double& v : line) {
            // A one-pole low-pass with coefficient 0.5 softens the noise burst.
            lp += 0.5 * (random() - lp);
            v = lp;
        }
        // Subtracting the sample one seventh of the line earlier notches the harmonics a pick at
        // that point would not excite; a period of 582 gives a comb of 83.
        const size_t comb = std::max<size_t>(1, period / 7);
        std::vector<double> picked(period);
        for (size_t i = 0; i < period; ++i)
            picked[i] = line[i] - line[(i + period - comb) % period];
        line.swap(picked);
        const size_t start = static_cast<size_t>(n.start * rate);
        // Low notes decay more slowly: 82.4 Hz gives min(1, 1.335) = 1, so 0.999; 440 Hz gives
        // 0.996 + 0.003 * 0.25 = 0.99675.
        const double decay = 0.996 + 0.003 * std::min(1.0, 110.0 / freq);
        size_t idx = 0;
        double prev = 0.0;
        // Each sample read is replaced in the line by the decayed average of itself and the sample
        // before it, so high harmonics die first.
        for (size_t t = start; t < total; ++t) {
            const double cur = line[idx];
            const double next = 0.5 * (cur + prev) * decay;
            prev = cur;
            line[idx] = next;
            idx = (idx + 1) % period;
            mix[t] += n.velocity * cur;
        }
    }
    // Body: a gentle resonance near 100 Hz plus the dry strings.
    const double w = 2.0 * 3.14159265358979 * 100.0 / rate;
    const double r = 0.995;
    double y1 = 0.0;
    double y2 = 0.0;
    std::vector<float> out(total);
    // Starting above zero keeps a silent mix from dividing by zero.
    double peak = 1e-9;
    for (size_t t = 0; t < total; ++t) {
        // A two-pole resonator with poles at radius 0.995 and angle w, fed 2% of the strings. Its
        // output is added back, so the dry strings stay in the mix.
        const double y = mix[t] * 0.02 + 2.0 * r * std::cos(w) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        mix[t] += y;
        peak = std::max(peak, std::fabs(mix[t]));
    }
    for (size_t t = 0; t < total; ++t) {
        // The clip is normalised to a peak of 0.5, and the last 2000 samples fall linearly toward
        // zero: at t = total - 1 the gain is 1/2000.
        const double fade = t + 2000 > total ? double(total - t) / 2000.0 : 1.0;
        out[t] = static_cast<float>(mix[t] / peak * 0.5 * fade);
    }
    return out;
}

// A null `right` writes a mono file; otherwise the frames are interleaved stereo. The rate is
// truncated to an int. Float samples keep levels above 1.0.
bool WriteWav(const std::string& path, const std::vector<float>& left, const std::vector<float>* right, double rate)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = right != nullptr ? 2 : 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) {
        // sf_strerror(nullptr) reports why the last sf_open failed.
        std::fprintf(stderr, "kg-render: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    std::vector<float> frames(left.size() * static_cast<size_t>(info.channels));
    for (size_t i = 0; i < left.size(); ++i) {
        // For stereo, left goes to the even slots and right to the odd ones; for mono, every slot
        // is left.
        frames[i * info.channels] = left[i];
        if (right != nullptr)
            frames[i * 2 + 1] = (*right)[i];
    }
    const sf_count_t written = sf_writef_float(f, frames.data(), static_cast<sf_count_t>(left.size()));
    const bool ok = written == static_cast<sf_count_t>(left.size());
    if (!ok)
        std::fprintf(stderr, "kg-render: short write to %s\n", path.c_str());
    sf_close(f);
    return ok;
}

/** Reads a mono or stereo file; `missing` receives the frames its header
 *  counts beyond those it holds. */
bool ReadWav(const std::string& path, std::vector<float>& left, std::vector<float>& right, double& rate,
             int64_t& missing)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) {
        std::fprintf(stderr, "kg-render: cannot read %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // Capping the length at an hour at 384000 Hz bounds the buffer allocated below.
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 8000 || info.samplerate > 384000 ||
        info.frames < 0 || info.frames > int64_t(384000) * 3600) {
        std::fprintf(stderr, "kg-render: %s: need 1 or 2 channels at 8000 to 384000 Hz, at most an hour\n",
                     path.c_str());
        sf_close(f);
        return false;
    }
    // Asked while the handle is still open and before the read.
    missing = FramesMissingFromWav(f, info);
    // The buffer follows the header's count. A truncated file gives fewer frames, so the outputs
    // are sized to `got`.
    std::vector<float> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    if (got < 0) {
        std::fprintf(stderr, "kg-render: cannot read %s\n", path.c_str());
        return false;
    }
    left.resize(static_cast<size_t>(got));
    right.resize(static_cast<size_t>(got));
    for (sf_count_t i = 0; i < got; ++i) {
        left[i] = frames[i * info.channels];
        // Right takes the last channel. For mono that is channel 0, so right copies left; for
        // stereo with i = 3, left is frames[6] and right is frames[7].
        right[i] = frames[i * info.channels + info.channels - 1];
    }
    rate = info.samplerate;
    return true;
}

bool Configure(AmpRig& rig, const Options& o, double rate)
{
    // The preset loads first so that --param values override it. Normalized values come after real
    // ones and win for the same id. Quality, rate and bypass are set last. The first error leaves
    // the rig partly set, and the caller then exits.
    if (!rig.LoadPreset(o.preset)) {
        std::fprintf(stderr, "kg-render: no preset named \"%s\"\n", o.preset.c_str());
        return false;
    }
    for (const auto& [id, v] : o.values) {
        const CZVNDSPParameter* p = rig.Model().FindParameter(id);
        if (p == nullptr) {
            std::fprintf(stderr, "kg-render: no parameter with id %d\n", id);
            return false;
        }
        // A value is stored as given: one past the range would reach the
        // signal as it is (an output level of 1000 dB overflows to inf).
        if (v < p->GetMinimum() || v > p->GetMaximum()) {
            std::fprintf(stderr, "kg-render: parameter %d (\"%s\") takes %g to %g\n", id, p->GetName().c_str(),
                         p->GetMinimum(), p->GetMaximum());
            return false;
        }
        rig.SetParameter(id, v);
    }
    for (const auto& [id, v] : o.normalized)
        if (v < 0.0 || v > 1.0 || !rig.SetParameterNormalized(id, v)) {
            std::fprintf(stderr, "kg-render: no parameter with id %d, or value outside 0..1\n", id);
            return false;
        }
    rig.SetQuality(o.quality);
    rig.SetSampleRate(rate);
    rig.SetBypass(o.bypass);
    return true;
}

/** Renders `in` (mono, or left and right) and appends a second of tail so
 *  that the reverb and the cabinet ring out. */
void RenderSignal(AmpRig& rig, const std::vector<float>& inL, const std::vector<float>& inR, double rate, int32_t block,
                  std::vector<float>& outL, std::vector<float>& outR)
{
    // The tail is one second of silence, e.g. 48000 frames at 48 kHz. Render is given only
    // l.size(), so inL and inR must be the same length; ReadWav and RunDemo both pass equal
    // lengths.
    const size_t tail = static_cast<size_t>(rate);
    std::vector<float> l(inL);
    std::vector<float> r(inR);
    l.resize(inL.size() + tail, 0.0f);
    r.resize(inR.size() + tail, 0.0f);
    outL.assign(l.size(), 0.0f);
    outR.assign(r.size(), 0.0f);
    rig.Render(l.data(), r.data(), outL.data(), outR.data(), static_cast<int64_t>(l.size()), block);
}

std::string FileNameFor(const std::string& preset)
{
    std::string s;
    // Letters are lowercased and any other character becomes '-': "Hi Gain 2" becomes
    // "hi-gain-2.wav".
    for (char c : preset)
        s += std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : '-';
    return s + ".wav";
}

// Writes the mono clip, then renders it to both channels through each factory preset. The first
// failure exits with 1, and files already written stay.
int RunDemo(const Options& o)
{
    std::error_code ec;
    std::filesystem::create_directories(o.demoDir, ec);
    if (ec) {
        std::fprintf(stderr, "kg-render: cannot create %s: %s\n", o.demoDir.c_str(), ec.message().c_str());
        return 1;
    }
    const double rate = o.demoRate;
    const std::vector<float> clip = MakeDemoClip(rate);
    // Joining an empty element adds a trailing separator, so file names append correctly whether
    // or not OUTDIR ends in '/'.
    const std::string dir = (std::filesystem::path(o.demoDir) / "").string();
    if (!WriteWav(dir + "demo-input.wav", clip, nullptr, rate))
        return 1;
    std::printf("Demo input (plucked guitar, %.0f Hz): %sdemo-input.wav\n", rate, dir.c_str());
    // One rig keeps the shared stage library and impulse-response sets alive;
    // every preset renders on a fresh amplifier of its own.
    AmpRig keeper;
    if (!keeper.CabinetLoaded())
        std::fprintf(stderr, "kg-render: impulse-response files missing; the cabinet passes through\n");
    for (const char* name : CZVNKolGrenFreeParentDSP::kFactoryPresetNames) {
        AmpRig rig;
        // Only the preset name changes; the --param values, bypass, quality and block size apply
        // to every preset.
        Options po = o;
        po.preset = name;
        if (!Configure(rig, po, rate))
            return 1;
        std::vector<float> outL;
        std::vector<float> outR;
        RenderSignal(rig, clip, clip, rate, o.block, outL, outR);
        const std::string path = dir + FileNameFor(name);
        if (!WriteWav(path, outL, &outR, rate))
            return 1;
        float peak = 0.0f;
        for (size_t i = 0; i < outL.size(); ++i)
            peak = std::max({peak, std::fabs(outL[i]), std::fabs(outR[i])});
        // The peak over both channels in dBFS: 1.0 prints 0.0, and silence is clamped to 1e-9,
        // giving -180.0.
        std::printf("%-16s quality %d, peak %6.1f dBFS: %s\n", name, o.quality,
                    20.0 * std::log10(std::max(peak, 1e-9f)), path.c_str());
    }
    return 0;
}

// Lists presets by key and parameters by id, in the order the model's containers yield them; a
// parameter without labels leaves the last column empty.
int RunList()
{
    AmpRig rig;
    CZVNMesaBoogieDualRectFreeDSP& m = rig.Model();
    std::printf("Presets:\n");
    for (const auto& [key, p] : m.GetPresets())
        std::printf("  %d \"%s\"\n", key, p->GetName().c_str());
    std::printf("Parameters (id, name, range, default, unit or items):\n");
    for (const auto& [id, p] : m.GetParameters()) {
        std::string labels;
        for (const auto& l : p->GetLabels())
            labels += (labels.empty() ? "" : ", ") + l;
        std::printf("  %2d %-22s %7g .. %-7g default %-9g %s\n", id, p->GetName().c_str(), p->GetMinimum(),
                    p->GetMaximum(), p->GetDefaultValue(), labels.c_str());
    }
    return 0;
}

} // namespace

// Exits with 2 for bad arguments, 0 for --help, 1 for a failure, and otherwise with what
// ReportRenderCounts answers. An error before "--help" still fails, e.g. "--quality 3 --help"
// exits 2.
int main(int argc, char** argv)
{
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        Usage(stderr);
        return 2;
    }
    if (o.help) {
        Usage(stdout);
        return 0;
    }
    try {
        // --list wins over --demo when both are given.
        if (o.list)
            return RunList();
        if (!o.demoDir.empty())
            return RunDemo(o);
        std::vector<float> inL;
        std::vector<float> inR;
        double rate = 0;
        RenderCounts counts;
        // ReadWav fills counts.missingFrames for the final report.
        if (!ReadWav(o.input, inL, inR, rate, counts.missingFrames))
            return 1;
        AmpRig rig;
        if (!rig.CabinetLoaded())
            std::fprintf(stderr, "kg-render: impulse-response files missing; the cabinet passes through\n");
        if (!Configure(rig, o, rate))
            return 1;
        std::vector<float> outL;
        std::vector<float> outR;
        RenderSignal(rig, inL, inR, rate, o.block, outL, outR);
        if (!WriteWav(o.output, outL, &outR, rate))
            return 1;
        std::printf("%s -> %s (\"%s\", quality %d, %.0f Hz)\n", o.input.c_str(), o.output.c_str(), o.preset.c_str(),
                    o.quality, rate);
        // The exit code depends on the counts, so a truncated input still writes its output first.
        return ReportRenderCounts("kg-render", counts, o.input, o.output);
    } catch (const std::exception& e) {
        // Throws from building the rig or rendering end here with exit 1.
        std::fprintf(stderr, "kg-render: %s\n", e.what());
        return 1;
    }
}
