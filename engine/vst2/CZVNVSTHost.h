#pragma once
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNModule.h"
#include "IZVNPlugInHost.h"
#include "ZVNTypes.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CZVNEffectModuleCfg;
class CZVNVSTHostCfg;
class CZVNVSTModuleListItemCfg;
class IZVNAudioPlugIn;
class ZVNHostAudioInfo;

/** The engine module that knows where plug-ins are and turns an effect name
 *  into a working unit: it keeps the plug-in folders and the plug-in list
 *  ("VST Host Configuration"), scans the folders, loads a library as a VST 2
 *  wrapper, creates the units a chain content asks for (cross points
 *  included), and holds the engine's audio properties for the VST 2 host
 *  callback.
 *
 *  Scanning opens untrusted code, so each file is probed in a short-lived
 *  child process (forked by the plug-in scanner `tonehost-scan`, one per
 *  probe running side by side) with a time-out, up to one per processor: a plug-in that crashes or hangs while it is
 *  scanned is reported and the rest are kept. A scan keeps what it knows: a
 *  file whose path, date and size equal those of its list item (or of its
 *  remembered failure, "VST Failed Items") is not opened again; only a
 *  rescan probes every file. A file that only ran out of time is the
 *  exception: it is probed once more at the next scan (the machine may have
 *  been busy), and remembered when it runs out of time again ("... twice"). Linked folders are entered, each real folder
 *  (and each real file) once.
 *  VST 2 plug-ins are `NAME.so` files; a `.so` inside a `.vst3` bundle is
 *  never taken for one. VST 3 modules are `NAME.vst3` bundles (or files),
 *  one list item per audio class. Without configured folders the folders
 *  Linux hosts use are scanned ($VST_PATH, $LXVST_PATH, ~/.vst, ~/.lxvst,
 *  /usr/local/lib/vst, /usr/local/lib/lxvst, /usr/lib/vst, /usr/lib/lxvst,
 *  ~/.vst3, /usr/local/lib/vst3, /usr/lib/vst3).
 *
 *  Threads: [main thread] for everything. Loads block it; a scan calls its
 *  observer between probes, which may serve the window's events and stop
 *  the scan. */
/** The values of an effect module's "Module Kind". */
inline constexpr const char* kZVNModuleKindVst2 = "VST 2";
inline constexpr const char* kZVNModuleKindVst3 = "VST 3";

class CZVNVSTHost : public CZVNModule, public IZVNPlugInHost {
public:
    /** Registers on "Engine Connection", listening to "PlugInHostEvent" and
     *  "AudioInterfaceEvent". */
    CZVNVSTHost(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNVSTHost() override;

    /** Keeps the configuration, starts, and scans when it is a
     *  CZVNVSTHostCfg. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** "PlugInPathAdd" carries its path as text: handled here. */
    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override;
    void OnModuleUpdate(const std::string& keyAddress) override;
    void OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties) override;
    void OnPlugInScanStart() override;
    void OnPlugInScanPathsStart(const std::vector<std::string>& paths) override;
    /** Forgets the listed items and the remembered failures and probes
     *  every file of the folders again (ScanPlugInFolders(true)). */
    void OnPlugInRescanStart() override;
    void OnPlugInPathsRemove() override;

    void LoadPlugIns(ZVNEffectModuleRequests& requests) override;

    /** What a scan observer is told while files are probed. */
    struct ScanProgress {
        /** The file whose probe ended last (empty before the first). */
        std::string path;
        /** Files probed so far and files to probe in this scan. */
        size_t done = 0;
        size_t total = 0;
    };
    /** Called on the scanning thread about every 20 ms while files are
     *  probed; answering false stops the scan (running probes are killed,
     *  the list keeps what was found). */
    using ScanObserver = std::function<bool(const ScanProgress&)>;

    /** Scans the configured folders (or the default ones) and sends the
     *  configuration with Command 256. Files unchanged since the list was
     *  made keep their items (or their failure) without being opened;
     *  `rescan` probes every file again. */
    void ScanPlugInFolders(bool rescan = false);
    /** Appends `folder` (ending in "/") and, depth first, its sub-folders
     *  (not hidden ones, not .vst3 bundles); a linked folder is entered,
     *  but no real folder twice. */
    void CollectPlugInFolders(const std::string& folder);
    /** The plug-in files of the folder list whose name ends in "." + ext,
     *  each real file once. */
    std::vector<std::string> ScanFolders(const std::string& extension);
    /** Lists one file (a new list item with its path, date and size) and
     *  sends "PlugInFound" whatever came of it. */
    void ProbeFile(const std::string& path);
    /** 0 when the file yielded a list item appended to `list`, else 1. */
    int32_t ProbePlugIn(const std::string& path, std::shared_ptr<CZVNVSTModuleListItemCfg> item, ZVNObjectVector& list);
    /** The same inside this process (what `scan-one` runs in the child). */
    int32_t ProbePlugInHere(const std::string& path, std::shared_ptr<CZVNVSTModuleListItemCfg> item,
                            ZVNObjectVector& list);
    static bool IsVst2Path(const std::string& path);
    static bool IsVst3Path(const std::string& path);
    /** Loads the library and finds "main", then "VSTPluginMain"; empty on
     *  failure (GetLastLoadError says why). The entry is not called. */
    std::shared_ptr<IZVNAudioPlugIn> LoadVst2Module(const std::string& path, const std::string& moduleName);
    /** Loads a VST 3 module (a NAME.vst3 bundle or file), entering it once;
     *  empty on failure (GetLastLoadError says why). No class is created. */
    std::shared_ptr<IZVNAudioPlugIn> LoadVst3Module(const std::string& path, const std::string& moduleName);
    std::shared_ptr<IZVNAudioPlugIn> LoadPlugIn(const std::string& path, const std::string& moduleName);
    /** The first listed plug-in offering `effectName`; posts "Cannot find
     *  plug-in: NAME!" when none does. */
    std::shared_ptr<IZVNAudioPlugIn> LoadPlugInByName(const std::string& effectName, const std::string& moduleName);
    /** The list item an effect module names: by its "Module Path" (and
     *  name) when that is listed; else by name, among the items of its
     *  "Module Kind" when it has one (never another kind), else the first
     *  of that name. Null when none fits. */
    std::shared_ptr<CZVNVSTModuleListItemCfg> FindListItem(const std::string& effectName, const std::string& kind,
                                                           const std::string& path) const;
    /** Loads the plug-in FindListItem finds (`found` gets its item); posts
     *  "Cannot find plug-in: NAME!" (with the kind when one was asked) when
     *  there is none. */
    std::shared_ptr<IZVNAudioPlugIn> LoadListedPlugIn(const std::string& effectName, const std::string& kind,
                                                      const std::string& path, const std::string& moduleName,
                                                      std::shared_ptr<CZVNVSTModuleListItemCfg>* found);
    /** "VST 2" or "VST 3" for a plug-in path; empty for neither. */
    static std::string ModuleKindOf(const std::string& path);
    /** Adds one plug-in file (and its folder) to the list. */
    void AddPlugInPath(const std::string& path);

