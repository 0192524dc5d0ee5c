/*
 * Exercises the main window through an AppUnderTest whose engine carries Recorder objects at the
 * key addresses of the audio, MIDI, plug-in host and effect modules. Each Recorder logs in `seen`
 * the names of the events the window sends it, and it can answer as that module through
 * PublishRunning or AnswerEditor. A test builds the app, attaches its Recorders, calls Start(),
 * then drives the window through its actions, SetConfiguration, key events or moves. It then
 * checks the status text, the enabled actions, the geometry or the logged events. Placement tests
 * describe their monitors to Qt's offscreen platform through a JSON file, and a few tests cover
 * translation loading, platform choice and the hand-off between threads.
 */
#include "AppTestSupport.h"
#include "CZVNASIOCfg.h"
#include "CZVNApplicationCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "CZVNPlugInEditorWidget.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNSoloRackMainWnd.h"
#include "HostMain.h"
#include "TempDir.h"
#include "ZVNDefaultProgram.h"
#include "ZVNDialogPosition.h"
#include "ZVNEditorKey.h"
#include "ZVNHostSettings.h"
#include "ZVNKeyAddress.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTranslator>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

using soloracktest::AppUnderTest;
using soloracktest::Recorder;

namespace {

// Key address of the audio module's configuration: Recorders made with it get the window's audio
// events, and PublishRunning sends under it.
constexpr const char* kAsio = "<dict><key>ASIO Host Configuration</key></dict>";
// The same for the MIDI interface module.
constexpr const char* kMidi = "<dict><key>MIDI Interface Configuration</key></dict>";

// findChild yields null when no child has that object name, so callers assert on the result before
// using it.
QAction* Action(CZVNSoloRackMainWnd& window, const char* name)
{
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

// The engine's audio module publishing its configuration with "Running".
void PublishRunning(Recorder& audio, bool running)
{
    // A new CZVNASIOCfg with only Running set, sent with kMerge; the tests below read the window's
    // status text and enabled actions after this message.
    auto asio = std::make_shared<CZVNASIOCfg>();
    asio->SetRunning(running);
    audio.SendConfigMessage(kAsio, CZVNConfigMessage::kMerge, asio);
}

void AnswerEditor(Recorder& effect, int32_t width, int32_t height)
{
    // The effect's reply to an editor request is a kFxEditorAttached event from the effect's id
    // and name, with its value holding the editor size packed by PackSize. It is sent through the
    // effect's controller so the window receives it like any engine message. Passing 0, 0 gives an
    // answer without a size.
    auto answer = std::make_shared<CZVNDataEvent<std::pair<int32_t, void*>>>(
        zvnevent::kEngineConnection, effect.GetId(), effect.GetName(), zvnevent::kFxModuleEvent,
        zvnevent::kFxEditorAttached);
    answer->SetValue(CZVNPlugInEditorWidget::PackSize(width, height));
    effect.GetController()->SendMessage(answer);
}

// An offscreen platform with the given monitors side by side.
std::string OffscreenWith(const QList<QRect>& screens, const kgtest::TempDir& folder)
{
    // There is one entry per rectangle in order, named screen0, screen1 and so on, each at 96 dpi
    // with device pixel ratio 1 so logical and device pixels agree. For example, {QRect(0, 0,
    // 1600, 1000)} becomes a single screen0 at 0, 0 of 1600 by 1000.
    std::string json = "{\"screens\": [";
    for (int i = 0; i < screens.size(); ++i) {
        const QRect& s = screens[i];
        // The separator goes before every entry but the first, which keeps the JSON array valid.
        json += (i ? ", " : "") + std::string("{\"name\": \"screen") + std::to_string(i) +
                "\", \"x\": " + std::to_string(s.x()) + ", \"y\": " + std::to_string(s.y()) +
                ", \"width\": " + std::to_string(s.width()) + ", \"height\": " + std::to_string(s.height()) +
                ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}";
    }
    json += "]}";
    folder.Write("screens.json", json);
    // The returned string selects the offscreen platform with the written file and is passed to
    // AppUnderTest.
    return "offscreen:configfile=" + folder.folder() + "screens.json";
}

} // namespace

