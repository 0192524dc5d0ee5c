#include "CliSampleReport.h"

#include <cstdio>

int ReportSampleCounts(const ZVNSampleCounts& input, const ZVNSampleCounts& written, const std::string& output)
{
    if (input.nonFinite > 0)
        std::fprintf(stderr, "tonehost-cli: %lld input samples were not numbers (NaN or infinite) and were read as 0\n",
                     (long long)input.nonFinite);
    if (written.nonFinite > 0)
        std::fprintf(stderr,
                     "tonehost-cli: %lld output samples were not numbers (NaN or infinite) and were written as 0\n",
                     (long long)written.nonFinite);
    if (written.clipped > 0)
        std::fprintf(stderr, "tonehost-cli: %lld output samples beyond full scale were clipped (%s holds integers)\n",
                     (long long)written.clipped, output.c_str());
    if (input.nonFinite == 0 && written.nonFinite == 0)
        return 0;
    std::fprintf(stderr, "tonehost-cli: %s is written but not clean\n", output.c_str());
    return kCliExitNotClean;
}
