// The drawing layer over cairo: ports (X11 windows or offscreen images),
// regions, pen, colours, background patterns, shapes, pictures, icons, text.
#include "DrawingState.h"

#include <cairo-xlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace digiext {

PixelPattern::~PixelPattern()
{
    if (tile)
        cairo_surface_destroy(tile);
}

namespace detail {

namespace {
int TrapHandler(Display*, XErrorEvent*);
bool trapFailed = false;
} // namespace

PortState::~PortState()
{
    if (surface == nullptr)
        return;
    Display* d = offscreen ? nullptr : LayerDisplay();
    if (d == nullptr) {
        cairo_surface_destroy(surface);
        return;
    }
    // The host may have destroyed the window already: its picture is then
    // gone, and freeing it must not end the process.
    XSync(d, False);
    auto* previous = XSetErrorHandler(&TrapHandler);
    cairo_surface_destroy(surface);
    XSync(d, False);
    XSetErrorHandler(previous);
}

namespace {

constexpr Rect kWideOpen{-32767, -32767, 32767, 32767};

GrafPtr current = nullptr;

std::map<GrafPtr, std::unique_ptr<PortState>>& Ports()
{
    static std::map<GrafPtr, std::unique_ptr<PortState>> ports;
    return ports;
}

/** X errors on a window the host may already have destroyed are caught
 *  instead of ending the process; the handler is set only around a call. */
int TrapHandler(Display*, XErrorEvent*)
{
    trapFailed = true;
    return 0;
}

} // namespace

Display* LayerDisplay()
{
    static Display* display = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (std::getenv("DISPLAY") != nullptr)
            display = XOpenDisplay(nullptr);
    }
    return display;
}

bool WindowExists(unsigned long window)
{
    Display* d = LayerDisplay();
    if (d == nullptr || window == 0)
        return false;
    XSync(d, False);
    trapFailed = false;
    auto* previous = XSetErrorHandler(&TrapHandler);
    XWindowAttributes a{};
    const Status ok = XGetWindowAttributes(d, window, &a);
    XSync(d, False);
    XSetErrorHandler(previous);
    return ok != 0 && !trapFailed;
}

PortState* StateOf(GrafPtr port)
{
    if (port == nullptr || port->signature != OpaqueGrafPtr{}.signature)
        return nullptr;
    auto& ports = Ports();
    auto it = ports.find(port);
    if (it != ports.end() && !it->second->offscreen && it->second->window != port->window) {
        ports.erase(it); // the record now names another window
        it = ports.end();
    }
    if (it == ports.end()) {
        auto state = std::make_unique<PortState>();
        state->window = port->window;
        state->origin = Point{port->originVertical, port->originHorizontal};
        state->clip.rects = {kWideOpen};
        it = ports.emplace(port, std::move(state)).first;
    }
    return it->second.get();
}

GrafPtr CurrentPort()
{
    return current;
}

PortState* CurrentState()
{
    return StateOf(current);
}

namespace {
cairo_surface_t* EnsureSurface(PortState& s)
{
    if (s.surface || s.offscreen)
        return s.surface;
    Display* d = LayerDisplay();
    if (d == nullptr || s.window == 0)
        return nullptr;
    XSync(d, False);
    trapFailed = false;
    auto* previous = XSetErrorHandler(&TrapHandler);
    XWindowAttributes a{};
    const Status ok = XGetWindowAttributes(d, s.window, &a);
    XSync(d, False);
    XSetErrorHandler(previous);
    if (ok == 0 || trapFailed)
        return nullptr;
    s.surface = cairo_xlib_surface_create(d, s.window, a.visual, a.width, a.height);
    s.width = a.width;
    s.height = a.height;
    return s.surface;
}
} // namespace

namespace {
/** Drawing into a window is bracketed by an error trap: a window the host
 *  destroyed meanwhile makes the drawing fail quietly, and the surface is
 *  dropped. */
int (*trapPrevious)(Display*, XErrorEvent*) = nullptr;
} // namespace

