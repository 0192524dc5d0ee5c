#pragma once
#include <array>
#include <cstdint>
#include <string>

/** One tube data file of the catalogue: its full path, a check value, a flag
 *  word, the circuit constants of the stage it caches (the first `count` of
 *  24 doubles; the rest are 0) and the constant count, which a triode stage
 *  takes as its parameter count. A plain copyable value. */
class DatFileEntry {
public:
    static constexpr int32_t kMaxConstants = 24;

    DatFileEntry() = default;
    /** An entry for `path` with the first `count` (0..24) of `constants`. */
    DatFileEntry(std::string path, uint32_t checkValue, uint32_t flagWord, const double* constants, int32_t count);
    DatFileEntry(const DatFileEntry&) = default;
    DatFileEntry& operator=(const DatFileEntry&) = default;

    /** The data folder followed by the file name. */
    const std::string& GetPath() const noexcept { return path_; }
    uint32_t GetCheckValue() const noexcept { return checkValue_; }
    uint32_t GetFlagWord() const noexcept { return flagWord_; }
    /** All 24 constants (those past the count are 0). */
    const std::array<double, kMaxConstants>& GetConstants() const noexcept { return constants_; }
    /** Constant i (0..23). */
    double GetConstant(int32_t i) const noexcept { return constants_[static_cast<size_t>(i)]; }
    /** Number of meaningful constants (the triode stage's parameter count). */
    int32_t GetCount() const noexcept { return count_; }

private:
    std::string path_;
    uint32_t checkValue_ = 0;
    uint32_t flagWord_ = 0;
    std::array<double, kMaxConstants> constants_{};
    int32_t count_ = 0;
};
