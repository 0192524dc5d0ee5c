/*
 * Helpers the plug-in wrappers share for the stored values of an effect configuration: deciding
 * whether those values belong to the loaded plug-in, naming a plug-in by kind and id, saving its
 * program, state and parameters into the configuration, and handing the parameters back. Saving
 * records the program first, then empties and refills "State", then writes the parameter values.
 * Restoring hands one value per "Parameters" entry, so each value keeps the index of its entry.
 */
#include "ZVNStoredPlugInValues.h"

#include <cstdio>

#include "CZVNAudioParameterCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNHostController.h"
#include "IZVNAudioPlugIn.h"
#include "ZVNKeyAddress.h"

namespace {

// ZVNPreferredKnobMode compares this key address verbatim, and the controller is asked for the
// configuration under it.
constexpr char kGeneralPreferences[] = "<dict><key>General Preferences</key></dict>";

/** Stored entries carry the names their writer gave its parameters: a
 *  named entry that differs from the plug-in's name at its index (or has no
 *  parameter there) was written by another plug-in. Unnamed entries tell
 *  nothing and are kept. */
bool NamesMatch(const CZVNEffectModuleCfg& configuration, const std::vector<std::string>& names)
{
    const ZVNObjectVector& entries = configuration.GetParameters();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto parameter = std::dynamic_pointer_cast<CZVNAudioParameterCfg>(entries[i]);
        if (!parameter || parameter->GetName().empty())
            continue;
        // An entry past the plug-in's parameter count is a mismatch: three named entries against a
        // plug-in with two parameters answer false at index 2.
        if (i >= names.size() || parameter->GetName() != names[i])
            return false;
    }
    return true;
}

} // namespace

bool ZVNClaimStoredValues(CZVNEffectModuleCfg& configuration, const std::string& identifier,
                          const std::vector<std::string>& parameterNames)
{
    const std::string& writer = configuration.GetIdentifier();
    // An empty configuration is claimed whoever wrote it, since there is nothing to drop.
    const bool nothingStored = configuration.GetParameters().empty() && configuration.GetState().empty() &&
                               configuration.GetControllerState().empty();
    // A recorded writer decides on its own; the parameter names are compared only when no writer
    // is recorded.
    const bool ours =
        nothingStored || (writer.empty() ? NamesMatch(configuration, parameterNames) : writer == identifier);
    if (!ours) {
        configuration.SetParameters({});
        configuration.SetState({});
        configuration.SetControllerState({});
        configuration.SetLastProgramNo(kZVNUnsetLong);
        configuration.SetLastProgramName({});
    }
    // This is set after any clearing, so the next claim by the same plug-in matches on the
    // identifier alone.
    configuration.SetIdentifier(identifier);
    return ours;
}

std::string ZVNVst2Identifier(int32_t uniqueId)
{
    char text[16];
    // The cast to unsigned prints a negative id as its 32-bit pattern: -1 gives "VST2 FFFFFFFF",
    // 13 characters plus the terminator, which fits the 16-byte buffer.
    std::snprintf(text, sizeof(text), "VST2 %08X", uint32_t(uniqueId));
    return text;
}

std::string ZVNVst3Identifier(const char (&classId)[16])
{
    std::string text = "VST3 ";
    char digits[3];
    for (char byte : classId) {
        // Each byte goes through uint8_t so that a signed char above 0x7F prints as two digits
        // rather than a sign-extended value; digits holds two characters and the terminator.
        std::snprintf(digits, sizeof(digits), "%02X", unsigned(uint8_t(byte)));
        text += digits;
    }
    return text;
}

std::shared_ptr<CZVNEffectModuleCfg> ZVNAdoptEffectConfiguration(
    const std::shared_ptr<IZVNConfiguration>& configuration, std::atomic<bool>& bypass)
{
    auto effect = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(configuration);
    // Bypass is true only for an effect configuration whose "Bypass" equals true. A null or
    // non-effect configuration clears it. The release store pairs with the audio thread's acquire
    // load.
    bypass.store(effect && bool(effect->GetBypass() == true), std::memory_order_release);
    return effect;
}

int32_t ZVNSaveState(IZVNAudioPlugIn& unit, CZVNEffectModuleCfg* configuration,
                     const std::function<void(CZVNEffectModuleCfg&)>& captureState)
{
    // The unit records its program before the null check, so this step runs even when 1 is
    // answered.
    unit.StoreCurrentProgram();
    if (configuration == nullptr)
        return 1;
    // Cleared before the capture, so a plug-in that gives no state leaves "State" empty rather
    // than keeping the previous bytes.
    configuration->GetState().clear();
    captureState(*configuration);
    return ZVNStoreParameters(unit, configuration);
}

int32_t ZVNStoreParameters(IZVNAudioPlugIn& unit, CZVNEffectModuleCfg* configuration)
{
    if (configuration == nullptr)
        return 1;
    std::vector<double> values;
    if (unit.GetParameters(values) != 0)
        return 1;
    // k counts every entry, parameter record or not, so value k lands on entry k: with entries
    // [parameter, other, parameter] and values [0.2, 0.5, 0.7], the first entry gets 0.2 and the
    // third gets 0.7.
    size_t k = 0;
    for (const ZVNObjectPtr& entry : configuration->GetParameters()) {
        if (auto parameter = std::dynamic_pointer_cast<CZVNAudioParameterCfg>(entry))
            parameter->SetValue(k < values.size() ? values[k] : 0.0);
        ++k;
    }
    return 0;
}

int32_t ZVNRestoreParameters(IZVNAudioPlugIn& unit, const CZVNEffectModuleCfg* configuration, double missing)
{
    if (configuration == nullptr)
        return 1;
    std::vector<double> values;
    for (const ZVNObjectPtr& entry : configuration->GetParameters()) {
        auto parameter = std::dynamic_pointer_cast<CZVNAudioParameterCfg>(entry);
        values.push_back(parameter ? parameter->GetValue() : missing);
    }
    unit.SetParameters(values);
    return 0;
}

int32_t ZVNPreferredKnobMode(const std::shared_ptr<CZVNHostController>& controller, const std::string& keyAddress)
{
    // Any other address, or a null controller, answers kZVNUnsetLong without asking the
    // controller.
    if (keyAddress != kGeneralPreferences || !controller)
        return kZVNUnsetLong;
    auto general = std::dynamic_pointer_cast<CZVNGeneralAppCfg>(controller->GetConfiguration(kGeneralPreferences));
    return general ? general->GetKnobMode() : kZVNUnsetLong;
}
