#pragma once
// Menus of the host's drawing layer whose look and choice a drawing
// procedure of the caller supplies: the layer asks the procedure to size
// the menu, to place it as a pop-up, to draw it and to tell the item under
// the pointer. [main thread]
#include <cstdint>

#include "hostlibs/HostDrawing.h"

namespace digiext {

struct MenuRecord;
using MenuHandle = MenuRecord*;

/** Messages to a menu's drawing procedure. */
enum MenuMessage : int16_t {
    /** Draw the whole menu into the current port, inside `menuRect`. */
    kMenuDrawMsg = 0,
    /** The pointer is at `hitPoint`: set `*item` to the item under it (0
     *  for none) and show it highlighted; `*item` comes in as the item
     *  highlighted so far. */
    kMenuChooseMsg = 1,
    /** Compute the menu's size and store it with `SetMenuSize`. */
    kMenuSizeMsg = 2,
    /** Place the menu for a pop-up at `hitPoint` (global) with item
     *  `*item` under it: set `*menuRect` (global). */
    kMenuPopUpMsg = 3,
    /** Draw item `*item` highlighted (`menuRect` is the menu's rectangle). */
    kMenuHiliteItemMsg = 4,
    /** The appearance query: answer in `*item` (0 = plain). */
    kMenuAppearanceMsg = 7,
};

/** A menu's drawing procedure: (message, menu, menu rectangle, point,
 *  in/out item). Points and rectangles are in the current port's local
 *  coordinates, which for an open pop-up equal global ones. */
using MenuDefProc = void (*)(int16_t message, MenuHandle menu, Rect* menuRect, Point hitPoint, int16_t* item);

/** A new menu with a number and a drawing procedure (null when memory is
 *  short or the procedure is null). */
MenuHandle NewMenuWithProc(int16_t menuId, MenuDefProc proc);
/** Frees a menu; it leaves the menu list first. Null is ignored. */
void DisposeMenu(MenuHandle menu);
int16_t GetMenuID(MenuHandle menu);
/** The reference value that the drawing procedure reads (its owner). */
void SetMenuRefCon(MenuHandle menu, void* reference);
void* GetMenuRefCon(MenuHandle menu);
/** Size of the menu, as the procedure stored it. */
void SetMenuSize(MenuHandle menu, int16_t width, int16_t height);
int16_t GetMenuWidth(MenuHandle menu);
int16_t GetMenuHeight(MenuHandle menu);
/** Asks the procedure for the menu's size (`kMenuSizeMsg`). */
void CalcMenuSize(MenuHandle menu);
/** The procedure's answer to the appearance query. */
int16_t GetMenuAppearance(MenuHandle menu);

/** Puts a menu into the menu list as a pop-up menu. */
void InsertPopUpMenu(MenuHandle menu);
/** Takes the menu of a number out of the menu list (absent: nothing). */
void DeleteMenu(int16_t menuId);
/** The menu of a number in the menu list, or null. */
MenuHandle GetMenuHandle(int16_t menuId);

/** The font number and size that menus are drawn with. */
void GetMenuFont(int16_t* font, int16_t* size);
void SetMenuFont(int16_t font, int16_t size);

/** Draws a menu into a port: the port is made current with its origin set
 *  so that `where`'s top-left has local coordinates (where.left,
 *  where.top), and the procedure gets `kMenuDrawMsg` with `where`; the
 *  previous port comes back afterwards. */
void DrawMenu(MenuHandle menu, GrafPtr port, const Rect& where);
/** Runs a pop-up: the procedure places the menu at the global point (top,
 *  left) with item `popUpItem` under it, the layer opens a window of that
 *  rectangle (an offscreen port without a display), draws the menu and
 *  follows the mouse until the button is released, asking the procedure
 *  for the item under the pointer. Answers (menu number << 16) | item, 0
 *  when the menu was left without a choice. The menu must be in the menu
 *  list. */
int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem);
/** The port of the pop-up that is open or was open last (null before any);
 *  for tests, which read what the menu drew. */
GrafPtr GetLastPopUpPort();

} // namespace digiext
