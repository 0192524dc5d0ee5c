/*
 * Each public walk picks a step call and its opposite from the host's table and hands both to Run.
 * Run visits pins first..first+count-1 of the inputs or outputs and records every pin the step
 * changed. On failure, it calls the opposite on just those pins. Only reactivating listeners
 * consults SkipInputPin, and the base version of SkipInputPin skips nothing.
 */
#include "SConversantInfoFromCDSPProcess.h"

#include "DspErrors.h"

#include <vector>

namespace {

using Call = int16_t (*)(void*, int16_t);

// undo reverses step; listeners selects the input range and the extra pin; skipInputs lets
// SkipInputPin drop pins.
struct Walk {
    Call step;
    Call undo;
    bool listeners;
    bool skipInputs;
};

int16_t Run(const SConversantInfoFromCDSPProcess& info, const Walk& walk)
{
    if (!info.api)
        return 0;
    const int32_t count = walk.listeners ? info.inputCount : info.outputCount;
    const int32_t first = walk.listeners ? info.firstInput : info.firstOutput;
    std::vector<int16_t> changed;
    int16_t code = 0;
    // Returns whether the walk may go on. Only a 0 answer adds the pin to changed, so a -7103 pin
    // is neither recorded nor undone.
    auto apply = [&](int16_t pin) {
        const int16_t r = walk.step(info.conversant, pin);
        if (r == 0)
            changed.push_back(pin); // -7103: the host had nothing to change
        if (r == 0 || r == DspError::kHostConnectionOk)
            return true;
        code = r;
        return false;
    };
    for (int32_t i = 0; i < count && code == 0; ++i) {
        const int16_t pin = ConversantPin(first, i);
        if (walk.skipInputs && info.SkipInputPin(pin))
            continue;
        apply(pin);
    }
    // The extra pin is tried last, only by listener walks that have not failed and only when it is
    // positive; SkipInputPin is not asked about it.
    if (walk.listeners && code == 0 && info.hasExtraPin && info.extraPin > 0)
        apply(int16_t(info.extraPin));
    // Switch back only what this walk changed: not the failing pin, not the
    // pins it skipped.
    if (code != 0)
        for (int16_t pin : changed)
            walk.undo(info.conversant, pin);
    return code;
}

} // namespace

bool SConversantInfoFromCDSPProcess::SkipInputPin(int16_t) const
{
    return false;
}

// Skips pin 0 when a range starts below it: with first -2, steps 0..3 give -2, -1, 1, 2.
int16_t ConversantPin(int32_t first, int32_t i)
{
    const int32_t pin = first + i;
    return int16_t(first < 0 && pin >= 0 ? pin + 1 : pin);
}

int16_t DeactivateTalkers(const SConversantInfoFromCDSPProcess& info)
{
    // Without an API table, all four walks answer 0 without touching any pin.
    return info.api ? Run(info, {info.api->FicDeactivateTalker, info.api->FicReactivateTalker, false, false}) : 0;
}

int16_t DeactivateListeners(const SConversantInfoFromCDSPProcess& info)
{
    return info.api ? Run(info, {info.api->FicDeactivateListener, info.api->FicReactivateListener, true, false}) : 0;
}

int16_t ReactivateTalkers(const SConversantInfoFromCDSPProcess& info)
{
    return info.api ? Run(info, {info.api->FicReactivateTalker, info.api->FicDeactivateTalker, false, false}) : 0;
}

int16_t ReactivateListeners(const SConversantInfoFromCDSPProcess& info)
{
    return info.api ? Run(info, {info.api->FicReactivateListener, info.api->FicDeactivateListener, true, true}) : 0;
}
