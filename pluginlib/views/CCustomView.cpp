/*
 * Implements the base custom view's plate drawing and the colour state shared across views. One
 * function-static record holds two background patterns, loaded from the library's resources and
 * counted by the views that found them. It also holds a twelve-entry shade ramp built once from
 * the first window's back colour. A view reads its plate flag, inverse flag and colour scheme from
 * its description or from SetPlate. GetColorScheme lets hilite and the host highlight override the
 * scheme, SchemeColour turns a scheme and an index into a colour, and DrawPlate paints the face
 * and bevel edges from six such colours.
 */
#include "CCustomView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "ViewDescriptionParser.h"
#include "ViewRegistry.h"

using namespace digiext;

namespace {

// Seven schemes of six colours each; SchemeColour indexes this table by scheme 0 to 6 and colour 0
// to 5.
constexpr RGBColor kSchemes[7][6] = {
    {{0xDDDD, 0xDDDD, 0xDDDD},
     {0xBBBB, 0xBBBB, 0xBBBB},
     {0xAAAA, 0xAAAA, 0xAAAA},
     {0x8888, 0x8888, 0x8888},
     {0x5555, 0x5555, 0x5555},
     {0x2222, 0x2222, 0x2222}},
    {{0xFFFF, 0xFFFF, 0xFFFF},
     {0xFFFF, 0xFFFF, 0xFFFF},
     {0xEEEE, 0xEEEE, 0xEEEE},
     {0xCCCC, 0xCCCC, 0xCCCC},
     {0x8888, 0x8888, 0x8888},
     {0x3333, 0x3333, 0x3333}},
    {{0xFFFF, 0xCCCC, 0xCCCC},
     {0xFFFF, 0x9999, 0x9999},
     {0xFFFF, 0x9999, 0x9999},
     {0xFFFF, 0x6666, 0x6666},
     {0xFFFF, 0x3333, 0x3333},
     {0x6666, 0x0000, 0x0000}},
    {{0xCCCC, 0xFFFF, 0xCCCC},
     {0xCCCC, 0xFFFF, 0x9999},
     {0x9999, 0xCCCC, 0x9999},
     {0x6666, 0x9999, 0x6666},
     {0x3333, 0x6666, 0x3333},
     {0x0000, 0x3333, 0x0000}},
    {{0xEEEE, 0xEEEE, 0xEEEE},
     {0xEEEE, 0xEEEE, 0xEEEE},
     {0xDDDD, 0xDDDD, 0xDDDD},
     {0xBBBB, 0xBBBB, 0xBBBB},
     {0x7777, 0x7777, 0x7777},
     {0x3333, 0x3333, 0x3333}},
    {{0xFFFF, 0xFFFF, 0xFFFF},
     {0xCCCC, 0xFFFF, 0xFFFF},
     {0x9999, 0xCCCC, 0xFFFF},
     {0x6666, 0x9999, 0xCCCC},
     {0x3333, 0x6666, 0x9999},
     {0x0000, 0x3333, 0x6666}},
    {{0xFFFF, 0xFFFF, 0xCCCC},
     {0xFFFF, 0xFFFF, 0x9999},
     {0xCCCC, 0xCCCC, 0x6666},
     {0x9999, 0x9999, 0x3333},
     {0x6666, 0x6666, 0x0000},
     {0x3333, 0x3333, 0x0000}},
};

// One factor per ramp entry; RampComponent scales each back colour component by it.
constexpr int kRampFactors[12] = {14, 12, 11, 10, 8, 7, 5, 4, 2, 1, 0, 0};

/** Library-wide state of the custom views (user-interface thread). */
struct CustomGlobals {
    PixPatHandle platePattern = nullptr;
    PixPatHandle colouredPattern = nullptr;
    int patternUsers = 0;
    RGBColor ramp[12]{};
    bool rampBuilt = false;
};

CustomGlobals& Globals()
{
    static CustomGlobals globals;
    return globals;
}

uint16_t RampComponent(uint16_t c, int factor)
{
    // The component is divided by 11 with rounding and then scaled: c 2200 gives 200, and factor
    // 14 turns that into 2800; the clamp keeps large products within 16 bits.
    const long level = long(c / 11.0 + 0.5);
    return uint16_t(std::clamp(level * factor, 0L, 65535L));
}

} // namespace

CCustomView::CCustomView(uint32_t idIn) : CPlugInView(idIn)
{
    LoadPatterns();
    CustomGlobals& g = Globals();
    // Only a view constructed while a pattern is loaded is counted, and only counted views ever
    // dispose the patterns.
    if (g.platePattern != nullptr || g.colouredPattern != nullptr) {
        ++g.patternUsers;
        countedPatternUser = true;
    }
}

