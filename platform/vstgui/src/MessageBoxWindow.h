#pragma once
// A modal message box drawn over an editor's window: a child X11 window with
// the caption, the text and the buttons of its kind.
// The message types first: Xlib defines None as a macro.
#include "platform/MessageSink.h"
#include "vstgui/CRect.h"

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

/** What a box shows. */
struct MessageBoxContent {
    std::string caption;
    std::string text;
    kg::platform::MessageIcon icon = kg::platform::MessageIcon::Information;
    kg::platform::MessageButtons buttons = kg::platform::MessageButtons::Ok;
};

/** Where the parts of a box lie (box coordinates) and what they say. */
struct MessageBoxLayout {
    int width = 0;
    int height = 0;
    CRect titleBar;
    CRect icon;
    std::vector<std::string> lines; // the text, wrapped
    CRect textArea;
    std::vector<CRect> buttons; // left to right
    std::vector<std::string> labels;
    std::vector<kg::platform::MessageAnswer> answers;
};

/** The layout of a box no wider than `maxWidth`: the text wrapped at word
 *  boundaries and at its line breaks, the buttons of its kind ("Yes" "No",
 *  "OK" "Cancel" or "OK") at the bottom right. */
MessageBoxLayout LayoutMessageBox(const MessageBoxContent& content, int maxWidth);

/** Draws a box into `surface`; `focused` is the button that Return answers
 *  (outlined), `pressed` the one held down (-1: none). */
void PaintMessageBox(cairo_surface_t* surface, const MessageBoxContent& content, const MessageBoxLayout& layout,
                     int focused, int pressed);

/** Shows a box as a child window centred over `parent` and runs until it is
 *  answered: a click (press and release) on a button, Return or Enter for
 *  the focused button (the first at the start), Escape for the last ("No",
 *  "Cancel", or "OK" when it is the only one); Tab and the arrow keys move
 *  the focus. It takes the keyboard while it is up. Events of other windows
 *  on the connection go to `other` (the owner redraws what was exposed and
 *  drops input); `idle` runs about every 50 ms while the user decides. When
 *  the parent goes away the box answers as Escape does. Answers None, and
 *  shows nothing, when the parent is not viewable. */
kg::platform::MessageAnswer RunMessageBox(Display* display, Window parent, const MessageBoxContent& content,
                                          const std::function<void()>& idle,
                                          const std::function<void(const XEvent&)>& other);
