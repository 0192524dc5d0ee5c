// Menus drawn by a procedure of the caller, and the pop-up selection loop.
#include "hostlibs/HostMenus.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

#include "DrawingState.h"
#include "hostlibs/HostInput.h"

namespace digiext {

struct MenuRecord {
    int16_t id = 0;
    MenuDefProc proc = nullptr;
    void* reference = nullptr;
    int16_t width = 0;
    int16_t height = 0;
};

namespace {

std::vector<MenuHandle>& MenuList()
{
    static std::vector<MenuHandle> list;
    return list;
}

int16_t menuFont = 0;
int16_t menuSize = 12;
GrafPtr lastPopUpPort = nullptr;
bool lastPopUpOffscreen = false;

void Send(MenuHandle menu, int16_t message, Rect* rect, Point point, int16_t* item)
{
    Rect scratchRect{};
    int16_t scratchItem = 0;
    menu->proc(message, menu, rect ? rect : &scratchRect, point, item ? item : &scratchItem);
}

void ForgetLastPopUp()
{
    if (lastPopUpPort == nullptr)
        return;
    if (lastPopUpOffscreen) {
        DisposeOffscreenPort(lastPopUpPort);
    } else {
        ForgetPort(lastPopUpPort);
        delete lastPopUpPort;
    }
    lastPopUpPort = nullptr;
}

} // namespace

MenuHandle NewMenuWithProc(int16_t menuId, MenuDefProc proc)
{
    if (proc == nullptr)
        return nullptr;
    auto* menu = new (std::nothrow) MenuRecord;
    if (menu) {
        menu->id = menuId;
        menu->proc = proc;
    }
    return menu;
}

void DisposeMenu(MenuHandle menu)
{
    if (menu == nullptr)
        return;
    auto& list = MenuList();
    list.erase(std::remove(list.begin(), list.end(), menu), list.end());
    delete menu;
}

int16_t GetMenuID(MenuHandle menu)
{
    return menu ? menu->id : 0;
}

void SetMenuRefCon(MenuHandle menu, void* reference)
{
    if (menu)
        menu->reference = reference;
}

void* GetMenuRefCon(MenuHandle menu)
{
    return menu ? menu->reference : nullptr;
}

void SetMenuSize(MenuHandle menu, int16_t width, int16_t height)
{
    if (menu) {
        menu->width = width;
        menu->height = height;
    }
}

int16_t GetMenuWidth(MenuHandle menu)
{
    return menu ? menu->width : 0;
}

int16_t GetMenuHeight(MenuHandle menu)
{
    return menu ? menu->height : 0;
}

void CalcMenuSize(MenuHandle menu)
{
    if (menu)
        Send(menu, kMenuSizeMsg, nullptr, Point{}, nullptr);
}

int16_t GetMenuAppearance(MenuHandle menu)
{
    int16_t answer = 0;
    if (menu)
        Send(menu, kMenuAppearanceMsg, nullptr, Point{}, &answer);
    return answer;
}

void InsertPopUpMenu(MenuHandle menu)
{
    if (menu == nullptr)
        return;
    auto& list = MenuList();
    if (std::find(list.begin(), list.end(), menu) == list.end())
        list.push_back(menu);
}

void DeleteMenu(int16_t menuId)
{
    auto& list = MenuList();
    list.erase(std::remove_if(list.begin(), list.end(), [&](MenuHandle m) { return m->id == menuId; }), list.end());
}

MenuHandle GetMenuHandle(int16_t menuId)
{
    for (MenuHandle m : MenuList())
        if (m->id == menuId)
            return m;
    return nullptr;
}

void GetMenuFont(int16_t* font, int16_t* size)
{
    if (font)
        *font = menuFont;
    if (size)
        *size = menuSize;
}

void SetMenuFont(int16_t font, int16_t size)
{
    menuFont = font;
    menuSize = size;
}

void DrawMenu(MenuHandle menu, GrafPtr port, const Rect& where)
{
    if (menu == nullptr || port == nullptr)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(port);
    SetOrigin(where.left, where.top);
    TextFont(menuFont);
    TextSize(menuSize);
    Rect r = where;
    Send(menu, kMenuDrawMsg, &r, Point{}, nullptr);
    SetPort(saved);
}

GrafPtr GetLastPopUpPort()
{
    return lastPopUpPort;
}

int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem)
{
    if (menu == nullptr || GetMenuHandle(menu->id) != menu)
        return 0;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    Rect menuRect{};
    int16_t item = popUpItem;
    Send(menu, kMenuPopUpMsg, &menuRect, Point{top, left}, &item);
    const int width = std::max(1, menuRect.right - menuRect.left);
    const int height = std::max(1, menuRect.bottom - menuRect.top);

    ForgetLastPopUp();
    Display* d = detail::LayerDisplay();
    ::Window window = 0;
    if (d != nullptr) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = WhitePixel(d, DefaultScreen(d));
        window = XCreateWindow(d, DefaultRootWindow(d), menuRect.left, menuRect.top, unsigned(width), unsigned(height),
                               0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(d, window);
        XSync(d, False);
        auto* port = new OpaqueGrafPtr;
        port->window = window;
        lastPopUpPort = port;
        lastPopUpOffscreen = false;
    } else {
        lastPopUpPort = NewOffscreenPort(int16_t(width), int16_t(height));
        lastPopUpOffscreen = true;
    }
    GrafPtr port = lastPopUpPort;
    DrawMenu(menu, port, menuRect);

    // Follow the mouse: the procedure tells and highlights the item under
    // the pointer; releasing the button chooses it.
    SetPort(port);
    SetOrigin(menuRect.left, menuRect.top);
    int16_t chosen = 0;
    SetPort(nullptr); // mouse positions in global coordinates
    Point where;
    const auto opened = std::chrono::steady_clock::now();
    const auto deadline = opened + std::chrono::minutes(10);
    auto follow = [&] {
        GetMouse(&where);
        SetPort(port);
        Send(menu, kMenuChooseMsg, &menuRect, where, &chosen);
        SetPort(nullptr);
        if (d != nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    while (Button() && std::chrono::steady_clock::now() < deadline)
        follow();
    // A quick click leaves the menu open on the screen: it follows the
    // pointer until the next click, which chooses (outside: nothing).
    bool decided = false;
    if (d != nullptr && !detail::IsMouseScripted() &&
        std::chrono::steady_clock::now() - opened < std::chrono::milliseconds(300)) {
        // Clicks are read as events of a pointer grab on the menu's
        // window, so one too short for polling is not missed.
        const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        bool grabbed = false;
        for (int tries = 0; tries < 50 && !grabbed; ++tries) {
            grabbed = XGrabPointer(d, window, False, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
                      GrabSuccess;
            if (!grabbed)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        bool pressed = false;
        while (grabbed && !decided && std::chrono::steady_clock::now() < deadline) {
            if (XPending(d) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MotionNotify) {
                where = Point{int16_t(e.xmotion.y_root), int16_t(e.xmotion.x_root)};
            } else if (e.type == ButtonPress) {
                pressed = true;
                where = Point{int16_t(e.xbutton.y_root), int16_t(e.xbutton.x_root)};
            } else if (e.type == ButtonRelease && pressed) {
                where = Point{int16_t(e.xbutton.y_root), int16_t(e.xbutton.x_root)};
                decided = true;
            } else {
                continue;
            }
            SetPort(port);
            Send(menu, kMenuChooseMsg, &menuRect, where, &chosen);
            SetPort(nullptr);
        }
        if (grabbed) {
            XUngrabPointer(d, CurrentTime);
            XFlush(d);
        }
    }
    if (!decided)
        GetMouse(&where);
    SetPort(port);
    Send(menu, kMenuChooseMsg, &menuRect, where, &chosen);
    SetPort(saved);
    if (d != nullptr && window != 0) {
        ForgetPort(port); // the window's surface goes before the window
        XDestroyWindow(d, window);
        XFlush(d);
    }
    if (chosen <= 0)
        return 0;
    return (int32_t(menu->id) << 16) | uint16_t(chosen);
}

} // namespace digiext
