// toneplug-host editor [--type kgf1|kgf2|kgf3] [--preset NAME] [--snapshot FILE.png] [--generic] [--library PATH]
// Opens an instance and shows its editor (or, with --generic, the library's
// generic window of its controls) in a window of toneplug-host until
// the window is closed (control changes print as the host sees them), or
// writes one picture of it to a PNG file and exits.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "EditorWindow.h"
#include "EffectRender.h"
#include "CommandRegistry.h"
#include "PlugInHost.h"
#include "PlugInHostError.h"

namespace {

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: toneplug-host editor [--type kgf1|kgf2|kgf3] [--preset NAME] [--snapshot FILE.png]\n"
                     "                            [--generic] [--library PATH]\n"
                     "  --generic   show the library's generic window of the instance's controls\n"
                     "              (one row per control) instead of the plug-in's own editor\n"
                     "  --snapshot  write a picture of the editor to FILE.png and exit\n"
                     "  Without --snapshot the window stays until it is closed (or Ctrl+C).\n");
}

// OnStopSignal writes this flag and the pump loop reads it; volatile std::sig_atomic_t is the type
// a signal handler may store to.
volatile std::sig_atomic_t stopRequested = 0;
void OnStopSignal(int)
{
    stopRequested = 1;
}

int RunEditorCommand(int argc, char** argv)
{
    toneplughost::EffectRenderSettings settings;
    settings.type = "kgf1";
    std::filesystem::path library = PlugInHost::DefaultLibraryPath();
    std::filesystem::path snapshot;
    bool generic = false;
    toneplughost::CommandArguments arguments{"editor", &Usage, false, {}, {}};
    arguments.paths["--snapshot"] = &snapshot;
    // Besides --type, --preset and --library, this command takes --snapshot FILE and the --generic
    // flag, which sets `generic` when it is read.
    arguments.flags["--generic"] = [&] { generic = true; };
    // ReadCommandArguments has already printed what was wrong, and 2 marks a usage error.
    if (!toneplughost::ReadCommandArguments(argc, argv, settings, library, arguments))
        return 2;
    // The display is checked before the library is opened, so a missing display fails before any
    // instance exists.
    if (!toneplughost::EditorWindow::DisplayAvailable())
        throw PlugInHostError("the editor needs an X display (set DISPLAY, or run under xvfb-run)");

    PlugInHost::SetGenericWindowPreferred(generic);
    PlugInHost host;
    host.Open(library);
    // The instance is checked, created at 48000 Hz and given the preset's control values; Closer
    // destroys it on every way out, a throw from the window included.
    const PlugInInstance instance = toneplughost::OpenEffectInstance(host, settings, 48000);
    struct Closer {
        PlugInHost& host;
        PlugInInstance instance;
        ~Closer() { host.DestroyInstance(instance); }
    } closer{host, instance};

    int status = 0;
    {
        toneplughost::EditorWindow window(
            host, instance, "kolGren Free (" + settings.type + ")" + (generic ? " controls" : "") + " - toneplug-host");
        if (!snapshot.empty()) {
            // 300 ms of pumping lets the editor draw and settle before the picture is taken; a
            // window closed in that time only shortens the wait.
            window.PumpFor(300);
            window.Snapshot(snapshot);
            std::printf("wrote the editor (%d x %d) to %s\n", window.Width(), window.Height(),
                        snapshot.string().c_str());
        } else {
            window.SetChangeReport([](int32_t index, const std::string& name, const std::string& text) {
                std::printf("control %d (%s) = %s\n", index, name.c_str(), text.c_str());
                // Output is flushed after each change so a program reading a pipe sees each change
                // as it happens.
                std::fflush(stdout);
            });
            // Ctrl+C or kill only sets the flag, so the loop ends normally and the destructors
            // unbind the views and destroy the instance.
            std::signal(SIGINT, &OnStopSignal);
            std::signal(SIGTERM, &OnStopSignal);
            std::printf("showing the editor of %s in window %lu; close the window to end\n", settings.type.c_str(),
                        window.WindowId());
            std::fflush(stdout);
            // Each pass waits at most 20 ms, and the loop ends on a stop signal or when Pump
            // reports the window closed.
            while (!stopRequested && window.Pump(20)) {
            }
        }
    }
    return status;
}

const CommandRegistry::Registrar kEditor{
    "editor",
    "show an instance's editor: editor [--type kgf1|kgf2|kgf3] [--preset NAME] [--snapshot FILE.png] [--generic]",
    &RunEditorCommand, &Usage};

} // namespace
