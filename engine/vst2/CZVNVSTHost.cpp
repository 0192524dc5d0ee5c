#include "CZVNVSTHost.h"

#include <algorithm>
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
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "IZVNAudioPlugIn.h"
#include "ZVNChildProbe.h"
#include "CZVNDSPCrossPoint.h"
#include "ZVNEventVocabulary.h"
#include "ZVNHostAudioInfo.h"
#include "platform/ModulePath.h"
#include "vst/Vst2Abi.h"
#include "vst/VstLibrary.h"
#include "vst/Vst3Module.h"

namespace fs = std::filesystem;
using ItemPtr = std::shared_ptr<CZVNVSTModuleListItemCfg>;
using ItemList = ZVNObjectVector;

namespace {

constexpr char kAsioHostConfiguration[] = "<dict><key>ASIO Host Configuration</key></dict>";
constexpr char kCurrentProgram[] = "<dict><key>Current Program</key></dict>";
constexpr int32_t kCommandLoad = 256;
constexpr char kScanHelperName[] = "tonehost-cli";
/** Ends each list item that `scan-one` prints. */
constexpr char kItemSeparator = '\x1e';

/** The text after the last "." of the file name; empty when there is none. */
std::string ExtensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/** "%d-%02d-%02d, %02d:%02d:%02d" of the file's last change, in UTC. */
std::string FileDate(const struct stat& info)
{
    std::tm time{};
    gmtime_r(&info.st_mtime, &time);
    char text[64];
    std::snprintf(text, sizeof(text), "%d-%02d-%02d, %02d:%02d:%02d", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

/** True when the name is "Crosspoint %d x %d" with both numbers read (their
 *  size is the cross point's to judge when it opens). */
bool IsCrossPointName(const std::string& name)
{
    int inputs = 0;
    int outputs = 0;
    int used = 0;
    return std::sscanf(name.c_str(), "Crosspoint %d x %d%n", &inputs, &outputs, &used) == 2 &&
           size_t(used) == name.size();
}

std::vector<ZVNObjectPtr>& Items(CZVNVSTHostCfg& configuration)
{
    return configuration.GetVSTListItems();
}

} // namespace

CZVNVSTHost::CZVNVSTHost(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name)), audioInfo_(std::make_shared<ZVNHostAudioInfo>())
{
    audioProperties_.Clear();
    audioInfo_->Publish(audioProperties_);
    const fs::path self = kg::platform::ModulePath();
    if (!self.empty())
        scanHelper_ = self.parent_path() / kScanHelperName;
    AddEventName(zvnevent::kPlugInHostEvent);
    AddEventName(zvnevent::kAudioInterfaceEvent);
    RegisterWithController(zvnevent::kEngineConnection);
}

CZVNVSTHost::~CZVNVSTHost()
{
    UnregisterFromController();
    // Wrappers that outlive the module answer the callback's constants again.
    audioInfo_->Detach();
}

int32_t CZVNVSTHost::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    hostConfiguration_ = std::dynamic_pointer_cast<CZVNVSTHostCfg>(configuration);
    if (hostConfiguration_)
        ScanPlugInFolders();
    return result;
}

void CZVNVSTHost::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    hostConfiguration_ = std::dynamic_pointer_cast<CZVNVSTHostCfg>(configuration);
}

void CZVNVSTHost::ProcessMessage(const std::shared_ptr<IZVNMessage>& message)
{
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
    audioProperties_ = properties;
    audioInfo_->Publish(audioProperties_);
}

void CZVNVSTHost::OnModuleUpdate(const std::string& keyAddress)
{
    if (keyAddress != kAsioHostConfiguration)
        return;
    const auto controller = GetController();
    if (!controller)
        return;
    auto asio = std::dynamic_pointer_cast<CZVNASIOCfg>(controller->GetConfiguration(kAsioHostConfiguration));
    if (asio && asio->GetAudioProperties())
        SetAudioProperties(*asio->GetAudioProperties());
}

void CZVNVSTHost::OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties)
{
    if (properties)
        SetAudioProperties(*properties);
}

void CZVNVSTHost::OnPlugInScanStart()
{
    ScanPlugInFolders();
}

void CZVNVSTHost::OnPlugInScanPathsStart(const std::vector<std::string>& paths)
{
    if (!hostConfiguration_)
        return;
    hostConfiguration_->SetVSTFolders(paths);
    ScanPlugInFolders();
}

void CZVNVSTHost::OnPlugInPathsRemove()
{
    if (!hostConfiguration_)
        return;
    hostConfiguration_->GetVSTListItems().clear();
    hostConfiguration_->GetVSTFolders().clear();
}

