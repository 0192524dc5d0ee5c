/*
 * Builds a root view entirely in code. SetSize gives it a rectangle. AddViewFromText packs one
 * line of text into a zeroed item record and hands it to ParseItemView. When no view comes back, a
 * static-text view is initialised from the same record instead. The resulting view is nested into
 * the tree and opened.
 */
#include "CNoResourceView.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "ItemRecord.h"
#include "ViewDescriptionParser.h"
#include "ViewRegistry.h"

CNoResourceView::CNoResourceView() = default;

CNoResourceView::CNoResourceView(int32_t width, int32_t height)
{
    SetSize(width, height);
}

CNoResourceView::~CNoResourceView() = default;

void CNoResourceView::SetSize(int32_t width, int32_t height)
{
    // Rect fields run top, left, bottom, right. For example, SetSize(100, 50) gives {0, 0, 49,
    // 99}, with each value narrowed to int16_t.
    SetRect(Rect{0, 0, int16_t(height - 1), int16_t(width - 1)});
}

CPlugInView* CNoResourceView::AddViewFromText(const std::string& text, int16_t left, int16_t top, int16_t width,
                                              int16_t height, bool enabled)
{
    // The length is capped at 255 because it is stored in the single byte data[0] as a
    // length-prefixed string. The buffer is value-initialised, so any record field not set below
    // reads as zero.
    const size_t length = std::min<size_t>(text.size(), 255);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[length + 16]());
    if (!buffer)
        return nullptr;
    auto* item = reinterpret_cast<ItemRecord*>(buffer.get());
    // For example, left 10, top 20, width 30 and height 5 give {20, 10, 25, 40}.
    item->rect = Rect{top, left, int16_t(top + height), int16_t(left + width)};
    // The disabled flag is ORed into the item type only when the view is not enabled.
    item->type = uint8_t(kStaticTextItem | (enabled ? 0 : kItemDisabled));
    item->data[0] = uint8_t(length);
    for (size_t i = 0; i < length; ++i)
        item->data[1 + i] = uint8_t(text[i] == '`' ? '"' : text[i]);

    bool isDescription = false;
    CPlugInView* view = ParseItemView(item, &isDescription);
    // A null result means the line produced no view.
    if (view == nullptr) {
        // In place of a line that is no description: a static text without
        // text (its item text is not taken).
        view = ViewRegistry::CreateView("StaticText");
        if (view == nullptr)
            view = CCustomView::Create();
        if (view == nullptr)
            return nullptr;
        view->InitFromItem(item);
    }
    // Passing true nests the view inside the deepest existing child whose bounds wholly contain
    // it.
    AddSubview(view, true);
    view->Open();
    return view;
}

bool CNoResourceView::AddViewFromTextInclusive(const std::string& text, int16_t left, int16_t top, int16_t width,
                                               int16_t height, bool enabled)
{
    // For example, width 10 is passed on as 9, so the right edge becomes left + 9.
    return AddViewFromText(text, left, top, int16_t(width - 1), int16_t(height - 1), enabled) != nullptr;
}
