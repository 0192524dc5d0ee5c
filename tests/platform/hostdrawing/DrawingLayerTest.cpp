/*
 * Tests the host drawing layer by drawing into a 40 x 40 offscreen port and reading back its
 * pixels: shapes through origin and clip, pictures and icons, string lists and background
 * patterns, a menu drawn by its own procedure, text boxes, a text-edit record and controls. Each
 * test starts from a reset HostScript and a fresh port that is made current. Resources come from
 * files HostScript is given in memory, which OpenResources opens and TearDown closes again. Mouse
 * input comes from HostScript::ScriptMouse, so tracking calls run without a user.
 */
#include "hostlibs/DigiExt.h"
#include "hostlibs/HostControls.h"
#include "hostlibs/HostDrawing.h"
#include "hostlibs/HostMenus.h"
#include "hostlibs/HostScript.h"
#include "hostlibs/HostTextEdit.h"
#include "platform/FourCC.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace digiext;
using kg::FourCC;
using kg::hostlibs::HostScript;

namespace {

// Colours carry 16 bits a channel; Rgb keeps the high byte of each, so kRed compares as 0xFF0000.
constexpr RGBColor kRed{0xFFFF, 0, 0};
constexpr RGBColor kBlue{0, 0, 0xFFFF};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kBlack{0, 0, 0};

/** The 8-bit red, green, blue of a pixel of a port. */
uint32_t Pixel(GrafPtr port, int x, int y)
{
    // The flush makes pending drawing reach the surface memory before it is read. Each pixel is 4
    // bytes, and the top byte is masked off so only red, green and blue are compared.
    cairo_surface_t* s = GetPortSurface(port);
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    uint32_t argb;
    std::memcpy(&argb, row + x * 4, 4);
    return argb & 0xFFFFFF;
}

uint32_t Rgb(const RGBColor& c)
{
    // Example: kBlue {0, 0, 0xFFFF} gives 0x0000FF; a channel of 0x1234 would give 0x12.
    return uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
}

/** PNG bytes of a small image whose pixel (x, y) has colour (x * 40, y * 60, 200). */
std::vector<uint8_t> MakePng(int w, int h)
{
    // The surface's memory is written directly, so it is flushed before and marked dirty after.
    // Each channel must fit in 8 bits: callers use at most 4 columns and 3 rows, so red reaches
    // 120 and green 120.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t px = uint32_t(x * 40) << 16 | uint32_t(y * 60) << 8 | 200u;
            std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, &px, 4);
        }
    cairo_surface_mark_dirty(s);
    std::vector<uint8_t> bytes;
    // The lambda appends each chunk cairo writes to the vector passed as its closure, so `bytes`
    // holds the whole PNG once this returns.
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

class DrawingLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostScript::Reset();
        // Every test draws into this white 40 x 40 port unless it makes another one current.
        port = NewOffscreenPort(40, 40);
        ASSERT_NE(port, nullptr);
        SetPort(port);
    }
    void TearDown() override
    {
        DisposeOffscreenPort(port);
        // Each file OpenResources opened is closed here, even when a test fails midway.
        for (int16_t ref : openFiles)
            CloseResFile(ref);
        HostScript::Reset();
    }
    /** Opens a resource file holding the given resources and makes it current. */
    void OpenResources(const std::string& path, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& list,
                       int16_t firstId)
    {
        // Resources get consecutive ids from firstId in list order: PICT then ICON from 128 gives
        // PICT 128 and ICON 129, the ids PicturesAndIconsDrawPixelForPixel asks for.
        int16_t id = firstId;
        for (const auto& [type, data] : list)
            HostScript::AddResource(path, type, id++, "", data);
        FileSpec spec{};
        ASSERT_EQ(MakeFileSpecFromPath(path.c_str(), &spec), 0);
        const int16_t ref = OpenResFile(&spec);
        ASSERT_GT(ref, 0);
        UseResFile(ref);
        // Recorded only after a good open, since the ASSERTs above return early on failure.
        openFiles.push_back(ref);
    }
    GrafPtr port = nullptr;
    std::vector<int16_t> openFiles;
};

