#pragma once
#include "PreparedIRSetStore.h"

#include <cstdint>
#include <string>

/** Microphone impulse responses by distance and angle, one file per
 *  microphone model, shared by every amplifier instance.
 *
 *  Threads: as `SpeakerIRSet`: preparations from any thread, serialised;
 *  lookups from any thread, each on the prepared data it found at its start. */
class MicIRSet : public PreparedIRSetStore {
public:
    /** `folder` ends with a path separator; mode 0 = all eight models, 1 = only
     *  the first ("gm01"). Checks that each file of the mode opens. */
    MicIRSet(const std::string& folder, int32_t mode);

    /** Response of `model` (1..8) at distance and angle (0..1), bilinear
     *  between grid responses; returns the samples written (at most
     *  maxLength). A model outside 1..8 gives a unit impulse and
     *  min(maxLength, 256); an empty entry a unit impulse and maxLength / 2.
     *  [any thread] */
    int ResponseAt(float* out, int maxLength, int model, float distance, float angle) const noexcept;
};
