/*
 * Runs a pop-up menu that the editor draws itself. Open makes the menu once and stores the editor
 * as its reference value, and MenuProc sends the host's menu messages back to that editor's
 * handlers. TrackClick sets the menu font, turns the click into a global point and calls
 * SelectInMenu. Whether the run ends normally or throws, the highlight is cleared and deferred
 * drawing ends.
 */
#include "CPopupControlEditor.h"

#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "hostlibs/HostInput.h"

CPopupControlEditor::~CPopupControlEditor()
{
    // The menu exists only after Open, so there is nothing to dispose of before then.
    if (menu != nullptr)
        digiext::DisposeMenu(menu);
}

void CPopupControlEditor::Open()
{
    CControlEditor::Open();
    // A repeated Open keeps the existing menu instead of making a second one with id 1000.
    if (menu != nullptr)
        return;
    menu = digiext::NewMenuWithProc(kMenuID, &MenuProc);
    if (menu == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    // MenuProc finds the editor through this reference value.
    digiext::SetMenuRefCon(menu, this);
}

const Rect& CPopupControlEditor::Screen()
{
    if (!screenKnown) {
        digiext::GetScreenRect(&screen);
        screenKnown = true;
    }
    return screen;
}

void CPopupControlEditor::MenuProc(int16_t message, digiext::MenuHandle m, Rect* menuRect, Point hit, int16_t* item)
{
    auto* self = static_cast<CPopupControlEditor*>(digiext::GetMenuRefCon(m));
    // A menu without a reference value answers no message.
    if (self == nullptr)
        return;
    switch (message) {
    case digiext::kMenuDrawMsg:
        self->DrawMenuContent(*menuRect);
        break;
    case digiext::kMenuChooseMsg:
        self->ChooseItem(hit, item);
        break;
    case digiext::kMenuSizeMsg: {
        int16_t w = 0, h = 0;
        self->MeasureMenu(&w, &h);
        digiext::SetMenuSize(m, w, h);
        break;
    }
    case digiext::kMenuPopUpMsg:
        self->PopupPosition(hit, menuRect);
        break;
    case digiext::kMenuHiliteItemMsg:
        self->HighlightItem(*item);
        break;
    case digiext::kMenuAppearanceMsg:
        *item = kAppearance;
        break;
    default:
        break;
    }
}

void CPopupControlEditor::TrackClick(const EventRecord& event, bool synthetic)
{
    if (!digiext::Button())
        return;
    if (synthetic) {
        CControlEditor::TrackClick(event, synthetic);
        return;
    }
    SetHilite(true);
    try {
        digiext::InsertPopUpMenu(menu);
        // The menu font is shared host state, so the previous font is kept and put back after the
        // selection.
        int16_t savedFont = 0, savedSize = 0;
        digiext::GetMenuFont(&savedFont, &savedSize);
        digiext::SetMenuFont(menuFont, menuSize);
        digiext::CalcMenuSize(menu);
        Point global = event.where;
        // event.where is in window coordinates. The port is switched only long enough to convert
        // it, and a detached editor passes the point unchanged.
        if (GetWindow() != nullptr) {
            digiext::GrafPtr savedPort = nullptr;
            digiext::GetPort(&savedPort);
            digiext::SetPort(GetWindow());
            digiext::LocalToGlobal(&global);
            digiext::SetPort(savedPort);
        }
        const int32_t chosen = SelectInMenu(global);
        digiext::SetMenuFont(savedFont, savedSize);
        digiext::DeleteMenu(kMenuID);
        MenuClosed(chosen);
    } catch (...) {
        MenuFailed();
        digiext::DeleteMenu(kMenuID);
        SetHilite(false);
        SetDeferredDrawing(nullptr, nullptr);
        throw;
    }
    SetHilite(false);
    SetDeferredDrawing(nullptr, nullptr);
}
