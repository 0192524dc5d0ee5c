/*
 * Converts between a parameter's normalised host value and its real value through its curve, and
 * keeps both as atomics. Each setter stores the given value and the one derived from it by
 * FromNormalized or ToNormalized, then tells the owner, if there is one, that an apply is pending.
 */
#include "CZVNDSPParameter.h"

#include "CZVNDSPAlgInterface.h"

#include <algorithm>
#include <cmath>
#include <utility>

CZVNDSPParameter::CZVNDSPParameter(CZVNDSPAlgInterface* owner, std::string name, std::string unit, double minimum,
                                   double maximum, double step, double defaultValue, int32_t curve, bool extraFlag1,
                                   int32_t extraValue, bool extraFlag2)
    : owner_(owner), defaultValue_(defaultValue), minimum_(minimum), maximum_(maximum),
      step_(step), labels_{std::move(unit)}, name_(std::move(name)), curve_(curve), extraFlag1_(extraFlag1),
      extraValue_(extraValue), extraFlag2_(extraFlag2)
{
    value_.store(defaultValue);
    // ToNormalized reads the limits and the curve, which the initialiser list has already set by
    // this point.
    defaultNormalized_ = ToNormalized(defaultValue);
    normalized_.store(defaultNormalized_);
}

CZVNDSPParameter::CZVNDSPParameter(CZVNDSPAlgInterface* owner, std::string name, std::vector<std::string> items,
                                   double defaultValue, int32_t curve, bool extraFlag1, int32_t extraValue,
                                   bool extraFlag2)
    : owner_(owner), defaultValue_(defaultValue), minimum_(0.0), maximum_(static_cast<double>(items.size()) - 1.0),
      step_(1.0), labels_(std::move(items)), name_(std::move(name)), curve_(curve), extraFlag1_(extraFlag1),
      extraValue_(extraValue), extraFlag2_(extraFlag2)
{
    value_.store(defaultValue);
    defaultNormalized_ = ToNormalized(defaultValue);
    normalized_.store(defaultNormalized_);
}

double CZVNDSPParameter::FromNormalized(double n) const noexcept
{
    const double span = maximum_ - minimum_;
    switch (curve_) {
    case kCurveInteger:
        // Example: limits 0 and 4 with n = 0.6 give round(2.4) = 2.
        return std::round(minimum_ + span * n);
    case kCurveLog:
        if (n == 1.0)
            return maximum_;
        // Geometric interpolation, so both limits must be positive for a finite result; 20 to
        // 20000 at n = 0.5 gives the square root of 20 times 20000, about 632.5.
        return std::exp(std::log(minimum_) + (std::log(maximum_) - std::log(minimum_)) * n);
    case kCurveSquare:
        return minimum_ + span * n * n;
    default:
        return minimum_ + span * n;
    }
}

double CZVNDSPParameter::ToNormalized(double v) const noexcept
{
    const double span = maximum_ - minimum_;
    switch (curve_) {
    case kCurveLog: {
        const double lspan = std::log(maximum_) - std::log(minimum_);
        if (!(lspan != 0.0))
            return 0.0;
        return std::clamp((std::log(v) - std::log(minimum_)) / lspan, 0.0, 1.0);
    }
    case kCurveSquare: {
        if (span == 0.0)
            return 0.0;
        // Above the maximum stays unclamped (readers may see > 1); below the
        // minimum the root of a negative share would be NaN, so it is 0.
        const double share = (v - minimum_) / span;
        return share > 0.0 ? std::sqrt(share) : 0.0;
    }
    case kCurveInteger: {
        if (span == 0.0)
            return 0.0;
        const double c = std::clamp(v, minimum_, maximum_);
        const double t = (c - minimum_) / span;
        // Snaps to the nearest whole value: limits 0 and 4 with v = 2.4 give t = 0.6, round(2.4) =
        // 2, and a result of 0.5.
        return (std::round(minimum_ + span * t) - minimum_) / span;
    }
    default: {
        if (span == 0.0)
            return 0.0;
        const double c = std::clamp(v, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
        return (c - minimum_) / span;
    }
    }
}

void CZVNDSPParameter::SetNormalized(double n) noexcept
{
    const double v = FromNormalized(n);
    // With a zero span every n maps to the minimum, so the stored normalised value becomes 0.
    if (curve_ == kCurveLinearSnapZero && v == minimum_)
        n = 0.0;
    value_.store(v, std::memory_order_release);
    normalized_.store(n, std::memory_order_release);
    RaiseOwner();
}

void CZVNDSPParameter::SetValue(double v) noexcept
{
    // v itself is stored unclamped while its normalised form may be clamped: linear 0..10 with v =
    // 12 stores value 12 and normalised 1.
    value_.store(v, std::memory_order_release);
    normalized_.store(ToNormalized(v), std::memory_order_release);
    RaiseOwner();
}

int32_t CZVNDSPParameter::GetRoundedValue() const noexcept
{
    // Adding 0.5 and then truncating toward zero rounds halves up for nonnegative values, so 2.5
    // gives 3, but -0.7 gives 0.
    return static_cast<int32_t>(GetValue() + 0.5);
}

void CZVNDSPParameter::RaiseOwner() noexcept
{
    if (owner_ != nullptr)
        owner_->RaiseApplyPending();
}
