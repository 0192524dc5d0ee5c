// kg-x11-shot: writes a PNG of one X11 window (with everything drawn into its
// child windows, such as an embedded plug-in editor) or of the whole screen.
// Usage: kg-x11-shot OUT.png [WINDOW-ID]   (decimal or 0x hex; none: the screen)
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: kg-x11-shot OUT.png [WINDOW-ID]\n");
        return 2;
    }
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
