#include "RealFFT.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include <xmmintrin.h>

// The complex transform of length m = n/2 runs in Stockham order (no bit
// reversal) on split real/imaginary arrays, radix 4 with one radix-2 stage
// when log2(m) is odd. Split arrays keep every butterfly a plain SSE
// operation on four values; the real-input packing is done around it.

namespace {

constexpr double kTwoPi = 6.283185307179586;

inline __m128 Reverse(__m128 v) noexcept
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

inline void Transpose4(__m128& a, __m128& b, __m128& c, __m128& d) noexcept
{
    _MM_TRANSPOSE4_PS(a, b, c, d);
}

struct V4 {
    __m128 r0, i0, r1, i1, r2, i2, r3, i3;
};

inline V4 Butterfly4(__m128 ar, __m128 ai, __m128 br, __m128 bi, __m128 cr, __m128 ci, __m128 dr, __m128 di, __m128 w1r,
                     __m128 w1i, __m128 w2r, __m128 w2i, __m128 w3r, __m128 w3i) noexcept
{
    const __m128 apcR = _mm_add_ps(ar, cr), apcI = _mm_add_ps(ai, ci);
    const __m128 amcR = _mm_sub_ps(ar, cr), amcI = _mm_sub_ps(ai, ci);
    const __m128 bpdR = _mm_add_ps(br, dr), bpdI = _mm_add_ps(bi, di);
    const __m128 bmdR = _mm_sub_ps(br, dr), bmdI = _mm_sub_ps(bi, di);
    const __m128 t1r = _mm_add_ps(amcR, bmdI), t1i = _mm_sub_ps(amcI, bmdR);
    const __m128 t2r = _mm_sub_ps(apcR, bpdR), t2i = _mm_sub_ps(apcI, bpdI);
    const __m128 t3r = _mm_sub_ps(amcR, bmdI), t3i = _mm_add_ps(amcI, bmdR);
    V4 y;
    y.r0 = _mm_add_ps(apcR, bpdR);
    y.i0 = _mm_add_ps(apcI, bpdI);
    y.r1 = _mm_sub_ps(_mm_mul_ps(t1r, w1r), _mm_mul_ps(t1i, w1i));
    y.i1 = _mm_add_ps(_mm_mul_ps(t1r, w1i), _mm_mul_ps(t1i, w1r));
    y.r2 = _mm_sub_ps(_mm_mul_ps(t2r, w2r), _mm_mul_ps(t2i, w2i));
    y.i2 = _mm_add_ps(_mm_mul_ps(t2r, w2i), _mm_mul_ps(t2i, w2r));
    y.r3 = _mm_sub_ps(_mm_mul_ps(t3r, w3r), _mm_mul_ps(t3i, w3i));
    y.i3 = _mm_add_ps(_mm_mul_ps(t3r, w3i), _mm_mul_ps(t3i, w3r));
    return y;
}

// Twiddle-free forward DFT of four points, in place; used by the last pass,
// where every twiddle is 1. T is float or __m128 (GCC vector arithmetic).
template <class T>
inline void Dft4(T& r0, T& i0, T& r1, T& i1, T& r2, T& i2, T& r3, T& i3) noexcept
{
    const T apcR = r0 + r2, apcI = i0 + i2;
    const T amcR = r0 - r2, amcI = i0 - i2;
    const T bpdR = r1 + r3, bpdI = i1 + i3;
    const T bmdR = r1 - r3, bmdI = i1 - i3;
    r0 = apcR + bpdR;
    i0 = apcI + bpdI;
    r2 = apcR - bpdR;
    i2 = apcI - bpdI;
    r1 = amcR + bmdI; // (a - c) - i (b - d)
    i1 = amcI - bmdR;
    r3 = amcR - bmdI; // (a - c) + i (b - d)
    i3 = amcI + bmdR;
}

// Twiddle-free forward DFT of eight points in place: sums and differences of
// the halves, the differences turned by exp(-2 pi i j / 8), then two DFT4s
// giving the even and the odd outputs. c is sqrt(1/2).
template <class T>
inline void Dft8(T* r, T* i, T c) noexcept
{
    T ar[4], ai[4], br[4], bi[4];
    for (int j = 0; j < 4; ++j) {
        ar[j] = r[j] + r[j + 4];
        ai[j] = i[j] + i[j + 4];
        br[j] = r[j] - r[j + 4];
        bi[j] = i[j] - i[j + 4];
    }
    const T b1r = (br[1] + bi[1]) * c, b1i = (bi[1] - br[1]) * c;
    const T b2r = bi[2], b2i = T{} - br[2];
    const T b3r = (bi[3] - br[3]) * c, b3i = (T{} - br[3] - bi[3]) * c;
    br[1] = b1r;
    bi[1] = b1i;
    br[2] = b2r;
    bi[2] = b2i;
    br[3] = b3r;
    bi[3] = b3i;
    Dft4(ar[0], ai[0], ar[1], ai[1], ar[2], ai[2], ar[3], ai[3]);
    Dft4(br[0], bi[0], br[1], bi[1], br[2], bi[2], br[3], bi[3]);
    for (int k = 0; k < 4; ++k) {
        r[2 * k] = ar[k];
        i[2 * k] = ai[k];
        r[2 * k + 1] = br[k];
        i[2 * k + 1] = bi[k];
    }
}

// Where the last pass puts its result: back into split arrays, or as the
// inverse transform's interleaved output with real and imaginary exchanged.
struct SplitOut {
    float* re;
    float* im;
    void Store(int j, __m128 vr, __m128 vi) const noexcept
    {
        _mm_storeu_ps(re + j, vr);
        _mm_storeu_ps(im + j, vi);
    }
    void Store(int j, float vr, float vi) const noexcept
    {
        re[j] = vr;
        im[j] = vi;
    }
};

struct SwappedInterleavedOut {
    float* data;
    void Store(int j, __m128 vr, __m128 vi) const noexcept
    {
        _mm_storeu_ps(data + 2 * j, _mm_unpacklo_ps(vi, vr));
        _mm_storeu_ps(data + 2 * j + 4, _mm_unpackhi_ps(vi, vr));
    }
    void Store(int j, float vr, float vi) const noexcept
    {
        data[2 * j] = vi;
        data[2 * j + 1] = vr;
    }
};

// Where the first pass reads: split arrays, or interleaved (re, im) pairs.
struct SplitIn {
    const float* re;
    const float* im;
    void Load(int j, __m128& vr, __m128& vi) const noexcept
    {
        vr = _mm_loadu_ps(re + j);
        vi = _mm_loadu_ps(im + j);
    }
    void Load(int j, float& vr, float& vi) const noexcept
    {
        vr = re[j];
        vi = im[j];
    }
};

struct InterleavedIn {
    const float* data;
    void Load(int j, __m128& vr, __m128& vi) const noexcept
    {
        const __m128 d0 = _mm_loadu_ps(data + 2 * j);
        const __m128 d1 = _mm_loadu_ps(data + 2 * j + 4);
        vr = _mm_shuffle_ps(d0, d1, _MM_SHUFFLE(2, 0, 2, 0));
        vi = _mm_shuffle_ps(d0, d1, _MM_SHUFFLE(3, 1, 3, 1));
    }
    void Load(int j, float& vr, float& vi) const noexcept
    {
        vr = data[2 * j];
        vi = data[2 * j + 1];
    }
};

// First radix-4 pass (stride 1, quarter length n1 >= 4, a multiple of 4):
// four butterflies at once, transposed so that each writes its four outputs
// next to each other.
template <class In>
void FirstPass(const In& in, int n1, const float* tw, float* yr, float* yi) noexcept
{
    for (int p = 0; p < n1; p += 4, tw += 24) {
        __m128 ar, ai, br, bi, cr, ci, dr, di;
        in.Load(p, ar, ai);
        in.Load(p + n1, br, bi);
        in.Load(p + 2 * n1, cr, ci);
        in.Load(p + 3 * n1, dr, di);
        const V4 y =
            Butterfly4(ar, ai, br, bi, cr, ci, dr, di, _mm_loadu_ps(tw), _mm_loadu_ps(tw + 4), _mm_loadu_ps(tw + 8),
                       _mm_loadu_ps(tw + 12), _mm_loadu_ps(tw + 16), _mm_loadu_ps(tw + 20));
        __m128 r0 = y.r0, r1 = y.r1, r2 = y.r2, r3 = y.r3;
        __m128 i0 = y.i0, i1 = y.i1, i2 = y.i2, i3 = y.i3;
        Transpose4(r0, r1, r2, r3);
        Transpose4(i0, i1, i2, i3);
        float* orr = yr + 4 * p;
        float* oi = yi + 4 * p;
        _mm_storeu_ps(orr, r0);
        _mm_storeu_ps(orr + 4, r1);
        _mm_storeu_ps(orr + 8, r2);
        _mm_storeu_ps(orr + 12, r3);
        _mm_storeu_ps(oi, i0);
        _mm_storeu_ps(oi + 4, i1);
        _mm_storeu_ps(oi + 8, i2);
        _mm_storeu_ps(oi + 12, i3);
    }
}

// A radix-4 pass with stride s >= 4 and quarter length n1; tw holds
// w1, w2, w3 (real, imaginary) for each p in turn.
void MiddlePass(const float* xr, const float* xi, int s, int n1, const float* tw, float* yr, float* yi) noexcept
{
    const int sn1 = s * n1;
    for (int p = 0; p < n1; ++p, tw += 6) {
        const __m128 w1r = _mm_set1_ps(tw[0]), w1i = _mm_set1_ps(tw[1]);
        const __m128 w2r = _mm_set1_ps(tw[2]), w2i = _mm_set1_ps(tw[3]);
        const __m128 w3r = _mm_set1_ps(tw[4]), w3i = _mm_set1_ps(tw[5]);
        const float* x0r = xr + s * p;
        const float* x0i = xi + s * p;
        float* o0r = yr + s * 4 * p;
        float* o0i = yi + s * 4 * p;
        for (int q = 0; q < s; q += 4) {
            const V4 y = Butterfly4(_mm_loadu_ps(x0r + q), _mm_loadu_ps(x0i + q), _mm_loadu_ps(x0r + q + sn1),
                                    _mm_loadu_ps(x0i + q + sn1), _mm_loadu_ps(x0r + q + 2 * sn1),
                                    _mm_loadu_ps(x0i + q + 2 * sn1), _mm_loadu_ps(x0r + q + 3 * sn1),
                                    _mm_loadu_ps(x0i + q + 3 * sn1), w1r, w1i, w2r, w2i, w3r, w3i);
            _mm_storeu_ps(o0r + q, y.r0);
            _mm_storeu_ps(o0i + q, y.i0);
            _mm_storeu_ps(o0r + q + s, y.r1);
            _mm_storeu_ps(o0i + q + s, y.i1);
            _mm_storeu_ps(o0r + q + 2 * s, y.r2);
            _mm_storeu_ps(o0i + q + 2 * s, y.i2);
            _mm_storeu_ps(o0r + q + 3 * s, y.r3);
            _mm_storeu_ps(o0i + q + 3 * s, y.i3);
        }
    }
}

// One twiddle-free DFT of radix 8, 4 or 2 in place on r[0..radix-1],
// i[0..radix-1]; `c` is cos(pi/4) in the element type.
template <class T>
inline void DftOfRadix(int radix, T* r, T* i, T c) noexcept
{
    if (radix == 8) {
        Dft8(r, i, c);
    } else if (radix == 4) {
        Dft4(r[0], i[0], r[1], i[1], r[2], i[2], r[3], i[3]);
    } else {
        const T r0 = r[0], i0 = i[0];
        r[0] = r0 + r[1];
        i[0] = i0 + i[1];
        r[1] = r0 - r[1];
        i[1] = i0 - i[1];
    }
}

// The last pass: one twiddle-free DFT of radix 2, 4 or 8 per q, reading
// x[q + j s] and writing output q + k s (the same places, so it may run in
// place on split arrays).
template <class Out>
void LastPass(const float* xr, const float* xi, int radix, int s, const Out& out) noexcept
{
    int q = 0;
    if (s >= 4) {
        const __m128 c = _mm_set1_ps(0.70710678118654752f);
        for (; q < s; q += 4) {
            __m128 r[8], i[8];
            for (int j = 0; j < radix; ++j) {
                r[j] = _mm_loadu_ps(xr + q + j * s);
                i[j] = _mm_loadu_ps(xi + q + j * s);
            }
            DftOfRadix(radix, r, i, c);
            for (int k = 0; k < radix; ++k)
                out.Store(q + k * s, r[k], i[k]);
        }
    }
    for (; q < s; ++q) {
        float r[8], i[8];
        for (int j = 0; j < radix; ++j) {
            r[j] = xr[q + j * s];
            i[j] = xi[q + j * s];
        }
        DftOfRadix(radix, r, i, 0.70710678118654752f);
        for (int k = 0; k < radix; ++k)
            out.Store(q + k * s, r[k], i[k]);
    }
}

} // namespace

