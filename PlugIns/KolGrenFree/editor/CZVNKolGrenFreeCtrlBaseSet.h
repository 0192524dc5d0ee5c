#pragma once
#include <array>
#include <map>

#include "CZVNCtrlSetInterface.h"
#include "vstgui/CColor.h"

class CBitmap;
class CControl;
class CParamDisplay;
class CView;
class CZVNDSPAlgInterface;
class CZVNGUIContainerInterface;
class PluginGUIEditor;

/**
 * The base of the panel's control sets: the map of registered controls by
 * tag (one reference each), the bitmap lookup, moving a control, and the
 * display style of text fields.
 *
 * A picture missing from the bitmap container is null here; a control built
 * from it gets the size of no picture: 0 x 0 at its position (it draws
 * nothing and takes no mouse), and the panel works on without it.
 * [main thread]
 */
class CZVNKolGrenFreeCtrlBaseSet : public CZVNCtrlSetInterface {
public:
    /** The panel's display colour (text field back and frame). */
    static constexpr CColor kDisplayColour{49, 49, 49, 0};

    /** Makes bitmap 500 (reported once when missing). */
    CZVNKolGrenFreeCtrlBaseSet(CZVNDSPAlgInterface* algorithm, PluginGUIEditor* editor,
                               CZVNGUIContainerInterface* container, int32_t value);
    /** Releases every registered control and bitmap 500. */
    ~CZVNKolGrenFreeCtrlBaseSet() override;
    CZVNKolGrenFreeCtrlBaseSet(const CZVNKolGrenFreeCtrlBaseSet&) = delete;
    CZVNKolGrenFreeCtrlBaseSet& operator=(const CZVNKolGrenFreeCtrlBaseSet&) = delete;

    /** The container's bitmap of a resource id, or null. */
    CBitmap* GetBitmap(int32_t id) const;
    /** Registers `control` under `tag` (taking the caller's reference); a
     *  control registered there before is released first. */
    void RegisterControl(int32_t tag, CControl* control);
    CControl* FindControl(int32_t tag) const;
    /** Moves the control of a tag to (x, y), keeping its size, with its mouse
     *  area, and redraws it; nothing without such a control. */
    void MoveControl(int32_t tag, int32_t x, int32_t y);
    /** Releases every registered control and empties the map. */
    void ClearControls();
    const std::map<int32_t, CControl*>& GetControls() const { return controls; }
    /** Bitmap 500 (null when missing). */
    CBitmap* GetBaseBitmap() const { return baseBitmap; }

    /** Arial 11, white text with a black shadow on the display colour, left
     *  aligned, no mouse input. */
    static void StyleDisplay(CParamDisplay* text);
    /** A meter's value for a level: (20 log10 level + 60) / 60, 0 dB at the
     *  top of a 60 dB scale (silence gives minus infinity: an empty meter). */
    static float MeterValue(float level);

protected:
    CZVNDSPAlgInterface* algorithm;
    PluginGUIEditor* editor;
    CZVNGUIContainerInterface* container;
    int32_t extraValue;
    std::array<CView*, 6> views{};
    CBitmap* baseBitmap = nullptr;
    CColor displayColour = kDisplayColour;

private:
    std::map<int32_t, CControl*> controls;
};
