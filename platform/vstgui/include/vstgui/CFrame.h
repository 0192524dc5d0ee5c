#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "vstgui/CViewContainer.h"

// Declared here, defined in platform/MessageSink.h (which a file that
// includes Xlib.h first cannot include: Xlib defines None as a macro).
namespace kg::platform {
enum class MessageIcon;
enum class MessageButtons;
enum class MessageAnswer;
} // namespace kg::platform

class COptionMenu;
class PluginGUIEditor;

/** The top view of an editor. A frame lives either in an X11 child window
 *  of a parent window id (its own connection to the display, drawn through
 *  a back buffer), or on an offscreen image for tests. It tracks the mouse:
 *  the view that took a mouse-down gets the moves and the up; it holds the
 *  keyboard focus and a modal view, redraws what is dirty at `idle`, and
 *  hands `beginEdit`/`endEdit` of controls to the editor by tag.
 *
 *  The frame starts no thread. Its window's events are read by
 *  `processEvents`: the host's run loop calls it when the display
 *  connection is readable (the frame registers itself with the host's run
 *  loop when there is one), and tests call it directly.
 *  [main thread] for everything. */
class CFrame : public CViewContainer {
public:
    /** A frame in a new child window of `systemWindow` (an X11 window id).
     *  Without a display or parent it stays without a window (`isWindowOpen`
     *  false) and draws offscreen. */
    CFrame(const CRect& size, void* systemWindow, PluginGUIEditor* editor);
    /** An offscreen frame. */
    CFrame(const CRect& size, PluginGUIEditor* editor);
    ~CFrame() override;

    PluginGUIEditor* getEditor() const { return editor; }
    void* getSystemWindow() const { return systemWindow; }
    bool isWindowOpen() const;
    /** The frame's own X11 window (0 offscreen). */
    unsigned long getWindowId() const;
    /** The X11 connection's file descriptor (-1 offscreen). */
    int getConnectionFd() const;

    /** Redraws every dirty view and invalid area and shows the result. */
    void idle();
    void update() { idle(); }
    /** Marks an area for redrawing at the next idle. */
    void invalidRect(const CRect& rect);
    void invalid() override;
    /** Draws the whole frame into the back buffer now (tests). */
    void drawAll();
    /** Writes the back buffer as a PNG file. */
    bool writePng(const std::filesystem::path& file) const;
    /** The back buffer (ARGB32 image surface). */
    struct _cairo_surface* getBackBuffer() const;

    /** Reads and dispatches the window's pending events; answers how many. */
    int processEvents();

    // Events in frame coordinates (the window's event reader and tests).
    void mouseDown(CPoint where, int32_t buttons);
    void mouseUp(CPoint where, int32_t buttons);
    void mouseMoved(CPoint where, int32_t buttons);
    bool mouseWheel(CPoint where, float distance, int32_t buttons);
    bool keyDown(VstKeyCode key);

    /** The view that gets every mouse event while set (remembered); null
     *  ends the modal state. */
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }

    void beginEdit(int32_t tag);
    void endEdit(int32_t tag);

    /** Chooses an entry of a menu popped up at a point: answers the menu
     *  picked in (the menu or one of its submenus) and the index, or null
     *  and -1 when nothing was chosen. */
    using MenuChooser = std::function<std::pair<COptionMenu*, int32_t>(COptionMenu*, CPoint)>;
    /** Replaces the popup (offscreen frames have none; tests script one). */
    void setMenuChooser(MenuChooser chooser) { menuChooser = std::move(chooser); }
    std::pair<COptionMenu*, int32_t> popupMenu(COptionMenu* menu, CPoint where);

    /** Shows a message in a modal box over the frame's window and answers
     *  the button chosen: a click on it, Return for the first (focused)
     *  button, Escape for the last. While the box is up the editor's idle
     *  work runs, what the frame's window shows is redrawn and its own
     *  input is dropped. Answers None without a window on the screen, from
     *  another thread than the one that opened it, or while another box is
     *  up (the message then goes to the standard error stream).
     *
     *  While any frame has a window open, the program's messages that no
     *  installed sink takes come here: over the frame whose parent window
     *  the message names as its owner, else over the frame opened last. */
    kg::platform::MessageAnswer showMessageBox(const std::string& caption, const std::string& text,
                                               kg::platform::MessageIcon icon, kg::platform::MessageButtons buttons);
    /** Whether a message box is up over the frame. */
    bool isMessageBoxOpen() const { return messageBoxOpen; }

    bool removeView(CView* view, bool withForget = true) override;
    bool removeAll(bool withForget = true) override;
    bool isTypeOf(std::string_view name) const override { return name == "CFrame" || CViewContainer::isTypeOf(name); }

private:
    struct Window;
    void forgetView(CView* view);
    void paint(const CRect& area);

    PluginGUIEditor* editor = nullptr;
    void* systemWindow = nullptr;
    std::unique_ptr<Window> window;
    struct _cairo_surface* backBuffer = nullptr;
    CRect invalidArea;
    CView* modalView = nullptr;
    bool modalAdded = false;
    CView* focusView = nullptr;
    CView* mouseView = nullptr;
    MenuChooser menuChooser;
    bool messageBoxOpen = false;
    bool releaseAfterBox = false;
};
