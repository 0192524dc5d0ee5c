#pragma once
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariant>

class QWidget;

/** Where a window opens: the position kept in tonehost's settings file under
 *  the window's key ("MainWndPos", "PrefsDlg", "MIDIControlRoutesDlg"), on
 *  whichever monitor holds it, moved as little as needed for the whole
 *  window to lie on that monitor; when no monitor holds it any more (one was
 *  unplugged or the layout changed), the window is centred on the screen
 *  that holds it. [main thread] */
namespace zvndialogpos {

/** The point that centres `frame` on `screen` (inclusive corner arithmetic). */
QPoint Centred(const QRect& screen, const QRect& frame);
/** `topLeft` moved by as little as needed for a window of `size` to lie
 *  wholly on `screen`; a window larger than the screen keeps its top-left
 *  corner on it. */
QPoint OntoScreen(const QPoint& topLeft, const QSize& size, const QRect& screen);
/** `stored` moved onto the one of `screens` that contains it (OntoScreen),
 *  or `centred` when none does. */
QPoint Choose(const QPoint& stored, const QSize& size, const QList<QRect>& screens, const QPoint& centred);
/** The geometry of every screen of the desktop. */
QList<QRect> ScreenRects();
/** Where a window of `size` whose screen is `own` opens: `stored` (a point
 *  read from the settings, maybe none) as Choose places it, or centred on
 *  `own`. */
QPoint Placement(const QVariant& stored, const QSize& size, const QRect& own);
/** The position stored under `key`, or none. */
QVariant Stored(const char* key);
/** Moves `window` to its stored position, or centres it on its screen. */
void Restore(QWidget& window, const char* key);
/** Keeps the window's position under `key`. */
void Save(const QWidget& window, const char* key);

} // namespace zvndialogpos
