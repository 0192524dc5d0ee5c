/*
 * Shows a stepped control as a plate with the current step's text and, when opened, draws its own
 * menu listing every step's text. Items are 1-based, and item n shows step n - 1. MeasureMenu
 * caches itemHeight, and PopupPosition stores a placement with menu, content and visible
 * rectangles and scroll flags. FindItem, ChooseItem and DrawMenuContent all read that placement,
 * and FindItem scrolls placement.content when the pointer passes a hidden edge. SelectInMenu
 * clears the highlight before the menu runs, and MenuClosed turns the chosen item back into a
 * step.
 */
#include "CTextPopupControlEditor.h"

#include <algorithm>
#include <new>

#include "CControlView.h"
#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "PortTextState.h"
#include "hostlibs/HostInput.h"

namespace {
constexpr int16_t kBoldFace = 1;

// Draws six rows whose half-width falls from 6 to 1, so each row is 2 * half pixels long (12 down
// to 2). The rows stack toward the apex: for kMoreAbove they run from cv + 3 up to cv - 2, widest
// at the bottom. The default case points right.
void Triangle(const Rect& band, uint16_t direction)
{
    // A black triangle 12 wide and 6 deep pointing out of the band's edge.
    const int16_t ch = int16_t((band.left + band.right) / 2), cv = int16_t((band.top + band.bottom) / 2);
    digiext::ForeColor(digiext::kBlackColor);
    for (int16_t i = 0; i < 6; ++i) {
        const int16_t half = int16_t(6 - i);
        switch (direction) {
        case PopupMenuPlacement::kMoreAbove:
            digiext::MoveTo(int16_t(ch - half), int16_t(cv + 3 - i));
            digiext::LineTo(int16_t(ch + half - 1), int16_t(cv + 3 - i));
            break;
        case PopupMenuPlacement::kMoreBelow:
            digiext::MoveTo(int16_t(ch - half), int16_t(cv - 3 + i));
            digiext::LineTo(int16_t(ch + half - 1), int16_t(cv - 3 + i));
            break;
        case PopupMenuPlacement::kMoreLeft:
            digiext::MoveTo(int16_t(ch + 3 - i), int16_t(cv - half));
            digiext::LineTo(int16_t(ch + 3 - i), int16_t(cv + half - 1));
            break;
        default:
            digiext::MoveTo(int16_t(ch - 3 + i), int16_t(cv - half));
            digiext::LineTo(int16_t(ch - 3 + i), int16_t(cv + half - 1));
            break;
        }
    }
}
} // namespace

void CTextPopupControlEditor::HighlightItem(int16_t item)
{
    // Item rectangles follow from itemHeight set by MeasureMenu: item 3 with height 18 and
    // content.top 100 spans 136..154.
    Rect r = placement.content;
    r.top = int16_t(r.top + (item - 1) * itemHeight);
    r.bottom = int16_t(r.top + itemHeight);
    DrawItemHighlighted(item, r);
}

void CTextPopupControlEditor::GetItemText(int16_t item, uint8_t* text)
{
    // Leaves an empty length-prefixed string when there is no control view, so measuring and
    // drawing see zero characters.
    text[0] = 0;
    // Passing 255 keeps the text within the 256-byte buffer, counting the length byte.
    if (CControlView* view = GetControlView())
        view->ValueToText(StepToValue(item - 1), text, 255);
}

void CTextPopupControlEditor::GetContentRect(Rect* r)
{
    // Insets the frame by 1 and raises the bottom by 1 more, then shifts it by
    // contentShiftH/contentShiftV, which are zero unless changed.
    GetRect(r);
    digiext::InsetRect(r, 1, 1);
    r->bottom = int16_t(r->bottom - 1);
    digiext::OffsetRect(r, contentShiftH, contentShiftV);
}

void CTextPopupControlEditor::GetColors(RGBColor* fore)
{
    GetForeColor(fore);
}

