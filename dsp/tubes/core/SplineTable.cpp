/*
 * Builds, reloads and releases spline tables. A header's three doubles are rounded to whole
 * numbers, and `UpdateBounds` turns first and last into double bounds that `Locate` compares
 * against without any integer conversion. `Build` fits a natural cubic spline through equally
 * spaced points and stores four coefficients per segment, while `Reload` copies coefficients read
 * from elsewhere. Each table owns its coefficient array and frees it before any rebuild or reload.
 */
#include "SplineTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int32_t WholeFromDouble(double v) noexcept
{
    // Adding 0.5 and truncating toward zero: 2.6 gives 3, but -2.6 gives -2.
    return static_cast<int32_t>(v + 0.5);
}

} // namespace

SplineTable::SplineTable(const double header[3])
{
    SetHeader(header);
}

SplineTable::SplineTable(const double header[3], const double* coefficients)
{
    Reload(header, coefficients);
}

SplineTable::~SplineTable()
{
    FreeCoefficients();
}

void SplineTable::SetHeader(const double header[3]) noexcept
{
    origin_ = WholeFromDouble(header[0]);
    first_ = WholeFromDouble(header[1]);
    last_ = WholeFromDouble(header[2]);
    UpdateBounds();
}

void SplineTable::UpdateBounds() noexcept
{
    originValue_ = static_cast<double>(origin_);
    // trunc(v) >= first: v >= first for a positive first, v > first - 1
    // otherwise; trunc(v) > last likewise
    const double first = static_cast<double>(first_);
    // With first_ = 3 the bound lies just below 3, so v needs at least 3; with first_ = 0 it is
    // -1, and any v above -1 truncates to 0 or more.
    belowBound_ = first_ > 0 ? std::nextafter(first, -INFINITY) : first - 1.0;
    const double above = static_cast<double>(last_) + 1.0;
    // With last_ = 4 the bound is 5 (trunc of 5.0 is above 4); with last_ = -1 it is just above
    // -1, since -0.5 truncates to 0, which already exceeds -1.
    aboveBound_ = last_ + 1 > 0 ? above : std::nextafter(static_cast<double>(last_), INFINITY);
}

bool SplineTable::ShareOneGrid(const SplineTable* const* tables, int32_t count) noexcept
{
    if (count < 1 || tables[0] == nullptr)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // A released table fails the check even when its header matches.
        if (tables[i] == nullptr || tables[i]->coefficients_ == nullptr || !tables[i]->SameGrid(*tables[0]))
            return false;
    }
    return true;
}

void SplineTable::Reload(const double header[3], const double* coefficients)
{
    FreeCoefficients();
    SetHeader(header);
    const int32_t n = GetCoefficientCount();
    // A negative last or null coefficients leave the table released, though the new header stays.
    if (n <= 0 || coefficients == nullptr)
        return;
    coefficients_ = new double[n];
    std::copy(coefficients, coefficients + n, coefficients_);
}

void SplineTable::FreeCoefficients() noexcept
{
    delete[] coefficients_;
    coefficients_ = nullptr;
}

void SplineTable::Build(const double* x, const double* y, double step, int32_t count)
{
    FreeCoefficients();
    if (count < 3)
        return;
    const double h = step;
    // x[0] = -3 gives origin 3, so that abscissa lands at v = 0, segment 0.
    origin_ = -static_cast<int32_t>(x[0]);
    first_ = 0;
    last_ = count - 2;
    UpdateBounds();

    // Natural spline: c[0] = c[n-1] = 0; inner c solve the tridiagonal
    // system (h, 4h, h) by forward elimination and back substitution.
    const int32_t inner = count - 2;
    // One scratch block for the second derivatives, the diagonal and the
    // right-hand side (table builds make thousands of curves).
    std::vector<double> scratch(static_cast<size_t>(count + 2 * inner), 0.0);
    double* c = scratch.data();
    double* diag = c + count;
    double* rhs = diag + inner;
    for (int32_t i = 0; i < inner; ++i) {
        diag[i] = 4.0 * h;
        rhs[i] = (3.0 / h) * (y[i + 2] - 2.0 * y[i + 1] + y[i]);
    }
    for (int32_t i = 1; i < inner; ++i) {
        const double m = h / diag[i - 1];
        diag[i] -= m * h;
        rhs[i] -= m * rhs[i - 1];
    }
    for (int32_t i = inner - 1; i >= 0; --i) {
        // The outermost inner row has no right neighbour because c[count - 1] stays 0 from the
        // zeroed scratch, which is what makes the spline natural.
        const double next = i + 1 < inner ? c[i + 2] : 0.0;
        c[i + 1] = (rhs[i] - h * next) / diag[i];
    }

    coefficients_ = new double[4 * (count - 1)];
    for (int32_t i = 0; i < count - 1; ++i) {
        double* s = coefficients_ + 4 * i;
        s[0] = y[i];
        s[1] = (y[i + 1] - y[i]) / h - (2.0 * c[i] + c[i + 1]) * h / 3.0;
        s[2] = c[i];
        s[3] = (c[i + 1] - c[i]) / (3.0 * h);
    }
}

void SplineTable::EvaluateBlock(const double* in, double* out, int32_t n) const noexcept
{
    if (coefficients_ == nullptr || n < 1)
        return;
    for (int32_t i = 0; i < n; ++i)
        out[i] = Evaluate(in[i]);
}
