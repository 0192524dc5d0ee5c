#pragma once
// Rendering sound through kolGren Free's effect types with the command-line
// host: the shared work of the "render" and "demo" commands.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class PlugInHost;
struct PlugInInstance;

namespace toneplughost {

/** What to render and how. */
struct EffectRenderSettings {
    std::string type = "kgf3";
    std::string preset; // empty: the instance's defaults
    std::vector<std::pair<std::string, float>> controls; // control name, normalised value
    bool progress = false; // report progress on standard error
};

/** Reads the arguments after a command's name. The options of the commands
 *  that open an instance of kolGren Free, each followed by its value, go
 *  into `settings` and `library`: --preset NAME, --type TYPE,
 *  --library PATH and, when `controls`, --set CONTROL=VALUE (VALUE a
 *  number). Every other argument goes to `other` with its index, which it
 *  may step over a value of its own; `other` answers false when the command
 *  cannot go on (it has said why). Answers false when `other` did, or a
 *  --set was not CONTROL=VALUE (said on the standard error stream): the
 *  command then ends with exit code 2. */
bool ReadEffectArguments(int argc, char** argv, EffectRenderSettings& settings, std::filesystem::path& library,
                         bool controls, const std::function<bool(const std::string& arg, int& i)>& other);

/** The arguments of a command that takes no positional ones: besides the
 *  effect options, `paths` (an option followed by a path) and `flags` (an
 *  option alone, which runs its action). */
struct CommandArguments {
    const char* command; ///< the command's name, for "unknown argument"
    void (*usage)(std::FILE* to);
    bool controls; ///< whether --set is taken
    std::map<std::string, std::filesystem::path*> paths;
    std::map<std::string, std::function<void()>> flags;
};

/** Reads the arguments after a command's name as `arguments` says
 *  (ReadEffectArguments); any other argument is refused as
 *  "toneplug-host: COMMAND: unknown argument" with the command's usage.
 *  Answers false when the command ends with exit code 2. */
bool ReadCommandArguments(int argc, char** argv, EffectRenderSettings& settings, std::filesystem::path& library,
                          const CommandArguments& arguments);

/** Audio in memory: channels of equal length. */
struct SoundBuffer {
    int32_t rate = 44100;
    std::vector<std::vector<float>> channels;
    int64_t Frames() const { return channels.empty() ? 0 : int64_t(channels[0].size()); }
};

/** Reads any file libsndfile reads, mono or stereo. Throws PlugInHostError. */
SoundBuffer ReadSound(const std::filesystem::path& path);
/** Writes 32-bit float WAV (levels above full scale are kept). Throws. */
void WriteSound(const std::filesystem::path& path, const SoundBuffer& sound);

/** The factory presets of the amplifier, in their order. */
std::vector<std::string> FactoryPresetNames();

/** Sets the preset's values, then the named controls, on an open instance.
 *  Throws PlugInHostError on an unknown preset, control or value. */
void ApplyEffectControls(PlugInHost& host, const PlugInInstance& instance, const EffectRenderSettings& settings);

/** Opens an instance of the settings' type at a sample rate, named the
 *  preset to start with (which the library selects as its editor's preset
 *  menu does), and sets the preset's values, then the named controls.
 *  Throws PlugInHostError with a message for the user on an unknown type,
 *  preset, control or value. */
PlugInInstance OpenEffectInstance(PlugInHost& host, const EffectRenderSettings& settings, int32_t rate);

/** Renders `input` through an instance of the settings' type of the open
 *  library: the preset's values and the named controls are set first;
 *  real-time types render block by block, the offline type in regions.
 *  Throws PlugInHostError with a message for the user on an unknown type,
 *  preset or control. */
SoundBuffer RenderThroughEffect(PlugInHost& host, const SoundBuffer& input, const EffectRenderSettings& settings);

} // namespace toneplughost
