/*
 * Fills the numerator and denominator of the tone network's voltage transfer function, H(s) = sum
 * n[k] s^k / sum d[k] s^k, with and without the volume potentiometer as a load. Each method copies
 * the part values it needs into short locals and writes all ten entries. Nothing is kept between
 * calls. The unloaded form comes out with d[0] = 1; the loaded form does not.
 */
#include "ThreeKnobNetwork.h"

namespace kg {

// The closed forms below are the node equations of the networks described in
// the header, solved by Cramer's rule and multiplied out: each coefficient is
// a sum of products of the parts, so a part of value 0 needs no special case.

void ThreeKnobNetwork::Unloaded(double n[5], double d[5]) const noexcept
{
    // Unloaded uses nine of the twelve parts; the volume parts and brightCap have no effect on its
    // result.
    const double R1 = r1, C1 = c1, C2 = c2, C3 = c3;
    const double Rtu = trebleUpper, Rtl = trebleLower, Rb = bass, Rmu = midUpper, Rml = midLower;
    // n[0] is 0 because the input reaches the network only through c1 and through r1 into X, which
    // leaves only through c2 and c3, so the gain at s = 0 is 0.
    n[0] = 0.0;
    // n[1] equals d[1] less C1·Rtu + C2·R1 + C3·R1. Example: with only c1 = 250 pF and trebleLower
    // = 250 kΩ nonzero, n[1] = d[1] = 62.5 µs and every higher entry is 0, so H = 62.5e-6 s / (1 +
    // 62.5e-6 s), a first-order high-pass with its corner at 1/(2π · 62.5 µs), about 2.55 kHz.
    n[1] = C1 * Rb + C1 * Rml + C1 * Rmu + C1 * Rtl + C2 * Rb + C2 * Rml + C2 * Rmu + C3 * Rml;
    n[2] = C1 * C2 * R1 * Rb + C1 * C2 * R1 * Rml + C1 * C2 * R1 * Rmu + C1 * C2 * R1 * Rtl + C1 * C2 * Rb * Rtl +
           C1 * C2 * Rb * Rtu + C1 * C2 * Rml * Rtl + C1 * C2 * Rml * Rtu + C1 * C2 * Rmu * Rtl + C1 * C2 * Rmu * Rtu +
           C1 * C3 * R1 * Rb + C1 * C3 * R1 * Rml + C1 * C3 * R1 * Rmu + C1 * C3 * R1 * Rtl + C1 * C3 * Rb * Rml +
           C1 * C3 * Rml * Rmu + C1 * C3 * Rml * Rtl + C1 * C3 * Rml * Rtu + C2 * C3 * Rb * Rml + C2 * C3 * Rml * Rmu;
    // n[3] is d[3] less C1·C2·C3·R1·Rtu·(Rb + Rmu), so as s grows H tends to n[3]/d[3]. With
    // nonnegative parts that ratio is at most 1, and it is exactly 1 when r1 or trebleUpper is 0
    // and d[3] is nonzero.
    n[3] = C1 * C2 * C3 * R1 * Rb * Rml + C1 * C2 * C3 * R1 * Rb * Rtl + C1 * C2 * C3 * R1 * Rml * Rmu +
           C1 * C2 * C3 * R1 * Rmu * Rtl + C1 * C2 * C3 * Rb * Rml * Rtl + C1 * C2 * C3 * Rb * Rml * Rtu +
           C1 * C2 * C3 * Rml * Rmu * Rtl + C1 * C2 * C3 * Rml * Rmu * Rtu;
    // With d[0] = 1 the gain for small s is about n[1]·s.
    d[0] = 1.0;
    // Each term of an order-k coefficient holds k capacitors and k resistances, so it has units of
    // seconds to the k; this is a quick check after editing a term.
    d[1] = C1 * Rb + C1 * Rml + C1 * Rmu + C1 * Rtl + C1 * Rtu + C2 * R1 + C2 * Rb + C2 * Rml + C2 * Rmu + C3 * R1 +
           C3 * Rml;
    // d[2] is n[2] plus C1·C2·R1·Rtu + C1·C3·R1·Rtu + C2·C3·R1·Rb + C2·C3·R1·Rmu; every extra term
    // carries R1, so with r1 = 0 the two are equal.
    d[2] = C1 * C2 * R1 * Rb + C1 * C2 * R1 * Rml + C1 * C2 * R1 * Rmu + C1 * C2 * R1 * Rtl + C1 * C2 * R1 * Rtu +
           C1 * C2 * Rb * Rtl + C1 * C2 * Rb * Rtu + C1 * C2 * Rml * Rtl + C1 * C2 * Rml * Rtu + C1 * C2 * Rmu * Rtl +
           C1 * C2 * Rmu * Rtu + C1 * C3 * R1 * Rb + C1 * C3 * R1 * Rml + C1 * C3 * R1 * Rmu + C1 * C3 * R1 * Rtl +
           C1 * C3 * R1 * Rtu + C1 * C3 * Rb * Rml + C1 * C3 * Rml * Rmu + C1 * C3 * Rml * Rtl + C1 * C3 * Rml * Rtu +
           C2 * C3 * R1 * Rb + C2 * C3 * R1 * Rmu + C2 * C3 * Rb * Rml + C2 * C3 * Rml * Rmu;
    d[3] = C1 * C2 * C3 * R1 * Rb * Rml + C1 * C2 * C3 * R1 * Rb * Rtl + C1 * C2 * C3 * R1 * Rb * Rtu +
           C1 * C2 * C3 * R1 * Rml * Rmu + C1 * C2 * C3 * R1 * Rmu * Rtl + C1 * C2 * C3 * R1 * Rmu * Rtu +
           C1 * C2 * C3 * Rb * Rml * Rtl + C1 * C2 * C3 * Rb * Rml * Rtu + C1 * C2 * C3 * Rml * Rmu * Rtl +
           C1 * C2 * C3 * Rml * Rmu * Rtu;
    // The arrays are output only and nothing else clears entry 4, so without these stores whatever
    // the caller's arrays held there would remain.
    n[4] = 0.0;
    d[4] = 0.0;
}

void ThreeKnobNetwork::Loaded(double n[5], double d[5]) const noexcept
{
    // C4 appears only in terms that also hold Rvu, so with volumeUpper = 0 the bright capacitor is
    // shorted and drops out of every coefficient.
    const double R1 = r1, C1 = c1, C2 = c2, C3 = c3, C4 = brightCap;
    const double Rtu = trebleUpper, Rtl = trebleLower, Rb = bass, Rmu = midUpper, Rml = midLower;
    const double Rvu = volumeUpper, Rvl = volumeLower;
    n[0] = 0.0;
    // Every numerator term holds Rvl, so volumeLower = 0 gives zero output; with brightCap = 0
    // each numerator entry is the unloaded one times Rvl.
    n[1] = C1 * Rb * Rvl + C1 * Rml * Rvl + C1 * Rmu * Rvl + C1 * Rtl * Rvl + C2 * Rb * Rvl + C2 * Rml * Rvl +
           C2 * Rmu * Rvl + C3 * Rml * Rvl;
    // Each C4 term here carries Rvl·Rvu, so the bright capacitor adds to the numerator only when
    // both halves of the volume potentiometer are nonzero.
    n[2] = C1 * C2 * R1 * Rb * Rvl + C1 * C2 * R1 * Rml * Rvl + C1 * C2 * R1 * Rmu * Rvl + C1 * C2 * R1 * Rtl * Rvl +
           C1 * C2 * Rb * Rtl * Rvl + C1 * C2 * Rb * Rtu * Rvl + C1 * C2 * Rml * Rtl * Rvl + C1 * C2 * Rml * Rtu * Rvl +
           C1 * C2 * Rmu * Rtl * Rvl + C1 * C2 * Rmu * Rtu * Rvl + C1 * C3 * R1 * Rb * Rvl + C1 * C3 * R1 * Rml * Rvl +
           C1 * C3 * R1 * Rmu * Rvl + C1 * C3 * R1 * Rtl * Rvl + C1 * C3 * Rb * Rml * Rvl + C1 * C3 * Rml * Rmu * Rvl +
           C1 * C3 * Rml * Rtl * Rvl + C1 * C3 * Rml * Rtu * Rvl + C1 * C4 * Rb * Rvl * Rvu +
           C1 * C4 * Rml * Rvl * Rvu + C1 * C4 * Rmu * Rvl * Rvu + C1 * C4 * Rtl * Rvl * Rvu +
           C2 * C3 * Rb * Rml * Rvl + C2 * C3 * Rml * Rmu * Rvl + C2 * C4 * Rb * Rvl * Rvu + C2 * C4 * Rml * Rvl * Rvu +
           C2 * C4 * Rmu * Rvl * Rvu + C3 * C4 * Rml * Rvl * Rvu;
    n[3] = C1 * C2 * C3 * R1 * Rb * Rml * Rvl + C1 * C2 * C3 * R1 * Rb * Rtl * Rvl +
           C1 * C2 * C3 * R1 * Rml * Rmu * Rvl + C1 * C2 * C3 * R1 * Rmu * Rtl * Rvl +
           C1 * C2 * C3 * Rb * Rml * Rtl * Rvl + C1 * C2 * C3 * Rb * Rml * Rtu * Rvl +
           C1 * C2 * C3 * Rml * Rmu * Rtl * Rvl + C1 * C2 * C3 * Rml * Rmu * Rtu * Rvl +
           C1 * C2 * C4 * R1 * Rb * Rvl * Rvu + C1 * C2 * C4 * R1 * Rml * Rvl * Rvu +
           C1 * C2 * C4 * R1 * Rmu * Rvl * Rvu + C1 * C2 * C4 * R1 * Rtl * Rvl * Rvu +
           C1 * C2 * C4 * Rb * Rtl * Rvl * Rvu + C1 * C2 * C4 * Rb * Rtu * Rvl * Rvu +
           C1 * C2 * C4 * Rml * Rtl * Rvl * Rvu + C1 * C2 * C4 * Rml * Rtu * Rvl * Rvu +
           C1 * C2 * C4 * Rmu * Rtl * Rvl * Rvu + C1 * C2 * C4 * Rmu * Rtu * Rvl * Rvu +
           C1 * C3 * C4 * R1 * Rb * Rvl * Rvu + C1 * C3 * C4 * R1 * Rml * Rvl * Rvu +
           C1 * C3 * C4 * R1 * Rmu * Rvl * Rvu + C1 * C3 * C4 * R1 * Rtl * Rvl * Rvu +
           C1 * C3 * C4 * Rb * Rml * Rvl * Rvu + C1 * C3 * C4 * Rml * Rmu * Rvl * Rvu +
           C1 * C3 * C4 * Rml * Rtl * Rvl * Rvu + C1 * C3 * C4 * Rml * Rtu * Rvl * Rvu +
           C2 * C3 * C4 * Rb * Rml * Rvl * Rvu + C2 * C3 * C4 * Rml * Rmu * Rvl * Rvu;
    // n[4] is C4·Rvl·Rvu times the unloaded n[3], so brightCap = 0 zeroes it and the function
    // falls back to third order.
    n[4] = C1 * C2 * C3 * C4 * R1 * Rb * Rml * Rvl * Rvu + C1 * C2 * C3 * C4 * R1 * Rb * Rtl * Rvl * Rvu +
           C1 * C2 * C3 * C4 * R1 * Rml * Rmu * Rvl * Rvu + C1 * C2 * C3 * C4 * R1 * Rmu * Rtl * Rvl * Rvu +
           C1 * C2 * C3 * C4 * Rb * Rml * Rtl * Rvl * Rvu + C1 * C2 * C3 * C4 * Rb * Rml * Rtu * Rvl * Rvu +
           C1 * C2 * C3 * C4 * Rml * Rmu * Rtl * Rvl * Rvu + C1 * C2 * C3 * C4 * Rml * Rmu * Rtu * Rvl * Rvu;
    // d[0] is the sum of every potentiometer part but trebleUpper, not 1; dividing all entries of
    // both arrays by it gives the same function in the unloaded form's scale. Example: with only
    // c1 = 250 pF, trebleLower = 250 kΩ and volumeLower = 1 MΩ nonzero, d[0] = 1.25 MΩ and n[1] =
    // d[1] = C1·Rtl·Rvl, so H = τs / (1 + τs) with τ = C1 times 250 kΩ parallel with 1 MΩ = 250 pF
    // · 200 kΩ = 50 µs. The load moves the corner from about 2.55 kHz to about 3.18 kHz.
    d[0] = Rb + Rml + Rmu + Rtl + Rvl + Rvu;
    // Terms here hold k capacitors and k + 1 resistances, one resistance more than in the unloaded
    // form, matching d[0].
    d[1] = C1 * Rb * Rtu + C1 * Rb * Rvl + C1 * Rb * Rvu + C1 * Rml * Rtu + C1 * Rml * Rvl + C1 * Rml * Rvu +
           C1 * Rmu * Rtu + C1 * Rmu * Rvl + C1 * Rmu * Rvu + C1 * Rtl * Rtu + C1 * Rtl * Rvl + C1 * Rtl * Rvu +
           C1 * Rtu * Rvl + C1 * Rtu * Rvu + C2 * R1 * Rb + C2 * R1 * Rml + C2 * R1 * Rmu + C2 * R1 * Rtl +
           C2 * R1 * Rvl + C2 * R1 * Rvu + C2 * Rb * Rtl + C2 * Rb * Rvl + C2 * Rb * Rvu + C2 * Rml * Rtl +
           C2 * Rml * Rvl + C2 * Rml * Rvu + C2 * Rmu * Rtl + C2 * Rmu * Rvl + C2 * Rmu * Rvu + C3 * R1 * Rb +
           C3 * R1 * Rml + C3 * R1 * Rmu + C3 * R1 * Rtl + C3 * R1 * Rvl + C3 * R1 * Rvu + C3 * Rb * Rml +
           C3 * Rml * Rmu + C3 * Rml * Rtl + C3 * Rml * Rvl + C3 * Rml * Rvu + C4 * Rb * Rvu + C4 * Rml * Rvu +
           C4 * Rmu * Rvu + C4 * Rtl * Rvu + C4 * Rvl * Rvu;
    d[2] = C1 * C2 * R1 * Rb * Rtu + C1 * C2 * R1 * Rb * Rvl + C1 * C2 * R1 * Rb * Rvu + C1 * C2 * R1 * Rml * Rtu +
           C1 * C2 * R1 * Rml * Rvl + C1 * C2 * R1 * Rml * Rvu + C1 * C2 * R1 * Rmu * Rtu + C1 * C2 * R1 * Rmu * Rvl +
           C1 * C2 * R1 * Rmu * Rvu + C1 * C2 * R1 * Rtl * Rtu + C1 * C2 * R1 * Rtl * Rvl + C1 * C2 * R1 * Rtl * Rvu +
           C1 * C2 * R1 * Rtu * Rvl + C1 * C2 * R1 * Rtu * Rvu + C1 * C2 * Rb * Rtl * Rtu + C1 * C2 * Rb * Rtl * Rvl +
           C1 * C2 * Rb * Rtl * Rvu + C1 * C2 * Rb * Rtu * Rvl + C1 * C2 * Rb * Rtu * Rvu + C1 * C2 * Rml * Rtl * Rtu +
           C1 * C2 * Rml * Rtl * Rvl + C1 * C2 * Rml * Rtl * Rvu + C1 * C2 * Rml * Rtu * Rvl +
           C1 * C2 * Rml * Rtu * Rvu + C1 * C2 * Rmu * Rtl * Rtu + C1 * C2 * Rmu * Rtl * Rvl +
           C1 * C2 * Rmu * Rtl * Rvu + C1 * C2 * Rmu * Rtu * Rvl + C1 * C2 * Rmu * Rtu * Rvu + C1 * C3 * R1 * Rb * Rtu +
           C1 * C3 * R1 * Rb * Rvl + C1 * C3 * R1 * Rb * Rvu + C1 * C3 * R1 * Rml * Rtu + C1 * C3 * R1 * Rml * Rvl +
           C1 * C3 * R1 * Rml * Rvu + C1 * C3 * R1 * Rmu * Rtu + C1 * C3 * R1 * Rmu * Rvl + C1 * C3 * R1 * Rmu * Rvu +
           C1 * C3 * R1 * Rtl * Rtu + C1 * C3 * R1 * Rtl * Rvl + C1 * C3 * R1 * Rtl * Rvu + C1 * C3 * R1 * Rtu * Rvl +
           C1 * C3 * R1 * Rtu * Rvu + C1 * C3 * Rb * Rml * Rtu + C1 * C3 * Rb * Rml * Rvl + C1 * C3 * Rb * Rml * Rvu +
           C1 * C3 * Rml * Rmu * Rtu + C1 * C3 * Rml * Rmu * Rvl + C1 * C3 * Rml * Rmu * Rvu +
           C1 * C3 * Rml * Rtl * Rtu + C1 * C3 * Rml * Rtl * Rvl + C1 * C3 * Rml * Rtl * Rvu +
           C1 * C3 * Rml * Rtu * Rvl + C1 * C3 * Rml * Rtu * Rvu + C1 * C4 * Rb * Rtu * Rvu + C1 * C4 * Rb * Rvl * Rvu +
           C1 * C4 * Rml * Rtu * Rvu + C1 * C4 * Rml * Rvl * Rvu + C1 * C4 * Rmu * Rtu * Rvu +
           C1 * C4 * Rmu * Rvl * Rvu + C1 * C4 * Rtl * Rtu * Rvu + C1 * C4 * Rtl * Rvl * Rvu +
           C1 * C4 * Rtu * Rvl * Rvu + C2 * C3 * R1 * Rb * Rml + C2 * C3 * R1 * Rb * Rtl + C2 * C3 * R1 * Rb * Rvl +
           C2 * C3 * R1 * Rb * Rvu + C2 * C3 * R1 * Rml * Rmu + C2 * C3 * R1 * Rmu * Rtl + C2 * C3 * R1 * Rmu * Rvl +
           C2 * C3 * R1 * Rmu * Rvu + C2 * C3 * Rb * Rml * Rtl + C2 * C3 * Rb * Rml * Rvl + C2 * C3 * Rb * Rml * Rvu +
           C2 * C3 * Rml * Rmu * Rtl + C2 * C3 * Rml * Rmu * Rvl + C2 * C3 * Rml * Rmu * Rvu + C2 * C4 * R1 * Rb * Rvu +
           C2 * C4 * R1 * Rml * Rvu + C2 * C4 * R1 * Rmu * Rvu + C2 * C4 * R1 * Rtl * Rvu + C2 * C4 * R1 * Rvl * Rvu +
           C2 * C4 * Rb * Rtl * Rvu + C2 * C4 * Rb * Rvl * Rvu + C2 * C4 * Rml * Rtl * Rvu + C2 * C4 * Rml * Rvl * Rvu +
           C2 * C4 * Rmu * Rtl * Rvu + C2 * C4 * Rmu * Rvl * Rvu + C3 * C4 * R1 * Rb * Rvu + C3 * C4 * R1 * Rml * Rvu +
           C3 * C4 * R1 * Rmu * Rvu + C3 * C4 * R1 * Rtl * Rvu + C3 * C4 * R1 * Rvl * Rvu + C3 * C4 * Rb * Rml * Rvu +
           C3 * C4 * Rml * Rmu * Rvu + C3 * C4 * Rml * Rtl * Rvu + C3 * C4 * Rml * Rvl * Rvu;
    // With brightCap = 0 only the C1·C2·C3 terms remain here and d[4] becomes 0.
    d[3] =
        C1 * C2 * C3 * R1 * Rb * Rml * Rtu + C1 * C2 * C3 * R1 * Rb * Rml * Rvl + C1 * C2 * C3 * R1 * Rb * Rml * Rvu +
        C1 * C2 * C3 * R1 * Rb * Rtl * Rtu + C1 * C2 * C3 * R1 * Rb * Rtl * Rvl + C1 * C2 * C3 * R1 * Rb * Rtl * Rvu +
        C1 * C2 * C3 * R1 * Rb * Rtu * Rvl + C1 * C2 * C3 * R1 * Rb * Rtu * Rvu + C1 * C2 * C3 * R1 * Rml * Rmu * Rtu +
        C1 * C2 * C3 * R1 * Rml * Rmu * Rvl + C1 * C2 * C3 * R1 * Rml * Rmu * Rvu +
        C1 * C2 * C3 * R1 * Rmu * Rtl * Rtu + C1 * C2 * C3 * R1 * Rmu * Rtl * Rvl +
        C1 * C2 * C3 * R1 * Rmu * Rtl * Rvu + C1 * C2 * C3 * R1 * Rmu * Rtu * Rvl +
        C1 * C2 * C3 * R1 * Rmu * Rtu * Rvu + C1 * C2 * C3 * Rb * Rml * Rtl * Rtu +
        C1 * C2 * C3 * Rb * Rml * Rtl * Rvl + C1 * C2 * C3 * Rb * Rml * Rtl * Rvu +
        C1 * C2 * C3 * Rb * Rml * Rtu * Rvl + C1 * C2 * C3 * Rb * Rml * Rtu * Rvu +
        C1 * C2 * C3 * Rml * Rmu * Rtl * Rtu + C1 * C2 * C3 * Rml * Rmu * Rtl * Rvl +
        C1 * C2 * C3 * Rml * Rmu * Rtl * Rvu + C1 * C2 * C3 * Rml * Rmu * Rtu * Rvl +
        C1 * C2 * C3 * Rml * Rmu * Rtu * Rvu + C1 * C2 * C4 * R1 * Rb * Rtu * Rvu + C1 * C2 * C4 * R1 * Rb * Rvl * Rvu +
        C1 * C2 * C4 * R1 * Rml * Rtu * Rvu + C1 * C2 * C4 * R1 * Rml * Rvl * Rvu +
        C1 * C2 * C4 * R1 * Rmu * Rtu * Rvu + C1 * C2 * C4 * R1 * Rmu * Rvl * Rvu +
        C1 * C2 * C4 * R1 * Rtl * Rtu * Rvu + C1 * C2 * C4 * R1 * Rtl * Rvl * Rvu +
        C1 * C2 * C4 * R1 * Rtu * Rvl * Rvu + C1 * C2 * C4 * Rb * Rtl * Rtu * Rvu +
        C1 * C2 * C4 * Rb * Rtl * Rvl * Rvu + C1 * C2 * C4 * Rb * Rtu * Rvl * Rvu +
        C1 * C2 * C4 * Rml * Rtl * Rtu * Rvu + C1 * C2 * C4 * Rml * Rtl * Rvl * Rvu +
        C1 * C2 * C4 * Rml * Rtu * Rvl * Rvu + C1 * C2 * C4 * Rmu * Rtl * Rtu * Rvu +
        C1 * C2 * C4 * Rmu * Rtl * Rvl * Rvu + C1 * C2 * C4 * Rmu * Rtu * Rvl * Rvu +
        C1 * C3 * C4 * R1 * Rb * Rtu * Rvu + C1 * C3 * C4 * R1 * Rb * Rvl * Rvu + C1 * C3 * C4 * R1 * Rml * Rtu * Rvu +
        C1 * C3 * C4 * R1 * Rml * Rvl * Rvu + C1 * C3 * C4 * R1 * Rmu * Rtu * Rvu +
        C1 * C3 * C4 * R1 * Rmu * Rvl * Rvu + C1 * C3 * C4 * R1 * Rtl * Rtu * Rvu +
        C1 * C3 * C4 * R1 * Rtl * Rvl * Rvu + C1 * C3 * C4 * R1 * Rtu * Rvl * Rvu +
        C1 * C3 * C4 * Rb * Rml * Rtu * Rvu + C1 * C3 * C4 * Rb * Rml * Rvl * Rvu +
        C1 * C3 * C4 * Rml * Rmu * Rtu * Rvu + C1 * C3 * C4 * Rml * Rmu * Rvl * Rvu +
        C1 * C3 * C4 * Rml * Rtl * Rtu * Rvu + C1 * C3 * C4 * Rml * Rtl * Rvl * Rvu +
        C1 * C3 * C4 * Rml * Rtu * Rvl * Rvu + C2 * C3 * C4 * R1 * Rb * Rml * Rvu + C2 * C3 * C4 * R1 * Rb * Rtl * Rvu +
        C2 * C3 * C4 * R1 * Rb * Rvl * Rvu + C2 * C3 * C4 * R1 * Rml * Rmu * Rvu + C2 * C3 * C4 * R1 * Rmu * Rtl * Rvu +
        C2 * C3 * C4 * R1 * Rmu * Rvl * Rvu + C2 * C3 * C4 * Rb * Rml * Rtl * Rvu +
        C2 * C3 * C4 * Rb * Rml * Rvl * Rvu + C2 * C3 * C4 * Rml * Rmu * Rtl * Rvu +
        C2 * C3 * C4 * Rml * Rmu * Rvl * Rvu;
    // As s grows H tends to n[4]/d[4]; every n[4] term also appears in d[4], so with nonnegative
    // parts the ratio is at most 1, and it is exactly 1 when trebleUpper is 0 and n[4] is nonzero.
    d[4] = C1 * C2 * C3 * C4 * R1 * Rb * Rml * Rtu * Rvu + C1 * C2 * C3 * C4 * R1 * Rb * Rml * Rvl * Rvu +
           C1 * C2 * C3 * C4 * R1 * Rb * Rtl * Rtu * Rvu + C1 * C2 * C3 * C4 * R1 * Rb * Rtl * Rvl * Rvu +
           C1 * C2 * C3 * C4 * R1 * Rb * Rtu * Rvl * Rvu + C1 * C2 * C3 * C4 * R1 * Rml * Rmu * Rtu * Rvu +
           C1 * C2 * C3 * C4 * R1 * Rml * Rmu * Rvl * Rvu + C1 * C2 * C3 * C4 * R1 * Rmu * Rtl * Rtu * Rvu +
           C1 * C2 * C3 * C4 * R1 * Rmu * Rtl * Rvl * Rvu + C1 * C2 * C3 * C4 * R1 * Rmu * Rtu * Rvl * Rvu +
           C1 * C2 * C3 * C4 * Rb * Rml * Rtl * Rtu * Rvu + C1 * C2 * C3 * C4 * Rb * Rml * Rtl * Rvl * Rvu +
           C1 * C2 * C3 * C4 * Rb * Rml * Rtu * Rvl * Rvu + C1 * C2 * C3 * C4 * Rml * Rmu * Rtl * Rtu * Rvu +
           C1 * C2 * C3 * C4 * Rml * Rmu * Rtl * Rvl * Rvu + C1 * C2 * C3 * C4 * Rml * Rmu * Rtu * Rvl * Rvu;
}

} // namespace kg
