#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** The responses of one impulse-response file, ready at one sample rate. */
struct PreparedIREntry {
    int32_t dims[3] = {0, 0, 0};
    /** Responses in the grid (a speaker file's reference included). */
    int32_t count = 0;
    /** Samples per response. */
    int32_t length = 0;
    /** count x length samples, response after response. */
    std::vector<float> samples;

    /** True when the entry has nothing to look up. */
    bool Empty() const noexcept { return count <= 0 || length <= 0 || samples.empty(); }
    /** Response i; null when i is outside 0..count-1. */
    const float* Response(int32_t i) const noexcept
    {
        return (i < 0 || i >= count || Empty()) ? nullptr : samples.data() + int64_t(i) * length;
    }
};

/** The prepared responses of every model of one set at one sample rate. It is
 *  immutable once built: the sets publish it through a shared pointer, so a
 *  reader that holds it keeps it alive while a new rate is being prepared. */
class PreparedIRSet {
public:
    /** A model's file: entry index and file name (appended to the folder). */
    struct File {
        int32_t entry;
        const char* name;
    };

    /** Loads each file (a missing or bad file, or one whose kind is not
     *  `kind`, leaves its entry empty and adds a line to `errors`) and prepares
     *  the responses for `rate`: the 44100 or 48000 Hz half as it is, any
     *  other rate converted from 44100 Hz when rate / 11025 is whole, else from
     *  48000 Hz, with the level scaled by source / rate. Allocates and reads
     *  files: never on the audio thread of a running instance if avoidable. */
    static std::shared_ptr<const PreparedIRSet> Build(const std::string& folder, const std::vector<File>& files,
                                                      int32_t kind, int32_t entryCount, double rate,
                                                      std::string& errors);

    double Rate() const noexcept { return rate_; }
    /** Longest prepared response over the entries. */
    int32_t LargestLength() const noexcept { return largestLength_; }
    /** Longest response over the files as read. */
    int32_t LargestSourceLength() const noexcept { return largestSourceLength_; }
    /** Entry i; an empty entry for an index out of range. */
    const PreparedIREntry& Entry(int32_t i) const noexcept;

private:
    double rate_ = 0;
    int32_t largestLength_ = 0;
    int32_t largestSourceLength_ = 0;
    std::vector<PreparedIREntry> entries_;
};