RealFFT::RealFFT(int length) : n(length), m(length / 2)
{
    if (length < 4 || (length & (length - 1)) != 0)
        throw std::invalid_argument("RealFFT: length must be a power of two of at least 4");

    const int twCount = m * 3 / 4 > 0 ? m * 3 / 4 : 1;
    twRe.resize(twCount);
    twIm.resize(twCount);
    for (int k = 0; k < twCount; ++k) {
        const double a = kTwoPi * k / m;
        twRe[k] = float(std::cos(a));
        twIm[k] = float(-std::sin(a));
    }
    // The first radix-4 stage runs over p with stride 1; its twiddles are laid
    // out as six vectors (w1, w2, w3; real and imaginary) per four values of p.
    const int n1 = m / 4;
    if (n1 >= 4) {
        firstTw.resize(size_t(n1) * 6);
        for (int p = 0; p < n1; ++p) {
            float* blk = &firstTw[size_t(p / 4) * 24];
            const int lane = p % 4;
            for (int r = 1; r <= 3; ++r) {
                blk[(r - 1) * 8 + lane] = twRe[r * p];
                blk[(r - 1) * 8 + 4 + lane] = twIm[r * p];
            }
        }
    }
    // The later radix-4 passes (stride s from 4 up, while more than eight
    // points remain per sub-transform) read w1, w2, w3 for each p in order.
    if (m >= 16) {
        for (int len = m / 4, s = 4; len >= 16; len /= 4, s *= 4) {
            for (int p = 0; p < len / 4; ++p) {
                for (int r = 1; r <= 3; ++r) {
                    midTw.push_back(twRe[r * p * s]);
                    midTw.push_back(twIm[r * p * s]);
                }
            }
        }
    }
    midTw.push_back(0.0f); // never empty, so data() is a valid pointer
    postCos.resize(m / 2 + 1);
    postSin.resize(m / 2 + 1);
    for (int k = 0; k <= m / 2; ++k) {
        const double a = kTwoPi * k / n;
        postCos[k] = float(std::cos(a));
        postSin[k] = float(std::sin(a));
    }
    work.assign(size_t(m) * 4, 0.0f);
}

