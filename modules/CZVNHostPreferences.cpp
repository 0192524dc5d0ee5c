/*
 * Loads the host's preferences from "Preferences.plist" under the local application-data folder,
 * makes the engine modules through the factory, and configures each of them with its part of the
 * preferences in a fixed order. Configure must run first: it sets the paths, loads the file or
 * falls back to defaults, creates the modules, then hands the configuration out again. The file is
 * written back on every configuration change and at destruction, and saveOutcome_ records the
 * latest write or why writing was turned off. modules_ is read and changed under modulesMutex_. A
 * hosted effect name is checked against the VST host's list before the program module loads.
 */
#include "CZVNHostPreferences.h"

#include "CZVNASIOCfg.h"
#include "CZVNAsioInterface.h"
#include "CZVNDictionary.h"
#include "CZVNEvent.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNHostController.h"
#include "CZVNMIDICfg.h"
#include "CZVNNetworkCfg.h"
#include "CZVNOfflineProcessorCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNStateCfg.h"
#include "CZVNTrackingToolCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTHostCfg.h"
#include "ZVNEventVocabulary.h"
#include "ZVNFolderUtil.h"
#include "ZVNKeepAside.h"
#include "ZVNTextUtil.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Answers false for an empty path or any filesystem error, since the error_code overload reports
// failure instead of throwing.
bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Only a definite true counts; false and an undetermined value both give false.
bool IsTrue(ZVNTribool value)
{
    return bool(value == true);
}

} // namespace

CZVNHostPreferences::CZVNHostPreferences(std::shared_ptr<CZVNHostController> controller, std::string name,
                                         ZVNEngineModuleFactory factory)
    : CZVNModule(std::move(controller), std::move(name)), factory_(std::move(factory))
{
    RegisterWithController(zvnevent::kEngineConnection);
}

CZVNHostPreferences::~CZVNHostPreferences()
{
    // Leaves the broker first, then writes the preferences while every module still exists, then
    // stops audio through the factory before any module is released.
    UnregisterFromController();
    WritePreferenceFile();
    if (auto audio = GetEngineModule(ZVNEngineModule::AudioInterface); audio && factory_.stopAudio)
        factory_.stopAudio(*audio);
    // Dropping the typed pointer here leaves the list's entries as this object's only references
    // to the audio module.
    asio_.reset();
    using M = ZVNEngineModule;
    // Modules are released in this fixed order, with the VST host last. Each one is moved out
    // under the lock and released after the lock is gone, so its destructor runs without
    // modulesMutex_ held.
    for (const M module : {M::ApplicationState, M::Network, M::OfflineProcessor, M::Program, M::TrackingTool,
                           M::MIDIInterface, M::AudioInterface, M::VSTHost}) {
        std::shared_ptr<CZVNModule> released;
        {
            std::lock_guard lock(modulesMutex_);
            released = std::move(modules_[size_t(module)]);
        }
        released.reset();
    }
}

std::string CZVNHostPreferences::InstalledPlugInFolder(const std::string& applicationPath)
{
    // <prefix>/bin/<name> -> <prefix>/lib/<name>/vst/
    std::string folder = ExtractFolder(applicationPath);
    // An application path with no folder yields no plug-in folder.
    if (folder.empty())
        return {};
    // Dropping the trailing separator lets the next ExtractFolder climb one level. For example,
    // "/usr/bin/app" gives "/usr/bin/", then "/usr/bin", then the prefix "/usr/", and finally
    // "/usr/lib/app/vst/".
    folder.pop_back();
    const std::string prefix = ExtractFolder(folder);
    if (prefix.empty())
        return {};
    // The prefix's own last character is used as the separator, so a path written with "\" builds
    // a result written with "\".
    const std::string separator = prefix.substr(prefix.size() - 1);
    return prefix + "lib" + separator + ExtractBaseName(applicationPath) + separator + "vst" + separator;
}

