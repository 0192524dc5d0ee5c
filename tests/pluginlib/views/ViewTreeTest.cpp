/*
 * Exercises the CPlugInView tree: lookup by id and by point, hiding, keyboard focus and Tab, click
 * tracking, nested drawing brackets, deferred drawing under a menu rectangle, modifier keys, the
 * plate colours of CCustomView, and dragging inside an owner. Probe logs each callback into a
 * vector that the test shares, and paints its area red so that drawing shows in the port's pixels.
 * The ViewTree fixture owns a 100 x 100 root and an offscreen port. Its TearDown detaches the
 * window before deleting subviews, and deletes them before disposing the port. The last two tests
 * build their own trees and clean up in the same order.
 */
#include "CCustomView.h"
#include "CDAEError.h"
#include "CPlugInView.h"
#include "hostlibs/HostScript.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace digiext;
using kg::hostlibs::HostScript;

namespace {

// Packs four characters with the first one in the top byte, so Code("abcd") has the same layout as
// the FourCC values the views compare.
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

uint32_t Pixel(GrafPtr port, int x, int y)
{
    cairo_surface_t* s = GetPortSurface(port);
    // The flush makes pending drawing visible in the image data before it is read.
    cairo_surface_flush(s);
    uint32_t argb;
    // Copies the four bytes of the pixel at row y and column x; the mask keeps only red, green and
    // blue.
    std::memcpy(&argb, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    return argb & 0xFFFFFF;
}

/** A view that records what happens to it and paints its rectangle red. */
class Probe : public CPlugInView {
public:
    Probe(std::vector<std::string>* log, const char* name, Rect r, bool focusable = false)
        : log(log), name(name), focusable(focusable)
    {
        SetRect(r);
        SetEnabled(true);
    }
    bool AcceptsFocus() override { return focusable; }
    void BeginEditing() override { log->push_back(name + " begin"); }
    void EndEditing(bool accept) override { log->push_back(name + (accept ? " accept" : " cancel")); }
    // Every key counts as handled, so any key the test sees unhandled never reached a probe.
    void HandleKey(int16_t character, bool* handled) override
    {
        log->push_back(name + " key " + std::to_string(character));
        *handled = true;
    }
    void TrackClick(const EventRecord&, bool synthetic) override
    {
        log->push_back(name + (synthetic ? " synthetic click" : " click"));
    }
    void Draw(const Rect& area) override
    {
        log->push_back(name + " draw");
        // The full red of the fore colour shows as 0xFF0000 in Pixel.
        RGBForeColor(RGBColor{0xFFFF, 0, 0});
        PaintRect(area);
    }

    std::vector<std::string>* log;
    std::string name;
    bool focusable;
};

class ViewTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostScript::Reset();
        port = NewOffscreenPort(100, 100);
        root.SetRect(Rect{0, 0, 100, 100});
    }
    void TearDown() override
    {
        root.SetWindow(nullptr);
        root.DeleteSubviews();
        DisposeOffscreenPort(port);
        HostScript::Reset();
    }
    // The new view is owned by the tree once added; TearDown deletes it through DeleteSubviews.
    Probe* Add(const char* name, Rect r, bool focusable = false)
    {
        auto* view = new Probe(&log, name, r, focusable);
        root.AddSubview(view, true);
        return view;
    }
    // Point takes the vertical coordinate first, so Click(5, 45) lands at row 5, column 45.
    EventRecord Click(int16_t v, int16_t h, uint32_t message = 0)
    {
        EventRecord e;
        e.what = kMouseDown;
        e.where = Point{v, h};
        e.message = message;
        return e;
    }
    EventRecord Key(uint8_t character, uint16_t modifiers = 0)
    {
        EventRecord e;
        e.what = kKeyDown;
        e.message = character;
        e.modifiers = modifiers;
        return e;
    }
    std::vector<std::string> log;
    GrafPtr port = nullptr;
    CPlugInView root;
};

