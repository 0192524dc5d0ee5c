// Input of the drawing layer: mouse, keyboard map, point-to-angle, screen
// rectangle, the mapping of X key events and the test script.
#include "hostlibs/HostInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cmath>
#include <deque>
#include <optional>
#include <utility>

#include "DrawingState.h"
#include "hostlibs/HostEvents.h"
#include "hostlibs/HostScript.h"

namespace digiext {

namespace {

struct InputScript {
    bool mouseScripted = false;
    std::deque<kg::hostlibs::HostScript::MouseSample> samples;
    Point lastWhere;
    bool keysScripted = false;
    std::vector<int16_t> keysDown;
    std::optional<Rect> screen;
};

InputScript& Script()
{
    static InputScript script;
    return script;
}

bool PointerState(Point* global, bool* down)
{
    Display* d = detail::LayerDisplay();
    if (d == nullptr)
        return false;
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask))
        return false;
    *global = Point{int16_t(ry), int16_t(rx)};
    *down = (mask & (Button1Mask | Button2Mask | Button3Mask)) != 0;
    return true;
}

} // namespace

bool detail::IsMouseScripted()
{
    return Script().mouseScripted;
}

bool Button()
{
    InputScript& s = Script();
    if (s.mouseScripted)
        return !s.samples.empty() && s.samples.front().down;
    Point where;
    bool down = false;
    return PointerState(&where, &down) && down;
}

void GetMouse(Point* where)
{
    if (where == nullptr)
        return;
    InputScript& s = Script();
    Point global;
    if (s.mouseScripted) {
        if (!s.samples.empty()) {
            s.lastWhere = s.samples.front().where;
            s.samples.pop_front();
        }
        global = s.lastWhere;
    } else {
        bool down = false;
        PointerState(&global, &down);
    }
    *where = global;
    GlobalToLocal(where);
}

void GetKeys(uint8_t keyMap[16])
{
    for (int i = 0; i < 16; ++i)
        keyMap[i] = 0;
    auto set = [&](int code) {
        if (code >= 0 && code < 128)
            keyMap[code >> 3] = uint8_t(keyMap[code >> 3] | (1 << (code & 7)));
    };
    InputScript& s = Script();
    if (s.keysScripted) {
        for (int16_t code : s.keysDown)
            set(code);
        return;
    }
    Display* d = detail::LayerDisplay();
    if (d == nullptr)
        return;
    char keys[32] = {};
    XQueryKeymap(d, keys);
    for (int keycode = 8; keycode < 256; ++keycode) {
        if (!((keys[keycode >> 3] >> (keycode & 7)) & 1))
            continue;
        const KeySym sym = XkbKeycodeToKeysym(d, KeyCode(keycode), 0, 0);
        set(KeyCodeFromKeysym(sym));
    }
}

int16_t PtToAngle(const Rect& r, Point p)
{
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double halfW = std::max(1.0, (r.right - r.left) / 2.0), halfH = std::max(1.0, (r.bottom - r.top) / 2.0);
    const double dx = (p.h - cx) / halfW, dy = (p.v - cy) / halfH;
    if (dx == 0.0 && dy == 0.0)
        return 0;
    double degrees = std::atan2(dx, -dy) * 180.0 / M_PI;
    long whole = std::lround(degrees);
    whole %= 360;
    if (whole < 0)
        whole += 360;
    return int16_t(whole);
}

void GetScreenRect(Rect* screen)
{
    if (screen == nullptr)
        return;
    InputScript& s = Script();
    if (s.screen) {
        *screen = *s.screen;
        return;
    }
    if (Display* d = detail::LayerDisplay()) {
        const int n = DefaultScreen(d);
        *screen = Rect{0, 0, int16_t(DisplayHeight(d, n)), int16_t(DisplayWidth(d, n))};
        return;
    }
    *screen = Rect{0, 0, 768, 1024};
}

void SetScreenRect(const Rect* screen)
{
    if (screen)
        Script().screen = *screen;
    else
        Script().screen.reset();
}

// ---------------------------------------------------------------- X key events

int16_t KeyCodeFromKeysym(unsigned long keysym)
{
    switch (keysym) {
    case XK_Control_L:
    case XK_Control_R:
        return kCommandKeyCode;
    case XK_Shift_L:
    case XK_Shift_R:
        return kShiftKeyCode;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return kOptionKeyCode;
    case XK_Super_L:
    case XK_Super_R:
        return kControlKeyCode;
    default:
        return -1;
    }
}

uint16_t ModifiersFromXState(unsigned int state)
{
    // The X state bit of each modifier of an event record.
    constexpr std::pair<unsigned, uint16_t> kModifiers[] = {{ControlMask, kCommandModifier},
                                                            {ShiftMask, kShiftModifier},
                                                            {LockMask, kAlphaLockModifier},
                                                            {Mod1Mask, kOptionModifier},
                                                            {Mod4Mask, kControlModifier}};
    uint16_t bits = 0;
    for (const auto& [mask, bit] : kModifiers)
        if (state & mask)
            bits |= bit;
    if (!(state & (Button1Mask | Button2Mask | Button3Mask)))
        bits |= kButtonStateBit;
    return bits;
}

uint8_t CharacterFromKeysym(unsigned long keysym)
{
    switch (keysym) {
    case XK_KP_Enter:
        return kEnterCharacter;
    case XK_BackSpace:
        return kBackspaceCharacter;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return kTabCharacter;
    case XK_Return:
        return kReturnCharacter;
    case XK_Escape:
        return kEscapeCharacter;
    case XK_Left:
        return kLeftArrowCharacter;
    case XK_Right:
        return kRightArrowCharacter;
    case XK_Up:
        return kUpArrowCharacter;
    case XK_Down:
        return kDownArrowCharacter;
    default:
        break;
    }
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return uint8_t(keysym);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return uint8_t('0' + (keysym - XK_KP_0));
    return 0;
}

EventRecord KeyDownFromX(unsigned long keysym, unsigned int state, unsigned long timeMs, Point where)
{
    EventRecord e;
    e.what = kKeyDown;
    e.message = CharacterFromKeysym(keysym);
    e.when = uint32_t(timeMs * 60 / 1000);
    e.where = where;
    e.modifiers = ModifiersFromXState(state);
    return e;
}

EventRecord MouseDownFromX(unsigned int state, unsigned long timeMs, Point where)
{
    EventRecord e;
    e.what = kMouseDown;
    e.when = uint32_t(timeMs * 60 / 1000);
    e.where = where;
    e.modifiers = uint16_t(ModifiersFromXState(state) & ~kButtonStateBit);
    return e;
}

} // namespace digiext

namespace kg::hostlibs {

void HostScript::ScriptMouse(const std::vector<MouseSample>& samples)
{
    auto& s = digiext::Script();
    s.mouseScripted = true;
    s.samples.assign(samples.begin(), samples.end());
}

void HostScript::SetKeysDown(const std::vector<int16_t>& keyCodes)
{
    auto& s = digiext::Script();
    s.keysScripted = true;
    s.keysDown = keyCodes;
}

void HostScript::ClearInputScript()
{
    auto& s = digiext::Script();
    s.mouseScripted = false;
    s.samples.clear();
    s.lastWhere = digiext::Point{};
    s.keysScripted = false;
    s.keysDown.clear();
}

int HostScript::PendingMouseSamples()
{
    return int(digiext::Script().samples.size());
}

} // namespace kg::hostlibs
