// The control editors in a resource-less window bound to a test process:
// scripted drags and clicks, keys, the text pop-up's menu, touch and release.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "CControlView.h"
#include "CDialControlEditor.h"
#include "CEffectGroup.h"
#include "CNoResourceView.h"
#include "CPluginControl_Discrete.h"
#include "CPluginControl_Linear.h"
#include "CProcess.h"
#include "CProcessControlView.h"
#include "CRadioGroupControlEditor.h"
#include "CSliderControlEditor.h"
#include "CStaticTextView.h"
#include "CTextControlEditor.h"
#include "CTextPopupControlEditor.h"
#include "CViewPopupControlEditor.h"
#include "ResourceFileScope.h"
#include "SliderGeometry.h"
#include "ViewRegistry.h"
#include "hostlibs/HostDrawing.h"
#include "hostlibs/HostInput.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

// This test supplies no effect group: the process stands alone.
CEffectGroup* CreateEffectGroup()
{
    return nullptr;
}

namespace {

using kg::hostlibs::HostScript;
using Point = digiext::Point;

/** A process with a continuous gain (-24 to 24 dB) and a three-step mode,
 *  counting the host's touches and releases. */
class TestProcess final : public CProcess {
public:
    TestProcess()
    {
        AddControl(new CPluginControl_Linear(kg::FourCC("gain"), "Gain", -24.0, 24.0, 0.0, 0.0, true));
        AddControl(new CPluginControl_Discrete(kg::FourCC("mode"), "Mode", 0, 2, 0, true));
    }
    int32_t GetNumInputs(uint16_t* count) override
    {
        *count = 1;
        return 0;
    }
    int32_t GetNumOutputs(uint16_t* count) override
    {
        *count = 1;
        return 0;
    }
    int32_t TouchControl(int32_t index) override
    {
        ++touches[index];
        return CProcess::TouchControl(index);
    }
    int32_t ReleaseControl(int32_t index) override
    {
        ++releases[index];
        return CProcess::ReleaseControl(index);
    }
    /** The window the process shows (owned by the process from Initialize). */
    CPlugInView* CreatePlugInView() override { return window; }
    CPlugInView* window = nullptr;