TEST_F(ViewTree, FindsIdsDirectChildrenFirstButNeverNone)
{
    Probe* outer = Add("outer", Rect{0, 0, 50, 50});
    auto* deep = new Probe(&log, "deep", Rect{10, 10, 20, 20});
    // The root hands the view on to the child whose rectangle encloses it, here outer.
    root.AddSubview(deep, true); // placed inside the enclosing view
    EXPECT_EQ(deep->GetOwner(), outer);
    Probe* shallow = Add("shallow", Rect{60, 60, 70, 70});
    deep->SetID(Code("abcd"));
    shallow->SetID(Code("abcd"));
    // deep was added first and also has this id, but the direct child shallow is found before any
    // deeper view.
    EXPECT_EQ(root.FindViewByID(Code("abcd")), shallow);
    outer->SetID(Code("NONE"));
    // A view whose id is NONE is never returned by an id lookup.
    EXPECT_EQ(root.FindViewByID(Code("NONE")), nullptr);
    // The deepest view under the point is returned, not the enclosing outer view.
    EXPECT_EQ(root.FindViewAt(Point{15, 15}), deep);
    EXPECT_EQ(root.FindViewAt(Point{200, 15}), nullptr);
    root.RemoveSubview(shallow);
    EXPECT_EQ(shallow->GetOwner(), nullptr);
    EXPECT_EQ(root.FindViewByID(Code("abcd")), deep);
    // A removed view has no owner, so the test must delete it itself.
    delete shallow;
}

TEST_F(ViewTree, HiddenViewsSitFarRight)
{
    Probe* view = Add("v", Rect{5, 5, 10, 10});
    view->Hide();
    Rect r;
    view->GetRect(&r);
    // Hiding moves the view 16384 to the right instead of removing it from the tree.
    EXPECT_EQ(r.left, 5 + 16384);
    view->Hide(); // already hidden
    view->GetRect(&r);
    // A second Hide must not shift the view again.
    EXPECT_EQ(r.left, 5 + 16384);
    view->Show();
    view->GetRect(&r);
    EXPECT_EQ(r.left, 5);
}

TEST_F(ViewTree, TabMovesFocusAmongSiblingsAndWraps)
{
    Add("a", Rect{0, 0, 10, 10}, true);
    Add("plain", Rect{0, 20, 10, 30});
    Probe* c = Add("c", Rect{0, 40, 10, 50}, true);
    root.SetWindow(port);
    root.Activate();
    // Row 5, column 45 lies inside c, which can take the focus.
    root.MouseDown(Click(5, 45)); // focus c
    EXPECT_EQ(root.GetFocus(), c);
    bool handled = false;
    log.clear();
    // Tab skips plain, which does not accept focus, and moves on past the last candidate to the
    // first. The old focus accepts its edit before the new one begins.
    root.KeyDown(Key(9), &handled); // Tab from the last wraps to the first
    EXPECT_TRUE(handled);
    EXPECT_EQ(log, (std::vector<std::string>{"c accept", "a begin"}));
    log.clear();
    root.KeyDown(Key(9, kShiftModifier), &handled); // Shift-Tab from the first wraps to the last
    EXPECT_EQ(log, (std::vector<std::string>{"a accept", "c begin"}));
    log.clear();
    root.KeyDown(Key('x'), &handled);
    EXPECT_EQ(log, (std::vector<std::string>{"c key 120"}));
    // Escape drops the focus, so the next key reaches no view and stays unhandled.
    root.KeyDown(Key(27), &handled);
    EXPECT_EQ(root.GetFocus(), nullptr);
    root.KeyDown(Key('y'), &handled);
    EXPECT_FALSE(handled);
}

TEST_F(ViewTree, TabWithoutAnotherCandidateDropsTheFocus)
{
    Probe* only = Add("only", Rect{0, 0, 10, 10}, true);
    root.SetWindow(port);
    root.Activate();
    root.MouseDown(Click(5, 5));
    ASSERT_EQ(root.GetFocus(), only);
    bool handled = false;
    // With no other view that accepts focus, Tab clears the focus instead of keeping it.
    root.KeyDown(Key(9), &handled);
    EXPECT_EQ(root.GetFocus(), nullptr);
    root.MouseDown(Click(5, 5));
    root.SetWindow(nullptr); // detaching ends editing without accepting
    EXPECT_EQ(log.back(), "only cancel");
    EXPECT_EQ(root.GetFocus(), nullptr);
    root.SetWindow(port);
    root.MouseDown(Click(5, 5));
    ASSERT_EQ(root.GetFocus(), only);
    root.DeleteSubviews(); // the focus does not outlive its view
    EXPECT_EQ(root.GetFocus(), nullptr);
}

