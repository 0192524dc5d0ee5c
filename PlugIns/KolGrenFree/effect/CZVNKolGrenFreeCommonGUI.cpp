/*
 * Builds the common amp panel once, creating each control at a fixed pixel position, sizing it
 * from its bitmap and registering it under its tag in the base set; the editor later adds these
 * controls to its frame. The preset save container and the delete submenu stay out of that
 * registry, so the destructor releases them. The speaker section is built twice from one routine,
 * mirrored by a side flag, and the preset menu manager is initialised last with the finished
 * control map. UpdateIndicators is polled from the editor's idle and pulls meter levels and lamp
 * flags from the indicator source.
 */
#include "CZVNKolGrenFreeCommonGUI.h"

#include <cmath>
#include <vector>

#include "CPositionControl3DanimShadowPos.h"
#include "CZVNAnimKnob.h"
#include "CZVNPresetSaveContainer.h"
#include "vstgui/CBitmap.h"
#include "vstgui/CKickButton.h"
#include "vstgui/CMovieBitmap.h"
#include "vstgui/COptionMenu.h"
#include "vstgui/CSlider.h"
#include "vstgui/CTextEdit.h"
#include "vstgui/CVuMeter.h"

namespace {
// Returns the width of a bitmap, or 0 when it is missing, so layout still goes ahead with an empty
// rectangle.
int32_t W(CBitmap* b)
{
    return b ? b->getWidth() : 0;
}
// Returns the height of one frame of a strip whose frames are stacked vertically: a 40-pixel
// bitmap with 2 frames gives 20, and null gives 0.
int32_t H(CBitmap* b, int32_t frames = 1)
{
    return b ? b->getHeight() / frames : 0;
}
// Builds a rectangle from a top-left corner and a size: At(10, 20, 30, 5) spans 10 to 40
// horizontally and 20 to 25 vertically.
CRect At(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return CRect(x, y, x + w, y + h);
}
constexpr int32_t kTextStyle = 128;
constexpr int32_t kMenuNoText = 2048;
constexpr int32_t kMenuChecked = 3072;
} // namespace

