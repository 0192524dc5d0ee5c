// The amp panel's editor in process, on an offscreen frame: the display
// texts, the touch and release around a user's edit, the preset menus with
// Save As, overwrite and delete against the preset file, a preset chosen in
// the menu changing the sound, and the window path's edge cases.
#include "CNoResourceView.h"
#include "CZVNEffectCustomUI.h"
#include "CZVNEffectView.h"
#include "ViewRegistry.h"
#include "CZVNEffectProcessRTAS.h"
#include "CZVNKolGrenFreeCommonGUI.h"
#include "CZVNKolGrenFreeGUIEditor.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "CZVNPlistDocument.h"
#include "CZVNPresetSaveContainer.h"
#include "CProcessGroupInterface.h"
#include "CTextEditEditor.h"
#include "hostlibs/HostPort.h"
#include "hostlibs/HostScript.h"
#include "hostlibs/HostStartPreset.h"
#include "hostlibs/HostWindowPreference.h"
#include "CDAEError.h"
#include "ControlValueMapping.h"
#include "PresetEntry.h"
#include "PresetMenuManager.h"
#include "vstgui/CFrame.h"
#include "vstgui/COptionMenu.h"
#include "vstgui/CTextEdit.h"

#include "TempDir.h"

#include <platform/MessageSink.h>
#include <platform/UrlOpener.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Last: Xlib defines macros (None, Bool) that other headers use as names.
#include <X11/Xlib.h>

namespace {

using Panel = CZVNKolGrenFreeCommonGUI;

class IsolatedHome {
public:
    IsolatedHome()
        : home_("HOME", dir_.path().string()), config_("XDG_CONFIG_HOME", (dir_.path() / "config").string()),
          configDirs_("XDG_CONFIG_DIRS", (dir_.path() / "etc").string())
    {
    }

private:
    kgtest::TempDir dir_;
    kgtest::ScopedEnv home_;
    kgtest::ScopedEnv config_;
    kgtest::ScopedEnv configDirs_;
};

/** Answers message boxes from a script (Yes when the script is empty). */
class ScriptedSink : public kg::platform::MessageSink {
public:
    kg::platform::MessageAnswer Show(void*, const std::string&, const std::string& text, kg::platform::MessageIcon,
                                     kg::platform::MessageButtons) override
    {
        texts.push_back(text);
        if (answers.empty())
            return kg::platform::MessageAnswer::Yes;
        const auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<kg::platform::MessageAnswer> answers;
    std::vector<std::string> texts;
};

/** A real-time process that records what the host would see of edits. */
class RecordingRTAS : public CZVNEffectProcessRTAS {
public:
    RecordingRTAS()
    {
        inputCount = 2;
        outputCount = 2;
        CreateControls();
    }
    int32_t TouchControl(int32_t index) override
    {
        events.push_back("touch " + std::to_string(index));
        return CZVNEffectProcessRTAS::TouchControl(index);
    }
    int32_t ReleaseControl(int32_t index) override
    {
        events.push_back("release " + std::to_string(index));
        return CZVNEffectProcessRTAS::ReleaseControl(index);
    }
    int32_t SetControlValue(int32_t index, int32_t value) override
    {
        if (index >= 5)
            events.push_back("value " + std::to_string(index));
        return CZVNEffectProcessRTAS::SetControlValue(index, value);
    }
    int32_t DoIdle(EventRecord* event) override
    {
        events.push_back(event == nullptr ? "idle" : "idle with event");
        return CZVNEffectProcessRTAS::DoIdle(event);
    }
    std::vector<std::string> events;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kg::platform::SetMessageSink(&sink);
        ui = dynamic_cast<CZVNEffectCustomUI*>(process.EnsureCustomUI());
        ASSERT_NE(ui, nullptr);
        editor = ui->GetEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->open(nullptr));
        frame = editor->getFrame();
        set = editor->GetControlSet();
        menus = &set->GetPresetMenuManager();
    }
    void TearDown() override { kg::platform::SetMessageSink(nullptr); }

    CControl* Control(int32_t tag) { return set->FindControl(tag); }
    COptionMenu* Menu(int32_t tag) { return dynamic_cast<COptionMenu*>(Control(tag)); }
    CTextEdit* Field() { return dynamic_cast<CTextEdit*>(Control(Panel::kNameFieldTag)); }
    CZVNMesaBoogieDualRectFreeDSP& Dsp() { return *(instance ? *instance : process).GetAmpModel(); }
    /** Closes the editor and opens the editor of a new instance, which finds
     *  `text` as the user's preset file; forgets the messages so far. */
    void OpenInstanceOver(const std::string& text)
    {
        editor->close();
        std::ofstream(PresetPath(), std::ios::binary | std::ios::trunc) << text;
        OpenInstanceOverWhatIsThere();
    }
    void OpenInstanceOverWhatIsThere()
    {
        sink.texts.clear();
        instance = std::make_unique<RecordingRTAS>();
        ui = dynamic_cast<CZVNEffectCustomUI*>(instance->EnsureCustomUI());
        ASSERT_NE(ui, nullptr);
        editor = ui->GetEditor();
        ASSERT_TRUE(editor->open(nullptr));
        frame = editor->getFrame();
        set = editor->GetControlSet();
        menus = &set->GetPresetMenuManager();
    }
    std::string PresetPath() { return process.GetPresetDocument()->GetPath(); }
    void Click(int32_t x, int32_t y)
    {
        frame->mouseDown(CPoint(x, y), kLButton);
        frame->mouseUp(CPoint(x, y), kLButton);
    }
    /** Chooses an entry of the action menu as the user does. */
    void Action(int32_t entry)
    {
        COptionMenu* action = Menu(Panel::kActionMenuTag);
        action->setCurrent(entry);
        editor->valueChanged(action);
    }
    void SaveAs(const std::string& name)
    {
        Action(PresetMenuManager::kSaveAsEntry);
        Field()->setText(name);
        Press(Panel::kSaveCommitTag);
    }
    /** Types the characters on the keyboard, into the field that has it. */
    void Type(const std::string& keys)
    {
        for (char c : keys) {
            VstKeyCode key;
            key.character = static_cast<unsigned char>(c);
            frame->keyDown(key);
        }
    }
    void Press(int32_t tag)
    {
        for (int32_t i = 0; i < set->GetSaveContainer()->getNbViews(); ++i) {
            auto* button = dynamic_cast<CControl*>(set->GetSaveContainer()->getView(i));
            if (button && button->getTag() == tag) {
                button->setValue(1.0f);
                editor->valueChanged(button);
                button->setValue(0.0f);
            }
        }
    }
    std::vector<std::string> MenuTitles(COptionMenu* menu)
    {
        std::vector<std::string> titles;
        for (int32_t i = 0; i < menu->getNbEntries(); ++i)
            titles.push_back(menu->getEntry(i)->getTitle());
        return titles;
    }