TEST_F(DrawingLayer, ShapesLandOnPixelsThroughOriginAndClip)
{
    SetOrigin(100, 200); // local (100, 200) is pixel (0, 0)
    RGBForeColor(kRed);
    // Rect is top, left, bottom, right: top 200 and left 100 minus the origin put the corner at
    // pixel (0, 0), and bottom and right are excluded, so pixels 0 to 9 are painted and pixel 10
    // stays white.
    PaintRect(Rect{200, 100, 210, 110});
    EXPECT_EQ(Pixel(port, 0, 0), Rgb(kRed));
    EXPECT_EQ(Pixel(port, 9, 9), Rgb(kRed));
    EXPECT_EQ(Pixel(port, 10, 10), Rgb(kWhite));

    // A ring: the clip is a rectangle less an inner one.
    SetOrigin(0, 0);
    RgnHandle outer = NewRgn(), inner = NewRgn(), saved = NewRgn();
    GetClip(saved);
    RectRgn(outer, Rect{20, 20, 30, 30});
    RectRgn(inner, Rect{22, 22, 28, 28});
    // The difference is written back into `outer`, leaving a two-pixel ring: rows and columns
    // 20-21 and 28-29 of the square 20 to 29.
    DiffRgn(outer, inner, outer);
    SetClip(outer);
    RGBForeColor(kBlue);
    PaintRect(Rect{0, 0, 40, 40});
    // The saved clip is restored before the checks, so later drawing in this test is not confined
    // to the ring.
    SetClip(saved);
    EXPECT_EQ(Pixel(port, 20, 20), Rgb(kBlue));
    EXPECT_EQ(Pixel(port, 21, 25), Rgb(kBlue));
    EXPECT_EQ(Pixel(port, 25, 25), Rgb(kWhite));
    EXPECT_EQ(Pixel(port, 30, 30), Rgb(kWhite));
    Rect bounds;
    GetRegionBounds(outer, &bounds);
    // The ring's bounds are those of the outer rectangle, while its hole at (25, 25) is not in it.
    EXPECT_EQ(bounds, (Rect{20, 20, 30, 30}));
    EXPECT_FALSE(PtInRgn(Point{25, 25}, outer));
    DisposeRgn(outer);
    DisposeRgn(inner);
    DisposeRgn(saved);

    // A frame with a 2 x 2 pen lies inside its rectangle; a line covers the
    // pixels below and right of its path.
    RGBForeColor(kBlack);
    PenSize(2, 2);
    // With the 2 x 2 pen the frame covers columns 0-1 and 4-5 and rows 32-33 and 36-37; pixel (2,
    // 35) lies in the hollow.
    FrameRect(Rect{32, 0, 38, 6});
    EXPECT_EQ(Pixel(port, 1, 35), Rgb(kBlack));
    EXPECT_EQ(Pixel(port, 2, 35), Rgb(kWhite));
    EXPECT_EQ(Pixel(port, 5, 37), Rgb(kBlack));
    // Back to the 1 x 1 pen, so the line from h 10 to h 14 inks just row 35, its end pixel 14
    // included.
    PenNormal();
    MoveTo(10, 35);
    LineTo(14, 35);
    EXPECT_EQ(Pixel(port, 14, 35), Rgb(kBlack));
    EXPECT_EQ(Pixel(port, 15, 35), Rgb(kWhite));
    EXPECT_EQ(Pixel(port, 12, 36), Rgb(kWhite));
}

