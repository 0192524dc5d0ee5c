// The editor's own parts, driven without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CPositionControl3DanimShadowPos.h"
#include "CZVNAnimKnob.h"
#include "CZVNDSPParameter.h"
#include "CZVNKolGrenFreeCtrlBaseSet.h"
#include "CZVNKolGrenFreeGUIContainer.h"
#include "EditorIdleTimer.h"
#include "ParameterValueText.h"
#include "SkinResources.h"
#include "hostlibs/HostRunLoop.h"
#include "hostlibs/WinTimers.h"
#include "platform/MessageSink.h"
#include "vstgui/vstgui.h"

#include <cairo.h>

namespace {

// Stands in for the platform message box: it records each message's text and answers Ok, so a test
// can count reports without any dialog.
struct RecordingSink : kg::platform::MessageSink {
    std::vector<std::string> texts;
    kg::platform::MessageAnswer Show(void*, const std::string&, const std::string& text, kg::platform::MessageIcon,
                                     kg::platform::MessageButtons) override
    {
        texts.push_back(text);
        return kg::platform::MessageAnswer::Ok;
    }
};

// Installs the recording sink for the scope's lifetime and clears the container's memory of ids
// already reported, so each test sees its own first report; the destructor removes the sink again.
struct SinkScope {
    RecordingSink sink;
    SinkScope()
    {
        kg::platform::SetMessageSink(&sink);
        CZVNGUIContainerInterface::ResetMissingReports();
    }
    ~SinkScope() { kg::platform::SetMessageSink(nullptr); }
};

} // namespace

// --- Value texts ---------------------------------------------------------

TEST(FormatParameterValue, TableOfCurvesAndValues)
{
    CZVNDSPParameter level(nullptr, "Left Speaker Output", "dB", -40, 20, 1, 0, 0);
    CZVNDSPParameter integer(nullptr, "Steps", "st", -10, 10, 1, 0, 1);
    CZVNDSPParameter list(nullptr, "Channel", {"A", "B", "C", "D", "E"}, 0);
    CZVNDSPParameter twoState(nullptr, "Mode", "", 0, 100, 1, 0, 2);
    CZVNDSPParameter snap(nullptr, "Gate", "dB", -60, 0, 1, 0, 5);
    CZVNDSPParameter offLow(nullptr, "Cut", "Hz", 20, 200, 1, 20, 7);
    CZVNDSPParameter offHigh(nullptr, "Top", "Hz", 2000, 20000, 1, 2000, 8);
    struct Case {
        const CZVNDSPParameter* p;
        bool name, unit;
        double value;
        std::string text;
    };
    // The rows show each kind's rules: one decimal for plain values (6.04 gives "6.0 dB"); halves
    // rounded away from zero for the integer kind (2.5 gives 3, -2.5 gives -3); a list index of
    // 2.4 gives "C", -0.7 still gives "A" and 7, past the end, gives empty text; a space is
    // written before the unit even when the unit is empty; "-Inf" at the snap kind's minimum;
    // "Off" at the default end of both off kinds.
    const Case cases[] = {
        {&level, true, true, -12.5, "Left Speaker Output: -12.5 dB"}, // negative shown as it is
        {&level, false, true, 6.04, "6.0 dB"},
        {&level, true, false, -40, "-40.0"},
        {&integer, false, true, 2.5, "3 st"},
        {&integer, false, true, -2.5, "-3 st"},
        {&list, false, false, 2.4, "C"},
        {&list, false, true, 2.4, " C"},
        {&list, false, false, 7, ""},
        {&list, false, false, -0.7, "A"},
        {&twoState, true, true, 50, "Mode: 50.0 "},
        {&snap, false, true, -60, "-Inf "},
        {&snap, false, false, -60, "-Inf"},
        {&snap, false, true, -59, "-59.0 dB"},
        {&offLow, false, true, 20, "Off "},
        {&offLow, false, true, 21, "21.0 Hz"},
        {&offHigh, false, true, 20000, "Off "},
        {&offHigh, false, true, 19999, "19999.0 Hz"},
    };
    // The message names the parameter and the value, so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(FormatParameterValue(*c.p, c.name, c.unit, c.value), c.text) << c.p->GetName() << " " << c.value;
}

