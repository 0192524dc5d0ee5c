// kg-x11-shot: writes a PNG of one X11 window (with everything drawn into its
// child windows, such as an embedded plug-in editor) or of the whole screen.
// Usage: kg-x11-shot OUT.png [WINDOW-ID]   (decimal or 0x hex; none: the screen)
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

#include "CommandLineMain.h"

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: kg-x11-shot OUT.png [WINDOW-ID]\n";
    if (const int code = AnswerOperandsOnly("kg-x11-shot", kUsage, argc, argv, 1, 2); code >= 0)
        return code;
    // Qt aborts without a display; say what is missing instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "kg-x11-shot: no X display: set DISPLAY\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    bool ok = true;
    const WId window = argc == 3 ? QString::fromLocal8Bit(argv[2]).toULongLong(&ok, 0) : 0;
    if (!ok) {
        std::fprintf(stderr, "kg-x11-shot: \"%s\" is not a window id\n", argv[2]);
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(window) : QPixmap();
    if (shot.isNull()) {
        std::fprintf(stderr, "kg-x11-shot: could not read the window\n");
        return 1;
    }
    if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kg-x11-shot: could not write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %dx%d\n", argv[1], shot.width(), shot.height());
    return 0;
}