void CZVNHostPreferences::LoadPreferenceFile()
{
    std::error_code ec;
    const bool exists = std::filesystem::exists(preferenceFile_, ec);
    // A readable file ends loading here. Defaults and the installed plug-in folder are only
    // applied when there was no file or it could not be read.
    if (exists && preferences_->GetDictionary()->DeserializeFromFile(preferenceFile_) == 0)
        return;

    if (exists) {
        // Never overwrite what could not be read: the user may want it back.
        // A regular file is moved aside (a rename: a huge one keeps every
        // byte). A folder, device or pipe in its place, or a link to one, was
        // put there on purpose and is left where it is.
        const std::string why = " (" + preferences_->GetDictionary()->GetLastReason() + ")";
        std::error_code kindError;
        const bool regular = std::filesystem::is_regular_file(preferenceFile_, kindError);
        if (regular)
            keptAside_ = ZVNKeepFileAside(preferenceFile_);
        // keptAside_ stays empty when the file was not regular or when moving it aside failed.
        if (!keptAside_.empty()) {
            PostErrorToGui("The preferences file \"" + preferenceFile_ + "\" could not be read" + why +
                           ". It was kept as \"" + keptAside_ + "\"; the default preferences are used.");
        } else {
            const std::string left = regular ? "could not be moved aside" : "was left where it is";
            PostErrorToGui("The preferences file \"" + preferenceFile_ + "\" could not be read" + why + " and " + left +
                           ". The default preferences are used and will not be saved.");
            saveOutcome_->failed = true;
            saveOutcome_->reason = "the unreadable file \"" + preferenceFile_ + "\"" + why + " " + left;
            // Clearing the path turns off every later write, so WritePreferenceFile leaves the
            // unreadable file alone and keeps the failure recorded here.
            preferenceFile_.clear();
        }
    }

    preferences_->SetDefaults();
    // Plug-ins installed with the application; the application's own folder
    // is no plug-in folder here (scanning it would load every library in it).
    const std::string plugIns = InstalledPlugInFolder(applicationPath_);
    // The installed plug-in folder is added only when it exists on disk.
    if (IsFolder(plugIns))
        preferences_->GetVSTHostConfiguration()->GetVSTFolders().push_back(plugIns);
}

std::string CZVNHostPreferences::PreferenceFileFor(const std::string& applicationPath)
{
    return WideToAnsi(GetLocalAppDataFolder(Utf8ToWide(ExtractBaseName(applicationPath)))) + "/Preferences.plist";
}

int32_t CZVNHostPreferences::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // The cast is taken before the base class consumes the configuration. A configuration that is
    // not a CZVNPreferencesCfg still reaches the base, and then Configure answers 1.
    preferences_ = std::dynamic_pointer_cast<CZVNPreferencesCfg>(configuration);
    if (CZVNModule::Configure(std::move(configuration)) != 0 || !preferences_)
        return 1;

    const std::string name = ExtractBaseName(applicationPath_);
    const std::u16string folder = GetLocalAppDataFolder(Utf8ToWide(name));
    CheckOrCreateFolder(folder, true);
    folder_ = WideToAnsi(folder);
    preferenceFile_ = PreferenceFileFor(applicationPath_);
    // A save cut short (the process killed) leaves its temporary behind.
    kg::platform::RemoveStaleTemporaries(preferenceFile_);
    LoadPreferenceFile();

    auto& general = *preferences_->GetGeneralPreferences();
    const std::u16string banks = GetMyDocumentsFolder(u"/Zelvorn/" + Utf8ToWide(name) + u"/");
    general.SetProgramBanksDirectory(WideToAnsi(banks));
    CheckOrCreateFolder(banks, true);
    // An audio folder that is missing on disk is replaced by the application's folder under the
    // user's music folder.
    if (!IsFolder(general.GetAudioDirectory()))
        general.SetAudioDirectory(WideToAnsi(GetMyMusicFolder(u"/" + Utf8ToWide(name))));

    // Entries equal to the application's folder in its "\" form are dropped.
    const size_t cut = applicationPath_.rfind('\\');
    // Without a "\" in the path the reference is empty, and only empty entries match it.
    const std::string reference = cut == std::string::npos ? std::string() : applicationPath_.substr(0, cut + 1);
    auto& folders = preferences_->GetVSTHostConfiguration()->GetVSTFolders();
    // Each pass erases at most the first entry equal to the reference, and the bound is checked
    // against the shrinking list.
    for (size_t pass = 0; pass < folders.size(); ++pass) {
        const auto found = std::find(folders.begin(), folders.end(), reference);
        if (found != folders.end())
            folders.erase(found);
    }

    // A module that fails to configure ends Configure with its code, before the configuration is
    // handed out and the file is written.
    if (const int32_t result = CreateEngineModules(); result != 0)
        return result;
    // Hands each module its part once more and writes the preferences file.
    SetConfiguration(GetConfiguration());
    return 0;
}

void CZVNHostPreferences::Keep(ZVNEngineModule module, std::shared_ptr<CZVNModule> instance)
{
    std::lock_guard lock(modulesMutex_);
    modules_[size_t(module)] = std::move(instance);
}

