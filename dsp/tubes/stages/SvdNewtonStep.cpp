#include "SvdNewtonStep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kMax = SvdNewtonStep::kMaxUnknowns;
constexpr int kMaxSweeps = 30;

double Dot(const double* a, const double* b, int n) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

/** Rotates the columns w[0..n) (stored one column per row of the array)
 *  until they are mutually orthogonal, applying the same rotations to v
 *  (the identity at start): afterwards J = W V^T with orthogonal columns
 *  in W, so the singular values are the columns' lengths and U = W S^-1. */
void OrthogonaliseColumns(double (&w)[kMax][kMax], double (&v)[kMax][kMax], int n) noexcept
{
    // Columns count as orthogonal once their cosine is within what the
    // dot products' own rounding allows.
    const double tolerance = 4.0 * n * std::numeric_limits<double>::epsilon();
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        bool rotated = false;
        for (int p = 0; p < n - 1; ++p) {
            for (int q = p + 1; q < n; ++q) {
                const double alpha = Dot(w[p], w[p], n);
                const double beta = Dot(w[q], w[q], n);
                const double gamma = Dot(w[p], w[q], n);
                if (!(std::fabs(gamma) > tolerance * std::sqrt(alpha * beta)))
                    continue;
                rotated = true;
                const double zeta = (beta - alpha) / (2.0 * gamma);
                const double t = std::copysign(1.0, zeta) / (std::fabs(zeta) + std::sqrt(1.0 + zeta * zeta));
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = c * t;
                for (int i = 0; i < n; ++i) {
                    const double wp = w[p][i], wq = w[q][i];
                    w[p][i] = c * wp - s * wq;
                    w[q][i] = s * wp + c * wq;
                    const double vp = v[p][i], vq = v[q][i];
                    v[p][i] = c * vp - s * vq;
                    v[q][i] = s * vp + c * vq;
                }
            }
        }
        if (!rotated)
            return;
    }
}

/** Solves J x = f by Gaussian elimination with partial pivoting (j and f
 *  are overwritten). Answers false, leaving x unset, when a pivot is small
 *  against its column's largest entry: the system is then too near singular
 *  for elimination and goes to the decomposition instead. */
bool EliminateWellConditioned(double (&j)[kMax][kMax], double (&f)[kMax], double (&x)[kMax], int n) noexcept
{
    constexpr double kSmallPivot = 1e-9;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        double columnScale = 0.0;
        for (int row = col; row < n; ++row) {
            columnScale = std::max(columnScale, std::fabs(j[row][col]));
            if (std::fabs(j[row][col]) > std::fabs(j[pivot][col]))
                pivot = row;
        }
        if (!(std::fabs(j[pivot][col]) > kSmallPivot * columnScale) || columnScale == 0.0)
            return false;
        if (pivot != col) {
            std::swap(j[pivot], j[col]);
            std::swap(f[pivot], f[col]);
        }
        for (int row = col + 1; row < n; ++row) {
            const double m = j[row][col] / j[col][col];
            for (int k = col; k < n; ++k)
                j[row][k] -= m * j[col][k];
            f[row] -= m * f[col];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        double sum = f[row];
        for (int k = row + 1; k < n; ++k)
            sum -= j[row][k] * x[k];
        x[row] = sum / j[row][row];
    }
    return true;
}

} // namespace

bool SvdNewtonStep::Compute(const TNT::Array2D<double>& jacobian, const TNT::Array2D<double>& residual,
                            TNT::Array2D<double>& step)
{
    const int n = jacobian.dim1();
    if (n < 1 || n > kMax || jacobian.dim2() != n)
        return false;
    // Well-conditioned systems (nearly all) by elimination: the same step up
    // to rounding, at a fraction of the decomposition's cost.
    {
        double j[kMax][kMax];
        double f[kMax];
        double x[kMax];
        for (int row = 0; row < n; ++row) {
            for (int col = 0; col < n; ++col)
                j[row][col] = jacobian[row][col];
            f[row] = residual[row][0];
        }
        if (EliminateWellConditioned(j, f, x, n)) {
            bool finite = true;
            for (int i = 0; i < n; ++i) {
                step[i][0] = x[i];
                finite = finite && std::isfinite(x[i]);
            }
            if (finite)
                return true;
        }
    }

    double w[kMax][kMax];
    double v[kMax][kMax];
    double f[kMax];
    for (int col = 0; col < n; ++col) {
        for (int row = 0; row < n; ++row) {
            w[col][row] = jacobian[row][col];
            v[col][row] = row == col ? 1.0 : 0.0;
        }
        f[col] = residual[col][0];
    }
    OrthogonaliseColumns(w, v, n);

    // step = V S^-1 U^T f; with U's column k = w_k / s_k and s_k^2 = w_k . w_k
    // each direction contributes v_k (w_k . f) / (w_k . w_k).
    double weight[kMax];
    for (int k = 0; k < n; ++k) {
        const double lengthSquared = Dot(w[k], w[k], n);
        weight[k] = lengthSquared > 0.0 ? Dot(w[k], f, n) / lengthSquared : 0.0;
    }
    bool finite = true;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += v[k][i] * weight[k];
        step[i][0] = sum;
        finite = finite && std::isfinite(sum);
    }
    return finite;
}
