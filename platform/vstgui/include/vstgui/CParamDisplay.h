/*
 * A control that keeps its own font, four colours, alignment and style bits for drawing one line
 * of text; draw and the protected drawText render it, and COptionMenu and CTextEdit build on both.
 * The setters only store values and do not redraw or mark the view dirty.
 */
#pragma once
#include <string>

#include "vstgui/CColor.h"
#include "vstgui/CControl.h"

/** A text field that shows a line of text in a font and colours, with an
 *  optional 3D frame (k3DIn / k3DOut), shadow (kShadowText) or no frame
 *  (kNoFrame). */
class CParamDisplay : public CControl {
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);

    void draw(CDrawContext* context) override;
    void setFont(const CFontDesc& f) { font = f; }
    const CFontDesc& getFont() const { return font; }
    void setFontColor(const CColor& c) { fontColor = c; }
    CColor getFontColor() const { return fontColor; }
    void setBackColor(const CColor& c) { backColor = c; }
    CColor getBackColor() const { return backColor; }
    void setFrameColor(const CColor& c) { frameColor = c; }
    CColor getFrameColor() const { return frameColor; }
    void setShadowColor(const CColor& c) { shadowColor = c; }
    CColor getShadowColor() const { return shadowColor; }
    void setHoriAlign(CHoriTxtAlign a) { horiAlign = a; }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    void setStyle(int32_t s) { style = s; }
    int32_t getStyle() const { return style; }
    /* Declines every wheel event, replacing CControl's wheel handling, so turning the wheel over a
       display never steps its value. */
    bool onWheel(const CPoint&, const float&, const int32_t&) override { return false; }
    bool isTypeOf(std::string_view name) const override { return name == "CParamDisplay" || CControl::isTypeOf(name); }

protected:
    void drawText(CDrawContext* context, const std::string& text, const CRect& area);

    /* By default the text is drawn white on black in the 11-pixel normal font. */
    CFontDesc font = kNormalFontSmall;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CColor shadowColor = kRedCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    /* Holds CControlStyle bits such as k3DIn, k3DOut, kShadowText and kNoFrame; unlike the other
       fields it has no default initializer. */
    int32_t style;
};
