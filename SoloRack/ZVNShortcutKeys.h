#pragma once

class QWidget;

/** Lets the shortcuts of `window`'s actions work while the pointer is over a
 *  hosted plug-in's editor. X hands a key typed while the pointer is over a
 *  child of the focused window to that child when its client asks for keys,
 *  as every plug-in editor does from a connection of its own, so Qt would
 *  never see it. A passive grab of each shortcut's key on the top-level
 *  window takes just those keys back, whatever the lock keys; keys for the
 *  window's own widgets arrive as before, and every other key still reaches
 *  the editor. A key another client holds already is left to it. Does
 *  nothing off X11. Call once the window has its native window. [main thread] */
void ZVNGrabShortcutKeys(QWidget& window);
