/*
 * Tests the preferences dialog and its audio, MIDI and general pages on a DialogsUnderTest whose
 * engine side is a set of Listener objects at the audio, MIDI, general preferences and both chain
 * addresses. Each Listener logs in `seen` what reaches it and keeps the last configuration text in
 * `lastData`. Tests open the dialog through the main window and change controls with keys or
 * clicks as a user would. They close it with OK, Cancel, accept or reject, then compare the logged
 * sequences, the sent text and the app's own configuration. Dialog placement is tested directly
 * through the zvndialogpos functions with fixed screen rectangles.
 */
#include "CZVNASIOCfg.h"
#include "CZVNAudioPrefsDlg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNEvent.h"
#include "CZVNProgramCfg.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNGeneralPrefsDlg.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"
#include "CZVNMIDIPrefsDlg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNPrefsDlg.h"
#include "DialogTestSupport.h"
#include "ZVNDialogPosition.h"
#include "ZVNKeyAddress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using soloracktest::DialogsUnderTest;
using soloracktest::Listener;
using Lines = std::vector<std::string>;

namespace {

// Key addresses of the audio, MIDI and general preferences configurations; the OK checks also use
// them to choose which Listener to read.
constexpr const char* kAsio = "<dict><key>ASIO Host Configuration</key></dict>";
constexpr const char* kMidi = "<dict><key>MIDI Interface Configuration</key></dict>";
constexpr const char* kGeneral = "<dict><key>General Preferences</key></dict>";

// The engine's side of the preferences: the audio and MIDI modules, the
// general preferences and the program's two chains.
struct EngineSide {
    // Chain configurations 0 and 1 are the program's input and output chains, as the OK test reads
    // them.
    explicit EngineSide(DialogsUnderTest& test)
        : audio(test.App().Engine(), kAsio, {zvnevent::kAudioInterfaceEvent}),
          midi(test.App().Engine(), kMidi, {zvnevent::kMIDIInterfaceEvent}), general(test.App().Engine(), kGeneral),
          input(test.App().Engine(), MakeChainConfigKeyAddress(0)),
          output(test.App().Engine(), MakeChainConfigKeyAddress(1))
    {
    }
    Listener audio, midi, general, input, output;
};

// Returns the dialog the main window already made; tests fetch it before ShowPrefsDlg, so it
// exists before it is first shown.
CZVNPrefsDlg& Prefs(DialogsUnderTest& test)
{
    auto* dialog = test.Window().findChild<CZVNPrefsDlg*>();
    EXPECT_NE(dialog, nullptr) << "the main window made the preferences dialog";
    return *dialog;
}

// Throws with the child's name when it is missing, so the failing test names the control it looked
// for.
template <class T>
T& Child(QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        throw std::runtime_error(std::string("no ") + name);
    return *child;
}

// Picks `item` of a closed combo box with the keyboard, as a user does.
void Pick(QComboBox& combo, int item)
{
    // Each Down or Up key moves one item, and the loops stop at `item`.
    combo.setFocus();
    while (combo.currentIndex() < item)
        QTest::keyClick(&combo, Qt::Key_Down);
    while (combo.currentIndex() > item)
        QTest::keyClick(&combo, Qt::Key_Up);
}

} // namespace