    IsolatedHome home;
    ScriptedSink sink;
    RecordingRTAS process;
    std::unique_ptr<RecordingRTAS> instance; // one opened later, by OpenInstanceOver
    CZVNEffectCustomUI* ui = nullptr;
    CZVNKolGrenFreeGUIEditor* editor = nullptr;
    CFrame* frame = nullptr;
    Panel* set = nullptr;
    PresetMenuManager* menus = nullptr;
};

TEST_F(EditorTest, DisplayTexts)
{
    EXPECT_EQ(editor->GetLine1(), "Welcome to Zelvorn ");
    EXPECT_EQ(editor->GetLine2(), "kolGren Free");
    struct Case {
        int32_t index;
        double plain; // the DSP parameter's value (NaN: keep)
        float shown; // the value handed to setParameter
        const char* line1;
        const char* line2;
    };
    const double keep = std::nan("");
    const Case cases[] = {
        {12, 50.0, 0.5f, "Left Speaker Pan", "Center"},        {12, 52.0, 0.52f, "Left Speaker Pan", "Right 52 %"},
        {20, 30.0, 0.3f, "Right Speaker Pan", "Left 70 %"},    {18, keep, 1.0f, "Right Distance", "1.00 m (39.37 \")"},
        {10, keep, 0.5f, "Left Distance", "0.16 m (6.30 \")"}, {10, keep, 0.0f, "Left Distance", "0.00 m (0.00 \")"},
    };
    for (const Case& c : cases) {
        if (!std::isnan(c.plain))
            Dsp().FindParameter(c.index)->SetValue(c.plain);
        editor->setParameter(c.index, c.shown);
        EXPECT_EQ(editor->GetLine1(), c.line1) << c.index;
        EXPECT_EQ(editor->GetLine2(), c.line2) << c.index;
    }
    // The host's controls: bypass, input mode and quality show the DSP's
    // state and set their lamps.
    const std::pair<float, const char*> toggles[] = {{1.0f, "Effect Off"}, {0.0f, "Effect On"}};
    for (auto [v, text] : toggles) {
        process.SetControlValue(1, FloatToControlValue(v));
        editor->setParameter(1, v);
        EXPECT_EQ(editor->GetLine1(), text);
        EXPECT_EQ(editor->GetLine2(), "");
    }
    EXPECT_FLOAT_EQ(Control(Panel::kBypassLampTag)->getValue(), 0.0f);
    const std::pair<float, const char*> inputs[] = {{0.0f, "Left Input"}, {0.4f, "Dual Input"}, {0.8f, "Right Input"}};
    for (auto [v, text] : inputs) {
        process.SetControlValue(2, FloatToControlValue(v));
        editor->setParameter(2, v);
        EXPECT_EQ(editor->GetLine1(), text);
    }
    const std::pair<float, const char*> qualities[] = {
        {0.0f, "Normal Quality"}, {0.4f, "High Quality"}, {0.8f, "Very High Quality"}};
    for (auto [v, text] : qualities) {
        process.SetControlValue(3, FloatToControlValue(v));
        editor->setParameter(3, v);
        EXPECT_EQ(editor->GetLine1(), text);
    }
    EXPECT_FLOAT_EQ(Control(Panel::kQualityLampTag)->getValue(), 0.75f);
    // A display suspended (before a settings chunk) moves controls only.
    editor->SetDisplayEnabled(false);
    editor->setParameter(29, 0.25f);
    EXPECT_EQ(editor->GetLine1(), "Very High Quality");
    EXPECT_FLOAT_EQ(Control(29)->getValue(), 0.25f);
}

TEST_F(EditorTest, InputButtonCyclesDualRightLeft)
{
    process.SetControlValue(2, FloatToControlValue(0.0f));
    const char* expected[] = {"Dual Input", "Right Input", "Left Input"};
    for (const char* text : expected) {
        Click(86, 264); // the Input button
        EXPECT_EQ(editor->GetLine1(), text);
    }
    // A release alone (value 0) of Bypass changes nothing.
    CControl* bypass = Control(1);
    bypass->setValue(0.0f);
    editor->valueChanged(bypass);
    EXPECT_FALSE(Dsp().IsBypassed());
}

