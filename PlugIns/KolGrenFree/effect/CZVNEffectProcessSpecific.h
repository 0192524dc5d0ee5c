#pragma once
#include "AmpParameter.h"
#include "CZVNEffectProcess.h"
#include "CPlugInView.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class BlockConvolver;
class CabinetSimulator;
class CZVNTubePowerAmps;

/**
 * kolGren Free's process: builds the amplifier with its collaborators (the
 * tube stage library and impulse-response sets shared by every process of
 * the library), declares the controls, turns control changes into DSP
 * parameters and runs the input-level learning of the render entries.
 *
 * Controls (`AmpParameter`): 1 Bypass, 2 Input, 3 Quality, 4 Learn, then one
 * control per DSP parameter, its index equal to the parameter id (5 to 34).
 *
 * Threads: construction, controls and idle on the [main thread];
 * `LearnInputLevel` on the [audio thread] (or the offline render thread).
 * Learning moves the input-level parameter and ends itself from the render
 * thread: it writes the DSP parameter (atomics) and hands the control change
 * over to the main thread, which applies it to the library's controls at the
 * next idle. So render and editor threads never write a control together.
 */
class CZVNEffectProcessSpecific : public CZVNEffectProcess {
public:
    /** The DSP parameter that learning moves (input level). */
    static constexpr int32_t kInputLevelId = ParameterId(AmpParameter::MasterOutput);
    /** Caption and first line of the message shown once when a speaker or
     *  microphone response file is there but cannot be used; the reasons,
     *  one per line, follow the text. */
    static constexpr char kRejectedResponseCaption[] = "kolGren Free - Impulse response file rejected";
    static constexpr char kRejectedResponseText[] =
        "A speaker or microphone response file cannot be used; the cabinet simulation is off.\n"
        "Try to reinstall kolGren Free Plug-In.\n";

    CZVNEffectProcessSpecific();
    ~CZVNEffectProcessSpecific() override;

    /** Declares the controls, then selects the preset that the host names
     *  for new instances, if any (HostStartPreset, SelectPreset). */
    void CreateControls() override;
    /** The control change into the DSP, then the library's own handling. */
    int32_t SetControlValue(int32_t index, int32_t value) override;
    /** A committed value reaches the DSP once, without re-entering the
     *  library. */
    void ApplyControlValue(int32_t index) override;
    int32_t ShowControlValue(int32_t index, int32_t value) override;
    /** With the generic window, drawing, clicks and keys go to it. */
    int32_t Draw(Rect* rect) override;
    int32_t MouseDown(EventRecord* event) override;
    int32_t KeyDown(EventRecord* event, uint8_t* handled) override;
    int32_t SetSampleRate(int32_t rate) override;
    /** Applies the control changes that learning handed over, then the
     *  library's and the custom UI's idle work, and the idle of the generic
     *  window's views while it is bound to a window. */
    int32_t Idle() override;

    /** The editor's rectangle (the custom UI is made on first need). */
    int32_t GetViewSize(Rect* out) override;
    /** A `CNoResourceView` of the editor's size holding the "NoUIView"
     *  subview, which draws through the custom UI; null when that fails. */
    CPlugInView* CreatePlugInView() override;
    /** Binding (a port) opens the editor in the port's window; unbinding
     *  (null) closes it. */
    int32_t ConnectControlViews(OpaqueGrafPtr* port) override;
    /** True when the host asked for the library's generic window of the
     *  controls instead of the editor. */
    static bool HostWantsGenericWindow();
    /** The preset the host names for new instances through its callback,
     *  or empty when it names none. */
    static std::string HostStartPreset();
    /** Selects the preset `name` as the editor's preset menu does: the DSP
     *  loads it (it becomes the current preset, which the editor shows when
     *  it opens) and applies it at its next block, and the host's controls
     *  take its values. Answers false, changing nothing, when the DSP has no
     *  such preset or refuses it. */
    bool SelectPreset(const std::string& name);
    /** The library's window of the controls (one row each), made and opened
     *  on first need when the host asked for it; null otherwise. The editor
     *  is then never made. */
    CPlugInView* GenericWindow();
    /** The custom UI, made and handed to the process on first need. */
    IEffectCustomUI* EnsureCustomUI();

