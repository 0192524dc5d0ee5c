/*
 * Performs the bilinear substitution by polynomial algebra. Multiplying the numerator and
 * denominator through by (1 + z^-1)^N turns each s^j term into K^j (1 - z^-1)^j (1 + z^-1)^(N -
 * j), and that common factor cancels.
 */
#include "BilinearTransformPoly.h"

namespace {

// Coefficients of (1 - z^-1)^a (1 + z^-1)^b, a + b <= 5, in powers of z^-1.
void ExpandFactors(int a, int b, double out[6]) noexcept
{
    for (int i = 0; i < 6; ++i)
        out[i] = 0.0;
    out[0] = 1.0;
    int order = 0;
    auto multiply = [&](double sign) {
        // The loop runs downward so that each out[i - 1] it reads still holds its value from
        // before this factor: with a = b = 1, [1] becomes [1, -1] and then [1, 0, -1].
        for (int i = order + 1; i > 0; --i)
            out[i] += sign * out[i - 1];
        ++order;
    };
    for (int i = 0; i < a; ++i)
        multiply(-1.0);
    for (int i = 0; i < b; ++i)
        multiply(1.0);
}

// sum_j c_j K^j (1 - z^-1)^j (1 + z^-1)^(N - j), c_j the s^j coefficient.
void Substitute(const double analog[6], int order, double k, double out[6]) noexcept
{
    for (int i = 0; i < 6; ++i)
        out[i] = 0.0;
    double kPower = 1.0;
    for (int j = 0; j <= order; ++j) {
        // Coefficients are stored highest power first, so the s^j coefficient sits at index 5 - j.
        const double c = analog[5 - j] * kPower;
        kPower *= k;
        if (c == 0.0)
            continue;
        double term[6];
        ExpandFactors(j, order - j, term);
        for (int i = 0; i <= order; ++i)
            out[i] += c * term[i];
    }
}

} // namespace

void BilinearTransformPoly(double num[6], double den[6], const double analogNum[6], const double analogDen[6],
                           double rate) noexcept
{
    int order = 0;
    for (int j = 5; j >= 1; --j) {
        if (analogDen[5 - j] != 0.0) {
            order = j;
            break;
        }
    }
    for (int i = 0; i < 6; ++i) {
        num[i] = 0.0;
        den[i] = 0.0;
    }
    if (order == 0) {
        num[0] = analogNum[5] / analogDen[5];
        den[0] = 1.0;
        return;
    }
    // Example: 1 / (s + 1) has order 1, giving d = [1 + K, 1 - K] and n = [1, 1], so num = [1, 1]
    // / (1 + K) and den[1] = (1 - K) / (1 + K).
    const double k = 2.0 * rate;
    double n[6];
    double d[6];
    Substitute(analogNum, order, k, n);
    Substitute(analogDen, order, k, d);
    const double d0 = d[0];
    for (int i = 0; i <= order; ++i) {
        num[i] = n[i] / d0;
        den[i] = d[i] / d0;
    }
    den[0] = 1.0;
}
