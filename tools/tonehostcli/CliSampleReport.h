#pragma once
// How `process` and `render` tell what they had to change in the samples
// they read and wrote, and the exit status that goes with it.
#include <string>

#include "ZVNSampleGuard.h"

/** The exit status of a run that wrote its output but had to replace
 *  samples that were not numbers: the file is whole but not clean. */
inline constexpr int kCliExitNotClean = 3;

/** Prints, on the standard error stream, how many input samples were read
 *  as 0, how many output samples were written as 0 and how many were
 *  clipped into `output` (named as the user gave it); answers 0, or
 *  kCliExitNotClean when any sample was not a number. */
int ReportSampleCounts(const ZVNSampleCounts& input, const ZVNSampleCounts& written, const std::string& output);