    // CZVNPlugInInterface
    double GetParameter(int32_t index) override;
    void SetParameter(int32_t index, float value) override;
    void SyncAllParameters() override;

    /** [audio thread] One DSP block with the learn step. */
    void LearnInputLevel(float* in[2], float* out[2], int32_t frames) noexcept;

    /** Input mode (0 left, 1 dual, 2 right) and quality index (0, 1, 2). */
    int32_t GetInputMode() const noexcept { return inputMode_; }
    int32_t GetQualityIndex() const noexcept { return qualityIndex_; }
    bool IsLearning() const noexcept { return learn_.load(std::memory_order_acquire); }
    /** Whether the speaker and microphone files are all there and loaded. */
    bool HasCabinetFiles() const noexcept { return cabinetLoaded_; }
    /** [main thread] The peaks of the latest block for the editor's meters
     *  (input left, input right, output left, output right); false before
     *  the first block. */
    bool ReadPanelLevels(std::array<float, 4>& levels) const noexcept;
    /** The last input and output meter pairs of the DSP. */
    const float* InputMeters() const noexcept { return inMeters_; }
    const float* OutputMeters() const noexcept { return outMeters_; }

    /** A control id from a parameter name: padded with 'x' to four
     *  characters, the first character in the least significant byte. */
    static uint32_t MakeControlIdFromName(const std::string& name);
    /** Number of processes alive in the library. */
    static int32_t GetInstanceCount();

    /** The change that learning makes to the input level (its display
     *  units) for a learn level p: negative on clipping (p > 1), positive
     *  when too quiet and the run has not clipped, else 0. */
    static float LearnStep(float p, bool clippedBefore) noexcept;

protected:
    float inMeters_[2] = {0.0f, 0.0f};
    float outMeters_[2] = {0.0f, 0.0f};

private:
    void PostLearnedInputLevel(int32_t controlValue) noexcept;
    void PostLearnEnd() noexcept;

    std::string irFolder_;
    std::string datFolder_;
    std::unique_ptr<CabinetSimulator> cabinet_;
    std::unique_ptr<BlockConvolver> reverb_;
    std::unique_ptr<CZVNTubePowerAmps> powerAmp_;
    bool cabinetLoaded_ = false;
    std::unique_ptr<CPlugInView> genericWindow_; // see GenericWindow
    bool genericAsked_ = false;
    bool inWindowIdle_ = false; // the generic window's idle is running
    bool counted_ = false;

    int32_t inputMode_ = 0;
    int32_t qualityIndex_ = 0;
    std::atomic<bool> learn_{false};
    // Counts learn runs started on the main thread, so that the render
    // thread starts afresh even when Learn went off and on between blocks.
    std::atomic<uint32_t> learnRun_{0};
    uint32_t learnRunSeen_ = 0;
    bool suppressLibraryUpdate_ = false;
    // Render-thread state of a learn run.
    int32_t learnCounter_ = 0;
    bool clippedDuringLearn_ = false;
    // Hand-over of learned control changes to the main thread.
    std::atomic<int32_t> pendingInputLevel_{0};
    std::atomic<bool> pendingInputLevelSet_{false};
    std::atomic<bool> pendingLearnEnd_{false};
    // The latest block's peaks, published for the editor's meters.
    std::array<std::atomic<float>, 4> panelLevels_{};
    std::atomic<bool> panelLevelsValid_{false};
};

/** A new process of kind `Process` as its library part, or null when it
 *  cannot be made (the host then reports the failure): what the types'
 *  factories return. */
template <class Process>
CEffectProcess* NewProcessOrNull() noexcept
{
    try {
        return new Process();
    } catch (...) {
        return nullptr;
    }
}