cairo_t* OpenCairo(PortState& s)
{
    cairo_surface_t* surface = EnsureSurface(s);
    if (surface == nullptr)
        return nullptr;
    if (!s.offscreen) {
        Display* d = LayerDisplay();
        XSync(d, False);
        trapFailed = false;
        trapPrevious = XSetErrorHandler(&TrapHandler);
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -s.origin.h, -s.origin.v);
    for (const Rect& r : s.clip.rects)
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (s.clip.rects.empty())
        cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    return cr;
}

void CloseCairo(PortState& s, cairo_t* cr)
{
    cairo_destroy(cr);
    cairo_surface_flush(s.surface);
    if (s.offscreen)
        return;
    Display* d = LayerDisplay();
    XSync(d, False);
    if (trapFailed) {
        cairo_surface_destroy(s.surface);
        s.surface = nullptr;
        XSync(d, False);
    }
    XSetErrorHandler(trapPrevious);
}

void SetSourceColour(cairo_t* cr, const RGBColor& c)
{
    cairo_set_source_rgb(cr, c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
}

void SelectFont(cairo_t* cr, int16_t font, int16_t size, int16_t face)
{
    const char* family = "Liberation Sans";
    if (font == 4 || font == 22)
        family = "Liberation Mono";
    else if (font == 20)
        family = "Liberation Serif";
    cairo_select_font_face(cr, family, (face & 2) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           (face & 1) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size > 0 ? size : 12);
}

cairo_t* MeasureCairo()
{
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

namespace {
struct PngReader {
    const unsigned char* data;
    size_t size;
    size_t at = 0;
};
cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length)
{
    auto* r = static_cast<PngReader*>(closure);
    if (r->size - r->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

cairo_surface_t* DecodePng(const void* data, size_t size)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data == nullptr || size < 8 || std::memcmp(data, kSignature, 8) != 0)
        return nullptr;
    PngReader reader{static_cast<const unsigned char*>(data), size};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&ReadPng, &reader);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

} // namespace detail

using namespace detail;

// ---------------------------------------------------------------- ports

void GetPort(GrafPtr* port)
{
    if (port)
        *port = current;
}

void SetPort(GrafPtr port)
{
    current = port;
}

GrafPtr NewOffscreenPort(int16_t width, int16_t height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* port = new (std::nothrow) OpaqueGrafPtr;
    if (port == nullptr)
        return nullptr;
    PortState* s = StateOf(port);
    s->offscreen = true;
    s->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    s->width = width;
    s->height = height;
    cairo_t* cr = cairo_create(s->surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return port;
}

void DisposeOffscreenPort(GrafPtr port)
{
    if (port == nullptr)
        return;
    if (current == port)
        current = nullptr;
    Ports().erase(port);
    delete port;
}

cairo_surface_t* GetPortSurface(GrafPtr port)
{
    PortState* s = StateOf(port);
    return s ? s->surface : nullptr;
}

void ForgetPort(GrafPtr port)
{
    auto it = Ports().find(port);
    if (it != Ports().end() && !it->second->offscreen)
        Ports().erase(it);
}

Point GetWindowOrigin(GrafPtr port)
{
    PortState* s = StateOf(port);
    return s ? s->origin : Point{};
}

void SetOrigin(int16_t h, int16_t v)
{
    if (PortState* s = CurrentState())
        s->origin = Point{v, h};
}

namespace {
Point WindowPosition(PortState& s)
{
    if (s.offscreen)
        return s.screenPosition;
    Display* d = LayerDisplay();
    if (d == nullptr || s.window == 0 || !WindowExists(s.window))
        return Point{};
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, s.window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return Point{int16_t(y), int16_t(x)};
}
} // namespace

void LocalToGlobal(Point* p)
{
    PortState* s = CurrentState();
    if (p == nullptr || s == nullptr)
        return;
    const Point at = WindowPosition(*s);
    p->h = int16_t(p->h - s->origin.h + at.h);
    p->v = int16_t(p->v - s->origin.v + at.v);
}

void GlobalToLocal(Point* p)
{
    PortState* s = CurrentState();
    if (p == nullptr || s == nullptr)
        return;
    const Point at = WindowPosition(*s);
    p->h = int16_t(p->h + s->origin.h - at.h);
    p->v = int16_t(p->v + s->origin.v - at.v);
}

void InvalWindowRect(GrafPtr port, const Rect& r)
{
    PortState* s = StateOf(port);
    if (s == nullptr || EmptyRect(r))
        return;
    Rect pixels = r;
    OffsetRect(&pixels, int16_t(-s->origin.h), int16_t(-s->origin.v));
    if (s->hasInvalid)
        UnionRect(s->invalid, pixels, &s->invalid);
    else
        s->invalid = pixels;
    s->hasInvalid = true;
    Display* d = LayerDisplay();
    if (!s->offscreen && d != nullptr && s->window != 0 && WindowExists(s->window)) {
        const int left = std::max<int>(pixels.left, 0);
        const int top = std::max<int>(pixels.top, 0);
        if (pixels.right > left && pixels.bottom > top) {
            XClearArea(d, s->window, left, top, unsigned(pixels.right - left), unsigned(pixels.bottom - top), True);
            XFlush(d);
        }
    }
}

Rect TakeInvalidBounds(GrafPtr port)
{
    PortState* s = StateOf(port);
    if (s == nullptr || !s->hasInvalid)
        return Rect{};
    s->hasInvalid = false;
    return s->invalid;
}

// ---------------------------------------------------------------- regions

namespace {
void Subtract(const Rect& a, const Rect& b, std::vector<Rect>* out)
{
    Rect common;
    if (!SectRect(a, b, &common)) {
        out->push_back(a);
        return;
    }
    if (a.top < common.top)
        out->push_back(Rect{a.top, a.left, common.top, a.right});
    if (common.bottom < a.bottom)
        out->push_back(Rect{common.bottom, a.left, a.bottom, a.right});
    if (a.left < common.left)
        out->push_back(Rect{common.top, a.left, common.bottom, common.left});
    if (common.right < a.right)
        out->push_back(Rect{common.top, common.right, common.bottom, a.right});
}
} // namespace

RgnHandle NewRgn()
{
    return new (std::nothrow) Region;
}

void DisposeRgn(RgnHandle rgn)
{
    delete rgn;
}

void CopyRgn(RgnHandle src, RgnHandle dst)
{
    if (src && dst && src != dst)
        dst->rects = src->rects;
}

void RectRgn(RgnHandle rgn, const Rect& r)
{
    if (!rgn)
        return;
    rgn->rects.clear();
    if (!EmptyRect(r))
        rgn->rects.push_back(r);
}

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst)
{
    if (!a || !b || !dst)
        return;
    std::vector<Rect> pieces = a->rects;
    for (const Rect& cut : b->rects) {
        std::vector<Rect> next;
        for (const Rect& piece : pieces)
            Subtract(piece, cut, &next);
        pieces.swap(next);
    }
    dst->rects = std::move(pieces);
}

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst)
{
    if (!a || !b || !dst)
        return;
    std::vector<Rect> out;
    for (const Rect& x : a->rects)
        for (const Rect& y : b->rects) {
            Rect common;
            if (SectRect(x, y, &common))
                out.push_back(common);
        }
    dst->rects = std::move(out);
}

