#include "CliEngine.h"

#include <filesystem>

#include "CZVNHostController.h"
#include "CZVNEffectModuleCfg.h"
#include "IZVNAudioPlugIn.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "CliCommandRegistry.h"
#include "IZVNPlugInHost.h"
#include "ZVNEventVocabulary.h"

CliEngine::CliEngine()
    : broker_(std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController)),
      configuration_(std::make_shared<CZVNVSTHostCfg>()),
      host_(std::make_shared<CZVNVSTHost>(broker_, kZVNPlugInHostName))
{
    host_->SetConfiguration(configuration_);
}

CliEngine::~CliEngine() = default;

void CliEngine::Scan(const std::vector<std::string>& folders)
{
    configuration_->SetVSTFolders(folders);
    host_->ScanPlugInFolders();
    scanned_ = true;
}

std::string CliEngine::ResolvePlugIn(const std::string& plugIn)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(plugIn, ec) ||
        (CZVNVSTHost::IsVst3Path(plugIn) && std::filesystem::is_directory(plugIn, ec)))
        return plugIn;
    if (plugIn.find('/') != std::string::npos)
        throw CliError("plug-in file '" + plugIn + "' does not exist");
    if (!scanned_)
        Scan({});
    for (const auto& entry : configuration_->GetVSTListItems()) {
        auto item = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry);
        if (item && item->GetEffectName() == plugIn)
            return item->GetModulePath();
    }
    throw CliError("'" + plugIn + "' is neither a plug-in file nor the effect name of a scanned plug-in");
}

std::shared_ptr<IZVNAudioPlugIn> CliEngine::OpenPlugIn(const std::string& path,
                                                       const std::shared_ptr<CZVNEffectModuleCfg>& configuration,
                                                       const std::string& moduleName)
{
    // A VST 3 module opens one of its classes by name: the first it lists.
    std::string className = moduleName;
    if (CZVNVSTHost::IsVst3Path(path)) {
        auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
        ZVNObjectVector listed;
        if (host_->ProbePlugInHere(path, item, listed) != 0 || listed.empty())
            throw CliError(host_->GetLastLoadError());
        className = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(listed.front())->GetEffectName();
    }
    auto unit = host_->LoadPlugIn(path, moduleName);
    if (!unit)
        throw CliError(host_->GetLastLoadError());
    if (configuration)
        if (auto* module = dynamic_cast<CZVNModule*>(unit.get()))
            module->Configure(configuration);
    if (unit->Open(className) != 0)
        throw CliError("Can't initialize " + unit->GetEffectName() + " plug-In! ('" + path +
                       "' answered no usable effect)");
    return unit;
}