TEST(FormatParameterValue, CurrentValueMarkerReadsTheParameter)
{
    CZVNDSPParameter level(nullptr, "Master Output", "dB", -40, 20, 1, 0, 0);
    level.SetValue(-7.0);
    // The marker and the omitted argument both read the value set just before (-7.0).
    EXPECT_EQ(FormatParameterValue(level, true, true, kCurrentParameterValue), "Master Output: -7.0 dB");
    EXPECT_EQ(FormatParameterValue(level, false, true), "-7.0 dB");
    // -1 is a value like any other now, not a request for the current one.
    EXPECT_EQ(FormatParameterValue(level, false, true, -1.0), "-1.0 dB");
}

// --- Control set utilities -----------------------------------------------

TEST(CtrlBaseSet, RegisteringATakenTagReleasesTheFirstControl)
{
    CZVNKolGrenFreeCtrlBaseSet set(nullptr, nullptr, nullptr, 1);
    auto* first = new CKnob(CRect(0, 0, 10, 10), nullptr, 25);
    first->remember(); // the test's own reference
    set.RegisterControl(25, first);
    auto* second = new CKnob(CRect(0, 0, 10, 10), nullptr, 25);
    set.RegisterControl(25, second);
    // Registering a second knob under tag 25 drops the set's reference to the first, leaving only
    // the test's own, and keeps a single entry.
    EXPECT_EQ(first->getNbReference(), 1);
    EXPECT_EQ(set.FindControl(25), second);
    EXPECT_EQ(set.GetControls().size(), 1u);
    EXPECT_EQ(set.FindControl(26), nullptr);
    first->forget();
}

TEST(CtrlBaseSet, MoveControlKeepsSizeAndMovesMouseArea)
{
    CZVNKolGrenFreeCtrlBaseSet set(nullptr, nullptr, nullptr, 1);
    auto* k = new CKnob(CRect(524, 333, 564, 373), nullptr, 25);
    set.RegisterControl(25, k);
    set.MoveControl(25, 633, 185);
    // The 40 x 40 size is kept: moving the top left from (524,333) to (633,185) gives
    // (633,185,673,225), and the mouse area follows it.
    EXPECT_EQ(k->getViewSize(), CRect(633, 185, 673, 225));
    EXPECT_EQ(k->getMouseableArea(), CRect(633, 185, 673, 225));
    set.MoveControl(99, 0, 0); // no control: nothing
}

TEST(CtrlBaseSet, DisplayStyle)
{
    CTextEdit t(CRect(42, 195, 250, 210), nullptr, 53);
    CZVNKolGrenFreeCtrlBaseSet::StyleDisplay(&t);
    EXPECT_EQ(t.getFont(), (CFontDesc{"Arial", 11, kNormalFace}));
    EXPECT_EQ(t.getFontColor(), (CColor{255, 255, 255, 255}));
    EXPECT_EQ(t.getBackColor(), (CColor{49, 49, 49, 0}));
    EXPECT_EQ(t.getFrameColor(), (CColor{49, 49, 49, 0}));
    EXPECT_EQ(t.getShadowColor(), (CColor{0, 0, 0, 255}));
    EXPECT_EQ(t.getHoriAlign(), kLeftText);
    // The display style turns the mouse off, so the field only shows values.
    EXPECT_FALSE(t.getMouseEnabled());
}

TEST(CtrlBaseSet, MeterValueIsSixtyDecibelScale)
{
    // The expected values fit 1 + dB/60 with dB = 20 log10(level): 0.1 is -20 dB, giving 2/3;
    // 0.001 is -60 dB, giving 0; 0 gives minus infinity.
    EXPECT_FLOAT_EQ(CZVNKolGrenFreeCtrlBaseSet::MeterValue(1.0f), 1.0f);
    EXPECT_NEAR(CZVNKolGrenFreeCtrlBaseSet::MeterValue(0.001f), 0.0f, 1e-6);
    EXPECT_NEAR(CZVNKolGrenFreeCtrlBaseSet::MeterValue(0.1f), 2.0f / 3.0f, 1e-6);
    EXPECT_EQ(CZVNKolGrenFreeCtrlBaseSet::MeterValue(0.0f), -std::numeric_limits<float>::infinity());
}

