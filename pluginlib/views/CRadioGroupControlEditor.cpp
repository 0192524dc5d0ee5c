/*
 * Shows a stepped control value as a group of subview buttons, where the subview at chain position
 * n stands for step n. ValueChanged keeps at most one button pressed: the one of the current step.
 * A click picks the button under the pointer and sets its step. Draw can frame the group in a
 * colour chosen by the host's highlight state, and invalidates the frame once the highlight goes
 * away.
 */
#include "CRadioGroupControlEditor.h"

#include <cstring>
#include <new>

#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "ViewDescriptionParser.h"
#include "hostlibs/HostInput.h"

void CRadioGroupControlEditor::InitFromDescription(ViewDescriptionParser& parser)
{
    CControlEditor::InitFromDescription(parser);
    // Every token of the group must be a string; any other kind throws -7400. Strings other than
    // "EnableHighlight" are ignored.
    for (const DescriptionToken* t = parser.RequireGroup(); t != nullptr; t = t->next) {
        if (t->kind != kStringToken)
            throw CDAEError(LibraryError::kConsistency);
        const uint8_t* text = parser.StringValue(t);
        static const char kEnable[] = "EnableHighlight";
        // The parser's string is length-prefixed, so the length byte is checked against the 15
        // characters before the bytes are compared.
        if (text[0] == sizeof kEnable - 1 && std::memcmp(text + 1, kEnable, sizeof kEnable - 1) == 0)
            highlightFrame = true;
    }
}

CPlugInView* CRadioGroupControlEditor::ButtonAt(int32_t position)
{
    CPlugInView* v = GetFirstChild();
    // Follows sibling links from the first subview. A negative position, or one past the last
    // subview, gives null; for example, position 2 with two subviews.
    for (int32_t i = 0; v != nullptr && i < position; ++i)
        v = v->GetNextSibling();
    return position < 0 ? nullptr : v;
}

void CRadioGroupControlEditor::GetAnchorPoint(Point* point)
{
    CPlugInView* button = ButtonAt(GetStep());
    // Without a button for the current step, the base anchor is used.
    if (button == nullptr) {
        CControlEditor::GetAnchorPoint(point);
        return;
    }
    Rect r{};
    button->GetRect(&r);
    point->v = int16_t((r.top + r.bottom) / 2);
    point->h = int16_t((r.left + r.right) / 2);
}

void CRadioGroupControlEditor::ValueChanged()
{
    CPlugInView* now = ButtonAt(GetStep());
    // When the button has not changed, no highlight changes and no redraw happens.
    if (now == selected)
        return;
    if (selected != nullptr)
        selected->SetHilite(false);
    if (now != nullptr)
        now->SetHilite(true);
    selected = now;
}

void CRadioGroupControlEditor::ValueInvalidated()
{
    ValueChanged();
}

void CRadioGroupControlEditor::TrackClick(const EventRecord&, bool synthetic)
{
    Rect visible{};
    GetVisibleRect(&visible);
    // The pointer is read from the host, not from the event. Tracking ends when the pointer leaves
    // the visible rectangle or lands on no button.
    for (;;) {
        Point m{};
        digiext::GetMouse(&m);
        if (!digiext::PtInRect(m, visible))
            return;
        int32_t step = 0;
        CPlugInView* hit = GetFirstChild();
        for (; hit != nullptr; hit = hit->GetNextSibling(), ++step) {
            Rect r{};
            hit->GetRect(&r);
            if (digiext::PtInRect(m, r))
                break;
        }
        // Buttons past GetStepCount cannot be selected; for example, with four buttons and three
        // steps the fourth is ignored.
        if (hit == nullptr || step >= GetStepCount())
            return;
        // The step is set only for a new button, so polls over the same button do not repeat the
        // change; the host yield runs after each change.
        if (hit != selected) {
            SetStep(step);
            RunHostYield();
        }
        // A real click makes one selection. A synthetic one keeps following the pointer while the
        // mouse button stays down.
        if (!synthetic || !digiext::Button())
            return;
    }
}

void CRadioGroupControlEditor::Draw(const Rect&)
{
    if (!highlightFrame)
        return;
    Rect r{};
    GetRect(&r);
    if (IsHighlighted()) {
        int16_t state = 0, value = 0;
        GetHighlight(&state, &value, nullptr);
        // Green is used for any highlight state other than 0, 1 and 3.
        RGBColor colour{0, 0xDDDD, 0};
        switch (state) {
        case 0:
            colour = RGBColor{0xFFFF, 0, 0};
            break;
        case 1:
            colour = RGBColor{0, 0, 0xAAAA};
            break;
        case 3:
            colour = RGBColor{0xFFFF, 0xCCCC, 0};
            break;
        default:
            break;
        }
        // The pen colour is put back afterwards so later drawing in the port keeps its colour.
        RGBColor saved{};
        digiext::GetForeColor(&saved);
        digiext::RGBForeColor(colour);
        digiext::PenNormal();
        digiext::FrameRect(r);
        digiext::RGBForeColor(saved);
        frameDrawn = true;
    } else if (frameDrawn) {
        frameDrawn = false;
        InvalidateInWindow(r);
    }
}
