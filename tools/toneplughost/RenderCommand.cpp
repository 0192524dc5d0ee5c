// toneplug-host render IN OUT [--preset NAME] [--set CONTROL=VALUE]...
//                             [--type kgf1|kgf2|kgf3] [--library PATH]
// Renders a sound file through kolGren Free: the offline type by default,
// or block by block through a real-time type, a chunk at a time. Input
// samples that are not numbers reach the effect as 0 and output that is not
// a number is written as 0, and a WAV cut short (its header counts more
// frames than it holds) is rendered as far as it goes; the run says so and
// exits with 3: the output is written but not clean.
#include <cstdio>
#include <string>

#include "EffectRender.h"
#include "CommandRegistry.h"
#include "PlugInHost.h"
#include "PlugInHostError.h"

namespace {

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: toneplug-host render IN OUT [--preset NAME] [--set CONTROL=VALUE]...\n"
                     "                            [--type kgf1|kgf2|kgf3] [--library PATH]\n"
                     "  IN     any sound file libsndfile reads, mono or stereo\n"
                     "  OUT    32-bit float WAV\n"
                     "  VALUE  the control's normalised value, 0 to 1 (--set Bypass=1, --set Gain=0.8)\n");
}

int RunRenderCommand(int argc, char** argv)
{
    toneplughost::EffectRenderSettings settings;
    settings.progress = true;
    std::string in, out;
    std::filesystem::path library = PlugInHost::DefaultLibraryPath();
    const auto other = [&](const std::string& arg, int&) {
        if (!arg.empty() && arg[0] == '-') {
            if (arg == "--preset" || arg == "--type" || arg == "--library" || arg == "--set")
                std::fprintf(stderr, "toneplug-host: render: option '%s' needs a value\n", arg.c_str());
            else
                std::fprintf(stderr, "toneplug-host: render: unknown option '%s'\n", arg.c_str());
            Usage(stderr);
            return false;
        }
        if (in.empty()) {
            in = arg;
        } else if (out.empty()) {
            out = arg;
        } else {
            Usage(stderr);
            return false;
        }
        return true;
    };
    if (!toneplughost::ReadEffectArguments(argc, argv, settings, library, true, other))
        return 2;
    if (in.empty() || out.empty()) {
        Usage(stderr);
        return 2;
    }
    // An output that cannot be written is refused before any work.
    toneplughost::WritesSoundInPlace(out);
    toneplughost::SoundReader input(in);
    if (input.Frames() == 0)
        throw PlugInHostError("sound file " + in + " holds no audio (0 frames)");
    PlugInHost host;
    host.Open(library);
    const RenderCounts counts = toneplughost::RenderSoundFile(host, input, out, settings);
    std::printf("%s: %lld frames at %d Hz through %s%s%s -> %s\n", in.c_str(), static_cast<long long>(input.Frames()),
                input.Rate(), settings.type.c_str(), settings.preset.empty() ? "" : ", preset ",
                settings.preset.c_str(), out.c_str());
    std::fflush(stdout);
    return ReportRenderCounts("toneplug-host", counts, in, out);
}

const CommandRegistry::Registrar kRender{
    "render",
    "render a sound file through kolGren Free: render IN OUT [--preset NAME] [--set CONTROL=VALUE]... "
    "[--type kgf1|kgf2|kgf3]",
    &RunRenderCommand, &Usage};

} // namespace