void CZVNVSTHost::SendPlugInHostEvent(const std::string& address, const std::string& id, const std::string* text)
{
    const auto controller = GetController();
    if (!controller)
        return;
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

void CZVNVSTHost::ScanPlugInFolders()
{
    if (safeMode_)
        return;
    SendPlugInHostEvent(zvnevent::kRootAddress, zvnevent::kPlugInScanStart, nullptr);
    if (!hostConfiguration_)
        return;
    hostConfiguration_->GetVSTListItems().clear();
    folders_.clear();
    scanFailures_.clear();
    const std::vector<std::string> configured = hostConfiguration_->GetVSTFolders();
    for (const std::string& folder : configured.empty() ? DefaultPlugInFolders() : configured)
        CollectPlugInFolders(folder);
    if (!probeInProcess_ && access(scanHelper_.c_str(), X_OK) != 0) {
        // Opening plug-ins in this process could take it down: without the
        // scanner nothing is probed, and the user hears why once.
        PostErrorToGui("Cannot scan plug-Ins: the plug-in scanner '" + scanHelper_.string() + "' is missing");
        SendConfigMessage(GetName(), kCommandLoad, hostConfiguration_);
        return;
    }
    ScanFolders("so");
    ScanFolders("vst3");
    SendConfigMessage(GetName(), kCommandLoad, hostConfiguration_);
}

void CZVNVSTHost::CollectPlugInFolders(const std::string& folder)
{
    if (folder.empty())
        return;
    const std::string self = EndsWith(folder, "/") ? folder : folder + "/";
    folders_.push_back(self);
    std::error_code ec;
    std::vector<std::string> children;
    for (fs::directory_iterator it(self, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Not entered: hidden folders, links (which may loop) and VST 3
        // bundles, whose libraries are not VST 2 plug-ins.
        std::error_code typeError;
        if (name.empty() || name[0] == '.' || EndsWith(name, ".vst3") || it->is_symlink(typeError) ||
            !it->is_directory(typeError))
            continue;
        children.push_back(name);
    }
    std::sort(children.begin(), children.end());
    for (const std::string& child : children)
        CollectPlugInFolders(self + child);
}

void CZVNVSTHost::ScanFolders(const std::string& extension)
{
    const std::string tail = "." + extension;
    for (const std::string& folder : std::vector<std::string>(folders_)) {
        std::error_code ec;
        std::vector<std::string> names;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (EndsWith(name, tail) && name.size() > tail.size())
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            ProbeFile(folder + name);
    }
}

void CZVNVSTHost::ProbeFile(const std::string& path)
{
    auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
    item->SetModulePath(path);
    struct stat info { };
    if (stat(path.c_str(), &info) == 0) {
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
    scanFailures_.push_back(path + ": " + reason);
    PostErrorToGui("Cannot scan plug-In: " + path + " (" + reason + ")");
}

int32_t CZVNVSTHost::ProbePlugIn(const std::string& path, ItemPtr item, ItemList& list)
{
    if (safeMode_)
        return 1;
    if (probeInProcess_ || !(IsVst2Path(path) || IsVst3Path(path)))
        return ProbePlugInHere(path, std::move(item), list);
    const ZVNChildProbeResult probe = ZVNProbeInChild(scanHelper_, path, scanTimeout_);
    switch (probe.status) {
    case ZVNChildProbeResult::Status::Listed: {
        // One item per listed class (a VST 3 module may hold several), each
        // ended by the record separator; the first fills `item`, the others
        // are copies of it.
        std::vector<std::string> texts;
        size_t start = 0;
        while (start < probe.itemText.size()) {
            const size_t end = std::min(probe.itemText.find(kItemSeparator, start), probe.itemText.size());
            const std::string text = probe.itemText.substr(start, end - start);
            if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                texts.push_back(text);
            start = end + 1;
        }
        std::vector<ItemPtr> items;
        for (const std::string& text : texts) {
            CZVNVSTModuleListItemCfg found;
            if (found.GetDictionary()->DeserializeFromString(text) != 0) {
                ReportScanFailure(path, "the plug-in scanner answered something unreadable");
                return 1;
            }
            ItemPtr entry = item;
            if (!items.empty()) {
                entry = std::make_shared<CZVNVSTModuleListItemCfg>();
                *entry = *items.front();
            }
            entry->SetVendor(found.GetVendor());
            entry->SetEffectName(found.GetEffectName());
            entry->SetVSTVersion(found.GetVSTVersion());
            entry->SetVendorVersion(found.GetVendorVersion());
            entry->SetCategory(found.GetCategory());
            items.push_back(entry);
        }
        if (items.empty()) {
            ReportScanFailure(path, "the plug-in scanner answered something unreadable");
            return 1;
        }
        for (ItemPtr& entry : items)
            list.push_back(std::move(entry));
        return 0;
    }
    case ZVNChildProbeResult::Status::NotListed:
        return 1;
    default:
        ReportScanFailure(path, probe.detail);
        return 1;
    }
}

int32_t CZVNVSTHost::ProbePlugInHere(const std::string& path, ItemPtr item, ItemList& list)
{
    std::shared_ptr<IZVNAudioPlugIn> unit;
    if (IsVst2Path(path))
        unit = LoadVst2Module(path, {});
    else if (IsVst3Path(path))
        unit = LoadVst3Module(path, {});
    if (!unit)
        return 1;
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
    return ExtensionOf(path) == "vst3";
}

// ---- loading ----

std::shared_ptr<IZVNAudioPlugIn> CZVNVSTHost::LoadVst2Module(const std::string& path, const std::string& moduleName)
{
    std::unique_ptr<kg::vst::VstLibrary> library;
    try {
        library = kg::vst::VstLibrary::Open(path);
    } catch (const kg::vst::VstLibraryError& error) {
        lastLoadError_ = error.what();
        return {};
    }
    void* entry = library->Symbol("main");
    if (entry == nullptr)
        entry = library->Symbol("VSTPluginMain");
    if (entry == nullptr) {
        lastLoadError_ = "'" + path + "' is not a VST 2 plug-in: it exports neither main nor VSTPluginMain";
        return {};
    }
    lastLoadError_.clear();
    return std::make_shared<CZVNVST2PlugIn>(std::move(library), reinterpret_cast<vst2::PluginEntryProc>(entry),
                                            GetController(), moduleName);
}

std::shared_ptr<IZVNAudioPlugIn> CZVNVSTHost::LoadVst3Module(const std::string& path, const std::string& moduleName)
{
    std::shared_ptr<kg::vst::Vst3Module> module;
    try {
        module = kg::vst::Vst3Module::Open(path);
    } catch (const kg::vst::VstLibraryError& error) {
        lastLoadError_ = error.what();
        return {};
    }
    lastLoadError_.clear();
    return std::make_shared<CZVNVST3PlugIn>(std::move(module), GetController(), moduleName);
}

std::shared_ptr<IZVNAudioPlugIn> CZVNVSTHost::LoadPlugIn(const std::string& path, const std::string& moduleName)
{
    if (safeMode_) {
        lastLoadError_ = "safe mode: '" + path + "' is not loaded";
        return {};
    }
    if (IsVst2Path(path))
        return LoadVst2Module(path, moduleName);
    if (IsVst3Path(path))
        return LoadVst3Module(path, moduleName);
    lastLoadError_ = "'" + path + "' is not a plug-in file (NAME.so or NAME.vst3)";
    return {};
}

std::shared_ptr<IZVNAudioPlugIn> CZVNVSTHost::LoadPlugInByName(const std::string& effectName,
                                                               const std::string& moduleName)
{
    std::string path;
    if (hostConfiguration_) {
        for (const ZVNObjectPtr& entry : Items(*hostConfiguration_)) {
            auto item = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry);
            if (item && item->GetEffectName() == effectName) {
                path = item->GetModulePath();
                break;
            }
        }
    }
    if (path.empty()) {
        PostErrorToGui("Cannot find plug-in: " + effectName + "!");
        return {};
    }
    auto unit = LoadPlugIn(path, moduleName);
    if (!unit && !safeMode_)
        PostErrorToGui("Cannot load plug-In: " + path + " (" + lastLoadError_ + ")");
    return unit;
}

void CZVNVSTHost::AddPlugInPath(const std::string& path)
{
    if (!hostConfiguration_)
        return;
    const size_t separator = path.find('/') != std::string::npos ? path.find_last_of('/') : path.find_last_of('\\');
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    auto& folders = hostConfiguration_->GetVSTFolders();
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
    for (const ZVNObjectPtr& entry : Items(*hostConfiguration_)) {
        auto item = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry);
        if (item && item->GetModulePath() == path)
            return;
    }
    std::error_code ec;
    if ((IsVst2Path(path) || IsVst3Path(path)) && fs::exists(path, ec)) {
        ProbeFile(path);
        return;
    }
    PostErrorToGui("Cannot load plug-In: " + path);
}

void CZVNVSTHost::LoadPlugIns(ZVNEffectModuleRequests& requests)
{
    for (auto& [keyAddress, request] : requests) {
        if (!request.configuration)
            continue;
        const std::string name = request.configuration->GetName();
        std::shared_ptr<IZVNAudioPlugIn> unit;
        if (IsCrossPointName(name)) {
            unit = std::make_shared<CZVNDSPCrossPoint>(GetController(), keyAddress);
        } else {
            unit = LoadPlugInByName(name, keyAddress);
        }
        auto* module = dynamic_cast<CZVNModule*>(unit.get());
        if (module == nullptr || module->Configure(request.configuration) != 0)
            continue;
        if (unit->Open(name) != 0) {
            // Without an open effect the unit knows no name: the configured one is what the user knows.
            PostErrorToGui("Can't initialize " + name + " plug-In!");
            continue;
        }
        CZVNEffectModuleCfg& configuration = *request.configuration;
        configuration.SetLoaded(true);
        configuration.SetName(unit->GetEffectName());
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
        request.unit = unit;
        unit->SetAudioProperties(audioProperties_);
        SendPlugInHostEvent(kCurrentProgram, zvnevent::kPlugInLoaded, &keyAddress);
    }
}
