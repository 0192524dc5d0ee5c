#pragma once
#include <cmath>
#include <cstdint>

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

    /** [any thread] The curve at x: the value of the first point below the
     *  table, the cubic of the last segment at t = 0.9999999999 above it;
     *  0.00001 without coefficients. */
    double Evaluate(double x) const noexcept
    {
        if (coefficients_ == nullptr)
            return kReleasedValue;
        const double kd = TruncTowardZero(origin_ + x);
        if (!(kd >= first_)) // also catches NaN
            return coefficients_[4 * first_];
        int32_t k;
        double t;
        if (kd <= last_) {
            k = static_cast<int32_t>(kd);
            t = x - (k - origin_);
        } else {
            k = last_;
            t = 0.9999999999;
        }
        const double* c = coefficients_ + 4 * k;
        return c[0] + t * (c[1] + t * (c[2] + t * c[3]));
    }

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

    /** Whether a header read from a file describes a table this code can
     *  hold: finite whole numbers, 0 <= first <= last < kMaxSegments and a
     *  moderate origin. */
    static bool IsValidHeader(const double header[3]) noexcept;

private:
    static double TruncTowardZero(double v) noexcept { return std::trunc(v); }
    void SetHeader(const double header[3]) noexcept;

    double* coefficients_ = nullptr;
    int32_t origin_ = 0;
    int32_t first_ = 0;
    int32_t last_ = 0;
};