void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst)
{
    if (!a || !b || !dst)
        return;
    // b minus a keeps the pieces apart, so areas are never counted twice.
    Region rest;
    DiffRgn(b, a, &rest);
    std::vector<Rect> out = a->rects;
    out.insert(out.end(), rest.rects.begin(), rest.rects.end());
    dst->rects = std::move(out);
}

bool EmptyRgn(RgnHandle rgn)
{
    return rgn == nullptr || rgn->rects.empty();
}

void GetRegionBounds(RgnHandle rgn, Rect* bounds)
{
    if (!bounds)
        return;
    *bounds = Rect{};
    if (EmptyRgn(rgn))
        return;
    *bounds = rgn->rects.front();
    for (const Rect& r : rgn->rects)
        UnionRect(*bounds, r, bounds);
}

bool PtInRgn(Point p, RgnHandle rgn)
{
    if (!rgn)
        return false;
    return std::any_of(rgn->rects.begin(), rgn->rects.end(), [&](const Rect& r) { return PtInRect(p, r); });
}

void GetClip(RgnHandle rgn)
{
    if (PortState* s = CurrentState(); s && rgn)
        rgn->rects = s->clip.rects;
}

void SetClip(RgnHandle rgn)
{
    if (PortState* s = CurrentState(); s && rgn)
        s->clip.rects = rgn->rects;
}

