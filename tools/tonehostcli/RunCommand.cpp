// run [--seconds N] [--safe-mode] [--effect NAME] [--process] [--connect]:
// the engine as the application starts it, without a window: preferences,
// engine modules, audio on the driver the preferences name, MIDI, the
// default program hosting the application's effect ("EffectName" of its
// settings; --effect stores another, as the application's own option does).
// --process switches processing on once the engine runs, as the
// application's power switch does (the preference to start processing does
// it too); --connect connects the JACK driver's ports to the first physical
// capture and playback ports when processing starts. Prints the messages a
// window would show and whether processing runs, and stops on SIGINT or
// SIGTERM (or after N seconds), writing the preferences.
#include "CZVNAsioInterface.h"
#include "CZVNDictionary.h"
#include "CZVNEvent.h"
#include "CZVNHeadlessEngine.h"
#include "CZVNHostController.h"
#include "CZVNProgram.h"
#include "CliCommandRegistry.h"
#include "CliEngine.h"
#include "CZVNHostPreferences.h"
#include "CZVNdeVarroHostApp.h"
#include "ZVNEngineModuleFactory.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"
#include "asio/AsioDriverCalls.h"
#include "asio/AsioDriverList.h"
#include "asio/AsioJackDriver.h"
#include "platform/ModulePath.h"
#include "platform/ReplacingFile.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int)
{
    g_stopRequested = 1;
}

constexpr char kUsage[] =
    "usage: tonehost-cli run [--seconds N] [--safe-mode] [--effect NAME|PATH] [--process] [--connect]\n"
    "  --process  switch processing on once the engine runs\n"
    "  --connect  connect to the first physical JACK capture and playback ports\n";

void Usage(std::FILE* to)
{
    std::fputs(kUsage, to);
}

/** The installed drivers, with the JACK driver connecting to the physical
 *  ports only when asked. */
void InstallDrivers(bool connect)
{
    auto drivers = GetInstalledAsioDrivers();
    for (auto& driver : drivers)
        if (driver.name == u"JACK")
            driver.factory = [connect]() -> std::unique_ptr<IAsioDriver> {
                AsioJackDriverOptions options;
                options.connectPhysicalPorts = connect;
                return std::make_unique<AsioJackDriver>(options);
            };
    SetInstalledAsioDrivers(std::move(drivers));
}

/** Asks the engine to switch processing on, as the power switch does. */
void SwitchProcessingOn(CZVNModule& root)
{
    const auto controller = root.GetController();
    if (!controller)
        return;
    controller->SendMessage(std::make_shared<CZVNEvent>(zvnevent::kEngineConnection, "tonehost-cli",
                                                        ZVNEngineModuleKeyAddress(ZVNEngineModule::MIDIInterface),
                                                        zvnevent::kMIDIInterfaceEvent, zvnevent::kMIDIStart));
    controller->SendMessage(std::make_shared<CZVNEvent>(zvnevent::kEngineConnection, "tonehost-cli",
                                                        ZVNEngineModuleKeyAddress(ZVNEngineModule::AudioInterface),
                                                        zvnevent::kAudioInterfaceEvent, zvnevent::kDriverStart));
}

/** Says whether processing runs, on which driver and, on JACK, as which
 *  client with how many ports connected. */
void PrintProcessing(const CZVNAsioInterface* audio, bool asked, bool connect)
{
    if (audio == nullptr || !audio->IsRunning()) {
        if (!asked)
            std::printf("Processing is off (--process switches it on).\n");
        else if (audio == nullptr)
            std::printf("Processing is off: there is no audio driver.\n");
        else
            std::printf("Processing is off: the driver \"%s\" did not start.\n", audio->GetCurrentDriverName().c_str());
        return;
    }
    const std::string& driver = audio->GetCurrentDriverName();
    // The driver object in use (the list also makes one to see whether a
    // driver would open).
    auto* jack = dynamic_cast<AsioJackDriver*>(GetCurrentAsioDriver());
    if (driver == "JACK" && jack != nullptr) {
        const int32_t connected = jack->ConnectedPortCount();
        std::printf("Processing runs on the driver \"JACK\" as the JACK client \"%s\", %d port(s) connected.\n",
                    jack->ClientName().c_str(), int(connected));
        if (connect && connected == 0)
            std::fprintf(stderr, "tonehost-cli: no physical JACK ports to connect to\n");
    } else {
        std::printf("Processing runs on the driver \"%s\".\n", driver.c_str());
        if (connect)
            std::fprintf(stderr, "tonehost-cli: --connect connects JACK ports; the driver is \"%s\"\n", driver.c_str());
    }
}

