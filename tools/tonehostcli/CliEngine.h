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

    /** Scans `folders` (the default folders when empty). */
    void Scan(const std::vector<std::string>& folders);
    /** PLUGIN as the user gave it: an existing file is a path; otherwise an
     *  effect name looked up in a scan of the default folders. Throws
     *  CliError when it is neither. */
    std::string ResolvePlugIn(const std::string& plugIn);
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