TEST_F(EditorTest, KnobDragIsOneTouchValuesReleaseAndIndex34IsNeverTouched)
{
    process.events.clear();
    const double before = Dsp().FindParameter(29)->GetNormalized();
    frame->mouseDown(CPoint(366, 205), kLButton); // the Gain knob, control 29
    frame->mouseMoved(CPoint(366, 190), kLButton);
    frame->mouseMoved(CPoint(366, 170), kLButton);
    frame->mouseUp(CPoint(366, 170), kLButton);
    ASSERT_GE(process.events.size(), 3u);
    EXPECT_EQ(process.events.front(), "touch 29");
    EXPECT_EQ(process.events.back(), "release 29");
    for (size_t i = 1; i + 1 < process.events.size(); ++i)
        EXPECT_EQ(process.events[i], "value 29");
    EXPECT_GT(Dsp().FindParameter(29)->GetNormalized(), before);

    process.events.clear();
    Click(878, 215); // the model button, control 34
    ASSERT_FALSE(process.events.empty());
    for (const std::string& e : process.events)
        EXPECT_EQ(e, "value 34");
}

TEST_F(EditorTest, SaveAsWithScriptedAnswersWritesThePresetFile)
{
    const std::string path = process.GetPresetDocument()->GetPath();
    Dsp().FindParameter(29)->SetNormalized(0.8);
    SaveAs("My Tone");
    EXPECT_FALSE(menus->IsInNameEntry());
    EXPECT_NE(ReadFile(path).find("<string>My Tone</string>"), std::string::npos);
    EXPECT_EQ(MenuTitles(Menu(Panel::kPresetMenuTag)).back(), "My Tone");
    EXPECT_EQ(Dsp().GetCurrentPreset()->GetName(), "My Tone");
    EXPECT_EQ(menus->GetUserCount(), 1);

    // The name of a factory preset is refused; entry stays open.
    SaveAs("Clean");
    EXPECT_TRUE(menus->IsInNameEntry());
    ASSERT_FALSE(sink.texts.empty());
    EXPECT_EQ(sink.texts.back(), "Built-in preset cannot be overwritten");
    Press(Panel::kSaveCancelTag);
    EXPECT_FALSE(menus->IsInNameEntry());

    // An existing user preset: No keeps the file, Yes overwrites in place.
    Dsp().FindParameter(29)->SetNormalized(0.2);
    const std::string before = ReadFile(path);
    sink.answers = {kg::platform::MessageAnswer::No};
    SaveAs("My Tone");
    EXPECT_EQ(sink.texts.back(), "Preset already exists. Do you want to overwrite it?");
    EXPECT_TRUE(menus->IsInNameEntry());
    EXPECT_EQ(ReadFile(path), before);
    sink.answers = {kg::platform::MessageAnswer::Yes};
    Press(Panel::kSaveCommitTag);
    EXPECT_FALSE(menus->IsInNameEntry());
    EXPECT_NE(ReadFile(path), before);
    EXPECT_EQ(menus->GetUserCount(), 1);
}

TEST_F(EditorTest, SaveAsTakesTheTypedNameInPlaceOfThePrompt)
{
    const std::string path = process.GetPresetDocument()->GetPath();
    auto backspace = [&] {
        VstKeyCode key;
        key.virt = VKEY_BACK;
        frame->keyDown(key);
    };
    // Nothing typed over the prompt, or the prompt erased: no name, nothing
    // saved, the entry stays open for a name.
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    const Case unnamed[] = {{"prompt left as it is", [] {}}, {"prompt erased", backspace}};
    for (const Case& c : unnamed) {
        SCOPED_TRACE(c.what);
        Action(PresetMenuManager::kSaveAsEntry);
        ASSERT_EQ(Field()->getText(), PresetMenuManager::kNamePrompt);
        c.edit();
        Press(Panel::kSaveCommitTag);
        EXPECT_TRUE(menus->IsInNameEntry());
        EXPECT_EQ(menus->GetUserCount(), 0);
        EXPECT_EQ(Dsp().FindPresetByName(PresetMenuManager::kNamePrompt), nullptr);
        EXPECT_EQ(ReadFile(path).find("<key>Preset Name</key>"), std::string::npos);
        Press(Panel::kSaveCancelTag);
    }

    // The name typed after the field opened is the name saved, exactly.
    Action(PresetMenuManager::kSaveAsEntry);
    Type("My Tone");
    EXPECT_EQ(Field()->getText(), "My Tone");
    Press(Panel::kSaveCommitTag);
    EXPECT_FALSE(menus->IsInNameEntry());
    ASSERT_NE(Dsp().FindPresetByName("My Tone"), nullptr);
    EXPECT_EQ(menus->GetUserCount(), 1);
    EXPECT_NE(ReadFile(path).find("<string>My Tone</string>"), std::string::npos);

    // "Save" on a factory preset opens the entry the same way.
    COptionMenu* presets = Menu(Panel::kPresetMenuTag);
    presets->setCurrent(0);
    editor->valueChanged(presets);
    Action(PresetMenuManager::kSaveEntry);
    ASSERT_TRUE(menus->IsInNameEntry());
    Type("Crunchy");
    Press(Panel::kSaveCommitTag);
    EXPECT_NE(Dsp().FindPresetByName("Crunchy"), nullptr);
    EXPECT_EQ(menus->GetUserCount(), 2);
}

