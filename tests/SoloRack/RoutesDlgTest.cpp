/*
 * Checks the MIDI control routes dialog against an engine-side routes module and MIDI interface
 * that run over a fake MIDI backend. Start fills two route maps with equal but separate objects:
 * the program configuration the dialog reads, and the engine's own routes configuration. It then
 * configures both modules, publishes, and opens the dialog. Each test acts on the dialog, calls
 * Drain, and checks the engine's route fields and the table text that came back. Start must run
 * before Child, Cell, Drain or EngineRoute, because those use the pointers it sets.
 */
#include "CZVNDictionary.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRoutes.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDIControlRoutesDlg.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"
#include "CZVNMIDIInterface.h"
#include "CZVNMIDINoteRoutesCfg.h"
#include "CZVNMIDIRoutes.h"
#include "CZVNMIDIRoutesCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramCfg.h"
#include "DialogTestSupport.h"
#include "ZVNKeyAddress.h"
#include "ZVNMIDIControllerNames.h"
#include "midi/MidiBackend.h"
#include "midi/MidiFakeBackend.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using soloracktest::DialogsUnderTest;
using soloracktest::Listener;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* kRoutesAddress = "<dict><key>Program</key><dict><key>MIDI Routes</key></dict></dict>";

// Builds a route that listens to `controller` and drives parameter index `parameter`, aimed at
// MakeChainContentEffectKeyAddress(0, 0).
std::shared_ptr<CZVNMIDIControlRouteCfg> Route(int32_t controller, int32_t parameter)
{
    auto route = std::make_shared<CZVNMIDIControlRouteCfg>();
    // Defaults go first, so the setters below decide the fields they set.
    route->SetDefaults();
    route->SetTargetAddress(MakeChainContentEffectKeyAddress(0, 0));
    route->SetControllerNumber(controller);
    route->SetControlledParameter(parameter);
    return route;
}

