#pragma once

/** The amplifier model's gain and volume potentiometer law: a knob position
 *  p in 0..1 to a resistance share in 0..1 (1 above 1, 0 below 0, the
 *  fitted polynomial of x = 1.18 p in between, clamped to [0, 1]). */
float GainTaper(float p) noexcept;