void ClipRect(const Rect& r)
{
    if (PortState* s = CurrentState())
        RectRgn(&s->clip, r);
}

// ---------------------------------------------------------------- pen, colours, patterns

void RGBForeColor(const RGBColor& c)
{
    if (PortState* s = CurrentState())
        s->fore = c;
}

void RGBBackColor(const RGBColor& c)
{
    if (PortState* s = CurrentState())
        s->back = c;
}

void GetForeColor(RGBColor* c)
{
    PortState* s = CurrentState();
    if (c)
        *c = s ? s->fore : RGBColor{};
}

void GetBackColor(RGBColor* c)
{
    PortState* s = CurrentState();
    if (c)
        *c = s ? s->back : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
}

void ForeColor(int32_t classic)
{
    RGBForeColor(classic == kWhiteColor ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{});
}

void BackColor(int32_t classic)
{
    RGBBackColor(classic == kBlackColor ? RGBColor{} : RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
}

void PenNormal()
{
    if (PortState* s = CurrentState()) {
        s->penWidth = 1;
        s->penHeight = 1;
        s->penMode = kPatCopy;
    }
}

void PenSize(int16_t width, int16_t height)
{
    if (PortState* s = CurrentState()) {
        s->penWidth = std::max<int16_t>(width, 0);
        s->penHeight = std::max<int16_t>(height, 0);
    }
}

void PenMode(int16_t mode)
{
    if (PortState* s = CurrentState())
        s->penMode = mode;
}

void GetPen(Point* p)
{
    PortState* s = CurrentState();
    if (p)
        *p = s ? s->pen : Point{};
}

PixPatHandle NewPixPatFromPng(const void* data, int32_t size)
{
    if (size <= 0)
        return nullptr;
    cairo_surface_t* tile = DecodePng(data, size_t(size));
    if (tile == nullptr)
        return nullptr;
    auto* pattern = new (std::nothrow) PixelPattern;
    if (pattern == nullptr) {
        cairo_surface_destroy(tile);
        return nullptr;
    }
    pattern->tile = tile;
    return pattern;
}

PixPatHandle GetPixPat(int16_t id)
{
    Handle resource = GetResource(0x70706174 /* 'ppat' */, id);
    if (resource == nullptr)
        return nullptr;
    PixPatHandle pattern = NewPixPatFromPng(*resource, GetHandleSize(resource));
    ReleaseResource(resource);
    return pattern;
}

void DisposePixPat(PixPatHandle pattern)
{
    for (auto& entry : Ports())
        if (entry.second->backPattern == pattern)
            entry.second->backPattern = nullptr;
    delete pattern;
}

void BackPixPat(PixPatHandle pattern)
{
    if (PortState* s = CurrentState())
        s->backPattern = pattern;
}

void BackPatPlain()
{
    BackPixPat(nullptr);
}

PixPatHandle GetBackPixPat()
{
    PortState* s = CurrentState();
    return s ? s->backPattern : nullptr;
}

// ---------------------------------------------------------------- shapes

namespace {

template <typename Body>
void WithCairo(Body body)
{
    PortState* s = CurrentState();
    if (s == nullptr)
        return;
    cairo_t* cr = OpenCairo(*s);
    if (cr == nullptr)
        return;
    body(*s, cr);
    CloseCairo(*s, cr);
}

void SetErase(PortState& s, cairo_t* cr)
{
    if (s.backPattern && s.backPattern->tile) {
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s.backPattern->tile);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, -s.origin.h, -s.origin.v);
        cairo_pattern_set_matrix(p, &m);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
    } else {
        SetSourceColour(cr, s.back);
    }
}