TEST_F(DrawingLayer, PicturesAndIconsDrawPixelForPixel)
{
    std::vector<uint8_t> icon(128, 0);
    for (int y = 0; y < 32; ++y)
        icon[size_t(y * 4 + y / 8)] = uint8_t(0x80 >> (y % 8)); // the diagonal
    icon[0] |= 0x40; // and pixel (1, 0)
    OpenResources("drawing.rsr", {{FourCC("PICT"), MakePng(4, 3)}, {FourCC("ICON"), icon}}, 128);

    Handle picture = GetPicture(128);
    ASSERT_NE(picture, nullptr);
    // The target is 4 wide and 3 high, the PNG's own size, so each pixel lands unscaled at (5 + x,
    // 5 + y) and column 9 stays white.
    DrawPicture(picture, Rect{5, 5, 8, 9});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(port, 5 + x, 5 + y), uint32_t(x * 40) << 16 | uint32_t(y * 60) << 8 | 200u)
                << x << "," << y;
    EXPECT_EQ(Pixel(port, 9, 5), Rgb(kWhite));
    ReleaseResource(picture);

    Handle iconHandle = GetIcon(129);
    ASSERT_NE(iconHandle, nullptr);
    RGBForeColor(kBlue);
    RGBBackColor(kRed);
    // Set icon bits come out in the foreground colour and clear ones in the background colour,
    // which is why both are set first.
    PlotIcon(Rect{0, 0, 32, 32}, iconHandle);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool set = x == y || (x == 1 && y == 0);
            ASSERT_EQ(Pixel(port, x, y), set ? Rgb(kBlue) : Rgb(kRed)) << x << "," << y;
        }
    ReleaseResource(iconHandle);

    EXPECT_EQ(GetPicture(77), nullptr);
    // An id with no resource gives a null handle and leaves this error code; the count covers the
    // PICT of the current file only.
    EXPECT_EQ(ResError(), -192);
    EXPECT_EQ(Count1Resources(FourCC("PICT")), 1);
}

TEST_F(DrawingLayer, StringListsAndBackgroundPatterns)
{
    // A two-byte count, low byte first, then each string as a length byte and its characters:
    // "one" and "two".
    const std::vector<uint8_t> list = {2, 0, 3, 'o', 'n', 'e', 3, 't', 'w', 'o'};
    OpenResources("strings.rsr", {{FourCC("STR#"), list}, {FourCC("ppat"), MakePng(2, 2)}}, 300);
    uint8_t text[256];
    GetIndString(text, 300, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "two");
    GetIndString(text, 300, 3);
    // An index past the list's end yields an empty string.
    EXPECT_EQ(text[0], 0);

    PixPatHandle pattern = GetPixPat(301);
    ASSERT_NE(pattern, nullptr);
    BackPixPat(pattern);
    EXPECT_EQ(GetBackPixPat(), pattern);
    EraseRect(Rect{0, 0, 4, 4});
    // The pattern is the 2 x 2 PNG tiled from (0, 0), so pixel (1, 1) takes the PNG's (40, 60,
    // 200), and (3, 3) the same, 3 mod 2 being 1.
    EXPECT_EQ(Pixel(port, 1, 1), 40u << 16 | 60u << 8 | 200u);
    EXPECT_EQ(Pixel(port, 3, 3), Pixel(port, 1, 1)); // tiled
    // The plain background comes back before the pattern is disposed.
    BackPatPlain();
    DisposePixPat(pattern);
}

/** A menu of two items 20 pixels high; item `hilite` (1-based) is drawn blue. */
struct TwoItems {
    std::vector<int16_t> messages;
    int16_t hilite = 0;
};

// Answers each message the menu layer sends and records it in the owner's list; the owner arrives
// through the menu's reference value.
void TwoItemProc(int16_t message, MenuHandle menu, Rect* rect, Point hit, int16_t* item)
{
    auto* owner = static_cast<TwoItems*>(GetMenuRefCon(menu));
    owner->messages.push_back(message);
    auto drawItem = [&](int i) {
        // Item i spans the 20 rows from rect->top + (i - 1) * 20.
        const Rect r{int16_t(rect->top + (i - 1) * 20), rect->left, int16_t(rect->top + i * 20), rect->right};
        RGBForeColor(i == owner->hilite ? kBlue : kRed);
        PaintRect(r);
    };
    switch (message) {
    case kMenuSizeMsg:
        SetMenuSize(menu, 60, 40);
        break;
    case kMenuPopUpMsg:
        *rect = Rect{int16_t(hit.v - (*item - 1) * 20 - 10), int16_t(hit.h + 10), 0, 0};
        rect->bottom = int16_t(rect->top + GetMenuHeight(menu));
        rect->right = int16_t(rect->left + GetMenuWidth(menu));
        break;
    case kMenuDrawMsg:
        drawItem(1);
        drawItem(2);
        break;
    case kMenuChooseMsg:
        *item = PtInRect(hit, *rect) ? int16_t((hit.v - rect->top) / 20 + 1) : int16_t(0);
        owner->hilite = *item;
        break;
    case kMenuAppearanceMsg:
        *item = 0x7473;
        break;
    default:
        break;
    }
}

