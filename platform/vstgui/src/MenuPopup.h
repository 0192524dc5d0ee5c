#pragma once
// The pop-up list of an option menu as override-redirect X11 windows.
#include <X11/Xlib.h>

#include <functional>
#include <utility>
#include <vector>

#include "vstgui/CRect.h"

class COptionMenu;
typedef struct _cairo_surface cairo_surface_t;

/** Shows `menu` below-right of `where` (coordinates of `frameWindow`),
 *  grabs pointer and keyboard and runs until an enabled entry is chosen
 *  (press or release on it), the user clicks outside every open list or
 *  presses Escape. Hovering an entry with a submenu opens it to the right.
 *  Answers the menu chosen in and the entry index, or null and -1. While
 *  it waits for the user, `idle` (when set) runs about every 50 ms. */
std::pair<COptionMenu*, int> RunMenuPopup(Display* display, Window frameWindow, COptionMenu* menu, CPoint where,
                                          const std::function<void()>& idle = {});

/** Height of one entry and of a separator in the pop-up list, in pixels. */
inline constexpr int kMenuEntryHeight = 20;
inline constexpr int kMenuSeparatorHeight = 9;

/** Where the entries of a pop-up list lie (list coordinates) and its size. */
struct MenuListLayout {
    std::vector<CRect> rows;
    int width = 0;
    int height = 0;
};
MenuListLayout LayoutMenuList(COptionMenu* menu);
/** Draws a pop-up list into `surface`: entries, separators, the tick of a
 *  checked entry (or of the current one with kCheckStyle), the arrow of an
 *  entry with a submenu, and the entry under the pointer (`hover`, -1:
 *  none) highlighted. The marks are drawn as shapes: the menu's font has no
 *  glyphs for them. */
void PaintMenuList(cairo_surface_t* surface, COptionMenu* menu, const MenuListLayout& layout, int hover);