CZVNKolGrenFreeCommonGUI::CZVNKolGrenFreeCommonGUI(CZVNDSPAlgInterface* alg, CZVNPlugInInterface* plug,
                                                   PluginGUIEditor* ed, CControlListener* l,
                                                   CZVNGUIContainerInterface* c, int32_t value)
    : CZVNKolGrenFreeCtrlBaseSet(alg, ed, c, value), listener(l), plugIn(plug)
{
    // The picture is a single-frame movie bitmap that covers the whole bitmap.
    CBitmap* picture = GetBitmap(502);
    RegisterControl(kPictureTag,
                    new CMovieBitmap(At(265, 90, W(picture), H(picture)), l, kPictureTag, 1, H(picture), picture));

    // Shared builder for text fields: the base set styles each one, it is centred on request and
    // registered, and it is returned so the caller can restyle it.
    auto display = [&](int32_t tag, const CRect& r, bool centred) {
        auto* t = new CTextEdit(r, l, tag, "", nullptr, kTextStyle);
        StyleDisplay(t);
        if (centred)
            t->setHoriAlign(kCenterText);
        RegisterControl(tag, t);
        return t;
    };
    display(kDisplayLine1Tag, CRect(42, 195, 250, 210), true);
    display(kDisplayLine2Tag, CRect(42, 211, 250, 226), true);
    CTextEdit* nameField = display(kNameFieldTag, CRect(42, 115, 250, 132), false);
    // The name field gets its own font after the shared styling, so this font wins.
    nameField->setFont(CFontDesc{"Arial", 12, kNormalFace});

    // Kick buttons use two-frame bitmaps, so each button is half as tall as its bitmap.
    auto kick = [&](int32_t tag, int32_t id, int32_t x, int32_t y) {
        CBitmap* b = GetBitmap(id);
        RegisterControl(tag, new CKickButton(At(x, y, W(b), H(b, 2)), l, tag, b));
    };
    kick(ParameterId(AmpParameter::Bypass), 100, 194, 253);
    kick(ParameterId(AmpParameter::Input), 107, 39, 253);
    kick(ParameterId(AmpParameter::Quality), 108, 39, 507);
    kick(ParameterId(AmpParameter::Learn), 111, 133, 253);

    // Lamps are multi-frame movie bitmaps. Bypass and Learn use a 4-frame strip and Input and
    // Quality a 3-frame one, and each lamp sits six pixels above its button at the same x.
    auto lamp = [&](int32_t tag, int32_t id, int32_t frames, int32_t x, int32_t y) {
        CBitmap* b = GetBitmap(id);
        RegisterControl(tag, new CMovieBitmap(At(x, y, W(b), H(b, frames)), l, tag, frames, H(b, frames), b));
    };
    lamp(kBypassLampTag, 203, 4, 194, 247);
    lamp(kLearnLampTag, 203, 4, 133, 247);
    lamp(kInputLampTag, 204, 3, 39, 247);
    lamp(kQualityLampTag, 204, 3, 39, 501);

    CBitmap* mainBitmap = GetBitmap(103);
    auto* mainMenu = new COptionMenu(At(133, 507, W(mainBitmap), H(mainBitmap)), l, kMainMenuTag, mainBitmap,
                                     GetBitmap(104), kMenuNoText);
    // A "-" entry is a separator, so the main menu has five selectable titles.
    for (const char* entry : {"Help", "-", "Buy Online", "Check For Updates", "Zelvorn Web Site", "-", "About Plug-In"})
        mainMenu->addEntry(entry);
    RegisterControl(kMainMenuTag, mainMenu);

    // The handle travels from y 304 to 304 plus the track height minus the handle height, so it
    // stays on the track: a 150-pixel track with a 20-pixel handle gives 304 to 434.
    auto levelSlider = [&](int32_t tag, int32_t x) {
        CBitmap* back = GetBitmap(454);
        CBitmap* handle = GetBitmap(455);
        RegisterControl(tag, new CVerticalSlider(At(x, 304, W(back), H(back)), l, tag, 304, 304 + H(back) - H(handle),
                                                 handle, back, CPoint(), kBottom));
    };
    levelSlider(ParameterId(AmpParameter::InputVolume), 97);

    // The meter constructor takes no tag, so the tag is set afterwards. Tags 60 to 63 are the ones
    // UpdateIndicators reads, in the order of PanelIndicators::levels.
    auto meter = [&](int32_t tag, int32_t off, int32_t on, int32_t x) {
        CBitmap* offB = GetBitmap(off);
        auto* m = new CVuMeter(At(x, 298, W(offB), H(offB)), GetBitmap(on), offB, 41, kVertical);
        m->setTag(tag);
        m->setDecreaseStepValue(0.3f);
        RegisterControl(tag, m);
    };
    meter(60, 201, 202, 38);
    meter(61, 205, 206, 50);
    meter(62, 201, 202, 152);
    meter(63, 205, 206, 164);

    CBitmap* commit = GetBitmap(109);
    CBitmap* cancel = GetBitmap(110);
    // The save container is not registered. It shares its origin with the preset menu, is kept in
    // a field and is released by the destructor.
    saveContainer = new CZVNPresetSaveContainer(l, At(39, 141, W(commit) + W(cancel), H(commit, 2)), nullptr, nullptr,
                                                commit, cancel, nameField, kSaveCommitTag, kSaveCancelTag);

    CBitmap* presetBitmap = GetBitmap(101);
    auto* presetMenu = new COptionMenu(At(39, 141, W(presetBitmap), H(presetBitmap)), l, kPresetMenuTag, presetBitmap,
                                       GetBitmap(102), kMenuChecked);
    RegisterControl(kPresetMenuTag, presetMenu);
    CBitmap* actionBitmap = GetBitmap(105);
    auto* actionMenu = new COptionMenu(At(194, 141, W(actionBitmap), H(actionBitmap)), l, kActionMenuTag, actionBitmap,
                                       GetBitmap(106), kMenuNoText);
    RegisterControl(kActionMenuTag, actionMenu);

    // The two speaker sections differ only in their origin and the side flag, which picks their
    // tags and parameters.
    BuildSpeakerSection(265, 297, true);
    BuildSpeakerSection(599, 297, false);

    // Large knobs use a 140-frame strip, so a knob is as tall as its bitmap divided by 140.
    auto knob = [&](int32_t tag, int32_t x, int32_t y) {
        CBitmap* b = GetBitmap(301);
        RegisterControl(tag, new CAnimKnob(At(x, y, W(b), H(b, 140)), l, tag, 140, H(b, 140), b));
    };
    knob(ParameterId(AmpParameter::Reverb), 674, 333);
    knob(ParameterId(AmpParameter::Presence), 524, 333);
    // Every small knob gets the address of the same referenceValue field, so they all share that
    // one value.
    auto smallKnob = [&](int32_t tag, int32_t x, int32_t y) {
        CBitmap* b = GetBitmap(300);
        RegisterControl(tag, new CZVNAnimKnob(At(x, y, W(b), H(b, 140)), l, tag, 140, H(b, 140), b, CPoint(),
                                              GetBitmap(207), 2, &referenceValue, CPoint()));
    };
    smallKnob(ParameterId(AmpParameter::NoiseGateThreshold), 108, 566);
    smallKnob(ParameterId(AmpParameter::NoiseGateRelease), 188, 566);
    lamp(kGateLampTag, 200, 4, 47, 556);
    levelSlider(ParameterId(AmpParameter::MasterOutput), 212);

    // The delete submenu shares tag 49 with the action menu; registering it
    // would release the action menu, so the panel keeps it itself.
    deleteMenu = new COptionMenu(CRect(), l, kActionMenuTag, nullptr, nullptr, kMenuNoText);

    // Runs last, once every menu, the save container and the name field exist and the control map
    // is complete.
    presetMenus.Init(ed, plug, alg, presetMenu, actionMenu, deleteMenu, saveContainer, nameField, &GetControls());
}

