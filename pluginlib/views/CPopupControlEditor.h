#pragma once
#include <cstdint>

#include "CControlEditor.h"
#include "PopupMenuPlacement.h"
#include "hostlibs/HostMenus.h"

/**
 * What the two pop-up editors share: menu 1000, which the editor itself
 * draws and answers (the editor is the menu's procedure), the font the menu
 * opens with, where the open menu lies on the screen, and the click that
 * opens it. A click on the closed editor runs the menu while the editor is
 * highlighted; what the open menu shows and what a choice does are the
 * derived editor's. [main thread]
 */
class CPopupControlEditor : public CControlEditor {
public:
    static constexpr int16_t kMenuID = 1000;
    /** What the menu answers to the host's appearance question. */
    static constexpr int16_t kAppearance = 0x7473;

    /** Disposes of the menu. */
    ~CPopupControlEditor() override;

    /** Makes the menu with the editor as its drawing procedure. */
    void Open() override;
    /** Runs the menu for a real click; a made-up one goes to the base. */
    void TrackClick(const EventRecord& event, bool synthetic) override;

    const PopupMenuPlacement& GetPlacement() const { return placement; }
    digiext::MenuHandle GetMenu() const { return menu; }

protected:
    /** The open menu's messages. */
    virtual void DrawMenuContent(const Rect& menuRect) = 0;
    virtual void ChooseItem(Point where, int16_t* item) = 0;
    virtual void MeasureMenu(int16_t* width, int16_t* height) = 0;
    virtual void PopupPosition(Point click, Rect* menuRect) = 0;
    virtual void HighlightItem(int16_t item) { (void)item; }

    /** Runs the host's menu selection at a global point; answers its result. */
    virtual int32_t SelectInMenu(Point global) = 0;
    /** After the menu closed with the host's answer. */
    virtual void MenuClosed(int32_t chosen) { (void)chosen; }
    /** When the menu run failed, before the failure goes on. */
    virtual void MenuFailed() { }

    /** The screen the menu opens on (asked of the host once). */
    const Rect& Screen();

    int16_t menuFont = 3;
    int16_t menuSize = 9;
    PopupMenuPlacement placement;
    digiext::MenuHandle menu = nullptr;

private:
    static void MenuProc(int16_t message, digiext::MenuHandle menu, Rect* menuRect, Point hit, int16_t* item);

    bool screenKnown = false;
    Rect screen{};
};
