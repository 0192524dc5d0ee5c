// A control change from a real MIDI source moves a hosted test unit's
// parameter: through JACK MIDI on a JACK server of the test's own, and
// through the ALSA sequencer where the machine has one.
#include "JackTestServer.h"
#include "MIDIFixture.h"
#include "TestGainUnit.h"
#include "ZVNKeyAddress.h"
#include "midi/MidiAlsaBackend.h"
#include "midi/MidiJackBackend.h"

#include "../../platform/midi/MidiTestSupport.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <unistd.h>

namespace kgtest {
namespace {

class MIDILiveTest : public MIDIFixture {
protected:
    void SetUp() override
    {
        MIDIFixture::SetUp();
        unit = std::make_unique<TestGainUnit>(sides.Engine(), MakeChainContentEffectKeyAddress(1, 0));
        AddRoute(0, Route(7, 0, unit->GetName()));
        StartRoutes();
    }
    void TearDown() override
    {
        midi.reset();
        keys.reset();
        MIDIFixture::TearDown();
        if (server)
            unsetenv("JACK_DEFAULT_SERVER");
        server.reset();
    }
    /** A JACK server of the test's own made the default one, the MIDI
     *  backend on it and the keyboard "kg-keys" (keys) on it; false
     *  (server->Failure() says why) when jackd did not start. */
    bool StartJack()
    {
        server = std::make_unique<JackTestServer>();
        if (!server->Running())
            return false;
        setenv("JACK_DEFAULT_SERVER", server->Name().c_str(), 1);
        SetMidiBackends({std::make_shared<MidiJackBackend>(UniqueJackClientName("tonehost-midi"))});
        keys = std::make_unique<JackKeyboard>(server->Open("kg-keys"));
        return true;
    }
    double Gain()
    {
        double gain = -1.0;
        unit->GetParameter(0, gain);
        return gain;
    }
    /** Drains the brokers, as the audio module's idle timer does, until the
     *  unit's gain is `wanted`. */
    bool GainBecomes(double wanted, const std::function<void()>& play)
    {
        return WaitUntil([&] {
            play();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Drain();
            return std::abs(Gain() - wanted) < 1e-9;
        });
    }

    std::shared_ptr<CZVNMIDIControlRouteCfg> RouteCfg() const
    {
        return std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(routesCfg->GetControlRoutes()->GetRoutes().at(0));
    }
    /** Learns the route from the keyboard as the routes dialog's Learn and a
     *  turned knob do; answers whether it took `controller`. */
    bool Learn(uint8_t controller)
    {
        midi->SetParameter("", CZVNMIDIInterface::kLearningRoute, 0.0);
        midi->SetParameter("", CZVNMIDIInterface::kLearn, 1.0);
        const bool learned = WaitUntil([&] {
            keys->Send(0xB0, controller, 64);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Drain();
            return RouteCfg()->GetControllerNumber() == controller;
        });
        midi->SetParameter("", CZVNMIDIInterface::kLearn, 0.0);
        return learned;
    }

