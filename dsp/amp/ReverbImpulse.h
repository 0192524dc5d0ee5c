#pragma once
#include <cstdint>

/**
 * The built-in reverb impulse of the amplifier chain: 132000 single-precision
 * samples at 44100 Hz (2.993 s), mono. Its data are generated once at build
 * time (a direct sound of 0.0715 at sample 3, a sum of squares of 0.0876, an
 * energy decay through -5 dB at 0.10 s, -35 dB at 1.31 s and -60 dB at
 * 2.46 s, and zeros from 2.47 s to the end) and compiled into the library.
 * Any thread.
 */
class ReverbImpulse {
public:
    /** Number of samples. */
    static constexpr int32_t kLength = 132000;
    /** The rate the samples are taken at, Hz. */
    static constexpr double kSampleRate = 44100.0;

    /** The kLength samples; read-only, valid for the program's lifetime. */
    static const float* Samples() noexcept;
};