CCustomView::~CCustomView()
{
    CustomGlobals& g = Globals();
    // The last counted view disposes both patterns and clears the pointers, so a later view loads
    // them again.
    if (countedPatternUser && --g.patternUsers == 0) {
        DisposePixPat(g.platePattern);
        DisposePixPat(g.colouredPattern);
        g.platePattern = nullptr;
        g.colouredPattern = nullptr;
    }
}

void CCustomView::LoadPatterns()
{
    CustomGlobals& g = Globals();
    // With both patterns loaded, no switch of resources is needed.
    if (g.platePattern != nullptr && g.colouredPattern != nullptr)
        return;
    int16_t previous = 0;
    try {
        previous = UseLibraryResources();
    } catch (const CDAEError&) {
        return; // no resource file: plates are drawn with plain colours
    }
    if (g.platePattern == nullptr)
        g.platePattern = LoadPattern(kPlatePattern);
    if (g.colouredPattern == nullptr)
        g.colouredPattern = LoadPattern(kColouredPlatePattern);
    // Switches back to the resources that were in use before UseLibraryResources.
    RestoreResources(previous);
}

CPlugInView* CCustomView::Create()
{
    return new (std::nothrow) CCustomView();
}

void CCustomView::SetWindow(GrafPtr newWindow)
{
    CustomGlobals& g = Globals();
    // The ramp is built once, from the back colour seen when a view is first given a window, and
    // kept until ResetShadeRamp.
    if (!g.rampBuilt && newWindow != nullptr) {
        RGBColor back;
        GetBackColor(&back);
        for (int i = 0; i < 12; ++i)
            g.ramp[i] = RGBColor{RampComponent(back.red, kRampFactors[i]), RampComponent(back.green, kRampFactors[i]),
                                 RampComponent(back.blue, kRampFactors[i])};
        g.rampBuilt = true;
    }
    CPlugInView::SetWindow(newWindow);
}

void CCustomView::GetBackColor(RGBColor* colour)
{
    if (plate) {
        // Colour 2 is the colour DrawPlate fills the face with, so erased areas match the plate.
        if (colour)
            *colour = SchemeColour(GetColorScheme(), 2);
        return;
    }
    CPlugInView::GetBackColor(colour);
}

PixPatHandle CCustomView::GetBackPattern()
{
    if (plate) {
        const CustomGlobals& g = Globals();
        // Any scheme other than 0 takes the coloured pattern; either pattern may be null when no
        // resources were found.
        return GetColorScheme() != 0 ? g.colouredPattern : g.platePattern;
    }
    return CPlugInView::GetBackPattern();
}

void CCustomView::EraseBackground(const Rect& area)
{
    if (plate) {
        // A plate redraws itself whole, whatever area was asked for.
        DrawPlate(area);
        return;
    }
    CPlugInView::EraseBackground(area);
}

void CCustomView::InitFromDescription(ViewDescriptionParser& parser)
{
    LoadPatterns();
    const DescriptionToken* element = parser.RequireGroup();
    if (element == nullptr || element->kind != kFourCharToken)
        throw CDAEError(LibraryError::kConsistency);
    SetID(uint32_t(element->value));
    // After the id, options may come in any order; the inverse option also turns the plate on, a
    // later integer replaces an earlier scheme, and any other token is an error.
    for (element = element->next; element != nullptr; element = element->next) {
        if (element->kind == kOptionToken && element->value == ViewRegistry::kPlate) {
            plate = true;
        } else if (element->kind == kOptionToken && element->value == ViewRegistry::kInversePlate) {
            plate = true;
            inversePlate = true;
        } else if (element->kind == kIntegerToken) {
            colourScheme = int16_t(element->value);
        } else {
            throw CDAEError(LibraryError::kConsistency);
        }
    }
}

void CCustomView::SetPlate(bool on, int16_t scheme, uint16_t newGrips)
{
    plate = on;
    colourScheme = scheme;
    grips = newGrips;
    // Without a window only the fields change; nothing is redrawn here.
    if (GetWindow() != nullptr) {
        Rect all;
        GetRect(&all);
        Redraw(&all);
    }
}

int16_t CCustomView::GetColorScheme()
{
    // Hilite wins over the host highlight, which wins over the view's own scheme; highlight states
    // outside 0 to 3 keep the view's own scheme.
    if (IsHilited())
        return 1;
    if (IsHighlighted()) {
        int16_t state = 0, value = 0;
        GetHighlight(&state, &value, nullptr);
        switch (state) {
        case 0:
            return 2;
        case 1:
            return 5;
        case 2:
            return 3;
        case 3:
            return 6;
        default:
            return colourScheme;
        }
    }
    return colourScheme;
}

