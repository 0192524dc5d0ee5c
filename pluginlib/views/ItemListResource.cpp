/*
 * Reads item-list resource data into entries that point into that data, checking every count and
 * length against the size and throwing kConsistency on any overrun.
 */
#include "ItemListResource.h"

#include <cstring>

#include "CDAEError.h"
#include "LibraryErrorCodes.h"

namespace {
constexpr size_t kItemHeader = 14; // reserved 4, rectangle 8, type, length

int16_t ReadInt16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[noreturn]] void Malformed()
{
    throw CDAEError(LibraryError::kConsistency);
}
} // namespace

int16_t ItemListEntry::ResourceNumber() const
{
    // Returns -1 when the data is shorter than two bytes.
    return dataLength >= 2 ? ReadInt16(data) : int16_t(-1);
}

std::vector<ItemListEntry> ItemListResource::Parse(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < 2)
        Malformed();
    // The stored count is items minus one, so a stored -1 means no items.
    const int32_t count = int32_t(ReadInt16(data)) + 1;
    if (count < 0)
        Malformed();
    // Every item takes at least its header: a count beyond that is a lie.
    if (size_t(count) > (size - 2) / kItemHeader)
        Malformed();
    std::vector<ItemListEntry> items;
    items.reserve(size_t(count));
    size_t at = 2;
    for (int32_t i = 0; i < count; ++i) {
        if (size - at < kItemHeader)
            Malformed();
        ItemListEntry e;
        e.record = data + at;
        e.rect.top = ReadInt16(data + at + 4);
        e.rect.left = ReadInt16(data + at + 6);
        e.rect.bottom = ReadInt16(data + at + 8);
        e.rect.right = ReadInt16(data + at + 10);
        e.type = data[at + 12];
        e.dataLength = data[at + 13];
        at += kItemHeader;
        if (size - at < e.dataLength)
            Malformed();
        e.data = data + at;
        const uint8_t kind = e.Kind();
        // Icon, picture and resource-control items must carry a 2-byte resource number.
        const bool numbered =
            kind == kIconItem || kind == kPictureItem || (kind == kControlItem && e.ControlKind() == kResourceControl);
        if (numbered && e.dataLength < 2)
            Malformed();
        // Data is padded to an even length; the last item may end unpadded.
        at += e.dataLength + (e.dataLength & 1u);
        if (at > size)
            at = size;
        items.push_back(e);
    }
    return items;
}
