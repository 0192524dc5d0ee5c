#pragma once
#include <cstdint>
#include <unordered_map>

/** A map from a 32-bit id to an object pointer. [main thread] */
class CVoidPtrMap {
public:
    explicit CVoidPtrMap(int16_t kind) : kind(kind) { }
    /** The pointer under the id, or null. */
    void* Lookup(uint32_t id) const;
    /** Stores a pointer; null throws CDAEError -1. */
    void SetAt(uint32_t id, void* pointer);
    void RemoveKey(uint32_t id) { map.erase(id); }
    int16_t Kind() const noexcept { return kind; }

private:
    std::unordered_map<uint32_t, void*> map;
    int16_t kind;
};
