#pragma once

/** Takes an analog transfer function to the z-domain with the bilinear
 *  substitution s = K (1 - z^-1) / (1 + z^-1), K = 2 x rate (no pre-warping).
 *
 *  `analogNum` and `analogDen` hold six coefficients, highest power of s
 *  first (s^5 .. s^0). The order N is the highest power with a nonzero
 *  denominator coefficient; numerator terms above s^N are ignored. On return
 *  num[0..N] and den[0..N] hold the digital coefficients in powers of z^-1,
 *  normalised so that den[0] = 1; entries above N are 0. A denominator with
 *  only an s^0 term gives the plain gain num[0] = analogNum[5] / analogDen[5].
 *  Allocates nothing; safe on any thread. */
void BilinearTransformPoly(double num[6], double den[6], const double analogNum[6], const double analogDen[6],
                           double rate) noexcept;
