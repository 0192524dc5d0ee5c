// kg-make-skin: draws every bitmap of the plug-in editor's panel with cairo
// and writes them as PNG resources, either into a C++ source that embeds
// them by resource id (--source) or as files (--png-dir, to look at them).
//
// The look: a dark amp panel with cream lettering; knobs with a pointer
// and a lit arc, so their position reads at a glance; buttons that light
// when engaged; green-to-red LED meters.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "CommandLineMain.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Colour channels in 0..1, as cairo's rgb calls take them; some painters add to or scale them
// before use.
struct Rgb {
    double r, g, b;
};
// Colours shared by several painters; kAccent marks every lit, engaged or pressed state.
constexpr Rgb kPanelLight{0.22, 0.22, 0.23};
constexpr Rgb kCream{0.93, 0.89, 0.78};
constexpr Rgb kAccent{0.95, 0.55, 0.12}; // amber
constexpr Rgb kMetal{0.55, 0.56, 0.58};

// Makes a flat colour the source for the next fill, stroke or paint; `a` is its opacity, fully
// opaque by default.
void Set(cairo_t* cr, Rgb c, double a = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

/** Makes a linear gradient from `from` at (x0, y0) to `to` at (x1, y1) the
 *  source; cairo holds the pattern while it is the source. */
void SetLinear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb from, Rgb to)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(g, 1, to.r, to.g, to.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// Adds a closed rounded-rectangle path with corners of radius r, without drawing it, starting at
// the top right corner; new_sub_path keeps it from joining the current point, so the caller fills
// or strokes it next.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

// Places the text's advance by `align` around cx (0.5 centres it, 0 starts it at cx, 1 ends it
// there) and its baseline 0.35 of the size below cy, so cy falls near the letters' middle; both
// are rounded to whole pixels, so size 10 at cy 9 puts the baseline at 13.
void Text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb c, bool bold = true,
          double align = 0.5)
{
    cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    Set(cr, c);
    cairo_move_to(cr, std::round(cx - e.x_advance * align), std::round(cy + size * 0.35));
    cairo_show_text(cr, s.c_str());
}

/** One bitmap: id, size and its painter. */
struct Skin {
    // Resource id: the PNG's file name under --png-dir and the kPngID array name in the source.
    int id;
    int width;
    // For a strip, all frames stacked vertically: 140 knob frames of 50 make 7000.
    int height;
    // Draws on a fresh context over a surface of width x height.
    std::function<void(cairo_t*)> paint;
};

/** A strip of `frames` frames of w x h, each painted by `frame`. */
std::function<void(cairo_t*)> Strip(int frames, int h, std::function<void(cairo_t*, int)> frame)
{
    // Each frame draws in its own coordinates: the origin moves down i frame heights and a clip
    // one frame high keeps the painter out of its neighbours; restore undoes transform, clip,
    // source and line settings before the next frame. Frame 3 of a 40-high strip starts at y 120.
    // The clip's width of 4096 exceeds every bitmap here, so only its height bounds it.
    return [=](cairo_t* cr) {
        for (int i = 0; i < frames; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 0, double(i) * h);
            cairo_rectangle(cr, 0, 0, 4096, h);
            cairo_clip(cr);
            frame(cr, i);
            cairo_restore(cr);
        }
    };
}

