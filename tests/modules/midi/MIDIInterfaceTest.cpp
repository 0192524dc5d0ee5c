// The MIDI interface module over the fake backend: devices, control changes
// to parameter records, learning, and devices that fail or go away.
#include "MIDIFixture.h"
#include "TestGainUnit.h"
#include "ZVNKeyAddress.h"

namespace kgtest {
namespace {

using MIDIInterfaceTest = MIDIFixture;

// Controller 7 on status 0xB3 (a control change on channel 3, counted from zero) reaches route 0,
// whose target parameter is 2; the value is scaled as 64 / 127 ≈ 0.503937, which is inside the
// 5e-6 tolerance.
TEST_F(MIDIInterfaceTest, AControlChangeReachesTheTargetAsARecordAtTheNextDrain)
{
    backend->AddInput("Keys");
    AddRoute(0, Route(7, 2));
    StartRoutes();
    StartMidi();

    ASSERT_TRUE(backend->Send("Keys", 0xB3, 7, 64));
    // Queued by the input thread, applied where the broker drains its queues.
    EXPECT_TRUE(target->parameters.empty());
    // Received drains the queues and returns one tuple per applied record: element 1 is the
    // target's parameter index and element 2 the scaled value.
    const auto received = Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(std::get<1>(received[0]), 2);
    EXPECT_NEAR(std::get<2>(received[0]), 0.50394, 5e-6);
}

TEST_F(MIDIInterfaceTest, OnlyControlChangesReachTheRouting)
{
    backend->AddInput("Keys");
    AddRoute(0, Route(7, 0));
    StartRoutes();
    StartMidi();

    // Note, aftertouch, program change, pressure, pitch bend, system and clock statuses all carry
    // controller 7 with value 100, yet none of them may produce a record.
    for (uint8_t status : {0x80, 0x90, 0xA0, 0xC0, 0xD0, 0xE0, 0xF0, 0xF8})
        backend->Send("Keys", status, 7, 100);
    EXPECT_TRUE(Received().empty());
    // All sixteen control change statuses, one per channel, pass because the route takes any
    // channel and each one yields one record.
    for (uint8_t status = 0xB0; status <= 0xBF; ++status)
        backend->Send("Keys", status, 7, 127, status != 0xBF);
    EXPECT_EQ(Received().size(), 16u);
}

TEST_F(MIDIInterfaceTest, NothingArrivesBeforeStartOrAfterStop)
{
    backend->AddInput("Keys");
    AddRoute(0, Route(7, 0));
    StartRoutes();
    // Passing false to StartMidi leaves the inputs stopped, so the first send is dropped until
    // OnMIDIStart and the third is dropped after OnMIDIStop; only value 2 arrives, as 2 / 127.
    StartMidi(false);
    backend->Send("Keys", 0xB0, 7, 1);
    midi->OnMIDIStart();
    backend->Send("Keys", 0xB0, 7, 2);
    midi->OnMIDIStop();
    backend->Send("Keys", 0xB0, 7, 3);
    const auto received = Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_NEAR(std::get<2>(received[0]), 2.0 / 127.0, 1e-9);
}

TEST_F(MIDIInterfaceTest, LearningSendsOnlyTheFieldsThatDifferAndNothingToTargets)
{
    for (const char* name : {"A", "B", "C"})
        backend->AddInput(name);
    auto route = Route(9, 0);
    route->SetInputDevice(2);
    AddRoute(0, route);
    StartRoutes();
    StartMidi();
    // The peer listens at route 0's address and records every parameter record the engine
    // publishes for that route.
    GuiPeer row(sides.Gui(), MakeControlRouteKeyAddress(0));

    midi->SetParameter("", CZVNMIDIInterface::kLearningRoute, 0.0);
    midi->SetParameter("", CZVNMIDIInterface::kLearn, 1.0);
    // Device "C" was added third, so it sits at port 2; status 0xB5 gives channel 5. The route
    // already held device 2, so only channel (field 2) and controller (field 6, previously 9) are
    // sent.
    backend->Send("C", 0xB5, 7, 100); // port 2, channel 5, controller 7
    backend->Send("C", 0xB5, 7, 90); // the same knob again: nothing new
    EXPECT_TRUE(Received().empty());
    const std::vector<std::pair<int32_t, double>> expected = {{2, 5.0}, {6, 7.0}};
    EXPECT_EQ(row.parameters, expected);
    // The engine's route module stored them; the routing copy follows.
    EXPECT_EQ(route->GetInputDevice(), 2);
    EXPECT_EQ(route->GetReceiveChannel(), 5);
    EXPECT_EQ(route->GetControllerNumber(), 7);

    // Clearing Learn resets the learning id to -1, and the same knob then routes normally to the
    // target.
    midi->SetParameter("", CZVNMIDIInterface::kLearn, 0.0);
    EXPECT_EQ(midi->GetLearningRouteId(), -1);
    backend->Send("C", 0xB5, 7, 127);
    ASSERT_EQ(Received().size(), 1u);
}

// A route learned from a device keeps the device's name and, in a later
// session, follows it to wherever it stands in the device list; a device of
// another name at its old place moves nothing, and while the device is gone
// the route does not fire. A stored route without a name (an older program)
// keeps its place.
TEST_F(MIDIInterfaceTest, ARouteFollowsItsLearnedDeviceToItsPlaceInALaterSession)
{
    // A later session: the stored routes read again, the devices listed in
    // the order the backend has them.
    const auto session = [this](const std::vector<std::string>& devices) {
        // A later session is simulated by serializing the stored routes and dropping the interface
        // and route modules. A fresh configuration is then read from that string and given a new
        // backend listing the devices in the order the session passes.
        std::string stored;
        ASSERT_EQ(routesCfg->GetDictionary()->SerializeToString(stored), 0);
        midi.reset();
        routes.reset();
        routesCfg = std::make_shared<CZVNMIDIRoutesCfg>();
        ASSERT_EQ(routesCfg->GetDictionary()->DeserializeFromString(stored), 0);
        backend = std::make_shared<MidiFakeBackend>();
        for (const std::string& device : devices)
            backend->AddInput(device);
        SetMidiBackends({backend});
        StartRoutes();
        StartMidi();
    };
    const auto fires = [this](const std::string& device) {
        target->parameters.clear();
        backend->Send(device, 0xB0, 21, 64);
        return !Received().empty();
    };
    const auto storedRoute = [this] {
        return std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(routesCfg->GetControlRoutes()->GetRoutes().at(0));
    };

    backend->AddInput("Keys");
    AddRoute(0, Route(7, 0));
    StartRoutes();
    StartMidi();
    midi->SetParameter("", CZVNMIDIInterface::kLearningRoute, 0.0);
    midi->SetParameter("", CZVNMIDIInterface::kLearn, 1.0);
    backend->Send("Keys", 0xB0, 21, 64);
    // Drain is needed here before Learn is cleared, so that the learned fields land in the stored
    // route that the checks below read.
    Drain();
    midi->SetParameter("", CZVNMIDIInterface::kLearn, 0.0);
    EXPECT_EQ(storedRoute()->GetInputDevice(), 0);
    EXPECT_EQ(storedRoute()->GetInputDeviceName(), "Keys");
    EXPECT_EQ(storedRoute()->GetControllerNumber(), 21);

    GuiPeer row(sides.Gui(), MakeControlRouteKeyAddress(0));
    // "Keys" now stands at place 1, so the stored place becomes 1, and the row receives a single
    // record for field 1 (input device) with value 1.
    session({"Pads", "Keys"});
    EXPECT_TRUE(fires("Keys"));
    EXPECT_FALSE(fires("Pads"));
    // Its stored place and the routes dialog's row follow the device.
    EXPECT_EQ(storedRoute()->GetInputDevice(), 1);
    EXPECT_EQ(row.parameters, (std::vector<std::pair<int32_t, double>>{{1, 1.0}}));
    // With "Keys" absent, the route's place 1 holds nothing of its name; "Pads" at place 0 still
    // does not fire it.
    session({"Pads"});
    EXPECT_FALSE(fires("Pads")) << "the learned device is gone";
    session({"Pads", "Keys"});
    EXPECT_TRUE(fires("Keys")) << "and back";

    // The session without "Keys" and the one bringing it back to place 1 add no record, because
    // the stored place already was 1.
    EXPECT_EQ(row.parameters.size(), 1u) << "a device that is gone moves no route";
    // With the name cleared and place 0 set, the route is matched by place only, so "Pads" at 0
    // fires and "Keys" at 1 does not.
    storedRoute()->SetInputDevice(0);
    storedRoute()->SetInputDeviceName({});
    session({"Pads", "Keys"});
    EXPECT_TRUE(fires("Pads")) << "a route without a name keeps its place";
    EXPECT_FALSE(fires("Keys"));
}

// A route the routes dialog adds (New, Duplicate) carries the device it shows
// by its place: a copy of a route learned from "Keys" and then set to
// "Pads" follows "Pads", not the name the copy still held.
TEST_F(MIDIInterfaceTest, AnAddedRouteFollowsTheDeviceAtItsPlace)
{
    backend->AddInput("Keys");
    backend->AddInput("Pads");
    StartRoutes();
    StartMidi();
    // The copy still names "Keys" but points at place 1, where the backend lists "Pads". Creating
    // it through the routes module takes the name from the device at that place.
    const auto copy = Route(21, 0);
    copy->SetInputDevice(1);
    copy->SetInputDeviceName("Keys");
    std::string data;
    ASSERT_EQ(copy->GetDictionary()->SerializeToString(data), 0);
    ASSERT_EQ(routes->GetControlRoutes()->OnCreateConfiguration(data), 0);
    const auto& stored = routesCfg->GetControlRoutes()->GetRoutes();
    ASSERT_EQ(stored.size(), 1u);
    const auto added = std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(stored.begin()->second);
    EXPECT_EQ(added->GetInputDevice(), 1);
    EXPECT_EQ(added->GetInputDeviceName(), "Pads");
}

TEST_F(MIDIInterfaceTest, LearningWithoutARouteAtTheLearningIdDoesNothing)
{
    backend->AddInput("Keys");
    AddRoute(0, Route(7, 0));
    StartRoutes();
    StartMidi();
    // The peer sits at route 3's address. With no route 3, the learned control change produces
    // neither a route record there nor a record at the target.
    GuiPeer row(sides.Gui(), MakeControlRouteKeyAddress(3));
    midi->SetParameter("", CZVNMIDIInterface::kLearningRoute, 3.0);
    midi->SetParameter("", CZVNMIDIInterface::kLearn, 1.0);
    backend->Send("Keys", 0xB0, 7, 1);
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(row.parameters.empty());
}

TEST_F(MIDIInterfaceTest, AnUnsetLearnFlagNeitherRoutesNorLearns)
{
    backend->AddInput("Keys");
    AddRoute(0, Route(7, 0));
    StartRoutes();
    StartMidi();
    // Setting SynchronizationOn to indeterminate and reapplying the configuration leaves the
    // interface passing no control change on to the target.
    midiCfg->SetSynchronizationOn(boost::logic::indeterminate);
    midi->SetConfiguration(midiCfg); // as a loaded configuration would
    backend->Send("Keys", 0xB0, 7, 1);
    EXPECT_TRUE(Received().empty());
}

TEST_F(MIDIInterfaceTest, LearningRouteIdIsRoundedAndClearedWithLearn)
{
    StartMidi();
    // Ids are rounded to the nearest integer with halves going up: 2.4 gives 2, 2.5 gives 3, and
    // -0.4 gives 0.
    const std::pair<double, int32_t> cases[] = {{2.4, 2}, {2.5, 3}, {0.0, 0}, {-0.4, 0}};
    for (const auto& [value, id] : cases) {
        midi->SetParameter("", CZVNMIDIInterface::kLearningRoute, value);
        EXPECT_EQ(midi->GetLearningRouteId(), id) << value;
    }
    // A NaN leaves the id at 0 here.
    midi->SetParameter("", CZVNMIDIInterface::kLearningRoute, std::nan(""));
    EXPECT_EQ(midi->GetLearningRouteId(), 0);
    midi->SetParameter("", CZVNMIDIInterface::kLearn, 0.0);
    EXPECT_EQ(midi->GetLearningRouteId(), -1);
}

// The interface is built without Configure, so the parameter, start and stop calls answer 1, and a
// scan opens no input.
TEST_F(MIDIInterfaceTest, WithoutAConfigurationTheOperationsAnswerOne)
{
    midi = std::make_shared<CZVNMIDIInterface>(sides.Engine());
    EXPECT_EQ(midi->SetParameter("", CZVNMIDIInterface::kLearn, 1.0), 1);
    EXPECT_EQ(midi->StartInputs(), 1);
    EXPECT_EQ(midi->StopDevices(), 1);
    midi->ScanMidiDevices();
    EXPECT_EQ(backend->InputOpenCalls(), 0);
}

TEST_F(MIDIInterfaceTest, DevicesAreMatchedByNameAndDisabledOnesStayListedButClosed)
{
    for (const char* name : {"Pads", "Keys", "Keys"})
        backend->AddInput(name);
    auto keys = std::make_shared<CZVNMIDIDeviceCfg>();
    keys->SetDefaults();
    keys->SetDeviceName("Keys");
    keys->SetEnabled(false);
    midiCfg->SetMIDIInputs(std::make_shared<CZVNMIDIDevicesCfg>());
    // The stored entry named "Keys" sits at index 0, while the backend lists "Pads" there.
    // Matching goes by name, so indices 1 and 2 (both "Keys") get that same entry, and "Pads" gets
    // a new one.
    midiCfg->GetMIDIInputs()->GetDevices()[0] = keys; // stored at another index
    StartMidi();

    const auto& devices = Inputs()->GetDevices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices.at(1), keys);
    EXPECT_EQ(devices.at(2), keys); // same name: the first stored entry
    EXPECT_EQ(std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(devices.at(0))->GetDeviceName(), "Pads");
    // Both "Keys" entries are disabled, so only "Pads" is opened, while all three stay listed.
    EXPECT_EQ(backend->OpenInputCount(), 1);
    EXPECT_EQ(midi->GetInputPortCount(), 1u);
}

TEST_F(MIDIInterfaceTest, InputsEnabledReopensAndPublishesOnlyOnAChange)
{
    backend->AddInput("Keys");
    StartMidi();
    GuiPeer copy(sides.Gui(), kMidiAddress);
    const int opened = backend->InputOpenCalls();
    // The inputs are already on, so setting 1 neither reopens the inputs nor publishes a
    // configuration.
    midi->SetParameter("", CZVNMIDIInterface::kInputsEnabled, 1.0);
    Drain();
    EXPECT_EQ(backend->InputOpenCalls(), opened);
    EXPECT_TRUE(copy.configs.empty());

    // Switching the inputs off closes every input and publishes the configuration once, with
    // command 256.
    midi->SetParameter("", CZVNMIDIInterface::kInputsEnabled, 0.0);
    Drain();
    EXPECT_EQ(backend->OpenInputCount(), 0);
    ASSERT_FALSE(copy.configs.empty());
    EXPECT_EQ(copy.configs.back()->GetCommand(), 256);
    // Inputs off: the scan never reopens because of input devices.
    backend->AddInput("More");
    midi->ScanMidiDevices();
    EXPECT_EQ(backend->InputOpenCalls(), opened);
}

// A configuration that never stored "Midi Inputs Enabled" (a fresh one):
// switching the inputs on opens them, switching them off leaves it unset.
TEST_F(MIDIInterfaceTest, UnsetInputsSwitchedOnOpenAndSwitchedOffStayUnset)
{
    backend->AddInput("Keys");
    for (const double value : {0.0, 1.0}) {
        SCOPED_TRACE(value);
        // Each round starts with the flag unset and no open port. A value of 1 opens "Keys",
        // stores true and publishes; a value of 0 closes nothing, publishes nothing and leaves the
        // flag unset.
        midiCfg->SetMidiInputsEnabled(boost::logic::indeterminate);
        StartMidi();
        ASSERT_EQ(midi->GetInputPortCount(), 0u);
        GuiPeer copy(sides.Gui(), kMidiAddress);
        midi->SetParameter("", CZVNMIDIInterface::kInputsEnabled, value);
        Drain();
        EXPECT_EQ(midi->GetInputPortCount(), value != 0.0 ? 1u : 0u);
        EXPECT_EQ(backend->OpenInputCount(), value != 0.0 ? 1 : 0);
        EXPECT_EQ(copy.configs.empty(), value == 0.0) << "published only on a change";
        if (value == 0.0)
            EXPECT_TRUE(ZVNIsUnset(midiCfg->GetMidiInputsEnabled()));
        else
            EXPECT_TRUE(bool(midiCfg->GetMidiInputsEnabled() == true));
        // This round's interface is released before the next StartMidi.
        midi.reset();
    }
}

TEST_F(MIDIInterfaceTest, AFailedDeviceIsReportedOnceAndTheOthersKeepRunning)
{
    backend->AddInput("Good");
    backend->AddInput("Bad");
    // The open of "Bad" fails, so one error names it and no device entry is kept at its index 1.
    backend->FailInputOpen("Bad", MMSYSERR_ERROR);
    AddRoute(0, Route(7, 0));
    StartRoutes();
    StartMidi();
    Drain();
    ASSERT_EQ(gui->errors.size(), 1u);
    EXPECT_EQ(gui->errors[0], "Can't initialize Bad Input MIDI device!");
    EXPECT_EQ(Inputs()->GetDevices().count(1), 0u);

    // Three further scans do not retry the failed device, and they do not repeat the error.
    const int opens = backend->InputOpenCalls();
    for (int i = 0; i < 3; ++i)
        midi->ScanMidiDevices();
    Drain();
    EXPECT_EQ(backend->InputOpenCalls(), opens);
    EXPECT_EQ(gui->errors.size(), 1u);
    backend->Send("Good", 0xB0, 7, 1);
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(MIDIInterfaceTest, AReopenKeepsRunningInputsRunning)
{
    backend->AddInput("Keys");
    AddRoute(0, Route(7, 0));
    StartRoutes();
    StartMidi();
    backend->AddInput("New"); // plugged in
    midi->ScanMidiDevices();
    EXPECT_EQ(backend->OpenInputCount(), 2);
    backend->Send("Keys", 0xB0, 7, 1);
    backend->Send("New", 0xB0, 7, 2);
    EXPECT_EQ(Received().size(), 2u);
}

TEST_F(MIDIInterfaceTest, AnUnpluggedDeviceIsReportedAndTheRestKeepWorking)
{
    backend->AddInput("Gone");
    backend->AddInput("Stays");
    AddRoute(0, Route(7, 0));
    StartRoutes();
    StartMidi();
    // Removing a running device raises one error after the drain, while "Stays" keeps routing.
    backend->RemoveInput("Gone");
    Drain();
    ASSERT_EQ(gui->errors.size(), 1u);
    EXPECT_EQ(gui->errors[0], "MIDI System Error in Gone input procedure!");
    backend->Send("Stays", 0xB0, 7, 1);
    EXPECT_EQ(Received().size(), 1u);

    // The scan reopens with only "Stays" listed, and it keeps that input running.
    midi->ScanMidiDevices(); // one device fewer: reopened, still running
    EXPECT_EQ(backend->OpenInputCount(), 1);
    ASSERT_EQ(Inputs()->GetDevices().size(), 1u);
    backend->Send("Stays", 0xB0, 7, 2);
    EXPECT_EQ(Received().size(), 2u);
}

TEST_F(MIDIInterfaceTest, EveryOpenedDeviceIsClosedOnceAndFailedOrDisabledOnesNever)
{
    for (const char* name : {"A", "Off", "Bad", "B"})
        backend->AddInput(name);
    backend->FailInputOpen("Bad", MMSYSERR_NODRIVER);
    auto off = std::make_shared<CZVNMIDIDeviceCfg>();
    off->SetDefaults();
    off->SetDeviceName("Off");
    off->SetEnabled(false);
    midiCfg->SetMIDIInputs(std::make_shared<CZVNMIDIDevicesCfg>());
    midiCfg->GetMIDIInputs()->GetDevices()[1] = off;
    StartMidi();
    // Reapplying the configuration reopens the inputs, so "A" and "B" each open twice and "Bad"
    // fails twice, which makes 6 open calls. "A" and "B" each close once per open, which makes 4
    // close calls.
    midi->SetConfiguration(midiCfg); // a reopen
    EXPECT_EQ(midi->GetInputPortCount(), 2u);
    midi.reset();
    EXPECT_EQ(backend->OpenInputCount(), 0);
    // A and B opened twice, Bad tried twice, Off never.
    EXPECT_EQ(backend->InputOpenCalls(), 6);
    EXPECT_EQ(backend->InputCloseCalls(), 4);
}

TEST_F(MIDIInterfaceTest, ARouteToAParameterTheUnitLacksNeverFires)
{
    backend->AddInput("Keys");
    const std::string unitName = MakeChainContentEffectKeyAddress(1, 0);
    TestGainUnit unit(sides.Engine(), unitName);
    // Route 0 targets parameter 1, which the unit lacks, so controller 7 at 127 changes nothing.
    // Route 1 on controller 8 sets parameter 0 to 32 / 127.
    AddRoute(0, Route(7, 1, unitName)); // the unit has one parameter
    AddRoute(1, Route(8, 0, unitName));
    StartRoutes();
    StartMidi();
    backend->Send("Keys", 0xB0, 7, 127);
    backend->Send("Keys", 0xB0, 8, 32);
    Drain();
    double gain = -1.0;
    unit.GetParameter(0, gain);
    EXPECT_NEAR(gain, 32.0 / 127.0, 1e-9);
}

TEST_F(MIDIInterfaceTest, ARoutesChangeFromAConfigurationMessageTakesEffect)
{
    backend->AddInput("Keys");
    AddRoute(0, Route(7, 0));
    StartRoutes();
    StartMidi();
    // The message sent to route 0's address changes its controller from 7 to 11. After that,
    // controller 7 yields no record and controller 11 yields exactly one.
    auto message =
        std::make_shared<CZVNConfigMessage>(zvnevent::kGuiConnection, "test", MakeControlRouteKeyAddress(0), "", 2048,
                                            "<dict><key>Controller Number</key><integer>11</integer></dict>");
    sides.Engine()->Dispatch(message);
    backend->Send("Keys", 0xB0, 7, 1);
    backend->Send("Keys", 0xB0, 11, 1);
    const auto received = Received();
    ASSERT_EQ(received.size(), 1u);
}

} // namespace
} // namespace kgtest
