// ALSA sequencer input through the device calls: a second sequencer client
// of the test's own plays the keyboard. Skipped where the machine has no
// sequencer.
#include "MidiTestSupport.h"
#include "midi/MidiAlsaBackend.h"
#include "midi/MidiBackend.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <unistd.h>

namespace kgtest {
namespace {

class MidiAlsaBackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (access("/dev/snd/seq", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no ALSA sequencer on this machine (/dev/snd/seq; load snd-seq to run this test)";
        ASSERT_GE(snd_seq_open(&keys, "default", SND_SEQ_OPEN_OUTPUT, 0), 0);
        snd_seq_set_client_name(keys, "kg-keys");
        port = snd_seq_create_simple_port(keys, "kg-keys out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        ASSERT_GE(port, 0);
        backend = std::make_shared<MidiAlsaBackend>();
        ASSERT_TRUE(backend->Available());
        SetMidiBackends({backend});
    }
    void TearDown() override
    {
        ResetMidiBackends();
        backend.reset();
        if (keys)
            snd_seq_close(keys);
    }
    int KeyboardIndex()
    {
        const uint32_t count = midiInGetNumDevs();
        for (uint32_t i = 0; i < count; ++i) {
            MIDIINCAPSW caps{};
            if (midiInGetDevCapsW(i, &caps, sizeof(caps)) == MMSYSERR_NOERROR &&
                std::u16string(caps.szPname) == u"kg-keys out")
                return int(i);
        }
        return -1;
    }
    void SendControl(int channel, int controller, int value)
    {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_source(&event, port);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        snd_seq_ev_set_controller(&event, channel, controller, value);
        snd_seq_event_output_direct(keys, &event);
    }

    snd_seq_t* keys = nullptr;
    int port = -1;
    std::shared_ptr<MidiAlsaBackend> backend;
    CallbackLog log;
};

TEST_F(MidiAlsaBackendTest, AControlChangeFromAnotherClientArrivesAndItsExitIsReported)
{
    const int index = KeyboardIndex();
    ASSERT_GE(index, 0);
    HMIDIIN handle = nullptr;
    ASSERT_EQ(midiInOpen(&handle, uint32_t(index), reinterpret_cast<uintptr_t>(&CallbackLog::Proc),
                         reinterpret_cast<uintptr_t>(&log), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    midiInStart(handle);
    SendControl(3, 7, 99);
    ASSERT_TRUE(WaitUntil([&] { return log.Count(MIM_DATA) == 1; }));
    EXPECT_EQ(log.Take().back().param1, 0x6307B3u);
    snd_seq_close(keys);
    keys = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return log.Count(MIM_ERROR) == 1; }));
    EXPECT_EQ(midiInClose(handle), MMSYSERR_NOERROR);
}

} // namespace
} // namespace kgtest
