#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CZVNDSPAlgInterface;

/** One parameter of an algorithm: a normalised 0..1 value on the host side
 *  and a real value on the algorithm side, linked by a curve.
 *
 *  Curves: 0 linear, 1 integer, 3 list (whole numbers, readers round),
 *  4 logarithmic, 5 linear with the minimum snapping to normalised 0,
 *  6 square; any other value behaves as linear.
 *
 *  Threads: the setters may be called from any one thread (the host's main
 *  thread); the getters from any thread, typically the audio thread once per
 *  block. Values are atomics; a write stores the values first and raises the
 *  owner's apply-pending flag last, so a block that sees the flag sees them. */
class CZVNDSPParameter {
public:
    /** Curve numbers. */
    enum Curve : int32_t {
        kCurveLinear = 0,
        kCurveInteger = 1,
        kCurveList = 3,
        kCurveLog = 4,
        kCurveLinearSnapZero = 5,
        kCurveSquare = 6,
    };

    /** A continuous parameter; `unit` becomes the single label. The default
     *  is stored as value and default, its normalised form as normalised
     *  value and default normalised value. `owner` may be null. */
    CZVNDSPParameter(CZVNDSPAlgInterface* owner, std::string name, std::string unit, double minimum, double maximum,
                     double step, double defaultValue, int32_t curve, bool extraFlag1 = false, int32_t extraValue = 0,
                     bool extraFlag2 = true);

    /** A list parameter: minimum 0, maximum = item count - 1, step 1. */
    CZVNDSPParameter(CZVNDSPAlgInterface* owner, std::string name, std::vector<std::string> items, double defaultValue,
                     int32_t curve = kCurveList, bool extraFlag1 = false, int32_t extraValue = 0,
                     bool extraFlag2 = true);

    CZVNDSPParameter(const CZVNDSPParameter&) = delete;
    CZVNDSPParameter& operator=(const CZVNDSPParameter&) = delete;

    /** [main thread] Stores n, derives the value through the curve and
     *  raises the owner's apply-pending flag (even when nothing changed). */
    void SetNormalized(double n) noexcept;
    /** [main thread] Stores v, derives the normalised value and raises the
     *  owner's apply-pending flag. */
    void SetValue(double v) noexcept;

    /** The curve's real value for a normalised value. */
    double FromNormalized(double n) const noexcept;
    /** The curve's inverse for this parameter's limits. */
    double ToNormalized(double v) const noexcept;

    /** [any thread] The normalised value (host side). */
    double GetNormalized() const noexcept { return normalized_.load(std::memory_order_acquire); }
    /** [any thread] The real value (algorithm side). */
    double GetValue() const noexcept { return value_.load(std::memory_order_acquire); }
    /** [any thread] The real value rounded as readers of list parameters
     *  take it: truncate(value + 0.5). */
    int32_t GetRoundedValue() const noexcept;

    double GetDefaultValue() const noexcept { return defaultValue_; }
    double GetDefaultNormalized() const noexcept { return defaultNormalized_; }
    double GetMinimum() const noexcept { return minimum_; }
    double GetMaximum() const noexcept { return maximum_; }
    double GetStep() const noexcept { return step_; }
    /** The unit (one label) or the item names of a list parameter. */
    const std::vector<std::string>& GetLabels() const noexcept { return labels_; }
    const std::string& GetName() const noexcept { return name_; }
    int32_t GetCurve() const noexcept { return curve_; }
    /** The three extra construction values, kept for the editor. */
    bool GetExtraFlag1() const noexcept { return extraFlag1_; }
    int32_t GetExtraValue() const noexcept { return extraValue_; }
    bool GetExtraFlag2() const noexcept { return extraFlag2_; }
    /** The algorithm whose apply-pending flag each write raises, or null. */
    CZVNDSPAlgInterface* GetOwner() const noexcept { return owner_; }

private:
    void RaiseOwner() noexcept;

    CZVNDSPAlgInterface* owner_;
    std::atomic<double> normalized_{0.0};
    double defaultValue_;
    double defaultNormalized_ = 0.0;
    std::atomic<double> value_{0.0};
    double minimum_;
    double maximum_;
    double step_;
    std::vector<std::string> labels_;
    std::string name_;
    int32_t curve_;
    bool extraFlag1_;
    int32_t extraValue_;
    bool extraFlag2_;
};
