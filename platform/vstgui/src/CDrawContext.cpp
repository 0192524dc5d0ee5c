/*
 * CDrawContext wraps one cairo context on a target surface. It adds a pen position, frame, fill
 * and font colours, a line width, a font, and a clip kept inside the target's full area. Lines and
 * rectangle outlines are placed on pixel centres, so odd widths stay crisp. Text is measured and
 * drawn with the current font, aligned horizontally and centred vertically in a rectangle.
 */
#include "vstgui/CDrawContext.h"

#include <cairo.h>

#include <cmath>

namespace {
void SetSource(cairo_t* cr, const CColor& c)
{
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}
} // namespace

CDrawContext::CDrawContext(cairo_surface_t* target) : cr(cairo_create(target))
{
    // Only image surfaces report a size. Other targets get a 32768-pixel square, so clips are
    // effectively bounded only by the caller.
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE)
        full = CRect(0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    else
        full = CRect(0, 0, 1 << 15, 1 << 15);
    clip = full;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

CDrawContext::~CDrawContext()
{
    cairo_destroy(cr);
}

void CDrawContext::applyClip()
{
    // cairo_clip only narrows the clip, so the clip is reset first. Without the reset, a later
    // clip could never be wider than an earlier one.
    cairo_reset_clip(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.width(), clip.height());
    cairo_clip(cr);
}

void CDrawContext::setClipRect(const CRect& r)
{
    clip = r;
    // The requested clip is cut to the full area before it is applied.
    clip.bound(full);
    applyClip();
}

void CDrawContext::resetClipRect()
{
    clip = full;
    applyClip();
}

void CDrawContext::moveTo(const CPoint& p)
{
    pen = p;
}

void CDrawContext::lineTo(const CPoint& p)
{
    SetSource(cr, frameColor);
    cairo_set_line_width(cr, lineWidth);
    // A one-pixel line drawn between whole coordinates would straddle two pixels. Shifting odd
    // widths by half a pixel centres the line on one row or column.
    const double half = (lineWidth % 2) ? 0.5 : 0.0;
    cairo_move_to(cr, pen.h + half, pen.v + half);
    cairo_line_to(cr, p.h + half, p.v + half);
    cairo_stroke(cr);
    pen = p;
}

void CDrawContext::drawRect(const CRect& r)
{
    SetSource(cr, frameColor);
    cairo_set_line_width(cr, lineWidth);
    const double half = lineWidth / 2.0;
    // The path is inset by half the line width, so the stroke stays inside r. For example, r from
    // 0 to 10 with width 2 strokes a path from 1 to 9, covering 0 to 10.
    cairo_rectangle(cr, r.left + half, r.top + half, r.width() - lineWidth, r.height() - lineWidth);
    cairo_stroke(cr);
}

void CDrawContext::fillRect(const CRect& r)
{
    SetSource(cr, fillColor);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_fill(cr);
}

void CDrawContext::applyFont()
{
    cairo_select_font_face(cr, font.name.c_str(),
                           (font.style & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           (font.style & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.size);
}

int32_t CDrawContext::getStringWidth(const std::string& text)
{
    applyFont();
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // The width is the text's advance rounded to whole pixels, in the current font.
    return static_cast<int32_t>(std::lround(ext.x_advance));
}

void CDrawContext::drawString(const std::string& text, const CRect& r, bool opaque, CHoriTxtAlign align)
{
    // The opaque fill uses the fill colour and happens even for empty text.
    if (opaque)
        fillRect(r);
    if (text.empty())
        return;
    applyFont();
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    double x = r.left;
    if (align == kCenterText)
        x = r.left + (r.width() - te.x_advance) / 2.0;
    else if (align == kRightText)
        x = r.right - te.x_advance;
    // The baseline centres the font's full height in r. For example, height 20, ascent 10 and
    // descent 4 give top + 3 + 10 = top + 13.
    const double y = r.top + (r.height() - (fe.ascent + fe.descent)) / 2.0 + fe.ascent;
    // The text's own clip is saved and restored, so the context's clip rectangle is unchanged
    // afterwards.
    cairo_save(cr);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_clip(cr);
    SetSource(cr, fontColor);
    cairo_move_to(cr, std::round(x), std::round(y));
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}
