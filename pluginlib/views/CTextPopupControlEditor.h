#pragma once
#include <new>

#include "CPopupControlEditor.h"

/**
 * A stepped control value as a pop-up menu of the texts of all its steps
 * ("TextPopup"). Closed, it shows the current step's text on a plate; a
 * click opens menu 1000 at the pointer with the current item under it, and
 * a choice sets the step. The editor is the menu's drawing procedure.
 * [main thread]
 */
class CTextPopupControlEditor : public CPopupControlEditor {
public:
    CTextPopupControlEditor() = default;

    void Draw(const Rect& area) override;
    void ValueChanged() override;
    void ValueInvalidated() override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    /** The frame inset by 1 with the bottom raised by one more. */
    virtual void GetContentRect(Rect* rect);
    virtual void GetColors(RGBColor* fore);
    /** Draws item `item` (1-based) into a rectangle. */
    virtual void DrawItem(int16_t item, const Rect& rect, bool highlighted);
    /** Measures the menu: widest item and total height. */
    void MeasureMenu(int16_t* width, int16_t* height) override;
    /** Places the open menu for a click at a global point. */
    void PopupPosition(Point click, Rect* menuRect) override;
    virtual void DrawItemHighlighted(int16_t item, const Rect& rect);
    virtual void MeasureItem(int16_t item, int16_t* width, int16_t* height);
    /** The item under a point of the open menu (0 for none). */
    virtual int16_t FindItem(Point where);
    /** The menu's choose call: highlight the item under the pointer. */
    void ChooseItem(Point where, int16_t* item) override;

    /** The item text (short string, 256 bytes) of step `item - 1`. */
    void GetItemText(int16_t item, uint8_t* text);
    int16_t GetItemHeight() const { return itemHeight; }

    static CPlugInView* Create() { return new (std::nothrow) CTextPopupControlEditor; }

protected:
    void HighlightItem(int16_t item) override;
    /** Opens with the current step's item under the pointer. */
    int32_t SelectInMenu(Point global) override;
    /** A choice of another item sets its step. */
    void MenuClosed(int32_t chosen) override;

private:
    void DrawMenuContent(const Rect& menuRect) override;

    int16_t lastShownStep = -1;
    int16_t itemHeight = 0;
    int16_t contentShiftH = 0;
    int16_t contentShiftV = 0;
    int16_t alignment = digiext::kTeFlushLeft;
    int16_t highlightedItem = 0;
};
