#pragma once
#include <vector>

#include "vstgui/CControl.h"
#include "vstgui/CMovieBitmap.h"

/**
 * The microphone in front of a speaker: the user drags it to place it (X,
 * Y) and turns the wheel to move it nearer or farther (Z). It draws a
 * shadow and a picture, each a strip of frames; the frame follows a fourth
 * value (`SetFrameValue`), the distance picks the picture from a list
 * (nearest first) so a distant microphone looks smaller, and shifts it.
 *
 * On the panel both lists hold 19 entries (the picture list repeats six
 * pictures, the shadow list has nineteen), both strips have 55 frames, and
 * the anchor is 10/16 of a picture's width and 7/16 of its height.
 *
 * Mouse: a left click places the microphone at once (X and Y from the
 * pointer in the drawing area); with Control held the drag is fine (a tenth
 * of the movement). A left click with Alt restores the defaults and is
 * reported without move events. The wheel steps Z by 0.1 per notch (0.01
 * with Control). Every change goes to the listener, which reads X, Y, Z.
 * [main thread]
 */
class CPositionControl3DanimShadowPos : public CControl {
public:
    CPositionControl3DanimShadowPos(const CRect& size, CControlListener* listener, int32_t tag,
                                    const std::vector<CBitmap*>& pictures, const std::vector<CBitmap*>& shadows,
                                    int32_t shadowFrames, int32_t pictureFrames, int32_t horizontalAnchor,
                                    int32_t verticalAnchor);
    CPositionControl3DanimShadowPos(const CPositionControl3DanimShadowPos& other);
    ~CPositionControl3DanimShadowPos() override;
    CPositionControl3DanimShadowPos& operator=(const CPositionControl3DanimShadowPos&) = delete;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;
    bool isTypeOf(std::string_view name) const override
    {
        return name == "CPositionControl3DanimShadowPos" || CControl::isTypeOf(name);
    }
    CView* newCopy() const override { return new CPositionControl3DanimShadowPos(*this); }

    /** The rectangle the position maps to. */
    void SetArea(const CRect& area) { drawArea = area; }
    const CRect& GetArea() const { return drawArea; }
    /** The frame of both strips (clamped to [0, 1]). */
    void SetFrameValue(float v);
    /** Z (clamped to [0, 1]), the picture and shadow for it, the shift. */
    void SetDistance(float v);
    void SelectPicture(int32_t i);
    void SelectShadow(int32_t i);

    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    void SetX(float v) { x = v; }
    void SetY(float v) { y = v; }
    void SetDefaults(float dx, float dy, float dz)
    {
        defaultX = dx;
        defaultY = dy;
        defaultZ = dz;
    }
    int32_t GetPictureCount() const { return count; }
    /** Index of the picture shown (into the picture list), -1 without one. */
    int32_t GetPictureIndex() const;
    CPoint GetPictureOffset() const { return pictureOffset; }
    CMovieBitmap* GetPictureView() const { return pictureView; }
    CMovieBitmap* GetShadowView() const { return shadowView; }

private:
    void clampAll();

    float x = 0.0f, y = 0.0f, z = 0.0f;
    float defaultX = 0.0f, defaultY = 0.0f, defaultZ = 0.0f;
    float downX = 0.0f, downY = 0.0f, downZ = 0.0f;
    float centreDistance = 0.1f;
    float fineDivisor = 10.0f;
    int32_t pixelShift = 30;
    int32_t count = 0;
    int32_t pictureFrames = 1;
    int32_t shadowFrames = 1;
    int32_t horizontalAnchor = 0;
    int32_t verticalAnchor = 0;
    std::vector<CBitmap*> pictures;
    std::vector<CBitmap*> shadows;
    CMovieBitmap* pictureView = nullptr;
    CMovieBitmap* shadowView = nullptr;
    CPoint pictureOffset;
    CPoint shadowOffset;
    CRect drawArea;
};