// Whenever the name field opens for a name, what it shows is selected, so the
// first key typed replaces it: on Save As, on Save of a factory preset, when
// the name entry opens before the editor puts in its prompt, and when a name
// was refused and the field takes the keyboard again.
TEST_F(EditorTest, TheNameFieldOpensWithItsTextSelected)
{
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Save As", [&] { Action(PresetMenuManager::kSaveAsEntry); }},
        {"Save of a factory preset",
         [&] {
             Menu(Panel::kPresetMenuTag)->setCurrent(0);
             editor->valueChanged(Menu(Panel::kPresetMenuTag));
             Action(PresetMenuManager::kSaveEntry);
         }},
        {"the name entry itself", [&] { menus->OnActionChosen(PresetMenuManager::kSaveAsEntry); }},
        {"a factory preset's name refused", [&] { SaveAs("Clean"); }},
        {"an overwrite answered No",
         [&] {
             sink.answers = {kg::platform::MessageAnswer::No};
             SaveAs("Mine");
         }},
    };
    SaveAs("Mine");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        ASSERT_TRUE(menus->IsInNameEntry());
        ASSERT_TRUE(Field()->isEditing());
        const std::string shown = Field()->getText();
        EXPECT_EQ(Field()->getSelection(), std::make_pair(size_t{0}, shown.size())) << shown;
        Type("Ab");
        EXPECT_EQ(Field()->getText(), "Ab");
        Press(Panel::kSaveCancelTag);
    }
}

TEST_F(EditorTest, NameEntryLocksTheOtherControlsAndCloseEndsIt)
{
    Action(PresetMenuManager::kSaveAsEntry);
    EXPECT_TRUE(menus->IsInNameEntry());
    EXPECT_EQ(Field()->getText(), "Type new preset name here");
    EXPECT_FALSE(Control(29)->getMouseEnabled());
    EXPECT_TRUE(frame->isChild(set->GetSaveContainer()));
    editor->close();
    EXPECT_FALSE(menus->IsInNameEntry());
    EXPECT_TRUE(Control(29)->getMouseEnabled());
}

TEST_F(EditorTest, DeletingTheCurrentPresetKeepsItCurrentAndRewritesTheBankOnce)
{
    const std::string path = process.GetPresetDocument()->GetPath();
    SaveAs("First");
    SaveAs("Second");
    ASSERT_EQ(menus->GetUserCount(), 2);
    COptionMenu* deletes = set->GetDeleteMenu();
    ASSERT_EQ(MenuTitles(deletes), (std::vector<std::string>{"First", "Second"}));
    // Both menus of tag 49 stay alive: the action menu is the registered one.
    EXPECT_EQ(Control(Panel::kActionMenuTag), Menu(Panel::kActionMenuTag));
    EXPECT_NE(Menu(Panel::kActionMenuTag), deletes);

    // "Second" is current; delete it through the submenu of the action menu.
    Menu(Panel::kActionMenuTag)->choose(deletes, 1);
    editor->valueChanged(Menu(Panel::kActionMenuTag));
    ASSERT_NE(Dsp().GetCurrentPreset(), nullptr);
    EXPECT_EQ(Dsp().GetCurrentPreset()->GetName(), "Second");
    EXPECT_EQ(Dsp().FindPresetByName("Second"), nullptr);
    std::string file = ReadFile(path);
    EXPECT_EQ(file.find("Second"), std::string::npos);
    EXPECT_NE(file.find("<key>Preset 001</key>"), std::string::npos);
    EXPECT_EQ(file.find("<key>Preset 002</key>"), std::string::npos);
    // "Save" stores the deleted current preset anew under its name.
    Action(PresetMenuManager::kSaveEntry);
    EXPECT_NE(ReadFile(path).find("Second"), std::string::npos);

    // No user preset left: the effect's bank goes away altogether.
    for (const char* name : {"First", "Second"}) {
        const auto titles = MenuTitles(deletes);
        const auto at = std::find(titles.begin(), titles.end(), name) - titles.begin();
        Menu(Panel::kActionMenuTag)->choose(deletes, static_cast<int32_t>(at));
        editor->valueChanged(Menu(Panel::kActionMenuTag));
    }
    file = ReadFile(path);
    EXPECT_EQ(file.find("Effect "), std::string::npos);
    EXPECT_FALSE(Menu(Panel::kActionMenuTag)->getEntry(PresetMenuManager::kDeleteEntry)->isEnabled());
}

// An empty preset file holds no presets and takes the first save.
TEST_F(EditorTest, AnEmptyPresetFileIsSavedTo)
{
    OpenInstanceOver("");
    editor->idle();
    EXPECT_EQ(menus->GetUserCount(), 0);
    SaveAs("Mine");
    EXPECT_EQ(sink.texts, std::vector<std::string>{});
    EXPECT_FALSE(menus->IsInNameEntry());
    EXPECT_EQ(Dsp().GetCurrentPreset()->GetName(), "Mine");
    EXPECT_NE(ReadFile(PresetPath()).find("<string>Mine</string>"), std::string::npos);
}