    int32_t Value(int32_t index)
    {
        int32_t v = 0;
        GetControlValue(index, &v);
        return v;
    }
    int touches[3] = {};
    int releases[3] = {};
};

constexpr const char* kLibrary = "/opt/kg/libtoneplug.so";

const digiext::FileSpec* TestLibrary()
{
    static digiext::FileSpec spec;
    MakePlugInResourceFileSpec(kLibrary, &spec);
    return &spec;
}

void Put16(std::vector<uint8_t>& out, int16_t v)
{
    uint8_t b[2];
    std::memcpy(b, &v, 2);
    out.insert(out.end(), b, b + 2);
}

/** Dialog 300 (120 x 40) with item list 301: one slider, id 'Sldr', that
 *  names no control of its own. */
void AddPopupContent()
{
    std::vector<uint8_t> dialog;
    for (int16_t v : {0, 0, 40, 120})
        Put16(dialog, v);
    dialog.resize(18, 0);
    Put16(dialog, 301);
    HostScript::AddResource(kLibrary, kg::FourCC("DLOG"), 300, "", dialog);
    const std::string text = "!Slider[('Sldr')('NONE')()]";
    std::vector<uint8_t> list;
    Put16(list, 0); // one item
    list.resize(list.size() + 4, 0);
    for (int16_t v : {10, 10, 30, 110})
        Put16(list, v);
    list.push_back(4); // a control item
    list.push_back(uint8_t(text.size()));
    list.insert(list.end(), text.begin(), text.end());
    HostScript::AddResource(kLibrary, kg::FourCC("DITL"), 301, "", list);
}

constexpr int32_t kGain = 1;
constexpr int32_t kMode = 2;

EventRecord Press(Point where, uint16_t modifiers = 0)
{
    EventRecord e{};
    e.what = digiext::kMouseDown;
    e.where = where;
    e.modifiers = modifiers;
    return e;
}

EventRecord Key(uint8_t character)
{
    EventRecord e{};
    e.what = digiext::kKeyDown;
    e.message = character;
    return e;
}

/** The window: a slider, a dial and a text editor on the gain, a radio
 *  group of three buttons and a text pop-up on the mode, drawn offscreen. */
class EditorWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostScript::Reset();
        SetPlugInFileSpecSource(TestLibrary);
        AddPopupContent();
        ViewRegistry::RegisterStandardViewTypes();
        port = digiext::NewOffscreenPort(400, 200);
        root = new CNoResourceView(400, 200);
        slider = dynamic_cast<CSliderControlEditor*>(
            root->AddViewFromText("!Slider[('NoID')('gain')()]", 10, 10, 100, 20, true));
        dial = dynamic_cast<CDialControlEditor*>(
            root->AddViewFromText("!Dial[('NoID')('gain')()]", 120, 10, 60, 60, true));
        text = dynamic_cast<CTextControlEditor*>(
            root->AddViewFromText("!TextEditor[('NoID')('gain')]", 200, 10, 60, 18, true));
        radio = dynamic_cast<CRadioGroupControlEditor*>(
            root->AddViewFromText("!RadioGroup[('NoID')('mode')()]", 10, 100, 90, 20, true));
        popup = dynamic_cast<CTextPopupControlEditor*>(
            root->AddViewFromText("!TextPopup[('NoID')('mode')]", 200, 100, 80, 18, true));
        viewPopup = dynamic_cast<CViewPopupControlEditor*>(
            root->AddViewFromText("!ViewPopup[('NoID')('gain')(300 'Sldr')]", 300, 150, 40, 20, true));
        ASSERT_TRUE(slider && dial && text && radio && popup && viewPopup);
        for (int16_t i = 0; i < 3; ++i) {
            auto* button = static_cast<CCustomView*>(CCustomView::Create());
            button->SetRect(Rect{100, int16_t(10 + 30 * i), 120, int16_t(40 + 30 * i)});
            // Clicks pass through the buttons to the group.
            radio->AddSubview(button, true);
        }
        // The process opens its window (the editors bind to control views
        // made for their ids), then binds the views of its controls by id.
        process.window = root;
        ASSERT_EQ(process.Initialize(), 0);
        root->Activate();
        ASSERT_EQ(process.ConnectControlViews(port), 0);
        for (int32_t index : {kGain, kMode}) {
            uint32_t id = 0;
            process.GetControlID(index, &id);
            auto* view = dynamic_cast<CProcessControlView*>(root->FindViewByID(id));
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(view->GetInstance(), &process);
        }
    }
    void TearDown() override
    {
        HostScript::ClearInputScript();
        process.ConnectControlViews(nullptr);
        process.Uninitialize();
        digiext::DisposeOffscreenPort(port);
        SetPlugInFileSpecSource(nullptr);
    }

    /** One click: the button held over `path` (the first point is the press)
     *  and released at the last. */
    void Click(const std::vector<Point>& path, uint16_t modifiers = 0)
    {
        std::vector<HostScript::MouseSample> samples;
        for (const Point& p : path)
            samples.push_back({true, p});
        samples.push_back({false, path.back()});
        HostScript::ScriptMouse(samples);
        root->MouseDown(Press(path.front(), modifiers));
    }

    TestProcess process;
    digiext::GrafPtr port = nullptr;
    CNoResourceView* root = nullptr; // the process's window
    CSliderControlEditor* slider = nullptr;
    CDialControlEditor* dial = nullptr;
    CTextControlEditor* text = nullptr;
    CRadioGroupControlEditor* radio = nullptr;
    CTextPopupControlEditor* popup = nullptr;
    CViewPopupControlEditor* viewPopup = nullptr;
};

