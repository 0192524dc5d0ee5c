#include "CItemListView.h"

#include <memory>
#include <new>

#include "CButtonView.h"
#include "CCheckBoxView.h"
#include "CDAEError.h"
#include "CIconView.h"
#include "CPictureView.h"
#include "CRadioButtonView.h"
#include "CResControlView.h"
#include "CScrollControlView.h"
#include "CStaticTextView.h"
#include "ItemListResource.h"
#include "ItemRecord.h"
#include "LibraryErrorCodes.h"
#include "LibraryResource.h"
#include "ViewDescriptionParser.h"

namespace {
template <class View>
View* Make()
{
    auto* view = new (std::nothrow) View;
    if (view == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    return view;
}

CPlugInView* MakeItemView(const ItemListEntry& item)
{
    const auto* record = reinterpret_cast<const ItemRecord*>(item.record);
    switch (item.Kind()) {
    case ItemListResource::kUserItem:
        return Make<CPlugInView>();
    case ItemListResource::kControlItem: {
        bool described = false;
        if (CPlugInView* view = ParseItemView(record, &described))
            return view;
        CMacControlView* control = nullptr;
        switch (item.ControlKind()) {
        case ItemListResource::kButton:
            control = Make<CButtonView>();
            break;
        case ItemListResource::kCheckBox:
            control = Make<CCheckBoxView>();
            break;
        case ItemListResource::kRadioButton:
            control = Make<CRadioButtonView>();
            break;
        default: {
            auto* res = Make<CResControlView>();
            res->SetResourceNumber(item.ResourceNumber());
            control = res;
            break;
        }
        }
        control->SetTitle(item.Text());
        return control;
    }
    case ItemListResource::kStaticText:
    case ItemListResource::kEditText: {
        bool described = false;
        if (CPlugInView* view = ParseItemView(record, &described))
            return view;
        auto* text = Make<CStaticTextView>();
        text->SetText(reinterpret_cast<const char*>(item.data), item.dataLength);
        return text;
    }
    case ItemListResource::kIconItem: {
        auto* icon = Make<CIconView>();
        icon->SetIconID(item.ResourceNumber());
        return icon;
    }
    case ItemListResource::kPictureItem: {
        auto* picture = Make<CPictureView>();
        std::unique_ptr<CPictureView> guard(picture);
        picture->SetPicture(CPictureView::kNormal, item.ResourceNumber());
        return guard.release();
    }
    default:
        throw CDAEError(LibraryError::kConsistency);
    }
}
} // namespace

void CItemListView::SetScrollBarIDs(uint32_t horizontal, uint32_t vertical)
{
    horizontalId = horizontal;
    verticalId = vertical;
}

void CItemListView::InitFromDescription(ViewDescriptionParser& parser)
{
    CCustomView::InitFromDescription(parser);
    const DescriptionToken* t = parser.RequireGroup();
    if (t == nullptr || t->kind != kIntegerToken)
        throw CDAEError(LibraryError::kConsistency);
    itemListId = int16_t(t->value);
    if ((t = t->next) == nullptr)
        return;
    const DescriptionToken* v = t->next;
    if (t->kind != kFourCharToken || v == nullptr || v->kind != kFourCharToken || v->next != nullptr)
        throw CDAEError(LibraryError::kConsistency);
    SetScrollBarIDs(uint32_t(t->value), uint32_t(v->value));
}

void CItemListView::BuildFromItemList(const uint8_t* data, size_t size)
{
    for (const ItemListEntry& item : ItemListResource::Parse(data, size)) {
        std::unique_ptr<CPlugInView> view(MakeItemView(item));
        view->SetEnabled(!item.Disabled());
        view->SetRect(item.rect);
        CPlugInView* placed = view.release();
        AddSubview(placed, true);
        placed->Open();
    }
    Rect own{};
    GetRect(&own);
    for (CPlugInView* v = GetFirstChild(); v != nullptr; v = v->GetNextSibling())
        v->OffsetInvalidating(own.left, own.top);
}

void CItemListView::Attach()
{
    if (itemListId == -1)
        throw CDAEError(LibraryError::kNullObject);
    digiext::Handle list = LibraryResource::LoadDetached(LibraryResource::kItemList, itemListId);
    if (list == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    const char* data = digiext::LockHandle(list);
    try {
        BuildFromItemList(reinterpret_cast<const uint8_t*>(data), size_t(digiext::GetHandleSize(list)));
    } catch (...) {
        digiext::UnlockHandle(list);
        digiext::DisposeHandle(list);
        throw;
    }
    digiext::UnlockHandle(list);
    digiext::DisposeHandle(list);
    CCustomView::Attach();
}

void CItemListView::AttachSubviews()
{
    auto find = [this](uint32_t id) -> CScrollControlView* {
        if (id == kNoneID)
            return nullptr;
        for (CPlugInView* v = GetOwner(); v != nullptr; v = v->GetOwner())
            if (CPlugInView* found = v->FindViewByID(id))
                return dynamic_cast<CScrollControlView*>(found);
        return nullptr;
    };
    horizontalBar = find(horizontalId);
    verticalBar = find(verticalId);
    if (horizontalBar != nullptr)
        horizontalBar->SetScrollTarget(this, CScrollControlView::kHorizontal);
    if (verticalBar != nullptr)
        verticalBar->SetScrollTarget(this, CScrollControlView::kVertical);
    CCustomView::AttachSubviews();
}

void CItemListView::DetachSubviews()
{
    if (horizontalBar != nullptr)
        horizontalBar->SetScrollTarget(nullptr, CScrollControlView::kHorizontal);
    if (verticalBar != nullptr)
        verticalBar->SetScrollTarget(nullptr, CScrollControlView::kVertical);
    horizontalBar = verticalBar = nullptr;
    CCustomView::DetachSubviews();
}

void CItemListView::DrawArea(const Rect& area)
{
    if (GetWindow() == nullptr) {
        CCustomView::DrawArea(area);
        return;
    }
    BeginDrawing(&area);
    try {
        CCustomView::DrawArea(area);
    } catch (...) {
        EndDrawing();
        throw;
    }
    EndDrawing();
}

void CItemListView::ScrollContent(int16_t dh, int16_t dv)
{
    if (dh == 0 && dv == 0)
        return;
    for (CPlugInView* v = GetFirstChild(); v != nullptr; v = v->GetNextSibling())
        v->Offset(dh, dv);
    // Everything visible moved: the whole list is drawn again.
    if (GetWindow() != nullptr) {
        Rect visible{};
        GetVisibleRect(&visible);
        Redraw(&visible);
    }
}

void CItemListView::GetContentBounds(Rect* bounds)
{
    *bounds = Rect{};
    bool first = true;
    for (CPlugInView* v = GetFirstChild(); v != nullptr; v = v->GetNextSibling()) {
        Rect r{};
        v->GetRect(&r);
        if (digiext::EmptyRect(r))
            continue; // a view without pixels (a control view) holds no content
        if (first)
            *bounds = r;
        else
            digiext::UnionRect(*bounds, r, bounds);
        first = false;
    }
}
