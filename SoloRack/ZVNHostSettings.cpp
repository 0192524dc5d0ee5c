#include "ZVNHostSettings.h"

#include <QStandardPaths>

namespace zvnsettings {

std::unique_ptr<QSettings> Open()
{
    // Named from XDG_CONFIG_HOME at every opening: QSettings fixes its own
    // user folder at its first use in a process.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(folder + QStringLiteral("/Zelvorn/tonehost.conf"), QSettings::NativeFormat);
}

QString EffectName()
{
    const QString name = Open()->value(QLatin1String(kEffectName)).toString();
    return name.isEmpty() ? QString::fromLatin1(kDefaultEffectName) : name;
}

void SetEffectName(const QString& name)
{
    Open()->setValue(QLatin1String(kEffectName), name);
}

} // namespace zvnsettings
