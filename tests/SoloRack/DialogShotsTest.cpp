// The dialogs on a real X display (Xvfb under scripts/with-services): each is
// shown, pictured from the X server and kept under artefacts/dialogs/ of the
// build tree, in English and in Czech from the compiled translation.
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDIControlRoutesDlg.h"
#include "CZVNMIDIRoutesCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNPrefsDlg.h"
#include "CZVNProgramCfg.h"
#include "DialogTestSupport.h"
#include "MessagingFakes.h"
#include "TempDir.h"
#include "ZVNKeyAddress.h"
#include "ZVNSoloRackDialogFactories.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Key addresses handed to each factory in Make as the dialog's address; the second nests "Control
// Routes" under "Program" and "MIDI Routes", the same path SetUp walks through the configuration
// to reach the routes it fills.
constexpr const char* kPreferences = "<dict><key>Preferences</key></dict>";
constexpr const char* kControlRoutes =
    "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Control Routes</key></dict></dict></dict>";

// Builds a route from its defaults, aimed at effect 0 of chain content 0, with the given
// controller, input device and parameter and a control minimum of 32; SetUp calls it with device
// -1, 0 and 3 so the routes dialog shows several distinct rows.
std::shared_ptr<CZVNMIDIControlRouteCfg> Route(int32_t controller, int32_t device, int32_t parameter)
{
    auto route = std::make_shared<CZVNMIDIControlRouteCfg>();
    route->SetDefaults();
    route->SetTargetAddress(MakeChainContentEffectKeyAddress(0, 0));
    route->SetControllerNumber(controller);
    route->SetInputDevice(device);
    route->SetControlledParameter(parameter);
    route->SetControlMin(32);
    return route;
}

// Pictures `widget` as the X server shows it.
void Keep(QWidget& widget, const std::string& name)
{
    // The window must be mapped before the X server can be asked for its pixels; the short wait
    // then lets Qt process pending paint events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(100);
    const std::filesystem::path folder = std::filesystem::path(soloracktest::BinaryDir()) / "artefacts" / "dialogs";
    std::filesystem::create_directories(folder);
    // The picture comes from the X server; when that grab is null, Qt renders the widget itself
    // instead.
    QPixmap picture = widget.screen()->grabWindow(widget.winId());
    if (picture.isNull())
        picture = widget.grab();
    const std::filesystem::path file = folder / (name + ".png");
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    // A file of 1000 bytes or less is taken as a failed or blank capture.
    EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
}

