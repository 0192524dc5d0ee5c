#pragma once
// How `process` and `render` tell what they had to change in the samples
// they read and wrote, and the exit status that goes with it.
#include <cstdint>
#include <string>

#include "RenderReport.h"
#include "ZVNSampleGuard.h"

/** Prints, on the standard error stream, how many frames `input` (named as
 *  the user gave it) is cut short by, how many input samples were read as
 *  0, how many output samples were written as 0 and how many were clipped
 *  into `output`; answers 0, or kExitNotClean when frames were missing or
 *  any sample was not a number. */
int ReportSampleCounts(int64_t missingFrames, const ZVNSampleCounts& read, const ZVNSampleCounts& written,
                       const std::string& input, const std::string& output);