void CTextPopupControlEditor::MeasureItem(int16_t item, int16_t* width, int16_t* height)
{
    digiext::FontInfo info{};
    // The height is the font's line height plus 4. The width is measured in bold plus 14, so the
    // current item still fits when it is drawn bold in the open menu. The port's face is then put
    // back.
    digiext::GetFontInfo(&info);
    *height = int16_t(info.ascent + info.descent + 4);
    uint8_t text[256];
    GetItemText(item, text);
    const int16_t savedFace = [] {
        digiext::GrafPtr port = nullptr;
        digiext::GetPort(&port);
        return digiext::GetPortTextFace(port);
    }();
    digiext::TextFace(kBoldFace);
    *width = int16_t(digiext::TextWidth(reinterpret_cast<const char*>(text + 1), 0, text[0]) + 14);
    digiext::TextFace(savedFace);
}

void CTextPopupControlEditor::MeasureMenu(int16_t* width, int16_t* height)
{
    // Measures in the menu's font and size. Widths and heights add up in 32 bits and are clamped
    // to INT16_MAX on return.
    PortTextState state(menuFont, menuSize, digiext::kSrcOr);
    int32_t w = 0, h = 0;
    int16_t itemH = 0;
    const int32_t count = GetStepCount();
    for (int16_t i = 1; i <= count; ++i) {
        int16_t iw = 0, ih = 0;
        MeasureItem(i, &iw, &ih);
        w = std::max<int32_t>(w, iw);
        h += ih;
        itemH = ih;
    }
    // With no steps, the item height still comes from the font, so itemHeight is never left at
    // zero by this path.
    if (itemH == 0) {
        digiext::FontInfo info{};
        digiext::GetFontInfo(&info);
        itemH = int16_t(info.ascent + info.descent + 4);
    }
    itemHeight = itemH;
    *width = int16_t(std::min<int32_t>(w, INT16_MAX));
    *height = int16_t(std::min<int32_t>(h, INT16_MAX));
}

void CTextPopupControlEditor::PopupPosition(Point click, Rect* menuRect)
{
    const Rect& screen = Screen();
    int16_t width = 0, height = 0;
    MeasureMenu(&width, &height);
    // Every later hit test and drawing call uses the stored placement, so this must run before the
    // menu is drawn or tracked.
    placement = PopupMenuPlacement::ForText(click.v, click.h, GetStep(), itemHeight, GetStepCount(), width, screen);
    *menuRect = placement.menu;
}

// When the pointer is beyond an edge with hidden content, each call moves the content up to 16
// pixels toward it and returns 0. For example, content.top 40, visible.top 60 and pointer at 50
// give dv 16, then 4 on the next call. Otherwise the item is (where.v - content.top) / itemHeight
// + 1: with content.top 56, height 18 and v 100, that is item 3. Rows past the step count give 0.
int16_t CTextPopupControlEditor::FindItem(Point where)
{
    // Beyond an edge with hidden content, the content scrolls toward it.
    const Rect& v = placement.visible;
    Rect& c = placement.content;
    int32_t dv = 0;
    if (where.v < v.top && c.top < v.top)
        dv = std::min<int32_t>(16, v.top - c.top);
    else if (where.v >= v.bottom && c.bottom > v.bottom)
        dv = -std::min<int32_t>(16, c.bottom - v.bottom);
    int16_t item = 0;
    if (dv != 0) {
        digiext::OffsetRect(&c, 0, int16_t(dv));
        DrawMenuContent(placement.menu);
    } else if (digiext::PtInRect(where, v) && itemHeight > 0) {
        item = int16_t((where.v - c.top) / itemHeight + 1);
        if (item > GetStepCount())
            item = 0;
    }
    if (CControlView* view = GetControlView())
        view->Idle(0);
    return item;
}

void CTextPopupControlEditor::ChooseItem(Point where, int16_t* item)
{
    const int16_t found = FindItem(where);
    // Redraws only when the item under the pointer changes, including changes to or from 0.
    if (found != highlightedItem) {
        highlightedItem = found;
        DrawMenuContent(placement.menu);
    }
    *item = found;
}