// The dialog on the application's main window, and the engine's MIDI routes
// and MIDI interface (over the fake backend with one input, "Keys") holding
// copies of the same routes.
class RoutesDlgTest : public testing::Test {
protected:
    // The single fake input is registered before any MIDI interface exists, so the interface built
    // in Start sees "Keys" as input device 0, as the learning test expects.
    void SetUp() override
    {
        backend = std::make_shared<MidiFakeBackend>();
        backend->AddInput("Keys");
        SetMidiBackends({backend});
    }
    // The modules built on the harness's engine are released before the harness, and the backend
    // list is reset so the next test starts without this backend.
    void TearDown() override
    {
        midi.reset();
        routes.reset();
        test.reset();
        ResetMidiBackends();
    }
    /** Starts both sides with `given` routes (key, route) on each. */
    void Start(const std::vector<std::pair<int32_t, std::shared_ptr<CZVNMIDIControlRouteCfg>>>& given = {})
    {
        // Each given route is placed in the dialog's map as it is and in the engine's map as a
        // copy made by assignment, so the two sides hold distinct objects under the same key.
        test = std::make_unique<DialogsUnderTest>();
        auto& gui =
            test->Config().GetPreferences()->GetCurrentProgram()->GetMIDIRoutes()->GetControlRoutes()->GetRoutes();
        engineRoutes = std::make_shared<CZVNMIDIRoutesCfg>();
        engineRoutes->SetControlRoutes(std::make_shared<CZVNMIDIControlRoutesCfg>());
        engineRoutes->SetNoteRoutes(std::make_shared<CZVNMIDINoteRoutesCfg>());
        for (const auto& [key, route] : given) {
            auto copy = std::make_shared<CZVNMIDIControlRouteCfg>();
            *copy = *route;
            gui[key] = route;
            engineRoutes->GetControlRoutes()->GetRoutes()[key] = copy;
        }
        // An ASSERT failing here leaves only Start, so dialog and table may still be null when the
        // test body goes on.
        routes = std::make_shared<CZVNMIDIRoutes>(test->App().Engine(), kRoutesAddress);
        ASSERT_EQ(routes->Configure(engineRoutes), 0);
        auto midiCfg = std::make_shared<CZVNMIDICfg>();
        midiCfg->SetDefaults();
        // Inputs are on and outputs off, since only messages arriving from the fake backend are
        // needed.
        midiCfg->SetMidiInputsEnabled(true);
        midiCfg->SetMidiOutputsEnabled(false);
        midi = std::make_shared<CZVNMIDIInterface>(test->App().Engine());
        ASSERT_EQ(midi->Configure(midiCfg), 0);
        midi->SetConfiguration(midiCfg);
        midi->OnMIDIStart();
        // The dialog is looked up only after Publish, as a child of the main window, and is shown
        // through the window's own entry point.
        test->Publish();
        dialog = test->Window().findChild<CZVNMIDIControlRoutesDlg*>();
        ASSERT_NE(dialog, nullptr);
        test->Window().ShowMidiControlRoutesDlg();
        // Child throws std::runtime_error naming the object when it is missing, which fails the
        // test with that name.
        table = &Child<QTableWidget>("routeTable");
    }
    template <class T>
    T& Child(const char* name)
    {
        // findChild searches all descendants by default, so widgets nested in layouts are found.
        T* child = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            throw std::runtime_error(std::string("no ") + name);
        return *child;
    }
    // A real mouse click runs the button's clicked signal as a user would; a disabled button
    // ignores it.
    void Click(const char* button) { QTest::mouseClick(&Child<QPushButton>(button), Qt::LeftButton); }
    /** Delivers what both brokers queued, as the idle ticks do. */
    void Drain()
    {
        // The engine queues run first and the GUI idle second, so one call both applies a change
        // sent from the dialog and brings the engine's answer back into the table.
        test->App().Engine()->ProcessQueues();
        test->App().App().Idle();
    }
    QString Cell(int row, int column) const
    {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Keys are route numbers, not row numbers; EngineRoute's at() throws on a missing key.
    std::map<int32_t, ZVNObjectPtr>& EngineRoutes() { return engineRoutes->GetControlRoutes()->GetRoutes(); }
    std::shared_ptr<CZVNMIDIControlRouteCfg> EngineRoute(int32_t key)
    {
        return std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(EngineRoutes().at(key));
    }

    std::shared_ptr<MidiFakeBackend> backend;
    std::unique_ptr<DialogsUnderTest> test;
    std::shared_ptr<CZVNMIDIRoutesCfg> engineRoutes;
    std::shared_ptr<CZVNMIDIRoutes> routes;
    std::shared_ptr<CZVNMIDIInterface> midi;
    CZVNMIDIControlRoutesDlg* dialog = nullptr;
    QTableWidget* table = nullptr;
};

// Columns 1 to 6 hold device, channel, controller, parameter, minimum and maximum; column 0 is not
// checked.
TEST_F(RoutesDlgTest, NewDuplicateAndRemoveGoThroughTheEngineAndTheTableShowsWhatCameBack)
{
    Start();
    EXPECT_EQ(table->rowCount(), 0);
    for (const char* name : {"duplicateRouteButton", "learnButton", "removeRoute", "removeAllRoutes"})
        EXPECT_FALSE(Child<QPushButton>(name).isEnabled()) << name << " without routes";

    Click("newRouteButton");
    ASSERT_EQ(EngineRoutes().size(), 1u);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "All Devices");
    EXPECT_EQ(Cell(0, 2), "All Channels");
    EXPECT_EQ(Cell(0, 3), "7: Channel Volume (formerly Main Volume)");
    EXPECT_EQ(Cell(0, 4), "Gain");
    EXPECT_EQ(Cell(0, 5), "0 %");
    EXPECT_EQ(Cell(0, 6), "100 %");
    EXPECT_EQ(dialog->GetSelectedIndex(), 0);
    auto& parameters = Child<QComboBox>("plugInParameterCombo");
    // The parameter combo lists two entries although parameter index 2 exists; each item's data
    // holds the parameter's index, so item 1 means parameter 2.
    ASSERT_EQ(parameters.count(), 2) << "the read-only parameter is not offered";
    EXPECT_EQ(parameters.itemData(1).toInt(), 2) << "items keep the parameter's position";