// --- Bitmap container ----------------------------------------------------

TEST(GUIContainer, PreloadsTheFiftyNinePanelBitmapsButNot500)
{
    // The sink is installed before loading, so the later check that no text was recorded proves
    // the preload reported no missing bitmap.
    SinkScope scope;
    CZVNKolGrenFreeGUIContainer c;
    c.Preload();
    EXPECT_EQ(c.GetBitmapCount(), 59);
    for (int32_t id : CZVNKolGrenFreeGUIContainer::PreloadIds())
        EXPECT_NE(c.GetBitmap(id), nullptr) << id;
    EXPECT_EQ(c.GetBitmap(500), nullptr);
    EXPECT_TRUE(scope.sink.texts.empty());
    // Sizes and frame layouts the panel relies on.
    struct Size {
        int32_t id, w, h;
    };
    for (const Size s :
         {Size{100, 61, 46},  Size{101, 155, 31}, Size{103, 122, 23},  Size{105, 61, 31},   Size{107, 94, 46},
          Size{109, 155, 62}, Size{110, 61, 62},  Size{112, 24, 46},   Size{200, 40, 32},   Size{201, 11, 169},
          Size{203, 60, 24},  Size{204, 93, 18},  Size{207, 56, 112},  Size{300, 50, 7000}, Size{301, 40, 5600},
          Size{400, 25, 260}, Size{450, 21, 164}, Size{451, 21, 28},   Size{452, 126, 21},  Size{453, 28, 21},
          Size{454, 21, 164}, Size{455, 22, 33},  Size{501, 246, 211}, Size{502, 657, 164}, Size{503, 960, 625},
          Size{900, 960, 625}}) {
        CBitmap* b = c.GetBitmap(s.id);
        ASSERT_NE(b, nullptr) << s.id;
        EXPECT_EQ(b->getWidth(), s.w) << s.id;
        EXPECT_EQ(b->getHeight(), s.h) << s.id;
    }
    // Ids 456 to 480 are the microphone pictures and shadows: each 60 to 69 wide, with a height
    // that is a whole number of 55-pixel frames.
    for (int32_t id = 456; id <= 480; ++id) {
        EXPECT_GE(c.GetBitmap(id)->getWidth(), 60) << id;
        EXPECT_LE(c.GetBitmap(id)->getWidth(), 69) << id;
        EXPECT_EQ(c.GetBitmap(id)->getHeight() % 55, 0) << id; // 55 frames
    }
    // 500 is made by the control set itself.
    CZVNKolGrenFreeCtrlBaseSet set(nullptr, nullptr, &c, 1);
    ASSERT_NE(set.GetBaseBitmap(), nullptr);
    EXPECT_EQ(set.GetBaseBitmap()->getWidth(), 960);
}

TEST(GUIContainer, LoadingAnIdTwiceReplacesAndReleasesOnce)
{
    // Preload is not called here, so the skin's PNGs are registered first for LoadBitmap to find
    // id 301.
    RegisterPngResources(SkinResources());
    CZVNKolGrenFreeGUIContainer c;
    ASSERT_EQ(c.LoadBitmap(301), 0);
    CBitmap* first = c.GetBitmap(301);
    first->remember();
    // The reload puts a new bitmap under 301 and drops the container's reference to the old one,
    // leaving only the test's.
    ASSERT_EQ(c.LoadBitmap(301), 0);
    EXPECT_NE(c.GetBitmap(301), first);
    EXPECT_EQ(first->getNbReference(), 1);
    first->forget();
}

TEST(GUIContainer, DestructionReleasesEveryBitmap)
{
    RegisterPngResources(SkinResources());
    auto c = std::make_unique<CZVNKolGrenFreeGUIContainer>();
    c->Preload();
    CBitmap* knob = c->GetBitmap(301);
    knob->remember();
    // One reference from the container and one from the test; destroying the container leaves one.
    EXPECT_EQ(knob->getNbReference(), 2);
    c.reset();
    EXPECT_EQ(knob->getNbReference(), 1);
    knob->forget();
}

