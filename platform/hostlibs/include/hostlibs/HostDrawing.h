#pragma once
// The host's drawing layer as the library's views use it: ports, window
// origin and coordinate conversion, regions and clipping, pen, colours and
// background patterns, shapes, pictures, icons and text. Drawing goes
// through cairo: into the X11 window of a host port (the layer opens its own
// display connection on first use) or into an offscreen image port.
//
// Coordinates are local to the current port: a pixel of the port lies at
// local coordinates (pixel + origin). The clip region is kept in local
// coordinates. Every call that draws uses the current port; without one,
// or when a window port has no display, it draws nothing.
//
// [main thread]: the host's user-interface thread, as all views.
#include <cstdint>

#include "hostlibs/DigiExt.h"
#include "hostlibs/HostGeometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace digiext {

using GrafPtr = OpaqueGrafPtr*;

// ---------------------------------------------------------------- ports

/** The current port (null when none). */
void GetPort(GrafPtr* port);
/** Makes a port current (null: none). */
void SetPort(GrafPtr port);
/** A new offscreen port of the given size, its pixels white, origin 0, 0;
 *  null when the size is not positive. */
GrafPtr NewOffscreenPort(int16_t width, int16_t height);
/** Frees an offscreen port (null is ignored); it stops being current. */
void DisposeOffscreenPort(GrafPtr port);
/** The image of an offscreen port (ARGB32), or the window surface of a
 *  window port once drawn into; null otherwise. Not owned. */
cairo_surface_t* GetPortSurface(GrafPtr port);
/** Forgets what the layer keeps for a port (its window surface); the next
 *  use starts again from the port record. Null is ignored. */
void ForgetPort(GrafPtr port);

/** The window origin of a port: the local coordinates of its top-left
 *  pixel. A window port starts from the origin its record carries. */
Point GetWindowOrigin(GrafPtr port);
/** Sets the current port's origin: its top-left pixel gets local
 *  coordinates (h, v). */
void SetOrigin(int16_t h, int16_t v);
/** Local coordinates of the current port to global (screen) ones and back. */
void LocalToGlobal(Point* p);
void GlobalToLocal(Point* p);
/** Marks a rectangle (local coordinates of `port`) for redrawing: a window
 *  port gets an expose event for it; every port collects it (see
 *  `GetInvalidBounds`). */
void InvalWindowRect(GrafPtr port, const Rect& r);
/** The bounds of everything invalidated in a port since the last call, in
 *  pixel coordinates (all 0 when nothing), and forgets them. */
Rect TakeInvalidBounds(GrafPtr port);

// ---------------------------------------------------------------- regions

/** A region: a set of pixels, kept as rectangles. */
struct Region;
using RgnHandle = Region*;

/** A new empty region (null when memory is short). */
RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);
void CopyRgn(RgnHandle src, RgnHandle dst);
/** Sets a region to one rectangle. */
void RectRgn(RgnHandle rgn, const Rect& r);
/** dst = a minus b. */
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
/** dst = a intersected with b. */
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
/** dst = a united with b. */
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
bool EmptyRgn(RgnHandle rgn);
/** The bounds of a region (all 0 when empty). */
void GetRegionBounds(RgnHandle rgn, Rect* bounds);
bool PtInRgn(Point p, RgnHandle rgn);
/** Copies the current port's clip region into `rgn`. */
void GetClip(RgnHandle rgn);
/** Makes a copy of `rgn` the current port's clip region. */
void SetClip(RgnHandle rgn);
/** Clips the current port to one rectangle. */
void ClipRect(const Rect& r);

// ---------------------------------------------------------------- pen, colours, patterns

/** Transfer modes. */
enum TransferMode : int16_t {
    kSrcCopy = 0, // text: the character cell is filled with the background first
    kSrcOr = 1, // text: only the characters are drawn
    kSrcXor = 2,
    kSrcBic = 3,
    kPatCopy = 8, // pen: draw in the foreground colour
    kPatOr = 9,
    kPatXor = 10,
};

/** Foreground and background colours of the current port. */
void RGBForeColor(const RGBColor& c);
void RGBBackColor(const RGBColor& c);
void GetForeColor(RGBColor* c);
void GetBackColor(RGBColor* c);
/** The classic colours. */
enum ClassicColor : int32_t { kBlackColor = 33, kWhiteColor = 30 };
void ForeColor(int32_t classic);
void BackColor(int32_t classic);

