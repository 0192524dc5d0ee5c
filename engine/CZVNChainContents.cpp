#include "CZVNChainContents.h"

#include "CZVNChainContent.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNDictionary.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"

#include <vector>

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
    const auto found = contents_.find(id);
    return found == contents_.end() ? nullptr : found->second;
}

void CZVNChainContents::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    contentsConfiguration_ = std::dynamic_pointer_cast<CZVNChainContentsCfg>(configuration);
    CZVNModule::SetConfiguration(configuration);
    if (!contentsConfiguration_)
        return;
    const ZVNObjectMap& wanted = contentsConfiguration_->GetChainContent();
    std::vector<int32_t> gone;
    for (const auto& [id, content] : contents_)
        if (wanted.find(id) == wanted.end())
            gone.push_back(id);
    for (int32_t id : gone)
        contents_.erase(id);

    std::map<int32_t, std::pair<std::shared_ptr<CZVNChainContent>, std::shared_ptr<CZVNChainContentCfg>>> created;
    for (const auto& [id, entry] : wanted) {
        auto contentConfiguration = std::dynamic_pointer_cast<CZVNChainContentCfg>(entry);
        if (!contentConfiguration)
            continue;
        if (const auto held = contents_.find(id); held != contents_.end()) {
            held->second->SetConfiguration(contentConfiguration);
        } else {
            auto content = std::make_shared<CZVNChainContent>(GetController(), MakeChainContentKeyAddress(id));
            contents_.emplace(id, content);
            created[id] = {content, contentConfiguration};
        }
    }
    for (auto& [id, made] : created) {
        made.first->Configure(made.second);
        made.first->SetConfiguration(made.second);
    }
}

int32_t CZVNChainContents::OnCreateConfiguration(const std::string& data)
{
    if (!contentsConfiguration_)
        return 1;
    auto contentConfiguration = std::make_shared<CZVNChainContentCfg>();
    contentConfiguration->GetDictionary()->DeserializeFromString(data);
    ZVNObjectMap& map = contentsConfiguration_->GetChainContent();
    map[GetLastKey(map) + 1] = contentConfiguration;
    SetConfiguration(contentsConfiguration_);
    return 0;
}
