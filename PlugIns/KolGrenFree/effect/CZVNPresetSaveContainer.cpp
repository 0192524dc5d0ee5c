/*
 * Places the name-entry container's two kick buttons side by side along its top edge. The name
 * field is only kept for callers and is not added as a child.
 */
#include "CZVNPresetSaveContainer.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CKickButton.h"

namespace {
// Children stand in frame coordinates.
CRect ButtonRect(int32_t left, int32_t top, CBitmap* bitmap)
{
    const int32_t w = bitmap ? bitmap->getWidth() : 0;
    const int32_t h = bitmap ? bitmap->getHeight() / 2 : 0;
    return CRect(left, top, left + w, top + h);
}
} // namespace

CZVNPresetSaveContainer::CZVNPresetSaveContainer(CControlListener* listener, const CRect& size, CFrame* frame,
                                                 CBitmap* background, CBitmap* firstButton, CBitmap* secondButton,
                                                 CTextEdit* field, int32_t firstTag, int32_t secondTag)
    : CViewContainer(size, frame, background), nameField(field)
{
    const CRect a = ButtonRect(size.left, size.top, firstButton);
    first = new CKickButton(a, listener, firstTag, firstButton);
    addView(first);
    // Starting at a.right chains the buttons. With size.left 100 and a 60-wide first bitmap, the
    // second begins at 160.
    const CRect b = ButtonRect(a.right, size.top, secondButton);
    second = new CKickButton(b, listener, secondTag, secondButton);
    addView(second);
}