// A preset file that cannot be read is kept as it is, and the editor says
// so once; a Save As, which cannot be written to it, is told and leaves the
// list, the current preset and the typed name as they were.
TEST_F(EditorTest, AnUnreadPresetFileIsToldOnceAndASaveToItLooksUnsaved)
{
    const std::string garbage = "<plist version=\"1.0\"><dict><key>Effect kg09</key><dict>";
    OpenInstanceOver(garbage);
    editor->idle();
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_NE(sink.texts[0].find("\"" + PresetPath() + "\""), std::string::npos) << sink.texts[0];
    EXPECT_NE(sink.texts[0].find("left as it is"), std::string::npos) << sink.texts[0];
    editor->idle();
    editor->close();
    ASSERT_TRUE(editor->open(nullptr));
    editor->idle();
    EXPECT_EQ(sink.texts.size(), 1u);

    COptionMenu* presets = Menu(Panel::kPresetMenuTag);
    const auto titles = MenuTitles(presets);
    const std::string selected = presets->getCurrentEntry()->getTitle();
    const PresetEntry* current = Dsp().GetCurrentPreset();
    SaveAs("Mine");
    ASSERT_EQ(sink.texts.size(), 2u);
    EXPECT_NE(sink.texts[1].find("could not be saved"), std::string::npos) << sink.texts[1];
    EXPECT_TRUE(menus->IsInNameEntry());
    EXPECT_EQ(Field()->getText(), "Mine");
    EXPECT_EQ(Dsp().FindPresetByName("Mine"), nullptr);
    EXPECT_EQ(Dsp().GetCurrentPreset(), current);
    EXPECT_EQ(MenuTitles(presets), titles);
    EXPECT_EQ(presets->getCurrentEntry()->getTitle(), selected);
    EXPECT_EQ(menus->GetUserCount(), 0);
    Press(Panel::kSaveCancelTag);
    EXPECT_EQ(Field()->getText(), selected);
    EXPECT_EQ(ReadFile(PresetPath()), garbage);
}

// A preset file refused unread (here a folder in its place) is told over the
// editor too, with the reason, and left as it is.
TEST_F(EditorTest, APresetFileRefusedUnreadIsToldOverTheEditorWithWhy)
{
    editor->close();
    std::filesystem::remove(PresetPath());
    std::filesystem::create_directory(PresetPath());
    OpenInstanceOverWhatIsThere();
    editor->idle();
    ASSERT_FALSE(sink.texts.empty());
    EXPECT_NE(sink.texts.back().find("\"" + PresetPath() + "\" (it is a folder)"), std::string::npos)
        << sink.texts.back();
    EXPECT_NE(sink.texts.back().find("left as it is"), std::string::npos) << sink.texts.back();
    EXPECT_TRUE(std::filesystem::is_directory(PresetPath()));
    std::filesystem::remove(PresetPath());
}

// Saving over a user preset that cannot be written keeps the values the
// preset has in the file, through Save As answered Yes and through Save.
TEST_F(EditorTest, AFailedSaveOverAPresetKeepsItsValues)
{
    SaveAs("Mine");
    ASSERT_EQ(Dsp().GetCurrentPreset()->GetName(), "Mine");
    const std::vector<float> stored = Dsp().FindPresetByName("Mine")->GetValues();
    std::filesystem::remove_all(std::filesystem::path(PresetPath()).parent_path());
    Dsp().FindParameter(29)->SetNormalized(0.9);
    sink.texts.clear();

    sink.answers = {kg::platform::MessageAnswer::Yes};
    SaveAs("Mine");
    ASSERT_EQ(sink.texts.size(), 2u);
    EXPECT_NE(sink.texts[1].find("could not be saved"), std::string::npos) << sink.texts[1];
    EXPECT_TRUE(menus->IsInNameEntry());
    EXPECT_EQ(Dsp().FindPresetByName("Mine")->GetValues(), stored);
    Press(Panel::kSaveCancelTag);

    Action(PresetMenuManager::kSaveEntry);
    ASSERT_EQ(sink.texts.size(), 3u);
    EXPECT_NE(sink.texts[2].find("could not be saved"), std::string::npos) << sink.texts[2];
    EXPECT_EQ(Dsp().FindPresetByName("Mine")->GetValues(), stored);
    EXPECT_EQ(menus->GetUserCount(), 1);
}

TEST_F(EditorTest, PresetChosenInTheMenuChangesTheSound)
{
    auto render = [&] {
        std::vector<float> l(4096), r(4096), ol(4096), orr(4096);
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = r[i] = 0.3f * static_cast<float>(std::sin(2 * M_PI * 110.0 * static_cast<double>(i) / 44100.0));
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        double energy = 0.0;
        for (int block = 0; block < 8; ++block) {
            process.RenderRTAS(in, out, 4096);
            if (block >= 4)
                for (float v : ol)
                    energy += double(v) * double(v);
        }
        return energy;
    };
    COptionMenu* presets = Menu(Panel::kPresetMenuTag);
    ASSERT_EQ(presets->getEntry(0)->getTitle(), "Clean");
    presets->setCurrent(0);
    editor->valueChanged(presets);
    const double clean = render();
    const auto titles = MenuTitles(presets);
    const auto lead = std::find(titles.begin(), titles.end(), "Red Lead");
    ASSERT_NE(lead, titles.end());
    presets->setCurrent(static_cast<int32_t>(lead - titles.begin()));
    editor->valueChanged(presets);
    EXPECT_EQ(Dsp().GetCurrentPreset()->GetName(), "Red Lead");
    EXPECT_EQ(Menu(Panel::kActionMenuTag)->getEntry(0)->getTitle(), "Red Lead");
    const double redLead = render();
    EXPECT_GT(std::abs(10.0 * std::log10(redLead / clean)), 1.0) << clean << " " << redLead;
    // The host's controls followed the preset.
    int32_t value = 0;
    process.GetControlValue(29, &value);
    EXPECT_NEAR(ControlValueToFloat(value), Dsp().FindParameter(29)->GetNormalized(), 1e-6);
}

