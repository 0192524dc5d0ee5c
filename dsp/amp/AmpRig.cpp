/*
 * Builds and drives one amplifier rig. The constructor finds or creates the shared library and
 * impulse-response sets under a process-wide mutex. It then checks that every impulse-response
 * file exists and loads at the build rate, and builds the cabinet (a pass-through one otherwise),
 * reverb, power amplifier and model. The model receives raw pointers to the cabinet, reverb and
 * power amplifier, so those must outlive it. The setters forward to the model, and Render feeds a
 * long signal to Process in copied blocks.
 */
#include "AmpRig.h"

#include "BlockConvolver.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "CZVNTubePowerAmps.h"
#include "CabinetSimulator.h"
#include "IRSets.h"
#include "TubeStageLibrary.h"

#include <SystemUtil.h>

#include <algorithm>
#include <cstring>
#include <mutex>

/** What every rig of one folder pair shares, like the plug-in's process-wide
 *  globals: the tube stage library and the two impulse-response sets. */
struct AmpRig::Shared {
    Folders folders;
    std::unique_ptr<TubeStageLibrary> library;
    std::shared_ptr<SpeakerIRSet> speakers;
    std::shared_ptr<MicIRSet> mics;

    explicit Shared(const Folders& f)
        : folders(f), library(std::make_unique<TubeStageLibrary>(f.dat)),
          speakers(std::make_shared<SpeakerIRSet>(f.ir, 2)), mics(std::make_shared<MicIRSet>(f.ir, 1))
    {
    }
};

using Amp = CZVNKolGrenFreeParentDSP;

namespace {

// A function-local static, so the mutex exists on first use whatever the order of static
// initialisation.
std::mutex& SharedMutex()
{
    static std::mutex m;
    return m;
}

// Holds only a weak reference: once the last rig holding the published set is destroyed, lock()
// yields null and the next rig creates a fresh set.
std::weak_ptr<void>& SharedSlot()
{
    static std::weak_ptr<void> slot;
    return slot;
}

} // namespace

AmpRig::Folders AmpRig::ConfiguredFolders()
{
    Folders f;
    f.dat = ReadFolder(u"DATPath", "");
    f.ir = ReadFolder(u"IRPath", "");
    return f;
}

AmpRig::AmpRig(const Folders& folders)
{
    {
        std::lock_guard<std::mutex> lock(SharedMutex());
        // The lookup and the publish below happen under one lock, so two constructors never both
        // publish.
        auto live = std::static_pointer_cast<Shared>(SharedSlot().lock());
        // Folders must match exactly as strings; "a/" and "a" count as different folders.
        if (live && live->folders.dat == folders.dat && live->folders.ir == folders.ir) {
            shared_ = live;
        } else {
            shared_ = std::make_shared<Shared>(folders);
            // A private set for other folders is published only when none is live, so rigs on the
            // live folders keep finding the live set.
            if (!live)
                SharedSlot() = shared_;
        }
        // The library's use count is shared by every rig of the set, hence the mutex; the
        // destructor lowers it again.
        shared_->library->RaiseModelUse();
        shared_->library->UpdateTableUse();
    }

    cabinetLoaded_ = shared_->speakers->AllFilesPresent() && shared_->mics->AllFilesPresent();
    if (cabinetLoaded_) {
        // A file that is there but rejected would leave the cabinet
        // convolving with silence: it counts as missing.
        shared_->speakers->SetSampleRate(Amp::kBuildSampleRate);
        shared_->mics->SetSampleRate(Amp::kBuildSampleRate);
        cabinetLoaded_ = shared_->speakers->LoadErrors().empty() && shared_->mics->LoadErrors().empty();
    }
    // The one-argument cabinet is the pass-through object that the model detects and then never
    // selects or retunes.
    if (cabinetLoaded_)
        cabinet_ = std::make_unique<CabinetSimulator>(shared_->speakers, shared_->mics, Amp::kBuildSampleRate,
                                                      CabinetSimulator::kUnusedValue);
    else
        cabinet_ = std::make_unique<CabinetSimulator>(1);
    reverb_ = std::make_unique<BlockConvolver>(true);
    reverb_->SetDryGain(1.0f);
    powerAmp_ = std::make_unique<CZVNTubePowerAmps>(*shared_->library, folders.dat);
    model_ =
        std::make_unique<CZVNMesaBoogieDualRectFreeDSP>(Amp::kBuildSampleRate, Amp::kBuildBlockLength, cabinet_.get(),
                                                        reverb_.get(), powerAmp_.get(), *shared_->library);
    // Grows the work buffers here, on the main thread, for blocks up to the longest host block.
    model_->PrepareBlockLength(Amp::kLongestHostBlock);
    // The first Process then applies the sample rate, oversampling and tone stack before
    // rendering.
    model_->RaiseApplyResetPending();
}