// What a window would show, on the standard output (errors also reach the
// standard error stream from the engine itself).
void PrintMessage(const std::string& id, const std::string& text)
{
    const char* kind = id == zvnevent::kErrorMessage ? "Error" : id == zvnevent::kInfoMessage ? "Info" : "Action";
    std::fprintf(stdout, "%s: %s\n", kind, text.c_str());
    std::fflush(stdout);
}

// The whole content of the preferences file; none when the engine would
// not read it either (no regular file, or larger than a property list is).
std::optional<std::string> ReadWhole(const std::string& path)
{
    kg::platform::WholeFile read = kg::platform::ReadWholeFile(path, CZVNDictionary::kMaxFileBytes);
    if (!read.Read())
        return std::nullopt;
    return std::move(read.text);
}

} // namespace

int RunRunCommand(int argc, char** argv);
static const CliCommandRegistry::Registrar registration{"run", "run the engine headless as the application does",
                                                        &RunRunCommand, &Usage};

int RunRunCommand(int argc, char** argv)
{
    double seconds = 0.0;
    bool safeMode = false;
    bool process = false;
    bool connect = false;
    std::string effect;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--safe-mode") {
            safeMode = true;
        } else if (option == "--process") {
            process = true;
        } else if (option == "--connect") {
            connect = true;
        } else if ((option == "--effect" || option == "--seconds") && i + 1 >= argc) {
            throw UsageError(option + " needs a value");
        } else if (option == "--effect") {
            effect = argv[++i];
            if (effect.empty())
                throw UsageError("--effect needs a NAME or PATH");
        } else if (option == "--seconds") {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(seconds > 0.0) || seconds > 1e6)
                throw UsageError("--seconds takes a number of seconds above 0 up to 1000000, not '" +
                                 std::string(argv[i]) + "'");
        } else {
            throw UsageError((IsOption(option) ? "unknown option '" : "unexpected argument '") + option + "'");
        }
    }

    // A file that is no plug-in is refused before it is stored as the
    // effect to host: the engine could only say that it cannot find it.
    if (effect.find('/') != std::string::npos)
        if (const std::string problem = PlugInFileProblem(effect); !problem.empty()) {
            std::fprintf(stderr, "tonehost-cli: %s\n", problem.c_str());
            return 1;
        }

    static int qtArgc = 1;
    static char qtName[] = "tonehost-cli";
    static char* qtArgv[] = {qtName, nullptr};
    QCoreApplication application(qtArgc, qtArgv);

    // The application's settings name the effect it hosts.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvorn"),
                       QStringLiteral("tonehost"));
    const QVariant previousEffect = settings.value(QStringLiteral("EffectName"));
    if (!effect.empty())
        settings.setValue(QStringLiteral("EffectName"), QString::fromStdString(effect));
    const QString stored = settings.value(QStringLiteral("EffectName")).toString();

    InstallDrivers(connect);

    // The application's own path: its preferences and its network library.
    CZVNHeadlessEngine::Options options;
    if (!stored.isEmpty())
        options.effectName = stored.toStdString();
    options.applicationPath = (kg::platform::ModulePath().parent_path() / "tonehost").string();
    options.safeMode = safeMode;
    options.messages = &PrintMessage;
    // The engine replaces a stored program that cannot host the asked effect
    // as it starts, and saves at once: a run refused because that effect
    // cannot be hosted puts the file back as it was, so the program and
    // settings the user had are not lost to a mistyped name.
    const std::string preferencePath = CZVNHostPreferences::PreferenceFileFor(options.applicationPath);
    const std::optional<std::string> preferencesBefore = ReadWhole(preferencePath);
    CZVNHeadlessEngine engine(std::move(options));

    struct sigaction action { };
    action.sa_handler = &RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    const int32_t result = engine.Start();
    const std::string preferenceFile = engine.GetRoot()->GetPreferencesModule()
                                           ? engine.GetRoot()->GetPreferencesModule()->GetPreferenceFile()
                                           : std::string();
    if (result != 0) {
        // A stored program refused as one that can never sound (the reason
        // is above) is what the user has to mend: it stays in the file.
        const bool programRefused = engine.GetRoot() && engine.GetRoot()->StoredProgramRefused();
        engine.Stop();
        if (programRefused)
            std::fprintf(stderr,
                         "tonehost-cli: the stored program cannot sound (see above); it was kept as it is in %s\n",
                         preferencePath.c_str());
        std::fprintf(stderr, "tonehost-cli: the engine did not start (code %d)\n", int(result));
        return 1;
    }
    // The effect asked for was found (the engine refuses a name it cannot
    // find before it replaces the stored program) and sits first in the
    // program's input content (safe mode loads no plug-in); a run that
    // cannot host it does nothing of what was asked, and the effect stored
    // before stays the one to host.
    // (No reference to the preferences module is held past Stop: it saves
    // once more when it goes.)
    bool refused = false;
    bool keptAside = false; // a file the engine set aside as unreadable stays aside
    if (const CZVNHostPreferences* module = engine.GetRoot()->GetPreferencesModule().get()) {
        refused = !module->GetRefusedEffect().empty();
        keptAside = !module->GetKeptAsidePath().empty();
    }
    if (!effect.empty() && engine.GetRoot()->GetController() &&
        (refused || (!safeMode && engine.GetRoot()->GetController()->FindModule(
                                      MakeChainContentEffectKeyAddress(0, 0)) == nullptr))) {
        std::fprintf(stderr, "tonehost-cli: the effect '%s' could not be hosted (see above); the engine stops\n",
                     effect.c_str());
        engine.Stop();
        if (preferencesBefore && !keptAside) {
            const auto written = kg::platform::WriteReplacing(
                preferencePath, kg::platform::ProcessTemporaryFor(preferencePath), [&](std::FILE* file) {
                    return std::fwrite(preferencesBefore->data(), 1, preferencesBefore->size(), file) ==
                           preferencesBefore->size();
                });
            if (written != kg::platform::ReplaceResult::Saved)
                std::fprintf(stderr, "tonehost-cli: the preferences could not be put back as they were in %s\n",
                             preferencePath.c_str());
        }
        if (previousEffect.isValid())
            settings.setValue(QStringLiteral("EffectName"), previousEffect);
        else
            settings.remove(QStringLiteral("EffectName"));
        return 1;
    }
    std::printf("Engine running%s; stop with Ctrl+C.\n", safeMode ? " in safe mode" : "");
    const auto preferences = engine.GetRoot()->GetPreferencesModule();
    const auto audio = preferences ? preferences->GetAsioInterface() : nullptr;
    if (process && !(audio && audio->IsRunning()))
        SwitchProcessingOn(*engine.GetRoot());
    engine.Tick();
    PrintProcessing(audio.get(), process, connect);
    std::fflush(stdout);

    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, [&] {
        engine.Tick();
        if (g_stopRequested)
            QCoreApplication::quit();
    });
    idle.start(50);
    if (seconds > 0.0)
        QTimer::singleShot(int(seconds * 1000.0), &application, &QCoreApplication::quit);
    application.exec();

    idle.stop();
    engine.Stop();
    // The old file stays when the last write failed: that is no success.
    if (const auto save = engine.GetPreferencesSave(); !save || save->failed || !save->attempted) {
        std::printf("Engine stopped; the preferences were not written\n");
        std::fprintf(stderr, "tonehost-cli: the preferences could not be written to %s (%s)\n",
                     preferenceFile.empty() ? "their file" : preferenceFile.c_str(),
                     save && !save->reason.empty() ? save->reason.c_str() : "no preference file");
        return 1;
    }
    std::printf("Engine stopped; preferences written to %s\n", preferenceFile.c_str());
    return 0;
}
