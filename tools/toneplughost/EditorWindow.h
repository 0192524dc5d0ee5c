#pragma once
// The host's window for an instance's editor: a real X11 top-level window
// owned by toneplug-host. The library sees only its window id, handed over
// as the host's port when the host binds the instance's views, and draws
// its editor into a child window of it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PlugInHost.h"

struct _XDisplay;

namespace toneplughost {

/** Shows an instance's editor in a window of its own and drives it: the
 *  host's run loop (the editor's window events and idle timer), the
 *  instance's idle routine, and a watch of the control values that prints
 *  every change as the host sees it.
 *
 *  Threads: [main thread] for everything. */
class EditorWindow {
public:
    /** Reports a control change: index, name and value text. */
    using ChangeReport = std::function<void(int32_t index, const std::string& name, const std::string& text)>;

    /** Whether an X display can be opened (DISPLAY set and reachable). */
    static bool DisplayAvailable();

    /** Opens the window at the editor's size and binds the instance's views
     *  to it. Throws PlugInHostError without a display or when the library
     *  refuses. */
    EditorWindow(PlugInHost& host, const PlugInInstance& instance, const std::string& title);
    /** Unbinds the views and destroys the window. */
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    /** Runs the run loop for up to `maxWaitMs`, the window's events, the
     *  instance's idle (every 50 ms) and the control watch. Answers false
     *  once the user closed the window. */
    bool Pump(int maxWaitMs);
    /** Pumps for `ms` milliseconds (or until the window is closed). */
    bool PumpFor(int ms);
    /** Writes the editor's picture as a PNG file, whatever covers its
     *  window on the screen. Throws on failure. */
    void Snapshot(const std::filesystem::path& file);
    /** Prints control changes through `report` (none by default). */
    void SetChangeReport(ChangeReport report) { changeReport = std::move(report); }

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    unsigned long WindowId() const { return window; }

private:
    /** Handles the X events queued for the window (from `Pump`, and from the
     *  run loop while the library runs a modal loop). */
    void DispatchEvents();
    static void OnDisplayReadable(void* self);
    /** The host's window events handed to the instance as a host does:
     *  exposed areas are drawn, key presses and clicks outside the
     *  editor's own window become the library's key and mouse events. */
    void DeliverExpose(int x, int y, int w, int h);
    void DeliverKey(unsigned long keysym, unsigned int state, unsigned long time, int x, int y);
    void DeliverClick(unsigned int state, unsigned long time, int x, int y);

    void WatchControls();

    PlugInHost& host;
    PlugInInstance instance;
    ::_XDisplay* display = nullptr;
    unsigned long window = 0;
    unsigned long deleteAtom = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool closed = false;
    bool bound = false;
    bool inLibraryInput = false;
    int32_t displayWatch = 0;
    uint64_t lastIdleMs = 0;
    std::vector<int32_t> values;
    std::vector<PlugInControlInfo> controls;
    ChangeReport changeReport;
    struct Port;
    Port* port = nullptr;
};

} // namespace toneplughost
