/*
 * Shares one prepared table among readers and replaces it when the rate changes. SetSampleRate
 * builds a new PreparedIRSet under prepareMutex_ without holding snapshotMutex_, then swaps the
 * pointer under snapshotMutex_. The old table stays in retired_ until the next preparation.
 * Readers only copy the pointer through Snapshot, so the swap is the only moment they can wait.
 */
#include "PreparedIRSetStore.h"

#include "FileUtil.h"

#include <utility>

PreparedIRSetStore::PreparedIRSetStore(const std::string& folder, std::vector<PreparedIRSet::File> files, int32_t kind,
                                       int32_t entryCount)
    : folder_(folder), files_(std::move(files)), kind_(kind), entryCount_(entryCount)
{
    // Only existence is checked here; a missing file shows up again as an error line when a
    // preparation tries to read it.
    for (const auto& f : files_)
        if (!FileExistsUtf8(folder_ + f.name))
            allFilesPresent_ = false;
}

void PreparedIRSetStore::SetSampleRate(double rate)
{
    std::lock_guard<std::mutex> lock(prepareMutex_);
    const auto now = Snapshot();
    // A NaN, zero or negative rate is ignored, and a rate that is already prepared is not rebuilt.
    if (!(rate > 0.0) || (now && now->Rate() == rate))
        return;
    preparing_ = true;
    try {
        std::string errors;
        auto next = PreparedIRSet::Build(folder_, files_, kind_, entryCount_, rate, errors);
        std::shared_ptr<const PreparedIRSet> replaced;
        {
            std::lock_guard<std::mutex> swap(snapshotMutex_);
            replaced = std::exchange(current_, std::move(next));
        }
        // The replaced data lives on here until the next preparation (or in
        // any reader that still holds it), so no lookup frees it.
        retired_ = std::move(replaced);
        errors_ = std::move(errors);
    } catch (...) {
        preparing_ = false;
        throw;
    }
    preparing_ = false;
}

int32_t PreparedIRSetStore::LargestPreparedLength() const noexcept
{
    const auto now = Snapshot();
    return now ? now->LargestLength() : 0;
}

int32_t PreparedIRSetStore::LargestSourceLength() const noexcept
{
    const auto now = Snapshot();
    return now ? now->LargestSourceLength() : 0;
}

double PreparedIRSetStore::SampleRate() const noexcept
{
    const auto now = Snapshot();
    return now ? now->Rate() : 0.0;
}

std::string PreparedIRSetStore::LoadErrors() const
{
    // Takes prepareMutex_, so it waits for a running preparation and never returns half-written
    // text.
    std::lock_guard<std::mutex> lock(prepareMutex_);
    return errors_;
}

std::shared_ptr<const PreparedIRSet> PreparedIRSetStore::Snapshot() const noexcept
{
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    return current_;
}
