#include "HostMain.h"

#include "CZVNDictionary.h"
#include "CZVNHostController.h"
#include "CZVNQtApplicationSoloRack.h"
#include "CZVNHostPreferences.h"
#include "CZVNSoloRackMainWnd.h"
#include "CZVNVSTHost.h"
#include "CZVNdeVarroHostApp.h"
#include "ZVNHostSettings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kQtVersion = 0x40703;
constexpr const char* kApplicationName = "kolGren Free";

bool LoadFirst(QTranslator& translator, const QString& name, const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (translator.load(name, folder))
            return true;
    }
    return false;
}

constexpr const char* kUsage = "usage: tonehost [--effect NAME] [Qt options]\n"
                               "Hosts one VST 2 or VST 3 effect live through the audio driver.\n"
                               "  --effect NAME  hosts the scanned effect NAME (kept for later starts)\n"
                               "  -h, --help     shows this text\n";

// The options Qt's application and its X11 platform take out of the
// arguments, each with one dash or two: those whose value is the next
// argument, those that stand alone, and those written NAME=VALUE.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "platform",     "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowtitle", "qwindowicon",        "session",       "style",  "stylesheet",
    "display",      "geometry",           "title",         "icon",   "name",
    "visual"};
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "widgetcount", "testability",
                                                      "qdevel",  "nograb",      "dograb"};
constexpr std::array<std::string_view, 3> kQtAssignedOptions = {"style=", "stylesheet=", "qmljsdebugger="};

// How many arguments from argv[i] on are one of Qt's options: none when
// argv[i] is not one.
int QtOptionLength(int argc, char** argv, int i)
{
    std::string_view name = argv[i];
    if (name.size() < 2 || name[0] != '-')
        return 0;
    name.remove_prefix(name[1] == '-' ? 2 : 1);
    const auto among = [name](const auto& names) { return std::find(names.begin(), names.end(), name) != names.end(); };
    if (among(kQtFlags))
        return 1;
    for (std::string_view assigned : kQtAssignedOptions)
        if (name.starts_with(assigned))
            return 1;
    if (among(kQtOptionsWithValue))
        return i + 1 < argc ? 2 : 1;
    return 0;
}

// An argument that is neither tonehost's nor Qt's is refused before Qt
// starts, so that a mistyped option is named also where no display is.
// Returns 2 after saying which, else -1.
int RefuseUnknownArguments(int argc, char** argv)
{
    for (int i = 1; i < argc;) {
        const std::string arg = argv[i];
        if (const int length = QtOptionLength(argc, argv, i); length > 0) {
            i += length;
        } else if (arg == "--effect" && i + 1 < argc) {
            i += 2;
        } else if (arg.starts_with("--effect=")) {
            ++i;
        } else {
            const bool option = arg.size() > 1 && arg[0] == '-';
            const std::string why = arg == "--effect" ? "--effect needs a NAME or PATH"
                                    : option          ? "unknown option '" + arg + "'"
                                                      : "unexpected argument '" + arg + "'";
            std::fprintf(stderr, "tonehost: %s\n%s", why.c_str(), kUsage);
            return 2;
        }
    }
    return -1;
}

// "--help" and arguments tonehost does not take are answered before Qt
// starts, since Qt cannot start without a display; without one the program
// says so instead of aborting.
int AnswerBeforeQt(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "--help-all") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (const int code = RefuseUnknownArguments(argc, argv); code >= 0)
        return code;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--platform" || arg == "-platform")
            return -1;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform.startsWith("xcb")) && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "tonehost: no X display: set DISPLAY (plug-in editors are X11 windows)\n");
        return 1;
    }
    return -1;
}

// Reads "--effect NAME" into `askedEffect` (empty when none is given).
// Returns an exit code for an argument it does not take, else -1.
int ReadOptions(QString& askedEffect)
{
    QCommandLineParser parser;
    const QCommandLineOption effect(
        QStringList{QStringLiteral("effect")},
        QCoreApplication::translate("HostMain",
                                    "Hosts the scanned effect NAME, or the plug-in file PATH (kept for later starts)."),
        QStringLiteral("NAME|PATH"));
    parser.addOption(effect);
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QString error = parser.errorText().isEmpty()
                                  ? QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first())
                                  : parser.errorText();
        std::fprintf(stderr, "tonehost: %s\n%s", error.toLocal8Bit().constData(), kUsage);
        return 2;
    }
    askedEffect = parser.isSet(effect) ? parser.value(effect) : QString();
    return -1;
}

// The application hosts the given effect, else the stored one.
void HostEffect(CZVNQtApplicationSoloRack& application, const QString& askedEffect)
{
    application.SetEffectName((askedEffect.isEmpty() ? zvnsettings::EffectName() : askedEffect).toStdString());
}

// Once the engine has started, a given effect is stored as the effect to
// host from now on. Only the instance that runs does this (a refused one
// would replace what the running one hosts at the next start), and only
// when the engine could find the effect: for a name it refused (mistyped),
// the stored effect and its program stay the ones hosted, now and later.
void KeepHostedEffect(CZVNQtApplicationSoloRack& application, const CZVNApplicationConnection& connection,
                      const QString& askedEffect)
{
    if (askedEffect.isEmpty())
        return;
    const auto* root = dynamic_cast<const CZVNdeVarroHostApp*>(connection.GetRootModule().get());
    const auto preferences = root ? root->GetPreferencesModule() : nullptr;
    if (preferences && !preferences->GetRefusedEffect().empty())
        application.SetEffectName(zvnsettings::EffectName().toStdString());
    else
        zvnsettings::SetEffectName(askedEffect);
}

