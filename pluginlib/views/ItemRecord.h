#pragma once
// One item of an item list as the host's resource layer delivers it, and the
// form in which a view description reaches the parser.
#include <cstdint>

#include "hostlibs/HostGeometry.h"

#pragma pack(push, 1)
/** An item record: 4 reserved bytes, the item's rectangle, its type byte
 *  (low 7 bits the kind, bit 7 set = disabled) and its data: a length byte
 *  followed by that many bytes (the text of a static-text item). */
struct ItemRecord {
    uint8_t reserved[4];
    Rect rect;
    uint8_t type;
    uint8_t data[1];

    /** The item kind (low 7 bits of the type byte). */
    uint8_t Kind() const { return type & 0x7F; }
    /** True when bit 7 of the type byte marks the item disabled. */
    bool IsDisabled() const { return (type & 0x80) != 0; }
    /** The data's length byte. */
    uint8_t DataLength() const { return data[0]; }
    /** The data after its length byte. */
    const uint8_t* Data() const { return data + 1; }
};
#pragma pack(pop)
static_assert(sizeof(ItemRecord) == 14);

/** Item kinds. */
enum ItemKind : uint8_t {
    kUserItem = 0,
    kButtonItem = 4,
    kCheckBoxItem = 5,
    kRadioButtonItem = 6,
    kControlItem = 7,
    kStaticTextItem = 8,
    kEditTextItem = 16,
    kIconItem = 32,
    kPictureItem = 64,
};
/** Bit 7 of the type byte: the item is disabled. */
inline constexpr uint8_t kItemDisabled = 0x80;
/** Bytes an item record takes before its data. */
inline constexpr int kItemHeaderSize = 13;
