/*
 * Keeps id-to-pointer entries in a hash map; a missing id reads as null, which is why null cannot
 * be stored.
 */
#include "CVoidPtrMap.h"

#include "CDAEError.h"

void* CVoidPtrMap::Lookup(uint32_t id) const
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

void CVoidPtrMap::SetAt(uint32_t id, void* pointer)
{
    if (!pointer)
        throw CDAEError(-1);
    map[id] = pointer;
}
