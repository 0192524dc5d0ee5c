/*
 * Drives the amp panel for one plug-in instance. It builds the panel from a bitmap store that all
 * editors share through a count of live editors, adds the panel's controls to a frame on open and
 * detaches them on close, and translates between control values and plug-in parameters. User
 * changes arrive in valueChanged, which sends parameters to the plug-in interface or runs menu
 * actions. Changed parameters arrive in setParameter, which moves the matching control, places
 * microphones and writes the two display lines. Idle replays queued changes, polls the panel's
 * indicators and releases a closed about screen.
 */
#include "CZVNKolGrenFreeGUIEditor.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "CAboutView.h"
#include "CPositionControl3DanimShadowPos.h"
#include "CZVNKolGrenFreeGUIContainer.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "CZVNMesaBoogieDualRectGUI.h"
#include "CZVNPlistDocument.h"
#include "CZVNPlugInInterface.h"
#include "CZVNPresetSaveContainer.h"
#include "ParameterValueText.h"
#include "PresetEntry.h"
#include "SystemUtil.h"
#include "vstgui/CBitmap.h"
#include "vstgui/CFrame.h"
#include "vstgui/COptionMenu.h"
#include "vstgui/CSplashScreen.h"
#include "vstgui/CTextEdit.h"

namespace {
using Panel = CZVNKolGrenFreeCommonGUI;

// The bitmap store shared by every editor of the library.
CZVNKolGrenFreeGUIContainer* sharedContainer = nullptr;
// Number of live editors; the last one destroyed deletes the shared bitmap store.
int32_t editorCount = 0;

// Formats one number into a 64-character buffer, cutting off longer output, and returns the result
// as a string.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Returns null when there is no panel or when the control under the tag is not a position control.
CPositionControl3DanimShadowPos* PositionControl(Panel* set, int32_t tag)
{
    return set ? dynamic_cast<CPositionControl3DanimShadowPos*>(set->FindControl(tag)) : nullptr;
}

/** A microphone of the panel: its position control and the side it places. */
struct Microphone {
    int32_t tag;
    const SpeakerSide* side;
    // The name that appears on the first display line while this microphone's X or Y changes.
    const char* positionName;
};
// Two entries, left then right, searched in that order.
constexpr Microphone kMicrophones[] = {{Panel::kLeftPositionTag, &kLeftSpeakerSide, "Left Mic Position"},
                                       {Panel::kRightPositionTag, &kRightSpeakerSide, "Right Mic Position"}};

/** The microphone that parameter `id` places (X, Y, distance or angle), or null. */
const Microphone* MicrophonePlacedBy(int32_t id)
{
    // Returns the first microphone whose side places id; an id that places neither gives null.
    for (const Microphone& m : kMicrophones)
        if (m.side->PlacesMic(id))
            return &m;
    return nullptr;
}

/** What a placing parameter does to its microphone's position control. */
enum class MicRole { None, X, Y, Distance, Angle };

// The placing parameters and their roles are parallel arrays matched by position (X, Y, distance,
// angle). A null microphone or an id that places nothing gives None.
MicRole RoleOf(const Microphone* m, int32_t id)
{
    if (!m)
        return MicRole::None;
    const SpeakerSide& side = *m->side;
    const AmpParameter placing[] = {side.xPosition, side.yPosition, side.distance, side.micAngle};
    const MicRole roles[] = {MicRole::X, MicRole::Y, MicRole::Distance, MicRole::Angle};
    for (size_t i = 0; i < std::size(placing); ++i)
        if (id == ParameterId(placing[i]))
            return roles[i];
    return MicRole::None;
}

/** Sets the position control's value that parameter `role` stands for. */
void PlaceMicrophone(CPositionControl3DanimShadowPos& mic, MicRole role, float value)
{
    using Mic = CPositionControl3DanimShadowPos;
    // By MicRole: None, X, Y, Distance, Angle.
    constexpr void (Mic::*kSetters[])(float) = {nullptr, &Mic::SetX, &Mic::SetY, &Mic::SetDistance,
                                                &Mic::SetFrameValue};
    // The setter table is indexed in the enumerator order of MicRole. None maps to a null member
    // pointer, so nothing is set, and Angle goes to SetFrameValue.
    if (const auto set = kSetters[static_cast<size_t>(role)])
        (mic.*set)(value);
}
} // namespace