RGBColor CCustomView::SchemeColour(int16_t scheme, int index)
{
    // Input out of range is folded: scheme 9 with index 7 gives kSchemes[0][5].
    index = std::clamp(index, 0, 5);
    if (scheme == -2 || scheme == -1) {
        const CustomGlobals& g = Globals();
        // Scheme -2 reads ramp entries 0 to 5 and -1 reads entries 6 to 11; before the ramp is
        // built both give an all-zero colour.
        return g.rampBuilt ? g.ramp[(scheme == -1 ? 6 : 0) + index] : RGBColor{};
    }
    if (scheme < 0 || scheme > 6)
        scheme = 0;
    return kSchemes[scheme][index];
}

bool CCustomView::IsShadeRampBuilt()
{
    return Globals().rampBuilt;
}

void CCustomView::ResetShadeRamp()
{
    Globals().rampBuilt = false;
}

void CCustomView::DrawPlate(const Rect&)
{
    Rect r;
    GetRect(&r);
    const int16_t t = r.top, l = r.left, b = r.bottom, rt = r.right;
    const int16_t scheme = GetColorScheme();
    RGBColor c[6];
    for (int i = 0; i < 6; ++i)
        c[i] = SchemeColour(scheme, i);
    RGBColor keptFore;
    // The caller's foreground colour is saved here and restored at the end, because every edge
    // changes it.
    digiext::GetForeColor(&keptFore);
    PenNormal();
    // Moves to the first point and draws two joined segments, one corner of the bevel.
    auto line = [](int h0, int v0, int h1, int v1, int h2, int v2) {
        digiext::MoveTo(int16_t(h0), int16_t(v0));
        LineTo(int16_t(h1), int16_t(v1));
        LineTo(int16_t(h2), int16_t(v2));
    };
    // Grip ridges in the view rectangle inset by 3, one every 3 pixels; the
    // first pass in the light colour, the second one pixel further in the
    // dark one.
    auto drawGrips = [&](int pass) {
        Rect inset = r;
        InsetRect(&inset, 3, 3);
        const int width = inset.right - inset.left, height = inset.bottom - inset.top;
        // An inset height of 20 gives 6 ridges, at top plus 0, 3, 6, 9, 12 and 15, each shifted by
        // the pass number.
        if (grips & kHorizontalGrips)
            for (int i = 0; i < height / 3; ++i) {
                const int v = inset.top + i * 3 + pass;
                digiext::MoveTo(int16_t(inset.left + 1), int16_t(v));
                LineTo(int16_t(inset.left + width - 2), int16_t(v));
            }
        if (grips & kVerticalGrips)
            for (int i = 0; i < width / 3; ++i) {
                const int h = inset.left + i * 3 + pass;
                digiext::MoveTo(int16_t(h), int16_t(inset.top + 1));
                LineTo(int16_t(h), int16_t(inset.top + height - 2));
            }
    };

    RGBForeColor(c[2]);
    // The inverse face is shifted one pixel down and right from the normal one.
    if (inversePlate)
        PaintRect(Rect{int16_t(t + 3), int16_t(l + 3), int16_t(b - 2), int16_t(rt - 2)});
    else
        PaintRect(Rect{int16_t(t + 2), int16_t(l + 2), int16_t(b - 3), int16_t(rt - 3)});

    // Outer top and left edge. The inverse plate swaps colours 0 and 5, and 1 and 4, between the
    // top-left and bottom-right edges, which reverses the bevel.
    RGBForeColor(inversePlate ? c[5] : c[0]);
    line(l, b - 2, l, t, rt - 2, t);
    // Grips take the current pen colour, so the first pass uses the outer edge colour and the
    // second uses colour 3.
    drawGrips(0);

    RGBForeColor(inversePlate ? c[4] : c[1]);
    line(l + 1, b - 3, l + 1, t + 1, rt - 3, t + 1);

    // Colour 3 traces the inner corner line: along the bottom for a normal plate or up the left
    // side for an inverse one, then up the right side to the top-right corner.
    RGBForeColor(c[3]);
    digiext::MoveTo(l, int16_t(b - 1));
    LineTo(int16_t(l + 2), int16_t(b - 3));
    if (inversePlate)
        LineTo(int16_t(l + 2), int16_t(t + 2));
    else
        LineTo(int16_t(rt - 3), int16_t(b - 3));
    LineTo(int16_t(rt - 3), int16_t(t + 2));
    LineTo(int16_t(rt - 1), t);
    drawGrips(1);

    RGBForeColor(inversePlate ? c[1] : c[4]);
    line(l + 2, b - 2, rt - 2, b - 2, rt - 2, t + 2);

    // The outermost bottom and right edge, one pixel outside the edge drawn just before it.
    RGBForeColor(inversePlate ? c[0] : c[5]);
    line(l + 1, b - 1, rt - 1, b - 1, rt - 1, t + 1);

    RGBForeColor(keptFore);
}
