/*
 * Evaluates the preamplifier triode's plate current in Koren form, and its grid current as a
 * 1.5-power law above a 0.2 V threshold.
 */
#include "TriodeEquations.h"

#include <cmath>

double TriodePlateCurrent(double vpk, double vgk) noexcept
{
    double u = 828.0 * (vgk + 0.612) / std::sqrt(vpk * vpk + 72.0) + 8.214285715;
    // Caps the exponent so std::exp(u) stays finite in double.
    if (u > 709.0)
        u = 709.0;
    const double e1 = vpk * std::log1p(std::exp(u)) * 0.0012077294685990338;
    // A plate voltage of zero or below makes e1 zero or negative, so pow is never taken of it.
    if (e1 > 0.0)
        return std::pow(e1, 1.4979) * 0.0010582010582010583;
    return 0.0;
}

double TriodeGridCurrent(double vgk) noexcept
{
    if (vgk >= 0.2000000001) {
        const double d = vgk - 0.2;
        return 0.00001 * d * std::sqrt(d);
    }
    return 0.0;
}
