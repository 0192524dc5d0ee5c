#pragma once
// Internal state of the drawing layer: what it keeps per port, the X
// display it draws with, and the cairo set-up shared by its parts.
#include <X11/Xlib.h>
#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostlibs/HostDrawing.h"

namespace digiext {

struct Region {
    std::vector<Rect> rects; // non-empty rectangles; their union is the region
};

struct PixelPattern {
    cairo_surface_t* tile = nullptr;
    ~PixelPattern();
};

namespace detail {

struct PortState {
    unsigned long window = 0; // the window the surface was made for
    bool offscreen = false;
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    Point origin;
    Region clip;
    RGBColor fore{0, 0, 0};
    RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};
    PixPatHandle backPattern = nullptr;
    Point pen;
    int16_t penWidth = 1;
    int16_t penHeight = 1;
    int16_t penMode = kPatCopy;
    int16_t textFont = 0;
    int16_t textSize = 0;
    int16_t textFace = 0;
    int16_t textMode = kSrcOr;
    bool hasInvalid = false;
    Rect invalid{};
    ~PortState();
};

/** The layer's display connection (opened on first use; null without one). */
Display* LayerDisplay();
/** The state of a port, made on first use from the port record. */
PortState* StateOf(GrafPtr port);
/** The current port's state, or null. */
PortState* CurrentState();
GrafPtr CurrentPort();
/** A cairo context on the port's pixels: local coordinates, clip applied,
 *  no antialiasing; null when the port has nothing to draw into. */
cairo_t* OpenCairo(PortState& s);
/** Ends drawing: frees the context and flushes the surface. */
void CloseCairo(PortState& s, cairo_t* cr);
/** Sets a colour as source. */
void SetSourceColour(cairo_t* cr, const RGBColor& c);
/** Selects the port's (or the default) font into a context. */
void SelectFont(cairo_t* cr, int16_t font, int16_t size, int16_t face);
/** A context for measuring text (an internal 1 x 1 image). */
cairo_t* MeasureCairo();
/** Decodes PNG bytes into an image surface (null when they are no PNG). */
cairo_surface_t* DecodePng(const void* data, size_t size);
/** Whether the mouse follows a test script rather than the X pointer. */
bool IsMouseScripted();
/** Whether a port is a window port whose window the display knows. */
bool WindowExists(unsigned long window);

} // namespace detail
} // namespace digiext
