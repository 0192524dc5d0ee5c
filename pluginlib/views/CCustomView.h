#pragma once
#include "CPlugInView.h"

class ViewDescriptionParser;

/**
 * The view made from a view description: it reads its id and plate look
 * from the description's first group and draws itself as a bevelled plate
 * in one of seven colour schemes (0 to 6) or the shade ramp (-2, -1) that
 * the first attached custom view derives from its background colour. Every
 * view a description can name derives from it. Plates use the pixel
 * patterns 1001 (scheme 0) and 1002 (other schemes) of the library's
 * resource file when they exist, loaded by the first custom view and freed
 * by the last. [main thread]
 */
class CCustomView : public CPlugInView {
public:
    /** Grip flags. */
    enum Grips : uint16_t { kHorizontalGrips = 1, kVerticalGrips = 2 };
    /** Pattern resource numbers. */
    static constexpr int16_t kPlatePattern = 1001;
    static constexpr int16_t kColouredPlatePattern = 1002;

    explicit CCustomView(uint32_t id = kNoneID);
    ~CCustomView() override;

    void SetWindow(GrafPtr window) override;
    void GetBackColor(RGBColor* colour) override;
    PixPatHandle GetBackPattern() override;
    void EraseBackground(const Rect& area) override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    /** Reads group 1 (id, then "plate", "inversePlate" or a colour-scheme
     *  integer) and leaves the parser at group 2; -7400 for a group of
     *  another shape, -7053 when there is no group. */
    virtual void InitFromDescription(ViewDescriptionParser& parser);
    /** Stores the plate look; redraws when attached. */
    virtual void SetPlate(bool plate, int16_t scheme, uint16_t grips);
    /** 1 while pressed; the highlight's scheme while highlighted; else the
     *  view's own. */
    virtual int16_t GetColorScheme();
    /** Draws the bevelled plate over the view rectangle. */
    virtual void DrawPlate(const Rect& area);

    bool IsPlate() const { return plate; }
    bool IsInversePlate() const { return inversePlate; }
    int16_t GetOwnColorScheme() const { return colourScheme; }
    uint16_t GetGrips() const { return grips; }

    /** Colour `index` (0 lightest to 5 darkest) of a scheme (-2 to 6); the
     *  ramp schemes answer black until the ramp is built. */
    static RGBColor SchemeColour(int16_t scheme, int index);
    /** Whether the shade ramp is built, and forgetting it (tests). */
    static bool IsShadeRampBuilt();
    static void ResetShadeRamp();
    /** A creator of plain custom views. */
    static CPlugInView* Create();

private:
    void LoadPatterns();

    int16_t colourScheme = 0;
    bool plate = false;
    bool inversePlate = false;
    uint16_t grips = 0;
    bool countedPatternUser = false;
};
