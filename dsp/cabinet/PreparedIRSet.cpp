/*
 * Builds the immutable table of prepared responses that a set publishes for one sample rate. Each
 * model file is read and its kind checked. Its responses are then either copied from the file's
 * 44100 Hz or 48000 Hz half, or converted from one of those halves with a polyphase resampler. A
 * failure does not stop the build: it leaves that entry empty and adds a line to the error text.
 * Entry returns one shared empty entry for any index out of range.
 */
#include "PreparedIRSet.h"

#include "PolyphaseResampler.h"
#include "ScrambledFloatFile.h"

#include <algorithm>
#include <cmath>

namespace {

const PreparedIREntry& EmptyEntry()
{
    // A single static empty entry, so Entry can return a reference even for a bad index.
    static const PreparedIREntry empty;
    return empty;
}

} // namespace

const PreparedIREntry& PreparedIRSet::Entry(int32_t i) const noexcept
{
    if (i < 0 || size_t(i) >= entries_.size())
        return EmptyEntry();
    return entries_[size_t(i)];
}

std::shared_ptr<const PreparedIRSet> PreparedIRSet::Build(const std::string& folder, const std::vector<File>& files,
                                                          int32_t kind, int32_t entryCount, double rate,
                                                          std::string& errors)
{
    auto set = std::make_shared<PreparedIRSet>();
    set->rate_ = rate;
    // A negative entry count gives an empty table.
    set->entries_.resize(size_t(std::max(entryCount, 0)));

    std::vector<IRFileContents> sources(set->entries_.size());
    for (const File& f : files) {
        // A file that names an entry outside the table is skipped without an error line.
        if (f.entry < 0 || f.entry >= entryCount)
            continue;
        IRFileContents c;
        std::string error;
        if (!ReadIRFile(folder + f.name, c, error)) {
            errors += error + "\n";
            continue;
        }
        if (c.kind != kind) {
            errors += "impulse-response file \"" + folder + f.name + "\": kind " + std::to_string(c.kind) + " where " +
                      std::to_string(kind) + " is expected\n";
            continue;
        }
        // Counts every file that was read and had the right kind, even one whose entry later stays
        // empty.
        set->largestSourceLength_ = std::max(set->largestSourceLength_, c.length);
        sources[size_t(f.entry)] = std::move(c);
    }

    const bool direct = rate == 44100.0 || rate == 48000.0;
    // 88200 / 11025 = 8 is whole, so 88200 Hz is converted from 44100 Hz; 96000 / 11025 is not, so
    // 96000 Hz comes from 48000 Hz. The test is done in float precision.
    const double source = direct ? rate : (std::fmod(float(rate) / 11025.0f, 1.0f) == 0.0f ? 44100.0 : 48000.0);
    // Each file holds count responses for 44100 Hz followed by count for 48000 Hz; half selects
    // the block.
    const int half = source == 44100.0 ? 0 : 1;

    std::unique_ptr<PolyphaseResampler> converter;
    std::vector<float> scratch;
    if (!direct) {
        converter = std::make_unique<PolyphaseResampler>(int(source), int(std::lround(rate)),
                                                         PolyphaseResampler::Timing::kTrailing,
                                                         PolyphaseResampler::ResponseFilter(rate));
        // Room for the longest response and for the priming pass below: from
        // a cleared history, n inputs give fewer than (n + 1) x up / down + 1
        // outputs, which for a high ratio is more than n x rate / source + 16.
        const int64_t longest = std::max(set->largestSourceLength_, 16);
        // One scratch buffer serves every conversion of the build, so it is sized once for the
        // longest source response.
        scratch.assign(size_t((longest + 1) * converter->InterpolationFactor() / converter->DecimationFactor()) + 16,
                       0.0f);
        const float silence[16] = {};
        // The converter is run once on 16 zero samples, and its history is cleared again, before
        // any response is converted.
        converter->Convert(silence, 16, scratch.data());
        converter->ClearHistory();
    }
    // Converting 44100 Hz responses to 88200 Hz gives 0.5, halving each sample while twice as many
    // samples make up the response.
    const float gain = float(source / rate);

    for (size_t e = 0; e < sources.size(); ++e) {
        const IRFileContents& c = sources[e];
        PreparedIREntry& p = set->entries_[e];
        // A file that was not read, or a kind with no responses, leaves its entry empty.
        if (c.count <= 0 || c.length <= 0)
            continue;
        std::copy(c.dims, c.dims + 3, p.dims);
        p.count = c.count;
        if (direct) {
            p.length = c.length;
            const float* first = c.Response(half * c.count);
            p.samples.assign(first, first + int64_t(c.count) * c.length);
        } else {
            for (int32_t r = 0; r < c.count; ++r) {
                const int32_t m = converter->ConvertWhole(c.Response(half * c.count + r), c.length, scratch.data());
                // The first converted response fixes the entry's length; later ones are cut to it
                // or left zero-padded, so every response of an entry has the same length.
                if (r == 0) {
                    p.length = m;
                    p.samples.assign(size_t(c.count) * size_t(m), 0.0f);
                }
                const int32_t keep = std::min(m, p.length);
                float* dst = p.samples.data() + int64_t(r) * p.length;
                for (int32_t k = 0; k < keep; ++k)
                    dst[k] = scratch[size_t(k)] * gain;
            }
        }
        // This maximum is what LargestPreparedLength reports, which CabinetSimulator uses to size
        // its buffers.
        set->largestLength_ = std::max(set->largestLength_, p.length);
    }
    return set;
}
