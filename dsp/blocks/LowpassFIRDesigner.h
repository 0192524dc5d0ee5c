#pragma once
#include <cstdint>

/**
 * Least-squares design of a linear-phase lowpass FIR filter: pass band
 * [0, c/2] with gain 1, stop band [c/2, 0.5] with gain 0 (frequencies in
 * cycles per sample), unit weights and no transition band; type I for odd
 * lengths, type II for even lengths. c is the cutoff as a fraction of the
 * Nyquist frequency (1.0 = Nyquist).
 *
 * Design work allocates; it belongs off the audio thread.
 */
class LowpassFIRDesigner {
public:
    /** Sets the bands from the cutoff and the length of the filter. */
    LowpassFIRDesigner(int length, double cutoff);

    /** Replaces the length; the bands stay. */
    void SetLength(int length);

    /** Number of taps that `Design` writes. */
    int Length() const noexcept { return length; }

    /** [any thread, allocates] Writes `Length()` taps into taps[0..]. A length
     *  below 1 writes nothing. */
    void Design(float* taps) const;

    /** [any thread, allocates nothing] Tap `index` (0 <= index < `Length()`)
     *  exactly as `Design` writes it, computed alone: a filter too long to
     *  keep can be evaluated where it is needed. */
    float Tap(int index) const noexcept;

private:
    bool oddLength;
    int32_t length;
    double bandEdges[4];
    double amplitudes[4];
};
