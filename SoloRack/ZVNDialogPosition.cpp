#include "ZVNDialogPosition.h"

#include "ZVNHostSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zvndialogpos {

QPoint Centred(const QRect& screen, const QRect& frame)
{
    return QPoint((screen.left() + screen.right()) / 2 - (frame.left() + frame.right()) / 2,
                  (screen.top() + screen.bottom()) / 2 - (frame.top() + frame.bottom()) / 2);
}

QPoint Choose(const QPoint& stored, const QList<QRect>& screens, const QPoint& centred)
{
    for (const QRect& screen : screens) {
        if (screen.contains(stored))
            return stored;
    }
    return centred;
}

void Restore(QWidget& dialog, const char* key)
{
    const QScreen* own = dialog.screen();
    const QPoint centred = Centred(own ? own->geometry() : QRect(), dialog.geometry());
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    const QVariant stored = zvnsettings::Open()->value(QLatin1String(key));
    dialog.move(stored.isValid() ? Choose(stored.toPoint(), screens, centred) : centred);
}

void Save(const QWidget& dialog, const char* key)
{
    zvnsettings::Open()->setValue(QLatin1String(key), dialog.pos());
}

} // namespace zvndialogpos
