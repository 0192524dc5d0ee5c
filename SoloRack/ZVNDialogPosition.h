#pragma once
#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

/** Where a dialog opens: the position kept in tonehost's settings file under
 *  the dialog's key ("PrefsDlg", "MIDIControlRoutesDlg"), unless no screen
 *  holds it any more (a monitor was unplugged or the layout changed); then
 *  the dialog is centred on the screen that holds it. [main thread] */
namespace zvndialogpos {

/** The point that centres `frame` on `screen` (inclusive corner arithmetic). */
QPoint Centred(const QRect& screen, const QRect& frame);
/** `stored` when one of `screens` contains it, else `centred`. */
QPoint Choose(const QPoint& stored, const QList<QRect>& screens, const QPoint& centred);
/** Moves `dialog` to its stored position, or centres it. */
void Restore(QWidget& dialog, const char* key);
/** Keeps the dialog's position under `key`. */
void Save(const QWidget& dialog, const char* key);

} // namespace zvndialogpos
