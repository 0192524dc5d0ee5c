#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BlockConvolver;
class CabinetSimulator;
class CZVNMesaBoogieDualRectFreeDSP;
class CZVNTubePowerAmps;

/**
 * One amplifier with every collaborator it needs, assembled the way the
 * effect's process does it: the process-wide tube stage library and
 * impulse-response sets (shared by every rig alive, created by the first and
 * deleted with the last), the cabinet simulator, the reverb convolver (dry
 * gain 1), the power amplifier and the model, created at 44100 Hz with the
 * nominal block of 512 frames and a reset pending. For tools, tests and
 * benchmarks that run the amplifier without the plug-in library.
 *
 * Threads: construction, destruction and the setters on one main thread;
 * `Process` on one audio thread (or the same thread).
 */
class AmpRig {
public:
    /** The data folders, each ending with '/'. */
    struct Folders {
        std::string dat;
        std::string ir;
    };

    /** The folders from the product settings ("DATPath", "IRPath"). */
    static Folders ConfiguredFolders();

    /** [main thread] Builds the amplifier on the given data folders. The
     *  tube stage library is shared by the rigs of one folder pair: a rig
     *  with other folders than the live one gets a library of its own. */
    explicit AmpRig(const Folders& folders = ConfiguredFolders());
    ~AmpRig();
    AmpRig(const AmpRig&) = delete;
    AmpRig& operator=(const AmpRig&) = delete;

    /** The amplifier model. */
    CZVNMesaBoogieDualRectFreeDSP& Model() noexcept { return *model_; }
    /** The cabinet simulator (a pass-through object when the impulse-response
     *  files did not all load). */
    CabinetSimulator& Cabinet() noexcept { return *cabinet_; }
    /** The power amplifier. */
    CZVNTubePowerAmps& PowerAmp() noexcept { return *powerAmp_; }
    /** Whether every impulse-response file of the sets was found. */
    bool CabinetLoaded() const noexcept { return cabinetLoaded_; }

    /** [main thread] Loads a factory or user preset by name; false when
     *  there is none of that name. */
    bool LoadPreset(const std::string& name);
    /** [main thread] Sets parameter `id` to a real value; raises the side's
     *  speaker-changed flag first for the speaker parameters, as the effect
     *  does. False when there is no such parameter. */
    bool SetParameter(int32_t id, double value);
    /** [main thread] Sets parameter `id` to a normalised value. */
    bool SetParameterNormalized(int32_t id, double normalized);
    /** [main thread] Quality (oversampling factor 1, 2 or 4); a change
     *  raises a reset for the next block. Other values are refused. */
    bool SetQuality(int32_t factor);
    /** [main thread] A new host sample rate, applied with a reset at the
     *  next block. */
    void SetSampleRate(double rate);
    /** [main thread] Bypass on or off. */
    void SetBypass(bool on);

    /** [audio thread] One block of the model. `in` is modified in place. */
    void Process(float* in[2], float* out[2], int32_t frames) noexcept;

    /** Input meter and output meter (left, right peaks) of the last block. */
    const float* InputMeter() const noexcept { return inMeter_; }
    const float* OutputMeter() const noexcept { return outMeter_; }

    /** [main thread] Renders a whole signal in blocks of `blockSize` frames
     *  (1 to 8192); the input stays unchanged and `inRight` may equal
     *  `inLeft`. Allocates its block copies on the first call. */
    void Render(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int64_t frames,
                int32_t blockSize);

private:
    struct Shared;

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<CabinetSimulator> cabinet_;
    std::unique_ptr<BlockConvolver> reverb_;
    std::unique_ptr<CZVNTubePowerAmps> powerAmp_;
    std::unique_ptr<CZVNMesaBoogieDualRectFreeDSP> model_;
    bool cabinetLoaded_ = false;
    float inMeter_[2] = {0.0f, 0.0f};
    float outMeter_[2] = {0.0f, 0.0f};
    std::vector<float> scratchL_;
    std::vector<float> scratchR_;
};
