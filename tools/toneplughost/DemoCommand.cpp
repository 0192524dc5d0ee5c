// toneplug-host demo OUTDIR [--library PATH]: renders a built-in clip (a
// short plucked-string phrase, synthesised here) through kolGren Free with
// every factory preset.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "EffectRender.h"
#include "CommandRegistry.h"
#include "PlugInHost.h"
#include "PlugInHostError.h"

namespace {

/** A plucked string (Karplus-Strong): a noise burst circulating in a delay
 *  line of one period with a gentle low-pass in the loop. */
void Pluck(std::vector<float>& out, int64_t start, double frequency, double seconds, int32_t rate, float level,
           std::mt19937& noise)
{
    // The delay line holds one period of the note: at 48000 Hz an 82.41 Hz note gives
    // lround(582.45) = 582 samples; the floor keeps at least two samples in the line however high
    // the note.
    const int32_t period = std::max(2, static_cast<int32_t>(std::lround(rate / frequency)));
    std::vector<float> line(static_cast<size_t>(period));
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (float& v : line)
        v = dist(noise);
    const int64_t length = static_cast<int64_t>(seconds * rate);
    float previous = 0.0f;
    // Notes stop where the clip ends: the chord that starts at 2.2 s and lasts 2.8 s stops exactly
    // at the 5 s end.
    for (int64_t i = 0; i < length && start + i < int64_t(out.size()); ++i) {
        const size_t k = size_t(i % period);
        const float current = line[k];
        // For its next pass, each sample becomes 0.996 times the mean of itself and the sample
        // read before it: the mean dulls the tone a little more on every pass, and the 0.996 makes
        // it die away.
        line[k] = 0.996f * 0.5f * (current + previous);
        previous = current;
        out[size_t(start + i)] += level * current;
    }
}

toneplughost::SoundBuffer DemoClip(int32_t rate)
{
    toneplughost::SoundBuffer clip;
    clip.rate = rate;
    // The clip is five seconds of mono at `rate`, 240000 frames at 48000 Hz; the fixed seed gives
    // the same noise bursts, and so the same clip, on every run.
    std::vector<float> mono(static_cast<size_t>(rate * 5), 0.0f);
    std::mt19937 noise(20240611);
    // E minor phrase, then an open E5 power chord.
    const double notes[] = {82.41, 123.47, 164.81, 196.00, 246.94, 196.00, 164.81, 123.47};
    for (int n = 0; n < 8; ++n)
        Pluck(mono, int64_t(n * 0.25 * rate), notes[n], 1.0, rate, 0.25f, noise);
    for (double f : {82.41, 123.47, 164.81})
        Pluck(mono, int64_t(2.2 * rate), f, 2.8, rate, 0.2f, noise);
    clip.channels = {mono};
    return clip;
}

std::string FileNameOf(const std::string& preset)
{
    // Spaces become underscores and every other character is kept, so a preset "A B" is written as
    // "A_B.wav".
    std::string name;
    for (char c : preset)
        name.push_back(c == ' ' ? '_' : c);
    return name + ".wav";
}

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: toneplug-host demo OUTDIR [--library PATH]\n");
}

int RunDemoCommand(int argc, char** argv)
{
    // Every argument that starts with '-' is refused, except "--library" as the second argument.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg[0] == '-' && !(i == 2 && arg == "--library")) {
            std::fprintf(stderr, "toneplug-host: demo: unknown option '%s'\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    // Only two shapes pass: "demo OUTDIR" (argc 2) and "demo OUTDIR --library PATH" (argc 4); like
    // the check above, this ends with status 2.
    if (argc < 2 || argc == 3 || argc > 4 || (argc == 4 && std::string(argv[2]) != "--library")) {
        Usage(stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // The creation error is ignored and the folder test below decides, so a folder that already
    // exists is accepted.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir))
        throw PlugInHostError("cannot create the folder " + dir.string());

    const toneplughost::SoundBuffer clip = DemoClip(48000);
    toneplughost::WriteSound(dir / "demo-input.wav", clip);
    PlugInHost host;
    host.Open(argc == 4 ? std::filesystem::path(argv[3]) : PlugInHost::DefaultLibraryPath());
    std::printf("demo clip: %s\n", (dir / "demo-input.wav").c_str());
    // Each preset renders the same clip on an instance of its own, which RenderThroughEffect's
    // stream creates and destroys.
    for (const std::string& preset : toneplughost::FactoryPresetNames()) {
        toneplughost::EffectRenderSettings settings;
        settings.type = "kgf1";
        settings.preset = preset;
        const auto out = toneplughost::RenderThroughEffect(host, clip, settings);
        const auto path = dir / FileNameOf(preset);
        toneplughost::WriteSound(path, out);
        std::printf("%-16s %s\n", preset.c_str(), path.c_str());
    }
    return 0;
}

const CommandRegistry::Registrar kDemo{
    "demo", "render the built-in demo clip through every factory preset: demo OUTDIR", &RunDemoCommand, &Usage};

} // namespace