TEST_F(ViewTree, MadeUpClicksAreNotTracked)
{
    Add("v", Rect{0, 0, 10, 10});
    root.SetWindow(port);
    // The marker message makes the probe see the click as synthetic; the plain click that follows
    // is tracked as a real one.
    root.MouseDown(Click(5, 5, CPlugInView::kSyntheticClickMessage));
    root.MouseDown(Click(5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"v synthetic click", "v click"}));
}

TEST_F(ViewTree, DrawingBracketNeedsAWindowAndKeepsItsDepth)
{
    GrafPtr before = nullptr;
    GetPort(&before);
    try {
        // The root has no window yet, so opening a bracket fails with error code -7053.
        root.BeginDrawing(nullptr);
        FAIL() << "drawing without a window";
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), -7053);
    }
    root.SetWindow(port);
    // Brackets may nest up to kDrawingDepth deep, and one more throws.
    for (int i = 0; i < CPlugInView::kDrawingDepth; ++i)
        root.BeginDrawing(nullptr);
    EXPECT_THROW(root.BeginDrawing(nullptr), CDAEError);
    for (int i = 0; i < CPlugInView::kDrawingDepth; ++i)
        root.EndDrawing();
    try {
        // An EndDrawing with no open bracket fails with error code -7400.
        root.EndDrawing();
        FAIL() << "closing a bracket that is not open";
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), -7400);
    }
    GrafPtr current = nullptr;
    GetPort(&current);
    EXPECT_EQ(current, before); // the port before the brackets is back
}

TEST_F(ViewTree, DrawingUnderADeferredRectangleWaitsUntilDeferringEnds)
{
    Probe* a = Add("a", Rect{0, 0, 40, 40});
    Probe* b = Add("b", Rect{50, 50, 90, 90});
    root.SetWindow(port);
    GrafPtr menuPort = NewOffscreenPort(30, 30);
    const Rect underMenu{10, 10, 30, 30};
    // While a deferral is active, a view that meets this rectangle is drawn everywhere except
    // under it, and its redraw is recorded for later.
    SetDeferredDrawing(menuPort, &underMenu);
    a->Redraw(nullptr);
    a->Redraw(nullptr); // one entry per view, rectangles united
    b->Redraw(nullptr); // does not meet the menu: drawn, not recorded
    EXPECT_EQ(GetDeferredDrawCount(), 1);
    // The part of a outside the menu rectangle is drawn at once.
    EXPECT_EQ(Pixel(port, 5, 5), 0xFF0000u);
    EXPECT_NE(Pixel(port, 15, 15), 0xFF0000u); // withheld under the menu
    EXPECT_EQ(Pixel(port, 60, 60), 0xFF0000u);
    const Rect elsewhere{60, 0, 70, 10};
    // Changing the rectangle keeps the entry already recorded.
    SetDeferredDrawing(menuPort, &elsewhere);
    log.clear();
    // Ending the deferral draws each recorded view once and clears the list, so only a draws, even
    // though it was redrawn twice.
    SetDeferredDrawing(nullptr, nullptr);
    EXPECT_EQ(GetDeferredDrawCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a draw"}));
    EXPECT_EQ(Pixel(port, 15, 15), 0xFF0000u);
    DisposeOffscreenPort(menuPort);
}

TEST_F(ViewTree, ModifierKeysComeFromTheKeyboardMap)
{
    // The scripted key map reports these two key codes as down; the test expects them to read as
    // Command and Control, with Shift and Option up.
    HostScript::SetKeysDown({55, 59});
    EXPECT_TRUE(IsCommandKeyDown());
    EXPECT_FALSE(IsShiftKeyDown());
    EXPECT_FALSE(IsOptionKeyDown());
    EXPECT_TRUE(IsControlKeyDown());
}

TEST(CustomView, PressedPlateDrawsInSchemeOneAndTheRampFollowsTheFirstBackground)
{
    HostScript::Reset();
    // The ramp is built once and kept in static state, so it is reset here to make it follow this
    // root's background.
    CCustomView::ResetShadeRamp();
    GrafPtr port = NewOffscreenPort(40, 40);
    CPlugInView root;
    root.SetRect(Rect{0, 0, 40, 40});
    // The test's own comment gives the ramp formula. For red, 0x1600 = 5632, and 5632 / 11 + 0.5
    // is 512 once truncated, so colour 0 is 512 x 14 = 7168. Green (0x2C00) and blue (0x4200) give
    // 1024 and 1536 in the same way.
    root.SetBackColor(RGBColor{0x1600, 0x2C00, 0x4200});
    auto* plate = new CCustomView();
    plate->SetRect(Rect{5, 5, 35, 35});
    root.AddSubview(plate, true);
    // Attaching the window is what builds the ramp from the first background it finds.
    root.SetWindow(port);
    EXPECT_TRUE(CCustomView::IsShadeRampBuilt());
    // L = c / 11 + 0.5, then L x 14 for ramp colour 0 (scheme -2, colour 0).
    EXPECT_EQ(CCustomView::SchemeColour(-2, 0),
              (RGBColor{uint16_t(512 * 14), uint16_t(1024 * 14), uint16_t(1536 * 14)}));
    // Scheme -1, colour 5 is black.
    EXPECT_EQ(CCustomView::SchemeColour(-1, 5), (RGBColor{0, 0, 0}));

    plate->SetPlate(true, 0, 0);
    EXPECT_EQ(Pixel(port, 20, 20), 0xAAAAAAu);
    EXPECT_EQ(Pixel(port, 5, 5), 0xDDDDDDu); // outer top-left edge, colour 0
    EXPECT_EQ(Pixel(port, 34, 20), 0x222222u); // outer bottom-right edge, colour 5
    // Highlighting a pressed plate brightens its centre from 0xAAAAAA to 0xEEEEEE.
    plate->SetHilite(true);
    EXPECT_EQ(Pixel(port, 20, 20), 0xEEEEEEu);
    plate->SetHilite(false);
    // Scheme 3 gives a tinted centre instead of a grey one.
    plate->SetPlate(true, 3, 0);
    EXPECT_EQ(Pixel(port, 20, 20), 0x99CC99u);
    root.SetWindow(nullptr);
    root.DeleteSubviews();
    DisposeOffscreenPort(port);
}

} // namespace

