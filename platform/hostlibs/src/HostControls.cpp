// System controls drawn by the layer: push buttons, check boxes, radio
// buttons.
#include "hostlibs/HostControls.h"
#include "PortStyleScope.h"

#include <cstring>
#include <new>
#include <string>

#include "hostlibs/DigiExt.h"
#include "hostlibs/HostInput.h"

namespace digiext {

struct ControlRecord {
    GrafPtr window = nullptr;
    Rect bounds{};
    std::string title;
    bool visible = false;
    bool pressed = false;
    int16_t value = 0;
    int16_t minimum = 0;
    int16_t maximum = 1;
    int16_t kind = kPushButtonProc;
    void* reference = nullptr;
};

namespace {

void DrawControl(ControlHandle c)
{
    const PortStyleScope scope(c->window);
    TextFont(0);
    TextSize(12);
    PenNormal();
    const Rect& b = c->bounds;
    FontInfo fi;
    GetFontInfo(&fi);
    const int16_t baseline = int16_t(b.top + (b.bottom - b.top + fi.ascent - fi.descent) / 2);
    const int16_t titleWidth = TextWidth(c->title.data(), 0, int16_t(c->title.size()));
    RGBForeColor(RGBColor{});
    RGBBackColor(RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    if (c->kind == kPushButtonProc) {
        RGBBackColor(c->pressed ? RGBColor{0x6666, 0x6666, 0x6666} : RGBColor{0xDDDD, 0xDDDD, 0xDDDD});
        EraseRect(b);
        FrameRect(b);
        if (c->pressed)
            RGBForeColor(RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
        MoveTo(int16_t(b.left + (b.right - b.left - titleWidth) / 2), baseline);
    } else {
        const int16_t boxSize = 12;
        const int16_t top = int16_t(b.top + (b.bottom - b.top - boxSize) / 2);
        const Rect box{top, int16_t(b.left + 1), int16_t(top + boxSize), int16_t(b.left + 1 + boxSize)};
        EraseRect(b);
        if (c->kind == kCheckBoxProc) {
            FrameRect(box);
            if (c->pressed) {
                Rect inner = box;
                InsetRect(&inner, 1, 1);
                FrameRect(inner);
            }
            if (c->value != 0) {
                MoveTo(int16_t(box.left + 2), int16_t(box.top + 2));
                LineTo(int16_t(box.right - 3), int16_t(box.bottom - 3));
                MoveTo(int16_t(box.right - 3), int16_t(box.top + 2));
                LineTo(int16_t(box.left + 2), int16_t(box.bottom - 3));
            }
        } else {
            FrameOval(box);
            if (c->value != 0) {
                Rect dot = box;
                InsetRect(&dot, 3, 3);
                PaintOval(dot);
            }
        }
        MoveTo(int16_t(box.right + 4), baseline);
    }
    DrawText(c->title.data(), 0, int16_t(c->title.size()));
}

} // namespace

ControlHandle NewControl(GrafPtr window, const Rect& bounds, const uint8_t* title, bool visible, int16_t value,
                         int16_t minimum, int16_t maximum, int16_t kind, void* reference)
{
    if (window == nullptr || kind < kPushButtonProc || kind > kRadioButtonProc)
        return nullptr;
    auto* c = new (std::nothrow) ControlRecord;
    if (c == nullptr)
        return nullptr;
    c->window = window;
    c->bounds = bounds;
    if (title != nullptr)
        c->title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
    c->visible = visible;
    c->minimum = minimum;
    c->maximum = maximum;
    c->value = value < minimum ? minimum : (value > maximum ? maximum : value);
    c->kind = kind;
    c->reference = reference;
    return c;
}

ControlHandle GetNewControl(int16_t id, GrafPtr window)
{
    Handle resource = GetResource(0x434E544C /* 'CNTL' */, id);
    if (resource == nullptr)
        return nullptr;
    const int32_t size = GetHandleSize(resource);
    const auto* p = reinterpret_cast<const uint8_t*>(*resource);
    ControlHandle c = nullptr;
    if (size >= 23 && size >= 23 + p[22]) {
        auto word = [&](int at) {
            int16_t v;
            std::memcpy(&v, p + at, 2);
            return v;
        };
        const Rect bounds{word(0), word(2), word(4), word(6)};
        void* reference = nullptr;
        int32_t ref32 = 0;
        std::memcpy(&ref32, p + 18, 4);
        reference = reinterpret_cast<void*>(intptr_t(ref32));
        c = NewControl(window, bounds, p + 22, word(10) != 0, word(8), word(14), word(12), word(16), reference);
    }
    ReleaseResource(resource);
    return c;
}

void DisposeControl(ControlHandle control)
{
    delete control;
}

void ShowControl(ControlHandle control)
{
    if (control == nullptr || control->visible)
        return;
    control->visible = true;
    Draw1Control(control);
}

void HideControl(ControlHandle control)
{
    if (control == nullptr || !control->visible)
        return;
    control->visible = false;
    InvalWindowRect(control->window, control->bounds);
}

bool IsControlVisible(ControlHandle control)
{
    return control != nullptr && control->visible;
}

void Draw1Control(ControlHandle control)
{
    if (control != nullptr && control->visible)
        DrawControl(control);
}

int16_t TrackControl(ControlHandle control, Point start)
{
    if (control == nullptr || !PtInRect(start, control->bounds))
        return kNoPart;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    bool inside = true;
    control->pressed = true;
    Draw1Control(control);
    Point where = start;
    while (Button()) {
        SetPort(control->window);
        GetMouse(&where);
        SetPort(saved);
        const bool now = PtInRect(where, control->bounds);
        if (now != inside) {
            inside = now;
            control->pressed = inside;
            Draw1Control(control);
        }
    }
    // Where the button went up decides.
    SetPort(control->window);
    GetMouse(&where);
    SetPort(saved);
    inside = PtInRect(where, control->bounds);
    control->pressed = false;
    Draw1Control(control);
    if (!inside)
        return kNoPart;
    return control->kind == kPushButtonProc ? kInButton : kInCheckBox;
}

void MoveControl(ControlHandle control, int16_t h, int16_t v)
{
    if (control == nullptr)
        return;
    if (control->visible)
        InvalWindowRect(control->window, control->bounds);
    OffsetRect(&control->bounds, int16_t(h - control->bounds.left), int16_t(v - control->bounds.top));
    if (control->visible)
        InvalWindowRect(control->window, control->bounds);
}

void GetControlBounds(ControlHandle control, Rect* bounds)
{
    if (bounds)
        *bounds = control ? control->bounds : Rect{};
}

int16_t GetControlValue(ControlHandle control)
{
    return control ? control->value : 0;
}

void SetControlValue(ControlHandle control, int16_t value)
{
    if (control == nullptr)
        return;
    value = value < control->minimum ? control->minimum : (value > control->maximum ? control->maximum : value);
    if (value == control->value)
        return;
    control->value = value;
    Draw1Control(control);
}

int16_t GetControlMinimum(ControlHandle control)
{
    return control ? control->minimum : 0;
}

int16_t GetControlMaximum(ControlHandle control)
{
    return control ? control->maximum : 0;
}

int16_t GetControlKind(ControlHandle control)
{
    return control ? control->kind : 0;
}

void* GetControlReference(ControlHandle control)
{
    return control ? control->reference : nullptr;
}

void GetControlTitle(ControlHandle control, uint8_t* title)
{
    if (title == nullptr)
        return;
    title[0] = 0;
    if (control == nullptr)
        return;
    const size_t n = std::min<size_t>(control->title.size(), 255);
    title[0] = uint8_t(n);
    std::memcpy(title + 1, control->title.data(), n);
}

} // namespace digiext