// The first editor creates and preloads the shared bitmap store; later editors reuse it, and each
// one raises the count.
CZVNKolGrenFreeGUIEditor::CZVNKolGrenFreeGUIEditor(void* effect, CZVNPlugInInterface* plug,
                                                   CZVNMesaBoogieDualRectFreeDSP* model)
    : PluginGUIEditor(effect), plugIn(plug), dsp(model), idleTimer(100, this)
{
    if (sharedContainer == nullptr) {
        sharedContainer = new CZVNKolGrenFreeGUIContainer();
        sharedContainer->Preload();
    }
    ++editorCount;
    // ERect runs top, left, bottom, right, so the height goes third and the width fourth.
    rect = ERect{0, 0, kHeight, kWidth};
    // Without both a plug-in interface and a model no panel is built; open then fails, and
    // setParameter, valueChanged and RefreshControls return early.
    if (plugIn && dsp) {
        controlSet = std::make_unique<CZVNMesaBoogieDualRectGUI>(dsp, plugIn, this, this, sharedContainer, 1);
        // The preset under key 0 is not applied here: the editor may be made
        // after the host restored the instance's sound, which must stay.
        for (const auto& [tag, control] : controlSet->GetControls())
            if (const CZVNDSPParameter* p = dsp->FindParameter(tag))
                control->setDefaultValue(static_cast<float>(p->GetDefaultNormalized()));
        // Each position control receives its side's default X, Y and distance, and a missing
        // parameter defaults to 0.
        for (const Microphone& m : kMicrophones)
            if (auto* mic = PositionControl(controlSet.get(), m.tag)) {
                auto def = [&](AmpParameter id) {
                    const CZVNDSPParameter* p = dsp->FindParameter(id);
                    return p ? static_cast<float>(p->GetDefaultNormalized()) : 0.0f;
                };
                mic->SetDefaults(def(m.side->xPosition), def(m.side->yPosition), def(m.side->distance));
            }
    }
}

// Closes first so the frame lets go of the controls, then destroys the panel before the shared
// store it was built from can be deleted.
CZVNKolGrenFreeGUIEditor::~CZVNKolGrenFreeGUIEditor()
{
    if (isOpen)
        close();
    idleTimer.Stop();
    controlSet.reset();
    if (--editorCount == 0) {
        delete sharedContainer;
        sharedContainer = nullptr;
    }
}

int32_t CZVNKolGrenFreeGUIEditor::GetEditorCount()
{
    return editorCount;
}

// Rebuilds the rectangle on every query before handing it to the base class.
bool CZVNKolGrenFreeGUIEditor::getRect(ERect** r)
{
    rect = ERect{0, 0, kHeight, kWidth};
    return PluginGUIEditor::getRect(r);
}

// The base class opens first, and a missing panel makes open fail after that.
bool CZVNKolGrenFreeGUIEditor::open(void* window)
{
    PluginGUIEditor::open(window);
    if (!controlSet)
        return false;
    PresetMenuManager& menus = controlSet->GetPresetMenuManager();
    CBitmap* background = controlSet->GetBackground();
    // Sizes the frame from the background bitmap, or from the fixed size when the bitmap is
    // missing.
    const CRect size(0, 0, background ? background->getWidth() : kWidth,
                     background ? background->getHeight() : kHeight);
    // Creates a frame only when none exists; without a window handle it uses the constructor that
    // takes none.
    if (!frame)
        frame = window ? new CFrame(size, window, this) : new CFrame(size, this);
    frame->setBackground(background);

    auto add = [&](int32_t tag, CControl* control) {
        frame->addView(control);
        if (const CZVNDSPParameter* p = dsp->FindParameter(tag))
            control->setDefaultValue(static_cast<float>(p->GetNormalized()));
    };
    // The picture is added before every other control, so the others are drawn over it.
    if (CControl* picture = controlSet->FindControl(Panel::kPictureTag))
        add(Panel::kPictureTag, picture);
    for (const auto& [tag, control] : controlSet->GetControls())
        if (tag != Panel::kPictureTag)
            add(tag, control);
    // The menus and the name field show the preset the sound came from: one
    // chosen before the editor was last closed, or the one the host started
    // the instance with. A current preset that was deleted meanwhile is in
    // no menu: the first entry then, as for a fresh instance.
    const PresetEntry* current = dsp->GetCurrentPreset();
    menus.RebuildMenus(current && dsp->FindPresetByName(current->GetName()) ? current->GetName() : std::string(),
                       true);

    // Replays each amp switch's current value so that its lamp and display line match the
    // plug-in's state.
    for (int32_t index = ParameterId(kFirstAmpSwitch); index <= ParameterId(kLastAmpSwitch); ++index)
        setParameter(index, static_cast<float>(plugIn->GetParameter(index)));
    // The welcome lines then replace whatever the replay wrote.
    ShowLines(kWelcomeLine1, kWelcomeLine2);
    RefreshControls();
    // Empties the queue so that changes made before opening are not replayed.
    SetPendingChange(0, 0.0f, false);
    // Marked open only after setup; close and the preset-file report both check this flag.
    isOpen = true;
    frame->invalid();
    frame->idle();
    idleTimer.Start();
    return true;
}

