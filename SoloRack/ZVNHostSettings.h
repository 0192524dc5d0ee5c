#pragma once
#include <QSettings>
#include <QString>

#include <memory>

/** tonehost's own settings file: `$XDG_CONFIG_HOME/Zelvorn/tonehost.conf`
 *  (by default `~/.config/Zelvorn/tonehost.conf`).
 *
 *  The application's organisation and application names ("Zelvorn", "kolGren
 *  Free") would make a default-constructed QSettings use
 *  `~/.config/Zelvorn/kolGren Free.conf`, which is the file the plug-in
 *  library reads its data folders from; tonehost never writes there.
 *
 *  Keys: "MainWndPos" (the main window's position, a point) and "EffectName"
 *  (the effect the default program hosts). [main thread] */
namespace zvnsettings {

inline constexpr const char* kMainWndPos = "MainWndPos";
inline constexpr const char* kEffectName = "EffectName";
/** The effect the default program hosts when "EffectName" is not set. */
inline constexpr const char* kDefaultEffectName = "kolGren Free";

/** The settings object on tonehost's own file. */
std::unique_ptr<QSettings> Open();
/** The stored "EffectName", or "kolGren Free" when it is unset or empty. */
QString EffectName();
/** Stores "EffectName". */
void SetEffectName(const QString& name);

} // namespace zvnsettings
