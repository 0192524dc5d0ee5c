#pragma once
#include <new>

#include "CControlEditor.h"
#include "PopupMenuPlacement.h"
#include "hostlibs/HostMenus.h"

/**
 * A stepped control value as a pop-up menu of the texts of all its steps
 * ("TextPopup"). Closed, it shows the current step's text on a plate; a
 * click opens menu 1000 at the pointer with the current item under it, and
 * a choice sets the step. The editor is the menu's drawing procedure.
 * [main thread]
 */
class CTextPopupControlEditor : public CControlEditor {
public:
    static constexpr int16_t kMenuID = 1000;
    static constexpr int16_t kAppearance = 0x7473;

    CTextPopupControlEditor() = default;
    /** Disposes of the menu. */
    ~CTextPopupControlEditor() override;

    /** Makes the menu with the editor as its drawing procedure. */
    void Open() override;
    void TrackClick(const EventRecord& event, bool synthetic) override;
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
    virtual void MeasureMenu(int16_t* width, int16_t* height);
    /** Places the open menu for a click at a global point. */
    virtual void PopupPosition(Point click, Rect* menuRect);
    virtual void DrawItemHighlighted(int16_t item, const Rect& rect);
    virtual void MeasureItem(int16_t item, int16_t* width, int16_t* height);
    /** The item under a point of the open menu (0 for none). */
    virtual int16_t FindItem(Point where);
    /** The menu's choose call: highlight the item under the pointer. */
    virtual void ChooseItem(Point where, int16_t* item);

    /** The item text (short string, 256 bytes) of step `item - 1`. */
    void GetItemText(int16_t item, uint8_t* text);
    const PopupMenuPlacement& GetPlacement() const { return placement; }
    int16_t GetItemHeight() const { return itemHeight; }
    digiext::MenuHandle GetMenu() const { return menu; }

    static CPlugInView* Create() { return new (std::nothrow) CTextPopupControlEditor; }

private:
    static void MenuProc(int16_t message, digiext::MenuHandle menu, Rect* menuRect, Point hit, int16_t* item);
    void DrawMenuContent(const Rect& menuRect);

    int16_t lastShownStep = -1;
    int16_t menuFont = 3;
    int16_t menuSize = 9;
    int16_t itemHeight = 0;
    int16_t contentShiftH = 0;
    int16_t contentShiftV = 0;
    int16_t alignment = digiext::kTeFlushLeft;
    int16_t highlightedItem = 0;
    bool screenKnown = false;
    Rect screen{};
    PopupMenuPlacement placement;
    digiext::MenuHandle menu = nullptr;
};
