#pragma once
// Small pictures and recorders for the drawing-layer tests.
#include <cairo.h>

#include <vector>

#include "vstgui/vstgui.h"

namespace vstguitest {

/** A colour per frame index, distinct and opaque. */
inline CColor FrameColor(int i)
{
    return CColor{static_cast<uint8_t>(40 + 50 * (i % 5)), static_cast<uint8_t>(30 * (i / 5 % 8)),
                  static_cast<uint8_t>(200 - 20 * (i % 10)), 255};
}

/** A strip of `frames` frames of w x h, each filled with FrameColor(i). */
inline CBitmap* MakeStrip(int w, int h, int frames)
{
    auto* b = new CBitmap(w, h * frames);
    CDrawContext c(b->getSurface());
    for (int i = 0; i < frames; ++i) {
        c.setFillColor(FrameColor(i));
        c.fillRect(CRect(0, i * h, w, (i + 1) * h));
    }
    cairo_surface_flush(b->getSurface());
    return b;
}

/** 0xAARRGGBB of an opaque colour as cairo stores it. */
inline uint32_t Argb(const CColor& c)
{
    return 0xff000000u | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
}

/** Records the listener calls and the editor's begin / end by tag. */
struct Recorder : CControlListener, PluginGUIEditor {
    Recorder() : PluginGUIEditor(nullptr) { }
    std::vector<float> values;
    std::vector<int32_t> tags;
    std::vector<std::string> edits;
    void valueChanged(CControl* c) override
    {
        values.push_back(c->getValue());
        tags.push_back(c->getTag());
    }
    void beginEdit(int32_t index) override { edits.push_back("begin " + std::to_string(index)); }
    void endEdit(int32_t index) override { edits.push_back("end " + std::to_string(index)); }
};

} // namespace vstguitest
