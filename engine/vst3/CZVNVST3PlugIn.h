#pragma once
#include "CZVNAudioBus.h"
#include "CZVNAudioPlugInUnit.h"
#include "IZVNAudioPlugIn.h"
#include "ZVNAudioUsers.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "vst/Vst3Abi.h"

namespace kg::vst {
class Vst3Module;
}

class CZVNEffectModuleCfg;
class CZVNPlugFrame;
class CZVNVST3ComponentHandler;
class CZVNVST3EditorConnectionPoint;
class CZVNVST3ParameterChanges;

/** One class of a loaded VST 3 module as a processing unit of a chain
 *  content and a module on "Engine Connection" (named by its effect's key
 *  address). It owns the plug-in's component and edit controller (one
 *  object for single-class plug-ins; for a separate controller the two are
 *  connected through the host's connection point), the process set-up and
 *  data, the plug-in's own buses and the host objects the plug-in calls.
 *
 *  Parameter indices are positions in the controller's parameter list;
 *  each maps to the plug-in's own parameter id.
 *
 *  Threads:
 *  - [audio thread] Process, ProcessWithChannelMap: never wait, allocate
 *    nothing once the parameter lists have room (made when set up), and
 *    never call the edit controller: output values are handed to the main
 *    thread through a lock-free queue.
 *  - [any thread] SetParameter (both forms): the value is queued for the
 *    next block; the controller is told at once on the main thread, and by
 *    the main thread's next service call otherwise.
 *  - [main thread] everything else, which is also the only thread that
 *    calls the edit controller and the view. ServiceMainThread (run by a
 *    main-thread timer while the plug-in is open) hands the queued values
 *    to the controller and the user interface. The calls that change what
 *    Process uses first keep the audio thread out and wait for a block in
 *    progress to end. */
class CZVNVST3PlugIn : public CZVNAudioPlugInUnit {
public:
    static constexpr int32_t kBypassIndex = 100000;
    static constexpr int32_t kProcessingIndex = 100001;
    static constexpr int32_t kSoloIndex = 100002;
    /** Values the audio thread can hand over between two service calls. */
    static constexpr size_t kOutputRing = 4096;
    static constexpr int32_t kServiceIntervalMs = 20;

    /** Keeps the module (its factory lives as long as the module does);
     *  registers on "Engine Connection" and listens to "FxModuleEvent". */
    CZVNVST3PlugIn(std::shared_ptr<kg::vst::Vst3Module> module, std::shared_ptr<CZVNHostController> controller,
                   std::string name);
    ~CZVNVST3PlugIn() override;

    /** Answers IZVNAudioPlugIn and IZVNProcessingUnit. */
    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override
    {
        return AnswerPlugInQuery(iid, out);
    }

    // Processing unit.
    int32_t Stop() override;
    /** Deactivates when active, sets up processing (32-bit samples), makes
     *  the buses and activates again. */
    int32_t SetAudioProperties(CZVNAudioPropertiesCfg properties) override;
    int32_t SetChannelSetup(std::vector<int32_t> inputChannels, std::vector<int32_t> outputChannels) override;

    // Audio plug-in.
    std::string GetVendorName() override;
    std::string GetEffectName() override { return className_; }
    std::string GetVSTVersion() override;
    std::string GetCategory() override;
    std::string GetVendorVersion() override;
    int32_t GetProgramCount() override;
    void ListModuleItems(std::shared_ptr<CZVNVSTModuleListItemCfg> item, ZVNObjectVector& list) override;
    int32_t IsPlugInUnit() override { return 1; }
    int32_t GetUniqueId() override { return 0; }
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
    int32_t StoreCurrentProgram() override { return 0; }
    int32_t RestoreCurrentProgram() override { return 0; }
    void SetProgram(int32_t) override { }
    int32_t GetProgram(int32_t&) override { return 1; }
    void SetKnobMode(int32_t mode) override { knobMode_ = mode; }
    int32_t Suspend() override;
    int32_t Resume() override;
    int32_t EditIdle() override { return 0; }
    int32_t Terminate() override;
    void ProcessWithChannelMap(CZVNAudioBus<float>&, CZVNAudioBus<float>&, const ZVNRoutingMap&) noexcept override { }
    void Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept override;
    /** What the processor reported when it was last activated. [any thread] */
    int32_t GetLatency() override { return latency_.load(std::memory_order_acquire); }

    // Module.
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    int32_t OnModuleStoreParameters() override { return SaveState(); }
    /** Opens the editor in the X11 window given as the pair's pointer. */
    void OnFxEditorAttach(const std::pair<int32_t, void*>& values) override;
    void OnFxEditorClose() override;
    /** Hands a key typed over the editor to the open view (onKeyDown or
     *  onKeyUp); the view's X window never holds Qt's keyboard focus.
     *  [main thread] */
    void OnFxEditorKey(const std::pair<int32_t, void*>& values) override;
    void OnFxConfigMessageSent(const std::shared_ptr<IZVNMessage>& message) override;

    /** Hands the values queued by other threads and by the audio thread to
     *  the controller (and the latter to the user interface). [main thread] */
    void ServiceMainThread();

