// The preferences dialog against the real engine (root module, audio module
// with its "Null" and "JACK" drivers): a driver chosen and confirmed is the
// one the engine runs on afterwards; Cancel returns to the one before.
#include "CZVNASIOCfg.h"
#include "CZVNApplicationCfg.h"
#include "CZVNApplicationConnection.h"
#include "CZVNHostController.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNPrefsDlg.h"
#include "CZVNQtApplicationSoloRack.h"
#include "CZVNSoloRackMainWnd.h"
#include "CZVNdeVarroHostApp.h"
#include "PooledJackName.h"
#include "TempDir.h"
#include "ZVNSoloRackDialogFactories.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// Opens a probe client with JackNoStartServer, so a missing server makes the open fail rather than
// start one; the unique name avoids clashing with another client, and the client is closed at
// once.
bool JackServerRuns()
{
    jack_status_t status{};
    jack_client_t* client =
        jack_client_open(kgtest::UniqueJackClientName("solorack-probe").c_str(), JackNoStartServer, &status);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

// Runs the event loop (the idle ticks of both sides) until `done` or 10 s.
bool WaitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // qWait keeps processing events between polls every 20 ms; after 10 s the function returns
    // false, so a stuck engine fails the assertion instead of hanging the test.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QTest::qWait(20);
    }
    return true;
}

class PrefsDlgLive : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here returns before the engine and the app exist, which is why TearDown checks
        // both.
        if (!JackServerRuns())
            GTEST_SKIP() << "no JACK server (run under scripts/with-services)";
        std::filesystem::create_directories(folder.path() / "runtime");
        // The runtime folder is made owner-only, the permissions Qt expects of XDG_RUNTIME_DIR.
        std::filesystem::permissions(folder.path() / "runtime", std::filesystem::perms::owner_all);
        // The environment is set before the application is constructed and outlives it, since
        // TearDown resets the app first and these members are destroyed after it.
        platform = std::make_unique<kgtest::ScopedEnv>("QT_QPA_PLATFORM", "offscreen");
        runtime = std::make_unique<kgtest::ScopedEnv>("XDG_RUNTIME_DIR", folder.folder() + "runtime");
        config = std::make_unique<kgtest::ScopedEnv>("XDG_CONFIG_HOME", folder.folder() + "config");
        data = std::make_unique<kgtest::ScopedEnv>("XDG_DATA_HOME", folder.folder() + "data");
        // The engine's root module is a CZVNdeVarroHostApp, created by this factory with the name,
        // application path and safe-mode flag it is given.
        engine = std::make_unique<CZVNApplicationConnection>([](const std::shared_ptr<CZVNHostController>& controller,
                                                                const std::string& name, const std::string& path,
                                                                bool safeMode) -> std::shared_ptr<IZVNModule> {
            auto root = std::make_shared<CZVNdeVarroHostApp>(controller, name);
            root->SetApplicationPath(path);
            root->SetSafeMode(safeMode);
            return root;
        });
        app = std::make_unique<CZVNQtApplicationSoloRack>(argc, argv, 0x40703);
        CZVNSoloRackMainWnd::SetDialogFactories(ZVNMakeSoloRackDialogs());
        // The engine finds its plug-in scanner beside the program.
        const char* binary = std::getenv("KG_BINARY_DIR");
        const std::string path =
            (binary ? std::string(binary) : std::filesystem::current_path().string()) + "/bin/tonehost";
        // Error boxes of the engine (no hosted effect here) would wait for a
        // user; their texts are kept instead.
        dismisser = std::make_unique<QTimer>();
        // Every 50 ms any modal message box is accepted and its text kept in `messages`, which the
        // test later checks for driver errors.
        QObject::connect(dismisser.get(), &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages.push_back(box->text().toStdString());
                box->accept();
            }
        });
        dismisser->start(50);
        // Each side becomes the other's peer; the app starts from the engine's configuration
        // before the engine itself starts, and the default program is made last.
        engine->AttachPeer(app.get());
        app->Start(path, false, engine->GetConfiguration());
        app->AttachPeer(engine.get());
        engine->Start(path, false);
        app->CreateDefaultProgram();
    }
    void TearDown() override
    {
        // The app is removed from the engine's controller before either is destroyed, and the
        // timer is destroyed before the app.
        if (engine && app)
            engine->GetController()->RemovePeer(app.get());
        dismisser.reset();
        app.reset();
        engine.reset();
    }
    /** The engine's own audio configuration. */
    std::shared_ptr<CZVNASIOCfg> EngineAudio() const
    {
        const auto application = std::dynamic_pointer_cast<CZVNApplicationCfg>(engine->GetConfiguration());
        return application && application->GetPreferences() ? application->GetPreferences()->GetASIOHostConfiguration()
                                                            : nullptr;
    }
    // True only while the engine's own configuration names `driver` and reports Running as true.
    bool RunsOn(const std::string& driver) const
    {
        const auto audio = EngineAudio();
        return audio && audio->GetCurrentDriverName() == driver && bool(audio->GetRunning() == true);
    }
    /** Opens the dialog, picks `driver` and closes it with `button`. */
    void Choose(const QString& driver, const char* button)
    {
        CZVNSoloRackMainWnd& window = *app->GetMainWindow();
        window.ShowPrefsDlg();
        auto* dialog = window.findChild<CZVNPrefsDlg*>();
        ASSERT_TRUE(dialog && dialog->isVisible());
        auto* drivers = dialog->findChild<QComboBox*>(QStringLiteral("audioDeviceCombo"));
        const int item = drivers->findText(driver);
        ASSERT_GE(item, 0) << driver.toStdString();
        drivers->setFocus();
        while (drivers->currentIndex() < item)
            QTest::keyClick(drivers, Qt::Key_Down);
        while (drivers->currentIndex() > item)
            QTest::keyClick(drivers, Qt::Key_Up);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    }

    kgtest::TempDir folder;
    std::unique_ptr<kgtest::ScopedEnv> platform, runtime, config, data;
    std::unique_ptr<CZVNApplicationConnection> engine;
    std::unique_ptr<CZVNQtApplicationSoloRack> app;
    std::unique_ptr<QTimer> dismisser;
    std::vector<std::string> messages;
    int argc = 1;
    char name[20] = "tonehost-live-test";
    char* argv[2] = {name, nullptr};
};

