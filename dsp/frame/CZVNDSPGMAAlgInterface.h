#pragma once
#include "CZVNDSPAlgInterface.h"

#include <atomic>
#include <cstdint>

/** Algorithm base of the amplifier chain: adds the stereo-to-mono input
 *  mix, the oversampling request, the learn and speaker flags and the level
 *  report that the effect and the chain share.
 *
 *  Threads: every field here is an atomic: the effect writes on the main
 *  thread, the chain reads once per block on the audio thread (and writes the
 *  level report and gate indicator, which the effect reads). */
class CZVNDSPGMAAlgInterface : public CZVNDSPAlgInterface {
public:
    /** Input mode numbers. */
    enum InputMode : int32_t { kInputLeft = 0, kInputDual = 1, kInputRight = 2 };

    CZVNDSPGMAAlgInterface(double sampleRate, uint32_t blockLength);

    /** Returns an empty text. */
    std::string GetInfoText() const override;

    /** [main thread] Stores the input mode and its mix gains: left (1, 0),
     *  dual (1, 1), right (0, 1). Values outside 0..2 are clamped. */
    void SetInputMode(int32_t mode) noexcept;
    int32_t GetInputMode() const noexcept { return inputMode_.load(std::memory_order_acquire); }
    float GetLeftInputGain() const noexcept { return leftInputGain_.load(std::memory_order_acquire); }
    float GetRightInputGain() const noexcept { return rightInputGain_.load(std::memory_order_acquire); }

    /** [audio thread] writes, [main thread] reads: the block's level report. */
    void SetLevelReport(float level) noexcept { levelReport_.store(level, std::memory_order_release); }
    float GetLevelReport() const noexcept { return levelReport_.load(std::memory_order_acquire); }

    /** [main thread] The oversampling factor asked for (1, 2 or 4). */
    void SetRequestedOversampling(int32_t factor) noexcept
    {
        requestedOversampling_.store(factor, std::memory_order_release);
    }
    int32_t GetRequestedOversampling() const noexcept { return requestedOversampling_.load(std::memory_order_acquire); }

    /** Clip indicator (flag and value), set by the effect's auto-level step. */
    void SetClipIndicator(int32_t flag, float value) noexcept
    {
        clipIndicatorValue_.store(value, std::memory_order_release);
        clipIndicatorFlag_.store(flag, std::memory_order_release);
    }
    int32_t GetClipIndicatorFlag() const noexcept { return clipIndicatorFlag_.load(); }
    float GetClipIndicatorValue() const noexcept { return clipIndicatorValue_.load(); }

    /** Learn flag (written by the effect's Learn control). */
    void SetLearn(bool on) noexcept { learn_.store(on, std::memory_order_release); }
    bool IsLearning() const noexcept { return learn_.load(std::memory_order_acquire); }
    /** Speaker-changed flags, raised by the effect before a speaker
     *  parameter changes; the chain clears them when it has taken them. */
    void SetLeftSpeakerChanged(bool on) noexcept { leftSpeakerChanged_.store(on); }
    void SetRightSpeakerChanged(bool on) noexcept { rightSpeakerChanged_.store(on); }
    bool TakeLeftSpeakerChanged() noexcept { return leftSpeakerChanged_.exchange(false); }
    bool TakeRightSpeakerChanged() noexcept { return rightSpeakerChanged_.exchange(false); }
    bool IsLeftSpeakerChanged() const noexcept { return leftSpeakerChanged_.load(); }
    bool IsRightSpeakerChanged() const noexcept { return rightSpeakerChanged_.load(); }
    /** The two further flags; the second is set by the effect when a level
     *  report is nonzero (signal seen). */
    void SetExtraFlag(bool on) noexcept { extraFlag_.store(on); }
    bool GetExtraFlag() const noexcept { return extraFlag_.load(); }
    void SetSignalSeen(bool on) noexcept { signalSeen_.store(on); }
    bool GetSignalSeen() const noexcept { return signalSeen_.load(); }
    /** Gate-closed indicator, copied from the noise gate every block. */
    void SetGateClosed(bool closed) noexcept { gateClosed_.store(closed); }
    bool IsGateClosed() const noexcept { return gateClosed_.load(); }
    /** Learn length in blocks (10 until the chain sets five seconds). */
    void SetLearnLengthBlocks(int32_t blocks) noexcept { learnLengthBlocks_.store(blocks); }
    int32_t GetLearnLengthBlocks() const noexcept { return learnLengthBlocks_.load(); }

private:
    std::atomic<float> leftInputGain_{1.0f};
    std::atomic<float> rightInputGain_{1.0f};
    std::atomic<float> levelReport_{0.0f};
    std::atomic<int32_t> inputMode_{kInputLeft};
    std::atomic<int32_t> requestedOversampling_{1};
    std::atomic<int32_t> clipIndicatorFlag_{0};
    std::atomic<float> clipIndicatorValue_{0.0f};
    std::atomic<bool> learn_{false};
    std::atomic<bool> leftSpeakerChanged_{false};
    std::atomic<bool> rightSpeakerChanged_{false};
    std::atomic<bool> extraFlag_{false};
    std::atomic<bool> signalSeen_{false};
    std::atomic<bool> gateClosed_{false};
    std::atomic<int32_t> learnLengthBlocks_{10};
};
