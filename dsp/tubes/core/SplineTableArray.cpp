/*
 * Builds the shared block behind a spline table array. The owning vector and a parallel list of
 * raw table pointers live together in one shared `Storage`. The array itself keeps only that
 * block, the list's data pointer and its size, so every copy reads the same list.
 */
#include "SplineTableArray.h"

SplineTableArray::SplineTableArray(int32_t count)
{
    std::vector<std::unique_ptr<SplineTable>> tables;
    // A count below 1 leaves the vector empty, and `Adopt` then keeps the default null list and
    // size 0.
    for (int32_t i = 0; i < count; ++i)
        tables.push_back(std::make_unique<SplineTable>());
    Adopt(std::move(tables));
}

SplineTableArray::SplineTableArray(std::vector<std::unique_ptr<SplineTable>> tables)
{
    Adopt(std::move(tables));
}

void SplineTableArray::Adopt(std::vector<std::unique_ptr<SplineTable>> tables)
{
    // An empty input leaves `storage_` null, `pointers_` null and `size_` 0, so an empty array
    // converts to a null pointer list.
    if (tables.empty())
        return;
    auto storage = std::make_shared<Storage>();
    storage->pointers.reserve(tables.size());
    for (const auto& t : tables)
        storage->pointers.push_back(t.get());
    // The pointers are taken before the move. Moving the vector of unique_ptrs leaves each table
    // object where it is, so every collected pointer stays valid.
    storage->tables = std::move(tables);
    pointers_ = storage->pointers.data();
    size_ = static_cast<int32_t>(storage->pointers.size());
    storage_ = std::move(storage);
}