TEST_F(PrefsDlgLive, OkRunsTheEngineOnTheChosenDriverAndCancelReturnsToTheOneBefore)
{
    CZVNSoloRackMainWnd& window = *app->GetMainWindow();
    window.ProcessingOn();
    // Processing must be running, both in the engine and on the window's status, before any driver
    // is switched.
    ASSERT_TRUE(WaitFor([&] { return EngineAudio() && bool(EngineAudio()->GetRunning() == true); }));
    ASSERT_TRUE(WaitFor([&] { return window.GetStatusText() == "Power On"; }));

    Choose(QStringLiteral("JACK"), "okButton");
    EXPECT_TRUE(WaitFor([&] { return RunsOn("JACK"); })) << EngineAudio()->GetCurrentDriverName();
    // Cancel after picking Null must leave the engine on JACK.
    Choose(QStringLiteral("Null"), "cancelButton");
    EXPECT_TRUE(WaitFor([&] { return RunsOn("JACK"); })) << EngineAudio()->GetCurrentDriverName();
    Choose(QStringLiteral("Null"), "okButton");
    EXPECT_TRUE(WaitFor([&] { return RunsOn("Null"); })) << EngineAudio()->GetCurrentDriverName();
    EXPECT_EQ(window.GetStatusText(), "Power On");
    // No engine message box seen during the test may mention a driver.
    for (const std::string& message : messages)
        EXPECT_EQ(message.find("driver"), std::string::npos) << message;
}

} // namespace