// Closing the editor and opening it again shows the preset the sound came
// from, not the first of the menu.
TEST_F(EditorTest, ReopenedEditorShowsThePresetChosenBefore)
{
    COptionMenu* presets = Menu(Panel::kPresetMenuTag);
    const auto titles = MenuTitles(presets);
    const auto lead = std::find(titles.begin(), titles.end(), "Red Lead");
    ASSERT_NE(lead, titles.end());
    presets->setCurrent(static_cast<int32_t>(lead - titles.begin()));
    editor->valueChanged(presets);
    ASSERT_EQ(Field()->getText(), "Red Lead");
    editor->close();
    ASSERT_TRUE(editor->open(nullptr));
    EXPECT_EQ(Field()->getText(), "Red Lead");
    EXPECT_EQ(Menu(Panel::kActionMenuTag)->getEntry(PresetMenuManager::kCurrentEntry)->getTitle(), "Red Lead");
    EXPECT_EQ(presets->getCurrentEntry()->getTitle(), "Red Lead");
}

TEST_F(EditorTest, MicrophoneMoveKeepsOtherPendingChanges)
{
    editor->SetPendingChange(29, 0.3f, true);
    editor->SetPendingChange(30, 0.6f, true);
    CControl* mic = Control(Panel::kLeftPositionTag);
    editor->valueChanged(mic);
    EXPECT_EQ(editor->GetPendingCount(), 2u);
    EXPECT_EQ(editor->GetLine1(), "Left Mic Position");
    editor->idle();
    EXPECT_EQ(editor->GetPendingCount(), 0u);
    EXPECT_FLOAT_EQ(Control(30)->getValue(), 0.6f);
}

// A side's distance and height (Y) sliders share their range and stand next
// to each other in the numbering: a mix-up anywhere between the panel and the
// parameter would sound, but no other test would see it. Turning each of a
// microphone's controls with the wheel, where it sits on the panel, moves
// that one parameter and nothing else.
TEST_F(EditorTest, TurningAMicrophoneControlMovesItsParameterAndNoOther)
{
    struct Case {
        const char* control;
        CPoint where; // on the panel: left section at (265, 297), right at (599, 297)
        AmpParameter moved;
    };
    const Case cases[] = {
        {"left distance slider", {277, 400}, AmpParameter::LeftDistance},
        {"left height slider", {578, 400}, AmpParameter::LeftYPosition},
        {"left X slider", {506, 310}, AmpParameter::LeftXPosition},
        {"left angle knob", {545, 610}, AmpParameter::LeftMicAngle},
        {"left microphone", {438, 422}, AmpParameter::LeftDistance},
        {"right distance slider", {611, 400}, AmpParameter::RightDistance},
        {"right height slider", {912, 400}, AmpParameter::RightYPosition},
        {"right X slider", {840, 310}, AmpParameter::RightXPosition},
        {"right angle knob", {879, 610}, AmpParameter::RightMicAngle},
        {"right microphone", {772, 422}, AmpParameter::RightDistance},
    };
    auto values = [&] {
        std::map<int32_t, double> v;
        for (const auto& [id, parameter] : Dsp().GetParameters())
            v[id] = parameter->GetNormalized();
        return v;
    };
    for (const Case& c : cases) {
        const std::map<int32_t, double> before = values();
        const double start = before.at(ParameterId(c.moved));
        // Towards the middle, so that the value has room to move.
        frame->mouseWheel(c.where, start < 0.5 ? 1.0f : -1.0f, 0);
        const std::map<int32_t, double> after = values();
        for (const auto& [id, value] : after) {
            const std::string& name = Dsp().FindParameter(id)->GetName();
            if (id == ParameterId(c.moved))
                EXPECT_GT(std::abs(value - start), 0.05) << c.control << " left " << name << " where it was";
            else
                EXPECT_NEAR(value, before.at(id), 1e-6) << c.control << " moved " << name;
        }
    }
}

class RecordingOpener : public kg::platform::UrlOpener {
public:
    bool Open(const std::string& target) override
    {
        opened.push_back(target);
        return true;
    }
    std::vector<std::string> opened;
};

TEST_F(EditorTest, MainMenuOpensWebPagesAndTheAboutScreen)
{
    RecordingOpener opener;
    kg::platform::SetUrlOpener(&opener);
    COptionMenu* menu = Menu(Panel::kMainMenuTag);
    ASSERT_EQ(MenuTitles(menu), (std::vector<std::string>{"Help", "-", "Buy Online", "Check For Updates",
                                                          "Zelvorn Web Site", "-", "About Plug-In"}));
    for (int32_t entry : {2, 3, 4}) {
        menu->setCurrent(entry);
        editor->valueChanged(menu);
        EXPECT_EQ(menu->getCurrent(), 0);
    }
    kg::platform::SetUrlOpener(nullptr);
    const std::string site = CZVNKolGrenFreeGUIEditor::kWebSite;
    EXPECT_EQ(opener.opened, (std::vector<std::string>{site + "buy.php?app=kolGren-1F-110-PC",
                                                       site + "update.php?app=kolGren-1F-110-PC", site}));

    menu->setCurrent(6);
    editor->valueChanged(menu);
    CView* about = frame->getModalView();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isTypeOf("CAboutView"));
    Click(300, 300); // a click anywhere closes it
    EXPECT_EQ(frame->getModalView(), nullptr);
    editor->idle();
    editor->close();
}

TEST(EditorConstruction, DoesNotApplyThePresetOverTheRestoredSound)
{
    IsolatedHome home;
    RecordingRTAS process;
    process.SetControlValue(29, FloatToControlValue(0.9f));
    Rect size{};
    process.GetViewSize(&size); // makes the custom UI and its editor
    EXPECT_EQ(size.right - size.left, 960);
    EXPECT_EQ(size.bottom - size.top, 625);
    EXPECT_NEAR(process.GetAmpModel()->FindParameter(29)->GetNormalized(), 0.9, 1e-6);
}

