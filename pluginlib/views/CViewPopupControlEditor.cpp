/*
 * Shows a pop-up whose content is a dialog view, which this editor owns and deletes.
 * InitFromDescription reads the dialog number and up to four inner control ids. Attach builds the
 * content once and detaches the inner editors it finds from their control. While the menu runs,
 * SelectInMenu attaches those editors to this editor's control. ReleaseInnerEditors, also run by
 * MenuFailed, detaches them again and takes the content out of the menu's port. While open, the
 * content is moved onto the menu rectangle and drawn, and presses on it reach the content as
 * mouse-down events.
 */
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
    delete content;
}

void CViewPopupControlEditor::InitFromDescription(ViewDescriptionParser& parser)
{
    // Expects an integer dialog number followed only by four-character ids, at most kInnerEditors
    // of them. Anything else throws kConsistency. Ids not given stay kNoneID.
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

void CViewPopupControlEditor::Attach()
{
    // The content is built only once. If Open throws, the view is deleted and content stays null,
    // so a later Attach tries again.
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
            // A found view that is not a control editor leaves its slot null.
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

void CViewPopupControlEditor::PopupPosition(Point click, Rect* menuRect)
{
    const Rect& screen = Screen();
    int16_t w = 0, h = 0;
    GetPopupSize(&w, &h);
    Point topLeft = click;
    if (content != nullptr && inner[0] != nullptr) {
        Rect r{};
        content->GetRect(&r);
        Point anchor{};
        inner[0]->GetAnchorPoint(&anchor);
        // Shifts the pop-up so the first inner editor's anchor lands on the click. With the
        // content at 0,0 and the anchor at v 40, h 25, a click at v 200, h 300 gives a top-left of
        // v 160, h 275.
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
    // Moves the content so its top-left matches the menu rectangle's before drawing, then points
    // it at the current port.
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
    // Erases a 12-pixel band and draws six rows from 12 pixels wide at cv - 3 narrowing to 2 at cv
    // + 2. Both bands get this same shape.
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

void CViewPopupControlEditor::ChooseItem(Point where, int16_t* item)
{
    *item = 0;
    // Acts only while the button is down over the visible content. The item stays 0, so the menu
    // never reports a chosen item.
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

int32_t CViewPopupControlEditor::SelectInMenu(Point global)
{
    // The inner editors follow the control only for the span of the menu selection and are
    // released right after it returns.
    if (CControlView* view = GetControlView())
        for (CControlEditor* e : inner)
            view->AddEditor(e);
    const int32_t chosen = digiext::PopUpMenuSelect(menu, global.v, global.h, 0);
    ReleaseInnerEditors();
    return chosen;
}

void CViewPopupControlEditor::ReleaseInnerEditors()
{
    if (CControlView* view = GetControlView())
        for (CControlEditor* e : inner)
            view->RemoveEditor(e);
    if (content != nullptr)
        content->SetWindow(nullptr);
}
