#pragma once

namespace kg {

/** The passive bass / middle / treble network found in most guitar amplifiers,
 *  optionally loaded by a volume potentiometer with a bright capacitor.
 *
 *  Nodes: the input drives the treble capacitor `c1` into the top of the treble
 *  potentiometer (upper part `trebleUpper`, lower part `trebleLower`, wiper =
 *  output) and the slope resistor `r1` into a junction X. X reaches the bottom
 *  of the treble potentiometer through the bass capacitor `c2` and the wiper of
 *  the middle potentiometer through the middle capacitor `c3`. The bass
 *  potentiometer (as a variable resistance `bass`) joins the bottom of the
 *  treble potentiometer to the top of the middle potentiometer (upper part
 *  `midUpper`, lower part `midLower` to ground).
 *
 *  The loaded form hangs a volume potentiometer from the output (upper part
 *  `volumeUpper` bridged by `brightCap`, lower part `volumeLower` to ground)
 *  and takes its wiper as the output.
 *
 *  Values in ohms and farads; a resistance of 0 is a short and is allowed.
 *  The coefficients are the network's node analysis multiplied out in closed
 *  form; they allocate nothing and may run on the audio thread. */
struct ThreeKnobNetwork {
    double r1 = 0;
    double c1 = 0;
    double c2 = 0;
    double c3 = 0;
    double trebleUpper = 0;
    double trebleLower = 0;
    double bass = 0;
    double midUpper = 0;
    double midLower = 0;
    double volumeUpper = 0;
    double volumeLower = 0;
    double brightCap = 0;

    /** Third-order transfer function of the unloaded network: num[0..4] and
     *  den[0..4] in ascending powers of s (num[0] = 0, entries 4 = 0). */
    void Unloaded(double num[5], double den[5]) const noexcept;

    /** Fourth-order transfer function with the volume potentiometer and bright
     *  capacitor as the load, output at the volume wiper. */
    void Loaded(double num[5], double den[5]) const noexcept;
};

} // namespace kg