TEST(MainWindow, PowerOnAndOffHaveTheirOwnShortcutsAndFollowRunning)
{
    AppUnderTest test;
    Recorder audio(test.Engine(), kAsio, {zvnevent::kAudioInterfaceEvent});
    Recorder midi(test.Engine(), kMidi, {zvnevent::kMIDIInterfaceEvent});
    test.Start();
    CZVNSoloRackMainWnd& window = *test.App().GetMainWindow();
    QAction* on = Action(window, "actionPower_On");
    QAction* off = Action(window, "actionPower_Off");
    ASSERT_TRUE(on && off);
    EXPECT_FALSE(on->shortcut().isEmpty());
    EXPECT_FALSE(off->shortcut().isEmpty());
    EXPECT_NE(on->shortcut(), off->shortcut()) << "one key for both does nothing while both are enabled";
    EXPECT_EQ(window.GetStatusText(), "Power Off");

    // Power On asks both modules to start, but the status and the actions' enabled states are
    // checked only after the audio module reports Running, which is what the window follows.
    on->trigger();
    EXPECT_EQ(audio.seen, std::vector<std::string>{"DriverStart"});
    EXPECT_EQ(midi.seen, std::vector<std::string>{"MIDIStart"});
    PublishRunning(audio, true);
    EXPECT_EQ(window.GetStatusText(), "Power On");
    EXPECT_FALSE(on->isEnabled());
    EXPECT_TRUE(off->isEnabled());

    // The logs keep the earlier start events, so only the last entry is checked; reporting Running
    // false must re-enable Power On and disable Power Off.
    off->trigger();
    EXPECT_EQ(audio.seen.back(), "DriverStop");
    EXPECT_EQ(midi.seen.back(), "MIDIStop");
    PublishRunning(audio, false);
    EXPECT_EQ(window.GetStatusText(), "Power Off");
    EXPECT_TRUE(on->isEnabled());
    EXPECT_FALSE(off->isEnabled());
}

TEST(MainWindow, RescanPlugInsAsksThePlugInHostAndWaitsWhileAScanRuns)
{
    AppUnderTest test;
    // The plug-in host module listens at the VST host configuration address.
    Recorder host(test.Engine(), "<dict><key>VST Host Configuration</key></dict>", {zvnevent::kPlugInHostEvent});
    test.Start();
    CZVNSoloRackMainWnd& window = *test.App().GetMainWindow();
    QAction* rescan = Action(window, "actionRescan_Plug_ins");
    ASSERT_NE(rescan, nullptr);
    QMenu* options = window.findChild<QMenu*>(QStringLiteral("menuOptions"));
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->actions().contains(rescan)) << "beside the preferences";

    // Triggering sends exactly one PlugInRescanStart and nothing else to the host.
    rescan->trigger();
    EXPECT_EQ(host.seen, std::vector<std::string>{"PlugInRescanStart"});

    // While a scan runs the menus wait; they come back when it ends.
    window.ShowScanProgress("/plugins/A.so", 0, 3);
    // Progress 0 of 3 means a scan runs, and the expression passes if either the action or the
    // menu bar is disabled. Progress 3 of 3 ends the scan, and then both must be enabled.
    EXPECT_FALSE(rescan->isEnabled() && window.menuBar()->isEnabled());
    window.ShowScanProgress("/plugins/C.so", 3, 3);
    EXPECT_TRUE(rescan->isEnabled() && window.menuBar()->isEnabled());
}

TEST(MainWindow, ClosingStopsTheDriverEvenWhenItIsStopped)
{
    AppUnderTest test;
    Recorder audio(test.Engine(), kAsio, {zvnevent::kAudioInterfaceEvent});
    test.Start();
    // The driver was never started here, yet closing the window must send DriverStop, and only
    // that.
    test.App().GetMainWindow()->close();
    EXPECT_EQ(audio.seen, std::vector<std::string>{"DriverStop"});
}

