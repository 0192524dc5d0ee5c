#pragma once

/** Plate current (A) of the preamplifier triode, Koren form with fixed
 *  constants (Kp 828, Kvb 72, mu 100.8, Ex 1.4979, Kg1 945, grid offset
 *  0.612 V), for plate-cathode and grid-cathode voltages (V). Zero when the
 *  plate is not positive. Pure; any thread. */
double TriodePlateCurrent(double plateCathodeVoltage, double gridCathodeVoltage) noexcept;

/** Grid current (A) of a grid driven positive against the cathode:
 *  0.00001 (Vgk - 0.2)^1.5 from 0.2000000001 V up, else 0. Pure. */
double TriodeGridCurrent(double gridCathodeVoltage) noexcept;
