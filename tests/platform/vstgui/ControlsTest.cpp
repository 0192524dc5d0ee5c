// Behaviour of the drawing layer's controls, driven through an offscreen
// frame as the window's event reader drives them.
#include <gtest/gtest.h>

#include "VstguiTestSupport.h"

using vstguitest::Recorder;

namespace {

// Each test gets a fresh 300 by 200 offscreen frame whose listener is rec, so every value, tag and
// begin/end edit a control reports lands in rec's vectors.
struct FrameFixture : ::testing::Test {
    Recorder rec;
    CFrame* frame = new CFrame(CRect(0, 0, 300, 200), &rec);
    // The frame drops its reference to each view added to it when it goes, which is why the tests
    // never forget the views they add.
    ~FrameFixture() override { frame->forget(); }
    // A press and release at one point with no move in between; the buttons mask goes to both
    // events, so kShift or kAlt holds for the whole click.
    void click(CPoint p, int32_t buttons = kLButton)
    {
        frame->mouseDown(p, buttons);
        frame->mouseUp(p, buttons);
    }
    // Only one move event, straight to the end point, so a control sees the whole distance as a
    // single step.
    void drag(CPoint from, CPoint to, int32_t buttons = kLButton)
    {
        frame->mouseDown(from, buttons);
        frame->mouseMoved(to, buttons);
        frame->mouseUp(to, buttons);
    }
};

TEST_F(FrameFixture, KickButtonReportsPressThenReleaseInsideOneEdit)
{
    CBitmap* strip = vstguitest::MakeStrip(20, 10, 2);
    auto* b = new CKickButton(CRect(10, 10, 30, 20), &rec, 4, strip);
    // The test drops its own reference to the strip once the button has been built with it.
    strip->forget();
    frame->addView(b);
    click(CPoint(15, 15));
    // The press reports 1 and the release 0, and both fall inside one begin/end pair for tag 4.
    EXPECT_EQ(rec.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(rec.edits, (std::vector<std::string>{"begin 4", "end 4"}));
}

TEST_F(FrameFixture, KickButtonDraggedOffReleasesWithoutSecondPress)
{
    auto* b = new CKickButton(CRect(10, 10, 30, 20), &rec, 1, 10, nullptr);
    frame->addView(b);
    frame->mouseDown(CPoint(15, 15), kLButton);
    frame->mouseMoved(CPoint(100, 100), kLButton);
    frame->mouseUp(CPoint(100, 100), kLButton);
    // Leaving the button while held and releasing outside it still gives exactly one 1 and one 0.
    EXPECT_EQ(rec.values, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(FrameFixture, KnobDragCoversRangeIn200PixelsAndShiftIsTenTimesFiner)
{
    auto* k = new CKnob(CRect(0, 0, 40, 40), &rec, 5);
    k->setValue(0.5f);
    frame->addView(k);
    // With 200 pixels for the full range, 50 pixels up adds 50 / 200 = 0.25 to 0.5.
    drag(CPoint(20, 20), CPoint(20, -30)); // 50 pixels up
    EXPECT_NEAR(k->getValue(), 0.75f, 1e-5);
    // Horizontal motion counts too, rightwards as an increase; with kShift, 50 pixels give 50 /
    // 2000 = 0.025, so 0.75 becomes 0.775.
    drag(CPoint(20, 20), CPoint(70, 20), kLButton | kShift); // 50 right, fine
    EXPECT_NEAR(k->getValue(), 0.775f, 1e-5);
    // 380 pixels down would take 1.9 off 0.775; the value stops at 0.
    drag(CPoint(20, 20), CPoint(20, 400)); // far down: clamped
    EXPECT_EQ(k->getValue(), 0.0f);
    // The edit record starts with a begin and ends with an end for tag 5.
    EXPECT_EQ(rec.edits.front(), "begin 5");
    EXPECT_EQ(rec.edits.back(), "end 5");
}

TEST_F(FrameFixture, AltClickSetsDefaultAndControlClickDoesNot)
{
    auto* k = new CKnob(CRect(0, 0, 40, 40), &rec, 7);
    k->setDefaultValue(0.3f);
    k->setValue(0.9f);
    frame->addView(k);
    // Control with the left button neither restores the default nor, as the click has no move,
    // changes the value.
    click(CPoint(10, 10), kLButton | kControl);
    EXPECT_EQ(k->getValue(), 0.9f);
    click(CPoint(10, 10), kLButton | kAlt);
    EXPECT_EQ(k->getValue(), 0.3f);
    // Only the left button with kAlt and no other modifier counts as the default gesture; adding
    // kShift or using the right button does not.
    EXPECT_TRUE(k->checkDefaultValue(kLButton | kAlt));
    EXPECT_FALSE(k->checkDefaultValue(kLButton | kAlt | kShift));
    EXPECT_FALSE(k->checkDefaultValue(kRButton | kAlt));
}

TEST_F(FrameFixture, WheelStepsByIncrementAndIsFramedAsOneEdit)
{
    auto* k = new CKnob(CRect(0, 0, 40, 40), &rec, 9);
    k->setValue(0.5f);
    frame->addView(k);
    EXPECT_TRUE(frame->mouseWheel(CPoint(5, 5), 1.0f, 0));
    // An unmodified wheel step of 1.0 adds 0.1.
    EXPECT_NEAR(k->getValue(), 0.6f, 1e-6);
    // With kShift each step is 0.01, so -2.0 takes 0.02 off 0.6, giving 0.58.
    frame->mouseWheel(CPoint(5, 5), -2.0f, kShift);
    EXPECT_NEAR(k->getValue(), 0.58f, 1e-6);
    // Each wheel event is an edit of its own, with its own begin and end.
    EXPECT_EQ(rec.edits, (std::vector<std::string>{"begin 9", "end 9", "begin 9", "end 9"}));
    // The frame returns false when no view under the point takes the wheel.
    EXPECT_FALSE(frame->mouseWheel(CPoint(250, 150), 1.0f, 0)); // nothing there
}

TEST_F(FrameFixture, DisabledMouseGetsNeitherClickNorWheel)
{
    auto* k = new CKnob(CRect(0, 0, 40, 40), &rec, 9);
    // With mouse input off, the knob gets neither the click nor the wheel, and the frame reports
    // the wheel as unhandled.
    k->setMouseEnabled(false);
    frame->addView(k);
    click(CPoint(5, 5));
    EXPECT_FALSE(frame->mouseWheel(CPoint(5, 5), 1.0f, 0));
    EXPECT_TRUE(rec.values.empty());
}

TEST(AnimKnob, SnapsDownToWholeFramesAndInverseRunsBackwards)
{
    CAnimKnob k(CRect(0, 0, 10, 10), nullptr, 0, 140, 50, nullptr);
    // The offset is the value times 139, truncated to a whole number, times 50; for example 0.999
    // gives 138.861, so 138 * 50.
    EXPECT_EQ(k.frameOffsetFor(0.0f), 0);
    EXPECT_EQ(k.frameOffsetFor(1.0f), 139 * 50);
    EXPECT_EQ(k.frameOffsetFor(0.5f), 69 * 50); // 69.5 frames snap down
    EXPECT_EQ(k.frameOffsetFor(0.999f), 138 * 50);
    // The inverse bitmap runs the same offsets in reverse, so 0 maps to the last offset and 1 to
    // the first.
    k.setInverseBitmap(true);
    EXPECT_EQ(k.frameOffsetFor(0.0f), 139 * 50);
    EXPECT_EQ(k.frameOffsetFor(1.0f), 0);
}

TEST(MovieBitmap, FrameRoundsToNearest)
{
    struct Case {
        int frames;
        float value;
        int frame;
    };
    // The frame is the value times frames - 1, rounded to nearest and clamped: with 3 frames 0.25
    // gives 0.5 and so frame 1, 0.24 gives 0.48 and so 0, and 5.0 gives 10, clamped to 2; with 4
    // frames 0.25 gives 0.75 and so 1.
    for (const Case c : {Case{3, 0.25f, 1}, Case{3, 0.0f, 0}, Case{3, 1.0f, 2}, Case{4, 0.25f, 1}, Case{4, 0.1f, 0},
                         Case{3, 0.24f, 0}, Case{2, 0.5f, 1}, Case{4, -1.0f, 0}, Case{3, 5.0f, 2}}) {
        CMovieBitmap m(CRect(0, 0, 10, 10), nullptr, 0, c.frames, 10, nullptr);
        EXPECT_EQ(m.frameFor(c.value), c.frame) << c.frames << " frames, value " << c.value;
    }
}

TEST_F(FrameFixture, VerticalSwitchPicksPositionUnderPointerAndWheelSteps)
{
    // 260 pixels split into 5 cells of 52, and position p has value p / 4.
    auto* s = new CVerticalSwitch(CRect(0, 0, 25, 260), &rec, 28, 5, 52, 5, nullptr);
    frame->addView(s);
    click(CPoint(5, 130)); // third cell
    // y 130 lies in 104..155, position 2, so the value is 2 / 4.
    EXPECT_EQ(s->getValue(), 0.5f);
    // The value follows the pointer during a drag; y 259 is in the last cell, position 4.
    drag(CPoint(5, 10), CPoint(5, 259));
    EXPECT_EQ(s->getValue(), 1.0f);
    // A wheel step of 1.0 moves one position, here from 4 to 3.
    frame->mouseWheel(CPoint(5, 5), 1.0f, 0);
    EXPECT_EQ(s->getValue(), 0.75f);
    EXPECT_EQ(s->positionFor(0.75f), 3);
}

TEST_F(FrameFixture, VerticalSliderBottomStyleHasMinimumAtBottom)
{
    CBitmap* handle = new CBitmap(22, 33);
    // A 33-pixel handle in a 164-pixel slot: its top travels between 0 and 164 - 33 = 131.
    auto* s = new CVerticalSlider(CRect(97, 0, 118, 164), &rec, 5, 0, 164 - 33, handle, nullptr, CPoint(), kBottom);
    handle->forget();
    frame->addView(s);
    s->setValue(0.0f);
    // At the minimum the 22 by 33 handle sits at the bottom, its top at 131.
    EXPECT_EQ(s->handleRect(), CRect(97, 131, 119, 164));
    s->setValue(1.0f);
    EXPECT_EQ(s->handleRect().top, 0);
    // A click beside the handle centres it under the pointer.
    click(CPoint(100, 131 / 2 + 33 / 2));
    // The click at y 81 puts the handle top at 81 - 16 = 65, so the value is (131 - 65) / 131,
    // about 0.504.
    EXPECT_NEAR(s->getValue(), 0.5f, 0.01f);
    // Grabbing the handle keeps the grip: no jump.
    const float before = s->getValue();
    const CRect h = s->handleRect();
    // A press 3 pixels into the handle does not move it.
    frame->mouseDown(CPoint(100, h.top + 3), kLButton);
    EXPECT_FLOAT_EQ(s->getValue(), before);
    frame->mouseMoved(CPoint(100, h.top + 3 - 13), kLButton);
    frame->mouseUp(CPoint(100, h.top + 3 - 13), kLButton);
    // Moving 13 pixels up then raises the value by 13 over the 131-pixel travel.
    EXPECT_NEAR(s->getValue(), before + 13.0f / 131.0f, 1e-4);
}

TEST(HorizontalSlider, LeftStyleHasMinimumAtLeft)
{
    CBitmap* handle = new CBitmap(28, 21);
    // The handle's left edge travels from 178 to 178 + 126 - 28 - 1 = 275, with the minimum at the
    // left end.
    CHorizontalSlider s(CRect(178, 3, 304, 24), nullptr, 8, 178, 178 + 126 - 28 - 1, handle, nullptr, CPoint(), kLeft);
    handle->forget();
    s.setValue(0.0f);
    EXPECT_EQ(s.handleRect().left, 178);
    s.setValue(1.0f);
    EXPECT_EQ(s.handleRect().left, 275);
}

TEST(VuMeter, LitLedsAndFallOff)
{
    CVuMeter m(CRect(0, 0, 11, 164), nullptr, nullptr, 41, kVertical);
    m.setDecreaseStepValue(0.3f);
    EXPECT_EQ(m.litLeds(1.0f), 41);
    // Half of 41 lights 21; minus infinity and NaN light none.
    EXPECT_EQ(m.litLeds(0.5f), 21);
    EXPECT_EQ(m.litLeds(-std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(m.litLeds(std::numeric_limits<float>::quiet_NaN()), 0);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 11, 164);
    CDrawContext c(s);
    m.setValue(1.0f);
    m.draw(&c);
    // After a draw at value 1, the meter shows 1.
    EXPECT_EQ(m.getShownValue(), 1.0f);
    m.setValue(0.0f);
    m.draw(&c);
    EXPECT_NEAR(m.getShownValue(), 0.7f, 1e-6); // falls by the step per draw
    EXPECT_TRUE(m.isDirty());
    // The next three draws show 0.4, 0.1 and then 0, as the fall stops at the value; only then is
    // the meter no longer dirty.
    m.draw(&c);
    m.draw(&c);
    m.draw(&c);
    EXPECT_EQ(m.getShownValue(), 0.0f);
    EXPECT_FALSE(m.isDirty());
    cairo_surface_destroy(s);
}

TEST_F(FrameFixture, OptionMenuPickInSubmenuReportsThroughParentWithSubmenuIndex)
{
    auto* action = new COptionMenu(CRect(0, 0, 60, 30), &rec, 49, nullptr, nullptr, kNoTextStyle);
    auto* del = new COptionMenu(CRect(), &rec, 49, nullptr, nullptr, kNoTextStyle);
    action->addEntry("Current Preset");
    action->addSeparator();
    action->addEntry("Save");
    action->addEntry("Save As");
    del->addEntry("Mine");
    del->addEntry("Yours");
    // The entries are Current Preset, separator, Save, Save As and Delete, so the submenu is entry
    // 4; the separator counts in this index.
    action->addEntry(del, "Delete");
    del->forget(); // the entry keeps it
    frame->addView(action);
    // The chooser is called with the clicked menu and the point to open at, and its return is
    // taken as the pick: entry 1 of the submenu at entry 4.
    frame->setMenuChooser([&](COptionMenu* m, CPoint where) {
        EXPECT_EQ(m, action);
        EXPECT_EQ(where, CPoint(0, 30)); // below the menu
        return std::pair<COptionMenu*, int32_t>(m->getSubMenu(4), 1);
    });
    click(CPoint(5, 5));
    // Only the parent reports, once, under tag 49; its current is the submenu entry, and the
    // submenu's current is the picked entry.
    EXPECT_EQ(rec.tags, (std::vector<int32_t>{49}));
    EXPECT_EQ(action->getCurrent(), 4);
    EXPECT_EQ(action->getValue(), 4.0f);
    EXPECT_EQ(action->getSubMenu(4)->getCurrent(), 1);
    EXPECT_EQ(action->getSubMenu(4)->getCurrentEntry()->getTitle(), "Yours");
    int32_t index = -1;
    // getLastItemMenu gives the menu holding the pick and sets index to the pick's position in it.
    EXPECT_EQ(action->getLastItemMenu(index), action->getSubMenu(4));
    EXPECT_EQ(index, 1);
}

TEST_F(FrameFixture, OptionMenuEntriesSeparatorsAndDisabled)
{
    COptionMenu m(CRect(0, 0, 60, 30), &rec, 52);
    m.addEntry("Help");
    m.addEntry("-");
    m.addEntry("Buy Online");
    m.addEntry("Delete", -1, CMenuItem::kDisabled);
    // Index 0 inserts at the front, giving First, Help, separator, Buy Online, Delete; the title
    // "-" became a separator.
    m.addEntry("First", 0);
    ASSERT_EQ(m.getNbEntries(), 5);
    EXPECT_EQ(m.getEntry(0)->getTitle(), "First");
    EXPECT_TRUE(m.getEntry(2)->isSeparator());
    EXPECT_FALSE(m.getEntry(4)->isEnabled());
    EXPECT_TRUE(m.setCurrent(2, false)); // third entry not counting the separator
    // Counting only non-separators, 2 is Buy Online, which sits at index 3.
    EXPECT_EQ(m.getCurrent(), 3);
    EXPECT_TRUE(m.removeEntry(0));
    EXPECT_EQ(m.getNbEntries(), 4);
    // Index 9 is past the four entries, so choose fails.
    EXPECT_FALSE(m.choose(&m, 9));
    m.removeAllEntry();
    EXPECT_EQ(m.getNbEntries(), 0);
    EXPECT_EQ(m.getCurrent(), -1);
}

TEST_F(FrameFixture, TextEditTakesKeysAndCommitsOnReturn)
{
    auto* t = new CTextEdit(CRect(0, 0, 200, 20), &rec, 55, "New Preset");
    frame->addView(t);
    // A click on the field gives it focus and starts editing.
    click(CPoint(5, 5));
    ASSERT_EQ(frame->getFocusView(), t);
    EXPECT_TRUE(t->isEditing());
    VstKeyCode back{0, VKEY_BACK, 0};
    // Six backspaces take "Preset" off "New Preset", leaving "New ".
    for (int i = 0; i < 6; ++i)
        frame->keyDown(back);
    for (char ch : std::string("Lead"))
        frame->keyDown(VstKeyCode{ch, VKEY_NONE, 0});
    EXPECT_EQ(t->getText(), "New Lead");
    // Nothing is reported while typing; Return commits, ends editing, drops focus and reports tag
    // 55 once.
    EXPECT_TRUE(rec.tags.empty());
    frame->keyDown(VstKeyCode{0, VKEY_RETURN, 0});
    EXPECT_FALSE(t->isEditing());
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(rec.tags, (std::vector<int32_t>{55}));
}

// A text the program puts into an open field is selected whole: the first
// key replaces it or, for the editing keys, removes or leaves the selection.
TEST_F(FrameFixture, TextSetWhileEditingIsSelectedAndTypingReplacesIt)
{
    auto* t = new CTextEdit(CRect(0, 0, 200, 20), &rec, 55, "New Preset");
    frame->addView(t);
    struct Case {
        std::vector<VstKeyCode> keys;
        const char* expected;
    };
    const Case cases[] = {
        {{{'M', VKEY_NONE, 0}, {'e', VKEY_NONE, 0}}, "Me"},
        {{{0, VKEY_BACK, 0}}, ""},
        {{{0, VKEY_DELETE, 0}, {'x', VKEY_NONE, 0}}, "x"},
        {{{0, VKEY_LEFT, 0}, {'>', VKEY_NONE, 0}}, ">Type a name"},
        {{{0, VKEY_RIGHT, 0}, {'!', VKEY_NONE, 0}}, "Type a name!"},
    };
    for (const Case& c : cases) {
        frame->setFocusView(t);
        t->setText("Type a name");
        // setText while focused selects all 11 characters of the new text.
        EXPECT_EQ(t->getSelection(), (std::pair<size_t, size_t>{0, 11}));
        for (VstKeyCode key : c.keys)
            frame->keyDown(key);
        EXPECT_EQ(t->getText(), c.expected);
        // Escape ends the edit so the next case starts from a fresh focus.
        frame->keyDown(VstKeyCode{0, VKEY_ESCAPE, 0});
    }
    // Focus alone keeps the caret after the text; selectAll selects it.
    frame->setFocusView(t);
    EXPECT_EQ(t->getSelection(), (std::pair<size_t, size_t>{t->getText().size(), t->getText().size()}));
    t->selectAll();
    frame->keyDown(VstKeyCode{'Z', VKEY_NONE, 0});
    EXPECT_EQ(t->getText(), "Z");
}

// A key's character is a Unicode code point: any printable one goes into the
// text as UTF-8 and Backspace takes it out whole; the text stays within 255
// bytes. Control characters and numbers that are no character are not
// taken.
TEST_F(FrameFixture, TextEditTypesAnyPrintableCharacterAsUtf8)
{
    auto* t = new CTextEdit(CRect(0, 0, 200, 20), &rec, 55, "");
    frame->addView(t);
    constexpr int32_t kBackspace = -1;
    const std::string full(254, 'a');
    struct Case {
        std::string before;
        std::vector<int32_t> characters;
        std::string typed;
    };
    // 0xFC becomes two bytes and 0x1F3B8 four, and two backspaces take both off whole; after 254
    // bytes, 0xFC would make 256 and is left out while 'b' fits at 255; after 253 bytes, the two
    // bytes reach exactly 255.
    const Case cases[] = {
        {"", {'G', 'r', 0xFC, 'n'}, "Gr\xc3\xbcn"},
        {"", {0x142, 0x20AC, 0x3A9, 0x1F3B8}, "\xc5\x82\xe2\x82\xac\xce\xa9\xf0\x9f\x8e\xb8"},
        {"", {0xFC, 0x1F3B8, kBackspace, kBackspace, 'x'}, "x"},
        {full, {0xFC, 'b'}, full + "b"}, // two bytes more would be 256
        {full.substr(1), {0xFC}, full.substr(1) + "\xc3\xbc"},
    };
    for (const Case& c : cases) {
        t->setText(c.before);
        frame->setFocusView(t);
        for (int32_t character : c.characters)
            EXPECT_TRUE(frame->keyDown(character == kBackspace ? VstKeyCode{0, VKEY_BACK, 0}
                                                               : VstKeyCode{character, VKEY_NONE, 0}));
        EXPECT_EQ(t->getText(), c.typed);
        // Return commits, so the next case's setText starts on a closed field.
        frame->keyDown(VstKeyCode{0, VKEY_RETURN, 0});
    }
    frame->setFocusView(t);
    for (int32_t character : {0x1B, 0x7F, 0x85, 0x9F, 0xD800, 0x110000})
        EXPECT_FALSE(frame->keyDown(VstKeyCode{character, VKEY_NONE, 0})) << character;
    // The refused keys leave the text the last case committed.
    EXPECT_EQ(t->getText(), full.substr(1) + "\xc3\xbc");
}

TEST_F(FrameFixture, TextEditEscapeRestoresAndClickElsewhereEndsEditing)
{
    auto* t = new CTextEdit(CRect(0, 0, 200, 20), &rec, 55, "Clean");
    frame->addView(t);
    frame->setFocusView(t);
    frame->keyDown(VstKeyCode{'X', VKEY_NONE, 0});
    // Escape puts back the text from before the edit.
    frame->keyDown(VstKeyCode{0, VKEY_ESCAPE, 0});
    EXPECT_EQ(t->getText(), "Clean");
    frame->setFocusView(t);
    frame->keyDown(VstKeyCode{'!', VKEY_NONE, 0});
    // A click on empty frame space ends editing but keeps the typed text.
    click(CPoint(250, 150));
    EXPECT_FALSE(t->isEditing());
    EXPECT_EQ(t->getText(), "Clean!");
}

TEST_F(FrameFixture, SplashScreenShowsModalViewAndReportsZeroWhenClosed)
{
    // A control that reports a change on each press and asks for no move or up events.
    struct Clicky : CControl {
        using CControl::CControl;
        CMouseEventResult onMouseDown(CPoint&, const int32_t&) override
        {
            valueChanged();
            return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        }
    };
    auto* about = new Clicky(CRect(1, 0, 201, 100), nullptr, 0);
    auto* under = new CKnob(CRect(0, 0, 300, 200), &rec, 3);
    frame->addView(under);
    frame->addView(about);
    CSplashScreen splash(CRect(0, 0, 300, 200), &rec, 69, about);
    // The splash screen listens to the view it shows, so a click on that view closes the splash.
    about->setListener(&splash);
    // Opening makes about the frame's modal view and is not reported to rec.
    splash.splash();
    EXPECT_EQ(frame->getModalView(), about);
    EXPECT_EQ(splash.getValue(), 1.0f);
    frame->mouseWheel(CPoint(250, 150), 1.0f, 0); // the modal view blocks the knob
    EXPECT_TRUE(rec.values.empty());
    click(CPoint(50, 50));
    // Closing ends the modal state and reports tag 69 with value 0.
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(rec.tags, (std::vector<int32_t>{69}));
    EXPECT_EQ(rec.values, (std::vector<float>{0.0f}));
    EXPECT_TRUE(frame->isChild(about)); // the editor removes it
    EXPECT_TRUE(frame->removeView(about));
}

TEST(BaseObject, ContainerHoldsOneReferencePerChild)
{
    CFrame* frame = new CFrame(CRect(0, 0, 10, 10), nullptr);
    auto* v = new CView(CRect(0, 0, 5, 5));
    // new gives a count of 1, and remember makes it 2.
    v->remember();
    frame->addView(v);
    // addView leaves the count at 2, and removeView with false leaves it there too.
    EXPECT_EQ(v->getNbReference(), 2);
    frame->removeView(v, false);
    EXPECT_EQ(v->getNbReference(), 2);
    frame->addView(v);
    frame->forget();
    // Releasing the frame drops its one reference to the re-added view; the last forget drops the
    // test's.
    EXPECT_EQ(v->getNbReference(), 1);
    v->forget();
}

TEST(Bitmap, MissingResourceIsEmptyAndDrawsNothing)
{
    // An empty registry leaves id 4242 with no data.
    ClearPngResources();
    CBitmap b{CResourceDescription(4242)};
    EXPECT_FALSE(b.isLoaded());
    EXPECT_EQ(b.getWidth(), 0);
    EXPECT_EQ(b.getHeight(), 0);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    CDrawContext c(s);
    b.draw(&c, CRect(0, 0, 4, 4));
    // A new cairo image surface starts all zero, so a zero first pixel means nothing was drawn.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)), 0u);
    cairo_surface_destroy(s);
}

TEST(Bitmap, DecodesRegisteredPngAndRefusesGarbage)
{
    // A 2 x 1 PNG made by cairo: one opaque red pixel, one transparent.
    cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1);
    *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(src)) = 0xffff0000u;
    // cairo must be told of the direct write to the pixel data before it reads the surface.
    cairo_surface_mark_dirty(src);
    std::vector<unsigned char> png;
    // Each chunk cairo writes is appended to png.
    cairo_surface_write_to_png_stream(
        src,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<unsigned char>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(src);
    // Seven bytes that do not make a whole PNG.
    static const unsigned char garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const PngResource table[] = {{7, png.data(), png.size()}, {8, garbage, sizeof garbage}};
    // Ids 7 and 8 now resolve to these bytes.
    RegisterPngResources(table);
    CBitmap ok{CResourceDescription(7)};
    ASSERT_TRUE(ok.isLoaded());
    EXPECT_EQ(ok.getWidth(), 2);
    EXPECT_EQ(ok.getHeight(), 1);
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(ok.getSurface()));
    // cairo's ARGB32 keeps alpha in the top byte, so this is the opaque red pixel as written, and
    // the second pixel's alpha is 0.
    EXPECT_EQ(px[0], 0xffff0000u);
    EXPECT_EQ(px[1] >> 24, 0u);
    CBitmap broken{CResourceDescription(8)};
    // Bytes that fail to decode leave the bitmap unloaded.
    EXPECT_FALSE(broken.isLoaded());
    // Clearing keeps the registered ids out of other tests.
    ClearPngResources();
}

} // namespace