// Ends any name entry and closes the about screen while the frame still exists, since CloseAbout
// works through it.
void CZVNKolGrenFreeGUIEditor::close()
{
    if (controlSet && controlSet->GetPresetMenuManager().IsInNameEntry())
        controlSet->GetPresetMenuManager().EndNameEntry();
    if (splash)
        CloseAbout();
    ReleaseClosedAbout();
    // The frame field is cleared first, so every check of frame from here on sees none.
    CFrame* f = frame;
    frame = nullptr;
    if (f)
        f->removeAll(false); // the control set keeps its controls
    idleTimer.Stop();
    isOpen = false;
    // The frame's reference is dropped only after its views are removed and the timer has stopped.
    if (f)
        f->forget();
    PluginGUIEditor::close();
}

// Reports at most once per editor, and not at all when there is no document or the document has a
// root dictionary.
void CZVNKolGrenFreeGUIEditor::ReportUnreadPresetFileOnce()
{
    // A preset file that is there but could not be read was kept as it is;
    // the user hears of it once, at the first idle of an open editor: the
    // host has shown its window by then, and its call to open has returned.
    // One refused unread (no regular file, too large) is named with why.
    const CZVNPlistDocument* document = plugIn ? plugIn->GetPresetDocument() : nullptr;
    if (unreadPresetFileReported || !isOpen || !frame || !document || document->HasRootDictionary())
        return;
    unreadPresetFileReported = true;
    CZVNPlugInInterface::ReportUnreadPresetFile(document->GetPath(), document->GetReadProblem(),
                                                frame->getSystemWindow());
}

void CZVNKolGrenFreeGUIEditor::idle()
{
    ReleaseClosedAbout();
    ReportUnreadPresetFileOnce();
    // The queue is moved into locals and the fields are cleared, since a moved-from vector is
    // valid but unspecified; the replay then runs over a fixed copy.
    if (pending) {
        const std::vector<int32_t> indexes = std::move(pendingIndexes);
        const std::vector<float> values = std::move(pendingValues);
        pendingIndexes.clear();
        pendingValues.clear();
        pending = false;
        // Entries are replayed in the order they were queued.
        for (size_t i = 0; i < indexes.size(); ++i)
            setParameter(indexes[i], values[i]);
    }
    // Indicators are polled on every idle, after the queue has been replayed.
    if (controlSet)
        controlSet->UpdateIndicators();
    PluginGUIEditor::idle();
}

// While on, appends one change; off discards the whole queue and ignores the index and value.
void CZVNKolGrenFreeGUIEditor::SetPendingChange(int32_t index, float value, bool on)
{
    if (on) {
        pendingIndexes.push_back(index);
        pendingValues.push_back(value);
        pending = true;
    } else {
        pendingIndexes.clear();
        pendingValues.clear();
        pending = false;
    }
}

// Quietly ignores a tag that has no control.
void CZVNKolGrenFreeGUIEditor::SetControlValue(int32_t tag, float value)
{
    if (CControl* c = controlSet ? controlSet->FindControl(tag) : nullptr) {
        c->setValue(value);
        c->invalid();
    }
}