TEST(EffectView, TheProcessBuildsItsWindowFromTheEditorsDescriptionLine)
{
    IsolatedHome home;
    RecordingRTAS process;
    ViewRegistry::RegisterViewCreator(CZVNEffectView::kTypeName, &CreateEffectView);
    std::unique_ptr<CPlugInView> root(process.CreatePlugInView());
    ASSERT_NE(dynamic_cast<CNoResourceView*>(root.get()), nullptr);
    Rect r{};
    root->GetRect(&r);
    EXPECT_EQ(r, (Rect{0, 0, 624, 959}));
    auto* view = dynamic_cast<CZVNEffectView*>(root->GetFirstChild());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetNextSibling(), nullptr);
    EXPECT_EQ(view->GetID(), 0x4E6F4944u); // 'NoID'
    EXPECT_FALSE(view->IsEnabled());
    view->GetRect(&r);
    EXPECT_EQ(r, (Rect{0, 0, 625, 960}));
    EXPECT_EQ(view->GetCustomUI(), process.GetCustomUI());
}

TEST(EditorIdleStuff, RunsTheProcessIdleWithoutReenteringTheEditor)
{
    IsolatedHome home;
    RecordingRTAS process;
    auto* ui = dynamic_cast<CZVNEffectCustomUI*>(process.EnsureCustomUI());
    ASSERT_NE(ui, nullptr);
    process.events.clear();
    ui->GetEditor()->runIdleStuff();
    EXPECT_EQ(process.events, std::vector<std::string>{"idle"});
}

TEST(CustomUIWindow, CentresAndHandlesMissingWindowsSafely)
{
    EXPECT_EQ(CZVNEffectCustomUI::CentredX(1000, 960, 0), 20);
    EXPECT_EQ(CZVNEffectCustomUI::CentredX(960, 960, 7), 7);
    EXPECT_EQ(CZVNEffectCustomUI::CentredX(959, 960, 0), 0);

    CZVNEffectCustomUI bare(nullptr); // no editor
    int16_t l = 1, t = 1, r = 1, b = 1;
    bare.GetEditorRect(&l, &t, &r, &b);
    EXPECT_EQ(l + t + r + b, 0);
    EXPECT_FALSE(bare.AttachWindow(0, 0));
    EXPECT_FALSE(bare.DetachWindow());
    EXPECT_FALSE(bare.DetachWindow());
}

TEST(CustomUIWindow, AttachesCentredInARealWindowAndFailsCleanlyOnABadOne)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display; the window test needs one (run under xvfb-run)";
    IsolatedHome home;
    RecordingRTAS process;
    auto* ui = dynamic_cast<CZVNEffectCustomUI*>(process.EnsureCustomUI());
    // Mapped beyond the screen's right edge: on the screen it could lie over
    // the window of a test that clicks there meanwhile.
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 4000, 0, 1000, 700, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    ASSERT_TRUE(ui->AttachWindow(parent, 0));
    EXPECT_EQ(ui->GetChildX(), 20);
    EXPECT_TRUE(ui->GetEditor()->IsOpen());
    XWindowAttributes a{};
    XGetWindowAttributes(display, ui->GetChildWindow(), &a);
    EXPECT_EQ(a.x, 20);
    EXPECT_EQ(a.width, 960);
    EXPECT_TRUE(ui->DetachWindow());
    EXPECT_FALSE(ui->GetEditor()->IsOpen());
    EXPECT_FALSE(ui->DetachWindow());

    // A window id that does not exist: the library error, nothing opened.
    try {
        ui->AttachWindow(parent + 0x7fff, 0);
        ADD_FAILURE() << "no error";
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), CZVNEffectCustomUI::kWindowError);
    }
    EXPECT_EQ(ui->GetParentWindow(), 0u);
    EXPECT_FALSE(ui->GetEditor()->IsOpen());
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

/** A host that wants the library's generic window of the controls. */
int16_t GenericWindowHost(int16_t request, ComponentRecord*, HostHandle block)
{
    if (request == kg::hostlibs::kHostGenericWindowRequest && block != nullptr) {
        *reinterpret_cast<int32_t*>(block) = 1;
        return 0;
    }
    return -1;
}

/** Hands the library a host callback as the host does at open. */
class HostCallbackScope : public CProcessGroupInterface {
public:
    explicit HostCallbackScope(HostCallbackProc proc) { SetHostCallback(proc); }
    ~HostCallbackScope() override { SetHostCallback(nullptr); }
    int32_t GetPlugInIds(int32_t, uint32_t*, uint32_t*, uint32_t*) override { return 0; }
};

CTextEditEditor* FirstTextEditor(CPlugInView* view)
{
    for (CPlugInView* child = view->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (auto* editor = dynamic_cast<CTextEditEditor*>(child))
            return editor;
        if (CTextEditEditor* editor = FirstTextEditor(child))
            return editor;
    }
    return nullptr;
}

/** The preset that StartPresetHost names for new instances. */
std::string hostStartPreset;

/** A host that names a preset for the instances it opens. */
int16_t StartPresetHost(int16_t request, ComponentRecord*, HostHandle block)
{
    if (request == kg::hostlibs::kHostStartPresetRequest && block != nullptr) {
        auto* name = reinterpret_cast<kg::hostlibs::HostPresetName*>(block);
        hostStartPreset.copy(name->text, sizeof name->text - 1);
        return 0;
    }
    return -1;
}