RealFFT::~RealFFT() = default;

void RealFFT::Transform(float* data, int direction) noexcept
{
    if (direction >= 0)
        Forward(data);
    else
        Inverse(data);
}

template <class In, class Out>
void RealFFT::ComplexForward(const In& in, float* ar, float* ai, float* br, float* bi, const Out& out) noexcept
{
    // Passes: a first radix-4 pass (from the input), radix-4 passes while
    // more than eight points remain per sub-transform, then one twiddle-free
    // pass of radix 4 or 8 (2 only for m = 2) into the output.
    const float* xr;
    const float* xi;
    int len = m;
    int s = 1;
    if (m >= 16) {
        FirstPass(in, m / 4, firstTw.data(), ar, ai);
        xr = ar;
        xi = ai;
        len = m / 4;
        s = 4;
    } else {
        for (int j = 0; j < m; ++j)
            in.Load(j, ar[j], ai[j]);
        xr = ar;
        xi = ai;
    }
    float* yr = br;
    float* yi = bi;
    const float* tw = midTw.data();
    while (len >= 16) {
        const int n1 = len / 4;
        MiddlePass(xr, xi, s, n1, tw, yr, yi);
        tw += 6 * n1;
        float* nr = const_cast<float*>(xr);
        float* ni = const_cast<float*>(xi);
        xr = yr;
        xi = yi;
        yr = nr;
        yi = ni;
        len /= 4;
        s *= 4;
    }
    LastPass(xr, xi, len, s, out);
}

