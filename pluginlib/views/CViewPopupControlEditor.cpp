#include "CViewPopupControlEditor.h"

#include <new>

#include "CControlView.h"
#include "CDAEError.h"
#include "CDialogView.h"
#include "LibraryErrorCodes.h"
#include "ViewDescriptionParser.h"
#include "hostlibs/HostInput.h"

CViewPopupControlEditor::~CViewPopupControlEditor()
{
    if (menu != nullptr)
        digiext::DisposeMenu(menu);
    delete content;
}

void CViewPopupControlEditor::InitFromDescription(ViewDescriptionParser& parser)
{
    CControlEditor::InitFromDescription(parser);
    const DescriptionToken* t = parser.RequireGroup();
    if (t == nullptr || t->kind != kIntegerToken)
        throw CDAEError(LibraryError::kConsistency);
    dialogNumber = int16_t(t->value);
    int i = 0;
    for (t = t->next; t != nullptr; t = t->next, ++i) {
        if (i >= kInnerEditors || t->kind != kFourCharToken)
            throw CDAEError(LibraryError::kConsistency);
        innerIds[i] = uint32_t(t->value);
    }
}

void CViewPopupControlEditor::Open()
{
    CControlEditor::Open();
    if (menu != nullptr)
        return;
    menu = digiext::NewMenuWithProc(kMenuID, &MenuProc);
    if (menu == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    digiext::SetMenuRefCon(menu, this);
}

void CViewPopupControlEditor::Attach()
{
    if (content == nullptr) {
        auto* view = new (std::nothrow) CDialogView;
        if (view == nullptr)
            throw CDAEError(LibraryError::kNullObject);
        try {
            view->SetDialogID(dialogNumber);
            view->Open();
        } catch (...) {
            delete view;
            throw;
        }
        content = view;
        for (int i = 0; i < kInnerEditors; ++i) {
            inner[i] = dynamic_cast<CControlEditor*>(content->FindViewByID(innerIds[i]));
            if (inner[i] != nullptr) {
                // Inner editors follow the control only while the pop-up is open.
                if (inner[i]->GetControlView() != nullptr)
                    inner[i]->GetControlView()->RemoveEditor(inner[i]);
                inner[i]->SetControlView(nullptr);
            }
        }
    }
    CControlEditor::Attach();
}

void CViewPopupControlEditor::GetPopupSize(int16_t* width, int16_t* height)
{
    Rect r{};
    if (content != nullptr)
        content->GetRect(&r);
    *width = int16_t(r.right - r.left);
    *height = int16_t(r.bottom - r.top);
}

bool CViewPopupControlEditor::HitContent(Point where)
{
    return content != nullptr && digiext::PtInRect(where, placement.visible);
}

void CViewPopupControlEditor::MenuProc(int16_t message, digiext::MenuHandle m, Rect* menuRect, Point hit, int16_t* item)
{
    auto* self = static_cast<CViewPopupControlEditor*>(digiext::GetMenuRefCon(m));
    if (self == nullptr)
        return;
    switch (message) {
    case digiext::kMenuDrawMsg:
        self->DrawPopup(*menuRect);
        break;
    case digiext::kMenuChooseMsg:
        self->Choose(hit, item);
        break;
    case digiext::kMenuSizeMsg: {
        int16_t w = 0, h = 0;
        self->GetPopupSize(&w, &h);
        digiext::SetMenuSize(m, w, h);
        break;
    }
    case digiext::kMenuPopUpMsg:
        self->Place(hit, menuRect);
        break;
    case digiext::kMenuAppearanceMsg:
        *item = 0x7473;
        break;
    default:
        break;
    }
}

void CViewPopupControlEditor::Place(Point click, Rect* menuRect)
{
    if (!screenKnown) {
        digiext::GetScreenRect(&screen);
        screenKnown = true;
    }
    int16_t w = 0, h = 0;
    GetPopupSize(&w, &h);
    Point topLeft = click;
    if (content != nullptr && inner[0] != nullptr) {
        Rect r{};
        content->GetRect(&r);
        Point anchor{};
        inner[0]->GetAnchorPoint(&anchor);
        topLeft.v = int16_t(click.v - (anchor.v - r.top));
        topLeft.h = int16_t(click.h - (anchor.h - r.left));
    }
    placement = PopupMenuPlacement::ForView(topLeft.v, topLeft.h, click.v, click.h, w, h, screen);
    *menuRect = placement.menu;
}

void CViewPopupControlEditor::DrawPopup(const Rect& menuRect)
{
    if (content == nullptr)
        return;
    Rect r{};
    content->GetRect(&r);
    content->Offset(int16_t(menuRect.left - r.left), int16_t(menuRect.top - r.top));
    digiext::GrafPtr port = nullptr;
    digiext::GetPort(&port);
    if (content->GetWindow() != port)
        content->SetWindow(port);
    content->GetRect(&r);
    content->DrawArea(r);
    DrawScrollBands();
    SetDeferredDrawing(port, &placement.menu);
}

void CViewPopupControlEditor::DrawScrollBands()
{
    const Rect& v = placement.visible;
    digiext::ForeColor(digiext::kBlackColor);
    auto band = [](Rect r) {
        digiext::EraseRect(r);
        const int16_t ch = int16_t((r.left + r.right) / 2), cv = int16_t((r.top + r.bottom) / 2);
        for (int16_t i = 0; i < 6; ++i) {
            digiext::MoveTo(int16_t(ch - 6 + i), int16_t(cv - 3 + i));
            digiext::LineTo(int16_t(ch + 5 - i), int16_t(cv - 3 + i));
        }
    };
    if (placement.flags & PopupMenuPlacement::kMoreBelow)
        band(Rect{v.bottom, v.left, int16_t(v.bottom + 12), v.right});
    if (placement.flags & PopupMenuPlacement::kMoreAbove)
        band(Rect{int16_t(v.top - 12), v.left, v.top, v.right});
}

void CViewPopupControlEditor::Choose(Point where, int16_t* item)
{
    *item = 0;
    if (!digiext::Button() || !HitContent(where))
        return;
    EventRecord click{};
    click.what = digiext::kMouseDown;
    click.message = kSyntheticClickMessage;
    click.where = where;
    content->MouseDown(click);
}

void CViewPopupControlEditor::Draw(const Rect& area)
{
    Rect r{};
    GetRect(&r);
    DrawPlate(r);
    (void)area;
}

void CViewPopupControlEditor::TrackClick(const EventRecord& event, bool synthetic)
{
    if (!digiext::Button())
        return;
    if (synthetic) {
        CControlEditor::TrackClick(event, synthetic);
        return;
    }
    SetHilite(true);
    CControlView* view = GetControlView();
    try {
        digiext::InsertPopUpMenu(menu);
        int16_t savedFont = 0, savedSize = 0;
        digiext::GetMenuFont(&savedFont, &savedSize);
        digiext::SetMenuFont(menuFont, menuSize);
        digiext::CalcMenuSize(menu);
        Point global = event.where;
        if (GetWindow() != nullptr) {
            digiext::GrafPtr saved = nullptr;
            digiext::GetPort(&saved);
            digiext::SetPort(GetWindow());
            digiext::LocalToGlobal(&global);
            digiext::SetPort(saved);
        }
        if (view != nullptr)
            for (CControlEditor* e : inner)
                view->AddEditor(e);
        digiext::PopUpMenuSelect(menu, global.v, global.h, 0);
        if (view != nullptr)
            for (CControlEditor* e : inner)
                view->RemoveEditor(e);
        if (content != nullptr)
            content->SetWindow(nullptr);
        digiext::SetMenuFont(savedFont, savedSize);
        digiext::DeleteMenu(kMenuID);
    } catch (...) {
        if (view != nullptr)
            for (CControlEditor* e : inner)
                view->RemoveEditor(e);
        if (content != nullptr)
            content->SetWindow(nullptr);
        digiext::DeleteMenu(kMenuID);
        SetHilite(false);
        SetDeferredDrawing(nullptr, nullptr);
        throw;
    }
    SetHilite(false);
    SetDeferredDrawing(nullptr, nullptr);
}
