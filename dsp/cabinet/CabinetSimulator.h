#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class BlockConvolver;
class MicIRSet;
class RealFFT;
class SpeakerIRSet;

/** The stereo speaker-and-microphone stage: per side, a cabinet response made
 *  of a speaker response (by microphone position) and a microphone response
 *  (by distance and angle), run in a block convolver; then a level-and-pan
 *  matrix. A new response is loaded between blocks, one load per block.
 *
 *  Threads: one owner thread calls everything ([audio thread] in the chain);
 *  the shared sets may be prepared for another rate meanwhile by another
 *  instance, which the lookups tolerate (see `SpeakerIRSet`). `SetSampleRate`
 *  and a selection may allocate when the response sizes grow. */
class CabinetSimulator {
public:
    /** What the plug-in passes for the constructor's unused integer. */
    static constexpr int kUnusedValue = 256;
    /** Prepares both sets for `rate` and sizes the buffers for their longest
     *  responses. The integer is kept and not used. */
    CabinetSimulator(std::shared_ptr<SpeakerIRSet> speakers, std::shared_ptr<MicIRSet> mics, double rate, int unused);
    /** Pass-through form (no sets): copies the signal through the matrix;
     *  selections, rate changes and resets do nothing. */
    explicit CabinetSimulator(int passThrough);
    ~CabinetSimulator();

    CabinetSimulator(const CabinetSimulator&) = delete;
    CabinetSimulator& operator=(const CabinetSimulator&) = delete;

    /** Prepares the sets for a new rate, grows the buffers when needed and
     *  forgets the responses; the owner selects both sides again. */
    void SetSampleRate(double rate);
    /** Clears both convolvers' history. */
    void Reset() noexcept;
    /** Level and share of the left output of each side. */
    void SetLeftLevelPan(float level, float pan) noexcept;
    void SetRightLevelPan(float level, float pan) noexcept;
    /** Builds a side's cabinet response and marks it for loading. */
    void SelectLeft(int speakerModel, float y, float distance, float x, int micModel, float micAngle, int unused);
    void SelectRight(int speakerModel, float y, float distance, float x, int micModel, float micAngle, int unused);
    /** Forgets pending loads; the chain calls it before selecting both sides. */
    void ClearPendingChange() noexcept { pending_ = 0; }
    /** One block: pending load, both convolvers, level-and-pan matrix. */
    void Process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count) noexcept;

    /** Linear convolution of a (na samples) and b (nb samples) cut to
     *  max(na, nb) samples into out, through `work` (3 buffers of at least the
     *  transform size) and `fft` (replaced when the size differs). */
    static int Combine(const float* a, int na, const float* b, int nb, float* out, std::vector<float> (&work)[3],
                       std::unique_ptr<RealFFT>& fft);

    bool IsPassThrough() const noexcept { return passThroughObject_; }
    int32_t PendingChange() const noexcept { return pending_; }
    bool FirstLoadDone() const noexcept { return firstLoadDone_; }
    int32_t MaxLength() const noexcept { return maxLength_; }
    /** Side 0 left, 1 right. */
    const float* CabinetResponse(int side) const noexcept { return sides_[side & 1].cabinet.data(); }
    int32_t CabinetLength(int side) const noexcept { return sides_[side & 1].cabinetLength; }
    /** Which cabinet response each convolver holds: 0 left, 1 right, -1 none. */
    int32_t LoadedFrom(int side) const noexcept { return sides_[side & 1].loadedFrom; }
    double SampleRate() const noexcept { return rate_; }

private:
    struct Side {
        std::vector<float> speaker, mic, cabinet;
        int32_t speakerLength = 0, micLength = 0, cabinetLength = 0;
        float level = 1.0f, pan = 1.0f;
        bool passThrough = false;
        bool selected = false;
        /** Selected since its own convolver last took its response. */
        bool changed = false;
        int32_t loadedFrom = -1;
        std::unique_ptr<BlockConvolver> convolver;
    };

    void AllocateBuffers();
    void Select(int side, int speakerModel, float y, float distance, float x, int micModel, float micAngle);
    void Load(int convolverSide, int responseSide) noexcept;
    void ApplyPending() noexcept;

    bool passThroughObject_ = false;
    Side sides_[2];
    std::vector<float> work_[3];
    std::unique_ptr<RealFFT> fft_;
    int32_t maxLength_ = 0;
    int32_t pending_ = 0;
    double rate_ = 44100.0;
    bool firstLoadDone_ = false;
    std::shared_ptr<SpeakerIRSet> speakers_;
    std::shared_ptr<MicIRSet> mics_;
};
