/*
 * Builds the display text of a parameter value from its curve type. The number is formatted first.
 * The curve then picks a label from the parameter's labels, or replaces the number with a word.
 * The two flags decide which parts are joined.
 */
#include "ParameterValueText.h"

#include <cmath>
#include <cstdio>

#include "CZVNDSPParameter.h"

std::string FormatParameterValue(const CZVNDSPParameter& p, bool withName, bool withUnit, std::optional<double> given)
{
    const double v = given.has_value() ? *given : p.GetValue();
    const int32_t curve = p.GetCurve();
    const auto& names = p.GetLabels();
    // An index past the end of the labels gives an empty label rather than an error.
    auto name = [&](size_t i) { return i < names.size() ? names[i] : std::string(); };

    char buffer[64];
    if (curve == 1)
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(std::round(v)));
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", v);
    std::string number = buffer;
    std::string label;
    switch (curve) {
    case 0:
    case 1:
    case 4:
    case 6:
        label = name(0);
        break;
    case 2: {
        const double mid = (p.GetMinimum() + p.GetMaximum()) / 2.0;
        // Exactly at the midpoint neither label applies. For a range of 0 to 10, the value 4 gives
        // label 0, 6 gives label 1 and 5 gives none.
        if (v < mid)
            label = name(0);
        else if (v > mid)
            label = name(1);
        break;
    }
    case 3: {
        // Rounds to the nearest entry: 2.4 gives entry 2 and 2.6 gives entry 3. Values that round
        // below zero, such as -2, fall back to entry 0.
        long index = static_cast<long>(v + 0.5);
        if (index < 0)
            index = 0;
        label = name(static_cast<size_t>(index));
        number.clear();
        break;
    }
    case 5:
    case 7:
    case 8: {
        // Away from the end that switches the value off, the unit; at it, a
        // word in place of the number.
        const bool on = curve == 8 ? v < p.GetMaximum() : v > p.GetMinimum();
        if (on)
            label = name(0);
        else
            number = curve == 5 ? "-Inf" : "Off";
        break;
    }
    default:
        break;
    }
    if (withUnit)
        return (withName ? p.GetName() + ": " : std::string()) + number + " " + label;
    return curve == 3 ? label : number;
}