TEST(MainWindow, TheWindowTakesTheEditorsSizeAndFollowsALaterOne)
{
    AppUnderTest test;
    Recorder effect(test.Engine(), MakeChainContentEffectKeyAddress(0, 0), {zvnevent::kFxModuleEvent});
    test.Start();
    CZVNSoloRackMainWnd& window = *test.App().GetMainWindow();
    auto* editor = dynamic_cast<CZVNPlugInEditorWidget*>(window.centralWidget());
    ASSERT_NE(editor, nullptr);

    // Each new program configuration asks again until the editor answered.
    window.SetConfiguration(window.GetConfiguration());
    window.SetConfiguration(window.GetConfiguration());
    // Each of the two configurations sent one FxEditorAttach because no answer had come yet.
    ASSERT_EQ(effect.seen, (std::vector<std::string>{"FxEditorAttach", "FxEditorAttach"}));
    EXPECT_EQ(effect.lastPair.first, 0);
    // The request carries 0 and the editor widget's native window id, compared as integers.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(effect.lastPair.second), uintptr_t(editor->winId()));

    // The window height is the editor height plus the menu bar and the status bar, so a 600 by 400
    // editor gives a window of 600 by 400 + chrome.
    const int chrome = window.menuBar()->height() + window.statusBar()->height();
    AnswerEditor(effect, 600, 400);
    EXPECT_EQ(window.size(), QSize(600, 400 + chrome));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    // A second answer resizes the window again, to 320 by 240 + chrome.
    AnswerEditor(effect, 320, 240);
    EXPECT_EQ(window.size(), QSize(320, 240 + chrome));

    // After an answer, a repeated configuration sends no request, so the count stays at 2.
    window.SetConfiguration(window.GetConfiguration());
    EXPECT_EQ(effect.seen.size(), 2u) << "no request once the editor answered";
}

// Another effect in the current program is another unit behind the key, and
// the editor that answered went with the unit it replaced: a user who hosts
// another effect must see its editor, not an empty window.
TEST(MainWindow, AProgramWithAnotherEffectAsksForItsEditorAgain)
{
    AppUnderTest test;
    Recorder effect(test.Engine(), MakeChainContentEffectKeyAddress(0, 0), {zvnevent::kFxModuleEvent});
    test.Start();
    CZVNSoloRackMainWnd& window = *test.App().GetMainWindow();
    const auto application = std::dynamic_pointer_cast<CZVNApplicationCfg>(window.GetConfiguration());
    ASSERT_TRUE(application && application->GetPreferences());
    // Makes the current program a default program built for the named effect and hands the whole
    // application configuration to the window.
    const auto host = [&](const std::string& name) {
        application->GetPreferences()->SetCurrentProgram(BuildDefaultProgram(name));
        window.SetConfiguration(application);
    };
    host("ZamTube");
    AnswerEditor(effect, 448, 334);
    // The request count after the first answer is the baseline for the checks below.
    const size_t asked = effect.seen.size();

    host("ZamTube");
    EXPECT_EQ(effect.seen.size(), asked) << "the same effect keeps its editor";
    // A different effect makes exactly one new FxEditorAttach, and its answer sets the window to
    // 919 by 364 + chrome.
    host("Dragonfly Room Reverb");
    ASSERT_EQ(effect.seen.size(), asked + 1);
    EXPECT_EQ(effect.seen.back(), "FxEditorAttach");
    const int chrome = window.menuBar()->height() + window.statusBar()->height();
    AnswerEditor(effect, 919, 364);
    EXPECT_EQ(window.size(), QSize(919, 364 + chrome));
    host("Dragonfly Room Reverb");
    EXPECT_EQ(effect.seen.size(), asked + 1);
}

TEST(MainWindow, AnEditorWithoutASizeLeavesTheWindowAlone)
{
    AppUnderTest test;
    Recorder effect(test.Engine(), MakeChainContentEffectKeyAddress(0, 0), {zvnevent::kFxModuleEvent});
    test.Start();
    CZVNSoloRackMainWnd& window = *test.App().GetMainWindow();
    const QSize before = window.size();
    // A 0 by 0 answer leaves the window at its earlier size.
    AnswerEditor(effect, 0, 0);
    EXPECT_EQ(window.size(), before);
}