namespace {

/** A container that records the moves of its dragged subviews. */
class DragArea : public CPlugInView {
public:
    // Called after each step of a drag; it records the dragged view's rectangle at that moment.
    void Moved(CPlugInView* dragged) override
    {
        Rect r;
        dragged->GetRect(&r);
        moves.push_back(r);
    }
    std::vector<Rect> moves;
};

TEST(ViewDrag, DraggedViewFollowsTheMouseInsideItsOwner)
{
    HostScript::Reset();
    GrafPtr port = NewOffscreenPort(100, 100);
    DragArea area;
    area.SetRect(Rect{0, 0, 100, 100});
    auto* knob = new CPlugInView();
    knob->SetRect(Rect{10, 10, 20, 20});
    knob->SetDraggable(true);
    // With false, the knob is added directly to the area, which is its owner and the limit of its
    // movement.
    area.AddSubview(knob, false);
    area.SetWindow(port);
    // Down on the knob at (15, 15), then right by 5, then far beyond the
    // owner's bottom-right corner (the knob stops one pixel inside).
    HostScript::ScriptMouse({{true, {15, 15}}, {true, {15, 20}}, {true, {500, 500}}});
    EventRecord down;
    down.where = Point{15, 15};
    knob->Click(down);
    ASSERT_EQ(area.moves.size(), 2u);
    EXPECT_EQ(area.moves[0], (Rect{10, 15, 20, 25}));
    EXPECT_EQ(area.moves[1], (Rect{89, 89, 99, 99}));
    // When the mouse is released, the drag ends and the highlight is gone.
    EXPECT_FALSE(knob->IsDragging());
    EXPECT_FALSE(knob->IsHilited());
    // As in ViewTree, the window is detached before the subviews are deleted and the port is
    // disposed.
    area.SetWindow(nullptr);
    area.DeleteSubviews();
    DisposeOffscreenPort(port);
    HostScript::Reset();
}

} // namespace