void SetPen(PortState& s, cairo_t* cr)
{
    if (s.penMode == kPatXor || s.penMode == kSrcXor) {
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
    } else {
        SetSourceColour(cr, s.fore);
    }
}

void RectPath(cairo_t* cr, const Rect& r)
{
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void OvalPath(cairo_t* cr, double left, double top, double right, double bottom)
{
    const double w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, left + w / 2, top + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

/** Fills a rectangle (a non-empty one) with the source `set` chooses. */
void FillRectWith(const Rect& r, void (*set)(PortState&, cairo_t*))
{
    if (EmptyRect(r))
        return;
    WithCairo([&](PortState& s, cairo_t* cr) {
        set(s, cr);
        RectPath(cr, r);
        cairo_fill(cr);
    });
}

/** Fills an oval with the source `set` chooses. */
void FillOvalWith(const Rect& r, void (*set)(PortState&, cairo_t*))
{
    WithCairo([&](PortState& s, cairo_t* cr) {
        set(s, cr);
        OvalPath(cr, r.left, r.top, r.right, r.bottom);
        cairo_fill(cr);
    });
}

} // namespace

void EraseRect(const Rect& r)
{
    FillRectWith(r, &SetErase);
}

void PaintRect(const Rect& r)
{
    FillRectWith(r, &SetPen);
}

void FrameRect(const Rect& r)
{
    if (EmptyRect(r))
        return;
    WithCairo([&](PortState& s, cairo_t* cr) {
        const int w = std::min<int>(s.penWidth, (r.right - r.left + 1) / 2);
        const int h = std::min<int>(s.penHeight, (r.bottom - r.top + 1) / 2);
        if (w <= 0 || h <= 0)
            return;
        SetPen(s, cr);
        const Rect inner{int16_t(r.top + h), int16_t(r.left + w), int16_t(r.bottom - h), int16_t(r.right - w)};
        RectPath(cr, r);
        if (!EmptyRect(inner)) {
            // The inner rectangle drawn the other way round cuts the hole.
            cairo_move_to(cr, inner.left, inner.top);
            cairo_line_to(cr, inner.left, inner.bottom);
            cairo_line_to(cr, inner.right, inner.bottom);
            cairo_line_to(cr, inner.right, inner.top);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    });
}

void EraseOval(const Rect& r)
{
    FillOvalWith(r, &SetErase);
}

void PaintOval(const Rect& r)
{
    FillOvalWith(r, &SetPen);
}

void FrameOval(const Rect& r)
{
    WithCairo([&](PortState& s, cairo_t* cr) {
        const double w = std::max<int16_t>(s.penWidth, 1);
        const double h = std::max<int16_t>(s.penHeight, 1);
        SetPen(s, cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        cairo_set_line_width(cr, std::max(w, h));
        OvalPath(cr, r.left + w / 2, r.top + h / 2, r.right - w / 2, r.bottom - h / 2);
        cairo_stroke(cr);
    });
}

void MoveTo(int16_t h, int16_t v)
{
    if (PortState* s = CurrentState())
        s->pen = Point{v, h};
}

void Move(int16_t dh, int16_t dv)
{
    if (PortState* s = CurrentState())
        s->pen = Point{int16_t(s->pen.v + dv), int16_t(s->pen.h + dh)};
}

void LineTo(int16_t h, int16_t v)
{
    PortState* s = CurrentState();
    if (s == nullptr)
        return;
    const Point from = s->pen;
    s->pen = Point{v, h};
    if (s->penWidth <= 0 || s->penHeight <= 0)
        return;
    WithCairo([&](PortState& st, cairo_t* cr) {
        SetPen(st, cr);
        const int pw = st.penWidth, ph = st.penHeight;
        if (from.v == v || from.h == h) {
            // Straight lines cover exactly the pen's rectangle swept along.
            const int left = std::min(from.h, h), right = std::max(from.h, h) + pw;
            const int top = std::min(from.v, v), bottom = std::max(from.v, v) + ph;
            cairo_rectangle(cr, left, top, right - left, bottom - top);
            cairo_fill(cr);
            return;
        }
        cairo_set_line_width(cr, std::max(pw, ph));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_move_to(cr, from.h + pw / 2.0, from.v + ph / 2.0);
        cairo_line_to(cr, h + pw / 2.0, v + ph / 2.0);
        cairo_stroke(cr);
    });
}

void Line(int16_t dh, int16_t dv)
{
    if (PortState* s = CurrentState())
        LineTo(int16_t(s->pen.h + dh), int16_t(s->pen.v + dv));
}

Handle GetPicture(int16_t id)
{
    return GetResource(0x50494354 /* 'PICT' */, id);
}

Handle GetIcon(int16_t id)
{
    return GetResource(0x49434F4E /* 'ICON' */, id);
}

void DrawPicture(Handle picture, const Rect& r)
{
    if (picture == nullptr || *picture == nullptr || EmptyRect(r))
        return;
    cairo_surface_t* image = DecodePng(*picture, size_t(GetHandleSize(picture)));
    if (image == nullptr)
        return;
    WithCairo([&](PortState&, cairo_t* cr) {
        const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
        RectPath(cr, r);
        cairo_clip(cr);
        cairo_translate(cr, r.left, r.top);
        const bool sameSize = w == r.right - r.left && h == r.bottom - r.top;
        cairo_scale(cr, double(r.right - r.left) / w, double(r.bottom - r.top) / h);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), sameSize ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    });
    cairo_surface_destroy(image);
}

void PlotIcon(const Rect& r, Handle icon)
{
    if (icon == nullptr || *icon == nullptr || GetHandleSize(icon) < 128 || EmptyRect(r))
        return;
    const auto* bits = reinterpret_cast<const uint8_t*>(*icon);
    WithCairo([&](PortState& s, cairo_t* cr) {
        const double cw = (r.right - r.left) / 32.0, ch = (r.bottom - r.top) / 32.0;
        for (int pass = 0; pass < 2; ++pass) {
            SetSourceColour(cr, pass == 0 ? s.back : s.fore);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const bool set = (bits[y * 4 + x / 8] >> (7 - x % 8)) & 1;
                    if (set == (pass == 1)) {
                        const double x0 = std::floor(r.left + x * cw), y0 = std::floor(r.top + y * ch);
                        cairo_rectangle(cr, x0, y0, std::floor(r.left + (x + 1) * cw) - x0,
                                        std::floor(r.top + (y + 1) * ch) - y0);
                    }
                }
            cairo_fill(cr);
        }
    });
}

// ---------------------------------------------------------------- text

// The text style of a port, one entry a field (name, field, answer for no
// port): the setters TextFont .. TextMode act on the current port, the
// getters GetPortTextFont .. GetPortTextMode read any port.
#define KG_TEXT_STYLE(X)                                                                                               \
    X(Font, textFont, 0) X(Size, textSize, 0) X(Face, textFace, 0) X(Mode, textMode, int16_t(kSrcOr))
#define KG_TEXT_STYLE_ACCESS(name, field, none)                                                                        \
    void Text##name(int16_t value)                                                                                     \
    {                                                                                                                  \
        if (PortState* s = CurrentState())                                                                             \
            s->field = value;                                                                                          \
    }                                                                                                                  \
    int16_t GetPortText##name(GrafPtr port)                                                                            \
    {                                                                                                                  \
        PortState* s = StateOf(port);                                                                                  \
        return s ? s->field : none;                                                                                    \
    }
KG_TEXT_STYLE(KG_TEXT_STYLE_ACCESS)
#undef KG_TEXT_STYLE_ACCESS
#undef KG_TEXT_STYLE

namespace {
void SelectPortFont(cairo_t* cr)
{
    PortState* s = CurrentState();
    if (s)
        SelectFont(cr, s->textFont, s->textSize, s->textFace);
    else
        SelectFont(cr, 0, 12, 0);
}
} // namespace

void GetFontInfo(FontInfo* info)
{
    if (info == nullptr)
        return;
    cairo_t* cr = MeasureCairo();
    SelectPortFont(cr);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    info->ascent = int16_t(std::lround(fe.ascent));
    info->descent = int16_t(std::lround(fe.descent));
    info->widMax = int16_t(std::lround(fe.max_x_advance));
    info->leading = int16_t(std::max(0L, std::lround(fe.height - fe.ascent - fe.descent)));
}

int16_t TextWidth(const char* text, int16_t first, int16_t count)
{
    if (text == nullptr || count <= 0)
        return 0;
    cairo_t* cr = MeasureCairo();
    SelectPortFont(cr);
    const std::string piece(text + first, size_t(count));
    cairo_text_extents_t te;
    cairo_text_extents(cr, piece.c_str(), &te);
    return int16_t(std::lround(te.x_advance));
}

void DrawText(const char* text, int16_t first, int16_t count)
{
    PortState* s = CurrentState();
    if (s == nullptr || text == nullptr || count <= 0)
        return;
    const std::string piece(text + first, size_t(count));
    const int16_t width = TextWidth(text, first, count);
    FontInfo fi;
    GetFontInfo(&fi);
    const Point at = s->pen;
    WithCairo([&](PortState& st, cairo_t* cr) {
        if (st.textMode == kSrcCopy) {
            SetSourceColour(cr, st.back);
            cairo_rectangle(cr, at.h, at.v - fi.ascent, width, fi.ascent + fi.descent);
            cairo_fill(cr);
        }
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        SelectFont(cr, st.textFont, st.textSize, st.textFace);
        SetSourceColour(cr, st.fore);
        cairo_move_to(cr, at.h, at.v);
        cairo_show_text(cr, piece.c_str());
        if (st.textFace & 4) {
            cairo_rectangle(cr, at.h, at.v + 1, width, 1);
            cairo_fill(cr);
        }
    });
    s->pen.h = int16_t(s->pen.h + width);
}

void TETextBox(const char* text, int32_t length, const Rect& box, int16_t justification)
{
    PortState* s = CurrentState();
    if (s == nullptr)
        return;
    EraseRect(box);
    if (text == nullptr || length <= 0)
        return;
    FontInfo fi;
    GetFontInfo(&fi);
    const int lineHeight = fi.ascent + fi.descent + fi.leading;
    const int width = box.right - box.left;
    // Lines end at line breaks and, where a line is too wide, after its
    // last blank that still fits (or inside a word that does not).
    std::vector<std::pair<int32_t, int32_t>> lines;
    int32_t start = 0;
    while (start < length) {
        int32_t end = start;
        int32_t lastBreak = -1;
        while (end < length && text[end] != '\r' && text[end] != '\n') {
            if (TextWidth(text, int16_t(start), int16_t(end - start + 1)) > width && end > start)
                break;
            if (text[end] == ' ')
                lastBreak = end;
            ++end;
        }
        int32_t next = end;
        if (end < length && text[end] != '\r' && text[end] != '\n' && lastBreak > start) {
            end = lastBreak;
            next = lastBreak + 1;
        } else if (end < length && (text[end] == '\r' || text[end] == '\n')) {
            next = end + 1;
        }
        lines.emplace_back(start, end - start);
        start = next;
    }
    Region saved;
    saved.rects = s->clip.rects;
    Region boxRegion;
    RectRgn(&boxRegion, box);
    SectRgn(&saved, &boxRegion, &s->clip);
    int baseline = box.top + fi.ascent;
    // The layouts were made for bitmap fonts shorter than ours: a box lower
    // than one line keeps the descenders and gives up the empty space above
    // the letters instead (its line sits on the box's bottom).
    if (box.bottom - box.top < fi.ascent + fi.descent)
        baseline = box.bottom - fi.descent;
    for (const auto& [first, count] : lines) {
        if (baseline - fi.ascent >= box.bottom)
            break;
        const int w = TextWidth(text, int16_t(first), int16_t(count));
        int h = box.left;
        if (justification == kTeCenter)
            h = box.left + (width - w) / 2;
        else if (justification == kTeFlushRight)
            h = box.right - w;
        MoveTo(int16_t(h), int16_t(baseline));
        DrawText(text, int16_t(first), int16_t(count));
        baseline += lineHeight;
    }
    s->clip.rects = saved.rects;
}

} // namespace digiext
