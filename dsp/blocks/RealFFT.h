#pragma once
#include <cstdint>
#include <vector>

/**
 * In-place real-input FFT of a fixed power-of-two length n (at least 4),
 * single precision.
 *
 * Packing of the spectrum in the n floats:
 *   data[0]      = real part of bin 0 (the sum of the input),
 *   data[1]      = real part of bin n/2,
 *   data[2k]     = real part of bin k, 0 < k < n/2,
 *   data[2k + 1] = imaginary part of bin k, 0 < k < n/2,
 * with bin k = sum_j x[j] exp(-2 pi i j k / n).
 *
 * Neither direction scales: the inverse of a forward transform returns the
 * input multiplied by n/2, so users multiply by 2/n. The inverse is the
 * conjugate of a forward pass over the conjugated spectrum, so spectra may be
 * multiplied bin by bin in this packing and transformed back.
 *
 * All tables and the work area are built by the constructor; `Transform`
 * allocates nothing. One object must not transform on two threads at once.
 */
class RealFFT {
public:
    /** [main thread] Builds the tables for length n. Throws
     *  std::invalid_argument unless n is a power of two >= 4. */
    explicit RealFFT(int n);
    ~RealFFT();

    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;

    /** [any thread, one at a time] Transforms data[0..n-1] in place:
     *  direction >= 0 forward, negative inverse. */
    void Transform(float* data, int direction) noexcept;

    /** The transform length n. */
    int Size() const noexcept { return n; }

private:
    void Forward(float* data) noexcept;
    void Inverse(float* data) noexcept;
    // Complex FFT of length m = n/2: the first pass reads `in` and writes
    // (ar, ai), later passes alternate between (br, bi) and (ar, ai), the
    // last one writes `out`. `in` may be (ar, ai) only when it is not also
    // the first pass's output, i.e. for m < 16 it is copied first.
    template <class In, class Out>
    void ComplexForward(const In& in, float* ar, float* ai, float* br, float* bi, const Out& out) noexcept;

    int32_t n;
    int32_t m;
    std::vector<float> twRe; // exp(-2 pi i k / m), k < 3m/4
    std::vector<float> twIm;
    std::vector<float> firstTw; // first-stage twiddles w, w^2, w^3 packed per 4 indices
    std::vector<float> midTw; // later radix-4 passes: w1, w2, w3 per p, pass by pass
    std::vector<float> postCos; // cos(2 pi k / n), k <= m/2
    std::vector<float> postSin; // sin(2 pi k / n)
    std::vector<float> work; // four split arrays of m floats
};
