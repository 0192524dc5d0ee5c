#pragma once
#include "CEffectProcess.h"
#include "CZVNPlugInInterface.h"
#include "DirectMIDIClientInfo.h"
#include "IEffectProcess.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

class CZVNDSPAlgInterface;
class CZVNMesaBoogieDualRectFreeDSP;
class IEffectCustomUI;

/**
 * The maker's part of every effect process: the amplifier algorithm map, the
 * DirectMIDI client, the meter store, the custom UI and the preset document
 * (through `CZVNPlugInInterface`).
 *
 * Threads: [main thread] for everything except `StoreBlockPeaks`, which the
 * render entries call on the [audio thread]; the peaks are atomics.
 */
class CZVNEffectProcess : public virtual CEffectProcess, public IEffectProcess, public CZVNPlugInInterface {
public:
    /** Channels whose peaks the meter store keeps. */
    static constexpr int32_t kMeterChannels = 48;
    /** Node count handed to the DirectMIDI registration. */
    static constexpr int32_t kMidiNodeCount = 7;

    CZVNEffectProcess();
    ~CZVNEffectProcess() override;

    // IEffectProcess
    int32_t GetControlValue(int32_t index, int32_t* value) override;
    int32_t GetControlDefaultValue(int32_t index, int32_t* value) override;
    void SetCustomUI(IEffectCustomUI* ui) override;
    int32_t TouchControl(int32_t index) override;
    int32_t ReleaseControl(int32_t index) override;
    void IdleWithHost() override;
    void* GetLibraryModule() override;
    int16_t UsePlugInResFile() override;
    void RestoreResFile(int16_t previous) override;
    void CustomUIIdle() override;
    int32_t RegisterMIDIClient() override;
    int32_t UnregisterMIDIClient() override;

    // Library operations
    int32_t Idle() override;
    int32_t GetChunk(uint32_t id, SFicPlugInChunk* chunk) override;
    void UpdateMeters(int32_t* values, uint8_t* clips) override;

    /** Fills one meter word and clip flag per channel of the process from
     *  the larger of the latest and the held peak (held peaks decay by 0.7 a
     *  call); answers the channel count. A peak of exactly 1.0 gives the
     *  largest word, not an overflow; above 1.0 gives -1 and a clip. */
    int32_t GetMeters(int32_t* values, uint8_t* clips);
    /** [audio thread] The output peaks of the block just rendered. */
    void StoreBlockPeaks(const float* peaks, int32_t channels) noexcept;
    /** Releases what the host holds for the process (the DirectMIDI client). */
    void ReleaseHostResources();

    /** The amplifier model, or null when construction failed. */
    CZVNMesaBoogieDualRectFreeDSP* GetAmpModel() const noexcept { return dsp_; }
    /** The custom UI, or null. */
    IEffectCustomUI* GetCustomUI() const noexcept { return customUI_.get(); }
    /** Whether the DirectMIDI client is registered. */
    bool IsMIDIClientRegistered() const noexcept { return midiRegistered_; }
    /** The instance number (0 until acquired). */
    int32_t GetInstanceNumber() const noexcept { return instanceNumber_; }
    /** The channel count of the process (outputs). */
    int32_t GetChannelCount() const noexcept { return outputCount; }

protected:
    /** Adds the amplifier model under key 1 and keeps it as the DSP. */
    void SetModel(std::unique_ptr<CZVNMesaBoogieDualRectFreeDSP> model);
    /** Destroys the algorithms (the model first). */
    void DestroyAlgorithms();

private:
    CZVNMesaBoogieDualRectFreeDSP* dsp_ = nullptr;
    std::map<int32_t, std::unique_ptr<CZVNDSPAlgInterface>> algorithms_;
    DirectMIDIClientInfo midi_;
    int32_t instanceNumber_ = 0;
    bool midiRegistered_ = false;
    std::array<std::atomic<float>, kMeterChannels> latestPeaks_{};
    std::array<float, kMeterChannels> heldPeaks_{};
    std::unique_ptr<IEffectCustomUI> customUI_;
};
