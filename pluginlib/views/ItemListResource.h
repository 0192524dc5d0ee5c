#pragma once
// The items of an item-list ('DITL') resource, read with every count and
// length checked against the resource's size. [main thread]
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostlibs/HostPort.h"

/** One item of an item list. `record` points at the item in the resource
 *  data (4 reserved bytes, rectangle, type byte, length byte, data): the
 *  layout a view description is read from. */
struct ItemListEntry {
    const uint8_t* record = nullptr;
    Rect rect;
    uint8_t type = 0; ///< the whole type byte
    const uint8_t* data = nullptr;
    uint8_t dataLength = 0;

    /** The item kind: the type byte masked with 0x7C. */
    uint8_t Kind() const { return type & 0x7C; }
    /** The low two bits: which control a control item is. */
    uint8_t ControlKind() const { return type & 0x03; }
    bool Disabled() const { return (type & 0x80) != 0; }
    /** The data as text. */
    std::string Text() const { return std::string(reinterpret_cast<const char*>(data), dataLength); }
    /** The 16-bit resource number that icon, picture and resource-control
     *  items carry as data (checked to be there when the list is read). */
    int16_t ResourceNumber() const;
};

class ItemListResource {
public:
    enum Kind : uint8_t {
        kUserItem = 0,
        kControlItem = 4,
        kStaticText = 8,
        kEditText = 16,
        kIconItem = 32,
        kPictureItem = 64,
    };
    enum ControlKind : uint8_t { kButton = 0, kCheckBox = 1, kRadioButton = 2, kResourceControl = 3 };

    /** Reads the items of `size` bytes of item-list data. The data must stay
     *  alive while the entries are used. A count or an item that does not fit
     *  in the size, an icon, picture or resource-control item without its
     *  2-byte number: CDAEError -7400. */
    static std::vector<ItemListEntry> Parse(const uint8_t* data, size_t size);
};
