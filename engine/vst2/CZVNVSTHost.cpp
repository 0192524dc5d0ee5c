/*
 * Finds VST 2 libraries (.so) and VST 3 bundles (.vst3) in plug-in folders, keeps what it learns
 * as list items and failed items in the host configuration, and creates plug-in units for
 * effect-module requests. A scan (from Configure or a scan event) reuses list entries whose file
 * date and size still match, walks the folders, probes the remaining files through helper
 * processes or in this process, then rebuilds both lists and sends them with a load command.
 * Loading goes from LoadPlugIns through LoadListedPlugIn, FindListItem and LoadPlugIn to the VST 2
 * or VST 3 loader, with lastLoadError_ carrying the reason of the last failure to the error
 * message. audioProperties_ is kept and republished to audioInfo_, which the created plug-ins
 * read. folders_, visitedFolders_, scanFailures_, probeCount_ and scanStopped_ belong to one scan
 * and are reset at its start.
 */
#include "CZVNVSTHost.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <poll.h>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "CZVNASIOCfg.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNDataEvent.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNEvent.h"
#include "CZVNHostController.h"
#include "CZVNVST2PlugIn.h"
#include "CZVNVST3PlugIn.h"
#include "CZVNVSTFailedItemCfg.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "IZVNAudioPlugIn.h"
#include "ZVNChildProbe.h"
#include "CZVNDSPCrossPoint.h"
#include "ZVNEventVocabulary.h"
#include "ZVNHostAudioInfo.h"
#include "platform/ModulePath.h"
#include "vst/Vst2Abi.h"
#include "platform/SharedLibrary.h"
#include "vst/Vst3Module.h"

namespace fs = std::filesystem;
using ItemPtr = std::shared_ptr<CZVNVSTModuleListItemCfg>;
using ItemList = ZVNObjectVector;

namespace {

// Key address of the ASIO host configuration: OnModuleUpdate acts on updates to this key only and
// fetches the configuration under the same key.
constexpr char kAsioHostConfiguration[] = "<dict><key>ASIO Host Configuration</key></dict>";
// Used as the address of the "plug-in loaded" event that LoadPlugIns sends for each unit it opens.
constexpr char kCurrentProgram[] = "<dict><key>Current Program</key></dict>";
// Command sent with the host configuration at the end of every scan that had a configuration.
constexpr int32_t kCommandLoad = 256;
// Looked up next to this program's own module file by the constructor.
constexpr char kScanHelperName[] = "tonehost-scan";
/** Ends each list item a probe answers. */
constexpr char kItemSeparator = '\x1e';

/** The text after the last "." of the file name; empty when there is none. */
std::string ExtensionOf(const std::string& path)
{
    // The dot must lie after the last slash, so a dot in a folder name is no extension: "/x/y.so"
    // gives "so", "/lib.d/plug" gives empty.
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size check comes first so that text.size() - tail.size() cannot wrap around for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/** "%d-%02d-%02d, %02d:%02d:%02d" of the file's last change, in UTC. */
std::string FileDate(const struct stat& info)
{
    // Zero-initialised so the fields stay defined if gmtime_r cannot convert the time.
    std::tm time{};
    gmtime_r(&info.st_mtime, &time);
    char text[64];
    // The text is compared as a string with the dates stored in list items, so a change of this
    // format makes every listed file look changed and be probed again.
    std::snprintf(text, sizeof(text), "%d-%02d-%02d, %02d:%02d:%02d", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

/** True when the name is "Crosspoint %d x %d" with both numbers read (their
 *  size is the cross point's to judge when it opens). */
bool IsCrossPointName(const std::string& name)
{
    // %n stores how many characters were read but is not counted in the result, hence the check
    // for 2 and the separate check that the whole name was used: "Crosspoint 2 x 4" matches,
    // "Crosspoint 2 x 4 mono" does not, and since a space in the format matches any amount of
    // white space, "Crosspoint 2x4" matches too.
    int inputs = 0;
    int outputs = 0;
    int used = 0;
    return std::sscanf(name.c_str(), "Crosspoint %d x %d%n", &inputs, &outputs, &used) == 2 &&
           size_t(used) == name.size();
}

std::vector<ZVNObjectPtr>& Items(CZVNVSTHostCfg& configuration)
{
    // Returns the list by reference, so pushes through it change the configuration itself.
    return configuration.GetVSTListItems();
}

/** The reason kept for a file that holds no usable plug-in: not worth a
 *  message, but not worth opening again either. */
constexpr char kNoPlugInReason[] = "no usable plug-in in the file";

/** Why a file whose name is neither a VST 2 library's nor a VST 3 bundle's
 *  is not opened. */
std::string NotAPlugInFileReason(const std::string& path)
{
    return "'" + path + "' is not a plug-in file (NAME.so or NAME.vst3)";
}

/** Ends the reason of a file that timed out again when it was retried. */
constexpr char kTimedOutAgain[] = " twice";

/** A file that ran out of time once is probed once more at the next scan
 *  (the machine may have been busy); one that did so twice is remembered. */
bool RetriesAfterTimeOut(const std::string& reason)
{
    // A timeout reason without the " twice" suffix earns one more probe; once the suffix is
    // appended by ProbeFiles the file is kept as failed until its date or size change.
    return ZVNIsTimedOutText(reason) && !EndsWith(reason, kTimedOutAgain);
}

/** The real path of `path` (links resolved), or `path` when there is none. */
std::string RealPath(const std::string& path)
{
    // canonical fails for a path that does not exist or cannot be resolved; the literal path then
    // still serves as a key for duplicate checks.
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    return ec ? path : real.string();
}

/** The file whose date and size stand for a plug-in: a VST 3 bundle's own
 *  library (a bundle folder's date does not change with it), else the file. */
std::string DatedFile(const std::string& path)
{
    // A file that is not a folder is its own dated file; for a bundle "/p/Foo.vst3" the library
    // looked for is "/p/Foo.vst3/Contents/x86_64-linux/Foo.so", stem() having removed ".vst3".
    std::error_code ec;
    if (!fs::is_directory(path, ec))
        return path;
    const fs::path library = fs::path(path) / "Contents" / "x86_64-linux" / (fs::path(path).stem().string() + ".so");
    return fs::exists(library, ec) ? library.string() : path;
}

CZVNVSTHost::ScanObserver& DefaultObserver()
{
    // Function-local static, created on first use; each host copies it in its constructor, so
    // SetDefaultScanObserver affects only hosts constructed afterwards.
    static CZVNVSTHost::ScanObserver observer;
    return observer;
}

} // namespace

CZVNVSTHost::CZVNVSTHost(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name)), audioInfo_(std::make_shared<ZVNHostAudioInfo>())
{
    // Published at once so that plug-ins reading audioInfo_ find cleared values before any driver
    // or ASIO update arrives.
    audioProperties_.Clear();
    audioInfo_->Publish(audioProperties_);
    // With no module path scanHelper_ stays empty; access() then fails and a scan that has files
    // to probe reports the scanner as missing.
    const fs::path self = kg::platform::ModulePath();
    if (!self.empty())
        scanHelper_ = self.parent_path() / kScanHelperName;
    // hardware_concurrency may answer 0, so at least one scanner is allowed.
    scanJobs_ = std::max(1u, std::thread::hardware_concurrency());
    scanObserver_ = DefaultObserver();
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kPlugInHostEvent, zvnevent::kAudioInterfaceEvent});
}

