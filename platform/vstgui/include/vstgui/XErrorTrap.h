#pragma once
#include <X11/Xlib.h>

/** Catches the X errors of the requests made while it lives instead of
 *  Xlib's default handler, which ends the process (a host may destroy its
 *  window before the editor's). The handler is the process's, so a trap is
 *  set only around a few calls on the main thread and put back when it
 *  goes. */
class XErrorTrap {
public:
    /** Waits for the requests made so far, then catches errors. */
    explicit XErrorTrap(Display* display);
    /** Waits for the requests made meanwhile, then puts the previous handler
     *  back. */
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    /** Waits for every request so far; true when one failed. */
    bool Failed();

private:
    Display* display;
    XErrorHandler previous = nullptr;
};
