#pragma once
#include <new>

#include "CPopupControlEditor.h"

class CDialogView;

/**
 * A pop-up whose content is a view built from a dialog resource
 * ("ViewPopup"), with up to four editors inside it that follow the same
 * control while the pop-up is open. The pop-up opens with the first inner
 * editor's anchor (a slider's thumb, a dial's needle tip) under the
 * pointer; pressing on an inner editor hands it a made-up click, so it
 * tracks the pointer until the button is released. [main thread]
 */
class CViewPopupControlEditor : public CPopupControlEditor {
public:
    static constexpr int kInnerEditors = 4;

    CViewPopupControlEditor() = default;
    /** Deletes the content view. */
    ~CViewPopupControlEditor() override;

    /** Builds the content view and finds the inner editors, then the base. */
    void Attach() override;
    void Draw(const Rect& area) override;
    /** After the control id, group 3: the dialog number and up to four
     *  inner control ids. */
    void InitFromDescription(ViewDescriptionParser& parser) override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    virtual void GetPopupSize(int16_t* width, int16_t* height);
    /** True when a global point lies on the open content. */
    virtual bool HitContent(Point where);
    /** Draws the open pop-up into the current port. */
    virtual void DrawPopup(const Rect& menuRect);
    /** Draws the scroll bands of the open pop-up. */
    virtual void DrawScrollBands();

    CDialogView* GetContentView() const { return content; }
    CControlEditor* GetInnerEditor(int i) const { return inner[i]; }
    void SetDialogNumber(int16_t number) { dialogNumber = number; }
    void SetInnerID(int i, uint32_t id) { innerIds[i] = id; }

    static CPlugInView* Create() { return new (std::nothrow) CViewPopupControlEditor; }

protected:
    void DrawMenuContent(const Rect& menuRect) override { DrawPopup(menuRect); }
    void MeasureMenu(int16_t* width, int16_t* height) override { GetPopupSize(width, height); }
    /** The inner editors follow the control while the menu is open. */
    int32_t SelectInMenu(Point global) override;
    void MenuFailed() override { ReleaseInnerEditors(); }

private:
    void PopupPosition(Point click, Rect* menuRect) override;
    void ChooseItem(Point where, int16_t* item) override;
    /** The inner editors stop following the control; the content leaves the menu's port. */
    void ReleaseInnerEditors();

    CDialogView* content = nullptr;
    CControlEditor* inner[kInnerEditors] = {};
    int16_t dialogNumber = -1;
    uint32_t innerIds[kInnerEditors] = {kNoneID, kNoneID, kNoneID, kNoneID};
};