CZVNVSTHost::~CZVNVSTHost()
{
    UnregisterFromController();
    // Wrappers that outlive the module answer the callback's constants again.
    audioInfo_->Detach();
}

int32_t CZVNVSTHost::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // Only a CZVNVSTHostCfg starts a scan; any other configuration leaves hostConfiguration_ null,
    // and later scans stop after their start event.
    const int32_t result = CZVNModule::Configure(configuration);
    hostConfiguration_ = std::dynamic_pointer_cast<CZVNVSTHostCfg>(configuration);
    if (hostConfiguration_)
        ScanPlugInFolders();
    return result;
}

void CZVNVSTHost::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    // Unlike Configure, replacing the configuration here does not start a scan.
    hostConfiguration_ = std::dynamic_pointer_cast<CZVNVSTHostCfg>(configuration);
}

void CZVNVSTHost::ProcessMessage(const std::shared_ptr<IZVNMessage>& message)
{
    // Only the "plug-in path add" event is handled here; such an event that does not carry a
    // string is dropped rather than passed to the base class, and every other message goes to
    // CZVNModule.
    if (const auto* event = dynamic_cast<const CZVNEvent*>(message.get())) {
        if (event->GetEventType() == zvnevent::kPlugInHostEvent && event->GetEventId() == zvnevent::kPlugInPathAdd) {
            if (const auto* text = dynamic_cast<const CZVNDataEvent<std::string>*>(event))
                AddPlugInPath(text->GetValue());
            return;
        }
    }
    CZVNModule::ProcessMessage(message);
}

void CZVNVSTHost::SetAudioProperties(const CZVNAudioPropertiesCfg& properties)
{
    // Kept for the units loaded later (LoadPlugIns passes it on) and published for the plug-ins
    // already running.
    audioProperties_ = properties;
    audioInfo_->Publish(audioProperties_);
}

void CZVNVSTHost::OnModuleUpdate(const std::string& keyAddress)
{
    // Updates of any other key address are ignored.
    if (keyAddress != kAsioHostConfiguration)
        return;
    const auto controller = GetController();
    if (!controller)
        return;
    // Nothing changes when the controller holds no ASIO configuration under the key or it has no
    // audio properties.
    auto asio = std::dynamic_pointer_cast<CZVNASIOCfg>(controller->GetConfiguration(kAsioHostConfiguration));
    if (asio && asio->GetAudioProperties())
        SetAudioProperties(*asio->GetAudioProperties());
}

void CZVNVSTHost::OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties)
{
    // A null properties pointer is ignored.
    if (properties)
        SetAudioProperties(*properties);
}

void CZVNVSTHost::OnPlugInScanStart()
{
    ScanPlugInFolders();
}

void CZVNVSTHost::OnPlugInRescanStart()
{
    ScanPlugInFolders(true);
}

void CZVNVSTHost::OnPlugInScanPathsStart(const std::vector<std::string>& paths)
{
    // Without a host configuration the paths are not kept anywhere and no scan is started.
    if (!hostConfiguration_)
        return;
    // An empty path list makes the scan fall back to DefaultPlugInFolders, since the scan checks
    // for an empty folder list.
    hostConfiguration_->SetVSTFolders(paths);
    ScanPlugInFolders();
}

void CZVNVSTHost::OnPlugInPathsRemove()
{
    // Empties the listed, failed and folder lists without a scan or an event; the next scan then
    // probes every file afresh.
    if (!hostConfiguration_)
        return;
    hostConfiguration_->GetVSTListItems().clear();
    hostConfiguration_->GetVSTFailedItems().clear();
    hostConfiguration_->GetVSTFolders().clear();
}

