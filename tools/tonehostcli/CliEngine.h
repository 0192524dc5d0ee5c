#pragma once
// What the commands of tonehost-cli share: an engine broker with the plug-in
// host module, the scan, finding a plug-in by path or effect name, the
// engine's audio properties and program, and how a command reads its
// arguments and writes its output file.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ReplacingFile.h"

struct SF_INFO;

class CZVNEffectModuleCfg;
class CZVNHostController;
class CZVNModule;
class CZVNProgram;
class CZVNProgramCfg;
class IZVNAudioPlugIn;
class CZVNVSTHost;
class CZVNVSTHostCfg;

/** The engine side as the commands use it. [main thread] */
class CliEngine {
public:
    CliEngine();
    ~CliEngine();
    CliEngine(const CliEngine&) = delete;
    CliEngine& operator=(const CliEngine&) = delete;

    /** Scans `folders`. Without folders it keeps the application's own
     *  plug-in list up to date: the list and the folders tonehost stores in
     *  its "Preferences.plist" (the default folders when it names none),
     *  written back after the scan, so unchanged files are not opened.
     *  `rescan` opens every file again. */
    void Scan(const std::vector<std::string>& folders, bool rescan = false);
    /** Why the latest Scan could not write the application's plug-in list
     *  back (its file then stays as it was); empty when it wrote it or had
     *  nothing to write. */
    const std::string& ListSaveError() const { return listSaveError_; }
    /** PLUGIN as the user gave it: an existing file is a path; otherwise an
     *  effect name looked up in the application's plug-in list. A name that
     *  a VST 2 and a VST 3 module both offer takes `preferredKind` ("VST 2"
     *  or "VST 3") when one is given; otherwise the error names each file.
     *  Throws CliError when it is neither. */
    std::string ResolvePlugIn(const std::string& plugIn, const std::string& preferredKind = {});
    /** The application's preference file (which may not exist). */
    static std::string PreferenceFile();
    /** Loads, configures with `configuration` and opens the plug-in file (a
     *  VST 2 library or a VST 3 module, whose first audio class is opened)
     *  as a unit of the module name `moduleName`. Throws CliError naming
     *  what failed. */
    std::shared_ptr<IZVNAudioPlugIn> OpenPlugIn(const std::string& path,
                                                const std::shared_ptr<CZVNEffectModuleCfg>& configuration,
                                                const std::string& moduleName);

    /** Sets the engine's audio as a driver would: `channels` inputs
     *  "In 1".. and outputs "Out 1".., `rate`, `block` frames, no latency.
     *  The plug-in host takes them, and a stand-in of the audio module
     *  (which the chains and the offline processor read them from) is
     *  registered with the broker until the engine ends. Once per engine. */
    void SetAudioProperties(double rate, int32_t block, int32_t channels);
    /** A program built from `configuration` on the broker, its plug-ins
     *  loaded. Throws CliError("cannot build the program " + `what`), with
     *  the program's own reason after it when `withReason` and it gave one. */
    std::shared_ptr<CZVNProgram> BuildProgram(const std::shared_ptr<CZVNProgramCfg>& configuration,
                                              const std::string& what, bool withReason);

    const std::shared_ptr<CZVNHostController>& Broker() const { return broker_; }
    CZVNVSTHost& Host() { return *host_; }
    CZVNVSTHostCfg& HostConfiguration() { return *configuration_; }

private:
    std::shared_ptr<CZVNHostController> broker_;
    std::shared_ptr<CZVNVSTHostCfg> configuration_;
    std::shared_ptr<CZVNVSTHost> host_;
    std::unique_ptr<CZVNModule> driver_;
    bool scanned_ = false;
    std::string listSaveError_;
};

/** Takes the value after an option; throws UsageError("OPTION needs a
 *  value") when there is none. */
using CliOptionValue = std::function<std::string()>;
/** The options of a command by name, each reading its value (if it takes
 *  one) through the CliOptionValue it is handed. */
using CliOptions = std::map<std::string, std::function<void(const CliOptionValue& value)>>;

/** Reads a command's arguments after its name. An option (IsOption) is one
 *  of `options`; any other is refused as UsageError("unknown option 'X'").
 *  The others are positional and fill `positional` in order; one too many is
 *  refused as UsageError("unexpected argument 'X'"), too few as
 *  UsageError(`missing`). */
void ReadCliArguments(int argc, char** argv, const std::vector<std::string*>& positional, const std::string& missing,
                      const CliOptions& options);

/** Why `path` is no plug-in file to open: it does not exist, is a folder
 *  other than a VST 3 bundle, is no regular file (a device, a FIFO), or is
 *  named neither NAME.so nor NAME.vst3; empty when it may be one. */
std::string PlugInFileProblem(const std::string& path);

/** Throws CliError("'PATH' is a folder, not a sound file") when it is one. */
void RefuseFolder(const std::string& path);

/** How the sound file `output` (as the user gave it) is written in
 *  `format` (as libsndfile opens it to write). A new or regular file is
 *  written to a temporary beside it (the answer) that replaces it once
 *  whole, so a failure leaves an existing file as it was. A device that
 *  seeks (/dev/null), or a FIFO that the format can be streamed into, is
 *  written into as it is (no answer). Anything else is refused before any
 *  work with CliError naming why: a folder (RefuseFolder), a block device,
 *  a socket, a device that cannot seek, a FIFO for a format that needs to
 *  seek (WAV). */
std::optional<kg::platform::ReplacingFile> ReplacingOutput(const std::string& output, const SF_INFO& format);