TEST_F(DrawingLayer, MenuDrawnByItsProcedureIntoAnOffscreenPort)
{
    TwoItems owner;
    owner.hilite = 2;
    MenuHandle menu = NewMenuWithProc(1000, &TwoItemProc);
    ASSERT_NE(menu, nullptr);
    SetMenuRefCon(menu, &owner);
    // The size comes from the procedure's answer to kMenuSizeMsg, and the appearance from its
    // answer to kMenuAppearanceMsg.
    CalcMenuSize(menu);
    EXPECT_EQ(GetMenuWidth(menu), 60);
    EXPECT_EQ(GetMenuHeight(menu), 40);
    EXPECT_EQ(GetMenuAppearance(menu), 0x7473);

    GrafPtr target = NewOffscreenPort(60, 40);
    // The menu is drawn into the target at the target's own origin: column 59, row 25 falls in
    // item 2, which is highlighted, so it is blue.
    DrawMenu(menu, target, Rect{300, 500, 340, 560}); // global coordinates
    EXPECT_EQ(Pixel(target, 5, 5), Rgb(kRed));
    EXPECT_EQ(Pixel(target, 59, 25), Rgb(kBlue));
    GrafPtr current = nullptr;
    GetPort(&current);
    EXPECT_EQ(current, port); // the caller's port comes back
    DisposeOffscreenPort(target);

    // A pop-up follows the mouse and answers the item released on; a menu
    // outside the menu list is not popped up.
    EXPECT_EQ(PopUpMenuSelect(menu, 100, 100, 1), 0);
    InsertPopUpMenu(menu);
    EXPECT_EQ(GetMenuHandle(1000), menu);
    // Item 1 lies under the click; the pointer moves down onto item 2.
    HostScript::ScriptMouse({{true, {100, 115}}, {true, {115, 115}}, {false, {115, 115}}});
    // A chosen item comes back as the menu id in the high 16 bits and the item number in the low
    // ones.
    EXPECT_EQ(PopUpMenuSelect(menu, 100, 100, 1), (1000 << 16) | 2);
    HostScript::ScriptMouse({{true, {100, 115}}, {false, {400, 400}}});
    EXPECT_EQ(PopUpMenuSelect(menu, 100, 100, 1), 0); // released outside
    DeleteMenu(1000);
    EXPECT_EQ(GetMenuHandle(1000), nullptr);
    DisposeMenu(menu);
}

// A label box lower than the font's line shows whole letters, descenders
// included ("Input" read "Inout" when the line's bottom was cut).
TEST_F(DrawingLayer, ATextBoxLowerThanALineKeepsItsDescenders)
{
    TextSize(12);
    FontInfo fi{};
    GetFontInfo(&fi);
    // Counts the pixels in a box that are not white, i.e. the ink the text left there.
    const auto ink = [&](const Rect& box) {
        int count = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                count += Pixel(port, x, y) != Rgb(kWhite) ? 1 : 0;
        return count;
    };
    const Rect tall{1, 2, int16_t(3 + fi.ascent + fi.descent), 38};
    // The low box is 3 rows shorter than ascent plus descent, the tall one 2 rows taller.
    const Rect low{20, 2, int16_t(20 + fi.ascent + fi.descent - 3), 38};
    TETextBox("gpqy", 4, tall, kTeFlushLeft);
    TETextBox("gpqy", 4, low, kTeFlushLeft);
    EXPECT_GT(ink(tall), 20);
    EXPECT_EQ(ink(low), ink(tall));
}

