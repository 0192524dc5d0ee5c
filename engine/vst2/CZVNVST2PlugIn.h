#pragma once
#include "CZVNAudioBus.h"
#include "CZVNAudioPlugInUnit.h"
#include "IZVNAudioPlugIn.h"
#include "ZVNAudioUsers.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"

namespace vst2 {
struct AEffect;
using audioMasterCallback = intptr_t (*)(AEffect*, int32_t, int32_t, intptr_t, void*, float);
using PluginEntryProc = AEffect* (*)(audioMasterCallback);
} // namespace vst2

class CZVNEffectModuleCfg;
class ZVNHostAudioInfo;
class ZVNTimerClient;

/** One loaded VST 2.4 effect as a processing unit of a chain content and a
 *  module on "Engine Connection" (named by its effect's key address). The
 *  plug-in host module creates it from a loaded library and its entry point
 *  and configures and opens it; the scan uses it for a short listing.
 *
 *  Threads:
 *  - [audio thread] Process, ProcessWithChannelMap (one block; never waits,
 *    allocates nothing).
 *  - [any thread] SetParameter (both forms): parameter records are delivered
 *    wherever the engine broker drains, the driver thread included; the
 *    index is checked and the value clamped, and the library cannot be
 *    released under the call.
 *  - [main thread] everything else. The calls that change what Process uses
 *    (SetAudioProperties, Suspend, Resume, SetChannelSetup, Terminate) first
 *    close the gate to the audio thread and wait for a block in progress to
 *    end (at most one block); they never free a bus the audio thread holds.
 *  The host callback reads the pin counts, the unique id and the host's
 *    audio properties from any thread (atomics). */
class CZVNVST2PlugIn : public CZVNAudioPlugInUnit {
public:
    /** Takes the library (may be null for an entry point that lives in this
     *  program), its entry point, the broker and the module name; registers
     *  on "Engine Connection" and listens to "FxModuleEvent". Nothing is
     *  sent to the plug-in. [main thread] */
    CZVNVST2PlugIn(std::unique_ptr<kg::platform::SharedLibrary> library, vst2::PluginEntryProc entry,
                   std::shared_ptr<CZVNHostController> controller, std::string name);
    /** Stops the idle timer, unregisters, terminates the plug-in. */
    ~CZVNVST2PlugIn() override;

    /** Answers IZVNAudioPlugIn and IZVNProcessingUnit. */
    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override
    {
        return AnswerPlugInQuery(iid, out);
    }

    // Processing unit.
    int32_t Stop() override;
    int32_t SetAudioProperties(CZVNAudioPropertiesCfg properties) override;
    int32_t SetChannelSetup(std::vector<int32_t> inputChannels, std::vector<int32_t> outputChannels) override;

    // Audio plug-in.
    std::string GetVendorName() override;
    std::string GetEffectName() override;
    std::string GetVSTVersion() override;
    std::string GetCategory() override;
    std::string GetVendorVersion() override;
    int32_t GetProgramCount() override;
    void ListModuleItems(std::shared_ptr<CZVNVSTModuleListItemCfg> item, ZVNObjectVector& list) override;
    int32_t IsPlugInUnit() override { return 1; }
    int32_t GetUniqueId() override;
    /** [any thread] Indices outside 0..numParams-1 and values that are not
     *  finite are refused (1); values are clamped to 0..1. */
    int32_t SetParameter(int32_t index, double value) override;
    using CZVNAudioPlugInUnit::SetParameter;
    int32_t GetParameter(int32_t index, double& value) override;
    int32_t GetParameters(std::vector<double>& values) override;
    int32_t GetParameterCount() override;
    void SetParameters(const std::vector<double>& values) override;
    std::string GetParameterName(int32_t index) override;
    int32_t GetParameterInfo(int32_t index, CZVNAudioParameterCfg& info) override;
    int32_t SaveState() override;
    int32_t RestoreState() override;
    int32_t StoreCurrentProgram() override;
    int32_t RestoreCurrentProgram() override;
    void SetProgram(int32_t index) override;
    int32_t GetProgram(int32_t& index) override;
    void SetKnobMode(int32_t mode) override;
    int32_t Suspend() override;
    int32_t Resume() override;
    int32_t EditIdle() override;
    int32_t Terminate() override;
    void ProcessWithChannelMap(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output,
                               const ZVNRoutingMap& routing) noexcept override;
    void Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept override;
    /** The effect's initial delay; 0 while bypassed or closed. [any thread] */
    int32_t GetLatency() override;

