/*
 * Couples a control value to the scrolling of an item-list view along one axis. Extents measures
 * the visible size, the content size and the offset. SetScrollTarget derives the page count and
 * the value from them, and SetValue turns a value back into an offset and scrolls the list by the
 * difference.
 */
#include "CScrollControlView.h"

#include <new>

#include "CDAEError.h"
#include "CItemListView.h"
#include "ControlValueMapping.h"
#include "LibraryErrorCodes.h"

CScrollControlView::CScrollControlView(uint32_t id) : CControlView(id)
{
}

bool CScrollControlView::Extents(int32_t* visible, int32_t* content, int32_t* offset)
{
    if (target == nullptr)
        return false;
    Rect list{}, bounds{};
    target->GetVisibleRect(&list);
    target->GetContentBounds(&bounds);
    if (orientation == kHorizontal) {
        *visible = list.right - list.left;
        *content = bounds.right - bounds.left;
        *offset = list.left - bounds.left;
    } else {
        *visible = list.bottom - list.top;
        *content = bounds.bottom - bounds.top;
        *offset = list.top - bounds.top;
    }
    // Content that starts right of or below the visible edge gives a negative offset and throws
    // -7400.
    if (*offset < 0)
        throw CDAEError(LibraryError::kConsistency);
    return true;
}

void CScrollControlView::SetScrollTarget(CItemListView* list, int16_t newOrientation)
{
    target = list;
    orientation = newOrientation;
    int32_t visible = 0, content = 0, offset = 0;
    if (!Extents(&visible, &content, &offset))
        return;
    int32_t v = INT32_MIN;
    // The page count is a ceiling division: content 250 and visible 100 give 3 pages. Content that
    // fits, or a zero visible size, gives 1 page and the value INT32_MIN, which stands for the
    // first offset.
    if (content > visible && visible > 0) {
        pageCount = (content + visible - 1) / visible;
        v = IntToControlValue(offset, 0, content - visible);
    } else {
        pageCount = 1;
    }
    CControlView::SetValue(v);
}

int32_t CScrollControlView::GetStepCount()
{
    return pageCount;
}

void CScrollControlView::SetValue(int32_t v)
{
    int32_t visible = 0, content = 0, offset = 0;
    if (Extents(&visible, &content, &offset) && content > visible) {
        const int32_t wanted = ControlValueToInt(v, 0, content - visible);
        // The scroll amount is the current offset minus the wanted one; for example, offset 40 and
        // wanted 100 give -60. It is narrowed to 16 bits for ScrollContent.
        const int32_t delta = int32_t(offset - wanted);
        if (delta != 0) {
            if (orientation == kHorizontal)
                target->ScrollContent(int16_t(delta), 0);
            else
                target->ScrollContent(0, int16_t(delta));
        }
    }
    // The value is stored even without a target or when the content fits.
    CControlView::SetValue(v);
}