// Pushes each DSP parameter's normalized value into its control and, for placing parameters, into
// the matching microphone, angle included; a parameter with no control is skipped.
void CZVNKolGrenFreeGUIEditor::RefreshControls()
{
    if (!controlSet || !dsp)
        return;
    for (int32_t id = ParameterId(kFirstDspParameter); id <= ParameterId(kLastDspParameter); ++id) {
        const CZVNDSPParameter* p = dsp->FindParameter(id);
        CControl* c = controlSet->FindControl(id);
        if (!p || !c)
            continue;
        const float v = static_cast<float>(p->GetNormalized());
        SetControlValue(id, v);
        const Microphone* placed = MicrophonePlacedBy(id);
        if (auto* mic = placed ? PositionControl(controlSet.get(), placed->tag) : nullptr) {
            PlaceMicrophone(*mic, RoleOf(placed, id), v);
            mic->invalid();
        }
    }
    // Invalidates the whole frame through the first parameter's control, and only when that
    // control is attached to a frame.
    CControl* first = controlSet->FindControl(ParameterId(kFirstDspParameter));
    if (first && first->getFrame())
        first->getFrame()->invalid();
}

// The mapping is piecewise linear: the lower half of the control covers 0 to the side's centre
// distance and the upper half covers the centre to 1. With a centre of 0.16, p = 0.25 gives 0.08,
// p = 0.5 gives 0.16 and p = 0.75 gives 0.16 + 0.84 × 0.5 = 0.58.
float CZVNKolGrenFreeGUIEditor::MapMicDistance(float p, int32_t index) const
{
    const float c = controlSet ? controlSet->GetMicCentreDistance(index) : Panel::kMicCentreDistance;
    if (p <= 0.5f)
        return 2.0f * p * c;
    return c + (1.0f - c) * 2.0f * (p - 0.5f);
}

// The lines are stored even when there is no panel.
void CZVNKolGrenFreeGUIEditor::ShowLines(const std::string& first, const std::string& second)
{
    line1 = first;
    line2 = second;
    if (!controlSet)
        return;
    // Each display field is looked up by its tag, and a control of any other type is skipped.
    for (auto [tag, text] : {std::pair{Panel::kDisplayLine1Tag, &line1}, {Panel::kDisplayLine2Tag, &line2}})
        if (auto* field = dynamic_cast<CTextEdit*>(controlSet->FindControl(tag))) {
            field->setText(*text);
            field->invalid();
        }
}