// Releases only the two objects kept out of the registry; registered controls are left to the base
// set.
CZVNKolGrenFreeCommonGUI::~CZVNKolGrenFreeCommonGUI()
{
    if (saveContainer)
        saveContainer->forget();
    if (deleteMenu)
        deleteMenu->forget();
}

void CZVNKolGrenFreeCommonGUI::BuildSpeakerSection(int32_t x, int32_t y, bool left)
{
    CControlListener* l = listener;
    // The side table supplies this section's parameter ids, so one builder serves both speakers.
    const SpeakerSide& side = left ? kLeftSpeakerSide : kRightSpeakerSide;
    auto display = [&](int32_t tag, const CRect& r) {
        auto* t = new CTextEdit(r, l, tag, "", nullptr, kTextStyle);
        StyleDisplay(t);
        RegisterControl(tag, t);
    };
    // Each section has two value displays: tags 56 and 57 on the left, 58 and 59 on the right.
    display(left ? 56 : 58, CRect(x + 119, y + 233, x + 319, y + 254));
    display(left ? 57 : 59, CRect(x + 119, y + 277, x + 319, y + 298));

    CBitmap* back = GetBitmap(501);
    std::vector<CBitmap*> pictures;
    // Each pair of bitmap id and repeat count expands in order, giving 19 picture entries, the
    // same number as the shadow bitmaps 462 to 480 collected next.
    const std::pair<int32_t, int32_t> repeats[] = {{456, 5}, {457, 3}, {458, 4}, {459, 2}, {460, 3}, {461, 2}};
    for (auto [id, n] : repeats)
        for (int32_t i = 0; i < n; ++i)
            pictures.push_back(GetBitmap(id));
    std::vector<CBitmap*> shadows;
    for (int32_t id = 462; id <= 480; ++id)
        shadows.push_back(GetBitmap(id));
    // The control covers the background bitmap. Its active area and its mouse area below are
    // offsets from this rectangle.
    const CRect micRect = At(x + 50, y + 20, W(back), H(back));
    auto* mic = new CPositionControl3DanimShadowPos(micRect, l, left ? kLeftPositionTag : kRightPositionTag, pictures,
                                                    shadows, 55, 55, 10, 7);
    mic->setBackground(back);
    mic->SetArea(CRect(micRect.left + 148, micRect.top + 52, micRect.left + 188, micRect.top + 95));
    mic->setMouseableArea(CRect(micRect.left + 10, micRect.top + 50, micRect.right - 20, micRect.bottom - 20));
    RegisterControl(left ? kLeftPositionTag : kRightPositionTag, mic);

    auto smallKnob = [&](int32_t tag, int32_t kx, int32_t ky) {
        CBitmap* b = GetBitmap(300);
        RegisterControl(tag, new CZVNAnimKnob(At(kx, ky, W(b), H(b, 140)), l, tag, 140, H(b, 140), b, CPoint(),
                                              GetBitmap(207), 2, &referenceValue, CPoint()));
    };
    smallKnob(ParameterId(side.micAngle), x + 255, y + 269);
    smallKnob(ParameterId(side.pan), x + 15, y + 269);
    smallKnob(ParameterId(side.output), x + 75, y + 269);

    CBitmap* vBack = GetBitmap(450);
    CBitmap* vHandle = GetBitmap(451);
    auto verticalSlider = [&](AmpParameter id, int32_t sliderX) {
        RegisterControl(ParameterId(id),
                        new CVerticalSlider(At(sliderX, y + 25, W(vBack), H(vBack)), l, ParameterId(id), y + 25,
                                            y + 25 + H(vBack) - H(vHandle), vHandle, vBack, CPoint(), kBottom));
    };
    verticalSlider(side.distance, x + 2);
    // Places the Y-position slider so that its right edge lands at x + 324, mirroring the distance
    // slider at the section's left edge.
    verticalSlider(side.yPosition, x + 324 - W(vBack));
    CBitmap* hBack = GetBitmap(452);
    CBitmap* hHandle = GetBitmap(453);
    // The handle range ends one pixel short of the track width minus the handle width: a 200-pixel
    // track with a 20-pixel handle runs from x + 178 to x + 357.
    RegisterControl(ParameterId(side.xPosition),
                    new CHorizontalSlider(At(x + 178, y + 3, W(hBack), H(hBack)), l, ParameterId(side.xPosition),
                                          x + 178, x + 178 + W(hBack) - W(hHandle) - 1, hHandle, hBack, CPoint(),
                                          kLeft));
    (left ? leftCentre : rightCentre) = kMicCentreDistance;
}