TEST_F(EditorWindowFixture, EditorsOfOneControlShareItsView)
{
    ASSERT_NE(slider->GetControlView(), nullptr);
    EXPECT_EQ(slider->GetControlView(), dial->GetControlView());
    EXPECT_EQ(slider->GetControlView(), text->GetControlView());
    EXPECT_EQ(radio->GetStepCount(), 3);
    // The text view shows the control's own formatting of its value.
    uint8_t shown[256];
    ASSERT_NE(text->GetTextView(), nullptr);
    text->GetTextView()->GetText(shown);
    uint8_t expected[256];
    process.GetControlValueText(kGain, process.Value(kGain), expected, 255);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(shown + 1), shown[0]),
              std::string(reinterpret_cast<char*>(expected + 1), expected[0]));
}

TEST_F(EditorWindowFixture, DialFollowsThePointersAngle)
{
    // The dial's centre is at (40, 150); the pointer's angle sets the value.
    struct Case {
        Point where;
        int32_t value;
    };
    const Case cases[] = {
        {{15, 150}, 0}, // straight up: the middle
        {{40, 175}, 20388 * 65536 + 40776}, // 90 degrees stretched to 112
        {{65, 150}, 0x7FFFFFFE}, // straight down: the clockwise end
        {{40, 125}, -20388 * 65536}, // 270 degrees: -112
    };
    int clicks = 0;
    for (const Case& c : cases) {
        process.SetControlValue(kGain, 0x12345678);
        Click({c.where, c.where});
        ++clicks;
        EXPECT_EQ(process.Value(kGain), c.value) << c.where.v << "," << c.where.h;
    }
    EXPECT_EQ(process.touches[kGain], clicks);
    EXPECT_EQ(process.releases[kGain], clicks);
}

TEST_F(EditorWindowFixture, SliderDragsRelativelyFinerWithCommandAndIgnoresTheGroove)
{
    process.SetControlValue(kGain, INT32_MIN);
    Rect thumb{};
    slider->GetThumbView()->GetRect(&thumb);
    EXPECT_EQ(thumb.left, 10);
    const Point grip{20, 17};
    // The whole travel (85 pixels) takes the value to the top.
    Click({grip, Point{20, 60}, Point{20, 17 + 85}});
    EXPECT_EQ(process.Value(kGain), INT32_MAX);
    slider->GetThumbView()->GetRect(&thumb);
    EXPECT_EQ(thumb.right, 110);

    // With the command key the same distance is a sixth of the range.
    process.SetControlValue(kGain, INT32_MIN);
    Click({grip, Point{20, 17 + 85}}, digiext::kCommandModifier);
    EXPECT_NEAR((double(process.Value(kGain)) - INT32_MIN) / 4294967295.0, 1.0 / 6.0, 1e-3);

    // A click on the groove, away from the thumb, does not jump.
    process.SetControlValue(kGain, INT32_MIN);
    Click({Point{20, 90}, Point{20, 95}});
    EXPECT_EQ(process.Value(kGain), INT32_MIN);
    EXPECT_EQ(process.touches[kGain], 3);
    EXPECT_EQ(process.releases[kGain], 3);
}

TEST_F(EditorWindowFixture, OptionClickResetsToTheDefault)
{
    process.SetControlValue(kGain, INT32_MAX);
    int32_t defaultValue = 0;
    process.GetControlDefaultValue(kGain, &defaultValue);
    // Released at once: the default is set all the same, and nothing tracks.
    HostScript::ScriptMouse({{false, Point{40, 150}}});
    root->MouseDown(Press(Point{40, 150}, digiext::kOptionModifier));
    EXPECT_EQ(process.Value(kGain), defaultValue);
    EXPECT_EQ(process.touches[kGain], 1);
    EXPECT_EQ(process.releases[kGain], 1);
}

TEST_F(EditorWindowFixture, AClickThatIsNoPressIsNeitherTouchedNorReleased)
{
    EventRecord notAPress = Press(Point{40, 150});
    notAPress.what = digiext::kNullEvent;
    HostScript::ScriptMouse({{false, Point{40, 150}}});
    dial->Click(notAPress);
    EXPECT_EQ(process.touches[kGain], 0);
    EXPECT_EQ(process.releases[kGain], 0);
}