TEST(GUIContainer, MissingIdIsLeftOutAndReportedOnce)
{
    SinkScope scope;
    RegisterPngResources(SkinResources());
    CZVNKolGrenFreeGUIContainer c;
    EXPECT_EQ(c.LoadBitmap(301), 0);
    EXPECT_EQ(c.LoadBitmap(4711), 1);
    // An unknown id answers 1 on each attempt, but only the first attempt posts a message, and
    // that message names the id.
    EXPECT_EQ(c.LoadBitmap(4711), 1);
    EXPECT_EQ(c.GetBitmap(4711), nullptr);
    ASSERT_EQ(scope.sink.texts.size(), 1u);
    EXPECT_NE(scope.sink.texts[0].find("4711"), std::string::npos);
    // A control built without its picture: no crash, nothing drawn.
    CAnimKnob knob(CRect(10, 10, 10, 10), nullptr, 26, 140, 0, c.GetBitmap(4711));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    CDrawContext ctx(s);
    knob.setValue(0.7f);
    knob.draw(&ctx);
    cairo_surface_destroy(s);
}

// --- Animated knob -------------------------------------------------------

TEST(AnimKnob, CompanionIsCentredOnTheKnob)
{
    auto* companion = new CBitmap(60, 120); // two frames of 60 x 60
    auto* strip = new CBitmap(40, 40 * 140);
    const float lamp = 1.0f;
    CZVNAnimKnob knob(CRect(100, 100, 140, 140), nullptr, 22, 140, 40, strip, CPoint(), companion, 2, &lamp, CPoint());
    // The knob spans 100..140, so its centre is 120; a 60-wide companion centred there spans
    // 90..150. The offset (3,-2) moves it by (-3,+2), to (87,92).
    EXPECT_EQ(knob.GetCompanionRect(), CRect(90, 90, 150, 150));
    CZVNAnimKnob moved(CRect(100, 100, 140, 140), nullptr, 22, 140, 40, strip, CPoint(), companion, 2, &lamp,
                       CPoint(3, -2));
    EXPECT_EQ(moved.GetCompanionRect(), CRect(87, 92, 147, 152));
    CZVNAnimKnob none(CRect(100, 100, 140, 140), nullptr, 22, 140, 40, strip, CPoint(), companion, 2, nullptr,
                      CPoint());
    // A null value pointer gives a knob with no companion.
    EXPECT_EQ(none.GetCompanion(), nullptr);
    companion->forget();
    strip->forget();
}

TEST(AnimKnob, CompanionFollowsItsValueAtTheNextDraw)
{
    auto* companion = new CBitmap(60, 120);
    auto* strip = new CBitmap(40, 40 * 140);
    float lamp = 0.0f;
    CZVNAnimKnob knob(CRect(100, 100, 140, 140), nullptr, 22, 140, 40, strip, CPoint(), companion, 2, &lamp, CPoint());
    // The knob holds its own references, so the test can release its own right after construction.
    companion->forget();
    strip->forget();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    CDrawContext ctx(s);
    knob.draw(&ctx);
    EXPECT_FALSE(knob.isDirty());
    lamp = 1.0f;
    // The knob reads the value through the pointer, so changing the lamp alone makes it dirty, and
    // its draw area widens to the companion's 90..150.
    EXPECT_TRUE(knob.isDirty()); // the next idle redraws it, companion included
    EXPECT_EQ(knob.getDrawArea(), CRect(90, 90, 150, 150));
    knob.draw(&ctx);
    EXPECT_EQ(knob.GetCompanion()->getValue(), 1.0f);
    EXPECT_FALSE(knob.isDirty());
    knob.SetFollowFlag(true);
    lamp = 0.0f;
    knob.draw(&ctx);
    // With the follow flag set, drawing leaves the companion at 1.0 although the lamp went back to
    // 0.
    EXPECT_EQ(knob.GetCompanion()->getValue(), 1.0f);
    cairo_surface_destroy(s);
}

// --- Microphone position control -----------------------------------------