    // Tone, controller 11, channel 3, minimum 64: each goes to the engine's
    // route and comes back into the row.
    QTest::keyClick(&parameters, Qt::Key_Down);
    // Four Down presses from controller 7 reach 11.
    auto& controllers = Child<QComboBox>("midiControllerCombo");
    controllers.setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&controllers, Qt::Key_Down);
    auto& channels = Child<QComboBox>("midiChannelCombo");
    // Three Down presses from "All Channels" reach channel 3, which the route stores zero-based as
    // 2.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&channels, Qt::Key_Down);
    // RangePercent truncates 64 × 100 / 127 = 50.39 to "50 %".
    Child<QSlider>("controlMinSlider").setValue(64);
    Drain();
    EXPECT_EQ(EngineRoute(0)->GetControlledParameter(), 2);
    EXPECT_EQ(EngineRoute(0)->GetControllerNumber(), 11);
    EXPECT_EQ(EngineRoute(0)->GetReceiveChannel(), 2);
    EXPECT_EQ(EngineRoute(0)->GetControlMin(), 64);
    EXPECT_EQ(Cell(0, 4), "Tone");
    EXPECT_EQ(Cell(0, 3), "11: Expression");
    EXPECT_EQ(Cell(0, 2), "3");
    EXPECT_EQ(Cell(0, 5), "50 %");

    // Duplicate copies the selected row 0 into a new route with key 1.
    Click("duplicateRouteButton");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(EngineRoute(1)->GetControllerNumber(), 11);
    EXPECT_EQ(Cell(1, 3), "11: Expression");
    Click("newRouteButton");
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(Cell(2, 3), "7: Channel Volume (formerly Main Volume)");

    // Removing row 0 shifts the later rows up, leaving the duplicate on top.
    table->setCurrentCell(0, 0);
    Click("removeRoute");
    ASSERT_EQ(EngineRoutes().size(), 2u);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(Cell(0, 3), "11: Expression") << "the duplicate moved up";
    EXPECT_EQ(Cell(1, 3), "7: Channel Volume (formerly Main Volume)");

    // The zero-delay timer fires inside the confirmation box's own event loop and presses Yes. It
    // must be armed before Click, because Click does not return until the box closes.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    Click("removeAllRoutes");
    EXPECT_TRUE(EngineRoutes().empty());
    EXPECT_EQ(table->rowCount(), 0);
}

TEST_F(RoutesDlgTest, LearningFillsTheSelectedRouteFromTheFakeDeviceAndRemoveIsRefusedMeanwhile)
{
    // Learning is started on row 1, whose route has key 1; Drain delivers the request so the
    // interface reports route 1 as learning.
    Start({{0, Route(7, 0)}, {1, Route(1, 2)}});
    table->setCurrentCell(1, 0);
    Click("learnButton");
    Drain();
    EXPECT_EQ(midi->GetLearningRouteId(), 1);

    ASSERT_TRUE(backend->Send("Keys", 0xB2, 74, 100)); // channel 3, controller 74
    Drain();
    // Device 0 is the only fake input; status byte 0xB2 carries channel index 2, shown to the user
    // as "3".
    EXPECT_EQ(EngineRoute(1)->GetInputDevice(), 0);
    EXPECT_EQ(EngineRoute(1)->GetReceiveChannel(), 2);
    EXPECT_EQ(EngineRoute(1)->GetControllerNumber(), 74);
    EXPECT_EQ(Cell(1, 1), "Keys");
    EXPECT_EQ(Cell(1, 2), "3");
    EXPECT_EQ(Cell(1, 3), "74: Filter Resonance (Brightness)");
    EXPECT_EQ(Child<QComboBox>("midiControllerCombo").currentText(), "74: Filter Resonance (Brightness)");
    EXPECT_EQ(EngineRoute(0)->GetControllerNumber(), 7) << "the other route is untouched";

    QString refusal;
    // Each button shows a refusal box instead of removing anything; the timer records its text,
    // closes it, and the text is cleared for the next button.
    for (const char* button : {"removeRoute", "removeAllRoutes"}) {
        QTimer::singleShot(0, [&refusal] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refusal = box->text();
                box->accept();
            }
        });
        Click(button);
        EXPECT_EQ(refusal, "Please switch off learning first.") << button;
        refusal.clear();
    }
    EXPECT_EQ(EngineRoutes().size(), 2u);

    // The Ctrl+L shortcut reaches the dialog only when it is the active window.
    QApplication::setActiveWindow(dialog);
    QTest::keyClick(dialog, Qt::Key_L, Qt::ControlModifier);
    Drain();
    EXPECT_FALSE(Child<QPushButton>("learnButton").isChecked());
    EXPECT_EQ(midi->GetLearningRouteId(), -1) << "learning is off";
}

