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
        MIDIFixture::TearDown();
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

    std::unique_ptr<TestGainUnit> unit;
};

TEST_F(MIDILiveTest, JackMidiControlChangeMovesTheUnitsParameter)
{
    JackTestServer server;
    if (!server.Running())
        GTEST_SKIP() << server.Failure();
    setenv("JACK_DEFAULT_SERVER", server.Name().c_str(), 1);
    JackKeyboard keys(server.Open("kg-keys"));
    ASSERT_TRUE(keys.Ok());
    SetMidiBackends({std::make_shared<MidiJackBackend>(UniqueJackClientName("tonehost-midi"))});
    StartMidi();
    ASSERT_EQ(midi->GetInputPortCount(), 1u);
    EXPECT_TRUE(GainBecomes(96.0 / 127.0, [&] { keys.Send(0xB0, 7, 96); }));
    midi.reset();
    unsetenv("JACK_DEFAULT_SERVER");
}

TEST_F(MIDILiveTest, AJackSourceThatLeavesAndComesBackIsHeardAgainWithoutAnError)
{
    JackTestServer server;
    if (!server.Running())
        GTEST_SKIP() << server.Failure();
    setenv("JACK_DEFAULT_SERVER", server.Name().c_str(), 1);
    auto keys = std::make_unique<JackKeyboard>(server.Open("kg-keys"));
    ASSERT_TRUE(keys->Ok());
    SetMidiBackends({std::make_shared<MidiJackBackend>(UniqueJackClientName("tonehost-midi"))});
    StartMidi();
    ASSERT_EQ(midi->GetInputPortCount(), 1u);
    EXPECT_TRUE(GainBecomes(96.0 / 127.0, [&] { keys->Send(0xB0, 7, 96); }));
    // The keyboard leaves (as a JACK client closing does) and comes back
    // under its name, several times while input runs.
    for (const uint8_t value : {10, 64, 120}) {
        keys.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Drain();
        keys = std::make_unique<JackKeyboard>(server.Open("kg-keys"));
        ASSERT_TRUE(keys->Ok());
        EXPECT_TRUE(GainBecomes(value / 127.0, [&] { keys->Send(0xB0, 7, value); })) << "value " << int(value);
    }
    Drain();
    EXPECT_TRUE(gui->errors.empty()) << gui->errors.front();
    midi.reset();
    keys.reset();
    unsetenv("JACK_DEFAULT_SERVER");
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
