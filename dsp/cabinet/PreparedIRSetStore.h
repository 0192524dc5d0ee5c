#pragma once
#include "PreparedIRSet.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/** The prepared data of one impulse-response set and its preparation for a
 *  sample rate: the part that the speaker and the microphone sets share.
 *
 *  Threads: `SetSampleRate` may be called from any thread (preparations are
 *  serialised; it reads files and allocates). Lookups may run on any thread at
 *  the same time: each lookup works on the prepared data it found when it
 *  started, which stays alive until the lookup is done, so a preparation for
 *  another rate never frees data under a reader. */
class PreparedIRSetStore {
public:
    /** `folder` ends with a path separator; `files` are the set's files,
     *  `kind` the kind each file must have and `entryCount` the entries of the
     *  prepared table. Checks that each file opens; loads nothing yet. */
    PreparedIRSetStore(const std::string& folder, std::vector<PreparedIRSet::File> files, int32_t kind,
                       int32_t entryCount);

    /** Loads and prepares every file for `rate` unless that rate is already
     *  prepared. */
    void SetSampleRate(double rate);

    /** Whether every file could be opened at construction. */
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

private:
    std::string folder_;
    std::vector<PreparedIRSet::File> files_;
    int32_t kind_;
    int32_t entryCount_;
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
