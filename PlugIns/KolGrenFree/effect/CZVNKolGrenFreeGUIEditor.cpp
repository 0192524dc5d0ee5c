#include "CZVNKolGrenFreeGUIEditor.h"

#include <cstdio>

#include "CAboutView.h"
#include "CPositionControl3DanimShadowPos.h"
#include "CZVNKolGrenFreeGUIContainer.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "CZVNMesaBoogieDualRectGUI.h"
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
int32_t editorCount = 0;

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

CPositionControl3DanimShadowPos* PositionControl(Panel* set, int32_t tag)
{
    return set ? dynamic_cast<CPositionControl3DanimShadowPos*>(set->FindControl(tag)) : nullptr;
}
} // namespace

CZVNKolGrenFreeGUIEditor::CZVNKolGrenFreeGUIEditor(void* effect, CZVNPlugInInterface* plug,
                                                   CZVNMesaBoogieDualRectFreeDSP* model)
    : PluginGUIEditor(effect), plugIn(plug), dsp(model), idleTimer(100, this)
{
    if (sharedContainer == nullptr) {
        sharedContainer = new CZVNKolGrenFreeGUIContainer();
        sharedContainer->Preload();
    }
    ++editorCount;
    rect = ERect{0, 0, kHeight, kWidth};
    if (plugIn && dsp) {
        controlSet = std::make_unique<CZVNMesaBoogieDualRectGUI>(dsp, plugIn, this, this, sharedContainer, 1);
        // The preset under key 0 is not applied here: the editor may be made
        // after the host restored the instance's sound, which must stay.
        for (const auto& [tag, control] : controlSet->GetControls())
            if (const CZVNDSPParameter* p = dsp->FindParameter(tag))
                control->setDefaultValue(static_cast<float>(p->GetDefaultNormalized()));
        for (auto [tag, first] : {std::pair{Panel::kLeftPositionTag, 8}, {Panel::kRightPositionTag, 16}})
            if (auto* mic = PositionControl(controlSet.get(), tag)) {
                auto def = [&](int32_t id) {
                    const CZVNDSPParameter* p = dsp->FindParameter(id);
                    return p ? static_cast<float>(p->GetDefaultNormalized()) : 0.0f;
                };
                mic->SetDefaults(def(first), def(first + 1), def(first + 2));
            }
    }
}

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

bool CZVNKolGrenFreeGUIEditor::getRect(ERect** r)
{
    rect = ERect{0, 0, kHeight, kWidth};
    return PluginGUIEditor::getRect(r);
}

bool CZVNKolGrenFreeGUIEditor::open(void* window)
{
    PluginGUIEditor::open(window);
    if (!controlSet)
        return false;
    PresetMenuManager& menus = controlSet->GetPresetMenuManager();
    CBitmap* background = controlSet->GetBackground();
    const CRect size(0, 0, background ? background->getWidth() : kWidth,
                     background ? background->getHeight() : kHeight);
    if (!frame)
        frame = window ? new CFrame(size, window, this) : new CFrame(size, this);
    frame->setBackground(background);

    auto add = [&](int32_t tag, CControl* control) {
        frame->addView(control);
        if (const CZVNDSPParameter* p = dsp->FindParameter(tag))
            control->setDefaultValue(static_cast<float>(p->GetNormalized()));
    };
    if (CControl* picture = controlSet->FindControl(Panel::kPictureTag))
        add(Panel::kPictureTag, picture);
    for (const auto& [tag, control] : controlSet->GetControls())
        if (tag != Panel::kPictureTag)
            add(tag, control);
    menus.RebuildMenus("", true);

    for (int32_t index = 1; index <= 4; ++index)
        setParameter(index, static_cast<float>(plugIn->GetParameter(index)));
    ShowLines(kWelcomeLine1, kWelcomeLine2);
    RefreshControls();
    SetPendingChange(0, 0.0f, false);
    isOpen = true;
    frame->invalid();
    frame->idle();
    idleTimer.Start();
    return true;
}