std::shared_ptr<IZVNAudioProgram> CZVNHostPreferences::GetCurrentProgram() const
{
    // The program view is made on the first request after the Program module exists, then cached.
    // Without that module or the factory entry it stays null and is tried again on the next call.
    if (!audioProgram_ && factory_.audioProgram)
        if (auto program = GetEngineModule(ZVNEngineModule::Program))
            audioProgram_ = factory_.audioProgram(program);
    return audioProgram_;
}

std::shared_ptr<CZVNModule> CZVNHostPreferences::GetEngineModule(ZVNEngineModule module) const
{
    std::lock_guard lock(modulesMutex_);
    // Answers null for a module the factory did not make or one the destructor has already
    // released.
    return modules_[size_t(module)];
}

void CZVNHostPreferences::SendStartRequest(const char* address, const char* category, const char* id)
{
    // Nothing is sent when there is no controller.
    if (auto controller = GetController())
        controller->SendMessage(
            std::make_shared<CZVNEvent>(zvnevent::kEngineConnection, GetId(), address, category, id));
}

int32_t CZVNHostPreferences::CreateEngineModules()
{
    // Read once: decides whether the driver modules get a start request after they are configured.
    const bool startProcessing = IsTrue(preferences_->GetGeneralPreferences()->GetStartProcessing());
    const auto make = [this](ZVNEngineModule module) -> std::shared_ptr<CZVNModule> {
        // A factory without a maker for a module leaves that module out, and every later step
        // skips it.
        const auto& maker = factory_[module];
        if (!maker)
            return nullptr;
        ZVNEngineModuleContext context{GetController(), ZVNEngineModuleKeyAddress(module), this, applicationPath_,
                                       safeMode_};
        auto instance = maker(context);
        // The module is kept before it is configured, so GetEngineModule already finds it during
        // its own Configure and during later ones.
        Keep(module, instance);
        return instance;
    };
    // The driver modules run once configured when the preferences say so.
    const auto configureAndStart = [this, startProcessing](CZVNModule& instance, ZVNEngineModule module,
                                                           std::shared_ptr<IZVNConfiguration> configuration,
                                                           const char* event, const char* start) -> int32_t {
        if (const int32_t r = instance.Configure(std::move(configuration)); r != 0)
            return r;
        // The start goes out as a broker message to the module's key address, not as a direct
        // call.
        if (startProcessing)
            SendStartRequest(ZVNEngineModuleKeyAddress(module), event, start);
        return 0;
    };

    if (auto host = make(ZVNEngineModule::VSTHost))
        if (const int32_t r = host->Configure(preferences_->GetVSTHostConfiguration()); r != 0)
            return r;
    if (auto tracking = make(ZVNEngineModule::TrackingTool))
        if (const int32_t r = tracking->Configure(preferences_->GetTrackingToolConfiguration()); r != 0)
            return r;
    if (auto midi = make(ZVNEngineModule::MIDIInterface)) {
        const auto midiCfg = preferences_->GetMIDIInterfaceConfiguration();
        // The stored running flag is cleared before configuring, which leaves starting to the
        // start request.
        midiCfg->SetRunning(false);
        // In safe mode the MIDI module is made but never configured or started.
        if (!safeMode_)
            if (const int32_t r = configureAndStart(*midi, ZVNEngineModule::MIDIInterface, midiCfg,
                                                    zvnevent::kMIDIInterfaceEvent, zvnevent::kMIDIStart);
                r != 0)
                return r;
    }
    if (auto audio = make(ZVNEngineModule::AudioInterface)) {
        asio_ = std::dynamic_pointer_cast<CZVNAsioInterface>(audio);
        const auto asioCfg = preferences_->GetASIOHostConfiguration();
        asioCfg->SetRunning(false);
        // In safe mode the audio driver is neither configured nor started; only the factory's
        // driver-list refresh runs, given the ASIO configuration.
        if (safeMode_) {
            if (factory_.refreshDriverList)
                factory_.refreshDriverList(*audio, asioCfg);
        } else if (const int32_t r = configureAndStart(*audio, ZVNEngineModule::AudioInterface, asioCfg,
                                                       zvnevent::kAudioInterfaceEvent, zvnevent::kDriverStart);
                   r != 0) {
            return r;
        }
    }
    // Runs after the VST host is configured, since it searches that host's list, and before the
    // Program module is made, so a replaced program is the one that module loads.
    TakeHostedEffect();
    if (auto program = make(ZVNEngineModule::Program))
        if (const int32_t r = program->Configure(preferences_->GetCurrentProgram()); r != 0)
            return r;
    if (auto offline = make(ZVNEngineModule::OfflineProcessor))
        if (const int32_t r = offline->Configure(preferences_->GetOfflineProcessor()); r != 0)
            return r;
    if (auto network = make(ZVNEngineModule::Network))
        if (const int32_t r = network->Configure(preferences_->GetNetworkConfiguration()); r != 0)
            return r;
    // The application state comes last, and its result is the function's result.
    if (auto state = make(ZVNEngineModule::ApplicationState))
        return state->Configure(preferences_->GetApplicationSpecificState());
    return 0;
}

