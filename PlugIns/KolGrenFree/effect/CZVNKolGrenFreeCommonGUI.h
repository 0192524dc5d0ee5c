#pragma once
#include <array>
#include <cstdint>

#include "AmpParameter.h"
#include "CZVNKolGrenFreeCtrlBaseSet.h"
#include "PresetMenuManager.h"

class CControlListener;
class COptionMenu;
class CTextEdit;
class CVuMeter;
class CZVNPlugInInterface;
class CZVNPresetSaveContainer;

/** What the panel's lamps and meters show, read on the user-interface
 *  thread from values the render thread publishes (atomics). */
struct PanelIndicators {
    /** Peak levels: input left, input right, output left, output right. */
    std::array<float, 4> levels{};
    bool levelsValid = false;
    bool learning = false;
    /** The learn lamp's flag (a block carried signal while learning) and
     *  the level it asks the lamp to show. */
    bool learnSignal = false;
    float learnLevel = 0.0f;
    /** The lamp of indicator 64 (noise gate closed). */
    bool gateClosed = false;
};

/** Where the panel reads its indicators from. [main thread] */
class PanelIndicatorSource {
public:
    virtual ~PanelIndicatorSource() = default;
    virtual PanelIndicators ReadPanelIndicators() = 0;
    /** Clears the learn lamp's flag and stores the level it now shows. */
    virtual void ClearLearnSignal(float level) = 0;
};

/**
 * The common amp panel: the display lines, the preset name field and
 * menus, the Bypass, Input, Quality and Learn buttons with their lamps, the
 * main menu, the level sliders and meters, both speaker-and-microphone
 * sections, the knobs shared by every model, and the preset menu manager.
 * Every control is registered under its tag; the listener of each is the
 * editor. The delete submenu shares the action menu's tag but is kept
 * apart, so both stay alive and the action menu is the one registered.
 * [main thread]
 */
class CZVNKolGrenFreeCommonGUI : public CZVNKolGrenFreeCtrlBaseSet {
public:
    /** Tags of the panel's own views. */
    enum Tag : int32_t {
        kPictureTag = 35,
        kLeftPositionTag = 37,
        kRightPositionTag = 38,
        kBypassLampTag = 40,
        kInputLampTag = 41,
        kQualityLampTag = 42,
        kLearnLampTag = 45,
        kPresetMenuTag = 47,
        kActionMenuTag = 49,
        kMainMenuTag = 52,
        kDisplayLine1Tag = 53,
        kDisplayLine2Tag = 54,
        kNameFieldTag = 55,
        kGateLampTag = 64,
        kSaveCommitTag = 67,
        kSaveCancelTag = 68,
        kAboutTag = 69
    };
    /** The microphone distance shown at the middle of the distance slider
     *  (metres), per side. */
    static constexpr float kMicCentreDistance = 0.16f;

    CZVNKolGrenFreeCommonGUI(CZVNDSPAlgInterface* algorithm, CZVNPlugInInterface* plugIn, PluginGUIEditor* editor,
                             CControlListener* listener, CZVNGUIContainerInterface* container, int32_t value);
    ~CZVNKolGrenFreeCommonGUI() override;

    /** Meters 60 to 63, the learn lamp (45) and the gate lamp (64). */
    void UpdateIndicators() override;
    void SetIndicatorSource(PanelIndicatorSource* source) { indicatorSource = source; }

    CBitmap* GetBackground() const { return GetBitmap(503); }
    PresetMenuManager& GetPresetMenuManager() { return presetMenus; }
    CZVNPresetSaveContainer* GetSaveContainer() const { return saveContainer; }
    COptionMenu* GetDeleteMenu() const { return deleteMenu; }
    /** The microphone centre distance of a side (left: index 10). */
    float GetMicCentreDistance(int32_t index) const
    {
        return index == ParameterId(AmpParameter::LeftDistance) ? leftCentre : rightCentre;
    }
    int32_t GetLearnCountdown() const { return learnCountdown; }

protected:
    void BuildSpeakerSection(int32_t x, int32_t y, bool left);
    CControlListener* listener;
    CZVNPlugInInterface* plugIn;
    PresetMenuManager presetMenus;
    CZVNPresetSaveContainer* saveContainer = nullptr;
    COptionMenu* deleteMenu = nullptr;
    PanelIndicatorSource* indicatorSource = nullptr;
    int32_t learnCountdown = 10;
    bool lastGateFlag = false;
    float referenceValue = 1.0f;
    float leftCentre = kMicCentreDistance;
    float rightCentre = kMicCentreDistance;
};