// A preset the host names for a new instance is selected as the editor's
// preset menu selects one: it is the current preset, the host's controls
// hold its values, and the editor opened afterwards names it in its field
// and menus. A name the library does not know leaves the instance as it
// starts without one.
TEST(HostStartPreset, IsTheCurrentPresetAndTheEditorShowsIt)
{
    struct Case {
        std::string named;
        std::string shown;
    };
    for (const Case& c : {Case{"Red Lead", "Red Lead"}, Case{"Vintage Crunch", "Vintage Crunch"},
                          Case{"No Such Preset", "Clean"}, Case{"", "Clean"}}) {
        SCOPED_TRACE(c.named);
        IsolatedHome home;
        hostStartPreset = c.named;
        HostCallbackScope host(&StartPresetHost);
        RecordingRTAS process;
        CZVNMesaBoogieDualRectFreeDSP& dsp = *process.GetAmpModel();
        ASSERT_NE(dsp.GetCurrentPreset(), nullptr);
        EXPECT_EQ(dsp.GetCurrentPreset()->GetName(), c.shown);
        for (int32_t index : {13, 29}) {
            int32_t value = 0;
            process.GetControlValue(index, &value);
            if (c.shown == c.named) {
                EXPECT_NEAR(ControlValueToFloat(value), dsp.FindParameter(index)->GetNormalized(), 1e-6) << index;
            }
        }

        auto* ui = dynamic_cast<CZVNEffectCustomUI*>(process.EnsureCustomUI());
        ASSERT_NE(ui, nullptr);
        CZVNKolGrenFreeGUIEditor* editor = ui->GetEditor();
        ASSERT_TRUE(editor->open(nullptr));
        Panel* set = editor->GetControlSet();
        auto* field = dynamic_cast<CTextEdit*>(set->FindControl(Panel::kNameFieldTag));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getText(), c.shown);
        auto* actions = dynamic_cast<COptionMenu*>(set->FindControl(Panel::kActionMenuTag));
        EXPECT_EQ(actions->getEntry(PresetMenuManager::kCurrentEntry)->getTitle(), c.shown);
        auto* presets = dynamic_cast<COptionMenu*>(set->FindControl(Panel::kPresetMenuTag));
        EXPECT_EQ(presets->getCurrentEntry()->getTitle(), c.shown);
        editor->close();
    }
    hostStartPreset.clear();
}

TEST(GenericWindow, TextEditorCaretBlinksThroughTheProcessIdle)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display; the window test needs one (run under xvfb-run)";
    IsolatedHome home;
    HostCallbackScope host(&GenericWindowHost);
    kg::hostlibs::HostScript::SetManualTicks(1000);
    {
        // The port outlives the process: its text field's record still
        // refers to the port when the process goes.
        OpaqueGrafPtr port;
        RecordingRTAS process;
        CPlugInView* generic = process.GenericWindow();
        ASSERT_NE(generic, nullptr);
        // Beyond the screen's right edge, away from the pointer tests.
        const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 4000, 0, 400, 700, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        port.window = parent;
        ASSERT_EQ(process.ConnectControlViews(&port), 0);
        CTextEditEditor* field = FirstTextEditor(generic);
        ASSERT_NE(field, nullptr);
        field->BeginEditing();
        ASSERT_TRUE(field->IsEditing());
        bool handled = false;
        field->HandleKey('1', &handled); // a caret, no selection: it blinks
        ASSERT_TRUE(handled);

        // Every half second of ticks an idle call flips the caret; idle
        // calls in between leave it as it is.
        std::vector<bool> shown{field->IsCaretShown()};
        for (uint32_t step : {31u, 5u, 31u, 31u}) {
            kg::hostlibs::HostScript::AdvanceTicks(step);
            process.DoIdle(nullptr);
            shown.push_back(field->IsCaretShown());
        }
        EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, false}));

        process.ConnectControlViews(nullptr);
        XDestroyWindow(display, parent);
    }
    kg::hostlibs::HostScript::UseRealTicks();
    XCloseDisplay(display);
}

} // namespace

namespace {

// The render thread learns and publishes levels while the user-interface
// thread runs the editor's idle (meters, lamps) and the process's idle,
// which hands learned values to the editor. Run under ThreadSanitizer.
TEST(EditorConcurrency, RenderThreadLearnsWhileTheEditorIdles)
{
    IsolatedHome home;
    RecordingRTAS process;
    auto* ui = dynamic_cast<CZVNEffectCustomUI*>(process.EnsureCustomUI());
    CZVNKolGrenFreeGUIEditor* editor = ui->GetEditor();
    ASSERT_TRUE(editor->open(nullptr));
    process.SetControlValue(4, FloatToControlValue(1.0f)); // Learn on
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread render([&] {
        std::vector<float> l(256), r(256), ol(256), orr(256);
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = r[i] = 0.9f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        while (!stop.load()) {
            process.RenderRTAS(in, out, 256);
            blocks.fetch_add(1);
        }
    });
    for (int i = 0; i < 200 || blocks.load() < 20; ++i) {
        process.Idle();
        editor->idle();
        editor->setParameter(29, 0.5f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (i > 5000)
            break;
    }
    stop.store(true);
    render.join();
    EXPECT_GT(blocks.load(), 0);
    // The meters show what the render thread published.
    EXPECT_GT(editor->GetControlSet()->FindControl(62)->getValue(), 0.0f);
    editor->close();
}

} // namespace