void CZVNVSTHost::SendPlugInHostEvent(const std::string& address, const std::string& id, const std::string* text)
{
    const auto controller = GetController();
    if (!controller)
        return;
    // A text is sent as a string data event; a null text sends a plain event with the same address
    // and id.
    if (text != nullptr) {
        auto event = std::make_shared<CZVNDataEvent<std::string>>(zvnevent::kEngineConnection, GetId(), address,
                                                                  zvnevent::kPlugInHostEvent, id, 0);
        event->SetValue(*text);
        controller->SendMessage(event);
    } else {
        controller->SendMessage(
            std::make_shared<CZVNEvent>(zvnevent::kEngineConnection, GetId(), address, zvnevent::kPlugInHostEvent, id));
    }
}

// ---- scanning ----

std::vector<std::string> CZVNVSTHost::DefaultPlugInFolders()
{
    // Splits each colon-separated variable into folders: the loop runs while start <= size so the
    // last segment is taken, and empty segments are skipped, so "a::b:" gives "a" and "b"; when no
    // colon is left, end becomes size and start moves past it.
    std::vector<std::string> candidates;
    for (const char* variable : {"VST_PATH", "LXVST_PATH"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr)
            continue;
        std::string list = value;
        size_t start = 0;
        while (start <= list.size()) {
            const size_t end = std::min(list.find(':', start), list.size());
            if (end > start)
                candidates.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    // The order of candidates is the order of search and decides which spelling of a folder is
    // kept: environment variables, then home and system VST 2 folders, then home and system VST 3
    // folders.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        candidates.push_back(std::string(home) + "/.vst");
        candidates.push_back(std::string(home) + "/.lxvst");
    }
    for (const char* folder : {"/usr/local/lib/vst", "/usr/local/lib/lxvst", "/usr/lib/vst", "/usr/lib/lxvst"})
        candidates.push_back(folder);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        candidates.push_back(std::string(home) + "/.vst3");
    for (const char* folder : {"/usr/local/lib/vst3", "/usr/lib/vst3"})
        candidates.push_back(folder);
    std::vector<std::string> folders;
    // Folders that do not exist are dropped, and the added trailing slash makes "/usr/lib/vst" and
    // "/usr/lib/vst/" one entry; links are resolved only later, in CollectPlugInFolders.
    for (std::string& candidate : candidates) {
        std::error_code ec;
        if (!fs::is_directory(candidate, ec))
            continue;
        if (!EndsWith(candidate, "/"))
            candidate += '/';
        if (std::find(folders.begin(), folders.end(), candidate) == folders.end())
            folders.push_back(candidate);
    }
    return folders;
}

struct CZVNVSTHost::FileState {
    // One file found by a scan, carried from the lookup in the old lists through probing to the
    // rebuilt lists.
    std::string path;
    std::string date;
    // Stays unset when stat fails; date then stays empty.
    int32_t size = kZVNUnsetLong;
    /** Resolved: its items (or its failure) are known, from the list or a probe. */
    bool known = false;
    /** Probed again after it timed out at the last scan. */
    bool retry = false;
    // The list items found for the file; empty for a failed file.
    ZVNObjectVector items;
    // Empty on success; otherwise the reason stored in the failed item.
    std::string failure;
};

void CZVNVSTHost::SetDefaultScanObserver(ScanObserver observer)
{
    // Replaces the static that each new host copies.
    DefaultObserver() = std::move(observer);
}

void CZVNVSTHost::ScanPlugInFolders(bool rescan)
{
    // Safe mode sends not even the start event.
    if (safeMode_)
        return;
    // The start event goes out before the configuration check, so a host without configuration
    // still announces a scan.
    SendPlugInHostEvent(zvnevent::kRootAddress, zvnevent::kPlugInScanStart, nullptr);
    if (!hostConfiguration_)
        return;
    // What the list knows, by path: unchanged files keep it. A list that
    // names one plug-in (or one failure) twice was not written by a scan:
    // nothing it says of that file is trusted, and the file is probed again.
    std::map<std::string, std::vector<ItemPtr>> knownItems;
    std::map<std::string, std::shared_ptr<CZVNVSTFailedItemCfg>> knownFailures;
    if (!rescan) {
        // Paths named twice in a list; both maps forget them so that their files are probed again.
        std::set<std::string> doubtful;
        for (const ZVNObjectPtr& entry : Items(*hostConfiguration_)) {
            auto item = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry);
            if (!item)
                continue;
            // operator[] creates the path's entry on first sight, and the first item of a path is
            // always pushed, so a vector kept in the map is never empty.
            std::vector<ItemPtr>& listed = knownItems[item->GetModulePath()];
            if (std::any_of(listed.begin(), listed.end(), [&](const ItemPtr& other) {
                    return other->GetEffectId() == item->GetEffectId() &&
                           other->GetEffectName() == item->GetEffectName();
                }))
                doubtful.insert(item->GetModulePath());
            else
                listed.push_back(item);
        }
        // emplace fails when the path already has a failed item, which marks that path doubtful.
        for (const ZVNObjectPtr& entry : hostConfiguration_->GetVSTFailedItems())
            if (auto failed = std::dynamic_pointer_cast<CZVNVSTFailedItemCfg>(entry))
                if (!knownFailures.emplace(failed->GetModulePath(), failed).second)
                    doubtful.insert(failed->GetModulePath());
        for (const std::string& path : doubtful) {
            knownItems.erase(path);
            knownFailures.erase(path);
        }
    }
    // The old lists are emptied only now: the shared pointers kept in the two maps keep their
    // items alive for the comparison below.
    hostConfiguration_->GetVSTListItems().clear();
    hostConfiguration_->GetVSTFailedItems().clear();
    folders_.clear();
    visitedFolders_.clear();
    scanFailures_.clear();
    probeCount_ = 0;
    scanStopped_ = false;
    // When no folders are configured the defaults are walked, but they are not written back into
    // the configuration.
    const std::vector<std::string> configured = hostConfiguration_->GetVSTFolders();
    for (const std::string& folder : configured.empty() ? DefaultPlugInFolders() : configured)
        CollectPlugInFolders(folder);

    // Libraries come before bundles; within each kind paths follow the folder order and then the
    // sorted names.
    std::vector<std::string> paths = ScanFolders("so");
    for (std::string& path : ScanFolders("vst3"))
        paths.push_back(std::move(path));
    std::vector<FileState> files;
    std::vector<std::string> realPaths;
    for (const std::string& path : paths) {
        // A file reached through a link and by its own name is one plug-in.
        std::string real = RealPath(path);
        if (std::find(realPaths.begin(), realPaths.end(), real) != realPaths.end())
            continue;
        realPaths.push_back(std::move(real));
        FileState file;
        file.path = path;
        // The size is cut to its low 32 bits and read as signed: a file of 5368709120 bytes is
        // stored as 1073741824, one of 3221225472 bytes as -1073741824; stored sizes were cut the
        // same way, so the comparison still holds.
        struct stat info { };
        if (stat(DatedFile(path).c_str(), &info) == 0) {
            file.date = FileDate(info);
            file.size = int32_t(uint32_t(uint64_t(info.st_size) & 0xFFFFFFFFu));
        }
        // Listed items win over a failed item of the same path; every listed item of the path must
        // match the current date and size for the file to count as known.
        const auto listed = knownItems.find(path);
        const auto failed = knownFailures.find(path);
        if (listed != knownItems.end() &&
            std::all_of(listed->second.begin(), listed->second.end(), [&](const ItemPtr& item) {
                return item->GetDate() == file.date && item->GetSize() == file.size;
            })) {
            file.known = true;
            file.items.assign(listed->second.begin(), listed->second.end());
        } else if (failed != knownFailures.end() && failed->second->GetDate() == file.date &&
                   failed->second->GetSize() == file.size && RetriesAfterTimeOut(failed->second->GetReason())) {
            file.retry = true;
        } else if (failed != knownFailures.end() && failed->second->GetDate() == file.date &&
                   failed->second->GetSize() == file.size) {
            // Any other failure with unchanged date and size is kept without a probe; all but the
            // "no usable plug-in" reason are also collected in scanFailures_, without a message to
            // the user.
            file.known = true;
            file.failure = failed->second->GetReason();
            if (file.failure != kNoPlugInReason)
                scanFailures_.push_back(path + ": " + file.failure);
        }
        files.push_back(std::move(file));
    }

    // Files whose date or size changed, new files and retried timeouts are the ones left unknown.
    const bool anyToProbe = std::any_of(files.begin(), files.end(), [](const FileState& f) { return !f.known; });
    // The helper is needed only when probing outside this process.
    if (anyToProbe && !probeInProcess_ && access(scanHelper_.c_str(), X_OK) != 0) {
        // Opening plug-ins in this process could take it down: without the
        // scanner nothing is probed, and the user hears why once.
        PostErrorToGui("Cannot scan plug-Ins: the plug-in scanner '" + scanHelper_.string() + "' is missing");
    } else if (anyToProbe) {
        // ProbeFiles answers false only when the observer asked to stop.
        scanStopped_ = !ProbeFiles(files);
    }

    // Files still unknown (helper missing, not started, stopped) appear in neither list, so the
    // next scan probes them again.
    for (FileState& file : files) {
        if (!file.known)
            continue;
        for (ZVNObjectPtr& item : file.items)
            Items(*hostConfiguration_).push_back(std::move(item));
        if (!file.failure.empty()) {
            auto failed = std::make_shared<CZVNVSTFailedItemCfg>();
            failed->SetModulePath(file.path);
            failed->SetDate(file.date);
            failed->SetSize(file.size);
            failed->SetReason(file.failure);
            hostConfiguration_->GetVSTFailedItems().push_back(failed);
        }
        // Sent for each known file, including those kept as failed.
        SendPlugInHostEvent(zvnevent::kRootAddress, zvnevent::kPlugInFound, &file.path);
    }
    // Sent once per scan with the rebuilt lists, even when nothing was probed.
    SendConfigMessage(GetName(), kCommandLoad, hostConfiguration_);
}