/** Pen back to 1 x 1, mode `kPatCopy`. */
void PenNormal();
void PenSize(int16_t width, int16_t height);
void PenMode(int16_t mode);
/** The pen's current position (local). */
void GetPen(Point* p);

/** A pixel pattern: a tiled image used as background. */
struct PixelPattern;
using PixPatHandle = PixelPattern*;

/** The pixel pattern of resource 'ppat' `id` (a PNG tile) from the open
 *  resource files, or null when there is none or it cannot be read. */
PixPatHandle GetPixPat(int16_t id);
/** A pixel pattern from PNG bytes (null when they are not a PNG). */
PixPatHandle NewPixPatFromPng(const void* data, int32_t size);
void DisposePixPat(PixPatHandle pattern);
/** Makes a pixel pattern the current port's background (not owned: it
 *  must live while it is installed). */
void BackPixPat(PixPatHandle pattern);
/** The plain background: erasing fills with the background colour. */
void BackPatPlain();
/** The current port's background pattern (null for the plain one). */
PixPatHandle GetBackPixPat();

// ---------------------------------------------------------------- shapes

void EraseRect(const Rect& r);
/** Fills in the foreground colour. */
void PaintRect(const Rect& r);
/** Outlines inside the rectangle with the pen. */
void FrameRect(const Rect& r);
void EraseOval(const Rect& r);
void PaintOval(const Rect& r);
void FrameOval(const Rect& r);
/** Pen moves: absolute, relative; lines in the foreground colour with the
 *  pen's size, covering the pixels below and right of the path. */
void MoveTo(int16_t h, int16_t v);
void Move(int16_t dh, int16_t dv);
void LineTo(int16_t h, int16_t v);
void Line(int16_t dh, int16_t dv);

/** Draws a picture (a 'PICT' resource handle: PNG bytes) scaled into a
 *  rectangle. A handle that is not a picture draws nothing. */
void DrawPicture(Handle picture, const Rect& r);
/** The picture of resource 'PICT' `id`, or null (the resource handle). */
Handle GetPicture(int16_t id);
/** Plots an icon (an 'ICON' resource: 32 x 32 pixels, one bit each, rows
 *  of 4 bytes, the high bit leftmost, set bits in the foreground colour)
 *  scaled into a rectangle, clear bits in the background colour. */
void PlotIcon(const Rect& r, Handle icon);
/** The icon of resource 'ICON' `id`, or null (the resource handle). */
Handle GetIcon(int16_t id);

// ---------------------------------------------------------------- text

/** Font numbers the layer knows: 0 system, 1 application, 3 Geneva and 21
 *  Helvetica (a sans face), 4 Monaco and 22 Courier (monospaced), 20 Times
 *  (serif); any other number is the sans face. */
void TextFont(int16_t font);
void TextSize(int16_t size);
/** Face bits: 1 bold, 2 italic, 4 underline. */
void TextFace(int16_t face);
void TextMode(int16_t mode);
int16_t GetPortTextFont(GrafPtr port);
int16_t GetPortTextSize(GrafPtr port);
int16_t GetPortTextFace(GrafPtr port);
int16_t GetPortTextMode(GrafPtr port);

struct FontInfo {
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t widMax = 0;
    int16_t leading = 0;
};
/** Metrics of the current port's font (a 12-point sans face without a
 *  port). */
void GetFontInfo(FontInfo* info);
/** Width in pixels of `count` bytes of text from `first`. */
int16_t TextWidth(const char* text, int16_t first, int16_t count);
/** Draws text on the baseline at the pen and moves the pen past it. */
void DrawText(const char* text, int16_t first, int16_t count);
/** Justifications of `TETextBox`. */
enum Justification : int16_t { kTeFlushDefault = 0, kTeCenter = 1, kTeFlushRight = -1, kTeFlushLeft = -2 };
/** Erases a rectangle and draws text in it, broken into lines at line
 *  breaks and between words, each line placed by the justification. */
void TETextBox(const char* text, int32_t length, const Rect& box, int16_t justification);

} // namespace digiext