TEST(PrefsDlg, OkSendsTheDriverTheChannelsAndThePagesAndRestartsWhatRan)
{
    DialogsUnderTest test;
    EngineSide engine(test);
    CZVNPrefsDlg& dialog = Prefs(test);
    // Opening the dialog stops the audio driver and MIDI first.
    test.Window().ShowPrefsDlg();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(engine.audio.seen, Lines{"DriverStop"});
    EXPECT_EQ(engine.midi.seen, Lines{"MIDIStop"});

    // Item 1 of the driver list is JACK, and picking it initialises that driver at once.
    Pick(Child<QComboBox>(dialog, "audioDeviceCombo"), 1);
    // Item 0 of an input list is No Input, so the right input becomes -1 and the map {0, -1}; item
    // 2 of the left output list is Out 2, channel 1, giving outputs {1, 1}.
    Pick(Child<QComboBox>(dialog, "inputRCombo"), 0);
    Pick(Child<QComboBox>(dialog, "outputLCombo"), 2);
    EXPECT_EQ(engine.audio.seen.back(), "DriverInit:JACK") << "a driver choice takes effect at once";
    EXPECT_EQ(dialog.GetAudioPage()->GetInputChannelMap(), (std::vector<int32_t>{0, -1}));
    // Item 1 of the knob mode list is stored as mode 2.
    Pick(Child<QComboBox>(dialog, "knobModeCombo"), 1);
    EXPECT_EQ(dialog.GetGeneralPage()->GetWorkingCopy().GetKnobMode(), 2) << "Linear";

    QTest::mouseClick(&Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // OK resets and restarts the driver that ran before and sends the MIDI, general and both chain
    // configurations once each; the channel maps also land in the app's own program.
    EXPECT_EQ(engine.audio.seen, (Lines{"DriverStop", "DriverInit:JACK", "DriverReset:", "DriverStart"}));
    EXPECT_EQ(engine.midi.seen, (Lines{"MIDIStop", "config 2048", "MIDIStart"}));
    EXPECT_EQ(engine.general.seen, Lines{"config 2048"});
    EXPECT_NE(engine.general.lastData.find("<key>Knob Mode</key><integer>2</integer>"), std::string::npos)
        << engine.general.lastData;
    ASSERT_EQ(engine.input.seen, Lines{"config 2048"});
    ASSERT_EQ(engine.output.seen, Lines{"config 2048"});
    const auto program = test.Config().GetPreferences()->GetCurrentProgram();
    const auto input = std::dynamic_pointer_cast<CZVNChainCfg>(program->GetChainConfigs()->GetChainConfig()[0]);
    const auto output = std::dynamic_pointer_cast<CZVNChainCfg>(program->GetChainConfigs()->GetChainConfig()[1]);
    EXPECT_EQ(input->GetInputChannelsSetup(), (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(output->GetOutputChannelsSetup(), (std::vector<int32_t>{1, 1}));
}

TEST(PrefsDlg, CancelReturnsToTheSavedDriverAndSendsNoConfiguration)
{
    DialogsUnderTest test;
    EngineSide engine(test);
    CZVNPrefsDlg& dialog = Prefs(test);
    test.Window().ShowPrefsDlg();
    Pick(Child<QComboBox>(dialog, "audioDeviceCombo"), 1);
    Pick(Child<QComboBox>(dialog, "inputLCombo"), 0);
    Pick(Child<QComboBox>(dialog, "knobModeCombo"), 1);
    QTest::mouseClick(&Child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);

    // Cancel re-initialises the saved Null driver after JACK, then resets and restarts it; MIDI
    // only restarts, and no configuration is sent.
    EXPECT_EQ(engine.audio.seen,
              (Lines{"DriverStop", "DriverInit:JACK", "DriverInit:Null", "DriverReset:", "DriverStart"}));
    EXPECT_EQ(engine.midi.seen, (Lines{"MIDIStop", "MIDIStart"}));
    EXPECT_TRUE(engine.general.seen.empty());
    EXPECT_TRUE(engine.input.seen.empty());
    EXPECT_EQ(dialog.GetAudioPage()->GetInputChannelMap(), (std::vector<int32_t>{0, 1})) << "choices dropped";
    EXPECT_EQ(dialog.GetGeneralPage()->GetWorkingCopy().GetKnobMode(), 0);
}

TEST(PrefsDlg, OpenedWhileStoppedItStartsNothingWhenItCloses)
{
    DialogsUnderTest test;
    EngineSide engine(test);
    test.Config().GetPreferences()->GetASIOHostConfiguration()->SetRunning(false);
    CZVNPrefsDlg& dialog = Prefs(test);
    test.Window().ShowPrefsDlg();
    dialog.reject();
    // With Running false before opening, closing re-initialises and resets Null but starts neither
    // the driver nor MIDI.
    EXPECT_EQ(engine.audio.seen, (Lines{"DriverStop", "DriverInit:Null", "DriverReset:"}));
    EXPECT_EQ(engine.midi.seen, Lines{"MIDIStop"});
}

TEST(AudioPrefsDlg, ShowsTheDriversPropertiesAndTheProgramsChannels)
{
    DialogsUnderTest test;
    auto input = std::dynamic_pointer_cast<CZVNChainCfg>(
        test.Config().GetPreferences()->GetCurrentProgram()->GetChainConfigs()->GetChainConfig()[0]);
    // Channels 7 and 5 exceed the driver's two inputs; Publish hands the changed configuration to
    // the window before the dialog is read.
    input->SetInputChannelsSetup({7, 5});
    test.Publish();
    CZVNPrefsDlg& dialog = Prefs(test);
    EXPECT_EQ(Child<QComboBox>(dialog, "audioDeviceCombo").currentText(), "Null");
    EXPECT_EQ(Child<QLabel>(dialog, "bufferSizeLabel").text(), "256    Samples");
    EXPECT_EQ(Child<QLabel>(dialog, "latencyLabel").text(), "576    Samples");
    EXPECT_EQ(Child<QLabel>(dialog, "sampleRateLabel").text(), "44100   Hz");
    EXPECT_EQ(Child<QLabel>(dialog, "inChannelsLabel").text(), "2");
    EXPECT_EQ(Child<QComboBox>(dialog, "inputLCombo").currentIndex(), 0) << "a channel the driver lacks: No Input";
    EXPECT_EQ(Child<QComboBox>(dialog, "inputRCombo").currentIndex(), 1) << "... on the right: the first channel";
    EXPECT_EQ(Child<QComboBox>(dialog, "outputRCombo").currentText(), "Out 2");
    EXPECT_EQ(Child<QComboBox>(dialog, "outputLCombo").itemText(0), "No Output");
}

TEST(AudioPrefsDlg, AFailedDriverChoiceShowsTheDriverItCameFrom)
{
    DialogsUnderTest test;
    EngineSide engine(test);
    CZVNPrefsDlg& dialog = Prefs(test);
    test.Window().ShowPrefsDlg();
    auto& drivers = Child<QComboBox>(dialog, "audioDeviceCombo");
    Pick(drivers, 1);
    EXPECT_EQ(drivers.currentText(), "JACK");
    // The audio module reports that initialising JACK failed, and the list must return to Null
    // while still holding both drivers.
    engine.audio.GetController()->SendMessage(
        std::make_shared<CZVNEvent>(zvnevent::kEngineConnection, engine.audio.GetId(), kAsio,
                                    zvnevent::kAudioInterfaceEvent, zvnevent::kDriverInitFail));
    EXPECT_EQ(drivers.currentText(), "Null");
    EXPECT_EQ(drivers.count(), 2);
    dialog.reject();
}

TEST(MIDIPrefsDlg, RowsMapToTheirDevicesEvenWithGapsInTheIndices)
{
    DialogsUnderTest test;
    EngineSide engine(test);
    CZVNPrefsDlg& dialog = Prefs(test);
    test.Window().ShowPrefsDlg();
    auto& list = Child<QTableWidget>(dialog, "midiInDevicesList");
    ASSERT_EQ(list.rowCount(), 2);
    // Row 1 shows the device stored under index 3, because the indices have a gap.
    EXPECT_EQ(list.item(1, 1)->text(), "Pedal");
    EXPECT_EQ(list.item(1, 0)->checkState(), Qt::Unchecked);
    // Sets the check state, then calls MidiListClicked for that cell directly.
    list.item(1, 0)->setCheckState(Qt::Checked);
    dialog.GetMIDIPage()->MidiListClicked(1, 0);
    const auto& devices = dialog.GetMIDIPage()->GetWorkingCopy().GetMIDIInputs()->GetDevices();
    EXPECT_TRUE(std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(devices.at(3))->GetEnabled() == true);
    EXPECT_EQ(devices.count(1), 0u) << "no device is made up for the row number";
    dialog.accept();
    // accept() sends the MIDI configuration naming the device, and the app's preferences then hold
    // that device enabled.
    EXPECT_NE(engine.midi.lastData.find("Pedal"), std::string::npos);
    const auto sent = test.Config().GetPreferences()->GetMIDIInterfaceConfiguration()->GetMIDIInputs();
    EXPECT_TRUE(std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(sent->GetDevices().at(3))->GetEnabled() == true);
}

TEST(DialogPosition, AStoredPointOnAnyScreenIsKeptWhollyOnItElseTheDialogIsCentred)
{
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QSize dialog(373, 427);
    // Centred on the first screen: (1920 - 373) / 2 = 773 and (1080 - 427) / 2 = 326, rounded
    // down.
    const QPoint centred = zvndialogpos::Centred(screens[0], QRect(QPoint(0, 0), dialog));
    EXPECT_EQ(centred, QPoint(773, 326));
    struct Case {
        QPoint stored;
        QPoint expected;
    };
    for (const Case& c : {
             // On the right screen the bottom limit is 1024 - 427 = 597. On the left one the right
             // limit is 1920 - 373 = 1547 and the bottom limit is 1080 - 427 = 653. At the right
             // screen's far corner, x is 3200 - 373 = 2827. A point on no screen, such as 2500,
             // 1050 below the right one, falls back to `centred`.
             Case{{100, 100}, {100, 100}},
             Case{{2500, 500}, {2500, 500}}, // on the right monitor, where it was
             Case{{2500, 900}, {2500, 597}}, // on the right monitor, pulled up to show whole
             Case{{1900, 900}, {1547, 653}}, // on the left one, not hanging over onto the right
             Case{{3190, 1020}, {2827, 597}}, // its corner on the right one's far corner
             Case{{2500, 1050}, centred}, // on no monitor any more
             Case{{-5, 10}, centred},
         }) {
        EXPECT_EQ(zvndialogpos::Choose(c.stored, dialog, screens, centred), c.expected)
            << c.stored.x() << "," << c.stored.y();
    }
    EXPECT_EQ(zvndialogpos::OntoScreen({1500, 950}, {2000, 1200}, screens[1]), QPoint(1920, 0))
        << "a window larger than its screen keeps its top-left corner on it";
}

namespace {

// One edit a user makes on the General or MIDI page, and what the page must
// show and send once the edit is cancelled.
struct CancelledEdit {
    const char* what;
    std::function<void(CZVNPrefsDlg&)> edit;
    // Run right after Cancel and again after the dialog is reopened.
    std::function<void(CZVNPrefsDlg&)> expectShownAsStored;
    const char* sentOnOk; // a fragment of what OK sends after the cancel
    // Selects the Listener, general or MIDI, whose last message must contain sentOnOk.
    const char* okAddress;
};

// Toggles the row's Enabled box and then reports the click on that cell to the MIDI page.
void ClickEnabled(CZVNPrefsDlg& dialog, int row)
{
    auto& list = Child<QTableWidget>(dialog, "midiInDevicesList");
    QTableWidgetItem* item = list.item(row, 0);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    dialog.GetMIDIPage()->MidiListClicked(row, 0);
}

} // namespace

TEST(PrefsDlg, AfterCancelThePagesShowWhatIsSetAndOkKeepsIt)
{
    const std::vector<CancelledEdit> edits{
        {"run processing after startup ticked",
         [](CZVNPrefsDlg& d) { QTest::mouseClick(&Child<QCheckBox>(d, "runAfterStartupButton"), Qt::LeftButton); },
         [](CZVNPrefsDlg& d) { EXPECT_FALSE(Child<QCheckBox>(d, "runAfterStartupButton").isChecked()); },
         "<key>Start Processing</key><false />", kGeneral},
        {"knob mode set to linear", [](CZVNPrefsDlg& d) { Pick(Child<QComboBox>(d, "knobModeCombo"), 1); },
         [](CZVNPrefsDlg& d) { EXPECT_EQ(Child<QComboBox>(d, "knobModeCombo").currentIndex(), 0); },
         "<key>Knob Mode</key><integer>0</integer>", kGeneral},
        {"a MIDI input switched off", [](CZVNPrefsDlg& d) { ClickEnabled(d, 0); },
         [](CZVNPrefsDlg& d) {
             EXPECT_EQ(Child<QTableWidget>(d, "midiInDevicesList").item(0, 0)->checkState(), Qt::Checked);
         },
         "<key>Device Name</key><string>Keys</string><key>Enabled</key><true />", kMidi},
    };
    // Each edit runs in a fresh app: edit, cancel, check the stored value is shown, reopen and
    // check again, then OK must send the stored value rather than the cancelled one.
    for (const auto& c : edits) {
        SCOPED_TRACE(c.what);
        DialogsUnderTest test;
        EngineSide engine(test);
        CZVNPrefsDlg& dialog = Prefs(test);
        test.Window().ShowPrefsDlg();
        c.edit(dialog);
        QTest::mouseClick(&Child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
        c.expectShownAsStored(dialog);

        test.Window().ShowPrefsDlg();
        c.expectShownAsStored(dialog);
        QTest::mouseClick(&Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
        // The addresses are compared by content, not by pointer.
        const Listener& page = std::string(c.okAddress) == kGeneral ? engine.general : engine.midi;
        EXPECT_NE(page.lastData.find(c.sentOnOk), std::string::npos) << page.lastData;
    }
}

TEST(GeneralPrefsDlg, AnUnsetStartIsShownAsNotStartingAfterACancel)
{
    DialogsUnderTest test;
    // Start Processing is left indeterminate, then published to the window before the dialog is
    // read.
    test.Config().GetPreferences()->GetGeneralPreferences()->SetStartProcessing(boost::logic::indeterminate);
    test.Publish();
    CZVNPrefsDlg& dialog = Prefs(test);
    test.Window().ShowPrefsDlg();
    auto& box = Child<QCheckBox>(dialog, "runAfterStartupButton");
    // An indeterminate value is shown unticked.
    EXPECT_FALSE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::mouseClick(&Child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
    test.Window().ShowPrefsDlg();
    EXPECT_FALSE(box.isChecked()) << "an unset value starts nothing, and the cancelled tick is gone";
    dialog.reject();
}