void RealFFT::Forward(float* data) noexcept
{
    float* ar = work.data();
    float* ai = ar + m;
    float* br = ai + m;
    float* bi = br + m;
    // The even/odd sample pairs are read as complex values straight from data.
    ComplexForward(InterleavedIn{data}, ar, ai, br, bi, SplitOut{br, bi});
    const float* zr = br;
    const float* zi = bi;

    data[0] = zr[0] + zi[0];
    data[1] = zr[0] - zi[0];
    const int half = m / 2;
    int k = 1;
    const __m128 h = _mm_set1_ps(0.5f);
    for (; k + 3 < half; k += 4) {
        // Bins k..k+3 with their mirrors m-k..m-k-3 (loaded ascending, reversed).
        const __m128 xr = _mm_loadu_ps(zr + k), xi = _mm_loadu_ps(zi + k);
        const __m128 yr = Reverse(_mm_loadu_ps(zr + m - k - 3));
        const __m128 yi = Reverse(_mm_loadu_ps(zi + m - k - 3));
        const __m128 er = _mm_mul_ps(h, _mm_add_ps(xr, yr)), ei = _mm_mul_ps(h, _mm_sub_ps(xi, yi));
        const __m128 orr = _mm_mul_ps(h, _mm_add_ps(xi, yi)), oi = _mm_mul_ps(h, _mm_sub_ps(yr, xr));
        const __m128 c = _mm_loadu_ps(&postCos[k]), sn = _mm_loadu_ps(&postSin[k]);
        const __m128 tr = _mm_add_ps(_mm_mul_ps(c, orr), _mm_mul_ps(sn, oi));
        const __m128 ti = _mm_sub_ps(_mm_mul_ps(c, oi), _mm_mul_ps(sn, orr));
        const __m128 ar = _mm_add_ps(er, tr), ai = _mm_add_ps(ei, ti);
        _mm_storeu_ps(data + 2 * k, _mm_unpacklo_ps(ar, ai));
        _mm_storeu_ps(data + 2 * k + 4, _mm_unpackhi_ps(ar, ai));
        const __m128 br = Reverse(_mm_sub_ps(er, tr)), bi = Reverse(_mm_sub_ps(ti, ei));
        float* mirror = data + 2 * (m - k - 3);
        _mm_storeu_ps(mirror, _mm_unpacklo_ps(br, bi));
        _mm_storeu_ps(mirror + 4, _mm_unpackhi_ps(br, bi));
    }
    for (; k < half; ++k) {
        const float xr = zr[k], xi = zi[k], yr = zr[m - k], yi = zi[m - k];
        const float er = 0.5f * (xr + yr), ei = 0.5f * (xi - yi);
        const float orr = 0.5f * (xi + yi), oi = -0.5f * (xr - yr);
        const float c = postCos[k], s = postSin[k];
        const float tr = c * orr + s * oi, ti = c * oi - s * orr;
        data[2 * k] = er + tr;
        data[2 * k + 1] = ei + ti;
        data[2 * (m - k)] = er - tr;
        data[2 * (m - k) + 1] = ti - ei;
    }
    if (half >= 1) {
        data[m] = zr[half];
        data[m + 1] = -zi[half];
    }
}

