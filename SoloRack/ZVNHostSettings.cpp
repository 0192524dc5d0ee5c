#include "ZVNHostSettings.h"

namespace zvnsettings {

std::unique_ptr<QSettings> Open()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvorn"),
                                       QStringLiteral("tonehost"));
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