bool CZVNVSTHost::ProbeFiles(std::vector<FileState>& files)
{
    // Indices into files of the files still unknown; progress.total counts only these.
    std::vector<size_t> pending;
    for (size_t i = 0; i < files.size(); ++i)
        if (!files[i].known)
            pending.push_back(i);
    ScanProgress progress;
    progress.total = pending.size();

    // Turns one helper result into the file's items or failure; every status counts as done for
    // the progress.
    const auto settle = [&](FileState& file, ZVNChildProbeResult result) {
        ++progress.done;
        switch (result.status) {
        case ZVNChildProbeResult::Status::Listed: {
            auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
            item->SetModulePath(file.path);
            item->SetDate(file.date);
            item->SetSize(file.size);
            std::string reason;
            // ReadProbeAnswer fills item as the first entry and appends all entries to file.items;
            // on an unreadable answer the file is kept as failed with that reason.
            file.known = true;
            if (!ReadProbeAnswer(file.path, result.itemText, item, file.items, reason)) {
                file.failure = reason;
                ReportScanFailure(file.path, reason);
            }
            break;
        }
        // A file that holds no plug-in is remembered but not reported to the user.
        case ZVNChildProbeResult::Status::NotListed:
            file.known = true;
            file.failure = kNoPlugInReason;
            break;
        case ZVNChildProbeResult::Status::Crashed:
            file.known = true;
            file.failure = result.detail;
            ReportScanFailure(file.path, result.detail);
            break;
        // A file probed because its first timeout is being retried gets " twice" appended, which
        // keeps RetriesAfterTimeOut from retrying it at the next scan.
        case ZVNChildProbeResult::Status::TimedOut:
            file.known = true;
            file.failure = file.retry ? result.detail + kTimedOutAgain : result.detail;
            ReportScanFailure(file.path, file.failure);
            break;
        // known stays false, so the file is neither listed nor failed and is probed at the next
        // scan.
        case ZVNChildProbeResult::Status::NotStarted:
            // Not the file's fault: it is probed again next time.
            ReportScanFailure(file.path, result.detail);
            break;
        // A probe ended by Stop leaves the file unknown without a report.
        case ZVNChildProbeResult::Status::Stopped:
            break;
        }
    };

    // In this process files are loaded one after another; any failure is stored as "no usable
    // plug-in", whatever lastLoadError_ says, and the observer may stop the scan after each file.
    if (probeInProcess_) {
        for (size_t index : pending) {
            FileState& file = files[index];
            auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
            item->SetModulePath(file.path);
            item->SetDate(file.date);
            item->SetSize(file.size);
            ++probeCount_;
            file.known = true;
            if (ProbePlugInHere(file.path, item, file.items) != 0)
                file.failure = kNoPlugInReason;
            ++progress.done;
            progress.path = file.path;
            if (scanObserver_ && !scanObserver_(progress))
                return false;
        }
        return true;
    }

    // One scanner per probe running side by side, each kept for the files
    // it probes one after the other, with the next file already queued so
    // that it starts the moment the last one ends.
    constexpr size_t kQueuedPerScanner = 2;
    // One helper process with the indices of the files submitted to it, kept in the order of
    // Submit; each result taken is matched to the front index.
    struct Worker {
        ZVNScannerProcess scanner;
        std::deque<size_t> indices;
    };
    // Never more scanners than files: with scanJobs_ 8 and 3 pending files, 3 workers run; pending
    // is never empty here, since ScanPlugInFolders calls this only when a file is unknown.
    const size_t jobs = std::min(std::max<size_t>(1, scanJobs_), pending.size());
    std::vector<Worker> workers(jobs);
    size_t next = 0;
    for (;;) {
        bool ready = false;
        bool busy = false;
        std::vector<pollfd> waits;
        for (Worker& worker : workers) {
            // Each scanner is topped up to kQueuedPerScanner files, so the next one waits in its
            // queue while the current one runs.
            while (worker.scanner.Pending() < kQueuedPerScanner && next < pending.size()) {
                const size_t index = pending[next++];
                ++probeCount_;
                worker.indices.push_back(index);
                worker.scanner.Submit(scanHelper_, files[index].path, scanTimeout_);
            }
            // Workers with nothing queued are left out of the wait; a worker with a ready result
            // makes the wait below be skipped.
            if (worker.scanner.Pending() == 0)
                continue;
            busy = true;
            if (worker.scanner.Poll())
                ready = true;
            else if (worker.scanner.OutputDescriptor() >= 0)
                waits.push_back({worker.scanner.OutputDescriptor(), POLLIN, 0});
        }
        // The loop ends once every file was submitted and no scanner holds a file.
        if (!busy && next >= pending.size())
            break;
        // Waits at most 20 ms for output from any scanner; with no descriptor to watch poll only
        // sleeps that long, so workers without a descriptor are still polled again soon.
        if (!ready)
            poll(waits.data(), waits.size(), 20);
        // Takes every result that is ready, in order, so a scanner frees its queue slots before
        // the next round.
        for (Worker& worker : workers) {
            while (worker.scanner.Pending() > 0 && worker.scanner.Poll()) {
                const size_t index = worker.indices.front();
                worker.indices.pop_front();
                progress.path = files[index].path;
                settle(files[index], worker.scanner.TakeResult());
            }
        }
        // The observer is asked each round, with or without new results; a refusal stops every
        // scanner, and the files still in flight stay unknown.
        if (scanObserver_ && !scanObserver_(progress)) {
            for (Worker& worker : workers)
                worker.scanner.Stop();
            return false;
        }
    }
    return true;
}

