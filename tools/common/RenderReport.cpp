#include "RenderReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

/** The bytes of one sample of a subtype stored at a fixed size; 0 for the
 *  others. */
int FixedSampleBytes(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

} // namespace

int64_t FramesMissingFromWav(SNDFILE* file, const SF_INFO& info)
{
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int sampleBytes = FixedSampleBytes(info.format & SF_FORMAT_SUBMASK);
    if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) || sampleBytes == 0 || info.channels < 1)
        return 0;
    // libsndfile keeps the data chunk's length as the header gives it.
    SF_CHUNK_INFO chunk{};
    std::memcpy(chunk.id, "data", 4);
    chunk.id_size = 4;
    SF_CHUNK_ITERATOR* data = sf_get_chunk_iterator(file, &chunk);
    if (data == nullptr || sf_get_chunk_size(data, &chunk) != SF_ERR_NO_ERROR)
        return 0;
    // A writer that cannot seek back (to a pipe) leaves the length unknown,
    // all ones, and libsndfile reads to the end: such a file is whole.
    if (chunk.datalen == 0xFFFFFFFFu)
        return 0;
    const int64_t counted = int64_t(chunk.datalen) / (int64_t(sampleBytes) * info.channels);
    return std::max<int64_t>(0, counted - info.frames);
}

int ReportRenderCounts(const char* program, const RenderCounts& counts, const std::string& input,
                       const std::string& output)
{
    if (counts.missingFrames > 0)
        std::fprintf(stderr, "%s: %s is cut short: %lld frames its header counts are missing; what it holds was read\n",
                     program, input.c_str(), (long long)counts.missingFrames);
    if (counts.inputNonFinite > 0)
        std::fprintf(stderr, "%s: %lld input samples were not numbers (NaN or infinite) and were read as 0\n", program,
                     (long long)counts.inputNonFinite);
    if (counts.outputNonFinite > 0)
        std::fprintf(stderr, "%s: %lld output samples were not numbers (NaN or infinite) and were written as 0\n",
                     program, (long long)counts.outputNonFinite);
    if (counts.clipped > 0)
        std::fprintf(stderr, "%s: %lld output samples beyond full scale were clipped (%s holds integers)\n", program,
                     (long long)counts.clipped, output.c_str());
    if (counts.missingFrames == 0 && counts.inputNonFinite == 0 && counts.outputNonFinite == 0)
        return 0;
    std::fprintf(stderr, "%s: %s is written but not clean\n", program, output.c_str());
    return kExitNotClean;
}