void CZVNHostPreferences::TakeHostedEffect()
{
    // No effect name, or a stored program that already hosts the effect, leaves the preferences as
    // they are.
    const std::string effect = hostedEffect_ ? hostedEffect_() : std::string();
    if (effect.empty() || HostsEffect(*preferences_, effect))
        return;
    // A name the scanned list does not hold (mistyped, or a plug-in no
    // longer installed) would only cost the stored program and its settings:
    // that program stays and is loaded as it is.
    if (const auto host = std::dynamic_pointer_cast<CZVNVSTHost>(GetEngineModule(ZVNEngineModule::VSTHost))) {
        // A plug-in path is searched for by file, anything else by name.
        const bool file = ZVNIsPlugInPath(effect);
        if (!host->FindListItem(file ? std::string() : effect, {}, file ? effect : std::string())) {
            // The refused name is kept for GetRefusedEffect, and nothing is replaced.
            refusedEffect_ = effect;
            PostErrorToGui("Cannot find plug-in: " + effect + "!");
            return;
        }
    }
    // The stored program the user interface would replace at once is
    // replaced before the program module loads its plug-in.
    ReplaceUnusableProgram(*preferences_, effect);
}

void CZVNHostPreferences::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    // The base class takes any configuration; the parts are handed out only for a
    // CZVNPreferencesCfg.
    auto preferences = std::dynamic_pointer_cast<CZVNPreferencesCfg>(configuration);
    CZVNModule::SetConfiguration(std::move(configuration));
    if (!preferences)
        return;
    preferences_ = std::move(preferences);

    const auto hand = [this](ZVNEngineModule module, std::shared_ptr<IZVNConfiguration> part) {
        // Modules that were not made and parts that are missing are skipped.
        if (auto instance = GetEngineModule(module); instance && part)
            instance->SetConfiguration(std::move(part));
    };
    hand(ZVNEngineModule::VSTHost, preferences_->GetVSTHostConfiguration());
    // Safe mode keeps the audio and MIDI drivers out of configuration changes, as it does at
    // start.
    if (!safeMode_) {
        hand(ZVNEngineModule::AudioInterface, preferences_->GetASIOHostConfiguration());
        hand(ZVNEngineModule::MIDIInterface, preferences_->GetMIDIInterfaceConfiguration());
    }
    hand(ZVNEngineModule::Program, preferences_->GetCurrentProgram());
    hand(ZVNEngineModule::TrackingTool, preferences_->GetTrackingToolConfiguration());
    hand(ZVNEngineModule::OfflineProcessor, preferences_->GetOfflineProcessor());
    hand(ZVNEngineModule::Network, preferences_->GetNetworkConfiguration());
    hand(ZVNEngineModule::ApplicationState, preferences_->GetApplicationSpecificState());
    // Each configuration change is saved at once.
    WritePreferenceFile();
}

bool CZVNHostPreferences::WritePreferenceFile()
{
    // With no file path (after an unreadable file, or before Configure) nothing is written, and
    // saveOutcome_ keeps its earlier state.
    if (preferenceFile_.empty() || !preferences_)
        return false;
    saveOutcome_->file = preferenceFile_;
    saveOutcome_->attempted = true;
    const auto& dictionary = *preferences_->GetDictionary();
    // SerializeToFile answers 0 on success. Any other value is a failure whose text comes from the
    // dictionary's last error.
    saveOutcome_->failed = preferences_->GetDictionary()->SerializeToFile(preferenceFile_) != 0;
    saveOutcome_->reason = saveOutcome_->failed ? dictionary.GetLastError() : std::string();
    if (saveOutcome_->failed)
        PostErrorToGui("The preferences could not be written to \"" + preferenceFile_ + "\" (" + saveOutcome_->reason +
                       "); the file was left as it was.");
    return !saveOutcome_->failed;
}

std::vector<std::string> CZVNHostPreferences::GetOwnFolders() const
{
    std::vector<std::string> folders;
    // Empty folders are left out, so the list holds zero, one or two entries.
    if (!folder_.empty())
        folders.push_back(folder_);
    if (preferences_ && preferences_->GetGeneralPreferences() &&
        !preferences_->GetGeneralPreferences()->GetProgramBanksDirectory().empty())
        folders.push_back(preferences_->GetGeneralPreferences()->GetProgramBanksDirectory());
    return folders;
}
