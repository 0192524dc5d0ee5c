#pragma once
// What the commands that render a sound file into another say about what
// they could not take or give as it was: an input cut short, samples that
// were not numbers, samples clipped to full scale; and the exit status that
// goes with it.
#include <sndfile.h>

#include <cstdint>
#include <string>

/** The exit status of a run that wrote its output from a damaged input (cut
 *  short, or holding samples that were not numbers) or had to replace output
 *  samples that were not numbers: the file is whole but not clean. */
inline constexpr int kExitNotClean = 3;

/** The frames the data chunk of a WAV file counts beyond those the file
 *  holds. libsndfile reads only what is there (its `info.frames`), so a file
 *  cut short, by an interrupted copy or recording, would otherwise read as a
 *  shorter whole file. 0 when nothing is missing, and for files of other
 *  formats or of samples without a fixed size (ADPCM, GSM). */
int64_t FramesMissingFromWav(SNDFILE* file, const SF_INFO& info);

/** What a render could not take or give as it was. */
struct RenderCounts {
    int64_t missingFrames = 0; ///< input frames the header counts that the file does not hold
    int64_t inputNonFinite = 0; ///< input samples that were not numbers, read as 0
    int64_t outputNonFinite = 0; ///< output samples that were not numbers, written as 0
    int64_t clipped = 0; ///< output samples beyond full scale, clipped to it
};

/** Prints, on the standard error stream as "PROGRAM: ...", what `counts`
 *  holds, naming `input` and `output` as the user gave them; answers 0, or
 *  kExitNotClean when frames were missing or a sample was not a number. */
int ReportRenderCounts(const char* program, const RenderCounts& counts, const std::string& input,
                       const std::string& output);
