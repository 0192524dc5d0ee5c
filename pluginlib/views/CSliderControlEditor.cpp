/*
 * Shows a control value as a thumb on a drawn groove and lets the user drag it. GetThumbRect
 * derives the thumb's rectangle from the frame, the value and the reverse flag through
 * SliderGeometry. Attach builds the thumb as a plate subview once, and ValueChanged and
 * ValueInvalidated move that subview to whatever GetThumbRect gives for the current value. Draw
 * paints only the groove, since the thumb is its own view. TrackClick passes presses off the thumb
 * to the base editor; otherwise it loops while the button is down, turning pointer travel into
 * values measured from the value at the press.
 */
#include "CSliderControlEditor.h"

#include <new>

#include "CControlView.h"
#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "SliderGeometry.h"
#include "ViewDescriptionParser.h"
#include "ViewRegistry.h"
#include "hostlibs/HostInput.h"

void CSliderControlEditor::InitFromDescription(ViewDescriptionParser& parser)
{
    // The base reads its groups first, so RequireGroup here reads the group that follows them.
    CControlEditor::InitFromDescription(parser);
    const DescriptionToken* t = parser.RequireGroup();
    // An empty group leaves reverse at its default of false.
    if (t == nullptr)
        return;
    // The only content accepted is one reverse option: any other kind, any other value or a second
    // token is a description error.
    if (t->kind != kOptionToken || t->value != ViewRegistry::kReverse || t->next != nullptr)
        throw CDAEError(LibraryError::kConsistency);
    reverse = true;
}

void CSliderControlEditor::GetThumbRect(Rect* out)
{
    Rect r{};
    GetRect(&r);
    // The cached thumb length goes to thumbHeight or thumbWidth by orientation, and the other
    // field keeps its earlier value.
    if (SliderGeometry::IsVertical(r))
        thumbHeight = SliderGeometry::ThumbLength(r);
    else
        thumbWidth = SliderGeometry::ThumbLength(r);
    *out = SliderGeometry::ThumbRect(r, GetValue(), reverse);
}

int32_t CSliderControlEditor::GetFineFactor()
{
    return 6;
}

void CSliderControlEditor::ThumbHook(int32_t)
{
}

void CSliderControlEditor::GetAnchorPoint(Point* point)
{
    Rect t{};
    GetThumbRect(&t);
    // Midpoint of the thumb rectangle; for example, top 10 and bottom 30 give v 20.
    point->v = int16_t((t.top + t.bottom) / 2);
    point->h = int16_t((t.left + t.right) / 2);
}