void RealFFT::Inverse(float* data) noexcept
{
    float* ar = work.data();
    float* ai = ar + m;
    float* br = ai + m;
    float* bi = br + m;
    // The spectrum of the even/odd sample pairs goes in with real and
    // imaginary parts exchanged: a forward pass over swapped data is the
    // unscaled inverse, swapped.
    float* zr = ai;
    float* zi = ar;
    zr[0] = 0.5f * (data[0] + data[1]);
    zi[0] = 0.5f * (data[0] - data[1]);
    const int half = m / 2;
    int k = 1;
    const __m128 h = _mm_set1_ps(0.5f);
    for (; k + 3 < half; k += 4) {
        const __m128 u0 = _mm_loadu_ps(data + 2 * k), u1 = _mm_loadu_ps(data + 2 * k + 4);
        const __m128 ur = _mm_shuffle_ps(u0, u1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 ui = _mm_shuffle_ps(u0, u1, _MM_SHUFFLE(3, 1, 3, 1));
        const float* mirror = data + 2 * (m - k - 3);
        const __m128 v0 = _mm_loadu_ps(mirror), v1 = _mm_loadu_ps(mirror + 4);
        const __m128 vr = Reverse(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128 vi = Reverse(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128 er = _mm_mul_ps(h, _mm_add_ps(ur, vr)), ei = _mm_mul_ps(h, _mm_sub_ps(ui, vi));
        const __m128 dr = _mm_mul_ps(h, _mm_sub_ps(ur, vr)), di = _mm_mul_ps(h, _mm_add_ps(ui, vi));
        const __m128 c = _mm_loadu_ps(&postCos[k]), sn = _mm_loadu_ps(&postSin[k]);
        const __m128 orr = _mm_sub_ps(_mm_mul_ps(c, dr), _mm_mul_ps(sn, di));
        const __m128 oi = _mm_add_ps(_mm_mul_ps(c, di), _mm_mul_ps(sn, dr));
        _mm_storeu_ps(zr + k, _mm_sub_ps(er, oi));
        _mm_storeu_ps(zi + k, _mm_add_ps(ei, orr));
        _mm_storeu_ps(zr + m - k - 3, Reverse(_mm_add_ps(er, oi)));
        _mm_storeu_ps(zi + m - k - 3, Reverse(_mm_sub_ps(orr, ei)));
    }
    for (; k < half; ++k) {
        const float ur = data[2 * k], ui = data[2 * k + 1];
        const float vr = data[2 * (m - k)], vi = data[2 * (m - k) + 1];
        const float er = 0.5f * (ur + vr), ei = 0.5f * (ui - vi);
        const float dr = 0.5f * (ur - vr), di = 0.5f * (ui + vi);
        const float c = postCos[k], s = postSin[k];
        const float orr = c * dr - s * di, oi = c * di + s * dr;
        zr[k] = er - oi;
        zi[k] = ei + orr;
        zr[m - k] = er + oi;
        zi[m - k] = orr - ei;
    }
    if (half >= 1) {
        zr[half] = data[m];
        zi[half] = -data[m + 1];
    }
    // Transformed as (ar, ai), the exchanged spectrum; the last pass writes
    // the result to data, exchanged back.
    ComplexForward(SplitIn{ar, ai}, br, bi, ar, ai, SwappedInterleavedOut{data});
}