void CZVNKolGrenFreeGUIEditor::close()
{
    if (controlSet && controlSet->GetPresetMenuManager().IsInNameEntry())
        controlSet->GetPresetMenuManager().EndNameEntry();
    if (splash)
        CloseAbout();
    ReleaseClosedAbout();
    CFrame* f = frame;
    frame = nullptr;
    if (f)
        f->removeAll(false); // the control set keeps its controls
    idleTimer.Stop();
    isOpen = false;
    if (f)
        f->forget();
    PluginGUIEditor::close();
}

void CZVNKolGrenFreeGUIEditor::idle()
{
    ReleaseClosedAbout();
    if (pending) {
        const std::vector<int32_t> indexes = std::move(pendingIndexes);
        const std::vector<float> values = std::move(pendingValues);
        pendingIndexes.clear();
        pendingValues.clear();
        pending = false;
        for (size_t i = 0; i < indexes.size(); ++i)
            setParameter(indexes[i], values[i]);
    }
    if (controlSet)
        controlSet->UpdateIndicators();
    PluginGUIEditor::idle();
}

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

void CZVNKolGrenFreeGUIEditor::SetControlValue(int32_t tag, float value)
{
    if (CControl* c = controlSet ? controlSet->FindControl(tag) : nullptr) {
        c->setValue(value);
        c->invalid();
    }
}

void CZVNKolGrenFreeGUIEditor::RefreshControls()
{
    if (!controlSet || !dsp)
        return;
    for (int32_t id = 5; id <= 34; ++id) {
        const CZVNDSPParameter* p = dsp->FindParameter(id);
        CControl* c = controlSet->FindControl(id);
        if (!p || !c)
            continue;
        const float v = static_cast<float>(p->GetNormalized());
        SetControlValue(id, v);
        const bool leftSide = id >= 8 && id <= 11;
        const bool rightSide = id >= 16 && id <= 19;
        if (!leftSide && !rightSide)
            continue;
        auto* mic = PositionControl(controlSet.get(), leftSide ? Panel::kLeftPositionTag : Panel::kRightPositionTag);
        if (!mic)
            continue;
        switch (id - (leftSide ? 8 : 16)) {
        case 0:
            mic->SetX(v);
            break;
        case 1:
            mic->SetY(v);
            break;
        case 2:
            mic->SetDistance(v);
            break;
        default:
            mic->SetFrameValue(v);
            break;
        }
        mic->invalid();
    }
    if (CControl* c5 = controlSet->FindControl(5); c5 && c5->getFrame())
        c5->getFrame()->invalid();
}

float CZVNKolGrenFreeGUIEditor::MapMicDistance(float p, int32_t index) const
{
    const float c = controlSet ? controlSet->GetMicCentreDistance(index) : Panel::kMicCentreDistance;
    if (p <= 0.5f)
        return 2.0f * p * c;
    return c + (1.0f - c) * 2.0f * (p - 0.5f);
}

void CZVNKolGrenFreeGUIEditor::ShowLines(const std::string& first, const std::string& second)
{
    line1 = first;
    line2 = second;
    if (!controlSet)
        return;
    for (auto [tag, text] : {std::pair{Panel::kDisplayLine1Tag, &line1}, {Panel::kDisplayLine2Tag, &line2}})
        if (auto* field = dynamic_cast<CTextEdit*>(controlSet->FindControl(tag))) {
            field->setText(*text);
            field->invalid();
        }
}