/** A knob of diameter d at position t (0..1) over a 270 degree sweep. */
void Knob(cairo_t* cr, double size, double t, Rgb cap)
{
    const double c = size / 2.0;
    const double r = size / 2.0 - 3.0;
    // The sweep starts at 0.75 pi, lower left with cairo's y pointing down, and turns 1.5 pi
    // clockwise to 2.25 pi, lower right; t 0.5 gives 1.5 pi, the pointer straight up.
    const double a0 = 0.75 * kPi;
    const double a = a0 + t * 1.5 * kPi;
    // Scale arc: dim track, lit to the position.
    cairo_set_line_width(cr, 2.0);
    Set(cr, kPanelLight);
    cairo_arc(cr, c, c, r + 1.5, a0, a0 + 1.5 * kPi);
    cairo_stroke(cr);
    Set(cr, kAccent);
    // cairo_arc adds whole turns to an end angle below its start, so the end is never allowed to
    // fall below it.
    cairo_arc(cr, c, c, r + 1.5, a0, std::max(a, a0 + 0.001));
    cairo_stroke(cr);
    // Body with a soft light from the top.
    cairo_pattern_t* body = cairo_pattern_create_radial(c - r * 0.3, c - r * 0.4, r * 0.1, c, c, r);
    cairo_pattern_add_color_stop_rgb(body, 0, cap.r + 0.25, cap.g + 0.25, cap.b + 0.25);
    cairo_pattern_add_color_stop_rgb(body, 1, cap.r * 0.5, cap.g * 0.5, cap.b * 0.5);
    cairo_set_source(cr, body);
    // The body ends at r - 1.5 while the 2-wide scale arc at r + 1.5 starts at r + 0.5, leaving a
    // 2-pixel gap; with size 50 (r 22) the arc's outer edge is at 24.5, inside the 25 radius of
    // the frame.
    cairo_arc(cr, c, c, r - 1.5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // Pointer.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Pointer width grows with the knob but not below 2: 3.125 for size 50, 2.5 for size 40; it
    // runs from a quarter of the radius to 3.5 short of it.
    cairo_set_line_width(cr, std::max(2.0, size / 16));
    Set(cr, kCream);
    cairo_move_to(cr, c + std::cos(a) * r * 0.25, c + std::sin(a) * r * 0.25);
    cairo_line_to(cr, c + std::cos(a) * (r - 3.5), c + std::sin(a) * (r - 3.5));
    cairo_stroke(cr);
}

/** A two-state push button w x h per state with a label; state 1 lit. */
std::function<void(cairo_t*)> Button(int w, int h, std::string label, bool led)
{
    // Off is the upper frame and on the lower; on lights border and LED amber, darkens the top of
    // the gradient (lift -0.04 against 0.06) and moves the label half a pixel down and right, as
    // if pressed.
    return Strip(2, h, [=](cairo_t* cr, int state) {
        RoundRect(cr, 1.5, 1.5, w - 3, h - 3, 4);
        const double lift = state ? -0.04 : 0.06;
        SetLinear(cr, 0, 0, 0, h, Rgb{0.30 + lift, 0.30 + lift, 0.32 + lift}, Rgb{0.16, 0.16, 0.17});
        // Preserving the path lets the same rounded outline be stroked as the border.
        cairo_fill_preserve(cr);
        Set(cr, state ? kAccent : Rgb{0.05, 0.05, 0.05});
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        // The LED sits at x 8, so the label is moved 4 pixels right to clear it.
        if (led) {
            Set(cr, state ? kAccent : Rgb{0.3, 0.18, 0.05});
            cairo_arc(cr, 8, h / 2.0, 2.5, 0, 2 * kPi);
            cairo_fill(cr);
        }
        // Font size is half the state height capped at 11: both 23 and 31 give 11.
        Text(cr, label, w / 2.0 + (led ? 4 : 0) + (state ? 0.5 : 0), h / 2.0 + (state ? 0.5 : 0),
             std::min(11.0, h * 0.5), kCream);
    });
}

/** A menu button w x h with a label and a down arrow; pressed is darker. */
std::function<void(cairo_t*)> MenuButton(int w, int h, std::string label, bool pressed)
{
    // One image per look; a pressed button is drawn darker with an amber border, not as a strip.
    return [=](cairo_t* cr) {
        RoundRect(cr, 1.5, 1.5, w - 3, h - 3, 4);
        Set(cr, pressed ? Rgb{0.10, 0.10, 0.11} : Rgb{0.20, 0.20, 0.21});
        cairo_fill_preserve(cr);
        Set(cr, pressed ? kAccent : Rgb{0.40, 0.40, 0.42});
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        // The label is centred in the width left of the 14-pixel arrow area; an empty label leaves
        // only the arrow.
        if (!label.empty())
            Text(cr, label, (w - 14) / 2.0, h / 2.0, std::min(11.0, h * 0.48), kCream);
        // The arrow is a filled triangle from w - 14 to w - 6, pointing down below the middle.
        Set(cr, kAccent);
        cairo_move_to(cr, w - 14, h / 2.0 - 2);
        cairo_line_to(cr, w - 6, h / 2.0 - 2);
        cairo_line_to(cr, w - 10, h / 2.0 + 3);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

/** An LED meter of 41 LEDs, w x h, off or lit (green, then amber, then red). */
std::function<void(cairo_t*)> Meter(int w, int h, bool on)
{
    // LEDs count up from the bottom: LED 0 ends at the bottom edge and LED 40 starts at the top.
    // Level i/40 picks the colour: under 0.7 green (LEDs 0 to 27), under 0.9 amber (28 to 35), red
    // above (36 to 40). The unlit meter draws the same colours at 22% brightness.
    return [=](cairo_t* cr) {
        Set(cr, Rgb{0.04, 0.04, 0.04});
        cairo_paint(cr);
        const int leds = 41;
        const double pitch = double(h) / leds;
        for (int i = 0; i < leds; ++i) {
            const double y = h - (i + 1) * pitch;
            const double level = double(i) / (leds - 1);
            Rgb c = level < 0.7 ? Rgb{0.2, 0.85, 0.25} : level < 0.9 ? Rgb{0.95, 0.75, 0.1} : Rgb{0.95, 0.15, 0.1};
            if (!on)
                c = Rgb{c.r * 0.22, c.g * 0.22, c.b * 0.22};
            Set(cr, c);
            // Each LED is 1.2 shorter than its pitch (169/41, about 4.12), leaving a dark gap
            // between LEDs.
            cairo_rectangle(cr, 1, y + 0.6, w - 2, pitch - 1.2);
            cairo_fill(cr);
        }
    };
}

/** A frame strip of lamp brightness: frame i of `frames` at level i/(frames-1). */
std::function<void(cairo_t*)> Lamp(int w, int h, int frames, Rgb colour)
{
    // Needs at least two frames, since the level divides by frames - 1: with 4 frames the levels
    // are 0, 1/3, 2/3 and 1, from the dark base 0.08 to 0.98 for a channel of 1.
    return Strip(frames, h, [=](cairo_t* cr, int i) {
        const double level = double(i) / (frames - 1);
        // The corner radius is at most 3 and stays under half the height: a 6-high lamp gets 2.
        RoundRect(cr, 1, 1, w - 2, h - 2, std::min(3.0, h / 2.0 - 1));
        Set(cr, Rgb{0.08 + colour.r * 0.9 * level, 0.08 + colour.g * 0.9 * level, 0.08 + colour.b * 0.9 * level});
        cairo_fill(cr);
    });
}

/** Three segments; frame i lights segment i. */
std::function<void(cairo_t*)> Segments(int w, int h)
{
    return Strip(3, h, [=](cairo_t* cr, int lit) {
        // Segment width is a third of w less 4: 93 gives about 29.67, so segments start at 1,
        // 31.67 and 62.33, each drawn one pixel narrower.
        const double seg = (w - 4) / 3.0;
        for (int s = 0; s < 3; ++s) {
            RoundRect(cr, 1 + s * (seg + 1), 1, seg - 1, h - 2, 2);
            Set(cr, s == lit ? kAccent : Rgb{0.12, 0.1, 0.08});
            cairo_fill(cr);
        }
    });
}

/** A microphone seen from above at an angle (0..1 of 90 degrees), scaled,
 *  with its capsule at 10/16 of the width and 7/16 of the height; or its
 *  shadow. */
void Microphone(cairo_t* cr, int w, int h, double angle, bool shadow)
{
    // Capsule centre in the bitmap; scale w/69 draws the 69-wide picture at one to one and smaller
    // ones shrunk about the capsule.
    const double cx = w * 10.0 / 16.0;
    const double cy = h * 7.0 / 16.0;
    const double scale = w / 69.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A negative turn with y down rotates counterclockwise on screen: angle 1 turns the microphone
    // 90 degrees.
    cairo_rotate(cr, -angle * kPi / 2);
    cairo_scale(cr, scale, scale);
    // The shadow is one rounded bar slightly larger than the body, 35% black, with no capsule.
    if (shadow) {
        Set(cr, Rgb{0, 0, 0}, 0.35);
        RoundRect(cr, -6, -6, 48, 12, 6);
        cairo_fill(cr);
    } else {
        // Body running to the lower left, capsule at the origin.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -6, 0, 6);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.35, 0.35, 0.37);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.75, 0.75, 0.78);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.25, 0.25, 0.27);
        cairo_set_source(cr, g);
        RoundRect(cr, -3, -5, 45, 10, 3);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        Set(cr, Rgb{0.15, 0.15, 0.16});
        cairo_arc(cr, 0, 0, 6.5, 0, 2 * kPi);
        cairo_fill(cr);
        Set(cr, kMetal);
        cairo_set_line_width(cr, 1.0);
        // Five grille bars across the capsule at -4 to 4, collected into one path and stroked
        // once.
        for (int k = -4; k <= 4; k += 2) {
            cairo_move_to(cr, k, -5);
            cairo_line_to(cr, k, 5);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

/** A speaker cone of the position control's background. */
void Speaker(cairo_t* cr, double x, double y, double w, double h)
{
    RoundRect(cr, x, y, w, h, 8);
    Set(cr, Rgb{0.07, 0.07, 0.07});
    cairo_fill(cr);
    // Grille cloth weave.
    Set(cr, Rgb{0.16, 0.15, 0.13});
    cairo_set_line_width(cr, 0.6);
    // Vertical threads every 3 pixels across the grille, stroked together.
    for (double gx = x + 4; gx < x + w - 2; gx += 3) {
        cairo_move_to(cr, gx, y + 4);
        cairo_line_to(cr, gx, y + h - 4);
    }
    cairo_stroke(cr);
    // The cone's radius leaves 10 pixels to the nearer edge: 246 x 211 gives 95.5.
    const double cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) / 2 - 10;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.1, cx, cy, r);
    // The stops give a light dust cap at the centre, a dark cone, a lighter band near the surround
    // and a dark rim.
    cairo_pattern_add_color_stop_rgb(g, 0, 0.30, 0.29, 0.27);
    cairo_pattern_add_color_stop_rgb(g, 0.25, 0.10, 0.10, 0.10);
    cairo_pattern_add_color_stop_rgb(g, 0.9, 0.18, 0.18, 0.18);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.05, 0.05);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void Section(cairo_t* cr, double x, double y, double w, double h, const std::string& title)
{
    RoundRect(cr, x, y, w, h, 6);
    Set(cr, Rgb{0.17, 0.17, 0.18});
    cairo_fill_preserve(cr);
    Set(cr, Rgb{0.30, 0.30, 0.32});
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // A titled section gets its name left-aligned in amber just inside its top-left corner.
    if (!title.empty())
        Text(cr, title, x + 8, y + 9, 10, kAccent, true, 0.0);
}

/** The panel background, with the labels of every control. */
void Panel(cairo_t* cr, bool labels)
{
    // The gradient runs down the full 625-pixel panel height.
    SetLinear(cr, 0, 0, 0, 625, Rgb{0.16, 0.16, 0.17}, Rgb{0.09, 0.09, 0.10});
    cairo_paint(cr);
    Text(cr, "kolGren Free", 30, 40, 30, kCream, true, 0.0);
    Text(cr, "GUITAR AMPLIFIER SIMULATOR", 32, 68, 11, kAccent, true, 0.0);
    Text(cr, "Zelvorn", 930, 40, 18, kCream, false, 1.0);
    Section(cr, 30, 90, 230, 532, "");
    // The text display.
    RoundRect(cr, 38, 190, 216, 40, 3);
    Set(cr, Rgb{0.19, 0.19, 0.19});
    cairo_fill(cr);
    RoundRect(cr, 38, 111, 216, 25, 3);
    Set(cr, Rgb{0.19, 0.19, 0.19});
    cairo_fill(cr);
    // Bitmap 500 stops here with no labels; 503 adds them.
    if (!labels)
        return;
    Text(cr, "PRESET", 42, 102, 9, kAccent, true, 0.0);
    Text(cr, "IN", 50, 478, 9, kCream);
    Text(cr, "OUT", 164, 478, 9, kCream);
    Text(cr, "INPUT", 107, 478, 9, kCream);
    Text(cr, "MASTER", 222, 478, 9, kCream);
    Text(cr, "CLIP", 67, 545, 9, kCream);
    Text(cr, "NOISE GATE", 173, 541, 9, kAccent);
    Text(cr, "THRESHOLD", 133, 556, 7, kCream);
    Text(cr, "RELEASE", 213, 556, 7, kCream);
    // Both speaker sections share one layout: left at x 265, right at 599, with every label at the
    // same offset from its origin.
    for (int side = 0; side < 2; ++side) {
        const double ox = side == 0 ? 265 : 599;
        const double oy = 297;
        Section(cr, ox - 4, oy - 4, 332, 326, side == 0 ? "LEFT SPEAKER" : "RIGHT SPEAKER");
        Text(cr, "DIST", ox + 12, oy + 197, 7, kCream);
        Text(cr, "HEIGHT", ox + 313, oy + 197, 7, kCream);
        Text(cr, "PAN", ox + 40, oy + 262, 8, kCream);
        Text(cr, "LEVEL", ox + 100, oy + 262, 8, kCream);
        Text(cr, "ANGLE", ox + 280, oy + 262, 8, kCream);
    }
}

/** The amp face (picture view 35): 657 x 164, knobs row at y 95 of it. */
void AmpFace(cairo_t* cr)
{
    RoundRect(cr, 1, 1, 655, 162, 10);
    SetLinear(cr, 0, 0, 0, 164, Rgb{0.24, 0.23, 0.22}, Rgb{0.12, 0.12, 0.12});
    cairo_fill_preserve(cr);
    Set(cr, kMetal);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Text(cr, "RECT HIGAIN", 20, 22, 16, kCream, true, 0.0);
    // Labels under the knob row; knob x positions of the panel less 265.
    const struct {
        double x;
        const char* name;
    } row[] = {{346, "GAIN"},     {453, "BASS"},   {513, "MIDDLE"}, {573, "TREBLE"},
               {633, "PRESENCE"}, {740, "VOLUME"}, {800, "REVERB"}};
    // Each label sits 50 below the knob row at the panel knob's x less 265, plus 20: GAIN at 346
    // lands at 101.
    for (auto k : row)
        Text(cr, k.name, k.x - 265 + 20, 95 + 50, 9, kCream);
    Text(cr, "CHANNEL", 299 - 265 + 12, 78, 8, kCream);
    // Channel numbers are right-aligned, 9.5 apart, the same step as the lit points of selector
    // 400.
    for (int i = 0; i < 5; ++i)
        Text(cr, std::to_string(i + 1), 299 - 265 - 4, 86 + 7 + 9.5 * i, 7, kCream, false, 1.0);
    Text(cr, "RECTIFIER", 866 - 265 + 12, 204 - 90 - 8, 8, kCream);
}

/** The about picture: 960 x 625. */
void About(cairo_t* cr)
{
    SetLinear(cr, 0, 0, 960, 625, Rgb{0.10, 0.10, 0.12}, Rgb{0.20, 0.14, 0.08});
    cairo_paint(cr);
    Set(cr, kAccent);
    cairo_set_line_width(cr, 3);
    // The arc spans the same 0.75 pi to 2.25 pi sweep as a knob, around the title.
    cairo_arc(cr, 480, 250, 150, 0.75 * kPi, 2.25 * kPi);
    cairo_stroke(cr);
    Text(cr, "kolGren Free", 480, 250, 48, kCream);
    Text(cr, "click to close", 480, 590, 11, kMetal, false);
}

std::vector<Skin> AllBitmaps()
{
    // A strip's bitmap height is its frame count times its frame height; two-state buttons get
    // half their bitmap height per state.
    std::vector<Skin> s;
    s.push_back({100, 61, 46, Button(61, 23, "BYPASS", true)});
    s.push_back({101, 155, 31, MenuButton(155, 31, "PRESETS", false)});
    s.push_back({102, 155, 31, MenuButton(155, 31, "PRESETS", true)});
    s.push_back({103, 122, 23, MenuButton(122, 23, "MENU", false)});
    s.push_back({104, 122, 23, MenuButton(122, 23, "MENU", true)});
    s.push_back({105, 61, 31, MenuButton(61, 31, "EDIT", false)});
    s.push_back({106, 61, 31, MenuButton(61, 31, "EDIT", true)});
    s.push_back({107, 94, 46, Button(94, 23, "INPUT", false)});
    s.push_back({108, 94, 46, Button(94, 23, "QUALITY", false)});
    s.push_back({109, 155, 62, Button(155, 31, "SAVE", false)});
    s.push_back({110, 61, 62, Button(61, 31, "CANCEL", false)});
    s.push_back({111, 61, 46, Button(61, 23, "LEARN", true)});
    s.push_back({112, 24, 46, Strip(2, 23, [](cairo_t* cr, int on) {
                     // A toggle lever: down (off) or up (on).
                     Set(cr, kMetal);
                     cairo_arc(cr, 12, 11.5, 6, 0, 2 * kPi);
                     cairo_fill(cr);
                     Set(cr, kCream);
                     cairo_set_line_width(cr, 3);
                     cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                     cairo_move_to(cr, 12, 11.5);
                     cairo_line_to(cr, 12, on ? 2.5 : 20.5);
                     cairo_stroke(cr);
                 })});
    // 4 frames of 8 make 32; the 18-high bitmap 204 below is 3 frames of 6.
    s.push_back({200, 40, 32, Lamp(40, 8, 4, Rgb{1.0, 0.1, 0.05})});
    s.push_back({201, 11, 169, Meter(11, 169, false)});
    s.push_back({202, 11, 169, Meter(11, 169, true)});
    s.push_back({203, 60, 24, Lamp(60, 6, 4, kAccent)});
    s.push_back({204, 93, 18, Segments(93, 6)});
    s.push_back({205, 11, 169, Meter(11, 169, false)});
    s.push_back({206, 11, 169, Meter(11, 169, true)});
    s.push_back({207, 56, 112, Strip(2, 56, [](cairo_t* cr, int lit) {
                     cairo_set_line_width(cr, 2);
                     Set(cr, lit ? kAccent : kPanelLight, lit ? 0.55 : 1.0);
                     cairo_arc(cr, 28, 28, 26, 0, 2 * kPi);
                     cairo_stroke(cr);
                 })});
    // i/139 makes the last of 140 frames exactly t 1.
    s.push_back({300, 50, 7000, Strip(140, 50, [](cairo_t* cr, int i) {
                     Knob(cr, 50, i / 139.0, Rgb{0.62, 0.58, 0.5});
                 })});
    s.push_back({301, 40, 5600, Strip(140, 40, [](cairo_t* cr, int i) {
                     Knob(cr, 40, i / 139.0, Rgb{0.25, 0.25, 0.27});
                 })});
    // Five frames of 52 make 260; frame pos lights step pos larger in amber.
    s.push_back({400, 25, 260, Strip(5, 52, [](cairo_t* cr, int pos) {
                     // A rotary channel selector drawn as a slot with a lit step.
                     RoundRect(cr, 8, 2, 9, 48, 4);
                     Set(cr, Rgb{0.05, 0.05, 0.05});
                     cairo_fill(cr);
                     for (int k = 0; k < 5; ++k) {
                         Set(cr, k == pos ? kAccent : Rgb{0.25, 0.22, 0.18});
                         cairo_arc(cr, 12.5, 7 + k * 9.5, k == pos ? 3.5 : 2, 0, 2 * kPi);
                         cairo_fill(cr);
                     }
                 })});
    // A slot down the middle with 11 tick pairs on both sides from 10 to the length less 10: on
    // 164 they fall 14.4 apart.
    auto track = [](int w, int h, bool vertical) {
        return [=](cairo_t* cr) {
            Set(cr, Rgb{0.05, 0.05, 0.05});
            if (vertical)
                RoundRect(cr, w / 2.0 - 2.5, 4, 5, h - 8, 2.5);
            else
                RoundRect(cr, 4, h / 2.0 - 2.5, w - 8, 5, 2.5);
            cairo_fill(cr);
            Set(cr, kPanelLight);
            cairo_set_line_width(cr, 1);
            for (int k = 0; k <= 10; ++k) {
                const double p = 10 + (vertical ? h - 20 : w - 20) * k / 10.0;
                if (vertical) {
                    cairo_move_to(cr, 1, p);
                    cairo_line_to(cr, 5, p);
                    cairo_move_to(cr, w - 5, p);
                    cairo_line_to(cr, w - 1, p);
                } else {
                    cairo_move_to(cr, p, 1);
                    cairo_line_to(cr, p, 5);
                    cairo_move_to(cr, p, h - 5);
                    cairo_line_to(cr, p, h - 1);
                }
            }
            cairo_stroke(cr);
        };
    };
    // The handle's gradient runs along the slider's axis, crossed by an amber line across it.
    auto handle = [](int w, int h, bool vertical) {
        return [=](cairo_t* cr) {
            RoundRect(cr, 1, 1, w - 2, h - 2, 3);
            SetLinear(cr, 0, 0, vertical ? 0 : w, vertical ? h : 0, Rgb{0.75, 0.75, 0.77}, Rgb{0.35, 0.35, 0.37});
            cairo_fill(cr);
            Set(cr, kAccent);
            cairo_set_line_width(cr, 2);
            if (vertical) {
                cairo_move_to(cr, 3, h / 2.0);
                cairo_line_to(cr, w - 3, h / 2.0);
            } else {
                cairo_move_to(cr, w / 2.0, 3);
                cairo_line_to(cr, w / 2.0, h - 3);
            }
            cairo_stroke(cr);
        };
    };
    s.push_back({450, 21, 164, track(21, 164, true)});
    s.push_back({451, 21, 28, handle(21, 28, true)});
    s.push_back({452, 126, 21, track(126, 21, false)});
    s.push_back({453, 28, 21, handle(28, 21, false)});
    s.push_back({454, 21, 164, track(21, 164, true)});
    s.push_back({455, 22, 33, handle(22, 33, true)});
    // The microphone's pictures by distance, nearest (largest) first: six
    // sizes 69 to 64 wide; its shadows nineteen sizes 69 to 60 wide. Each
    // a strip of 55 frames of the microphone's angle, 48 pixels high.
    for (int i = 0; i < 6; ++i) {
        const int w = 69 - i;
        s.push_back(
            {456 + i, w, 55 * 48, Strip(55, 48, [w](cairo_t* cr, int f) { Microphone(cr, w, 48, f / 54.0, false); })});
    }
    for (int i = 0; i < 19; ++i) {
        // Integer division makes the shadow shrink one pixel every two steps: i 0 gives 69, 1 and
        // 2 give 68, 18 gives 60, for ids 462 to 480.
        const int w = 69 - (i * 9 + 9) / 18;
        s.push_back(
            {462 + i, w, 55 * 48, Strip(55, 48, [w](cairo_t* cr, int f) { Microphone(cr, w, 48, f / 54.0, true); })});
    }
    s.push_back({500, 960, 625, [](cairo_t* cr) { Panel(cr, false); }});
    s.push_back({501, 246, 211, [](cairo_t* cr) { Speaker(cr, 0, 0, 246, 211); }});
    s.push_back({502, 657, 164, AmpFace});
    s.push_back({503, 960, 625, [](cairo_t* cr) { Panel(cr, true); }});
    s.push_back({900, 960, 625, About});
    return s;
}

std::vector<unsigned char> Render(const Skin& skin)
{
    // The surface starts fully transparent, so anything a painter leaves unpainted stays clear in
    // the PNG.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, skin.width, skin.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    skin.paint(cr);
    // The context is released once drawing ends; the surface lives on until its PNG is encoded.
    cairo_destroy(cr);
    std::vector<unsigned char> png;
    // cairo hands the PNG over in pieces; the capture-less lambda serves as a C callback and
    // appends each to the vector passed as closure.
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<unsigned char>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    return png;
}

constexpr const char* kUsage = "usage: kg-make-skin [--source FILE.cpp] [--png-dir DIR]\n";

/** Says what is wrong with the arguments, then the usage; answers the exit code. */
int Refuse(const std::string& why)
{
    // An empty reason prints only the usage, used when no output was asked for.
    if (!why.empty())
        std::cerr << "kg-make-skin: " << why << "\n";
    std::cerr << kUsage;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path source, pngDir;
    // A first pass for help, so --help anywhere prints the usage and succeeds even beside
    // arguments that would be refused.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool known = a == "--source" || a == "--png-dir";
        // The value is the next argument, which is skipped; a repeated option keeps the last
        // value.
        if (known && i + 1 < argc)
            (a == "--source" ? source : pngDir) = argv[++i];
        else if (known)
            return Refuse(a + " needs a value");
        else
            return Refuse(IsOption(a) ? "unknown option '" + a + "'" : "unexpected argument '" + a + "'");
    }
    // With neither output there is nothing to do: usage and exit code 2.
    if (source.empty() && pngDir.empty())
        return Refuse({});
    std::string text;
    text += "// Generated by kg-make-skin: the editor's bitmaps as PNG resources.\n";
    text += "#include \"SkinResources.h\"\n\nnamespace {\n";
    std::string table = "const PngResource kTable[] = {\n";
    // Every bitmap is rendered and added to the source text even when only PNG files are written;
    // the text is then not written.
    for (const Skin& skin : AllBitmaps()) {
        const auto png = Render(skin);
        if (!pngDir.empty()) {
            std::filesystem::create_directories(pngDir);
            std::ofstream out(pngDir / (std::to_string(skin.id) + ".png"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            if (!out) {
                std::cerr << "kg-make-skin: cannot write " << (pngDir / (std::to_string(skin.id) + ".png")) << "\n";
                return 1;
            }
        }
        const std::string name = "kPng" + std::to_string(skin.id);
        text += "const unsigned char " + name + "[] = {";
        for (size_t i = 0; i < png.size(); ++i) {
            // 24 bytes to a line, each followed by a comma, which an initializer list accepts
            // after its last element too.
            if (i % 24 == 0)
                text += "\n";
            text += std::to_string(png[i]) + ",";
        }
        text += "\n};\n";
        // One table row per bitmap: its id, its array and that array's size in bytes.
        table += "    {" + std::to_string(skin.id) + ", " + name + ", sizeof " + name + "},\n";
    }
    table += "};\n";
    // The table stays in the anonymous namespace; only SkinResources reaches it, as a span over
    // all rows.
    text += table + "} // namespace\n\nstd::span<const PngResource> SkinResources()\n{\n    return kTable;\n}\n";
    if (!source.empty()) {
        // Written beside and renamed over, so a failed run keeps the old file.
        const auto temp = std::filesystem::path(source.string() + ".tmp");
        std::ofstream out(temp, std::ios::binary);
        out << text;
        out.close();
        // Checked after close, so a failure while flushing the last bytes counts too.
        if (!out) {
            std::cerr << "kg-make-skin: cannot write " << temp << "\n";
            return 1;
        }
        std::filesystem::rename(temp, source);
    }
    return 0;
}
