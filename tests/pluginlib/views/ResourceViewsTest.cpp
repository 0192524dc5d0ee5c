// Views built from the library's resources: item lists, pictures, and
// descriptions that read string resources.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CCachedPicture.h"
#include "CCachedPictureManager.h"
#include "CCustomView.h"
#include "CDAEError.h"
#include "CIconView.h"
#include "CItemListView.h"
#include "CNoResourceView.h"
#include "CPictureView.h"
#include "CSliderControlEditor.h"
#include "CStaticTextView.h"
#include "ItemRecord.h"
#include "ResourceFileScope.h"
#include "ViewDescriptionParser.h"
#include "ViewRegistry.h"
#include "hostlibs/HostDrawing.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

namespace {

using kg::hostlibs::HostScript;

// Every resource in these tests is added under this path, and the file spec source resolves to the
// same path.
constexpr const char* kLibrary = "/opt/kg/libtoneplug.so";

// Refills a static spec for the library path on each call and returns its address, so the views
// read their resources from the scripted library.
const digiext::FileSpec* TestLibrary()
{
    static digiext::FileSpec spec;
    MakePlugInResourceFileSpec(kLibrary, &spec);
    return &spec;
}

class ResourceViews : public ::testing::Test {
protected:
    // The registry is filled each time so that description texts such as Slider, StaticText and
    // Background resolve to views.
    void SetUp() override
    {
        HostScript::Reset();
        SetPlugInFileSpecSource(TestLibrary);
        ViewRegistry::RegisterStandardViewTypes();
    }
    void TearDown() override { SetPlugInFileSpecSource(nullptr); }
    // Adds a resource of a four-character type to the scripted library, with no name.
    static void Add(const char (&type)[5], int16_t id, const std::vector<uint8_t>& data)
    {
        HostScript::AddResource(kLibrary, kg::FourCC(type), id, "", data);
    }
};

/** Item-list bytes: a count less one, then the items. */
class ItemList {
public:
    // Appends one item: four zero bytes, the rectangle as top, left, bottom, right, a type byte, a
    // length byte and the data, padded to an even length. For "Gain" that is 4 + 8 + 2 + 4 = 18
    // bytes.
    ItemList& Item(Rect r, uint8_t type, const std::string& data)
    {
        Put(std::vector<uint8_t>(4, 0));
        for (int16_t v : {r.top, r.left, r.bottom, r.right})
            Put16(v);
        bytes.push_back(type);
        bytes.push_back(uint8_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        // An odd data length gets one pad byte, so each following item starts on an even offset.
        if (data.size() % 2)
            bytes.push_back(0);
        ++count;
        return *this;
    }
    // Prefixes the items with the stored count less one. The default -100 is a marker that means
    // "use the real count", and any other value lets a test claim a different count.
    std::vector<uint8_t> Bytes(int16_t claimed = -100) const
    {
        std::vector<uint8_t> out;
        // For example, one real item with Bytes(30000) writes 29999, while the plain Bytes()
        // writes 0.
        const int16_t n = int16_t((claimed == -100 ? count : claimed) - 1);
        uint8_t c[2];
        std::memcpy(c, &n, 2);
        out.assign(c, c + 2);
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    }

private:
    void Put(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
    void Put16(int16_t v)
    {
        uint8_t b[2];
        std::memcpy(b, &v, 2);
        bytes.insert(bytes.end(), b, b + 2);
    }
    std::vector<uint8_t> bytes;
    int count = 0;
};

// Returns the two raw bytes of n in host order, which is the form an icon item's data takes here.
std::string Number(int16_t n)
{
    return std::string(reinterpret_cast<const char*>(&n), 2);
}

TEST_F(ResourceViews, ItemListBuildsItsViewsAtItsPlace)
{
    // Three items: a static text, a control whose text is a description, and an icon item whose
    // type has the high bit set and whose data is the number 300.
    Add("DITL", 128,
        ItemList()
            .Item(Rect{0, 0, 15, 60}, 8, "Gain")
            .Item(Rect{20, 0, 40, 100}, 4, "!Slider[('NoID')('gain')()]")
            .Item(Rect{0, 70, 32, 102}, 32 | 0x80, Number(300))
            .Bytes());
    CItemListView list;
    // Children are placed relative to this rectangle, so each item's offsets are added to top 50
    // and left 10.
    list.SetRect(Rect{50, 10, 150, 210});
    list.SetItemListID(128);
    list.Open();
    auto* label = dynamic_cast<CStaticTextView*>(list.GetFirstChild());
    ASSERT_NE(label, nullptr);
    // The text is a length-prefixed string, so the first byte gives the length and the characters
    // follow it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(label->Text() + 1), label->Text()[0]), "Gain");
    Rect r{};
    label->GetRect(&r);
    EXPECT_EQ(r.top, 50); // item rectangles are relative to the list
    EXPECT_EQ(r.left, 10);
    // A control item whose text is a description becomes the described view.
    auto* slider = dynamic_cast<CSliderControlEditor*>(label->GetNextSibling());
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->IsEnabled());
    auto* icon = dynamic_cast<CIconView*>(slider->GetNextSibling());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetIconID(), 300);
    // The test expects the high bit in the icon item's type to leave the view disabled.
    EXPECT_FALSE(icon->IsEnabled());
    // The bounds cover the children: the icon's right edge is 102 + 10 = 112, and the label's top
    // is 0 + 50 = 50.
    list.GetContentBounds(&r);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 112);
}

