/*
 * Makes a system control from a control resource in the library's resource file. It then moves the
 * control to the view's top-left corner and takes the control's bounds as the view's rectangle.
 */
#include "CResControlView.h"

#include <new>

#include "CDAEError.h"
#include "LibraryErrorCodes.h"

CResControlView::CResControlView()
{
    SetRange(0, 0, 0);
}

int16_t CResControlView::GetControlKind()
{
    return -1;
}

digiext::ControlHandle CResControlView::CreateControl()
{
    if (resourceNumber == -1)
        throw CDAEError(LibraryError::kConsistency);
    // The library's resource file is current only during GetNewControl. The previous file is put
    // back on both the normal and the failing path.
    const int16_t previous = UseLibraryResources();
    digiext::ControlHandle control = nullptr;
    try {
        control = digiext::GetNewControl(resourceNumber, GetWindow());
    } catch (...) {
        RestoreResources(previous);
        throw;
    }
    RestoreResources(previous);
    if (control != nullptr) {
        Rect view{}, bounds{};
        GetRect(&view);
        // Only the position comes from the view; the size comes from the resource.
        digiext::MoveControl(control, view.left, view.top);
        digiext::GetControlBounds(control, &bounds);
        SetRect(bounds);
    }
    return control;
}
