#pragma once
#include "SplineTable.h"

#include <cstdint>
#include <memory>
#include <vector>

/** A family of spline tables built or read together, owned together.
 *
 *  Copies share the tables: a stage's clones copy their prototype's arrays
 *  and read its tables, and the tables go with the last copy. The tables stay
 *  changeable through any copy (a prototype reloads or releases their
 *  coefficients in place, and its clones see that).
 *
 *  The array converts to the list of its table pointers, so renderers index
 *  it and hand it on as plainly as a pointer list (null when empty).
 *
 *  Threads: made, assigned and destroyed [main thread]; reading the list
 *  and evaluating its tables from any thread. */
class SplineTableArray {
public:
    /** No tables. */
    SplineTableArray() = default;
    /** `count` empty tables (none when count < 1), to be built in place. */
    explicit SplineTableArray(int32_t count);
    /** Takes `tables`; none may be null. */
    explicit SplineTableArray(std::vector<std::unique_ptr<SplineTable>> tables);

    int32_t Size() const noexcept { return size_; }
    bool IsEmpty() const noexcept { return size_ == 0; }

    /** [any thread] The table pointers in order; null when empty. */
    operator SplineTable* const*() const noexcept { return pointers_; }

private:
    struct Storage {
        std::vector<std::unique_ptr<SplineTable>> tables;
        std::vector<SplineTable*> pointers; // tables[i].get(), for the renderers
    };
    void Adopt(std::vector<std::unique_ptr<SplineTable>> tables);

    std::shared_ptr<const Storage> storage_;
    SplineTable* const* pointers_ = nullptr;
    int32_t size_ = 0;
};