namespace {

// Counts each value change the control reports.
struct MicListener : CControlListener {
    int changes = 0;
    void valueChanged(CControl*) override { ++changes; }
};

struct MicFixture : ::testing::Test {
    std::vector<CBitmap*> pictures, shadows;
    MicListener listener;
    // The frame owns the control once it is added; forgetting the frame in the destructor frees
    // both.
    CFrame* frame = new CFrame(CRect(0, 0, 400, 300), nullptr);
    CPositionControl3DanimShadowPos* mic = nullptr;

    void Build(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Each picture is one pixel narrower than the last (64, 63, 62, 61), so a test can
            // tell which one is shown; each is 10 frames of 55 pixels tall.
            pictures.push_back(new CBitmap(64 - i, 55 * 10));
            shadows.push_back(new CBitmap(64 - i, 55 * 10));
        }
        mic = new CPositionControl3DanimShadowPos(CRect(50, 20, 296, 231), &listener, 37, pictures, shadows, 55, 55, 10,
                                                  7);
        for (CBitmap* b : pictures)
            b->forget();
        for (CBitmap* b : shadows)
            b->forget();
        // The pointer maps to positions only inside this 40 x 43 area at (198,72).
        mic->SetArea(CRect(198, 72, 238, 115)); // 40 x 43
        frame->addView(mic);
    }
    void SetUp() override { Build(4); }
    ~MicFixture() override { frame->forget(); }
};

TEST_F(MicFixture, DragMapsPointerToPositionWithinTheArea)
{
    struct Case {
        CPoint where;
        float x, y;
    };
    // X runs left to right and Y bottom to top: (218,93) gives x = 20/40 = 0.5 and y = 1 - 21/43.
    // Points outside the area clamp, so (60,225) gives (0,0) and (290,25) gives (1,1).
    for (const Case c :
         {Case{{198, 72}, 0.0f, 1.0f}, Case{{238, 115}, 1.0f, 0.0f}, Case{{218, 93}, 0.5f, 1.0f - 21.0f / 43},
          Case{{60, 225}, 0.0f, 0.0f}, Case{{290, 25}, 1.0f, 1.0f}}) {
        frame->mouseDown(c.where, kLButton);
        frame->mouseUp(c.where, kLButton);
        EXPECT_NEAR(mic->GetX(), c.x, 1e-6) << c.where.h << "," << c.where.v;
        EXPECT_NEAR(mic->GetY(), c.y, 1e-6) << c.where.h << "," << c.where.v;
    }
}

TEST_F(MicFixture, ControlDragIsATenthOfTheMovement)
{
    frame->mouseDown(CPoint(198, 93), kLButton); // X = 0
    frame->mouseUp(CPoint(198, 93), kLButton);
    frame->mouseDown(CPoint(218, 93), kLButton | kControl); // no jump with Control
    EXPECT_EQ(mic->GetX(), 0.0f);
    frame->mouseMoved(CPoint(238, 93), kLButton | kControl); // to the right edge
    frame->mouseUp(CPoint(238, 93), kLButton | kControl);
    // With Control held the press does not jump to the pointer, and the drag to the right edge
    // moves X only to 0.1.
    EXPECT_NEAR(mic->GetX(), 0.1f, 1e-6);
}

TEST_F(MicFixture, WheelStepsDistanceWithinRange)
{
    struct Case {
        float distance;
        int32_t buttons;
        float z;
    };
    float z = 0.0f;
    // The wheel steps Z by 0.1 per unit, or 0.01 with Control, clamped to 0..1: 0.1, then 0.11,
    // then 0.11 - 0.2 clamps to 0, 30 clamps to 1, and -0.01 gives 0.99.
    for (const Case c : {Case{1, 0, 0.1f}, Case{1, kControl, 0.11f}, Case{-2, 0, 0.0f}, Case{30, 0, 1.0f},
                         Case{-1, kControl, 0.99f}}) {
        frame->mouseWheel(CPoint(100, 100), c.distance, c.buttons);
        z = mic->GetZ();
        EXPECT_NEAR(z, c.z, 1e-6) << c.distance;
    }
    // Every wheel event is reported, the clamped ones included.
    EXPECT_EQ(listener.changes, 5);
}