void CTextPopupControlEditor::DrawItem(int16_t item, const Rect& rect, bool highlighted)
{
    PortTextState state(menuFont, menuSize, digiext::kSrcOr);
    uint8_t text[256];
    GetItemText(item, text);
    // An empty placement.menu counts as closed, so the current item (step + 1) is drawn bold only
    // in an open menu.
    const bool open = highlighted || placement.menu.bottom != placement.menu.top;
    const bool current = item == GetStep() + 1;
    if (current && open)
        digiext::TextFace(kBoldFace);
    int16_t count = text[0];
    const char* s = reinterpret_cast<const char*>(text + 1);
    // Drops trailing characters until the text fits the width less 3-pixel margins on each side.
    // At least one character is always kept.
    const int32_t room = rect.right - rect.left - 6;
    while (count > 1 && digiext::TextWidth(s, 0, count) > room)
        --count;
    digiext::FontInfo info{};
    digiext::GetFontInfo(&info);
    int16_t left = int16_t(rect.left + 3);
    // The baseline sits 2 pixels above the descent, measured from the item's bottom.
    const int16_t baseline = int16_t(rect.bottom - info.descent - 2);
    digiext::MoveTo(left, baseline);
    digiext::DrawText(s, 0, count);
}

void CTextPopupControlEditor::DrawItemHighlighted(int16_t item, const Rect& rect)
{
    // Draws the item in inverted colours by swapping foreground and background for the erase and
    // the text, then restores both.
    RGBColor fore{}, back{};
    digiext::GetForeColor(&fore);
    digiext::GetBackColor(&back);
    digiext::RGBForeColor(back);
    digiext::RGBBackColor(fore);
    digiext::EraseRect(rect);
    DrawItem(item, rect, true);
    digiext::RGBForeColor(fore);
    digiext::RGBBackColor(back);
}

// Erases the whole menu rectangle in a light background and clips to the visible area. It then
// draws only the items that overlap that area, with the highlighted one inverted. If no region
// could be made for the old clip, the clip is not restored. Scroll triangles are drawn in 12-pixel
// bands just outside each flagged edge.
void CTextPopupControlEditor::DrawMenuContent(const Rect&)
{
    RGBColor fore{}, back{};
    digiext::GetForeColor(&fore);
    digiext::GetBackColor(&back);
    digiext::RGBBackColor(RGBColor{0xF5F5, 0xF7F7, 0xFBFB});
    digiext::ForeColor(digiext::kBlackColor);
    const Rect& v = placement.visible;
    Rect whole = placement.menu;
    digiext::EraseRect(whole);
    digiext::RgnHandle saved = digiext::NewRgn();
    if (saved != nullptr)
        digiext::GetClip(saved);
    digiext::ClipRect(v);
    const int32_t count = GetStepCount();
    for (int16_t i = 1; i <= count && itemHeight > 0; ++i) {
        Rect r = placement.content;
        r.top = int16_t(placement.content.top + (i - 1) * itemHeight);
        r.bottom = int16_t(r.top + itemHeight);
        if (r.bottom <= v.top || r.top >= v.bottom)
            continue;
        if (i == highlightedItem)
            DrawItemHighlighted(i, r);
        else
            DrawItem(i, r, false);
    }
    if (saved != nullptr) {
        digiext::SetClip(saved);
        digiext::DisposeRgn(saved);
    }
    const uint16_t f = placement.flags;
    if (f & PopupMenuPlacement::kMoreAbove)
        Triangle(Rect{int16_t(v.top - 12), v.left, v.top, v.right}, PopupMenuPlacement::kMoreAbove);
    if (f & PopupMenuPlacement::kMoreBelow)
        Triangle(Rect{v.bottom, v.left, int16_t(v.bottom + 12), v.right}, PopupMenuPlacement::kMoreBelow);
    if (f & PopupMenuPlacement::kMoreLeft)
        Triangle(Rect{v.top, int16_t(v.left - 12), v.bottom, v.left}, PopupMenuPlacement::kMoreLeft);
    if (f & PopupMenuPlacement::kMoreRight)
        Triangle(Rect{v.top, v.right, v.bottom, int16_t(v.right + 12)}, PopupMenuPlacement::kMoreRight);
    digiext::RGBForeColor(fore);
    digiext::RGBBackColor(back);
    // Views of other windows do not draw over the open menu.
    digiext::GrafPtr port = nullptr;
    digiext::GetPort(&port);
    SetDeferredDrawing(port, &placement.menu);
}

