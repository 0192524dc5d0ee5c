#pragma once
#include "CZVNAudioBus.h"
#include "CZVNModule.h"
#include "ZVNModuleSet.h"
#include "ZVNSnapshot.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CZVNChain;
class CZVNChainCfg;
class CZVNChainsCfg;
class CZVNGroupChain;
class CZVNInputChain;
class CZVNOutputChain;

/** The chains of a program by id: creates and removes them as the "Chain
 *  Config" map changes, links them for routing (an input chain to every
 *  group and output chain, a group chain to every other group chain and
 *  every output chain) and runs them once per block: every input chain,
 *  then every group chain, then every output chain, each kind in ascending
 *  id.
 *
 *  Threads: configuration, linking and events on the engine's main thread;
 *  Process on the rendering thread. The three run lists are published as
 *  one object, so a block runs either the old lists or the new ones, never
 *  a list cleared half-way; a removed chain stays alive until no block can
 *  run it and is released on the main thread. */
class CZVNChains : public CZVNModule {
public:
    CZVNChains(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNChains() override;

    /** Keeps the configuration; with a configuration and a broker starts the
     *  module, enables the set and answers 0; otherwise 1. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Removes, updates and creates chains to match the map, then links. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Adds one chain read from the text under the largest id plus one. */
    int32_t OnCreateConfiguration(const std::string& data) override;
    void OnChainBusRearranged() override;

    /** [rendering thread] One block; nothing while the set is not enabled.
     *  noexcept, no lock, no allocation. */
    void Process(const CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept;

    /** Creates a chain of kind "Input", "Group" or "Output" (any other text
     *  creates nothing) under `id` and records it in `created`. */
    void CreateChain(const std::string& type, int32_t id, const std::shared_ptr<CZVNChainCfg>& configuration,
                     ZVNNewModules<CZVNChain, CZVNChainCfg>& created);
    void LinkChains();

    /** [main thread] */
    const std::map<int32_t, std::shared_ptr<CZVNChain>>& GetChains() const { return allChains_; }
    std::shared_ptr<CZVNChain> GetChain(int32_t id) const;
    bool IsEnabled() const { return enabled_.load(std::memory_order_acquire); }

private:
    struct RunLists {
        std::vector<std::shared_ptr<CZVNInputChain>> input;
        std::vector<std::shared_ptr<CZVNGroupChain>> group;
        std::vector<std::shared_ptr<CZVNOutputChain>> output;
    };

    void PublishLists();

    std::shared_ptr<CZVNChainsCfg> chainsConfiguration_;
    std::map<int32_t, std::shared_ptr<CZVNChain>> allChains_;
    std::map<int32_t, std::shared_ptr<CZVNInputChain>> inputChains_;
    std::map<int32_t, std::shared_ptr<CZVNGroupChain>> groupChains_;
    std::map<int32_t, std::shared_ptr<CZVNOutputChain>> outputChains_;
    ZVNSnapshot<RunLists> lists_;
    std::atomic<bool> enabled_{false};
};
