#pragma once
#include <new>

#include "CControlView.h"

class CItemListView;

/** A control view bound to the scrolling of an item-list view along one
 *  axis: its steps are the pages, its value the scroll offset (offset 0 is
 *  -2^31, the last offset 2^31 - 1). [main thread] */
class CScrollControlView : public CControlView {
public:
    enum Orientation : int16_t { kHorizontal = 1, kVertical = 2 };

    explicit CScrollControlView(uint32_t id = kNoneID);

    /** Ties the view to a list along an orientation (null unties). -7400
     *  when the list's content starts right of or below its edge. */
    void SetScrollTarget(CItemListView* list, int16_t orientation);
    CItemListView* GetScrollTarget() const { return target; }

    int32_t GetStepCount() override;
    /** Scrolls the list to the offset of the value; stores the value. */
    void SetValue(int32_t value) override;

    static CPlugInView* Create() { return new (std::nothrow) CScrollControlView; }

private:
    /** Visible extent, content extent and current offset along the axis. */
    bool Extents(int32_t* visible, int32_t* content, int32_t* offset);

    CItemListView* target = nullptr;
    int16_t orientation = kVertical;
    int32_t pageCount = 0;
};
