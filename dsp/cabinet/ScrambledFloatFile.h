#pragma once
#include <cstdint>
#include <string>
#include <vector>

/** One-byte key with which every byte of an impulse-response file is stored. */
constexpr uint8_t kIRFileKey = 0xA7;

/** Largest response length (floats per response) a file may declare. */
constexpr int32_t kIRFileMaxLength = 1 << 20;
/** Largest grid dimension a file may declare. */
constexpr int32_t kIRFileMaxDimension = 4096;
/** Largest body (all responses of both rates) a file may declare, in bytes. */
constexpr uint64_t kIRFileMaxBodyBytes = uint64_t(256) << 20;
/** Largest sample magnitude a response may hold: 80 dB above full scale.
 *  Real speaker and microphone responses peak below 1; two of the longest
 *  responses at this bound convolved with each other and with any signal the
 *  chain makes stay far inside the float range, while values near 3e38
 *  overflow at once. */
constexpr float kIRFileMaxSample = 10000.0f;

/** What an impulse-response (".zvnenc") file holds: `count` responses of
 *  `length` floats at 44100 Hz, then the same grid at 48000 Hz. Kind 0 is a
 *  speaker grid (count = d0 d1 d2 + 1, the last being the reference), kind 1 a
 *  microphone grid (count = d0 d1); any other kind holds no responses. */
struct IRFileContents {
    int32_t length = 0;
    int32_t dims[3] = {0, 0, 0};
    int32_t kind = 0;
    int32_t count = 0;
    /** 2 x count x length samples, response after response. */
    std::vector<float> samples;

    /** Response i (0 .. 2 count - 1); the second half is the 48000 Hz set. */
    const float* Response(int32_t i) const { return samples.data() + int64_t(i) * length; }
    float* Response(int32_t i) { return samples.data() + int64_t(i) * length; }
};

/** Number of responses per rate of a file of this kind and grid; -1 when the
 *  grid is out of range. */
int32_t IRFileResponseCount(int32_t kind, const int32_t dims[3]);

/** Reads and checks a whole impulse-response file. False, with a message in
 *  `error`, for a file that cannot be opened, a short header, a header field
 *  that is not a finite number in range, a grid of responses with no samples,
 *  a body shorter than the header declares, or a sample that is not a finite
 *  number within +-kIRFileMaxSample; `out` is then left empty. Never
 *  allocates more than the file's own size. Any thread. */
bool ReadIRFile(const std::string& path, IRFileContents& out, std::string& error);

/** Writes `in` in the scrambled file format (the reader's exact inverse).
 *  False, with a message in `error`, when the contents are inconsistent or the
 *  file cannot be written. */
bool WriteIRFile(const std::string& path, const IRFileContents& in, std::string& error);

/** The four bytes of `bits` (little-endian) XOR-ed with `key`, as a float. */
float DescrambleFloat(uint32_t bits, uint8_t key);

/** XORs every byte of `count` floats with `key` (its own inverse). */
void DescrambleBuffer(float* data, int32_t count, uint8_t key);

/** Reads an impulse-response file into separately allocated arrays: `*responses`
 *  gets 2 x count pointers (new[]) to `*length` floats each (new[]); the caller
 *  frees them with FreeScrambledFloatResponses. `dimensions` are written for
 *  kinds 0 and 1. Returns false (and writes nothing) for any file that
 *  ReadIRFile rejects, and when memory runs out; never throws. */
bool ReadScrambledFloatFile(const std::string& path, int32_t* length, int32_t dimensions[3], float*** responses);

/** Frees what ReadScrambledFloatFile allocated (`pointerCount` = 2 x count). */
void FreeScrambledFloatResponses(float** responses, int32_t pointerCount);