AmpRig::~AmpRig()
{
    // The model goes first because it points into the other three.
    model_.reset();
    powerAmp_.reset();
    reverb_.reset();
    cabinet_.reset();
    std::lock_guard<std::mutex> lock(SharedMutex());
    shared_->library->LowerModelUse();
    shared_->library->UpdateTableUse();
    // Released inside the lock, so the set's last release is ordered against a constructor's
    // lock() of the slot.
    shared_.reset();
}

bool AmpRig::LoadPreset(const std::string& name)
{
    return model_->LoadPreset(name);
}

namespace {

/** Parameter `id` of `model`, its speaker side flagged for the write to
 *  come; null when there is none. */
CZVNDSPParameter* ParameterToWrite(CZVNMesaBoogieDualRectFreeDSP& model, int32_t id)
{
    // The flag is raised before the value is written, the order ApplySpeakerParameters allows for.
    CZVNDSPParameter* p = model.FindParameter(id);
    if (p != nullptr)
        model.RaiseSpeakerChangedFor(id);
    return p;
}

} // namespace

bool AmpRig::SetParameter(int32_t id, double value)
{
    CZVNDSPParameter* p = ParameterToWrite(*model_, id);
    if (p != nullptr)
        p->SetValue(value);
    return p != nullptr;
}

bool AmpRig::SetParameterNormalized(int32_t id, double normalized)
{
    CZVNDSPParameter* p = ParameterToWrite(*model_, id);
    if (p != nullptr)
        p->SetNormalized(normalized);
    return p != nullptr;
}

bool AmpRig::SetQuality(int32_t factor)
{
    // A refused factor changes nothing.
    if (factor != 1 && factor != 2 && factor != 4)
        return false;
    // Writing the current factor again raises no reset, so DSP state is not restarted for nothing.
    if (factor != model_->GetRequestedOversampling()) {
        model_->SetRequestedOversampling(factor);
        model_->RaiseApplyResetPending();
    }
    return true;
}

void AmpRig::SetSampleRate(double rate)
{
    // Rates outside the model's limits are ignored without notice.
    model_->RequestSampleRate(rate);
}

void AmpRig::SetBypass(bool on)
{
    model_->SetBypass(on);
}

void AmpRig::Process(float* in[2], float* out[2], int32_t frames) noexcept
{
    model_->Process(in, out, inMeter_, outMeter_, frames);
}

void AmpRig::Render(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int64_t frames,
                    int32_t blockSize)
{
    blockSize = std::clamp(blockSize, 1, 8192);
    scratchL_.resize(static_cast<size_t>(blockSize));
    scratchR_.resize(static_cast<size_t>(blockSize));
    for (int64_t pos = 0; pos < frames; pos += blockSize) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(blockSize, frames - pos));
        // Process edits its input in place (clamping, denormal guard), so the caller's signal is
        // copied first; this also lets both inputs share one buffer.
        std::memcpy(scratchL_.data(), inLeft + pos, sizeof(float) * static_cast<size_t>(n));
        std::memcpy(scratchR_.data(), inRight + pos, sizeof(float) * static_cast<size_t>(n));
        float* in[2] = {scratchL_.data(), scratchR_.data()};
        // Output is written in place. Example: 10000 frames in blocks of 4096 run as 4096, 4096
        // and 1808.
        float* out[2] = {outLeft + pos, outRight + pos};
        Process(in, out, n);
    }
}
