/*
 * Implements the maker's shared process layer. It owns the amplifier algorithms and the custom UI,
 * and it registers the DirectMIDI client under an instance number borrowed from the group. Peaks
 * pass from the audio thread through StoreBlockPeaks into atomic slots. On the main thread
 * GetMeters takes each slot once, blends it with a decaying held peak and turns it into meter
 * words, which UpdateMeters copies into the library's tables. Most control calls go straight to
 * the library process.
 */
#include "CZVNEffectProcess.h"

#include "CProcessGroupInterface.h"
#include "CZVNEffectGroup.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "IEffectCustomUI.h"
#include "LibraryEntry.h"
#include "ResourceFileScope.h"

#include <platform/FourCC.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

namespace {

/** The meter word of a peak in [0, 1]: m x 2^31, truncated, where 1.0 gives
 *  the largest 32-bit value instead of wrapping to the most negative one. */
int32_t MeterWord(float m) noexcept
{
    // Example: 0.5 gives 1073741824. 1.0 gives 2147483648, which does not fit, so it is capped at
    // INT32_MAX. Negative peaks truncate toward zero and are floored at INT32_MIN.
    const double scaled = static_cast<double>(m) * 2147483648.0;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

} // namespace

CZVNEffectProcess::CZVNEffectProcess() : CZVNPlugInInterface(true, true)
{
    for (auto& p : latestPeaks_)
        p.store(0.0f, std::memory_order_relaxed);
    heldPeaks_.fill(0.0f);
}

CZVNEffectProcess::~CZVNEffectProcess()
{
    // The derived process has already released these; each is owned once, so
    // a second release here finds nothing to do.
    customUI_.reset();
    // Each step can run a second time without harm: reset and clear do nothing when empty, and
    // ReleaseHostResources checks its flag.
    ReleaseHostResources();
    DestroyAlgorithms();
}

void CZVNEffectProcess::SetModel(std::unique_ptr<CZVNMesaBoogieDualRectFreeDSP> model)
{
    // The raw pointer is taken before the move empties `model`. It stays valid while the map holds
    // the model under key 1.
    dsp_ = model.get();
    algorithms_[1] = std::move(model);
}

void CZVNEffectProcess::DestroyAlgorithms()
{
    // The raw pointer is cleared before the map destroys the object it points to.
    dsp_ = nullptr;
    algorithms_.clear();
}

int32_t CZVNEffectProcess::GetControlValue(int32_t index, int32_t* value)
{
    return CProcess::GetControlValue(index, value);
}

int32_t CZVNEffectProcess::GetControlDefaultValue(int32_t index, int32_t* value)
{
    return CProcess::GetControlDefaultValue(index, value);
}

void CZVNEffectProcess::SetCustomUI(IEffectCustomUI* ui)
{
    // Passing the UI already held does nothing; resetting to the same pointer would delete the
    // object being kept.
    if (ui != customUI_.get())
        customUI_.reset(ui);
}

int32_t CZVNEffectProcess::TouchControl(int32_t index)
{
    return CProcess::TouchControl(index);
}

int32_t CZVNEffectProcess::ReleaseControl(int32_t index)
{
    return CProcess::ReleaseControl(index);
}

void CZVNEffectProcess::IdleWithHost()
{
    DoIdle(nullptr);
    if (CProcessGroupInterface* group = GetEffectGroup())
        group->YieldToHost();
}

void* CZVNEffectProcess::GetLibraryModule()
{
    Dl_info info{};
    // Looks up the shared object that contains a function of this file, which gives the base
    // address of this library's module.
    if (dladdr(reinterpret_cast<void*>(&MeterWord), &info) != 0)
        return info.dli_fbase;
    return nullptr;
}

int16_t CZVNEffectProcess::UsePlugInResFile()
{
    return ::UsePlugInResFile();
}

void CZVNEffectProcess::RestoreResFile(int16_t previous)
{
    ::RestoreResFile(previous);
}

void CZVNEffectProcess::CustomUIIdle()
{
    if (customUI_)
        customUI_->Idle();
}

int32_t CZVNEffectProcess::RegisterMIDIClient()
{
    auto* group = dynamic_cast<CZVNEffectGroup*>(GetEffectGroup());
    if (group != nullptr)
        group->AcquireInstanceNumber(&instanceNumber_);
    // The instance number is used as the node number. When the group is not the maker's group, the
    // number stays as it was, which is 0 on first use.
    const int32_t result = midi_.Register(kMidiNodeCount, instanceNumber_, this);
    if (result == 0)
        midiRegistered_ = true;
    return result;
}

int32_t CZVNEffectProcess::UnregisterMIDIClient()
{
    // The host's answer is narrowed to 16 bits and sign-extended, so only its low half counts. The
    // number is given back to the group even when unregistering fails.
    const int32_t result = static_cast<int16_t>(UnRegisterDirectMIDIClient(midi_.Node()));
    if (result == 0) {
        midiRegistered_ = false;
        midi_.Clear();
    }
    if (auto* group = dynamic_cast<CZVNEffectGroup*>(GetEffectGroup()); group != nullptr && instanceNumber_ != 0) {
        group->ReleaseInstanceNumber(instanceNumber_);
        instanceNumber_ = 0;
    }
    return result;
}

void CZVNEffectProcess::ReleaseHostResources()
{
    if (midiRegistered_)
        UnregisterMIDIClient();
    // Whatever the host answered, the record is not used again: a second
    // release (from another destructor) must not unregister twice.
    midiRegistered_ = false;
}

int32_t CZVNEffectProcess::Idle()
{
    const int32_t result = CProcess::Idle();
    // The UI's idle runs twice for each library idle.
    if (customUI_) {
        customUI_->Idle();
        customUI_->Idle();
    }
    return result;
}

int32_t CZVNEffectProcess::GetChunk(uint32_t id, SFicPlugInChunk* chunk)
{
    if (customUI_)
        customUI_->SuspendDisplay();
    return CEffectProcess::GetChunk(id, chunk);
}

void CZVNEffectProcess::UpdateMeters(int32_t* values, uint8_t* clips)
{
    // The library's tables hold one entry per declared meter.
    const int32_t room = meterSet.GetCount();
    if (room <= 0 || values == nullptr || clips == nullptr)
        return;
    int32_t v[kMeterChannels] = {};
    uint8_t c[kMeterChannels] = {};
    // At most `room` entries are copied, so a table with fewer meters than the process has
    // channels is never overrun. GetMeters always writes into local arrays of the full 48.
    const int32_t n = std::min(GetMeters(v, c), room);
    std::copy(v, v + n, values);
    std::copy(c, c + n, clips);
}

int32_t CZVNEffectProcess::GetMeters(int32_t* values, uint8_t* clips)
{
    const int32_t channels = std::clamp<int32_t>(GetChannelCount(), 0, kMeterChannels);
    for (int32_t ch = 0; ch < channels; ++ch) {
        // The exchange leaves 0 behind, so each stored block peak is seen by one meter read only.
        // Example: latest 0.5 and held 0.2 give 0.5 and hold 0.35. With no new block, the next
        // read gives 0.35 and holds 0.245.
        const float latest = latestPeaks_[static_cast<size_t>(ch)].exchange(0.0f, std::memory_order_acq_rel);
        const float m = std::max(latest, heldPeaks_[static_cast<size_t>(ch)]);
        heldPeaks_[static_cast<size_t>(ch)] = m * 0.7f;
        // Above full scale the word is -1 and both the clip flag and the latch are set. The latch
        // is not cleared here.
        if (std::fabs(m) > 1.0f) {
            values[ch] = -1;
            clips[ch] = 1;
            clipLatch = 1;
        } else {
            values[ch] = MeterWord(m);
            clips[ch] = 0;
        }
    }
    return channels;
}

void CZVNEffectProcess::StoreBlockPeaks(const float* peaks, int32_t channels) noexcept
{
    // Channels beyond 48 are dropped. The release store pairs with the acquire in the exchange in
    // GetMeters.
    const int32_t n = std::clamp<int32_t>(channels, 0, kMeterChannels);
    for (int32_t ch = 0; ch < n; ++ch)
        latestPeaks_[static_cast<size_t>(ch)].store(peaks[ch], std::memory_order_release);
}