TEST(MainWindow, TheEditorIsClosedOnlyWhenItHadOpened)
{
    // Runs twice, each time with a fresh app: without an editor answer Stop must send no
    // FxEditorClose, and with one it must send it.
    for (bool answered : {false, true}) {
        AppUnderTest test;
        Recorder effect(test.Engine(), MakeChainContentEffectKeyAddress(0, 0), {zvnevent::kFxModuleEvent});
        test.Start();
        if (answered)
            AnswerEditor(effect, 600, 400);
        test.Stop();
        const bool closed = std::find(effect.seen.begin(), effect.seen.end(), "FxEditorClose") != effect.seen.end();
        EXPECT_EQ(closed, answered) << (answered ? "answered" : "never answered");
    }
}

TEST(MainWindow, PositionIsKeptInTonehostsOwnSettingsFile)
{
    // A screen larger than the window, which is kept wholly on its screen.
    kgtest::TempDir screens;
    const std::string platform = OffscreenWith({QRect(0, 0, 1600, 1000)}, screens);
    AppUnderTest test(platform);
    const auto config = test.Folder().path() / "config" / "Zelvorn";
    test.Start();
    // The window is moved to 40, 30 and then stopped; the position must be written by then.
    test.App().GetMainWindow()->move(40, 30);
    test.Stop();
    EXPECT_TRUE(std::filesystem::exists(config / "tonehost.conf"));
    EXPECT_FALSE(std::filesystem::exists(config / "kolGren Free.conf")) << "the plug-in library's file";

    AppUnderTest again(platform);
    // Points the second run's configuration home at the first run's config folder before its
    // Start(); the window must then reopen at 40, 30.
    kgtest::ScopedEnv sameConfig("XDG_CONFIG_HOME", test.Folder().folder() + "config");
    again.Start();
    EXPECT_EQ(again.App().GetMainWindow()->pos(), QPoint(40, 30));
}

TEST(Translation, CzechLoadsFromBesideTheProgramAndOtherLanguagesLoadNothing)
{
    // The bin folder under the build directory is where the program's translation files are looked
    // for.
    const QString program = QString::fromStdString(soloracktest::BinaryDir()) + QStringLiteral("/bin");
    QTranslator qt;
    QTranslator own;
    // For US English the loader reports false and leaves the program's translator empty.
    EXPECT_FALSE(LoadTranslators(QLocale(QLocale::English, QLocale::UnitedStates), program, qt, own));
    EXPECT_TRUE(own.isEmpty());
    // Czech loads, and the program's translator answers in both the main window's and the HostMain
    // contexts.
    ASSERT_TRUE(LoadTranslators(QLocale(QLocale::Czech, QLocale::CzechRepublic), program, qt, own));
    EXPECT_EQ(own.translate("CZVNSoloRackMainWnd", "Power Off"), QStringLiteral("Vypnuto"));
    EXPECT_EQ(own.translate("HostMain", " application is already running!"), QStringLiteral(" již běží!"));
}

TEST(Platform, WaylandSessionsGetTheX11Platform)
{
    // Each row holds the WAYLAND_DISPLAY value, the QT_QPA_PLATFORM asked for, and the value
    // expected after SelectX11Platform. Under a Wayland display an empty or "wayland" request
    // becomes "xcb" while "offscreen" stays; without a Wayland display the variable stays empty.
    const struct {
        const char* wayland;
        const char* asked;
        const char* expected;
    } cases[] = {
        {"wayland-0", "", "xcb"},
        {"wayland-0", "wayland", "xcb"},
        {"wayland-0", "offscreen", "offscreen"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        kgtest::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        // Emptied in every row, so the session type of the machine running the tests cannot change
        // the result.
        kgtest::ScopedEnv session("XDG_SESSION_TYPE", "");
        kgtest::ScopedEnv platform("QT_QPA_PLATFORM", c.asked);
        SelectX11Platform();
        // qgetenv returns an empty array both for an unset and for an empty variable, which the
        // last row relies on.
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected)) << c.wayland << " / " << c.asked;
    }
}

