#pragma once
// 32-bit handles for pointers that the card driver's 32-bit record fields
// hold (an engine object as a DSP's client value, the host-code handler,
// a module's own code block). Handles have the top bit set, so they never
// meet the driver's own block handles. [main thread]
#include <cstdint>

class PointerHandles {
public:
    /** A handle for a pointer (the same handle while it is registered);
     *  0 for null. */
    static uint32_t Add(const void* pointer);
    /** The pointer of a handle, null for 0 or an unknown handle. */
    static void* Find(uint32_t handle);
    /** Forgets a handle; 0 and unknown handles are ignored. */
    static void Remove(uint32_t handle);
};
