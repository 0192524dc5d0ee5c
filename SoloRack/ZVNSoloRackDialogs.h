#pragma once
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class CZVNHostController;

/** Makes one of the main window's dialogs: a widget that is also a module
 *  (an IZVNModule), created with its parent, window flags, the user
 *  interface's broker and its key address. An empty factory or an empty
 *  answer means the window has no such dialog. [main thread] */
using ZVNDialogFactory = std::function<std::shared_ptr<QWidget>(QWidget* parent, Qt::WindowFlags flags,
                                                                const std::shared_ptr<CZVNHostController>& controller,
                                                                const std::string& keyAddress)>;

/** The dialogs the main window creates when it is configured. */
struct ZVNSoloRackDialogs {
    /** The preferences dialog ("<dict><key>Preferences</key></dict>"). */
    ZVNDialogFactory preferences;
    /** The MIDI control routes dialog. */
    ZVNDialogFactory midiControlRoutes;
};