TEST_F(MicFixture, DefaultClickRestoresDefaultsWithoutMoveEvents)
{
    mic->SetDefaults(0.5f, 0.25f, 0.75f);
    frame->mouseDown(CPoint(200, 80), kLButton);
    frame->mouseUp(CPoint(200, 80), kLButton);
    const int before = listener.changes;
    // Alt restores the defaults on the press, and the rest of that drag is not delivered.
    frame->mouseDown(CPoint(230, 110), kLButton | kAlt);
    frame->mouseMoved(CPoint(199, 73), kLButton | kAlt); // not delivered
    frame->mouseUp(CPoint(199, 73), kLButton | kAlt);
    EXPECT_EQ(mic->GetX(), 0.5f);
    EXPECT_EQ(mic->GetY(), 0.25f);
    EXPECT_EQ(mic->GetZ(), 0.75f);
    EXPECT_EQ(listener.changes, before + 1); // reported once, so the parameters follow
}

TEST_F(MicFixture, DistancePicksPictureAndShift)
{
    struct Case {
        float z;
        CPoint offset;
        int picture;
    };
    // With four pictures, distance 0.5 shows picture 0 shifted by (-3,3), 0.75 shows picture 2 at
    // (-16,16) and 1 shows picture 3 at (-30,30); 2 is clamped and read back as 1.
    for (const Case c : {Case{0.5f, {-3, 3}, 0}, Case{1.0f, {-30, 30}, 3}, Case{0.0f, {0, 0}, 0},
                         Case{0.75f, {-16, 16}, 2}, Case{2.0f, {-30, 30}, 3}}) {
        mic->SetDistance(c.z);
        EXPECT_EQ(mic->GetPictureOffset(), c.offset) << c.z;
        EXPECT_EQ(mic->GetPictureIndex(), c.picture) << c.z;
    }
    EXPECT_EQ(mic->GetZ(), 1.0f);
}

TEST_F(MicFixture, FrameValueSetsBothStripsAndIsKeptAcrossPictures)
{
    mic->SetFrameValue(0.5f);
    mic->SetDistance(1.0f);
    EXPECT_EQ(mic->GetPictureView()->getValue(), 0.5f);
    EXPECT_EQ(mic->GetShadowView()->getValue(), 0.5f);
    EXPECT_EQ(mic->GetPictureView()->getHeight(), 10);
    // Values above 1 clamp to 1; the earlier 0.5 survived the switch of picture at distance 1.
    mic->SetFrameValue(3.0f);
    EXPECT_EQ(mic->GetPictureView()->getValue(), 1.0f);
}

TEST(Microphone, PanelListsOfNineteenUseNineteenSteps)
{
    // The panel's lists: 456 five times, 457 three, 458 four, 459 two, 460
    // three, 461 two; shadows 462 to 480.
    std::vector<CBitmap*> distinct, pictures, shadows;
    for (int i = 0; i < 6; ++i)
        distinct.push_back(new CBitmap(69 - i, 55 * 4));
    const int repeats[] = {5, 3, 4, 2, 3, 2};
    for (int i = 0; i < 6; ++i)
        for (int r = 0; r < repeats[i]; ++r)
            pictures.push_back(distinct[static_cast<size_t>(i)]);
    for (int i = 0; i < 19; ++i)
        shadows.push_back(new CBitmap(69 - i / 2, 55 * 4));
    CPositionControl3DanimShadowPos mic(CRect(0, 0, 246, 211), nullptr, 37, pictures, shadows, 55, 55, 10, 7);
    // The count is of list entries, 19, not of distinct bitmaps, 6.
    EXPECT_EQ(mic.GetPictureCount(), 19);
    struct Case {
        float z;
        int picture; // first list entry showing the same bitmap
        int shadowWidth;
    };
    for (const Case c :
         {Case{0.0f, 0, 69}, Case{0.5f, 0, 69}, Case{0.6f, 5, 67}, Case{0.8f, 12, 63}, Case{1.0f, 17, 60}}) {
        mic.SetDistance(c.z);
        EXPECT_EQ(mic.GetPictureIndex(), c.picture) << c.z;
        EXPECT_EQ(mic.GetShadowView()->getBackground()->getWidth(), c.shadowWidth) << c.z;
    }
    // Only the distinct pictures are released, since the list repeats them.
    for (CBitmap* b : distinct)
        b->forget();
    for (CBitmap* b : shadows)
        b->forget();
}

