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

// Radix-4 butterfly on scalars (first stage of short lengths and tails).
inline void Butterfly4(float ar, float ai, float br, float bi, float cr, float ci, float dr,
                       float di, float w1r, float w1i, float w2r, float w2i, float w3r, float w3i,
                       float* y0r, float* y0i, float* y1r, float* y1i, float* y2r, float* y2i,
                       float* y3r, float* y3i) noexcept
{
    const float apcR = ar + cr, apcI = ai + ci;
    const float amcR = ar - cr, amcI = ai - ci;
    const float bpdR = br + dr, bpdI = bi + di;
    const float bmdR = br - dr, bmdI = bi - di;
    *y0r = apcR + bpdR;
    *y0i = apcI + bpdI;
    const float t1r = amcR + bmdI, t1i = amcI - bmdR; // (a - c) - i (b - d)
    const float t2r = apcR - bpdR, t2i = apcI - bpdI;
    const float t3r = amcR - bmdI, t3i = amcI + bmdR; // (a - c) + i (b - d)
    *y1r = t1r * w1r - t1i * w1i;
    *y1i = t1r * w1i + t1i * w1r;
    *y2r = t2r * w2r - t2i * w2i;
    *y2i = t2r * w2i + t2i * w2r;
    *y3r = t3r * w3r - t3i * w3i;
    *y3i = t3r * w3i + t3i * w3r;
}

struct V4
{
    __m128 r0, i0, r1, i1, r2, i2, r3, i3;
};

inline V4 Butterfly4(__m128 ar, __m128 ai, __m128 br, __m128 bi, __m128 cr, __m128 ci, __m128 dr,
                     __m128 di, __m128 w1r, __m128 w1i, __m128 w2r, __m128 w2i, __m128 w3r,
                     __m128 w3i) noexcept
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

int RealFFT::ComplexForward(float* ar, float* ai, float* br, float* bi) noexcept
{
    float* xr = ar;
    float* xi = ai;
    float* yr = br;
    float* yi = bi;
    int which = 0;
    int len = m;
    int s = 1;
    while (len >= 4) {
        const int n1 = len / 4;
        if (s == 1 && n1 >= 4) {
            const float* tw = firstTw.data();
            for (int p = 0; p < n1; p += 4, tw += 24) {
                const V4 y = Butterfly4(
                    _mm_loadu_ps(xr + p), _mm_loadu_ps(xi + p), _mm_loadu_ps(xr + p + n1),
                    _mm_loadu_ps(xi + p + n1), _mm_loadu_ps(xr + p + 2 * n1),
                    _mm_loadu_ps(xi + p + 2 * n1), _mm_loadu_ps(xr + p + 3 * n1),
                    _mm_loadu_ps(xi + p + 3 * n1), _mm_loadu_ps(tw), _mm_loadu_ps(tw + 4),
                    _mm_loadu_ps(tw + 8), _mm_loadu_ps(tw + 12), _mm_loadu_ps(tw + 16),
                    _mm_loadu_ps(tw + 20));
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
        } else if (s >= 4) {
            for (int p = 0; p < n1; ++p) {
                const __m128 w1r = _mm_set1_ps(twRe[p * s]), w1i = _mm_set1_ps(twIm[p * s]);
                const __m128 w2r = _mm_set1_ps(twRe[2 * p * s]), w2i = _mm_set1_ps(twIm[2 * p * s]);
                const __m128 w3r = _mm_set1_ps(twRe[3 * p * s]), w3i = _mm_set1_ps(twIm[3 * p * s]);
                const float* x0r = xr + s * p;
                const float* x0i = xi + s * p;
                const int sn1 = s * n1;
                float* o0r = yr + s * 4 * p;
                float* o0i = yi + s * 4 * p;
                for (int q = 0; q < s; q += 4) {
                    const V4 y = Butterfly4(
                        _mm_loadu_ps(x0r + q), _mm_loadu_ps(x0i + q), _mm_loadu_ps(x0r + q + sn1),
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
        } else {
            for (int p = 0; p < n1; ++p) {
                const int t = p * s;
                for (int q = 0; q < s; ++q) {
                    const int i0 = q + s * p;
                    const int o = q + s * 4 * p;
                    Butterfly4(xr[i0], xi[i0], xr[i0 + s * n1], xi[i0 + s * n1],
                               xr[i0 + 2 * s * n1], xi[i0 + 2 * s * n1], xr[i0 + 3 * s * n1],
                               xi[i0 + 3 * s * n1], twRe[t], twIm[t], twRe[2 * t], twIm[2 * t],
                               twRe[3 * t], twIm[3 * t], &yr[o], &yi[o], &yr[o + s], &yi[o + s],
                               &yr[o + 2 * s], &yi[o + 2 * s], &yr[o + 3 * s], &yi[o + 3 * s]);
                }
            }
        }
        std::swap(xr, yr);
        std::swap(xi, yi);
        which ^= 1;
        len /= 4;
        s *= 4;
    }
    if (len == 2) {
        int q = 0;
        if (s >= 4) {
            for (; q < s; q += 4) {
                const __m128 ar4 = _mm_loadu_ps(xr + q), ai4 = _mm_loadu_ps(xi + q);
                const __m128 br4 = _mm_loadu_ps(xr + q + s), bi4 = _mm_loadu_ps(xi + q + s);
                _mm_storeu_ps(yr + q, _mm_add_ps(ar4, br4));
                _mm_storeu_ps(yi + q, _mm_add_ps(ai4, bi4));
                _mm_storeu_ps(yr + q + s, _mm_sub_ps(ar4, br4));
                _mm_storeu_ps(yi + q + s, _mm_sub_ps(ai4, bi4));
            }
        }
        for (; q < s; ++q) {
            const float a0 = xr[q], a1 = xi[q], b0 = xr[q + s], b1 = xi[q + s];
            yr[q] = a0 + b0;
            yi[q] = a1 + b1;
            yr[q + s] = a0 - b0;
            yi[q + s] = a1 - b1;
        }
        which ^= 1;
    }
    return which;
}

void RealFFT::Forward(float* data) noexcept
{
    float* ar = work.data();
    float* ai = ar + m;
    float* br = ai + m;
    float* bi = br + m;
    int j = 0;
    for (; j + 4 <= m; j += 4) {
        const __m128 d0 = _mm_loadu_ps(data + 2 * j);
        const __m128 d1 = _mm_loadu_ps(data + 2 * j + 4);
        _mm_storeu_ps(ar + j, _mm_shuffle_ps(d0, d1, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(ai + j, _mm_shuffle_ps(d0, d1, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; j < m; ++j) {
        ar[j] = data[2 * j];
        ai[j] = data[2 * j + 1];
    }
    const bool inB = ComplexForward(ar, ai, br, bi) != 0;
    const float* zr = inB ? br : ar;
    const float* zi = inB ? bi : ai;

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
    const bool inB = ComplexForward(ar, ai, br, bi) != 0;
    const float* rr = inB ? bi : ai; // swapped back
    const float* ri = inB ? br : ar;
    int j = 0;
    for (; j + 4 <= m; j += 4) {
        const __m128 re = _mm_loadu_ps(rr + j);
        const __m128 im = _mm_loadu_ps(ri + j);
        _mm_storeu_ps(data + 2 * j, _mm_unpacklo_ps(re, im));
        _mm_storeu_ps(data + 2 * j + 4, _mm_unpackhi_ps(re, im));
    }
    for (; j < m; ++j) {
        data[2 * j] = rr[j];
        data[2 * j + 1] = ri[j];
    }
}
