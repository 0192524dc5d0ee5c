#pragma once
#include <string>
#include <vector>

/** One preset of an algorithm: its name, one value per parameter in
 *  ascending parameter-id order, and whether it ships with the product.
 *  Owned by the algorithm's preset map; only saving over a user preset
 *  replaces its values. [main thread] */
class PresetEntry {
public:
    /** A preset named `name` holding `values` (real units, id order). */
    PresetEntry(std::string name, std::vector<float> values, bool builtIn);

    /** The preset's name. */
    const std::string& GetName() const noexcept { return name_; }
    /** The values in ascending parameter-id order. */
    const std::vector<float>& GetValues() const noexcept { return values_; }
    /** Replaces the values (saving over the preset). */
    void SetValues(std::vector<float> values) { values_ = std::move(values); }
    /** Whether the preset is one of the product's factory presets. */
    bool IsBuiltIn() const noexcept { return builtIn_; }

private:
    std::string name_;
    std::vector<float> values_;
    bool builtIn_;
};