// Builds the two display lines for a changed parameter and moves its control. An index that is
// neither a named case nor inside the DSP range returns before anything is shown.
void CZVNKolGrenFreeGUIEditor::setParameter(int32_t index, float value)
{
    if (!controlSet || !dsp)
        return;
    std::string first;
    std::string second;
    switch (index) {
    case ParameterId(AmpParameter::Bypass): {
        // The bypass state is read from the model, not from value.
        const bool bypassed = dsp->IsBypassed();
        first = bypassed ? "Effect Off" : "Effect On";
        SetControlValue(Panel::kBypassLampTag, bypassed ? 0.25f : 0.0f);
        break;
    }
    case ParameterId(AmpParameter::Input): {
        const int32_t mode = dsp->GetInputMode();
        first = mode == 0 ? "Left Input" : mode == 1 ? "Dual Input" : "Right Input";
        // Modes 0, 1 and 2 give 0.1, about 0.43 and about 0.77 on the three-frame lamp.
        SetControlValue(Panel::kInputLampTag, (static_cast<float>(mode) + 0.3f) / 3.0f);
        break;
    }
    case ParameterId(AmpParameter::Quality): {
        const int32_t factor = dsp->GetRequestedOversampling();
        first = std::string(factor == 1 ? "Normal" : factor == 2 ? "High" : "Very High") + " Quality";
        // Factor 1 gives 0 and factor 2 gives 0.25; any factor other than 1 or 2 is labelled Very
        // High.
        SetControlValue(Panel::kQualityLampTag, static_cast<float>(factor - 1) * 0.25f);
        break;
    }
    case ParameterId(AmpParameter::Learn):
        // The learning state comes from the model. Once learning is off, the second line shows the
        // master output parameter's value.
        if (dsp->IsLearning()) {
            first = "Learning Started";
            second = "Play for 5 seconds";
            SetControlValue(Panel::kLearnLampTag, 0.25f);
        } else {
            first = "Learning Finished";
            if (const CZVNDSPParameter* p = dsp->FindParameter(AmpParameter::MasterOutput))
                second = FormatParameterValue(*p, true, true);
            SetControlValue(Panel::kLearnLampTag, 0.0f);
        }
        break;
    // The value moves the preset menu, and the line names the model's current preset if there is
    // one.
    case Panel::kPresetMenuTag:
        SetControlValue(Panel::kPresetMenuTag, value);
        if (const PresetEntry* current = dsp->GetCurrentPreset())
            first = current->GetName() + " Preset Loaded";
        break;
    default: {
        if (index < ParameterId(kFirstDspParameter) || index > ParameterId(kLastDspParameter))
            return;
        const Microphone* placed = MicrophonePlacedBy(index);
        auto* mic = placed ? PositionControl(controlSet.get(), placed->tag) : nullptr;
        const MicRole role = RoleOf(placed, index);
        // X, Y and distance move the position control here; the angle waits for its own branch.
        if (mic) {
            // The angle moves the pictures' frame below, with its text.
            if (role != MicRole::Angle)
                PlaceMicrophone(*mic, role, value);
            mic->invalid();
        }
        const CZVNDSPParameter* p = dsp->FindParameter(index);
        CControl* c = controlSet->FindControl(index);
        if (!p)
            return;
        // A parameter with no control on the panel is shown only as text.
        if (!c) {
            first = p->GetName();
            second = FormatParameterValue(*p, false, true);
        } else if (role == MicRole::X || role == MicRole::Y) {
            // X and Y both show the two coordinates of their microphone on one line.
            first = placed->positionName;
            const CZVNDSPParameter* px = dsp->FindParameter(placed->side->xPosition);
            const CZVNDSPParameter* py = dsp->FindParameter(placed->side->yPosition);
            second = "X: " + (px ? FormatParameterValue(*px, false, true) : std::string()) +
                     "  Y: " + (py ? FormatParameterValue(*py, false, true) : std::string());
            SetControlValue(index, value);
        } else if (role == MicRole::Distance) {
            // The distance is shown in metres and inches: 0.58 m reads "0.58 m (22.83 ")".
            const float d = MapMicDistance(value, index);
            first = p->GetName();
            char text[64];
            std::snprintf(text, sizeof text, "%.2f m (%.2f \")", static_cast<double>(d),
                          static_cast<double>(d) * 39.37008);
            second = text;
            SetControlValue(index, value);
        } else if (index == ParameterId(kLeftSpeakerSide.pan) || index == ParameterId(kRightSpeakerSide.pan)) {
            // Pan uses the raw value: anything strictly between 48 and 52 reads Center, 75 reads
            // "Right 75 %" and 30 reads "Left 70 %".
            const double q = p->GetValue();
            first = p->GetName();
            if (q > 48.0 && q < 52.0)
                second = "Center";
            else if (q >= 52.0)
                second = "Right" + Format(" %2.0f %%", q);
            else
                second = "Left" + Format(" %2.0f %%", 100.0 - q);
            SetControlValue(index, value);
        } else if (role == MicRole::Angle) {
            // The angle picks the position control's picture frame through SetFrameValue.
            if (mic) {
                PlaceMicrophone(*mic, role, value);
                mic->invalid();
            }
            first = p->GetName();
            second = FormatParameterValue(*p, false, true);
            SetControlValue(index, value);
        } else {
            first = p->GetName();
            second = FormatParameterValue(*p, false, true);
            SetControlValue(index, value);
        }
        // Forwards the tag only when the parameter has a control on the panel.
        if (c)
            ForwardControlTag(*controlSet, *c);
        break;
    }
    }
    // When the display is enabled, cases that set no text clear both lines.
    if (displayEnabled)
        ShowLines(first, second);
    // After the last DSP parameter, the welcome lines are shown once in place of that parameter's
    // text.
    if (welcomePending && index == ParameterId(kLastDspParameter)) {
        ShowLines(kWelcomeLine1, kWelcomeLine2);
        welcomePending = false;
    }
    if (frame)
        frame->invalid();
}