    // Module.
    /** Keeps the configuration, runs the start hook (RestoreState with the
     *  configuration held before), adopts the effect-module configuration
     *  and, with an open effect, hands it the saved "State" chunk. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    int32_t OnModuleStoreParameters() override;
    /** Opens the editor in the X11 window given as the pair's pointer. */
    void OnFxEditorAttach(const std::pair<int32_t, void*>& values) override;
    void OnFxEditorClose() override;

    /** The chain-content key address of a content index. */
    virtual std::string MakeContentKeyAddress(int32_t contentIndex);

    // What the host callback reads. [any thread]
    int32_t GetPinInputCount() const noexcept { return pinInputs_.load(std::memory_order_relaxed); }
    int32_t GetPinOutputCount() const noexcept { return pinOutputs_.load(std::memory_order_relaxed); }
    const ZVNHostAudioInfo* GetHostAudioInfo() const noexcept { return hostInfo_.get(); }

    /** Whether the editor is open; whether the idle timer runs. [main thread] */
    bool IsEditorOpen() const { return editorOpen_; }
    bool IsIdleTimerRunning() const;
    /** The open effect, null when none. [main thread] */
    vst2::AEffect* GetEffect() const { return effect_.load(); }
    /** Any plug-in call that would write a text into a buffer. [main thread] */
    std::string DispatchText(int32_t opcode, int32_t index);
    /** A plain dispatcher call to the open effect (0 without one). [main thread] */
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

protected:
    int32_t StartModule() override;
    int32_t StartUnit() override;
    int32_t OpenUnit(const std::string& effectName) override;

private:
    /** Counts a user of the effect from another thread for its scope. */

    void AdoptConfiguration(const std::shared_ptr<IZVNConfiguration>& configuration);
    void FindHostAudioInfo();
    /** Closes the gate to the audio thread and waits until no block or
     *  parameter call from another thread is in progress. */
    void Quiesce();
    int32_t ChangeMains(intptr_t on);
    /** Suspend (0) and Resume (1): with the audio thread kept out, switches
     *  the plug-in off or on and opens the gate again; 1 without an effect. */
    int32_t SwitchMainsQuiesced(intptr_t on);
    /** Drops stored values and state that another plug-in wrote. */
    void ClaimStoredValues();
    void HandChunk(const std::vector<char>& chunk);

    std::unique_ptr<CZVNAudioBus<float>> inputBus_;
    std::unique_ptr<CZVNAudioBus<float>> outputBus_;
    std::unique_ptr<kg::platform::SharedLibrary> library_;
    bool editorOpen_ = false;
    bool opened_ = false;
    /** The plug-in was switched on and not off since: many plug-ins assert
     *  when they are switched off without ever having been switched on. */
    bool mainsOn_ = false;
    std::atomic<bool> ready_{false};
    std::atomic<bool> bypass_{false};
    ZVNAudioUsers users_;
    std::atomic<int32_t> pinInputs_{0};
    std::atomic<int32_t> pinOutputs_{0};
    int32_t knobMode_ = 0;
    std::unique_ptr<ZVNTimerClient> idleTimer_;
    std::atomic<vst2::AEffect*> effect_{nullptr};
    vst2::PluginEntryProc entry_;
    std::shared_ptr<ZVNHostAudioInfo> hostInfo_;
    // The plug-in's channel pointers for one block, sized with the own buses.
    std::vector<float*> inputPointers_;
    std::vector<float*> outputPointers_;
};
