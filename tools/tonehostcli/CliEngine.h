#pragma once
// What the commands of tonehost-cli share: an engine broker with the plug-in
// host module, the scan, and finding a plug-in by path or effect name.
#include <memory>
#include <string>
#include <vector>

class CZVNEffectModuleCfg;
class CZVNHostController;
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

    const std::shared_ptr<CZVNHostController>& Broker() const { return broker_; }
    CZVNVSTHost& Host() { return *host_; }
    CZVNVSTHostCfg& HostConfiguration() { return *configuration_; }

private:
    std::shared_ptr<CZVNHostController> broker_;
    std::shared_ptr<CZVNVSTHostCfg> configuration_;
    std::shared_ptr<CZVNVSTHost> host_;
    bool scanned_ = false;
};