TEST_F(DrawingLayer, TextEditRecordEditsSelectsAndDraws)
{
    TextSize(12);
    TEHandle te = TENew(Rect{5, 5, 25, 35}, Rect{5, 5, 25, 35});
    ASSERT_NE(te, nullptr);
    auto text = [&] {
        char buffer[64];
        const int32_t n = TEGetText(te, buffer, sizeof buffer);
        return std::string(buffer, size_t(n));
    };
    TESetText("hello", 5, te);
    TESetSelect(0, 5, te);
    TEKey('J', te); // replaces the selection
    EXPECT_EQ(text(), "J");
    // Key 8 deletes backwards, removing the "J" just typed.
    TEKey(8, te);
    EXPECT_EQ(text(), "");
    TEInsert("abc", 3, te);
    TEKey(28, te); // caret left
    TEKey('X', te);
    // The caret stood at 3 after the insert, went left to 2, and the inserted X moves it back to
    // 3.
    EXPECT_EQ(text(), "abXc");
    int32_t start = -1, end = -1;
    TEGetSelection(te, &start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    // A click at the left edge puts the caret at offset 0; the shift-click at h 39, past the end
    // of the text, extends the selection to offset 4.
    TEClick(Point{15, 0}, false, te);
    TEClick(Point{15, 39}, true, te); // shift extends to the end
    TEGetSelection(te, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);

    TEDeactivate(te);
    TEUpdate(Rect{0, 0, 40, 40}, te);
    bool inked = false;
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 35; ++x)
            inked = inked || Pixel(port, x, y) != Rgb(kWhite);
    EXPECT_TRUE(inked);
    // Drawing stays inside the record's rectangle, columns 5 to 34.
    EXPECT_EQ(Pixel(port, 36, 10), Rgb(kWhite)); // nothing outside its rectangle
    TEDispose(te);

    PutScrapText("zz", 2);
    char scrap[8];
    // The call answers the length of the text, 2.
    EXPECT_EQ(GetScrapText(scrap, sizeof scrap), 2);
    EXPECT_EQ(std::string(scrap, 2), "zz");
}

TEST_F(DrawingLayer, SystemControlTracksThePressedMouse)
{
    const uint8_t title[] = {2, 'O', 'K'};
    // Arguments after the title: visible, value 1, minimum 0, maximum 1, then the kind and the
    // reference value.
    ControlHandle box = NewControl(port, Rect{2, 2, 18, 38}, title, true, 1, 0, 1, kCheckBoxProc, this);
    ASSERT_NE(box, nullptr);
    Draw1Control(box);
    EXPECT_EQ(Pixel(port, 3, 4), Rgb(kBlack)); // the box's left edge
    HostScript::ScriptMouse({{true, {5, 5}}, {false, {6, 6}}});
    // A press and release both within the box answer the check-box part; a release at (30, 30),
    // below the control's bottom of 18, answers no part.
    EXPECT_EQ(TrackControl(box, Point{5, 5}), kInCheckBox);
    HostScript::ScriptMouse({{true, {5, 5}}, {false, {30, 30}}});
    EXPECT_EQ(TrackControl(box, Point{5, 5}), kNoPart);
    MoveControl(box, 10, 20);
    Rect bounds;
    GetControlBounds(box, &bounds);
    // The control keeps its size of 16 x 36 and moves to left 10, top 20.
    EXPECT_EQ(bounds, (Rect{20, 10, 36, 46}));
    EXPECT_EQ(GetControlReference(box), this);
    DisposeControl(box);

    // From a control resource: bounds, value, visible, maximum, minimum,
    // kind, reference, title.
    std::vector<uint8_t> cntl = {1, 0, 2, 0, 21, 0, 62, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 7, 0, 0, 0, 2, 'G', 'o'};
    OpenResources("controls.rsr", {{FourCC("CNTL"), cntl}}, 400);
    ControlHandle button = GetNewControl(400, port);
    ASSERT_NE(button, nullptr);
    GetControlBounds(button, &bounds);
    EXPECT_EQ(bounds, (Rect{1, 2, 21, 62}));
    EXPECT_EQ(GetControlKind(button), kPushButtonProc);
    uint8_t read[256];
    GetControlTitle(button, read);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read + 1), read[0]), "Go");
    DisposeControl(button);
    // No CNTL with id 401 exists, so no control is made.
    EXPECT_EQ(GetNewControl(401, port), nullptr);
}

} // namespace
