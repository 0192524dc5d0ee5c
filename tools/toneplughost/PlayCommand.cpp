// toneplug-host play [--type kgf1|kgf2] [--preset NAME] [--set CONTROL=VALUE]...
//                    [--connect] [--no-editor] [--state FILE] [--library PATH]
// Plays a real-time instance of kolGren Free live on JACK, rendered in the
// JACK process callback through the instance's own render routine, until
// SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EditorWindow.h"
#include "EffectRender.h"
#include "platform/FourCC.h"
#include "CommandRegistry.h"
#include "JackLivePlayer.h"
#include "PlugInHost.h"
#include "PlugInHostError.h"
#include "platform/ReplacingFile.h"
#include "platform/WholeFile.h"

namespace {

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: toneplug-host play [--type kgf1|kgf2] [--preset NAME] [--set CONTROL=VALUE]...\n"
                     "                          [--connect] [--no-editor] [--state FILE] [--library PATH]\n"
                     "  --type     the real-time type: kgf1 (stereo, the default) or kgf2 (mono)\n"
                     "  --connect  connect to the first physical capture and playback ports\n"
                     "  --no-editor  open no editor window (it opens when an X display is there; closing it stops)\n"
                     "  --state    restore the instance's settings from FILE when it exists, save them there on exit\n"
                     "  Stops on Ctrl+C (SIGINT) or SIGTERM.\n");
}

// The state file holds one settings chunk of the library ("elck"), a few
// hundred bytes; 16 MiB is far above it, and an endless or huge file (a link
// to a device, a sparse file) is not read.
constexpr std::uintmax_t kMaxStateFileBytes = std::uintmax_t(16) << 20;

std::vector<uint8_t> ReadStateFile(const std::filesystem::path& path)
{
    const kg::platform::WholeFile read = kg::platform::ReadWholeFile(path.string(), kMaxStateFileBytes);
    if (!read.Read())
        throw PlugInHostError("cannot read the state file " + path.string() + ": " + read.problem);
    std::vector<uint8_t> bytes(read.text.begin(), read.text.end());
    if (bytes.empty())
        throw PlugInHostError("the state file " + path.string() + " is empty");
    return bytes;
}

/** Writes beside the target and renames over it, so a failed write keeps
 *  the previous state. */
void WriteStateFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    const auto write = [&bytes](std::FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    };
    if (kg::platform::WriteReplacing(path, kg::platform::ProcessTemporaryFor(path), write) !=
        kg::platform::ReplaceResult::Saved)
        throw PlugInHostError("cannot write the state file " + path.string());
}

int RunPlayCommand(int argc, char** argv)
{
    toneplughost::EffectRenderSettings settings;
    settings.type = "kgf1";
    std::filesystem::path library = PlugInHost::DefaultLibraryPath();
    std::filesystem::path statePath;
    bool connect = false;
    bool editor = true;
    toneplughost::CommandArguments arguments{"play", &Usage, true, {}, {}};
    arguments.paths["--state"] = &statePath;
    arguments.flags["--connect"] = [&] { connect = true; };
    arguments.flags["--no-editor"] = [&] { editor = false; };
    if (!toneplughost::ReadCommandArguments(argc, argv, settings, library, arguments))
        return 2;
    if (settings.type != "kgf1" && settings.type != "kgf2")
        throw PlugInHostError("play runs a real-time type, kgf1 or kgf2, not \"" + settings.type + "\"");

    // The signals are taken by sigtimedwait below, never by a handler, so
    // every thread started from here on (JACK's among them) has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    PlugInHost host;
    host.Open(library);
    const bool restore = !statePath.empty() && std::filesystem::exists(statePath);
    const std::vector<uint8_t> saved = restore ? ReadStateFile(statePath) : std::vector<uint8_t>{};

    // The instance is opened at a provisional rate; the player sets the
    // server's before the first block. A restored instance still starts
    // with the preset selected, so its editor names it; the preset's values
    // and the controls are set again over the restored state.
    toneplughost::EffectRenderSettings presetOnly = settings;
    presetOnly.controls.clear();
    const PlugInInstance instance = toneplughost::OpenEffectInstance(host, restore ? presetOnly : settings, 48000);
    struct Closer {
        PlugInHost& host;
        PlugInInstance instance;
        ~Closer() { host.DestroyInstance(instance); }
    } closer{host, instance};
    if (restore) {
        host.RestoreChunk(instance, saved);
        toneplughost::ApplyEffectControls(host, instance, settings);
    }

    int status = 0;
    {
        toneplughost::JackLivePlayer player(host, instance, "toneplug-host");
        if (connect && player.Connect() == 0)
            std::fprintf(stderr, "toneplug-host: no physical JACK ports to connect to\n");
        std::printf("playing %s%s%s on JACK as \"%s\" at %d Hz; Ctrl+C stops\n", settings.type.c_str(),
                    settings.preset.empty() ? "" : ", preset ", settings.preset.c_str(), player.ClientName().c_str(),
                    player.SampleRate());
        // With a display the editor opens and the main thread pumps its run
        // loop (window, idle timer, the instance's idle that takes learned
        // values from the render thread); closing the window stops.
        std::unique_ptr<toneplughost::EditorWindow> window;
        if (editor && toneplughost::EditorWindow::DisplayAvailable()) {
            window = std::make_unique<toneplughost::EditorWindow>(
                host, instance, "kolGren Free (" + settings.type + ") - toneplug-host");
            window->SetChangeReport([](int32_t index, const std::string& name, const std::string& text) {
                std::printf("control %d (%s) = %s\n", index, name.c_str(), text.c_str());
                std::fflush(stdout);
            });
            std::printf("the editor is open; closing it stops\n");
        }
        std::fflush(stdout);
        const timespec tick{0, window ? 0 : 20'000'000};
        for (;;) {
            const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
            if (signal == SIGINT || signal == SIGTERM)
                break;
            if (window && !window->Pump(20))
                break;
            if (!player.Service()) {
                std::fprintf(stderr, "toneplug-host: the JACK server went away: %s\n", player.ShutdownReason().c_str());
                status = 1;
                break;
            }
        }
        const toneplughost::LivePlayStats stats = player.Stats();
        std::printf("played %llu blocks (%llu silent), %llu xruns; DSP load median %.1f%%, worst %.1f%% of the "
                    "period\n",
                    static_cast<unsigned long long>(stats.blocks), static_cast<unsigned long long>(stats.failedBlocks),
                    static_cast<unsigned long long>(stats.xruns), stats.medianLoad, stats.worstLoad);
    }
    if (!statePath.empty()) {
        WriteStateFile(statePath, host.SaveChunk(instance, kg::FourCC("elck")));
        std::printf("saved the settings to %s\n", statePath.string().c_str());
    }
    return status;
}

const CommandRegistry::Registrar kPlay{
    "play",
    "play a real-time type live on JACK: play [--type kgf1|kgf2] [--preset NAME] [--set CONTROL=VALUE]... "
    "[--connect] [--state FILE]",
    &RunPlayCommand, &Usage};

} // namespace
