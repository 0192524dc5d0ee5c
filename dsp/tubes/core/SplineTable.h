#pragma once
#include <cmath>
#include <cstdint>

#include <emmintrin.h>

/** One lookup curve: a natural cubic spline over a uniform one-unit grid.
 *
 *  Segment i covers abscissae i - origin .. i + 1 - origin; on it the curve
 *  is a + b t + c t^2 + d t^3 with t the distance from the segment's start.
 *  A table may hold only its header (origin, first, last) without
 *  coefficients: the released state, in which it evaluates to 0.00001.
 *
 *  Threads: building, reloading and freeing happen on one thread while no
 *  one evaluates; evaluation is const, allocation-free and may run on any
 *  number of threads at once (clones share a prototype's tables). */
class SplineTable {
public:
    /** Largest segment count a table may have (well above any stage's). */
    static constexpr int32_t kMaxSegments = 1 << 16;
    /** What a released table evaluates to. */
    static constexpr double kReleasedValue = 0.00001;

    /** Empty table: no coefficients, origin = first = last = 0. */
    SplineTable() = default;
    /** Header only (origin, first, last as doubles, rounded by + 0.5 and
     *  truncation); no coefficients. */
    explicit SplineTable(const double header[3]);
    /** Header and 4 x (last + 1) coefficients copied from `coefficients`. */
    SplineTable(const double header[3], const double* coefficients);
    ~SplineTable();
    SplineTable(const SplineTable&) = delete;
    SplineTable& operator=(const SplineTable&) = delete;

    /** Frees the coefficients, then takes header and coefficients anew. */
    void Reload(const double header[3], const double* coefficients);
    /** Frees the coefficients and keeps the header. */
    void FreeCoefficients() noexcept;

    /** Fits a natural cubic spline through `count` (>= 3) points y with
     *  abscissae x[0], x[0] + step, ...; origin = -trunc(x[0]), first = 0,
     *  last = count - 2. Fewer than 3 points leave the table empty. */
    void Build(const double* x, const double* y, double step, int32_t count);

    /** Where an abscissa falls in a table: the segment, the distance into
     *  it, and whether it lies below the table (the curve is then the first
     *  segment's start value). Tables with the same header (`SameGrid`) place
     *  an abscissa alike, so one position serves a whole family of curves. */
    struct Position {
        int32_t segment;
        bool below;
        double t;
    };

    /** [any thread] The curve at x: the value of the first point below the
     *  table, the cubic of the last segment at t = 0.9999999999 above it;
     *  0.00001 without coefficients. */
    double Evaluate(double x) const noexcept
    {
        if (coefficients_ == nullptr)
            return kReleasedValue;
        return EvaluateAt(Locate(x));
    }

    /** [any thread] The position of x on this table's grid. */
    Position Locate(double x) const noexcept
    {
        // Same as truncating origin + x and comparing the whole number with
        // first and last, with the bounds kept as doubles so that no integer
        // conversion lies on the way to the in-range segment.
        const double v = originValue_ + x;
        if (!(v > belowBound_)) // also catches NaN
            return {first_, true, 0.0};
        if (v >= aboveBound_)
            return {last_, false, 0.9999999999};
        const int32_t k = static_cast<int32_t>(v);
        return {k, false, x - static_cast<double>(k - origin_)};
    }

    /** [any thread] The curve at a position found by `Locate` on a table of
     *  the same grid; the table must hold its coefficients. */
    double EvaluateAt(const Position& p) const noexcept
    {
        const double* c = coefficients_ + 4 * p.segment;
        if (p.below)
            return c[0];
        return c[0] + p.t * (c[1] + p.t * (c[2] + p.t * c[3]));
    }

    /** [any thread] Two curves in the two lanes of one vector: `a` at `pa`
     *  in the low lane, `b` at `pb` in the high one, each as `EvaluateAt`
     *  gives it (the same operations lane by lane; a position below the
     *  table has t = 0, which leaves the first point's value). Both tables
     *  must hold their coefficients. */
    static __m128d EvaluatePairAt(const SplineTable& a, const Position& pa, const SplineTable& b,
                                  const Position& pb) noexcept
    {
        const double* ca = a.coefficients_ + 4 * pa.segment;
        const double* cb = b.coefficients_ + 4 * pb.segment;
        const __m128d t = _mm_set_pd(pb.t, pa.t);
        __m128d r = _mm_loadh_pd(_mm_load_sd(ca + 3), cb + 3);
        r = _mm_add_pd(_mm_loadh_pd(_mm_load_sd(ca + 2), cb + 2), _mm_mul_pd(t, r));
        r = _mm_add_pd(_mm_loadh_pd(_mm_load_sd(ca + 1), cb + 1), _mm_mul_pd(t, r));
        return _mm_add_pd(_mm_loadh_pd(_mm_load_sd(ca), cb), _mm_mul_pd(t, r));
    }

    /** Whether `other` has the same origin, first and last segment. */
    bool SameGrid(const SplineTable& other) const noexcept
    {
        return origin_ == other.origin_ && first_ == other.first_ && last_ == other.last_;
    }

    /** Whether the `count` tables all hold coefficients on one grid. */
    static bool ShareOneGrid(const SplineTable* const* tables, int32_t count) noexcept;

    /** [any thread] out[i] = Evaluate(in[i]); leaves `out` as it was when the
     *  table has no coefficients or n < 1. */
    void EvaluateBlock(const double* in, double* out, int32_t n) const noexcept;

    int32_t GetOrigin() const noexcept { return origin_; }
    int32_t GetFirst() const noexcept { return first_; }
    int32_t GetLast() const noexcept { return last_; }
    /** Number of coefficients a full table of this header holds. */
    int32_t GetCoefficientCount() const noexcept { return 4 * (last_ + 1); }
    /** The coefficients (a, b, c, d per segment), or null when released. */
    const double* GetCoefficients() const noexcept { return coefficients_; }
    bool HasCoefficients() const noexcept { return coefficients_ != nullptr; }

private:
    void SetHeader(const double header[3]) noexcept;
    void UpdateBounds() noexcept;

    double* coefficients_ = nullptr;
    int32_t origin_ = 0;
    int32_t first_ = 0;
    int32_t last_ = 0;
    // origin as a double; origin + x above belowBound_ truncates to first or
    // more, at or above aboveBound_ to more than last
    double originValue_ = 0.0;
    double belowBound_ = -1.0;
    double aboveBound_ = 1.0;
};
