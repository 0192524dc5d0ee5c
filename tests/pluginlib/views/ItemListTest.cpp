// Item-list resources: reading, and refusing data that does not add up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CDAEError.h"
#include "ItemListResource.h"

namespace {

// Builds raw item records: four zero bytes, four int16 coordinates in host byte order, a type
// byte, a length byte, then the data. Add returns *this so calls chain.
struct ItemBytes {
    std::vector<uint8_t> bytes;
    ItemBytes& Add(int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t type, const std::string& data)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(0);
        for (int16_t v : {top, left, bottom, right}) {
            uint8_t b[2];
            std::memcpy(b, &v, 2);
            bytes.insert(bytes.end(), b, b + 2);
        }
        bytes.push_back(type);
        bytes.push_back(uint8_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        // An odd-length datum gets one pad byte so the next record starts at an even offset. For
        // example, "x" takes 2 bytes, while "Gain" makes an 18-byte record with no pad.
        if (data.size() % 2)
            bytes.push_back(0);
        return *this;
    }
};

// The 2-byte prefix holds the item count minus one, so -1 means an empty list.
std::vector<uint8_t> ItemList(int16_t countMinusOne, const ItemBytes& items)
{
    std::vector<uint8_t> out(2 + items.bytes.size());
    std::memcpy(out.data(), &countMinusOne, 2);
    std::copy(items.bytes.begin(), items.bytes.end(), out.begin() + 2);
    return out;
}

// Packs an int16 in host byte order as two chars, the data form an icon or picture item reads as
// its resource number.
std::string Number(int16_t n)
{
    return std::string(reinterpret_cast<const char*>(&n), 2);
}

TEST(ItemListResource, ReadsEveryItem)
{
    ItemBytes items;
    // Item types used: 8 is static text, 4 is a control with the 0x80 bit marking it disabled, 32
    // is an icon, and 0 is a user item.
    items.Add(10, 20, 30, 120, 8, "Gain")
        .Add(40, 20, 58, 80, 4 | 0x80, "OK")
        .Add(60, 20, 92, 52, 32, Number(128))
        .Add(0, 0, 5, 5, 0, "");
    const std::vector<uint8_t> data = ItemList(3, items);
    const auto list = ItemListResource::Parse(data.data(), data.size());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Kind(), ItemListResource::kStaticText);
    EXPECT_EQ(list[0].Text(), "Gain");
    EXPECT_EQ(list[0].rect.right, 120);
    // The first record begins right after the 2-byte count.
    EXPECT_EQ(list[0].record, data.data() + 2);
    EXPECT_EQ(list[1].Kind(), ItemListResource::kControlItem);
    EXPECT_TRUE(list[1].Disabled());
    EXPECT_EQ(list[2].Kind(), ItemListResource::kIconItem);
    EXPECT_EQ(list[2].ResourceNumber(), 128);
    EXPECT_EQ(list[3].Kind(), ItemListResource::kUserItem);
    // An empty list: a count of -1.
    const std::vector<uint8_t> empty = ItemList(-1, ItemBytes{});
    EXPECT_TRUE(ItemListResource::Parse(empty.data(), empty.size()).empty());
}

TEST(ItemListResource, HostileListsAreRefused)
{
    ItemBytes one;
    one.Add(0, 0, 10, 10, 8, "text");
    std::vector<std::vector<uint8_t>> hostile;
    hostile.push_back({}); // no count at all
    hostile.push_back(ItemList(1, one)); // two items claimed, one there
    hostile.push_back(ItemList(32000, one)); // a count far beyond the size
    hostile.push_back(ItemList(-2, one)); // a negative count
    std::vector<uint8_t> cut = ItemList(0, one);
    // The single record is 18 bytes after the 2-byte count. Cutting 3 bytes leaves only 1 of the 4
    // text bytes.
    cut.resize(cut.size() - 3); // the text runs past the end
    hostile.push_back(cut);
    std::vector<uint8_t> header = ItemList(0, one);
    // This keeps 10 of the 14 header bytes, so the type and length bytes are missing.
    header.resize(2 + 10); // an item header cut short
    hostile.push_back(header);
    ItemBytes picture;
    picture.Add(0, 0, 10, 10, 64, "x"); // a picture without its number
    hostile.push_back(ItemList(0, picture));
    // Each case must end in a CDAEError carrying -7400. A Parse that returns normally fails the
    // test.
    for (size_t i = 0; i < hostile.size(); ++i) {
        try {
            ItemListResource::Parse(hostile[i].data(), hostile[i].size());
            ADD_FAILURE() << "case " << i << " was read";
        } catch (const CDAEError& e) {
            EXPECT_EQ(e.ErrorCode(), -7400) << "case " << i;
        }
    }
}

} // namespace
