#pragma once
#include "CZVNApplicationConnection.h"
#include "ZVNDefaultProgram.h"

#include <QString>

class QLocale;
class QTranslator;

/** Makes the factory of the engine's root module, given what answers the
 *  effect the application hosts (see CZVNHostPreferences::SetHostedEffect). */
using ZVNHostEngine = std::function<CZVNApplicationConnection::RootModuleFactory(ZVNHostedEffect hostedEffect)>;

/** tonehost's start function: translations, the two connections, the
 *  single-instance guard, both sides started, the default program, the Qt
 *  event loop. `engine` makes the engine's root module (an empty one gives a
 *  root that only holds the configuration). Answers the exit code: 0 also
 *  when another instance is running. [main thread] */
int HostMain(int argc, char** argv, ZVNHostEngine engine = {});

/** Loads Qt's own and tonehost's Czech translations into the two translators
 *  when `locale` is Czech: "qt_cs" and "qtenginelibrary_cs" from
 *  `<programFolder>/Translations/Qt/` and `.../AudioEngine/`, else from the
 *  installed `<programFolder>/../share/kolgren-free/Translations/` (Qt's own
 *  also from Qt's translation folder). Answers whether tonehost's own
 *  translation was loaded. A missing file leaves its translator empty. */
bool LoadTranslators(const QLocale& locale, const QString& programFolder, QTranslator& qtTranslator,
                     QTranslator& engineTranslator);

/** Embedding plug-in editors needs X11 windows: under Wayland, when no
 *  platform or a Wayland one was asked for, selects the xcb platform
 *  (XWayland). Call before the Qt application is created. */
void SelectX11Platform();