    /** The folders Linux hosts use that exist, in search order. */
    static std::vector<std::string> DefaultPlugInFolders();

    const std::shared_ptr<CZVNVSTHostCfg>& GetHostConfiguration() const { return hostConfiguration_; }
    const std::vector<std::string>& GetFolderList() const { return folders_; }
    const CZVNAudioPropertiesCfg& GetAudioProperties() const { return audioProperties_; }
    /** Takes new audio properties (what the driver events do). */
    void SetAudioProperties(const CZVNAudioPropertiesCfg& properties);
    /** The record the VST 2 host callback reads. */
    const std::shared_ptr<ZVNHostAudioInfo>& GetAudioInfo() const { return audioInfo_; }
    /** Why the last LoadVst2Module / LoadPlugIn failed. */
    const std::string& GetLastLoadError() const { return lastLoadError_; }
    /** Files the last scans could not list, each "path: reason" (failures
     *  remembered from earlier scans included). */
    const std::vector<std::string>& GetScanFailures() const { return scanFailures_; }
    /** Files the last scan opened (probed); unchanged files are not. */
    size_t GetProbeCount() const { return probeCount_; }
    /** Whether the last scan was stopped by its observer. */
    bool WasScanStopped() const { return scanStopped_; }

    /** The plug-in scanner (`tonehost-scan`); by default the one
     *  beside the running program. */
    void SetScanHelper(std::filesystem::path helper) { scanHelper_ = std::move(helper); }
    const std::filesystem::path& GetScanHelper() const { return scanHelper_; }
    void SetScanTimeout(std::chrono::milliseconds timeout) { scanTimeout_ = timeout; }
    /** Probes run side by side (at least 1); by default one per processor. */
    void SetScanJobs(size_t jobs) { scanJobs_ = jobs > 0 ? jobs : 1; }
    void SetScanObserver(ScanObserver observer) { scanObserver_ = std::move(observer); }
    /** The observer every module made from now on starts with (the
     *  application's window sets it while the engine starts). */
    static void SetDefaultScanObserver(ScanObserver observer);
    /** Probe in this process instead of a child (the child itself does). */
    void SetProbeInProcess(bool inProcess) { probeInProcess_ = inProcess; }
    /** Safe mode: no plug-in library is opened, not even to scan; the
     *  stored plug-in list is kept as it is and only cross points are made. */
    void SetSafeMode(bool safeMode) { safeMode_ = safeMode; }

private:
    struct FileState;
    void ReportScanFailure(const std::string& path, const std::string& reason);
    /** Turns a child's answer for the file `path` into list items (appended
     *  to `list`; one without an effect name takes the file's name); false
     *  with `reason` when there is none. */
    bool ReadProbeAnswer(const std::string& path, const std::string& text, const std::shared_ptr<CZVNVSTModuleListItemCfg>& item,
                         ZVNObjectVector& list, std::string& reason);
    /** Probes `files` in child processes, side by side; false when the
     *  observer stopped the scan. */
    bool ProbeFiles(std::vector<FileState>& files);
    void SendPlugInHostEvent(const std::string& address, const std::string& id, const std::string* text);

    std::shared_ptr<CZVNVSTHostCfg> hostConfiguration_;
    CZVNAudioPropertiesCfg audioProperties_;
    std::vector<std::string> folders_;
    std::shared_ptr<ZVNHostAudioInfo> audioInfo_;
    std::filesystem::path scanHelper_;
    std::chrono::milliseconds scanTimeout_{15000};
    size_t scanJobs_ = 1;
    ScanObserver scanObserver_;
    size_t probeCount_ = 0;
    bool scanStopped_ = false;
    std::vector<std::string> visitedFolders_;
    bool probeInProcess_ = false;
    bool safeMode_ = false;
    std::string lastLoadError_;
    std::vector<std::string> scanFailures_;
};
