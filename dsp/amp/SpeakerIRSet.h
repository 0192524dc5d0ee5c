#pragma once
#include "PreparedIRSet.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

/** Speaker impulse responses by microphone position, one file per speaker
 *  model, shared by every amplifier instance.
 *
 *  Threads: `SetSampleRate` may be called from any thread (preparations are
 *  serialised; it reads files and allocates). Lookups may run on any thread at
 *  the same time: each lookup works on the prepared data it found when it
 *  started, which stays alive until the lookup is done, so a preparation for
 *  another rate never frees data under a reader. */
class SpeakerIRSet {
public:
    /** `folder` ends with a path separator; mode 0 = the twelve "gs" models,
     *  1 = the seven "bs" models, 2 = only "gs02". Checks that each file of
     *  the mode opens; loads nothing yet. */
    SpeakerIRSet(const std::string& folder, int32_t mode);

    /** Loads and prepares every file of the mode for `rate` unless that rate
     *  is already prepared. */
    void SetSampleRate(double rate);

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

    /** Whether every file of the mode could be opened at construction. */
    bool AllFilesPresent() const noexcept { return allFilesPresent_; }
    /** Whether a preparation is running. */
    bool IsPreparing() const noexcept { return preparing_.load(); }
    /** Longest prepared response (0 before the first preparation). */
    int32_t LargestPreparedLength() const noexcept;
    /** Longest response of the files as read at the last preparation. */
    int32_t LargestSourceLength() const noexcept;
    /** Prepared rate (0 before the first preparation). */
    double SampleRate() const noexcept;
    /** Problems met by the last preparation, one per line (empty if none). */
    std::string LoadErrors() const;
    /** The prepared data as it is now. */
    std::shared_ptr<const PreparedIRSet> Snapshot() const noexcept;

    /** Entry index of a model number, or -1 when the model has no table entry. */
    static int32_t EntryOf(int model) noexcept;

private:
    std::string folder_;
    int32_t mode_;
    bool allFilesPresent_ = true;
    std::atomic<bool> preparing_{false};
    // Guarded by snapshotMutex_, which is only ever held to copy or swap
    // the pointer (never while a preparation runs).
    std::shared_ptr<const PreparedIRSet> current_;
    mutable std::mutex snapshotMutex_;
    std::shared_ptr<const PreparedIRSet> retired_; // freed by the next preparation, not by a reader
    mutable std::mutex prepareMutex_;
    std::string errors_;
};
