#pragma once
#include "CZVNUnitModule.h"
#include "ZVNSnapshot.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CZVNChainContentCfg;

/** One slot of the processing graph: the ordered units (hosted plug-ins and
 *  cross points) of one "Content %03d" configuration, run one after the
 *  other in ascending effect index, in place on a chain's work bus. On every
 *  new configuration it keeps the units that still match (same index, same
 *  effect name and, where the entry names them, the "Module Kind" and
 *  "Module Path" the unit was loaded from), hands each its effect-module
 *  configuration again, drops the rest and asks the plug-in host module
 *  (IZVNPlugInHost) for the missing ones; without that module the requests
 *  are dropped.
 *
 *  Threads: configuration, Start/Stop and the module operations on the
 *  engine's main thread; ProcessWithRouting and ProcessPlain on the
 *  rendering thread, inside a CZVNRenderEpoch::Scope. The units the blocks
 *  run are published as one list (with whether each is a routing unit,
 *  decided from its name on the main thread); units dropped from the slot
 *  are released on the main thread once no block uses them. */
class CZVNChainContent : public CZVNUnitModule<IZVNProcessingUnit> {
public:
    /** `name`: the content's key address (MakeChainContentKeyAddress). */
    CZVNChainContent(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNChainContent() override;

    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override;
    /** Keeps the configuration, starts the module when it has a broker
     *  (answers 0, else 1) and makes the content active in every case. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    void OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties) override;

    int32_t Stop() override;
    int32_t SetAudioProperties(CZVNAudioPropertiesCfg properties) override;
    int32_t SetChannelSetup(std::vector<int32_t> inputChannels, std::vector<int32_t> outputChannels) override;

    /** [rendering thread] Units in place on `work` (cross points through
     *  ProcessWithChannelMap with `routing`), then destination := work x
     *  gains. Nothing while inactive. */
    void ProcessWithRouting(CZVNAudioBus<float>& work, CZVNAudioBus<float>& destination, const ZVNRoutingMap& routing,
                            const std::vector<float>& gains) noexcept;
    /** [rendering thread] As ProcessWithRouting with Process for every unit. */
    void ProcessPlain(CZVNAudioBus<float>& work, CZVNAudioBus<float>& destination,
                      const std::vector<float>& gains) noexcept;

    /** [main thread] The unit under an effect index, empty when none. */
    std::shared_ptr<IZVNAudioPlugIn> GetUnit(int32_t effectIndex) const;
    /** [main thread] The units by effect index. */
    const std::map<int32_t, std::shared_ptr<IZVNAudioPlugIn>>& GetUnits() const { return units_; }
    int32_t GetContentIndex() const { return contentIndex_; }
    bool IsActive() const { return active_.load(std::memory_order_acquire); }

protected:
    int32_t StartUnit() override;

private:
    struct Slot {
        std::shared_ptr<IZVNAudioPlugIn> unit;
        bool routing = false;
    };
    using Plan = std::vector<Slot>;
    /** The plug-in module a unit was loaded from, as the host wrote it into
     *  the unit's entry; empty for a unit of no file (a cross point). */
    struct ModuleOrigin {
        std::string kind;
        std::string path;
    };

    void PublishPlan();

    std::shared_ptr<CZVNChainContentCfg> contentConfiguration_;
    int32_t contentIndex_ = -1;
    std::atomic<bool> active_{false};
    std::map<int32_t, std::shared_ptr<IZVNAudioPlugIn>> units_;
    /** By effect index, beside units_. */
    std::map<int32_t, ModuleOrigin> origins_;
    std::vector<int32_t> inputChannels_;
    std::vector<int32_t> outputChannels_;
    ZVNSnapshot<Plan> plan_;
};