// Turns a control change into plug-in parameters or menu actions. Each path past the early checks
// ends by forwarding the tag and redrawing the control.
void CZVNKolGrenFreeGUIEditor::valueChanged(CControl* control)
{
    if (!control || !controlSet || !plugIn)
        return;
    const float v = control->getValue();
    const int32_t tag = control->getTag();
    PresetMenuManager& menus = controlSet->GetPresetMenuManager();
    using enum AmpParameter;
    switch (tag) {
    case ParameterId(Bypass):
    case ParameterId(Learn):
        // Acts on a value of 1 only; Bypass and Learn flip the parameter between 0 and 1.
        if (v == 1.0f)
            plugIn->SetParameter(tag, static_cast<float>(1.0 - plugIn->GetParameter(tag)));
        break;
    case ParameterId(Input):
    case ParameterId(Quality):
        if (v == 1.0f) {
            // Steps by 0.4 and wraps, so the values run 0, 0.4, 0.8, and then 1.2 wraps back to 0,
            // cycling three states.
            double n = plugIn->GetParameter(tag) + 0.4;
            if (n >= 1.0)
                n = 0.0;
            plugIn->SetParameter(tag, static_cast<float>(n));
        }
        break;
    case ParameterId(LeftSpeakerModel):
    case ParameterId(LeftMicModel):
    case ParameterId(RightSpeakerModel):
    case ParameterId(RightMicModel):
    case ParameterId(PowerAmpType):
        // The control value is divided by the parameter's maximum: 2 with a maximum of 4 sends
        // 0.5. A zero maximum sends nothing.
        if (const CZVNDSPParameter* p = dsp->FindParameter(tag); p && p->GetMaximum() != 0.0)
            plugIn->SetParameter(tag, static_cast<float>(v / p->GetMaximum()));
        break;
    case Panel::kLeftPositionTag:
    case Panel::kRightPositionTag: {
        auto* mic = dynamic_cast<CPositionControl3DanimShadowPos*>(control);
        if (!mic)
            break;
        const SpeakerSide& side = tag == Panel::kLeftPositionTag ? kLeftSpeakerSide : kRightSpeakerSide;
        const int32_t x = ParameterId(side.xPosition);
        const int32_t y = ParameterId(side.yPosition);
        // One drag sets three parameters: X, then the distance from the control's Z, then Y.
        plugIn->SetParameter(x, mic->GetX());
        plugIn->SetParameter(ParameterId(side.distance), mic->GetZ());
        plugIn->SetParameter(y, mic->GetY());
        // Nothing is taken off the pending queue: entries other controls
        // queued meanwhile must survive.
        SetControlValue(x, mic->GetX());
        SetControlValue(y, mic->GetY());
        // The Y branch of setParameter writes the position name and both coordinates to the
        // display.
        setParameter(y, mic->GetY());
        break;
    }
    case Panel::kPresetMenuTag: {
        menus.OnPresetChosen();
        if (auto* menu = dynamic_cast<COptionMenu*>(control)) {
            menu->setCurrent(menu->getCurrent());
            menu->invalid();
        }
        // After a preset is chosen, every control follows the preset's values.
        RefreshControls();
        break;
    }
    case Panel::kActionMenuTag: {
        auto* menu = dynamic_cast<COptionMenu*>(control);
        if (!menu)
            break;
        // The chosen entry's index selects the action; the menus are then rebuilt around the
        // current preset.
        const int32_t a = menu->getCurrent();
        menus.OnActionChosen(a);
        RefreshControls();
        const PresetEntry* current = dsp->GetCurrentPreset();
        menus.RebuildMenus(current ? current->GetName() : std::string(), true);
        // Save As, or a Save that started name entry, puts the prompt into the name field.
        if (a == PresetMenuManager::kSaveAsEntry || (a == PresetMenuManager::kSaveEntry && menus.IsInNameEntry())) {
            if (auto* field = dynamic_cast<CTextEdit*>(controlSet->FindControl(Panel::kNameFieldTag)))
                field->setText(kNamePrompt);
            if (frame)
                frame->invalid();
        }
        break;
    }
    case Panel::kMainMenuTag:
        // The chosen title picks the action, then the menu's selection goes back to the first
        // entry.
        if (auto* menu = dynamic_cast<COptionMenu*>(control)) {
            if (const CMenuItem* entry = menu->getCurrentEntry())
                OpenMainMenuEntry(entry->getTitle());
            menu->setCurrent(0);
        }
        break;
    case Panel::kSaveCommitTag:
        // Commit and cancel act only on a value of 1.
        if (v == 1.0f)
            menus.CommitSave(false);
        break;
    case Panel::kSaveCancelTag:
        if (v == 1.0f)
            menus.EndNameEntry();
        break;
    case Panel::kAboutTag:
        // A value of 0 from the splash closes the about screen.
        if (v == 0.0f)
            CloseAbout();
        break;
    default:
        // Any other tag inside the DSP range is sent unchanged.
        if (tag >= ParameterId(kFirstDspParameter) && tag <= ParameterId(kLastDspParameter))
            plugIn->SetParameter(tag, v);
        break;
    }
    ForwardControlTag(*controlSet, *control);
    control->invalid();
}

