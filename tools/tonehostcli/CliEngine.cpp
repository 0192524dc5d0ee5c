#include "CliEngine.h"

#include <filesystem>

#include "CZVNHostController.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNVST2PlugIn.h"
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
    if (std::filesystem::is_regular_file(plugIn, ec))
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

std::shared_ptr<CZVNVST2PlugIn> CliEngine::OpenPlugIn(const std::string& path,
                                                      const std::shared_ptr<CZVNEffectModuleCfg>& configuration,
                                                      const std::string& moduleName)
{
    auto unit = std::dynamic_pointer_cast<CZVNVST2PlugIn>(host_->LoadPlugIn(path, moduleName));
    if (!unit)
        throw CliError(host_->GetLastLoadError());
    if (configuration)
        unit->Configure(configuration);
    if (static_cast<IZVNAudioPlugIn&>(*unit).Open(moduleName) != 0)
        throw CliError("Can't initialize " + unit->GetEffectName() + " plug-In! ('" + path +
                       "' answered no usable VST 2.4 effect)");
    return unit;
}
