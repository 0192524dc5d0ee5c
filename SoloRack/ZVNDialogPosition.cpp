/*
 * Works out where a window opens from a point in tonehost's settings file and the screens of the
 * desktop, and stores the point again. Restore reads the point, and Placement either fits it onto
 * the screen that holds it or centres the window on its own screen. Save writes pos() under the
 * same key. Each read and write opens the settings file afresh.
 */
#include "ZVNDialogPosition.h"

#include "ZVNHostSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zvndialogpos {

QPoint Centred(const QRect& screen, const QRect& frame)
{
    // Example: on a 1920x1080 screen at (0, 0), an 800x600 frame at the origin gives (959 - 399,
    // 539 - 299) = (560, 240).
    return QPoint((screen.left() + screen.right()) / 2 - (frame.left() + frame.right()) / 2,
                  (screen.top() + screen.bottom()) / 2 - (frame.top() + frame.bottom()) / 2);
}

QPoint OntoScreen(const QPoint& topLeft, const QSize& size, const QRect& screen)
{
    // The far edge is pulled in first, so that a window larger than the
    // screen ends with its top-left corner (title bar, menus) on it.
    const int x = std::max(screen.left(), std::min(topLeft.x(), screen.left() + screen.width() - size.width()));
    // Example: on a 1920x1080 screen at (0, 0), a window of 800x600 stored at (1500, 900) moves to
    // (1120, 480).
    const int y = std::max(screen.top(), std::min(topLeft.y(), screen.top() + screen.height() - size.height()));
    return QPoint(x, y);
}

QPoint Choose(const QPoint& stored, const QSize& size, const QList<QRect>& screens, const QPoint& centred)
{
    for (const QRect& screen : screens) {
        // When screens overlap, the first one in the list that contains the point wins.
        if (screen.contains(stored))
            return OntoScreen(stored, size, screen);
    }
    return centred;
}

QList<QRect> ScreenRects()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    return screens;
}

QPoint Placement(const QVariant& stored, const QSize& size, const QRect& own)
{
    // The frame sits at the origin, so the result is a top-left point. A window without a screen
    // centres on an empty QRect.
    const QPoint centred = Centred(own, QRect(QPoint(0, 0), size));
    return stored.isValid() ? Choose(stored.toPoint(), size, ScreenRects(), centred) : centred;
}

QVariant Stored(const char* key)
{
    return zvnsettings::Open()->value(QLatin1String(key));
}

void Restore(QWidget& window, const char* key)
{
    const QScreen* own = window.screen();
    window.move(Placement(Stored(key), window.frameGeometry().size(), own ? own->geometry() : QRect()));
}

void Save(const QWidget& window, const char* key)
{
    zvnsettings::Open()->setValue(QLatin1String(key), window.pos());
}

} // namespace zvndialogpos