// --- Idle timers ---------------------------------------------------------

uint64_t fakeNow = 0;
// The loop reads this clock, so time moves only when the fixture advances it.
uint64_t FakeClock()
{
    return fakeNow;
}

struct CountingEditor : PluginGUIEditor {
    CountingEditor() : PluginGUIEditor(nullptr) { }
    int idles = 0;
    void idle() override { ++idles; }
};

struct TimerFixture : ::testing::Test {
    kg::hostlibs::EventLoop loop{&FakeClock};
    void SetUp() override
    {
        fakeNow = 0;
        kg::hostlibs::SetHostRunLoop(&loop);
    }
    void TearDown() override { kg::hostlibs::SetHostRunLoop(nullptr); }
    void Advance(uint64_t ms)
    {
        // Steps of 10 ms, running the due timers at each step, so a 100 ms timer fires on that
        // grid.
        for (uint64_t t = 0; t < ms; t += 10) {
            fakeNow += 10;
            loop.RunDueTimers();
        }
    }
};

TEST_F(TimerFixture, StartTwiceStopOnce)
{
    CountingEditor editor;
    EditorIdleTimer timer(100, &editor);
    EXPECT_TRUE(timer.Start());
    // A second Start answers true but adds no timer.
    EXPECT_TRUE(timer.Start());
    EXPECT_EQ(loop.TimerCount(), 1);
    EXPECT_EQ(EditorIdleTimer::RunningIdleTimers().size(), 1u);
    EXPECT_TRUE(timer.Stop());
    EXPECT_EQ(loop.TimerCount(), 0);
    EXPECT_TRUE(EditorIdleTimer::RunningIdleTimers().empty());
    EXPECT_FALSE(timer.Stop());
}

TEST_F(TimerFixture, TwoEditorsEachIdleEveryHundredMilliseconds)
{
    CountingEditor a, b;
    EditorIdleTimer ta(100, &a), tb(100, &b);
    ASSERT_TRUE(ta.Start());
    Advance(50);
    ASSERT_TRUE(tb.Start());
    Advance(1000);
    // Timer a starts at 0 and fires at 100..1000; timer b starts at 50 and fires at 150..1050: ten
    // each. After a stops, b fires at 1150, 1250 and 1350, reaching 13.
    EXPECT_EQ(a.idles, 10);
    EXPECT_EQ(b.idles, 10);
    ta.Stop();
    Advance(300);
    EXPECT_EQ(a.idles, 10);
    EXPECT_EQ(b.idles, 13);
}

TEST_F(TimerFixture, UnknownIdIsIgnoredAndDestructionStops)
{
    CountingEditor editor;
    {
        EditorIdleTimer timer(100, &editor);
        timer.Start();
        // An id that belongs to no running timer is ignored; the timer's own id calls its editor's
        // idle once.
        EditorIdleTimer::TimerProc(nullptr, WM_TIMER, timer.GetId() + 1000, 0);
        EXPECT_EQ(editor.idles, 0);
        EditorIdleTimer::TimerProc(nullptr, WM_TIMER, timer.GetId(), 0);
        EXPECT_EQ(editor.idles, 1);
    }
    // Leaving the scope destroys the timer, which stops it and removes it from the loop.
    EXPECT_TRUE(EditorIdleTimer::RunningIdleTimers().empty());
    EXPECT_EQ(loop.TimerCount(), 0);
}

TEST(IdleTimer, WithoutHostLoopDoesNotStart)
{
    kg::hostlibs::SetHostRunLoop(nullptr);
    CountingEditor editor;
    EditorIdleTimer timer(100, &editor);
    // With no host run loop installed, Start fails and the timer stays stopped.
    EXPECT_FALSE(timer.Start());
    EXPECT_FALSE(timer.IsRunning());
}

} // namespace
