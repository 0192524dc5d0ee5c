/*
 * Keeps the program's chains in step with the "Chain Config" map and runs them once per block.
 * SetConfiguration matches allChains_ against the map. Each creation is sorted by chain type into
 * one of three kind maps as well as allChains_, and each creation or removal republishes the run
 * lists. LinkChains then rebuilds every chain's links to the current work buses. Configure turns
 * on processing only when the base class answers 0. Process, on the rendering thread, reads only
 * the published lists and never the maps.
 */
#include "CZVNChains.h"

#include "CZVNChainCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNDictionary.h"
#include "CZVNGroupChain.h"
#include "CZVNInputChain.h"
#include "CZVNOutputChain.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"
#include "ZVNModuleSet.h"

CZVNChains::CZVNChains(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection);
}

CZVNChains::~CZVNChains()
{
    UnregisterFromController();
}

int32_t CZVNChains::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    chainsConfiguration_ = std::dynamic_pointer_cast<CZVNChainsCfg>(configuration);
    const int32_t result = CZVNModule::Configure(std::move(configuration));
    // enabled_ is set only on success, and no method of this class clears it again.
    if (result == 0)
        enabled_.store(true, std::memory_order_release);
    return result;
}

std::shared_ptr<CZVNChain> CZVNChains::GetChain(int32_t id) const
{
    return ZVNFindModule(allChains_, id);
}

void CZVNChains::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    chainsConfiguration_ = std::dynamic_pointer_cast<CZVNChainsCfg>(configuration);
    CZVNModule::SetConfiguration(configuration);
    // A configuration of another type changes no chain.
    if (!chainsConfiguration_)
        return;
    ZVNMatchModules<CZVNChainCfg>(
        allChains_, chainsConfiguration_->GetChainConfig(),
        [this](int32_t id) {
            // An id lives in exactly one kind map, and erasing a missing key does nothing, so all
            // three are tried.
            inputChains_.erase(id);
            groupChains_.erase(id);
            outputChains_.erase(id);
            PublishLists(); // out of the run lists before the set lets go of it
            allChains_.erase(id);
        },
        [this](int32_t id, const std::shared_ptr<CZVNChainCfg>& chainConfiguration,
               ZVNNewModules<CZVNChain, CZVNChainCfg>& created) {
            // A chain type other than the three known names creates nothing for this entry.
            CreateChain(chainConfiguration->GetChainType(), id, chainConfiguration, created);
        });
    // Linking runs once after all removals and creations, so every chain is linked to the final
    // set, including the work buses of chains created just now.
    LinkChains();
}

void CZVNChains::CreateChain(const std::string& type, int32_t id, const std::shared_ptr<CZVNChainCfg>& configuration,
                             ZVNNewModules<CZVNChain, CZVNChainCfg>& created)
{
    std::shared_ptr<CZVNChain> chain;
    const std::string name = MakeChainConfigKeyAddress(id);
    if (type == "Input") {
        auto input = std::make_shared<CZVNInputChain>(GetController(), name);
        inputChains_.emplace(id, input);
        chain = input;
    } else if (type == "Group") {
        auto group = std::make_shared<CZVNGroupChain>(GetController(), name);
        groupChains_.emplace(id, group);
        chain = group;
    } else if (type == "Output") {
        auto output = std::make_shared<CZVNOutputChain>(GetController(), name);
        outputChains_.emplace(id, output);
        chain = output;
    } else {
        return;
    }
    allChains_.emplace(id, chain);
    // Each creation publishes a complete RunLists, so a block can already run the new chain.
    PublishLists();
    created[id] = {chain, configuration};
}

void CZVNChains::PublishLists()
{
    // A new object is built every time, and a list the rendering thread may be reading is never
    // changed. Each list follows the map's ascending id order.
    auto lists = std::make_shared<RunLists>();
    for (const auto& [id, chain] : inputChains_)
        lists->input.push_back(chain);
    for (const auto& [id, chain] : groupChains_)
        lists->group.push_back(chain);
    for (const auto& [id, chain] : outputChains_)
        lists->output.push_back(chain);
    lists_.Publish(std::move(lists));
}

void CZVNChains::LinkChains()
{
    // Links are cleared first, so links to removed chains do not survive. Example: inputs {1},
    // groups {5, 6}, outputs {9} give input 1 → 5, 6, 9; group 5 → 6, 9; group 6 → 5, 9. Output
    // chains get no links.
    for (const auto& [id, chain] : inputChains_) {
        chain->ClearLinkedChains();
        for (const auto& [other, group] : groupChains_)
            chain->AddLinkedChain(other, group->GetWorkBus());
        for (const auto& [other, output] : outputChains_)
            chain->AddLinkedChain(other, output->GetWorkBus());
    }
    for (const auto& [id, chain] : groupChains_) {
        chain->ClearLinkedChains();
        for (const auto& [other, group] : groupChains_)
            if (other != id)
                chain->AddLinkedChain(other, group->GetWorkBus());
        for (const auto& [other, output] : outputChains_)
            chain->AddLinkedChain(other, output->GetWorkBus());
    }
}

int32_t CZVNChains::OnCreateConfiguration(const std::string& data)
{
    if (!chainsConfiguration_)
        return 1;
    // The new entry is added to the stored map, and SetConfiguration then creates and links the
    // chain.
    ZVNAddConfigFromText<CZVNChainCfg>(chainsConfiguration_->GetChainConfig(), data);
    SetConfiguration(chainsConfiguration_);
    return 0;
}

void CZVNChains::OnChainBusRearranged()
{
    // The work buses handed to AddLinkedChain are read again, so links follow the rearranged
    // buses.
    LinkChains();
}

void CZVNChains::Process(const CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept
{
    // The epoch scope covers the whole block, including every chain reached through lists_.
    CZVNRenderEpoch::Scope block;
    if (!enabled_.load(std::memory_order_acquire))
        return;
    const RunLists* lists = lists_.Read();
    if (!lists)
        return;
    // Every input chain takes the block input and processes first, then the group chains, then the
    // output chains, which write the block output. Data can therefore move forward through the
    // links within a single block.
    for (const auto& chain : lists->input) {
        chain->TakeInput(input);
        chain->ProcessBlock();
    }
    for (const auto& chain : lists->group)
        chain->ProcessBlock();
    for (const auto& chain : lists->output) {
        chain->ProcessBlock();
        chain->WriteOutput(output);
    }
}
