#pragma once
#include "PreparedIRSetStore.h"

#include <cstdint>
#include <memory>
#include <string>

/** Speaker impulse responses by microphone position, one file per speaker
 *  model, shared by every amplifier instance.
 *
 *  Threads: `SetSampleRate` may be called from any thread (preparations are
 *  serialised; it reads files and allocates). Lookups may run on any thread at
 *  the same time: each lookup works on the prepared data it found when it
 *  started, which stays alive until the lookup is done, so a preparation for
 *  another rate never frees data under a reader. */
class SpeakerIRSet : public PreparedIRSetStore {
public:
    /** `folder` ends with a path separator; mode 0 = the twelve "gs" models,
     *  1 = the seven "bs" models, 2 = only "gs02". Checks that each file of
     *  the mode opens; loads nothing yet. */
    SpeakerIRSet(const std::string& folder, int32_t mode);

    /** Response of `model` with the microphone at y, distance, x (0..1):
     *  trilinear between grid responses, blended towards the reference beyond
     *  distance 0.5. Returns the number of samples written (at most
     *  maxLength); a model without a table entry writes maxLength zeros and
     *  returns maxLength / 4, an empty entry returns maxLength / 4 and leaves
     *  `out` as it was. [any thread] */
    int ResponseAt(float* out, int maxLength, int model, float y, float distance, float x) const noexcept;

    /** The reference response of `model`, kept alive by the pointer; null for
     *  a model without one (or whose grid does not reach its index). */
    std::shared_ptr<const float> ReferenceResponse(int model) const noexcept;

    /** Entry index of a model number, or -1 when the model has no table entry. */
    static int32_t EntryOf(int model) noexcept;
};
