#pragma once
#include <new>

#include "CControlEditor.h"
#include "DialGeometry.h"

/**
 * A control value as a needle in a circular face ("Dial"), set from the
 * angle of the pointer around the face's centre. It sweeps 288 degrees
 * (the full circle when "cyclical"); "reverse" turns it the other way; the
 * middle of the range points straight up. [main thread]
 */
class CDialControlEditor : public CControlEditor {
public:
    CDialControlEditor() = default;

    void TrackClick(const EventRecord& event, bool synthetic) override;
    /** Moves the stored needle with the view. */
    void Offset(int16_t dh, int16_t dv) override;
    void GetForeColor(RGBColor* colour) override;
    void Draw(const Rect& area) override;
    /** After the control id, group 3: "reverse" and "cyclical" only. */
    void InitFromDescription(ViewDescriptionParser& parser) override;
    /** Redraws only the needle, and only when it moved. */
    void ValueChanged() override;
    void ValueInvalidated() override;
    /** The needle's outer point for the current value. */
    void GetAnchorPoint(Point* point) override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    virtual void EraseNeedle(Point inner, Point outer);
    virtual void DrawNeedle(Point inner, Point outer);

    bool IsCyclical() const { return cyclical; }
    bool IsReverse() const { return reverse; }
    void SetCyclical(bool on) { cyclical = on; }
    void SetReverse(bool on) { reverse = on; }

    static CPlugInView* Create() { return new (std::nothrow) CDialControlEditor; }

private:
    DialGeometry::Needle CurrentNeedle();

    bool cyclical = false;
    bool reverse = false;
    Point needleInner;
    Point needleOuter;
};
