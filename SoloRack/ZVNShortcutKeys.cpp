#include "ZVNShortcutKeys.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QWidget>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The X key symbol of a Qt key, 0 for one no shortcut of ours uses.
KeySym KeySymOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return KeySym(key); // Latin-1 keys share their codes with X
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    return 0;
}

uint16_t ModifiersOf(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

void ZVNGrabShortcutKeys(QWidget& window)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!display || !connection)
        return;
    const auto target = xcb_window_t(window.winId());
    // Caps Lock and Num Lock (Mod2 on every common layout) are part of a
    // key's state: the grab is made with and without each.
    const uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
    for (const QAction* action : window.findChildren<QAction*>()) {
        for (const QKeySequence& sequence : action->shortcuts()) {
            if (sequence.count() != 1)
                continue;
            const KeySym symbol = KeySymOf(sequence[0].key());
            const KeyCode code = symbol ? XKeysymToKeycode(display, symbol) : 0;
            if (code == 0)
                continue;
            for (const uint16_t lock : locks) {
                const xcb_void_cookie_t cookie =
                    xcb_grab_key_checked(connection, 1, target, ModifiersOf(sequence[0].keyboardModifiers()) | lock,
                                         code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                if (xcb_generic_error_t* error = xcb_request_check(connection, cookie))
                    std::free(error);
            }
        }
    }
}
