#pragma once
#include <string>

#include "vstgui/CColor.h"
#include "vstgui/CRect.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

/** Drawing into a cairo surface: the frame's back buffer or an offscreen
 *  image. Rectangles are in frame coordinates; the clip rectangle limits
 *  every operation. [main thread] */
class CDrawContext {
public:
    /** Draws into `target` (not owned; kept referenced while drawing). */
    explicit CDrawContext(cairo_surface_t* target);
    ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    void setFrameColor(const CColor& c) { frameColor = c; }
    CColor getFrameColor() const { return frameColor; }
    void setFillColor(const CColor& c) { fillColor = c; }
    CColor getFillColor() const { return fillColor; }
    void setFontColor(const CColor& c) { fontColor = c; }
    CColor getFontColor() const { return fontColor; }
    void setFont(const CFontDesc& f) { font = f; }
    const CFontDesc& getFont() const { return font; }
    void setLineWidth(int32_t w) { lineWidth = w; }

    void setClipRect(const CRect& r);
    CRect getClipRect() const { return clip; }
    void resetClipRect();

    void moveTo(const CPoint& p);
    void lineTo(const CPoint& p);
    /** Outline in the frame colour, inside the rectangle. */
    void drawRect(const CRect& r);
    /** Area in the fill colour. */
    void fillRect(const CRect& r);
    /** One line of UTF-8 text in the font and font colour, vertically centred
     *  in `r`; with `opaque` the rectangle is first filled. */
    void drawString(const std::string& text, const CRect& r, bool opaque = false, CHoriTxtAlign align = kCenterText);
    /** Width of a text in the current font, in pixels. */
    int32_t getStringWidth(const std::string& text);

    cairo_t* cairo() const noexcept { return cr; }

private:
    void applyFont();
    void applyClip();

    cairo_t* cr = nullptr;
    CRect clip;
    CRect full;
    CColor frameColor = kBlackCColor;
    CColor fillColor = kWhiteCColor;
    CColor fontColor = kBlackCColor;
    CFontDesc font = kNormalFont;
    int32_t lineWidth = 1;
    CPoint pen;
};
