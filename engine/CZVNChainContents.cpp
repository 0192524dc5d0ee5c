/*
 * Keeps the program's chain contents, keyed by content id, in step with the "Chain Content"
 * configuration map. Configure and SetConfiguration both store the downcast contents
 * configuration, which is empty when the given configuration is of another type. SetConfiguration
 * then passes contents_ and the map to ZVNMatchModules with two callbacks: one that erases an id,
 * and one that builds a CZVNChainContent under its key address and records it together with its
 * entry in `created`. OnCreateConfiguration appends an entry parsed from text and runs
 * SetConfiguration again, so a contents configuration must already be stored.
 */
#include "CZVNChainContents.h"

#include "CZVNChainContent.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNDictionary.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"
#include "ZVNModuleSet.h"

CZVNChainContents::CZVNChainContents(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection);
}

CZVNChainContents::~CZVNChainContents()
{
    UnregisterFromController();
}

int32_t CZVNChainContents::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    contentsConfiguration_ = std::dynamic_pointer_cast<CZVNChainContentsCfg>(configuration);
    return CZVNModule::Configure(std::move(configuration));
}

std::shared_ptr<CZVNChainContent> CZVNChainContents::GetContent(int32_t id) const
{
    return ZVNFindModule(contents_, id);
}

void CZVNChainContents::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    contentsConfiguration_ = std::dynamic_pointer_cast<CZVNChainContentsCfg>(configuration);
    CZVNModule::SetConfiguration(configuration);
    // With a configuration of another type, contents_ is left as it is, although the base class
    // has still received the configuration.
    if (!contentsConfiguration_)
        return;
    ZVNMatchModules<CZVNChainContentCfg>(
        contents_, contentsConfiguration_->GetChainContent(), [this](int32_t id) { contents_.erase(id); },
        [this](int32_t id, const std::shared_ptr<CZVNChainContentCfg>& contentConfiguration,
               ZVNNewModules<CZVNChainContent, CZVNChainContentCfg>& created) {
            // The content is put into contents_ before it is handed back in `created`, so a lookup
            // through GetContent finds it from this point on.
            auto content = std::make_shared<CZVNChainContent>(GetController(), MakeChainContentKeyAddress(id));
            contents_.emplace(id, content);
            created[id] = {content, contentConfiguration};
        });
}

int32_t CZVNChainContents::OnCreateConfiguration(const std::string& data)
{
    // Answers 1 while no contents configuration is stored, because there is no map to add the
    // parsed entry to.
    if (!contentsConfiguration_)
        return 1;
    ZVNAddConfigFromText<CZVNChainContentCfg>(contentsConfiguration_->GetChainContent(), data);
    // Running the whole match again is what creates the module for the new entry.
    SetConfiguration(contentsConfiguration_);
    return 0;
}
