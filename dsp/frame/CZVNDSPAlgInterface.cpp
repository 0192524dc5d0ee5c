/*
 * Owns the parameters and presets in id-ordered maps; LoadPreset copies a preset's values onto the
 * parameters by position in id order. The current preset is a raw pointer, so every step that
 * destroys a preset first clears that pointer or parks the preset in retiredCurrent_. The walk
 * cursors are map iterators and go back to begin after each add or remove.
 */
#include "CZVNDSPAlgInterface.h"

#include <platform/FourCC.h>

#include <algorithm>
#include <cmath>
#include <utility>

CZVNDSPAlgInterface::CZVNDSPAlgInterface(double sampleRate, uint32_t blockLength)
    : tag_(kg::FourCC("zvn1")), blockLength_(blockLength), sampleRate_(sampleRate), name_("Zelvorn Audio Plug-In"),
      typeText_("DSP")
{
    // The cursors must hold iterators of these maps before NextParameter or NextPreset compares
    // them with end().
    ResetCursors();
}

CZVNDSPAlgInterface::~CZVNDSPAlgInterface() = default;

void CZVNDSPAlgInterface::SetAuxValue(float value)
{
    auxValue_.store(value);
}

float CZVNDSPAlgInterface::GetAuxValue() const
{
    return auxValue_.load();
}

CZVNDSPParameter* CZVNDSPAlgInterface::FindParameter(int32_t id) const noexcept
{
    const auto it = parameters_.find(id);
    return it == parameters_.end() ? nullptr : it->second.get();
}

bool CZVNDSPAlgInterface::LoadPreset(const std::string& name)
{
    for (const auto& [key, preset] : presets_) {
        if (preset->GetName() != name)
            continue;
        const auto& values = preset->GetValues();
        if (values.size() != parameters_.size())
            return false;
        // A preset may come from a hand-edited file: a value that is no
        // number refuses the preset, one out of range is held at the limit.
        for (float v : values)
            if (!std::isfinite(v))
                return false;
        size_t i = 0;
        for (auto& [id, parameter] : parameters_) {
            // min and max order the limits, because std::clamp needs lo <= hi even for a parameter
            // whose minimum exceeds its maximum.
            const double lo = std::min(parameter->GetMinimum(), parameter->GetMaximum());
            const double hi = std::max(parameter->GetMinimum(), parameter->GetMaximum());
            parameter->SetValue(std::clamp(static_cast<double>(values[i++]), lo, hi));
        }
        currentPreset_ = preset.get();
        // The loaded preset comes from the list, so a retired preset is no longer current and can
        // be freed.
        retiredCurrent_.reset();
        return true;
    }
    return false;
}

CZVNDSPParameter* CZVNDSPAlgInterface::AddParameter(int32_t id, std::unique_ptr<CZVNDSPParameter> parameter)
{
    CZVNDSPParameter* raw = parameter.get();
    parameters_[id] = std::move(parameter);
    ResetCursors();
    return raw;
}

PresetEntry* CZVNDSPAlgInterface::AddPreset(int32_t key, std::unique_ptr<PresetEntry> preset)
{
    PresetEntry* raw = preset.get();
    auto& slot = presets_[key];
    // Clear the current pointer before the assignment destroys the replaced preset.
    if (slot.get() == currentPreset_)
        currentPreset_ = nullptr;
    slot = std::move(preset);
    ResetCursors();
    return raw;
}

PresetEntry* CZVNDSPAlgInterface::FindPresetByName(const std::string& name) const noexcept
{
    for (const auto& [key, preset] : presets_)
        if (preset->GetName() == name)
            return preset.get();
    return nullptr;
}

PresetEntry* CZVNDSPAlgInterface::AddPreset(std::unique_ptr<PresetEntry> preset)
{
    // Keys 0, 1 and 5 give key 6.
    const int32_t key = presets_.empty() ? 0 : presets_.rbegin()->first + 1;
    return AddPreset(key, std::move(preset));
}

void CZVNDSPAlgInterface::RemovePresetByName(const std::string& name)
{
    PresetMap renumbered;
    int32_t key = 0;
    bool removed = false;
    for (auto& [oldKey, preset] : presets_) {
        if (!removed && preset->GetName() == name) {
            removed = true;
            if (preset.get() == currentPreset_)
                retiredCurrent_ = std::move(preset);
            continue;
        }
        // Keys 0, 1, 2 with the middle one removed become 0, 1; a removed preset that is not
        // current is destroyed along with the old map.
        renumbered.emplace(key++, std::move(preset));
    }
    presets_ = std::move(renumbered);
    // Assigning the new map left the old preset cursor invalid.
    ResetCursors();
}

void CZVNDSPAlgInterface::ResetCursors() noexcept
{
    parameterCursor_ = parameters_.begin();
    presetCursor_ = presets_.begin();
}

CZVNDSPParameter* CZVNDSPAlgInterface::NextParameter() noexcept
{
    if (parameterCursor_ == parameters_.end())
        return nullptr;
    return (parameterCursor_++)->second.get();
}

PresetEntry* CZVNDSPAlgInterface::NextPreset() noexcept
{
    if (presetCursor_ == presets_.end())
        return nullptr;
    return (presetCursor_++)->second.get();
}

void CZVNDSPAlgInterface::ApplyPendingParameters()
{
    if (TakeApplyResetPending()) {
        // Consume the plain flag too, so the same writes do not run ApplyParameters again in the
        // next block.
        TakeApplyPending();
        ApplyParameters(true);
    } else if (TakeApplyPending()) {
        ApplyParameters(false);
    }
}
