/*
 * Copies the tool's read and written sample counts into a RenderCounts record and leaves the
 * printing and the exit status to ReportRenderCounts, under the name "tonehost-cli".
 */
#include "CliSampleReport.h"

int ReportSampleCounts(int64_t missingFrames, const ZVNSampleCounts& read, const ZVNSampleCounts& written,
                       const std::string& input, const std::string& output)
{
    RenderCounts counts;
    counts.missingFrames = missingFrames;
    counts.inputNonFinite = read.nonFinite;
    counts.outputNonFinite = written.nonFinite;
    counts.clipped = written.clipped;
    return ReportRenderCounts("tonehost-cli", counts, input, output);
}