    std::unique_ptr<TestGainUnit> unit;
    std::unique_ptr<JackTestServer> server;
    std::unique_ptr<JackKeyboard> keys;
};

TEST_F(MIDILiveTest, JackMidiControlChangeMovesTheUnitsParameter)
{
    if (!StartJack())
        GTEST_SKIP() << server->Failure();
    ASSERT_TRUE(keys->Ok());
    StartMidi();
    ASSERT_EQ(midi->GetInputPortCount(), 1u);
    EXPECT_TRUE(GainBecomes(96.0 / 127.0, [&] { keys->Send(0xB0, 7, 96); }));
}

TEST_F(MIDILiveTest, AJackSourceThatLeavesAndComesBackIsHeardAgainWithoutAnError)
{
    if (!StartJack())
        GTEST_SKIP() << server->Failure();
    ASSERT_TRUE(keys->Ok());
    StartMidi();
    ASSERT_EQ(midi->GetInputPortCount(), 1u);
    EXPECT_TRUE(GainBecomes(96.0 / 127.0, [&] { keys->Send(0xB0, 7, 96); }));
    // The keyboard leaves (as a JACK client closing does) and comes back
    // under its name, several times while input runs.
    for (const uint8_t value : {10, 64, 120}) {
        keys.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Drain();
        keys = std::make_unique<JackKeyboard>(server->Open("kg-keys"));
        ASSERT_TRUE(keys->Ok());
        EXPECT_TRUE(GainBecomes(value / 127.0, [&] { keys->Send(0xB0, 7, value); })) << "value " << int(value);
    }
    Drain();
    EXPECT_TRUE(gui->errors.empty()) << gui->errors.front();
    midi.reset();
    keys.reset();
}

// A fresh configuration, which never stored "Midi Inputs Enabled", started
// as the window starts it: the window's switch-on opens the JACK source, and
// Learn takes the controller it sends (CC 21), which then moves the unit.
TEST_F(MIDILiveTest, OnAFreshConfigurationTheInputsOpenAndLearnTakesTheSourcesController)
{
    if (!StartJack())
        GTEST_SKIP() << server->Failure();
    ASSERT_TRUE(keys->Ok());
    midiCfg->SetMidiInputsEnabled(boost::logic::indeterminate);
    StartMidi();
    EXPECT_EQ(midi->GetInputPortCount(), 0u);
    midi->SetParameter("", CZVNMIDIInterface::kInputsEnabled, 1.0);
    ASSERT_EQ(midi->GetInputPortCount(), 1u);

    EXPECT_TRUE(Learn(21)) << "the route keeps controller " << RouteCfg()->GetControllerNumber();
    EXPECT_TRUE(GainBecomes(96.0 / 127.0, [&] { keys->Send(0xB0, 21, 96); }));
}

// A route learned from one JACK source follows it in a later session in
// which another source registered first and so stands before it in the list.
TEST_F(MIDILiveTest, ARouteLearnedFromAJackSourceFollowsItWhenAnotherSourceComesFirst)
{
    if (!StartJack())
        GTEST_SKIP() << server->Failure();
    ASSERT_TRUE(keys->Ok());
    StartMidi();
    ASSERT_EQ(midi->GetInputPortCount(), 1u);
    ASSERT_TRUE(Learn(21));
    EXPECT_EQ(RouteCfg()->GetInputDeviceName(), keys->PortName());

    // The next session: the pads start first.
    midi.reset();
    keys.reset();
    JackKeyboard pads(server->Open("kg-pads"));
    ASSERT_TRUE(pads.Ok());
    keys = std::make_unique<JackKeyboard>(server->Open("kg-keys"));
    ASSERT_TRUE(keys->Ok());
    SetMidiBackends({std::make_shared<MidiJackBackend>(UniqueJackClientName("tonehost-midi"))});
    StartMidi();
    ASSERT_EQ(midi->GetInputPortCount(), 2u);
    const auto first = std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(Inputs()->GetDevices().begin()->second);
    ASSERT_EQ(first->GetDeviceName(), pads.PortName()) << "the pads stand first";
    EXPECT_TRUE(GainBecomes(96.0 / 127.0, [&] { keys->Send(0xB0, 21, 96); }));
    pads.Send(0xB0, 21, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Drain();
    EXPECT_DOUBLE_EQ(Gain(), 96.0 / 127.0) << "the pads move nothing";
    midi.reset();
}

TEST_F(MIDILiveTest, AlsaSequencerControlChangeMovesTheUnitsParameter)
{
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no ALSA sequencer on this machine (/dev/snd/seq; load snd-seq to run this test)";
    snd_seq_t* keys = nullptr;
    ASSERT_GE(snd_seq_open(&keys, "default", SND_SEQ_OPEN_OUTPUT, 0), 0);
    snd_seq_set_client_name(keys, "kg-keys");
    const int port = snd_seq_create_simple_port(keys, "kg-keys out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    SetMidiBackends({std::make_shared<MidiAlsaBackend>()});
    StartMidi();
    EXPECT_TRUE(GainBecomes(96.0 / 127.0, [&] {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_source(&event, port);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        snd_seq_ev_set_controller(&event, 0, 7, 96);
        snd_seq_event_output_direct(keys, &event);
    }));
    midi.reset();
    snd_seq_close(keys);
}

} // namespace
} // namespace kgtest
