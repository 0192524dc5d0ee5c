#pragma once
#include <cstdint>

/** A text of at most 63 characters, always terminated. */
class CBoundedString {
public:
    explicit CBoundedString(const char* text = "");
    CBoundedString(const CBoundedString& other) : CBoundedString(other.CStr()) { }
    CBoundedString& operator=(const CBoundedString& other);
    /** Copies at most 63 characters. */
    void Assign(const char* text);
    void AssignFrom(const CBoundedString& other) { Assign(other.CStr()); }
    const char* CStr() const noexcept { return buffer; }
    static constexpr int32_t kCapacity = 63;

private:
    char buffer[kCapacity + 1] = {};
};