class DialogShots : public testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        // An unset or empty DISPLAY skips the whole fixture instead of failing.
        if (!display || !*display)
            GTEST_SKIP() << "no X display (run under scripts/with-services or xvfb-run)";
        // Set before the QApplication is built, so the xcb platform is used even if the
        // environment named another.
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The dialogs keep their geometry in Qt's settings: the test's own,
        // never the user's.
        config = std::make_unique<kgtest::ScopedEnv>("XDG_CONFIG_HOME", home.folder() + "config");
        data = std::make_unique<kgtest::ScopedEnv>("XDG_DATA_HOME", home.folder() + "data");
        // Created only after the environment is set, so the platform and settings paths see it;
        // argc and argv are members because QApplication keeps references to them for its
        // lifetime.
        app = std::make_unique<QApplication>(argc, argv);
        application = std::make_shared<CZVNApplicationCfg>();
        soloracktest::FillPreferences(*application);
        // Slots 0, 1 and 2 of the current program's control routes are overwritten with the three
        // routes the routes dialog will list.
        auto& routes =
            application->GetPreferences()->GetCurrentProgram()->GetMIDIRoutes()->GetControlRoutes()->GetRoutes();
        routes[0] = Route(7, -1, 0);
        routes[1] = Route(74, 0, 2);
        routes[2] = Route(3, 3, 0);
        gui.Start("", false, application);
        dialogs = ZVNMakeSoloRackDialogs();
    }
    // The application is destroyed here, before the fixture's members go in reverse order: the
    // environment variables are restored before the temporary home is removed.
    void TearDown() override { app.reset(); }

    std::shared_ptr<QWidget> Make(const ZVNDialogFactory& factory, const char* address,
                                  const std::shared_ptr<IZVNConfiguration>& configuration)
    {
        // Each dialog is a top-level window with only a close button, built on the fake
        // connection's controller for the given address.
        auto dialog =
            factory(nullptr, Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint, gui.GetController(), address);
        // The result is dereferenced unchecked, so every factory's widget has to be an IZVNModule;
        // it is configured and then handed the configuration.
        auto* module = dynamic_cast<IZVNModule*>(dialog.get());
        module->Configure(configuration);
        module->SetConfiguration(configuration);
        return dialog;
    }
    void KeepAll(const std::string& suffix)
    {
        const auto preferences = Make(dialogs.preferences, kPreferences, application->GetPreferences());
        // Found by object name and dereferenced unchecked: the preferences form has to contain a
        // QTabWidget named "tabWidget".
        auto& tabs = *preferences->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        preferences->show();
        const char* pages[] = {"preferences_audio", "preferences_midi", "preferences_general"};
        // Page names follow tab order, index 0 audio, 1 MIDI, 2 general; with suffix "_cs", index
        // 1 is kept as "preferences_midi_cs.png".
        for (int page = 0; page < 3; ++page) {
            tabs.setCurrentIndex(page);
            Keep(*preferences, pages[page] + suffix);
        }
        // Dismissed without accepting, so no edit reaches the configuration before the routes
        // dialog reads it.
        static_cast<QDialog&>(*preferences).reject();
        const auto routes =
            Make(dialogs.midiControlRoutes, kControlRoutes,
                 application->GetPreferences()->GetCurrentProgram()->GetMIDIRoutes()->GetControlRoutes());
        routes->show();
        Keep(*routes, "midi_control_routes" + suffix);
        routes->close();
    }

    int argc = 1;
    // Holds "solorack_dialog_shots" (21 characters plus the terminator) as the writable program
    // name argv points to.
    char name[24] = "solorack_dialog_shots";
    char* argv[2] = {name, nullptr};
    kgtest::TempDir home;
    std::unique_ptr<kgtest::ScopedEnv> config, data;
    std::unique_ptr<QApplication> app;
    std::shared_ptr<CZVNApplicationCfg> application;
    kgtest::FakeGuiConnection gui;
    ZVNSoloRackDialogs dialogs;
};

TEST_F(DialogShots, EachDialogIsPicturedOnTheXDisplay)
{
    KeepAll("");
}

TEST_F(DialogShots, TheCzechTranslationReachesEveryDialog)
{
    QTranslator czech;
    // Loads solorackdialogs_cs from the build tree's bin/Translations/AudioEngine; a missing file
    // stops the test here.
    ASSERT_TRUE(czech.load(QStringLiteral("solorackdialogs_cs"),
                           QString::fromStdString(soloracktest::BinaryDir() + "/bin/Translations/AudioEngine")));
    // Installed before any dialog is made, so the texts checked below come from the translation at
    // construction.
    QCoreApplication::installTranslator(&czech);
    const auto preferences = Make(dialogs.preferences, kPreferences, application->GetPreferences());
    EXPECT_EQ(preferences->windowTitle(), "Možnosti");
    EXPECT_EQ(preferences->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabText(0), "Zvuk");
    EXPECT_EQ(preferences->findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(), "Zrušit");
    const auto routes = Make(dialogs.midiControlRoutes, kControlRoutes,
                             application->GetPreferences()->GetCurrentProgram()->GetMIDIRoutes()->GetControlRoutes());
    EXPECT_EQ(routes->findChild<QPushButton*>(QStringLiteral("newRouteButton"))->text(), "Nová");
    // The Czech pictures are kept beside the English ones under the same names with "_cs"
    // appended.
    KeepAll("_cs");
    // Removed before the QTranslator on the stack is destroyed.
    QCoreApplication::removeTranslator(&czech);
}

} // namespace
