#pragma once
// What a caller learns from one operation of a table of operations: its
// answer and the one value it wrote back, so that tables of positions can
// list both.
#include <cstdint>
#include <ostream>

struct OperationReply {
    intptr_t answer = 0;
    intptr_t written = 0;
    bool operator==(const OperationReply&) const = default;
};

inline void PrintTo(const OperationReply& r, std::ostream* os)
{
    *os << "{" << r.answer << ", " << r.written << "}";
}

/** Preset into an out argument the operation must not touch. */
inline constexpr intptr_t kUntouched = 0x5A5A;
