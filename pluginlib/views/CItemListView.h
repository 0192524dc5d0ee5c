#pragma once
#include <new>
#include <cstddef>

#include "CCustomView.h"

class CScrollControlView;

/**
 * A window laid out by an item-list resource ('DITL') of the library's
 * resource file ("ItemList"): each item becomes a subview, chosen by its
 * kind or, for control and text items, by the view description in its
 * text. The subviews are built when the view is attached. Its content can
 * scroll, tied to two scroll-bar views found by id. [main thread]
 */
class CItemListView : public CCustomView {
public:
    CItemListView() = default;

    /** Builds the subviews from the item list (-7053 for number -1 or a
     *  missing resource, -7400 for a malformed one), then the base. */
    void Attach() override;
    /** After group 1, group 2: the item-list number, optionally the ids of
     *  the horizontal and the vertical scroll bar. */
    void InitFromDescription(ViewDescriptionParser& parser) override;
    /** Ties the scroll bars found by id, then the base. */
    void AttachSubviews() override;
    /** Unties the scroll bars, then the base. */
    void DetachSubviews() override;
    /** Subviews are clipped to the list. */
    void DrawArea(const Rect& area) override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    /** Moves the content by the deltas and draws what it uncovers. */
    virtual void ScrollContent(int16_t dh, int16_t dv);
    /** The union of the subview rectangles that hold pixels (all 0 without
     *  any). */
    virtual void GetContentBounds(Rect* bounds);

    void SetItemListID(int16_t number) { itemListId = number; }
    int16_t GetItemListID() const { return itemListId; }
    void SetScrollBarIDs(uint32_t horizontal, uint32_t vertical);
    CScrollControlView* GetHorizontalScrollBar() const { return horizontalBar; }
    CScrollControlView* GetVerticalScrollBar() const { return verticalBar; }

    /** Builds the subviews of `size` bytes of item-list data (the part of
     *  `Attach` after loading). */
    void BuildFromItemList(const uint8_t* data, size_t size);

    static CPlugInView* Create() { return new (std::nothrow) CItemListView; }

private:
    int16_t itemListId = -1;
    uint32_t horizontalId = kNoneID;
    uint32_t verticalId = kNoneID;
    CScrollControlView* horizontalBar = nullptr;
    CScrollControlView* verticalBar = nullptr;
};
