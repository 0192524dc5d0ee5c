#pragma once
#include "CZVNAudioBus.h"
#include "CZVNModule.h"
#include "ZVNRoutingMap.h"
#include "ZVNSnapshot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNAudioPropertiesCfg;
class CZVNChainCfg;
class CZVNChainContent;

/** One strip of the processing graph: takes a set of channels, runs them in
 *  place on its work bus through one chain content, applies per-channel
 *  gains and mutes, meters its work and destination buses and posts the
 *  levels every block (parameters 1283 + k and 1539 + k). Input, group and
 *  output chains differ in where their signal comes from and goes to.
 *
 *  Parameters: 0 "Content ID", 1 "Solo", 2 "Mute", 3 + k "Input Channels
 *  Setup", 259 + k "Output Channels Setup", 515 + k "Input Levels", 771 + k
 *  "Output Levels" (all of them when "Link" is true), 1027 + k "Channels
 *  Mute" (all when linked), 1540 "Meters Enabled"; k below 256.
 *
 *  Threads: configuration, parameters, events and linking run on the
 *  engine's main thread; each change builds a new block state (buses,
 *  bound content, gains with mutes applied, channel lists, linked buses) and
 *  publishes it as a whole, and the old one is released on the main thread
 *  once no block reads it. TakeInput, ProcessBlock and WriteOutput run on the
 *  rendering thread inside a CZVNRenderEpoch::Scope: they read one state,
 *  take no lock and allocate nothing (level records go through the broker's
 *  lock-free parameter ring). A configuration whose level and channel lists
 *  disagree is reported with "Error" on the standard output when it is
 *  applied, and its input or output is skipped by every block. */
class CZVNChain : public CZVNModule {
public:
    enum class Kind { Input, Group, Output };

    static constexpr int32_t kContentId = 0;
    static constexpr int32_t kSolo = 1;
    static constexpr int32_t kMute = 2;
    static constexpr int32_t kInputSetup = 3;
    static constexpr int32_t kOutputSetup = 259;
    static constexpr int32_t kInputLevels = 515;
    static constexpr int32_t kOutputLevels = 771;
    static constexpr int32_t kChannelsMute = 1027;
    static constexpr int32_t kWorkLevel = 1283;
    static constexpr int32_t kDestinationLevel = 1539;
    static constexpr int32_t kMetersEnabled = 1540;
    /** The largest "Buffer Size" a chain allocates buses for. */
    static constexpr int32_t kMaxBufferSize = 1 << 20;

    ~CZVNChain() override;

    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    int32_t SetParameter(const std::string& connectionName, int32_t index, double value) override;
    int32_t GetParameter(int32_t index, double& value) override;
    /** New buses for the new properties, then "ChainBusRearranged" to all. */
    void OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties) override;

    /** New work and destination buses for the properties' "Buffer Size" and
     *  sample rate (channel count by kind). A size that cannot be allocated
     *  is refused with an error to the user interface; the chain keeps its
     *  buses and answers 1. */
    virtual int32_t SetAudioProperties(CZVNAudioPropertiesCfg properties);
    virtual void SetChannelParameter(int32_t index, double value);
    /** Recomputes the gains from levels, mutes and routing. */
    virtual void UpdateChannels() = 0;
    /** Input and group chains: a chain whose work bus this chain's cross
     *  points may add into (an id already there keeps its entry); each
     *  change publishes a new block state. An output chain takes no links
     *  and ignores both calls. */
    void AddLinkedChain(int32_t id, std::shared_ptr<CZVNAudioBus<float>> bus);
    void ClearLinkedChains();
    /** [rendering thread] One block of this chain. */
    virtual void ProcessBlock() noexcept = 0;

    /** Takes the audio properties of the audio module's configuration. */
    void RefreshAudioProperties();
    /** [main thread] The current work bus (empty before the first buses). */
    std::shared_ptr<CZVNAudioBus<float>> GetWorkBus() const { return workBus_; }
    std::shared_ptr<CZVNAudioBus<float>> GetDestinationBus() const { return destinationBus_; }
    std::shared_ptr<CZVNChainCfg> GetChainConfiguration() const { return chainConfiguration_; }
    std::shared_ptr<CZVNChainContent> GetContents() const { return contents_; }
    /** [main thread] The gains the next blocks use. */
    const std::vector<float>& GetInputGains() const { return inputGains_; }
    const std::vector<float>& GetOutputGains() const { return outputGains_; }
    const ZVNRoutingMap& GetLinkedChains() const { return linkedChains_; }
    Kind GetKind() const { return kind_; }
    bool IsActive() const { return active_; }

protected:
    CZVNChain(std::shared_ptr<CZVNHostController> controller, std::string name, Kind kind);

    /** What one block reads, published as a whole. */
    struct BlockState {
        std::shared_ptr<CZVNAudioBus<float>> work;
        std::shared_ptr<CZVNAudioBus<float>> destination;
        std::shared_ptr<CZVNChainContent> contents;
        std::vector<float> inputGains;
        std::vector<float> outputGains;
        std::vector<float> unityGains;
        std::vector<uint32_t> inputSetup;
        std::vector<uint32_t> inputTargets;
        std::vector<uint32_t> outputSetup;
        std::vector<uint32_t> outputSources;
        bool inputConsistent = false;
        bool outputConsistent = false;
        ZVNRoutingMap linked;
        bool active = false;
    };

    /** The number of work channels for these properties. */
    virtual int32_t ChannelCount(const CZVNAudioPropertiesCfg& properties) const = 0;
    /** [main thread] Builds and publishes the block state from the model. */
    void Publish();
    /** [rendering thread] The state of this block, or null. */
    const BlockState* ReadState() const noexcept { return state_.Read(); }
    /** [rendering thread] Levels of both buses, work bus cleared, levels posted. */
    void FinishBlock(const BlockState& state) noexcept;
    /** Binds the content named by "Content ID" through the current program. */
    void BindContents();
    /** [main thread] Input and group chains: input gain k := "Input Levels"[k],
     *  0 where channel k or the whole chain is muted; then publishes. */
    void UpdateInputGains();
    std::shared_ptr<CZVNChainCfg> chainConfiguration_;
    std::vector<float> inputGains_;
    std::vector<float> outputGains_;
    std::shared_ptr<CZVNChainContent> contents_;
    bool active_ = false;
    std::shared_ptr<CZVNAudioBus<float>> workBus_;
    std::shared_ptr<CZVNAudioBus<float>> destinationBus_;
    ZVNRoutingMap linkedChains_;

private:
    Kind kind_;
    ZVNSnapshot<BlockState> state_;
};