void CZVNVSTHost::CollectPlugInFolders(const std::string& folder)
{
    // A folder is kept with a trailing slash, so ScanFolders can append names directly.
    if (folder.empty())
        return;
    const std::string self = EndsWith(folder, "/") ? folder : folder + "/";
    // A linked folder is entered, but each real folder once: a link loop
    // ends, and no plug-in is found twice.
    std::string real = RealPath(self);
    // Compared by real path, so a link back to a folder already entered ends the walk there;
    // folders_ keeps the spelling by which the folder was reached first.
    if (std::find(visitedFolders_.begin(), visitedFolders_.end(), real) != visitedFolders_.end())
        return;
    visitedFolders_.push_back(std::move(real));
    folders_.push_back(self);
    std::error_code ec;
    std::vector<std::string> children;
    for (fs::directory_iterator it(self, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Not entered: hidden folders and VST 3 bundles, whose libraries are
        // not VST 2 plug-ins.
        std::error_code typeError;
        // is_directory follows links, so linked folders are entered; an entry whose type cannot be
        // read counts as no folder.
        if (name.empty() || name[0] == '.' || EndsWith(name, ".vst3") || !it->is_directory(typeError))
            continue;
        children.push_back(name);
    }
    // Sorted so the walk, and with it the order of found files, does not depend on the order the
    // file system lists entries; the walk is depth-first, each folder before its children.
    std::sort(children.begin(), children.end());
    for (const std::string& child : children)
        CollectPlugInFolders(self + child);
}

std::vector<std::string> CZVNVSTHost::ScanFolders(const std::string& extension)
{
    // Only the folders collected before are searched, without entering subfolders; a name must
    // hold more than the extension, so a file named only ".so" is skipped, and entries are not
    // checked for being files, which lets .vst3 bundle folders through.
    const std::string tail = "." + extension;
    std::vector<std::string> paths;
    for (const std::string& folder : folders_) {
        std::error_code ec;
        std::vector<std::string> names;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (EndsWith(name, tail) && name.size() > tail.size())
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            paths.push_back(folder + name);
    }
    return paths;
}

void CZVNVSTHost::ProbeFile(const std::string& path)
{
    // Probes a single file outside a scan: its items are appended to the list without a duplicate
    // check and without a failed item, and the found event is sent whatever the probe gave.
    auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
    item->SetModulePath(path);
    struct stat info { };
    if (stat(DatedFile(path).c_str(), &info) == 0) {
        item->SetDate(FileDate(info));
        item->SetSize(int32_t(uint32_t(uint64_t(info.st_size) & 0xFFFFFFFFu)));
    }
    if (hostConfiguration_) {
        ItemList list;
        ProbePlugIn(path, item, list);
        for (ZVNObjectPtr& found : list)
            Items(*hostConfiguration_).push_back(found);
    }
    SendPlugInHostEvent(zvnevent::kRootAddress, zvnevent::kPlugInFound, &path);
}

void CZVNVSTHost::ReportScanFailure(const std::string& path, const std::string& reason)
{
    // Kept for the scan's summary and posted to the user at once.
    scanFailures_.push_back(path + ": " + reason);
    PostErrorToGui("Cannot scan plug-In: " + path + " (" + reason + ")");
}

bool CZVNVSTHost::ReadProbeAnswer(const std::string& path, const std::string& text, const ItemPtr& item, ItemList& list,
                                  std::string& reason)
{
    // One item per listed class (a VST 3 module may hold several), each
    // ended by the record separator; the first fills `item`, the others are
    // copies of it.
    std::vector<std::string> texts;
    // Parts are cut at each separator; a last part without a separator is taken too, and parts of
    // white space only are skipped, so "X<sep><sep>Y" gives "X" and "Y".
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find(kItemSeparator, start), text.size());
        const std::string part = text.substr(start, end - start);
        if (part.find_first_not_of(" \t\r\n") != std::string::npos)
            texts.push_back(part);
        start = end + 1;
    }
    std::vector<ItemPtr> items;
    for (const std::string& part : texts) {
        CZVNVSTModuleListItemCfg found;
        // A single unreadable part fails the whole answer, and nothing is appended to list.
        if (found.GetDictionary()->DeserializeFromString(part) != 0) {
            reason = "the plug-in scanner answered something unreadable";
            return false;
        }
        // The first entry is the caller's item, which carries the file's path, date and size;
        // later entries start as copies of it and then get their own fields.
        ItemPtr entry = item;
        if (!items.empty()) {
            entry = std::make_shared<CZVNVSTModuleListItemCfg>();
            *entry = *items.front();
        }
        entry->SetVendor(found.GetVendor());
        // An answer without an effect name is listed under the file's name,
        // as a plug-in that answers an empty one is.
        entry->SetEffectName(found.GetEffectName().empty() ? fs::path(path).stem().string() : found.GetEffectName());
        entry->SetVSTVersion(found.GetVSTVersion());
        entry->SetVendorVersion(found.GetVendorVersion());
        entry->SetCategory(found.GetCategory());
        entry->SetEffectId(found.GetEffectId());
        items.push_back(entry);
    }
    // An answer with no usable part counts as unreadable too.
    if (items.empty()) {
        reason = "the plug-in scanner answered something unreadable";
        return false;
    }
    // Entries reach the caller's list only when every part was read.
    for (ItemPtr& entry : items)
        list.push_back(std::move(entry));
    return true;
}

