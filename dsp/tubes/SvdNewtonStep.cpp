#include "SvdNewtonStep.h"

#include <jama/jama_svd.h>

#include <cmath>

bool SvdNewtonStep::Compute(const TNT::Array2D<double>& jacobian, const TNT::Array2D<double>& residual,
                            TNT::Array2D<double>& step)
{
    const int n = jacobian.dim1();
    JAMA::SVD<double> svd(jacobian);
    TNT::Array2D<double> u;
    TNT::Array2D<double> v;
    TNT::Array1D<double> s;
    svd.getU(u);
    svd.getV(v);
    svd.getSingularValues(s);

    // U^T f scaled by S^-1, then V times that.
    double scaled[16];
    for (int k = 0; k < n; ++k) {
        double dot = 0.0;
        for (int i = 0; i < n; ++i)
            dot += u[i][k] * residual[i][0];
        const double sigma = (s[k] == 0.0) ? 1e-18 : s[k];
        scaled[k] = dot / sigma;
    }
    bool finite = true;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += v[i][k] * scaled[k];
        step[i][0] = sum;
        finite = finite && std::isfinite(sum);
    }
    return finite;
}