TEST_F(RoutesDlgTest, RowsAndDevicesAddressTheirEngineNumbersEvenWithGaps)
{
    Start({{0, Route(7, 0)}, {5, Route(1, 0)}});
    ASSERT_EQ(table->rowCount(), 2);
    // Keys 0 and 5 leave a gap, so row 1 maps to route 5 rather than route 1.
    EXPECT_EQ(dialog->RouteOfRow(1), 5);
    table->setCurrentCell(1, 0);
    Child<QSlider>("controlMaxSlider").setValue(100);
    Drain();
    EXPECT_EQ(EngineRoute(5)->GetControlMax(), 100);
    // 127 is the route's default maximum, which shows that the edit reached only route 5.
    EXPECT_EQ(EngineRoute(0)->GetControlMax(), 127);
    // 100 × 100 / 127 = 78.7, truncated to "78 %".
    EXPECT_EQ(Cell(1, 6), "78 %");

    // Devices 0 "Keys" and 3 "Pedal" (disabled): item 2 is device 3, red.
    const auto devices = std::dynamic_pointer_cast<CZVNMIDICfg>(
        test->Window().GetController()->GetConfiguration(CZVNMIDIInterface::kName));
    ASSERT_TRUE(devices && devices->GetMIDIInputs());
    auto pedal = std::make_shared<CZVNMIDIDeviceCfg>();
    pedal->SetDeviceName("Pedal");
    pedal->SetEnabled(false);
    // The device is added on the dialog's side only, and OnModuleUpdate rebuilds the input combo
    // from that configuration.
    devices->GetMIDIInputs()->GetDevices()[3] = pedal;
    dialog->OnModuleUpdate(CZVNMIDIInterface::kName);
    auto& inputs = Child<QComboBox>("midiInputCombo");
    ASSERT_EQ(inputs.count(), 3);
    EXPECT_EQ(inputs.itemData(2, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(inputs.itemData(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    inputs.setFocus();
    QTest::keyClick(&inputs, Qt::Key_Down);
    QTest::keyClick(&inputs, Qt::Key_Down);
    Drain();
    EXPECT_EQ(EngineRoute(5)->GetInputDevice(), 3);
    EXPECT_EQ(Cell(1, 1), "Pedal");
    EXPECT_EQ(table->item(1, 1)->foreground().color(), QColor(Qt::red));

    // A route created on this side takes the number the engine would give it.
    auto route = Route(11, 0);
    std::string text;
    ASSERT_EQ(route->GetDictionary()->SerializeToString(text), 0);
    // The serialized route arrives as if the engine had created it; with keys 0 and 5 present, the
    // new row gets 6, one past the highest, not the free 1.
    dialog->OnCreateConfiguration(text);
    EXPECT_EQ(dialog->RouteOfRow(2), 6);
}

TEST(MIDIControllerNames, NumbersNamesAndPercentages)
{
    // Names come back exactly as stored, including doubled spaces; numbers outside 0 to 127 give
    // empty text.
    const std::pair<int, const char*> names[] = {{7, "7: Channel Volume (formerly Main Volume)"},
                                                 {3, "3: ---"},
                                                 {32, "32:  Bank Select LSB"},
                                                 {125, "125: Omni Mode On  + All Notes Off"},
                                                 {127, "127: Poly Mode On"},
                                                 {128, ""},
                                                 {-1, ""}};
    for (const auto& [number, text] : names)
        EXPECT_EQ(zvnmidinames::ControllerText(number), QString::fromLatin1(text)) << number;
    // Percentages are truncated: 1 × 100 / 127 = 0.79 gives "0 %".
    const std::pair<int, const char*> percentages[] = {{64, "50 %"}, {127, "100 %"}, {0, "0 %"}, {1, "0 %"}};
    for (const auto& [value, text] : percentages)
        EXPECT_EQ(zvnmidinames::RangePercent(value), QString::fromLatin1(text)) << value;
}

} // namespace
