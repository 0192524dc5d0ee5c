#pragma once
// The library's PNG resources by integer id: a table compiled into the
// library and registered before the first bitmap is made from an id.
#include <cstddef>
#include <cstdint>
#include <span>

/** One PNG resource: its id and encoded bytes (static storage). */
struct PngResource {
    int32_t id = 0;
    const unsigned char* data = nullptr;
    size_t size = 0;
};

/** [main thread] Adds a table of resources (kept by reference; ids already
 *  known are replaced). */
void RegisterPngResources(std::span<const PngResource> table);
/** [main thread] Forgets every registered table (for tests). */
void ClearPngResources();
/** [main thread] The resource of an id, or null. */
const PngResource* FindPngResource(int32_t id);
