/*
 * Supplies tonehost's dialog factories and the dialogs' Czech translation. Only the preferences
 * factory is filled in; midiControlRoutes is left empty.
 */
#include "ZVNSoloRackDialogFactories.h"

#include "CZVNPrefsDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

ZVNSoloRackDialogs ZVNMakeSoloRackDialogs()
{
    ZVNSoloRackDialogs dialogs;
    dialogs.preferences = [](QWidget* parent, Qt::WindowFlags flags,
                             const std::shared_ptr<CZVNHostController>& controller,
                             const std::string& keyAddress) -> std::shared_ptr<QWidget> {
        // The translation is installed before the dialog is built, so texts translated in its
        // constructor already use it.
        ZVNLoadDialogTranslation();
        return std::make_shared<CZVNPrefsDlg>(parent, flags, controller, keyAddress);
    };
    return dialogs;
}

void ZVNLoadDialogTranslation()
{
    static bool loaded = false;
    if (loaded || QLocale::system().language() != QLocale::Czech)
        return;
    // The flag is set before the search, so a failed lookup is not repeated when the dialog is
    // opened again.
    loaded = true;
    // Static because the application keeps a pointer to an installed translator, which must
    // therefore outlive the installation.
    static QTranslator translator;
    const QString program = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(program + QStringLiteral("/../share/kolgren-free/Translations"));
    // The folder beside the program is tried before the installed one; the first file that loads
    // wins.
    for (const QString& folder :
         {program + QStringLiteral("/Translations/AudioEngine"), installed + QStringLiteral("/AudioEngine")}) {
        if (translator.load(QStringLiteral("solorackdialogs_cs"), folder)) {
            QCoreApplication::installTranslator(&translator);
            return;
        }
    }
}
