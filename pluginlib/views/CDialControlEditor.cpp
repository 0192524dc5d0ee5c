#include "CDialControlEditor.h"

#include <new>

#include "CControlView.h"
#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "ViewDescriptionParser.h"
#include "ViewRegistry.h"
#include "hostlibs/HostInput.h"

void CDialControlEditor::InitFromDescription(ViewDescriptionParser& parser)
{
    CControlEditor::InitFromDescription(parser);
    for (const DescriptionToken* t = parser.RequireGroup(); t != nullptr; t = t->next) {
        if (t->kind == kOptionToken && t->value == ViewRegistry::kReverse)
            reverse = true;
        else if (t->kind == kOptionToken && t->value == ViewRegistry::kCyclical)
            cyclical = true;
        else
            throw CDAEError(LibraryError::kConsistency);
    }
}

DialGeometry::Needle CDialControlEditor::CurrentNeedle()
{
    Rect r{};
    GetRect(&r);
    return DialGeometry::NeedleFor(r, GetValue(), cyclical, reverse);
}

void CDialControlEditor::GetAnchorPoint(Point* point)
{
    const DialGeometry::Needle n = CurrentNeedle();
    *point = Point{n.outerV, n.outerH};
}

void CDialControlEditor::Offset(int16_t dh, int16_t dv)
{
    CControlEditor::Offset(dh, dv);
    needleInner.h = int16_t(needleInner.h + dh);
    needleInner.v = int16_t(needleInner.v + dv);
    needleOuter.h = int16_t(needleOuter.h + dh);
    needleOuter.v = int16_t(needleOuter.v + dv);
}

void CDialControlEditor::EraseNeedle(Point a, Point b)
{
    RGBColor fore{}, back{};
    digiext::GetForeColor(&fore);
    digiext::GetBackColor(&back);
    const RGBColor face{0xAAAA, 0xAAAA, 0xAAAA};
    digiext::RGBForeColor(face);
    digiext::RGBBackColor(face);
    digiext::PenNormal();
    digiext::PenSize(1, 1);
    digiext::MoveTo(a.h, a.v);
    digiext::LineTo(b.h, b.v);
    digiext::RGBForeColor(fore);
    digiext::RGBBackColor(back);
}

void CDialControlEditor::DrawNeedle(Point a, Point b)
{
    RGBColor saved{}, colour{};
    digiext::GetForeColor(&saved);
    GetForeColor(&colour);
    digiext::RGBForeColor(colour);
    digiext::PenNormal();
    digiext::PenSize(1, 1);
    digiext::MoveTo(a.h, a.v);
    digiext::LineTo(b.h, b.v);
    digiext::RGBForeColor(saved);
}

void CDialControlEditor::GetForeColor(RGBColor* colour)
{
    if (IsHighlighted() && IsHilited()) {
        int16_t state = 0, value = 0;
        GetHighlight(&state, &value, nullptr);
        switch (state) {
        case 0:
            *colour = RGBColor{0xFFFF, 0x3333, 0x3333};
            return;
        case 1:
            *colour = RGBColor{0x3333, 0x6666, 0x9999};
            return;
        case 2:
            *colour = RGBColor{0x3333, 0x6666, 0x3333};
            return;
        case 3:
            *colour = RGBColor{0x6666, 0x6666, 0x0000};
            return;
        default:
            CControlEditor::GetForeColor(colour);
            return;
        }
    }
    if (GetOwnColorScheme() == 1)
        *colour = RGBColor{0x0000, 0x6666, 0xFFFF};
    else if (GetOwnColorScheme() == 4)
        *colour = RGBColor{0x0000, 0x0000, 0xAAAA};
    else
        CControlEditor::GetForeColor(colour);
}

void CDialControlEditor::Draw(const Rect& area)
{
    EraseBackground(area);
    Rect face{};
    GetRect(&face);
    digiext::InsetRect(&face, 4, 4);
    RGBColor back{};
    digiext::GetBackColor(&back);
    digiext::RGBBackColor(RGBColor{0xAAAA, 0xAAAA, 0xAAAA});
    ApplyBackground();
    digiext::EraseOval(face);
    RestoreBackground();
    digiext::RGBBackColor(back);
    digiext::PenNormal();
    digiext::PenSize(2, 2);
    RGBColor fore{}, colour{};
    digiext::GetForeColor(&fore);
    GetForeColor(&colour);
    digiext::RGBForeColor(colour);
    digiext::FrameOval(face);
    digiext::RGBForeColor(fore);
    DrawNeedle(needleInner, needleOuter);
}

void CDialControlEditor::ValueChanged()
{
    const DialGeometry::Needle n = CurrentNeedle();
    const Point inner{n.innerV, n.innerH}, outer{n.outerV, n.outerH};
    if (inner == needleInner && outer == needleOuter)
        return;
    const Point oldInner = needleInner, oldOuter = needleOuter;
    needleInner = inner;
    needleOuter = outer;
    if (GetWindow() == nullptr)
        return;
    BeginDrawing(nullptr);
    try {
        EraseNeedle(oldInner, oldOuter);
        DrawNeedle(inner, outer);
    } catch (...) {
        EndDrawing();
        throw;
    }
    EndDrawing();
}

void CDialControlEditor::ValueInvalidated()
{
    const DialGeometry::Needle n = CurrentNeedle();
    if (Point{n.innerV, n.innerH} == needleInner && Point{n.outerV, n.outerH} == needleOuter)
        return;
    if (GetWindow() == nullptr)
        return;
    Rect r{};
    GetRect(&r);
    InvalidateInWindow(r);
}

void CDialControlEditor::TrackClick(const EventRecord& event, bool synthetic)
{
    Point last = event.where;
    if (!synthetic)
        last.h = int16_t(last.h - 1);
    int32_t v = GetValue();
    SetHilite(true);
    while (digiext::Button()) {
        Point m{};
        digiext::GetMouse(&m);
        if (synthetic) {
            Rect r{}, visible{};
            GetRect(&r);
            GetVisibleRect(&visible);
            if (!digiext::PtInRect(m, visible) && digiext::PtInRect(m, r))
                break;
        }
        if (GetControlView() != nullptr)
            GetControlView()->Idle(0);
        else
            RunHostYield();
        if (!(m == last)) {
            Rect r{};
            GetRect(&r);
            const int32_t n = DialGeometry::ValueForAngle(digiext::PtToAngle(r, m), v, cyclical, reverse);
            last = m;
            v = n;
            SetValue(n);
        }
    }
    SetHilite(false);
}