// SIGINT and SIGTERM close the main window as the user would, so the driver
// stops and the preferences are saved. The handler only writes a byte into a
// socket that the event loop watches.
int g_signalSocket[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSocket[0], &byte, 1);
}

std::unique_ptr<QSocketNotifier> CloseOnTerminationSignals(CZVNQtApplicationSoloRack& application)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSocket) != 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(g_signalSocket[1], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &application, [&application] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_signalSocket[1], &byte, 1);
        if (CZVNSoloRackMainWnd* window = application.GetMainWindow())
            window->close();
        else
            QCoreApplication::exit(0);
    });
    struct sigaction action { };
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    return notifier;
}

// While the engine starts, plug-in files may be probed for a long time: the
// window shows which one, keeps drawing and answers its close button, Ctrl+C
// and SIGTERM (which stop the scan) between the probes.
void ServeWindowDuringScans(CZVNQtApplicationSoloRack& application)
{
    QPointer<CZVNSoloRackMainWnd> window = application.GetMainWindow();
    CZVNVSTHost::SetDefaultScanObserver([window](const CZVNVSTHost::ScanProgress& progress) {
        if (window.isNull())
            return true;
        window->ShowScanProgress(progress.path, progress.done, progress.total);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return window.isNull() ? false : !window->IsClosing();
    });
}

// The effect to host, as the engine asks for it while it starts: none once
// the window is closing, since no default program is sent then either.
ZVNHostedEffect HostedEffectOf(const CZVNQtApplicationSoloRack& application)
{
    return [&application] {
        const CZVNSoloRackMainWnd* window = application.GetMainWindow();
        return window != nullptr && window->IsClosing() ? std::string() : application.GetEffectName();
    };
}

} // namespace

void SelectX11Platform()
{
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    const bool wayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (wayland && (asked.isEmpty() || asked.startsWith("wayland")))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

bool LoadTranslators(const QLocale& locale, const QString& programFolder, QTranslator& qtTranslator,
                     QTranslator& engineTranslator)
{
    if (locale.language() != QLocale::Czech)
        return false;
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/../share/kolgren-free/Translations"));
    LoadFirst(qtTranslator, QStringLiteral("qt_cs"),
              {programFolder + QStringLiteral("/Translations/Qt"), installed + QStringLiteral("/Qt"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
    return LoadFirst(
        engineTranslator, QStringLiteral("qtenginelibrary_cs"),
        {programFolder + QStringLiteral("/Translations/AudioEngine"), installed + QStringLiteral("/AudioEngine")});
}

int HostMain(int argc, char** argv, ZVNHostEngine engine)
{
    SelectX11Platform();
    if (const int code = AnswerBeforeQt(argc, argv); code >= 0)
        return code;
    CZVNDictionary::SetErrorReporter(&CZVNDictionary::ReportAsLine);
    const QLocale locale = QLocale::system();
    auto qtTranslator = std::make_unique<QTranslator>();
    auto engineTranslator = std::make_unique<QTranslator>();

    auto application = std::make_unique<CZVNQtApplicationSoloRack>(argc, argv, kQtVersion);
    auto connection = std::make_unique<CZVNApplicationConnection>(
        engine ? engine(HostedEffectOf(*application)) : CZVNApplicationConnection::RootModuleFactory());

    LoadTranslators(locale, QCoreApplication::applicationDirPath(), *qtTranslator, *engineTranslator);
    QCoreApplication::installTranslator(qtTranslator.get());
    QCoreApplication::installTranslator(engineTranslator.get());
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvorn"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("zelvorn.com"));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QString askedEffect;
    if (const int code = ReadOptions(askedEffect); code >= 0)
        return code;

    if (application->IsAlreadyRunning()) {
        const QString text = QCoreApplication::translate("HostMain", "Another instance of the ") +
                             QString::fromLatin1(kApplicationName) +
                             QCoreApplication::translate("HostMain", " application is already running!");
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationName), text, QMessageBox::Ok,
                        QApplication::activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        box.exec();
        application.reset();
        connection.reset();
        return 0;
    }

    HostEffect(*application, askedEffect);

    // Caught from here on, acted on once the event loop runs.
    auto signalNotifier = CloseOnTerminationSignals(*application);
    connection->AttachPeer(application.get());
    const bool safeMode = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    const std::string path = QCoreApplication::applicationFilePath().toStdString();
    application->Start(path, safeMode, connection->GetConfiguration());
    application->AttachPeer(connection.get());
    ServeWindowDuringScans(*application);
    connection->Start(path, safeMode);
    KeepHostedEffect(*application, *connection, askedEffect);
    CZVNSoloRackMainWnd* window = application->GetMainWindow();
    // A stored program refused as one that can never sound (the engine said
    // why) is what the user has to mend: the default program would replace
    // it, and its effect's settings, in the file at the stop.
    const auto* root = dynamic_cast<const CZVNdeVarroHostApp*>(connection->GetRootModule().get());
    const bool programRefused = root != nullptr && root->StoredProgramRefused();
    // Closed while the engine started (during a scan): no default program,
    // no safe-mode box.
    if (window == nullptr || !window->IsClosing()) {
        if (!programRefused)
            application->CreateDefaultProgram();
        if (window != nullptr)
            window->ShowSafeModeMessage();
    }
    // A close taken while a start-up message box ran its own event loop
    // ended that loop only; the application's loop would start afresh and
    // run on without a window.
    const int code = window != nullptr && window->IsClosing() ? 0 : QApplication::exec();
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    signalNotifier.reset();

    // The engine's modules still talk to the user interface while they shut
    // down; the user interface leaves the engine broker's peers first.
    connection->GetController()->RemovePeer(application.get());
    application.reset();
    connection.reset();
    engineTranslator.reset();
    qtTranslator.reset();
    return code;
}