void CTextPopupControlEditor::Draw(const Rect&)
{
    Rect r{};
    GetRect(&r);
    DrawPlate(r);
    Rect content{};
    GetContentRect(&content);
    RGBColor saved{}, colour{};
    digiext::GetForeColor(&saved);
    GetColors(&colour);
    digiext::RGBForeColor(colour);
    // Copies the placement so that clearing the menu rectangle while the plate draws does not lose
    // the open menu's layout; the copy is restored below.
    const PopupMenuPlacement keep = placement;
    placement.menu = Rect{}; // closed: no bold current item
    {
        PortTextState state(menuFont, menuSize, digiext::kSrcOr);
        uint8_t text[256];
        GetItemText(int16_t(GetStep() + 1), text);
        int16_t count = text[0];
        const char* s = reinterpret_cast<const char*>(text + 1);
        const int32_t room = content.right - content.left - 6;
        while (count > 1 && digiext::TextWidth(s, 0, count) > room)
            --count;
        const int16_t width = digiext::TextWidth(s, 0, count);
        digiext::FontInfo info{};
        digiext::GetFontInfo(&info);
        int16_t left = int16_t(content.left + 3);
        // Centring example: content 10..110 with text 40 wide gives left = 10 + (100 - 40) / 2 =
        // 40. Flush right keeps a 3-pixel margin.
        if (alignment == digiext::kTeCenter)
            left = int16_t(content.left + (content.right - content.left - width) / 2);
        else if (alignment == digiext::kTeFlushRight)
            left = int16_t(content.right - 3 - width);
        // Centres the text vertically: top 0, bottom 20, ascent 12 and descent 4 give baseline (0
        // + 20 + 12 - 4) / 2 = 14.
        const int16_t baseline = int16_t((content.top + content.bottom + info.ascent - info.descent) / 2);
        digiext::MoveTo(left, baseline);
        digiext::DrawText(s, 0, count);
    }
    placement = keep;
    digiext::RGBForeColor(saved);
}

void CTextPopupControlEditor::ValueChanged()
{
    // lastShownStep starts at -1 and is updated only here, so a redraw happens only when the shown
    // step really changes.
    const int32_t step = GetStep();
    if (step != lastShownStep) {
        lastShownStep = int16_t(step);
        if (GetWindow() != nullptr) {
            Rect r{};
            GetRect(&r);
            Redraw(&r);
        }
    }
}

void CTextPopupControlEditor::ValueInvalidated()
{
    // Only invalidates and leaves lastShownStep alone, so a later ValueChanged still sees the
    // difference and redraws.
    const int32_t step = GetStep();
    if (step != lastShownStep && GetWindow() != nullptr) {
        Rect r{};
        GetRect(&r);
        InvalidateInWindow(r);
    }
}

int32_t CTextPopupControlEditor::SelectInMenu(Point global)
{
    highlightedItem = 0;
    // Passes step + 1 so the menu opens with the current item under the pointer.
    return digiext::PopUpMenuSelect(menu, global.v, global.h, int16_t(GetStep() + 1));
}

void CTextPopupControlEditor::MenuClosed(int32_t chosen)
{
    // The result carries the menu id in its high 16 bits and the item in its low 16. For example,
    // (kMenuID << 16) | 4 sets step 3 unless that is already the step. Item 0 (nothing chosen) or
    // another menu changes nothing.
    const int16_t menuId = int16_t(chosen >> 16), item = int16_t(chosen & 0xFFFF);
    if (menuId == kMenuID && item != 0 && item - 1 != GetStep())
        SetStep(item - 1);
}