TEST_F(EditorWindowFixture, RadioGroupSelectsOneStepPerClick)
{
    // Pressed on the second button and dragged over the third: only the second.
    Click({Point{110, 55}, Point{110, 85}});
    EXPECT_EQ(process.Value(kMode), CControlView::StepToValue(1, 3));
    EXPECT_EQ(radio->GetSelectedButton(), radio->GetFirstChild()->GetNextSibling());
    EXPECT_TRUE(radio->GetSelectedButton()->IsHilited());
    EXPECT_EQ(process.touches[kMode], 1);
    EXPECT_EQ(process.releases[kMode], 1);
}

TEST_F(EditorWindowFixture, TextEditorCommitsWhatTheControlReads)
{
    process.SetControlValue(kGain, INT32_MIN);
    HostScript::ScriptMouse({{false, Point{19, 230}}});
    root->MouseDown(Press(Point{19, 230}));
    ASSERT_TRUE(text->IsEditing());
    bool handled = false;
    root->KeyDown(Key('x'), &handled); // a letter the control does not take
    EXPECT_FALSE(handled);
    for (char c : std::string("12.5")) {
        root->KeyDown(Key(uint8_t(c)), &handled);
        EXPECT_TRUE(handled);
    }
    root->KeyDown(Key(13), &handled);
    EXPECT_FALSE(text->IsEditing());
    int32_t expected = 0;
    ASSERT_EQ(process.TextToControlValue(kGain, &expected, "12.5"), 0);
    EXPECT_EQ(process.Value(kGain), expected);

    // Escape discards what was typed.
    HostScript::ScriptMouse({{false, Point{19, 230}}});
    root->MouseDown(Press(Point{19, 230}));
    root->KeyDown(Key('3'), &handled);
    root->KeyDown(Key(27), &handled);
    EXPECT_EQ(process.Value(kGain), expected);
}

TEST_F(EditorWindowFixture, TextPopupOpensWithTheCurrentItemUnderThePointerOnASmallScreen)
{
    const Rect screen{0, 0, 160, 260};
    digiext::SetScreenRect(&screen);
    process.SetControlValue(kMode, CControlView::StepToValue(1, 3));
    // Pressed at (109, 250): the menu opens right of the pointer, is pushed
    // back inside the screen's 5-pixel margin, and item 2 lies under it.
    const Point press{109, 250};
    Click({press, press, Point{109 + 16, 235}});
    const PopupMenuPlacement& p = popup->GetPlacement();
    EXPECT_LE(p.menu.right, 255);
    EXPECT_GE(p.menu.left, 5);
    const int16_t item = popup->GetItemHeight();
    ASSERT_GT(item, 0);
    EXPECT_EQ((press.v - p.menu.top) / item, 1);
    // Released over the item below: the third step.
    EXPECT_EQ(process.Value(kMode), CControlView::StepToValue(2, 3));
    EXPECT_EQ(digiext::GetMenuHandle(CTextPopupControlEditor::kMenuID), nullptr);
    digiext::SetScreenRect(nullptr);
}

TEST_F(EditorWindowFixture, ViewPopupsInnerSliderFollowsTheControlOnlyWhileOpen)
{
    process.SetControlValue(kGain, INT32_MIN);
    CControlEditor* inner = viewPopup->GetInnerEditor(0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetControlView(), nullptr);
    // Pressed on the pop-up: it opens with the inner slider's thumb under the
    // pointer, and the press drags that thumb 42 pixels to the right.
    const Point press{160, 320};
    Click({press, Point{160, 341}, Point{160, 362}});
    EXPECT_EQ(process.Value(kGain), SliderGeometry::DragValue(INT32_MIN, 85, 42));
    EXPECT_EQ(inner->GetControlView(), nullptr);
    EXPECT_EQ(process.touches[kGain], process.releases[kGain]);
    EXPECT_GE(process.touches[kGain], 1);
    EXPECT_EQ(digiext::GetMenuHandle(CViewPopupControlEditor::kMenuID), nullptr);
}

} // namespace