int32_t CZVNVSTHost::ProbePlugIn(const std::string& path, ItemPtr item, ItemList& list)
{
    // Safe mode probes nothing, not even in this process.
    if (safeMode_)
        return 1;
    // Files that are neither a library nor a bundle go the in-process path, which only sets
    // lastLoadError_ without loading anything.
    if (probeInProcess_ || !(IsVst2Path(path) || IsVst3Path(path)))
        return ProbePlugInHere(path, std::move(item), list);
    ++probeCount_;
    // Counted before the probe, whatever its outcome.
    const ZVNChildProbeResult probe = ZVNProbeInChild(scanHelper_, path, scanTimeout_);
    switch (probe.status) {
    case ZVNChildProbeResult::Status::Listed: {
        std::string reason;
        if (!ReadProbeAnswer(path, probe.itemText, item, list, reason)) {
            ReportScanFailure(path, reason);
            return 1;
        }
        return 0;
    }
    // No plug-in in the file: refused without a message.
    case ZVNChildProbeResult::Status::NotListed:
        return 1;
    // Crashes, timeouts and probes that did not start or were stopped are reported with the
    // helper's detail.
    default:
        ReportScanFailure(path, probe.detail);
        return 1;
    }
}

int32_t CZVNVSTHost::ProbePlugInHere(const std::string& path, ItemPtr item, ItemList& list)
{
    // The empty module name is what this probe passes to the loader; the unit lives only for the
    // listing.
    std::shared_ptr<IZVNAudioPlugIn> unit;
    if (IsVst2Path(path))
        unit = LoadVst2Module(path, {});
    else if (IsVst3Path(path))
        unit = LoadVst3Module(path, {});
    else
        lastLoadError_ = NotAPlugInFileReason(path);
    if (!unit)
        return 1;
    // Success is judged by whether the unit appended to the list, not by a return value; Terminate
    // is called in either case.
    const size_t before = list.size();
    unit->ListModuleItems(std::move(item), list);
    unit->Terminate();
    if (list.size() == before) {
        lastLoadError_ = IsVst3Path(path) ? "'" + path + "' offers no class of category \"Audio Module Class\""
                                          : "'" + path + "' answered no usable VST 2.4 effect";
        return 1;
    }
    return 0;
}

