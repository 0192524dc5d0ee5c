/*
 * Base display control that draws text over a bitmap background, or over a filled rectangle with
 * an optional plain frame or 3D bevel, following the style flags. drawText does all the painting
 * and is reused by COptionMenu, while draw formats the value with two decimals.
 */
#include "vstgui/CParamDisplay.h"

#include <cstdio>

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"

CParamDisplay::CParamDisplay(const CRect& s, CBitmap* bg, int32_t st) : CControl(s, nullptr, 0, bg), style(st)
{
}

void CParamDisplay::drawText(CDrawContext* context, const std::string& text, const CRect& area)
{
    // kNoDrawStyle suppresses everything, background included.
    if (style & kNoDrawStyle)
        return;
    if (background) {
        drawBitmap(context, background, area);
    } else if (!transparencyEnabled) {
        context->setFillColor(backColor);
        context->fillRect(area);
        // The plain frame is drawn only when no 3D style and no kNoFrame is set.
        if (!(style & (k3DIn | k3DOut | kNoFrame))) {
            context->setFrameColor(frameColor);
            context->drawRect(area);
        }
    }
    if (style & (k3DIn | k3DOut)) {
        // Dark edge on the sunken side, light edge on the raised side.
        const auto shade = [&](int d) {
            // Each channel is shifted by d and clamped to 0..255; for example, a red of 240 with d
            // = 40 gives 255.
            auto c = [&](uint8_t v) { return static_cast<uint8_t>(v + d < 0 ? 0 : (v + d > 255 ? 255 : v + d)); };
            return CColor{c(frameColor.red), c(frameColor.green), c(frameColor.blue), 255};
        };
        const bool in = (style & k3DIn) != 0;
        context->setFrameColor(shade(in ? -30 : 40));
        context->moveTo(CPoint(area.left, area.bottom - 1));
        context->lineTo(CPoint(area.left, area.top));
        context->lineTo(CPoint(area.right - 1, area.top));
        context->setFrameColor(shade(in ? 40 : -30));
        context->moveTo(CPoint(area.right - 1, area.top + 1));
        context->lineTo(CPoint(area.right - 1, area.bottom - 1));
        context->lineTo(CPoint(area.left, area.bottom - 1));
    }
    if (style & kNoTextStyle)
        return;
    CRect textArea = area;
    // Text is inset 2 pixels horizontally. With kShadowText, a copy in shadowColor is drawn 1
    // pixel down and right first, so the main text lands on top.
    textArea.inset(2, 0);
    context->setFont(font);
    if (style & kShadowText) {
        CRect shadow = textArea;
        shadow.offset(1, 1);
        context->setFontColor(shadowColor);
        context->drawString(text, shadow, false, horiAlign);
    }
    context->setFontColor(fontColor);
    context->drawString(text, textArea, false, horiAlign);
}

void CParamDisplay::draw(CDrawContext* context)
{
    char text[32];
    // Example: 0.5 shows as 0.50. snprintf truncates anything longer than the 32-byte buffer.
    std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(value));
    drawText(context, text, size);
    setDirty(false);
}