TEST(GuiConnection, MessagesFromOtherThreadsWaitForTheIdleTick)
{
    AppUnderTest test;
    Recorder audio(test.Engine(), kAsio, {zvnevent::kAudioInterfaceEvent});
    test.Start();
    CZVNSoloRackMainWnd& window = *test.App().GetMainWindow();
    // The engine's audio thread publishes that the driver runs.
    std::thread([&audio] { PublishRunning(audio, true); }).join();
    EXPECT_EQ(window.GetStatusText(), "Power Off") << "no widget is touched off the main thread";
    // join() makes sure the publish finished before the first check; the status changes only once
    // Idle() runs on the main thread and delivers the waiting message.
    test.App().Idle();
    EXPECT_EQ(window.GetStatusText(), "Power On");
}

// The plug-in's own X window never gets Qt's keyboard focus: the editor
// widget takes it and hands each key to the effect as "FxEditorKey".
TEST(MainWindow, KeysTypedOverTheEditorGoToTheEffect)
{
    AppUnderTest test;
    Recorder effect(test.Engine(), MakeChainContentEffectKeyAddress(0, 0), {zvnevent::kFxModuleEvent});
    test.Start();
    CZVNSoloRackMainWnd& window = *test.App().GetMainWindow();
    auto* editor = dynamic_cast<CZVNPlugInEditorWidget*>(window.centralWidget());
    ASSERT_NE(editor, nullptr);
    // Clears the log, delivers one key event synchronously to the editor widget, and reports
    // whether exactly one FxEditorKey, and nothing else, reached the effect.
    const auto type = [&](QEvent::Type kind, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        effect.seen.clear();
        QKeyEvent event(kind, key, modifiers, text);
        QCoreApplication::sendEvent(editor, &event);
        return effect.seen == std::vector<std::string>{"FxEditorKey"};
    };

    EXPECT_FALSE(type(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, "g")) << "no editor yet: nothing to send to";
    AnswerEditor(effect, 320, 200);
    EXPECT_EQ(window.focusWidget(), editor) << "the open editor takes the keyboard focus";

    struct Case {
        const char* what;
        QEvent::Type kind;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        ZVNEditorKey sent;
    };
    // Shift gives the upper-case character with kShift. Control+g arrives with the control
    // character 7 as its text, yet must send 'g' with kCommand, and Alt maps to kAlternate. Up,
    // Return, Tab and F3 send character 0 and a virtual key, F3 being kF1 + 2, and Tab must reach
    // the effect rather than move the focus.
    const Case cases[] = {
        {"g", QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, "g", {true, u'g', 0, 0}},
        {"g released", QEvent::KeyRelease, Qt::Key_G, Qt::NoModifier, "g", {false, u'g', 0, 0}},
        {"Shift+g", QEvent::KeyPress, Qt::Key_G, Qt::ShiftModifier, "G", {true, u'G', 0, ZVNEditorKey::kShift}},
        {"Control+g", QEvent::KeyPress, Qt::Key_G, Qt::ControlModifier, QString(QChar(7)),
         {true, u'g', 0, ZVNEditorKey::kCommand}},
        {"Alt+5", QEvent::KeyPress, Qt::Key_5, Qt::AltModifier, "5", {true, u'5', 0, ZVNEditorKey::kAlternate}},
        {"up arrow", QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, "", {true, 0, ZVNEditorKey::kUp, 0}},
        {"Return", QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", {true, 0, ZVNEditorKey::kReturn, 0}},
        {"Tab stays with the editor", QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t",
         {true, 0, ZVNEditorKey::kTab, 0}},
        {"F3", QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, "", {true, 0, int16_t(ZVNEditorKey::kF1 + 2), 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(type(c.kind, c.key, c.modifiers, c.text)) << c.what;
        // Unpack turns the pair the effect last received back into the key's fields.
        const ZVNEditorKey sent = ZVNEditorKey::Unpack(effect.lastPair);
        EXPECT_EQ(sent.pressed, c.sent.pressed) << c.what;
        // The character is compared as an int so that failures print a number.
        EXPECT_EQ(int(sent.character), int(c.sent.character)) << c.what;
        EXPECT_EQ(sent.virtualKey, c.sent.virtualKey) << c.what;
        EXPECT_EQ(sent.modifiers, c.sent.modifiers) << c.what;
    }
    EXPECT_FALSE(type(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, "")) << "a lone modifier is no key";
}

namespace {

// One layout of monitors, what tonehost's settings hold of the window's
// place, and where the window must stand once the editor gave it its size.
struct PlacementCase {
    const char* what;
    QList<QRect> screens;
    // Written to the settings before Start(); nullopt leaves no stored position.
    std::optional<QPoint> stored;
    std::optional<QPoint> movedByUser; // after the start, before the editor opens
    // The size the editor answers with.
    QSize editor;
    // The expected top-left corner, from the screens and the window's final size.
    std::function<QPoint(const QList<QRect>&, const QSize&)> expected;
};

} // namespace

TEST(MainWindow, OpensWhollyOnTheMonitorItWasSavedOnAndCentredForItsFinalSize)
{
    const QList<QRect> one{QRect(0, 0, 1600, 1000)};
    const QList<QRect> two{QRect(0, 0, 1600, 1000), QRect(1600, 0, 1600, 1000)};
    // With nothing stored, the window is centred on the first screen for its final size. Stored at
    // 1500, 950, a 456 wide window would hang over, so x becomes 1600 minus the frame width (1144
    // if the frame adds nothing) and y the screen height less the frame height, which includes the
    // bars. Stored at 2000, 100 on the second monitor, it opens there unchanged. Moved by the user
    // to 10, 20 before the editor answered, it stays there.
    const std::vector<PlacementCase> cases{
        {"the first start centres it for the editor's size",
         one,
         std::nullopt,
         std::nullopt,
         {600, 400},
         [](const QList<QRect>& s, const QSize& w) { return zvndialogpos::Centred(s[0], QRect(QPoint(), w)); }},
        {"saved near the far corner, it is pulled in whole",
         one,
         QPoint(1500, 950),
         std::nullopt,
         {456, 146},
         [](const QList<QRect>&, const QSize& w) { return QPoint(1600 - w.width(), 1000 - w.height()); }},
        {"saved on the right monitor, it opens there",
         two,
         QPoint(2000, 100),
         std::nullopt,
         {456, 146},
         [](const QList<QRect>&, const QSize&) { return QPoint(2000, 100); }},
        {"moved by the user before the editor opened, it stays",
         one,
         std::nullopt,
         QPoint(10, 20),
         {600, 400},
         [](const QList<QRect>&, const QSize&) { return QPoint(10, 20); }},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        kgtest::TempDir screens;
        QPoint placed;
        {
            // Each case builds its own screen file and app.
            AppUnderTest test(OffscreenWith(c.screens, screens));
            if (c.stored)
                zvnsettings::Open()->setValue(QLatin1String(zvnsettings::kMainWndPos), *c.stored);
            Recorder effect(test.Engine(), MakeChainContentEffectKeyAddress(0, 0), {zvnevent::kFxModuleEvent});
            test.Start();
            CZVNSoloRackMainWnd& window = *test.App().GetMainWindow();
            // Confirms the offscreen platform took its layout from the file.
            ASSERT_EQ(QGuiApplication::screens().size(), c.screens.size());
            if (c.movedByUser)
                window.move(*c.movedByUser);
            AnswerEditor(effect, c.editor.width(), c.editor.height());
            EXPECT_EQ(window.width(), c.editor.width());
            // The expected corner is computed from the frame size, which counts the window
            // manager's frame as well as the menu and status bars.
            const QSize final = window.frameGeometry().size(); // with the window manager's frame
            placed = window.pos();
            EXPECT_EQ(placed, c.expected(c.screens, final)) << placed.x() << "," << placed.y();
            test.Stop();
            EXPECT_EQ(zvnsettings::Open()->value(QLatin1String(zvnsettings::kMainWndPos)).toPoint(), placed)
                << "the place it opened at is the place kept";
        }
    }
}