    // What tests and tonehost-cli look at. [main thread]
    bool IsEditorOpen() const { return editorOpen_; }
    bool IsSingleClass() const { return singleClass_; }
    bool IsRunning() const { return running_.load(); }
    int32_t GetKnobMode() const { return knobMode_; }
    vst3::IEditController* GetEditController() const { return controller_; }
    vst3::IComponent* GetComponent() const { return component_; }
    CZVNVST3ComponentHandler* GetComponentHandler() const { return handler_; }
    CZVNPlugFrame* GetPlugFrame() const { return frame_; }
    /** The plug-in's parameter id at an index; false outside the list. */
    bool ParameterIdAt(int32_t index, vst3::ParamID& id) const;
    /** Whether the plug-in hides a parameter from the user (framework
     *  parameters such as its block size). */
    bool IsParameterHidden(int32_t index) const;
    /** Whether the host may set a parameter: it exists and is neither hidden
     *  nor read-only. Values for other parameters are never sent. */
    bool IsParameterWritable(int32_t index) const;
    /** The text the plug-in shows for a parameter's current value. */
    std::string GetParameterDisplay(int32_t index);
    /** Audio buses the component reports: inputs, outputs. */
    std::pair<int32_t, int32_t> GetBusCounts() const;
    /** Channels of the plug-in's first input and output bus. */
    std::pair<int32_t, int32_t> GetMainChannelCounts() const;

    /** The speaker arrangement for a channel count (0 above 64). */
    static vst3::SpeakerArrangement SpeakerArrangementFor(int32_t channels);

protected:
    int32_t StartModule() override { return RestoreState(); }
    int32_t StartUnit() override;
    int32_t OpenUnit(const std::string& className) override;

private:
    struct OutputValue {
        vst3::ParamID id;
        double value;
    };

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }
    void AdoptConfiguration(const std::shared_ptr<IZVNConfiguration>& configuration);
    void Quiesce();
    void BuildParameterMap();
    void BuildBuses();
    void ConnectPoints();
    void DisconnectPoints();
    void PushState();
    /** Drops stored values and state that another plug-in wrote. */
    void ClaimStoredValues();
    int32_t Activate();
    void Deactivate();
    void CloseEditor();
    void SetParameterValue(int32_t index, double value);
    void StartService();
    void StopService();
    bool FindClass(vst3::PClassInfo2& info) const;

    std::shared_ptr<kg::vst::Vst3Module> module_;
    vst3::IPluginFactory* factory_ = nullptr;
    std::string className_ = "Not Specified";
    std::thread::id mainThread_;

    vst3::IComponent* component_ = nullptr;
    vst3::IEditController* controller_ = nullptr;
    vst3::IAudioProcessor* processor_ = nullptr;
    vst3::IConnectionPoint* componentPoint_ = nullptr;
    vst3::IConnectionPoint* controllerPoint_ = nullptr;
    CZVNVST3EditorConnectionPoint* editorPoint_ = nullptr;
    CZVNVST3ComponentHandler* handler_ = nullptr;
    CZVNVST3ParameterChanges* inputChanges_ = nullptr;
    CZVNVST3ParameterChanges* outputChanges_ = nullptr;
    vst3::IPlugView* view_ = nullptr;
    CZVNPlugFrame* frame_ = nullptr;

    std::atomic<int32_t> latency_{0};
    bool singleClass_ = false;
    bool controllerInitialised_ = false;
    bool connected_ = false;
    bool prepared_ = false;
    bool active_ = false;
    bool editorOpen_ = false;
    bool arrangementPending_ = true;
    int32_t inputChannels_ = 0;
    int32_t outputChannels_ = 0;
    int32_t knobMode_ = 0;

    std::atomic<bool> running_{false};
    std::atomic<bool> bypass_{false};
    ZVNAudioUsers users_;

    vst3::ProcessSetup setup_{};
    vst3::ProcessData data_{};
    std::vector<std::unique_ptr<CZVNAudioBus<float>>> inputBuses_;
    std::vector<std::unique_ptr<CZVNAudioBus<float>>> outputBuses_;
    std::vector<vst3::AudioBusBuffers> inputBuffers_;
    std::vector<vst3::AudioBusBuffers> outputBuffers_;
    std::vector<std::vector<float*>> inputPointers_;
    std::vector<std::vector<float*>> outputPointers_;
    std::map<int32_t, std::shared_ptr<CZVNAudioBus<float>>> sideChains_;
    std::vector<CZVNAudioBus<float>*> sideChainList_;

    std::vector<vst3::ParamID> parameterIds_;
    /** The info flags of each parameter, by index (fixed while open). */
    std::vector<int32_t> parameterFlags_;
    /** The id of the audio class opened. */
    vst3::TUID classId_{};
    std::unordered_map<vst3::ParamID, int32_t> parameterIndices_;

    // Audio thread -> main thread: values the plug-in reported (single producer, single consumer).
    std::array<OutputValue, kOutputRing> outputRing_{};
    std::atomic<size_t> outputHead_{0};
    std::atomic<size_t> outputTail_{0};
    // Other threads -> main thread: values set from where parameter records are delivered.
    std::mutex pendingLock_;
    std::vector<OutputValue> pending_;

    uintptr_t serviceTimer_ = 0;
};
