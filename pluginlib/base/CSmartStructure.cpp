/*
 * Lays out a block by giving consecutive offsets to the fields constructed while their structure
 * is the newest one built; this base class stores no values.
 */
#include "CSmartStructure.h"

#include <cstring>

namespace {

CSmartStructure* underConstruction = nullptr;

} // namespace

CSmartStructure::CSmartStructure()
{
    underConstruction = this;
}

CSmartStructure::~CSmartStructure()
{
    // Cleared only if no later structure has taken the slot since.
    if (underConstruction == this)
        underConstruction = nullptr;
}

CSmartStructure* CSmartStructure::UnderConstruction() noexcept
{
    return underConstruction;
}

int32_t CSmartStructure::RegisterField(int32_t width)
{
    const int32_t offset = blockSize;
    blockSize += width;
    return offset;
}

void CSmartStructure::ReadField(int32_t, void* out, int32_t width)
{
    std::memset(out, 0, size_t(width));
}

void CSmartStructure::WriteField(int32_t, const void*, int32_t)
{
}
