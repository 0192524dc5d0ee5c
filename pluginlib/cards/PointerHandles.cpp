/*
 * Keeps two mirrored maps, handle to pointer and pointer to handle, in one function-local table,
 * so Add can reuse an existing handle and Remove can drop both entries.
 */
#include "PointerHandles.h"

#include <map>

namespace {
constexpr uint32_t kFirst = 0x80000001u;
struct Table {
    std::map<uint32_t, const void*> byHandle;
    std::map<const void*, uint32_t> byPointer;
    uint32_t next = kFirst;
};
Table& T()
{
    static Table table;
    return table;
}
} // namespace

uint32_t PointerHandles::Add(const void* pointer)
{
    if (!pointer)
        return 0;
    Table& t = T();
    if (auto it = t.byPointer.find(pointer); it != t.byPointer.end())
        return it->second;
    // Handles count up from 0x80000001; after 0xFFFFFFFF the counter wraps to 0 and is reset to
    // kFirst, so 0 is never handed out.
    const uint32_t handle = t.next++;
    if (t.next == 0)
        t.next = kFirst;
    t.byHandle[handle] = pointer;
    t.byPointer[pointer] = handle;
    return handle;
}

void* PointerHandles::Find(uint32_t handle)
{
    const Table& t = T();
    auto it = t.byHandle.find(handle);
    return it == t.byHandle.end() ? nullptr : const_cast<void*>(it->second);
}

void PointerHandles::Remove(uint32_t handle)
{
    Table& t = T();
    if (auto it = t.byHandle.find(handle); it != t.byHandle.end()) {
        t.byPointer.erase(it->second);
        t.byHandle.erase(it);
    }
}
