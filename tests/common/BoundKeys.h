#pragma once
#include <X11/Xlib.h>

#include <vector>

namespace kgtest {

/**
 * Puts keysyms that the display's keyboard layout lacks on keycodes that
 * have none, while it lives, as a keyboard of another layout has them. A
 * key typed with xdotool is then sent on its own keycode: without it
 * xdotool maps a spare keycode for each key and takes it back at once, and a
 * window that reads the key after that finds no keysym on it.
 */
class BoundKeys {
public:
    BoundKeys(Display* display, std::vector<KeySym> keysyms) : display_(display)
    {
        int first = 0, last = 0, perCode = 0;
        XDisplayKeycodes(display_, &first, &last);
        KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perCode);
        for (int code = last; code >= first && !keysyms.empty() && map != nullptr; --code) {
            bool unused = true;
            for (int i = 0; i < perCode; ++i)
                unused = unused && map[(code - first) * perCode + i] == NoSymbol;
            if (!unused)
                continue;
            XChangeKeyboardMapping(display_, code, 1, &keysyms.back(), 1);
            keysyms.pop_back();
            codes_.push_back(code);
        }
        if (map != nullptr)
            XFree(map);
        complete_ = keysyms.empty();
        XSync(display_, False);
    }
    ~BoundKeys()
    {
        KeySym none = NoSymbol;
        for (int code : codes_)
            XChangeKeyboardMapping(display_, code, 1, &none, 1);
        XSync(display_, False);
    }
    BoundKeys(const BoundKeys&) = delete;
    BoundKeys& operator=(const BoundKeys&) = delete;

    /** Whether every keysym found a keycode. */
    bool Complete() const { return complete_; }

private:
    Display* display_;
    std::vector<int> codes_;
    bool complete_ = false;
};

} // namespace kgtest