// Does nothing until an indicator source has been set.
void CZVNKolGrenFreeCommonGUI::UpdateIndicators()
{
    if (!indicatorSource)
        return;
    const PanelIndicators now = indicatorSource->ReadPanelIndicators();
    // Meters change only when the source marks the levels valid; otherwise they keep their last
    // value.
    if (now.levelsValid)
        for (int32_t i = 0; i < 4; ++i)
            if (CControl* m = FindControl(60 + i)) {
                // Meter tag 60 + i shows levels[i] through MeterValue.
                m->setValue(MeterValue(now.levels[static_cast<size_t>(i)]));
                m->invalid();
            }
    // The countdown only moves on polls where the learn flag is up. Starting at 10, the first nine
    // such polls show the requested level; the tenth resets the countdown to 10, sets the lamp to
    // 0.25 while learning or 0 otherwise, and clears the flag at the source with that level.
    if (CControl* lampView = FindControl(kLearnLampTag)) {
        if (now.learnSignal) {
            if (--learnCountdown < 1) {
                const float level = now.learning ? 0.25f : 0.0f;
                learnCountdown = 10;
                lampView->setValue(level);
                indicatorSource->ClearLearnSignal(level);
            } else {
                lampView->setValue(now.learnLevel);
            }
            lampView->invalid();
        }
    }
    // The gate lamp is set and redrawn only when the flag changes.
    if (now.gateClosed != lastGateFlag) {
        lastGateFlag = now.gateClosed;
        if (CControl* gate = FindControl(kGateLampTag)) {
            gate->setValue(lastGateFlag ? 0.25f : 0.0f);
            gate->invalid();
        }
    }
}