void CSliderControlEditor::Attach()
{
    // Only the first Attach builds a thumb; later calls go straight to the base.
    if (thumb != nullptr) {
        CControlEditor::Attach();
        return;
    }
    Rect thumbRect{};
    GetThumbRect(&thumbRect);
    auto* view = static_cast<CCustomView*>(CCustomView::Create());
    if (view == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    // Stored before the rest of the setup, so a repeated Attach sees it and does not build a
    // second thumb.
    thumb = view;
    Rect r{};
    GetRect(&r);
    view->SetRect(thumbRect);
    view->SetEnabled(false);
    view->SetDraggable(false);
    view->SetID(kThumbID);
    // Grips run across the travel: a frame taller than wide is a vertical slider and gets
    // horizontal grips.
    view->SetPlate(
        true, 0, (r.bottom - r.top) > (r.right - r.left) ? CCustomView::kHorizontalGrips : CCustomView::kVerticalGrips);
    view->Open();
    AddSubview(view, true);
    CControlEditor::Attach();
}

void CSliderControlEditor::ValueChanged()
{
    if (thumb == nullptr)
        return;
    Rect wanted{}, now{};
    GetThumbRect(&wanted);
    thumb->GetRect(&now);
    // Moves by the difference of the top-left corners; for example, wanted left 40 and current
    // left 30 shift it 10 to the right.
    thumb->MoveRedrawing(int16_t(wanted.left - now.left), int16_t(wanted.top - now.top));
}

void CSliderControlEditor::ValueInvalidated()
{
    if (thumb == nullptr)
        return;
    Rect wanted{};
    GetThumbRect(&wanted);
    // Unlike ValueChanged this uses MoveTo, not MoveRedrawing. Point is built with v first, then
    // h.
    thumb->MoveTo(Point{wanted.top, wanted.left});
}

void CSliderControlEditor::EraseBackground(const Rect& area)
{
    // A slider inside an owner leaves its background to that owner and erases nothing.
    if (GetOwner() != nullptr)
        return;
    RGBColor saved{};
    // The port's back colour is saved here and put back at the end, so the grey affects only this
    // erase.
    digiext::GetBackColor(&saved);
    digiext::RGBBackColor(RGBColor{0x8888, 0x8888, 0x8888});
    ApplyBackground();
    Rect r{};
    GetRect(&r);
    Rect erase{};
    // Only the part of the requested area inside the slider's frame is erased; with no overlap,
    // nothing is erased.
    if (digiext::SectRect(area, r, &erase))
        digiext::EraseRect(erase);
    RestoreBackground();
    digiext::RGBBackColor(saved);
}

void CSliderControlEditor::Draw(const Rect& areaIn)
{
    Rect r{};
    GetRect(&r);
    Rect area = areaIn;
    const int16_t hw = int16_t((r.right - r.left) / 2);
    const int16_t hh = int16_t((r.bottom - r.top) / 2);
    Rect groove{};
    // Width at least height gives a horizontal groove, 2 pixels tall, centred, and inset 2 from
    // each end. For example, a frame of 0..100 by 0..20 gives hh 10, so top 9, bottom 11, left 2
    // and right 98.
    if (hw >= hh) {
        groove.top = int16_t(r.top + hh - 1);
        groove.bottom = int16_t(groove.top + 2);
        groove.left = int16_t(r.left + 2);
        groove.right = int16_t(r.right - 2);
        // The erased area grows by one pixel to the left and right; in the vertical case it grows
        // by one pixel above and below.
        digiext::InsetRect(&area, -1, 0);
    } else {
        groove.left = int16_t(r.left + hw - 1);
        groove.right = int16_t(groove.left + 2);
        groove.top = int16_t(r.top + 2);
        groove.bottom = int16_t(r.bottom - 2);
        digiext::InsetRect(&area, 0, -1);
    }
    digiext::PenNormal();
    digiext::ForeColor(digiext::kBlackColor);
    EraseBackground(area);
    RGBColor saved{};
    digiext::GetForeColor(&saved);
    digiext::RGBForeColor(RGBColor{0x3333, 0x3333, 0x3333});
    // Darker lines on the left and top and lighter lines on the right and bottom give the groove
    // its engraved edge.
    digiext::MoveTo(groove.left, int16_t(groove.bottom - 1));
    digiext::LineTo(groove.left, groove.top);
    digiext::LineTo(int16_t(groove.right - 1), groove.top);
    digiext::RGBForeColor(RGBColor{0x9999, 0x9999, 0x9999});
    digiext::MoveTo(groove.right, groove.top);
    digiext::LineTo(groove.right, int16_t(groove.bottom - 1));
    digiext::LineTo(groove.left, int16_t(groove.bottom - 1));
    digiext::RGBForeColor(saved);
}

void CSliderControlEditor::TrackClick(const EventRecord& event, bool synthetic)
{
    Rect visible{}, frame{}, thumbRect{};
    GetVisibleRect(&visible);
    GetRect(&frame);
    // The thumb subview's own rectangle is used when it exists, so the hit test matches what is
    // shown on screen.
    if (thumb != nullptr)
        thumb->GetRect(&thumbRect);
    else
        GetThumbRect(&thumbRect);
    const Point start = event.where;
    // A press off the thumb goes to the base editor, so the value does not jump to the click.
    if (!digiext::PtInRect(start, thumbRect)) {
        CControlEditor::TrackClick(event, synthetic);
        return;
    }
    const bool vertical = (frame.bottom - frame.top) > (frame.right - frame.left);
    // travel is the frame length less the thumb length; for example, a frame 100 high with a thumb
    // 20 high gives 80.
    int32_t travel = vertical ? (frame.bottom - frame.top) - (thumbRect.bottom - thumbRect.top)
                              : (frame.right - frame.left) - (thumbRect.right - thumbRect.left);
    // With the command key held, the travel handed to DragValue is multiplied by GetFineFactor (6
    // here).
    if ((event.modifiers & digiext::kCommandModifier) != 0)
        travel *= GetFineFactor();
    const int32_t startValue = GetValue();
    int32_t last = startValue;
    if (thumb != nullptr)
        thumb->SetHilite(true);
    while (digiext::Button()) {
        Point m{};
        digiext::GetMouse(&m);
        // For a synthetic press, the drag ends once the pointer is inside the frame but outside
        // its visible part.
        if (synthetic && !digiext::PtInRect(m, visible) && digiext::PtInRect(m, frame))
            break;
        // The distance is measured from the press point, and moving up counts as positive; reverse
        // negates it. For example, a press at v 50 with the pointer at v 40 gives d 10.
        int32_t d = vertical ? start.v - m.v : m.h - start.h;
        if (reverse)
            d = -d;
        const int32_t n = SliderGeometry::DragValue(startValue, travel, d);
        // SetValue is called only when the result changes; otherwise the control view idles or,
        // when there is none, the host gets a yield.
        if (n != last) {
            SetValue(n);
            last = n;
        } else if (GetControlView() != nullptr) {
            GetControlView()->Idle(0);
        } else {
            RunHostYield();
        }
        // Runs on every pass, so the thumb follows the current value.
        ValueChanged();
    }
    if (thumb != nullptr)
        thumb->SetHilite(false);
}