TEST_F(ResourceViews, HostileItemListsAreRefused)
{
    const ItemList one = ItemList().Item(Rect{0, 0, 15, 60}, 8, "Gain");
    std::vector<uint8_t> cut = one.Bytes();
    // Dropping the last three bytes cuts into the item's text, so its length byte claims more than
    // remains.
    cut.resize(cut.size() - 3);
    // In order: a claimed count of two with one item, a claimed count of 30000, a truncated item,
    // and a single byte too short to hold the count. The test expects each one to be refused with
    // the same error code.
    const std::vector<std::vector<uint8_t>> hostile = {one.Bytes(2), one.Bytes(30000), cut, {0x05}};
    int16_t id = 200;
    for (const auto& data : hostile) {
        // Each hostile list gets its own number, from 200 upward, so no list is read in place of
        // another.
        Add("DITL", id, data);
        CItemListView list;
        list.SetItemListID(id);
        try {
            list.Open();
            ADD_FAILURE() << "item list " << id << " was built";
        } catch (const CDAEError& e) {
            EXPECT_EQ(e.ErrorCode(), -7400) << "item list " << id;
        }
        ++id;
    }
    // No number, or a missing resource: a missing object.
    CItemListView none;
    try {
        none.Open();
        ADD_FAILURE();
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), -7053);
    }
}

