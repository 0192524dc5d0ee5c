#pragma once
// Rendering sound through kolGren Free's effect types with the command-line
// host: the shared work of the "render" and "demo" commands.
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "RenderReport.h"
#include "platform/EndingSignals.h"
#include "platform/ReplacingFile.h"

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

/** A sound file read a chunk at a time: any file libsndfile reads, mono or
 *  stereo. Samples that are not numbers are read as 0 and counted. Throws
 *  PlugInHostError with a message for the user. */
class SoundReader {
public:
    explicit SoundReader(const std::filesystem::path& path);
    ~SoundReader();
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;

    int32_t Rate() const { return info_.samplerate; }
    int32_t Channels() const { return info_.channels; }
    /** The frames the file holds. */
    int64_t Frames() const { return info_.frames; }
    /** The frames its header counts beyond those (a WAV cut short). */
    int64_t MissingFrames() const { return missing_; }
    /** The samples read so far that were not numbers (read as 0). */
    int64_t NonFiniteRead() const { return nonFinite_; }
    /** Reads the next `frames` frames into one buffer per channel; throws
     *  when the file ends before them. */
    void Read(std::span<float* const> channels, int32_t frames);

private:
    std::filesystem::path path_;
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
    int64_t missing_ = 0;
    int64_t position_ = 0;
    int64_t nonFinite_ = 0;
    std::vector<float> interleaved_;
};

/** A 32-bit float WAV written a chunk at a time: levels above full scale are
 *  kept, samples that are not numbers are written as 0 and counted. Opened
 *  at construction and put in place by Commit: a writer that ends without
 *  Commit (a failed render) leaves an existing file as it was. Throws
 *  PlugInHostError with a message for the user. */
class SoundWriter {
public:
    SoundWriter(const std::filesystem::path& path, int32_t rate, int32_t channels);
    ~SoundWriter();
    SoundWriter(const SoundWriter&) = delete;
    SoundWriter& operator=(const SoundWriter&) = delete;

    /** Appends `frames` frames, one buffer per channel. */
    void Write(std::span<const float* const> channels, int64_t frames);
    /** Closes the file and puts it in place. */
    void Commit();
    /** The samples written so far that were not numbers (written as 0). */
    int64_t NonFiniteWritten() const { return nonFinite_; }

private:
    std::filesystem::path path_;
    /** Removes the temporary when an ending signal stops the process;
     *  declared first, so it goes last: the handlers stay until the
     *  temporary of a writer that was not committed is gone. */
    std::optional<kg::platform::RemovedOnEndingSignal> removedOnSignal_;
    std::optional<kg::platform::ReplacingFile> replacing_;
    SNDFILE* file_ = nullptr;
    std::vector<float> interleaved_;
    int64_t nonFinite_ = 0;
};

/** Whether a sound file for `path` is written into it as it is (a device
 *  that seeks, /dev/null) rather than through a temporary file that replaces
 *  it (a new or regular file). Throws PlugInHostError naming why for an
 *  output that is neither: a folder, a FIFO (a WAV file needs to seek), a
 *  block device, a socket, a device that cannot seek. */
bool WritesSoundInPlace(const std::filesystem::path& path);
/** Writes 32-bit float WAV through a SoundWriter. Throws. */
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

/** Where a render's input comes from and where its output goes, a chunk at
 *  a time. */
struct EffectStream {
    int32_t rate = 44100;
    int32_t channels = 0; ///< the input's, 1 or 2
    int64_t frames = 0; ///< the input's length
    /** Called with the output's channel count once the instance is open,
     *  before the first chunk is read. */
    std::function<void(int32_t outputs)> begin;
    /** Fills the next `frames` frames of each input channel. */
    std::function<void(std::span<float* const> channels, int32_t frames)> read;
    /** Takes the next `frames` rendered frames of each output channel. */
    std::function<void(std::span<const float* const> channels, int32_t frames)> write;
};

/** Renders a stream through an instance of the settings' type of the open
 *  library, a chunk at a time, so that memory does not grow with the
 *  input's length: the preset's values and the named controls are set
 *  first; real-time types render block by block, the offline type in
 *  regions. A mono input feeds both inputs of a stereo real-time type and
 *  the one input of the offline type (which then runs its mono path); a
 *  stereo input feeds a mono type with its mix. Throws PlugInHostError with
 *  a message for the user on an unknown type, preset or control, and passes
 *  on what the stream throws. */
void StreamThroughEffect(PlugInHost& host, const EffectStream& stream, const EffectRenderSettings& settings);

/** Renders `input` in memory through StreamThroughEffect. */
SoundBuffer RenderThroughEffect(PlugInHost& host, const SoundBuffer& input, const EffectRenderSettings& settings);

/** Renders a sound file through StreamThroughEffect into a 32-bit float WAV
 *  at `output`, which is opened once the instance is open and put in place
 *  when the render is done. Answers what the input missed and what was
 *  read and written as 0. */
RenderCounts RenderSoundFile(PlugInHost& host, SoundReader& input, const std::filesystem::path& output,
                             const EffectRenderSettings& settings);

} // namespace toneplughost
