#pragma once
#include <optional>
#include <string>

class CZVNDSPParameter;

/** Asks `FormatParameterValue` for the parameter's current value: a marker
 *  that no parameter value can be, so negative values show as they are. */
inline constexpr std::optional<double> kCurrentParameterValue = std::nullopt;

/**
 * The editor's display text of a DSP parameter value: a number ("%d" for
 * the integer curve, rounded half away from zero; "%.1f" otherwise) and a
 * label by curve type (unit, list entry, "-Inf", "Off"); with the unit the
 * label follows the number after a blank, and with the name as well the
 * text starts with the name and ": ". Without the unit a list parameter
 * shows its entry, any other the number alone.
 *
 * `value` is shown as given, negative or not; kCurrentParameterValue shows
 * the parameter's current real value. Any thread (reads atomics only).
 */
std::string FormatParameterValue(const CZVNDSPParameter& parameter, bool withName, bool withUnit,
                                 std::optional<double> value = kCurrentParameterValue);