/** A string list: a 16-bit count, then short strings. */
std::vector<uint8_t> StringList(const std::vector<std::string>& texts)
{
    // The first two bytes are reserved for the count, which is copied in host order; each string
    // then follows with a one-byte length.
    std::vector<uint8_t> out(2);
    const int16_t n = int16_t(texts.size());
    std::memcpy(out.data(), &n, 2);
    for (const std::string& t : texts) {
        out.push_back(uint8_t(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

TEST_F(ResourceViews, StringResourcesAreOneStringOrFallBackToStaticText)
{
    // Resource texts: quotes, escapes, a bad escape, and 255 characters.
    Add("STR#", 200,
        StringList({R"(He said "loud" \\ not \'soft\')", R"(bad \q escape)", std::string(255, 'x'), "plain"}));
    CNoResourceView root(300, 100);
    // Builds a StaticText description whose text is entry index of list 200, adds it to the root,
    // and returns that view's text, or a marker when the view is not a static text.
    auto text = [&](int index) {
        CPlugInView* v = root.AddViewFromText("!StaticText[('NoID')(getString(200 " + std::to_string(index) + "))]", 0,
                                              0, 100, 20, true);
        auto* t = dynamic_cast<CStaticTextView*>(v);
        return t == nullptr ? std::string("<not a static text>")
                            : std::string(reinterpret_cast<const char*>(t->Text() + 1), t->Text()[0]);
    };
    EXPECT_EQ(text(4), "plain");
    // The quotes are the text's own; its escapes are read.
    EXPECT_EQ(text(1), "He said \"loud\" \\ not 'soft'");
    // A bad escape, or a text too long to stand in quotes: not a
    // description, so an empty static text takes its place.
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(text(3), "");
    // A missing entry reads as an empty string.
    EXPECT_EQ(text(9), "");
}

/** A 2 x 2 PNG tile. */
std::vector<uint8_t> PngTile(double red = 0)
{
    // Draws a solid 2 x 2 RGB image whose red level is red, and encodes it as PNG; the default of
    // 0 gives black.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 2);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, red, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<uint8_t> bytes;
    // The stream callback appends each chunk of PNG data to the vector passed as the closure, and
    // reports success every time.
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<uint8_t>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(s);
    return bytes;
}

TEST_F(ResourceViews, PictureViewsShareButNeverChangeEachOthersPicture)
{
    Add("PICT", 2001, {1, 2, 3});
    Add("PICT", 2002, {4, 5, 6, 7});
    {
        CPictureView a, b;
        // Both views ask for picture 2001, so they share one cached entry, and its use count is 2.
        a.SetPicture(CPictureView::kNormal, 2001);
        b.SetPicture(CPictureView::kNormal, 2001);
        EXPECT_EQ(a.GetCurrentPicture(), b.GetCurrentPicture());
        EXPECT_EQ(a.GetCurrentPicture()->GetUseCount(), 2);
        // Switching b to a different picture must leave a's number and a's three-byte picture as
        // they were.
        b.SetPicture(CPictureView::kNormal, 2002);
        EXPECT_EQ(a.GetPicture(CPictureView::kNormal), 2001);
        EXPECT_EQ(digiext::GetHandleSize(a.GetCurrentPicture()->GetPicture()), 3);
        EXPECT_EQ(b.GetPicture(CPictureView::kNormal), 2002);
        // Only a normal picture: it stands for every state.
        b.SetEnabled(false);
        EXPECT_EQ(b.GetCurrentPicture()->GetResourceNumber(), 2002);
        // A missing picture is asked for by both views: one entry.
        const int32_t before = CCachedPictureManager::Shared().GetCount();
        // A missing picture number for the clicked state, asked for by both views.
        a.SetPicture(CPictureView::kClicked, 77);
        b.SetPicture(CPictureView::kClicked, 77);
        EXPECT_EQ(CCachedPictureManager::Shared().GetCount(), before + 2); // picture and mask
        try {
            // Picture state 3 is refused with error code -7400.
            a.SetPicture(3, 2001);
            ADD_FAILURE();
        } catch (const CDAEError& e) {
            EXPECT_EQ(e.ErrorCode(), -7400);
        }
    }
    // Once the last view using it is gone, the shared cache no longer exists.
    EXPECT_FALSE(CCachedPictureManager::SharedExists());
}

TEST_F(ResourceViews, PictureViewDrawsItsPictureScaledIntoItsRectangle)
{
    // A red tile, so the view's pixels can be told apart from the untouched port.
    Add("PICT", 2003, PngTile(1.0));
    digiext::GrafPtr port = digiext::NewOffscreenPort(40, 40);
    {
        CPictureView view;
        // A 20 x 20 area inside a 40 x 40 port: pixel (20, 20) lies within it and (35, 35) lies
        // outside.
        view.SetRect(Rect{10, 10, 30, 30});
        view.SetPicture(CPictureView::kNormal, 2003);
        view.SetWindow(port);
        view.Redraw(nullptr);
        cairo_surface_t* image = digiext::GetPortSurface(port);
        cairo_surface_flush(image);
        const auto* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        // Reads one 32-bit pixel from row y and column x; the mask drops the unused top byte of
        // the RGB24 format.
        auto pixel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF; };
        EXPECT_EQ(pixel(20, 20), 0xFF0000u);
        EXPECT_NE(pixel(35, 35), 0xFF0000u);
        // The window is detached before the port is disposed at the end of the test.
        view.SetWindow(nullptr);
    }
    digiext::DisposeOffscreenPort(port);
}

TEST_F(ResourceViews, PlatePatternsStayWhileAnyViewUsesThem)
{
    // The count is static and shared by all custom views, so each test must leave it at zero.
    ASSERT_EQ(CCustomView::PatternUserCount(), 0);
    // Without patterns in the library no view counts, and none takes the
    // count below zero when it goes.
    {
        CCustomView a, b;
    }
    EXPECT_EQ(CCustomView::PatternUserCount(), 0);

    // A view made before the patterns were there loads them with its
    // description and uses them from then on: another view's going must not
    // dispose of them.
    auto* early = new CCustomView;
    Add("ppat", 1001, PngTile());
    Add("ppat", 1002, PngTile());
    const std::string text = "!Background[('NoID' plate)]";
    // A hand-made item record: the 14-byte header follows the ItemList layout (4 zero bytes and an
    // 8-byte rectangle), so the type sits at byte 12 and the text length at byte 13.
    std::vector<uint8_t> record(14 + text.size(), 0);
    record[12] = 8; // static text
    record[13] = uint8_t(text.size());
    std::memcpy(record.data() + 14, text.data(), text.size());
    ViewDescriptionParser parser(reinterpret_cast<const ItemRecord*>(record.data()));
    ASSERT_TRUE(parser.Parse());
    early->InitFromDescription(parser);
    ASSERT_NE(early->GetBackPattern(), nullptr);
    {
        CCustomView later;
    }
    EXPECT_NE(early->GetBackPattern(), nullptr);
    // Only the early view still counts as a user, because the later view has gone.
    EXPECT_EQ(CCustomView::PatternUserCount(), 1);
    // When the last user goes, the count returns to zero.
    delete early;
    EXPECT_EQ(CCustomView::PatternUserCount(), 0);
}

} // namespace