bool CZVNVSTHost::IsVst2Path(const std::string& path)
{
    // Every folder of the path is checked, so "/p/Foo.vst3/Contents/x86_64-linux/Foo.so" is no VST
    // 2 path.
    if (ExtensionOf(path) != "so")
        return false;
    // A library inside a VST 3 bundle is that bundle's, not a VST 2 plug-in.
    for (const auto& part : fs::path(path).parent_path())
        if (EndsWith(part.string(), ".vst3"))
            return false;
    return true;
}

bool CZVNVSTHost::IsVst3Path(const std::string& path)
{
    // Judged by the name only; the path is not checked to be a folder.
    return ExtensionOf(path) == "vst3";
}

// ---- loading ----

std::shared_ptr<IZVNAudioPlugIn> CZVNVSTHost::LoadVst2Module(const std::string& path, const std::string& moduleName)
{
    std::unique_ptr<kg::platform::SharedLibrary> library;
    // Only SharedLibraryError is caught; anything else thrown by Open reaches the caller.
    try {
        library = kg::platform::SharedLibrary::Open(path, "plug-in library");
    } catch (const kg::platform::SharedLibraryError& error) {
        lastLoadError_ = error.what();
        return {};
    }
    // "main" is looked up first and "VSTPluginMain" only when it is absent.
    void* entry = library->Symbol("main");
    if (entry == nullptr)
        entry = library->Symbol("VSTPluginMain");
    if (entry == nullptr) {
        // Returning here destroys the library pointer, so the library is released before the
        // caller sees the failure.
        lastLoadError_ = "'" + path + "' is not a VST 2 plug-in: it exports neither main nor VSTPluginMain";
        return {};
    }
    // Cleared only on success, so after a failure it holds that failure's reason.
    lastLoadError_.clear();
    // The unit takes over the library; its constructor sends nothing to the plug-in.
    return std::make_shared<CZVNVST2PlugIn>(std::move(library), reinterpret_cast<vst2::PluginEntryProc>(entry),
                                            GetController(), moduleName);
}

std::shared_ptr<IZVNAudioPlugIn> CZVNVSTHost::LoadVst3Module(const std::string& path, const std::string& moduleName)
{
    std::shared_ptr<kg::vst::Vst3Module> module;
    try {
        module = kg::vst::Vst3Module::Open(path);
    } catch (const kg::platform::SharedLibraryError& error) {
        lastLoadError_ = error.what();
        return {};
    }
    // The module is shared with the created unit.
    lastLoadError_.clear();
    return std::make_shared<CZVNVST3PlugIn>(std::move(module), GetController(), moduleName);
}

std::shared_ptr<IZVNAudioPlugIn> CZVNVSTHost::LoadPlugIn(const std::string& path, const std::string& moduleName)
{
    // lastLoadError_ is set here, but LoadListedPlugIn does not post it while in safe mode.
    if (safeMode_) {
        lastLoadError_ = "safe mode: '" + path + "' is not loaded";
        return {};
    }
    if (IsVst2Path(path))
        return LoadVst2Module(path, moduleName);
    if (IsVst3Path(path))
        return LoadVst3Module(path, moduleName);
    // The reason names the two accepted forms of file name.
    lastLoadError_ = NotAPlugInFileReason(path);
    return {};
}

std::string CZVNVSTHost::ModuleKindOf(const std::string& path)
{
    // Empty for paths of neither kind, which FindListItem then never matches against a non-empty
    // kind.
    if (IsVst2Path(path))
        return kZVNModuleKindVst2;
    if (IsVst3Path(path))
        return kZVNModuleKindVst3;
    return {};
}

std::shared_ptr<CZVNVSTModuleListItemCfg> CZVNVSTHost::FindListItem(const std::string& effectName,
                                                                    const std::string& kind,
                                                                    const std::string& path) const
{
    // Without a host configuration no item is found.
    if (!hostConfiguration_)
        return {};
    std::vector<ItemPtr> items;
    for (const ZVNObjectPtr& entry : hostConfiguration_->GetVSTListItems())
        if (auto item = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry))
            items.push_back(std::move(item));
    // First pass: the saved file, with the effect name checked only when one is given; a file with
    // several classes thus answers its first listed class when no name is given.
    if (!path.empty()) {
        // The file the effect was saved with, when it is still listed.
        for (const ItemPtr& item : items)
            if (item->GetModulePath() == path && (effectName.empty() || item->GetEffectName() == effectName))
                return item;
    }
    // Second pass, used when the saved file is not listed or no path is given: the first item with
    // the exact name, of the requested kind when one is given.
    for (const ItemPtr& item : items)
        if (item->GetEffectName() == effectName && (kind.empty() || ModuleKindOf(item->GetModulePath()) == kind))
            return item;
    return {};
}

