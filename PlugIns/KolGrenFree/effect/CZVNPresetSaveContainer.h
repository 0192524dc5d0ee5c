#pragma once
#include "vstgui/CViewContainer.h"

class CBitmap;
class CControlListener;
class CKickButton;
class CTextEdit;

/** The small container shown over the panel while "Save As" waits for a
 *  name: two kick buttons side by side at its top left (each as wide as its
 *  bitmap and half as high, the bitmap holding both states). The name field
 *  lives in the panel; the container only holds the buttons. [main thread] */
class CZVNPresetSaveContainer : public CViewContainer {
public:
    CZVNPresetSaveContainer(CControlListener* listener, const CRect& size, CFrame* frame, CBitmap* background,
                            CBitmap* firstButton, CBitmap* secondButton, CTextEdit* nameField, int32_t firstTag,
                            int32_t secondTag);

    CTextEdit* GetNameField() const { return nameField; }
    CKickButton* GetFirstButton() const { return first; }
    CKickButton* GetSecondButton() const { return second; }

private:
    CTextEdit* nameField;
    CKickButton* first = nullptr;
    CKickButton* second = nullptr;
};