// Entries are matched by their title text, and an unknown title does nothing.
void CZVNKolGrenFreeGUIEditor::OpenMainMenuEntry(const std::string& entry)
{
    const std::string site = kWebSite;
    if (entry == "Help")
        OpenHelp();
    else if (entry == "Buy Online")
        OpenUrl(site + "buy.php?app=" + kApplicationId);
    else if (entry == "Upgrade")
        OpenUrl(site + "upgrade.php?app=" + kApplicationId);
    else if (entry == "Check For Updates")
        OpenUrl(site + "update.php?app=" + kApplicationId);
    else if (entry == "Zelvorn Web Site")
        OpenUrl(site);
    else if (entry == "About Plug-In")
        ShowAbout();
}

void CZVNKolGrenFreeGUIEditor::ShowSpeakerFilesMissing()
{
    ShowMessageBox(nullptr, "kolGren Free - Source file missing",
                   "Some of the source file is missing. Speaker simulation is bypassed!\n"
                   "Try to reinstall kolGren Free Plug-In.",
                   2, 0);
}

// Does nothing without a frame or while a splash is already up. The bitmap is loaded here from
// resource 900, and this function's reference to it is released at the end.
void CZVNKolGrenFreeGUIEditor::ShowAbout()
{
    if (!frame || splash)
        return;
    auto* bitmap = new CBitmap(CResourceDescription(900));
    const CRect size(1, 0, 1 + bitmap->getWidth(), bitmap->getHeight());
    about = new CAboutView(size, this, bitmap, CPoint(), CPoint(0, 330));
    about->SetTitleAndVersion("kolGren Free", "1.1.0" + std::string(" (B3)"));
    about->SetCreditLine("Zelvorn");
    // The about view reports to the splash, and the splash reports to this editor under the about
    // tag; that is how its closing reaches valueChanged.
    splash = new CSplashScreen(CRect(), this, Panel::kAboutTag, about);
    about->setListener(splash);
    frame->addView(splash);
    splash->splash();
    frame->invalid();
    bitmap->forget();
}

void CZVNKolGrenFreeGUIEditor::CloseAbout()
{
    // Both pointers are taken out first, so any nested call sees the screen as already closed.
    CSplashScreen* s = std::exchange(splash, nullptr);
    CAboutView* a = std::exchange(about, nullptr);
    // Clears the modal view only when the about view is the one holding it.
    if (frame && a && frame->getModalView() == a)
        frame->setModalView(nullptr);
    // Releases any pair closed earlier, then parks this pair for release at the next idle or
    // close. CloseAbout runs inside the splash's own change report, and valueChanged still uses
    // that control after CloseAbout returns.
    ReleaseClosedAbout();
    closedSplash = s;
    closedAbout = a;
    if (frame)
        frame->invalid();
}

void CZVNKolGrenFreeGUIEditor::ReleaseClosedAbout()
{
    CSplashScreen* s = std::exchange(closedSplash, nullptr);
    CAboutView* a = std::exchange(closedAbout, nullptr);
    // A splash still in a frame is removed and released through that frame; one already detached
    // is only forgotten.
    if (s && s->getFrame() && s->getFrame()->isChild(s))
        s->getFrame()->removeView(s, true);
    else if (s)
        s->forget();
    if (a)
        a->forget();
}