std::shared_ptr<IZVNAudioPlugIn> CZVNVSTHost::LoadPlugInByName(const std::string& effectName,
                                                               const std::string& moduleName)
{
    // No kind and no path: the first listed item with this name, of either kind.
    return LoadListedPlugIn(effectName, {}, {}, moduleName, nullptr);
}

std::shared_ptr<IZVNAudioPlugIn> CZVNVSTHost::LoadListedPlugIn(const std::string& effectName, const std::string& kind,
                                                               const std::string& path, const std::string& moduleName,
                                                               ItemPtr* found)
{
    const ItemPtr item = FindListItem(effectName, kind, path);
    if (!item) {
        // The message names the path when no effect name is given.
        const std::string named = effectName.empty() ? path : effectName;
        PostErrorToGui("Cannot find plug-in: " + named + (kind.empty() ? std::string() : " (" + kind + ")") + "!");
        return {};
    }
    // The found item is handed out even when loading fails below.
    if (found != nullptr)
        *found = item;
    auto unit = LoadPlugIn(item->GetModulePath(), moduleName);
    // Safe mode refusals are not posted.
    if (!unit && !safeMode_)
        PostErrorToGui("Cannot load plug-In: " + item->GetModulePath() + " (" + lastLoadError_ + ")");
    return unit;
}

void CZVNVSTHost::AddPlugInPath(const std::string& path)
{
    if (!hostConfiguration_)
        return;
    // Paths with any '/' are split at the last '/', others at the last '\\'; the folder keeps its
    // separator, so "/p/x.so" gives "/p/", and a name without either gives an empty folder, which
    // is not added.
    const size_t separator = path.find('/') != std::string::npos ? path.find_last_of('/') : path.find_last_of('\\');
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    auto& folders = hostConfiguration_->GetVSTFolders();
    // Compared literally, so "/p" and "/p/" would count as two folders.
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
    // A path already listed is left alone, without a probe or a message.
    for (const ZVNObjectPtr& entry : Items(*hostConfiguration_)) {
        auto item = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry);
        if (item && item->GetModulePath() == path)
            return;
    }
    std::error_code ec;
    // Only an existing library or bundle is probed; any other path gets the load error message.
    if ((IsVst2Path(path) || IsVst3Path(path)) && fs::exists(path, ec)) {
        ProbeFile(path);
        return;
    }
    PostErrorToGui("Cannot load plug-In: " + path);
}

void CZVNVSTHost::LoadPlugIns(ZVNEffectModuleRequests& requests)
{
    for (auto& [keyAddress, request] : requests) {
        // Requests without a configuration are skipped and keep no unit.
        if (!request.configuration)
            continue;
        const std::string name = request.configuration->GetName();
        std::string openName = name;
        std::string modulePath;
        std::shared_ptr<IZVNAudioPlugIn> unit;
        // A cross-point name builds a cross point directly; it is never looked up in the list and
        // gets no module kind or path.
        if (IsCrossPointName(name)) {
            unit = std::make_shared<CZVNDSPCrossPoint>(GetController(), keyAddress);
        } else {
            // A program saved with its module names its kind and file: a
            // state never reaches a plug-in of another kind.
            ItemPtr item;
            // item is set whenever the list holds a match, even when the load then fails.
            unit = LoadListedPlugIn(name, request.configuration->GetModuleKind(),
                                    request.configuration->GetModulePath(), keyAddress, &item);
            // The listed effect name is what Open receives, which may differ from the configured
            // name when the item was found by path alone.
            if (item) {
                openName = item->GetEffectName();
                modulePath = item->GetModulePath();
            }
        }
        // A unit that is not a module, or whose Configure fails, is skipped without a message, and
        // request.unit stays unset.
        auto* module = dynamic_cast<CZVNModule*>(unit.get());
        if (module == nullptr || module->Configure(request.configuration) != 0)
            continue;
        if (unit->Open(openName) != 0) {
            // Without an open effect the unit knows no name: the configured one is what the user knows.
            PostErrorToGui("Can't initialize " + openName + " plug-In!");
            continue;
        }
        // The configuration is brought up to date only after the unit opened.
        CZVNEffectModuleCfg& configuration = *request.configuration;
        configuration.SetLoaded(true);
        // The name saved from now on is the one the open effect reports.
        configuration.SetName(unit->GetEffectName());
        // Kind and path are written only when a list item was found, so the next load can find the
        // same file again.
        if (!modulePath.empty()) {
            configuration.SetModuleKind(ModuleKindOf(modulePath));
            configuration.SetModulePath(modulePath);
        }
        // The parameters are rebuilt from the unit; a parameter whose value cannot be read keeps
        // its default value.
        auto& parameters = configuration.GetParameters();
        parameters.clear();
        for (int32_t i = 0; i < unit->GetParameterCount(); ++i) {
            auto parameter = std::make_shared<CZVNAudioParameterCfg>();
            unit->GetParameterInfo(i, *parameter);
            double value = 0.0;
            if (unit->GetParameter(i, value) == 0)
                parameter->SetValue(value);
            parameters.push_back(parameter);
        }
        // Audio properties are handed over after Configure and Open, and the loaded event carries
        // the request's key address as its text.
        request.unit = unit;
        unit->SetAudioProperties(audioProperties_);
        SendPlugInHostEvent(kCurrentProgram, zvnevent::kPlugInLoaded, &keyAddress);
    }
}