void CZVNKolGrenFreeGUIEditor::setParameter(int32_t index, float value)
{
    if (!controlSet || !dsp)
        return;
    std::string first;
    std::string second;
    switch (index) {
    case 1: {
        const bool bypassed = dsp->IsBypassed();
        first = bypassed ? "Effect Off" : "Effect On";
        SetControlValue(Panel::kBypassLampTag, bypassed ? 0.25f : 0.0f);
        break;
    }
    case 2: {
        const int32_t mode = dsp->GetInputMode();
        first = mode == 0 ? "Left Input" : mode == 1 ? "Dual Input" : "Right Input";
        SetControlValue(Panel::kInputLampTag, (static_cast<float>(mode) + 0.3f) / 3.0f);
        break;
    }
    case 3: {
        const int32_t factor = dsp->GetRequestedOversampling();
        first = std::string(factor == 1 ? "Normal" : factor == 2 ? "High" : "Very High") + " Quality";
        SetControlValue(Panel::kQualityLampTag, static_cast<float>(factor - 1) * 0.25f);
        break;
    }
    case 4:
        if (dsp->IsLearning()) {
            first = "Learning Started";
            second = "Play for 5 seconds";
            SetControlValue(Panel::kLearnLampTag, 0.25f);
        } else {
            first = "Learning Finished";
            if (const CZVNDSPParameter* p = dsp->FindParameter(27))
                second = FormatParameterValue(*p, true, true);
            SetControlValue(Panel::kLearnLampTag, 0.0f);
        }
        break;
    case Panel::kPresetMenuTag:
        SetControlValue(Panel::kPresetMenuTag, value);
        if (const PresetEntry* current = dsp->GetCurrentPreset())
            first = current->GetName() + " Preset Loaded";
        break;
    default: {
        if (index < 5 || index > 34)
            return;
        const bool leftSide = index >= 8 && index <= 11;
        const bool rightSide = index >= 16 && index <= 19;
        auto* mic = leftSide || rightSide ? PositionControl(controlSet.get(), leftSide ? Panel::kLeftPositionTag
                                                                                       : Panel::kRightPositionTag)
                                          : nullptr;
        const int32_t role = leftSide ? index - 8 : rightSide ? index - 16 : -1;
        if (mic) {
            if (role == 0)
                mic->SetX(value);
            else if (role == 1)
                mic->SetY(value);
            else if (role == 2)
                mic->SetDistance(value);
            mic->invalid();
        }
        const CZVNDSPParameter* p = dsp->FindParameter(index);
        CControl* c = controlSet->FindControl(index);
        if (!p)
            return;
        if (!c) {
            first = p->GetName();
            second = FormatParameterValue(*p, false, true);
        } else if (role == 0 || role == 1) {
            const int32_t x = leftSide ? 8 : 16;
            first = leftSide ? "Left Mic Position" : "Right Mic Position";
            const CZVNDSPParameter* px = dsp->FindParameter(x);
            const CZVNDSPParameter* py = dsp->FindParameter(x + 1);
            second = "X: " + (px ? FormatParameterValue(*px, false, true) : std::string()) +
                     "  Y: " + (py ? FormatParameterValue(*py, false, true) : std::string());
            SetControlValue(index, value);
        } else if (role == 2) {
            const float d = MapMicDistance(value, index);
            first = p->GetName();
            char text[64];
            std::snprintf(text, sizeof text, "%.2f m (%.2f \")", static_cast<double>(d),
                          static_cast<double>(d) * 39.37008);
            second = text;
            SetControlValue(index, value);
        } else if (index == 12 || index == 20) {
            const double q = p->GetValue();
            first = p->GetName();
            if (q > 48.0 && q < 52.0)
                second = "Center";
            else if (q >= 52.0)
                second = "Right" + Format(" %2.0f %%", q);
            else
                second = "Left" + Format(" %2.0f %%", 100.0 - q);
            SetControlValue(index, value);
        } else if (role == 3) {
            if (mic) {
                mic->SetFrameValue(value);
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
        if (c)
            ForwardControlTag(*controlSet, *c);
        break;
    }
    }
    if (displayEnabled)
        ShowLines(first, second);
    if (welcomePending && index == 34) {
        ShowLines(kWelcomeLine1, kWelcomeLine2);
        welcomePending = false;
    }
    if (frame)
        frame->invalid();
}

void CZVNKolGrenFreeGUIEditor::valueChanged(CControl* control)
{
    if (!control || !controlSet || !plugIn)
        return;
    const float v = control->getValue();
    const int32_t tag = control->getTag();
    PresetMenuManager& menus = controlSet->GetPresetMenuManager();
    switch (tag) {
    case 1:
    case 4:
        if (v == 1.0f)
            plugIn->SetParameter(tag, static_cast<float>(1.0 - plugIn->GetParameter(tag)));
        break;
    case 2:
    case 3:
        if (v == 1.0f) {
            double n = plugIn->GetParameter(tag) + 0.4;
            if (n >= 1.0)
                n = 0.0;
            plugIn->SetParameter(tag, static_cast<float>(n));
        }
        break;
    case 6:
    case 7:
    case 14:
    case 15:
    case 24:
        if (const CZVNDSPParameter* p = dsp->FindParameter(tag); p && p->GetMaximum() != 0.0)
            plugIn->SetParameter(tag, static_cast<float>(v / p->GetMaximum()));
        break;
    case Panel::kLeftPositionTag:
    case Panel::kRightPositionTag: {
        auto* mic = dynamic_cast<CPositionControl3DanimShadowPos*>(control);
        if (!mic)
            break;
        const int32_t x = tag == Panel::kLeftPositionTag ? 8 : 16;
        plugIn->SetParameter(x, mic->GetX());
        plugIn->SetParameter(x + 2, mic->GetZ());
        plugIn->SetParameter(x + 1, mic->GetY());
        // Nothing is taken off the pending queue: entries other controls
        // queued meanwhile must survive.
        SetControlValue(x, mic->GetX());
        SetControlValue(x + 1, mic->GetY());
        setParameter(x + 1, mic->GetY());
        break;
    }
    case Panel::kPresetMenuTag: {
        menus.OnPresetChosen();
        if (auto* menu = dynamic_cast<COptionMenu*>(control)) {
            menu->setCurrent(menu->getCurrent());
            menu->invalid();
        }
        RefreshControls();
        break;
    }
    case Panel::kActionMenuTag: {
        auto* menu = dynamic_cast<COptionMenu*>(control);
        if (!menu)
            break;
        const int32_t a = menu->getCurrent();
        menus.OnActionChosen(a);
        RefreshControls();
        const PresetEntry* current = dsp->GetCurrentPreset();
        menus.RebuildMenus(current ? current->GetName() : std::string(), true);
        if (a == PresetMenuManager::kSaveAsEntry || (a == PresetMenuManager::kSaveEntry && menus.IsInNameEntry())) {
            if (auto* field = dynamic_cast<CTextEdit*>(controlSet->FindControl(Panel::kNameFieldTag)))
                field->setText(kNamePrompt);
            if (frame)
                frame->invalid();
        }
        break;
    }
    case Panel::kMainMenuTag:
        if (auto* menu = dynamic_cast<COptionMenu*>(control)) {
            if (const CMenuItem* entry = menu->getCurrentEntry())
                OpenMainMenuEntry(entry->getTitle());
            menu->setCurrent(0);
        }
        break;
    case Panel::kSaveCommitTag:
        if (v == 1.0f)
            menus.CommitSave(false);
        break;
    case Panel::kSaveCancelTag:
        if (v == 1.0f)
            menus.EndNameEntry();
        break;
    case Panel::kAboutTag:
        if (v == 0.0f)
            CloseAbout();
        break;
    default:
        if ((tag >= 5 && tag <= 34))
            plugIn->SetParameter(tag, v);
        break;
    }
    ForwardControlTag(*controlSet, *control);
    control->invalid();
}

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

void CZVNKolGrenFreeGUIEditor::ShowAbout()
{
    if (!frame || splash)
        return;
    auto* bitmap = new CBitmap(CResourceDescription(900));
    const CRect size(1, 0, 1 + bitmap->getWidth(), bitmap->getHeight());
    about = new CAboutView(size, this, bitmap, CPoint(), CPoint(0, 330));
    about->SetTitleAndVersion("kolGren Free", "1.1.0" + std::string(" (B3)"));
    about->SetCreditLine("Zelvorn");
    splash = new CSplashScreen(CRect(), this, Panel::kAboutTag, about);
    about->setListener(splash);
    frame->addView(splash);
    splash->splash();
    frame->invalid();
    bitmap->forget();
}

void CZVNKolGrenFreeGUIEditor::CloseAbout()
{
    CSplashScreen* s = splash;
    CAboutView* a = about;
    splash = nullptr;
    about = nullptr;
    if (frame && a && frame->getModalView() == a)
        frame->setModalView(nullptr);
    ReleaseClosedAbout();
    closedSplash = s;
    closedAbout = a;
    if (frame)
        frame->invalid();
}

void CZVNKolGrenFreeGUIEditor::ReleaseClosedAbout()
{
    CSplashScreen* s = closedSplash;
    CAboutView* a = closedAbout;
    closedSplash = nullptr;
    closedAbout = nullptr;
    if (s && s->getFrame() && s->getFrame()->isChild(s))
        s->getFrame()->removeView(s, true);
    else if (s)
        s->forget();
    if (a)
        a->forget();
}
