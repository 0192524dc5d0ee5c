#pragma once
#include "PreparedIRSet.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

/** Microphone impulse responses by distance and angle, one file per
 *  microphone model, shared by every amplifier instance.
 *
 *  Threads: as `SpeakerIRSet`: preparations from any thread, serialised;
 *  lookups from any thread, each on the prepared data it found at its start. */
class MicIRSet {
public:
    /** `folder` ends with a path separator; mode 0 = all eight models, 1 = only
     *  the first ("gm01"). Checks that each file of the mode opens. */
    MicIRSet(const std::string& folder, int32_t mode);

    /** Loads and prepares every file of the mode for `rate` unless that rate
     *  is already prepared. */
    void SetSampleRate(double rate);

    /** Response of `model` (1..8) at distance and angle (0..1), bilinear
     *  between grid responses; returns the samples written (at most
     *  maxLength). A model outside 1..8 gives a unit impulse and
     *  min(maxLength, 256); an empty entry a unit impulse and maxLength / 2.
     *  [any thread] */
    int ResponseAt(float* out, int maxLength, int model, float distance, float angle) const noexcept;

    bool AllFilesPresent() const noexcept { return allFilesPresent_; }
    bool IsPreparing() const noexcept { return preparing_.load(); }
    int32_t LargestPreparedLength() const noexcept;
    int32_t LargestSourceLength() const noexcept;
    double SampleRate() const noexcept;
    std::string LoadErrors() const;
    std::shared_ptr<const PreparedIRSet> Snapshot() const noexcept;

private:
    std::string folder_;
    int32_t mode_;
    bool allFilesPresent_ = true;
    std::atomic<bool> preparing_{false};
    // Guarded by snapshotMutex_, which is only ever held to copy or swap
    // the pointer (never while a preparation runs).
    std::shared_ptr<const PreparedIRSet> current_;
    mutable std::mutex snapshotMutex_;
    std::shared_ptr<const PreparedIRSet> retired_;
    mutable std::mutex prepareMutex_;
    std::string errors_;
};
