#pragma once
#include "CZVNDSPParameter.h"
#include "PresetEntry.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

/** Base of every signal-processing algorithm of the plug-in.
 *
 *  Carries the sample rate, the nominal block length, a four-character tag,
 *  a name and type text, the bypass and apply-pending flags, the meter
 *  records of the latest block, and the owned, id-keyed parameter and
 *  preset collections.
 *
 *  Threads: parameters, presets and flags are written on the host's main
 *  thread; `Process` runs on the audio thread and picks the writes up at the
 *  start of its next block through the apply-pending flags (atomics, no
 *  lock). Adding parameters or presets happens at construction only. */
class CZVNDSPAlgInterface {
public:
    using ParameterMap = std::map<int32_t, std::unique_ptr<CZVNDSPParameter>>;
    using PresetMap = std::map<int32_t, std::unique_ptr<PresetEntry>>;

    /** Tag 'zvn1', name "Zelvorn Audio Plug-In", type text "DSP". */
    CZVNDSPAlgInterface(double sampleRate, uint32_t blockLength);
    virtual ~CZVNDSPAlgInterface();
    CZVNDSPAlgInterface(const CZVNDSPAlgInterface&) = delete;
    CZVNDSPAlgInterface& operator=(const CZVNDSPAlgInterface&) = delete;

    /** [any thread] Stores the auxiliary value (no algorithm reads it). */
    virtual void SetAuxValue(float value);
    /** [any thread] The auxiliary value. */
    virtual float GetAuxValue() const;
    /** [audio thread] Processes one block: in/out hold two channel buffers,
     *  the meters are two-float peak records. */
    virtual void Process(float* in[2], float* out[2], float* inMeter, float* outMeter, int32_t frames) noexcept = 0;
    /** [audio thread] Reads every parameter again; `reset` after a change of
     *  rate or oversampling factor. */
    virtual int32_t ApplyParameters(bool reset) = 0;
    /** [audio thread] Returns the signal state to rest. */
    virtual void ResetState() = 0;
    /** [main thread] A text describing the algorithm. */
    virtual std::string GetInfoText() const = 0;

    /** The parameter with that id, or null when absent. */
    CZVNDSPParameter* FindParameter(int32_t id) const noexcept;
    /** [main thread] Sets every parameter in id order from the preset named
     *  `name` when its value count equals the parameter count, and records it
     *  as current; a value outside a parameter's range is held at the
     *  nearest limit. Returns false (changing nothing) when the counts differ
     *  or a value is not a finite number. */
    bool LoadPreset(const std::string& name);

    /** [construction] Adds an owned parameter under `id`, replacing any. */
    CZVNDSPParameter* AddParameter(int32_t id, std::unique_ptr<CZVNDSPParameter> parameter);
    /** [construction] Adds an owned preset under `key`, replacing any. */
    PresetEntry* AddPreset(int32_t key, std::unique_ptr<PresetEntry> preset);
    /** [main thread] The first preset in key order named `name` (byte for
     *  byte), or null. */
    PresetEntry* FindPresetByName(const std::string& name) const noexcept;
    /** [main thread] Adds an owned preset under the largest key + 1 (0 when
     *  the list is empty). */
    PresetEntry* AddPreset(std::unique_ptr<PresetEntry> preset);
    /** [main thread] Takes the first preset named `name` out of the list and
     *  numbers the rest 0, 1, 2, ... in their order. A removed preset that is
     *  current stays valid as the current preset until another is loaded. */
    void RemovePresetByName(const std::string& name);

    /** The parameters in ascending id order. */
    const ParameterMap& GetParameters() const noexcept { return parameters_; }
    /** The presets in ascending key order. */
    const PresetMap& GetPresets() const noexcept { return presets_; }
    int32_t GetParameterCount() const noexcept { return static_cast<int32_t>(parameters_.size()); }
    /** The preset last loaded, or null. */
    const PresetEntry* GetCurrentPreset() const noexcept { return currentPreset_; }

    /** [main thread] Puts both walk cursors on their first element. */
    void ResetCursors() noexcept;
    /** [main thread] The parameter at the cursor (then advances), null at the end. */
    CZVNDSPParameter* NextParameter() noexcept;
    /** [main thread] The preset at the cursor (then advances), null at the end. */
    PresetEntry* NextPreset() noexcept;

    uint32_t GetTag() const noexcept { return tag_; }
    uint32_t GetBlockLength() const noexcept { return blockLength_; }
    double GetSampleRate() const noexcept { return sampleRate_; }
    const std::string& GetName() const noexcept { return name_; }
    const std::string& GetTypeText() const noexcept { return typeText_; }

    /** [any thread] Bypass: `Process` passes the input through. */
    void SetBypass(bool bypass) noexcept { bypass_.store(bypass, std::memory_order_release); }
    bool IsBypassed() const noexcept { return bypass_.load(std::memory_order_acquire); }

    /** [any thread] Raised by every parameter write. */
    void RaiseApplyPending() noexcept { applyPending_.store(true, std::memory_order_release); }
    bool IsApplyPending() const noexcept { return applyPending_.load(std::memory_order_acquire); }
    /** [audio thread] Clears the flag and answers whether it was set. */
    bool TakeApplyPending() noexcept { return applyPending_.exchange(false, std::memory_order_acq_rel); }
    /** [any thread] Raised when the rate or the oversampling factor changes. */
    void RaiseApplyResetPending() noexcept { applyResetPending_.store(true, std::memory_order_release); }
    bool IsApplyResetPending() const noexcept { return applyResetPending_.load(std::memory_order_acquire); }
    /** [audio thread] Clears the flag and answers whether it was set. */
    bool TakeApplyResetPending() noexcept { return applyResetPending_.exchange(false, std::memory_order_acq_rel); }

    /** [audio thread] The meter records handed to the latest `Process`. */
    float* GetLastInputMeter() const noexcept { return lastInputMeter_; }
    float* GetLastOutputMeter() const noexcept { return lastOutputMeter_; }

protected:
    /** [audio thread] Start of a block: `ApplyParameters`(true) while a reset
     *  is pending (which also consumes a plain pending write), else
     *  `ApplyParameters`(false) while a write is pending. */
    void ApplyPendingParameters();
    void SetTag(uint32_t tag) noexcept { tag_ = tag; }
    void SetName(std::string name) { name_ = std::move(name); }
    void SetTypeText(std::string text) { typeText_ = std::move(text); }
    void SetSampleRateValue(double rate) noexcept { sampleRate_ = rate; }
    void SetMeters(float* inMeter, float* outMeter) noexcept
    {
        lastInputMeter_ = inMeter;
        lastOutputMeter_ = outMeter;
    }

private:
    uint32_t tag_;
    uint32_t blockLength_;
    double sampleRate_;
    std::atomic<bool> bypass_{false};
    std::atomic<bool> applyPending_{false};
    std::atomic<bool> applyResetPending_{false};
    std::string name_;
    std::string typeText_;
    std::atomic<float> auxValue_{0.0f};
    float* lastInputMeter_ = nullptr;
    float* lastOutputMeter_ = nullptr;
    ParameterMap parameters_;
    PresetMap presets_;
    ParameterMap::iterator parameterCursor_;
    PresetMap::iterator presetCursor_;
    const PresetEntry* currentPreset_ = nullptr;
    // Presets taken out of the list while current: kept until replaced.
    std::unique_ptr<PresetEntry> retiredCurrent_;
};
