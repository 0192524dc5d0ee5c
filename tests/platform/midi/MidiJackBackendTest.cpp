// JACK MIDI through the device calls, on a JACK server of the test's own:
// another client's MIDI output is listed as an input device, its control
// changes arrive through the callback, and its going and coming back is
// no error.
#include "JackTestServer.h"
#include "MidiTestSupport.h"
#include "midi/MidiBackend.h"
#include "midi/MidiJackBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kgtest {
namespace {

class MidiJackBackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<JackTestServer>();
        if (!server->Running())
            GTEST_SKIP() << server->Failure();
        setenv("JACK_DEFAULT_SERVER", server->Name().c_str(), 1);
        keys = std::make_unique<JackKeyboard>(server->Open("kg-keys"));
        ASSERT_TRUE(keys->Ok());
        keyboardPort = keys->PortName();
        backend = std::make_shared<MidiJackBackend>(kgtest::UniqueJackClientName("tonehost-midi"));
        SetMidiBackends({backend});
    }
    void TearDown() override
    {
        ResetMidiBackends();
        backend.reset();
        keys.reset();
        server.reset();
        unsetenv("JACK_DEFAULT_SERVER");
    }

    /** The index of the keyboard among the input devices, -1 when absent. */
    int KeyboardIndex()
    {
        const uint32_t count = midiInGetNumDevs();
        const std::u16string wanted(keyboardPort.begin(), keyboardPort.end());
        for (uint32_t i = 0; i < count; ++i) {
            MIDIINCAPSW caps{};
            if (midiInGetDevCapsW(i, &caps, sizeof(caps)) == MMSYSERR_NOERROR && wanted.rfind(caps.szPname, 0) == 0)
                return int(i);
        }
        return -1;
    }

    std::unique_ptr<JackTestServer> server;
    std::unique_ptr<JackKeyboard> keys;
    std::shared_ptr<MidiJackBackend> backend;
    std::string keyboardPort;
    CallbackLog log;
};

TEST_F(MidiJackBackendTest, AControlChangeFromAnotherClientArrives)
{
    const int index = KeyboardIndex();
    ASSERT_GE(index, 0);
    HMIDIIN handle = nullptr;
    ASSERT_EQ(midiInOpen(&handle, uint32_t(index), reinterpret_cast<uintptr_t>(&CallbackLog::Proc),
                         reinterpret_cast<uintptr_t>(&log), CALLBACK_FUNCTION | MIDI_IO_STATUS),
              MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(handle), MMSYSERR_NOERROR);
    // The connection takes effect within a cycle or two; send until heard.
    ASSERT_TRUE(WaitUntil([&] {
        keys->Send(0xB4, 7, 99);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return log.Count(MIM_DATA) > 0;
    }));
    midiInStop(handle);
    for (const auto& call : log.Take()) {
        if (call.message == MIM_DATA) {
            EXPECT_EQ(call.param1, 0x6307B4u);
        }
    }
    EXPECT_EQ(midiInClose(handle), MMSYSERR_NOERROR);
    // The device can be opened again after closing.
    ASSERT_EQ(midiInOpen(&handle, uint32_t(index), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    midiInClose(handle);
}

TEST_F(MidiJackBackendTest, AClientThatGoesAwayAndComesBackIsNoError)
{
    const int index = KeyboardIndex();
    ASSERT_GE(index, 0);
    HMIDIIN handle = nullptr;
    ASSERT_EQ(midiInOpen(&handle, uint32_t(index), reinterpret_cast<uintptr_t>(&CallbackLog::Proc),
                         reinterpret_cast<uintptr_t>(&log), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    midiInStart(handle);
    keys->Close();
    EXPECT_TRUE(WaitUntil([&] { return KeyboardIndex() == -1; }));
    // The backend checks its sources a few times a second: give it a check.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    keys = std::make_unique<JackKeyboard>(server->Open("kg-keys"));
    ASSERT_TRUE(keys->Ok());
    ASSERT_EQ(keys->PortName(), keyboardPort);
    EXPECT_TRUE(WaitUntil([&] {
        keys->Send(0xB0, 1, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return log.Count(MIM_DATA) > 0;
    })) << "the open input hears the keyboard again";
    EXPECT_EQ(log.Count(MIM_ERROR), 0);
    midiInStop(handle);
    EXPECT_EQ(midiInClose(handle), MMSYSERR_NOERROR);
}

TEST_F(MidiJackBackendTest, AServerThatComesBackIsJoinedAgain)
{
    ASSERT_GE(KeyboardIndex(), 0);
    keys.reset();
    server->Stop();
    // The first client opened after the server's return makes libjack delete
    // the clients of the server that died: the backend must not close its
    // own afterwards.
    ASSERT_TRUE(server->Start());
    keys = std::make_unique<JackKeyboard>(server->Open("kg-keys"));
    ASSERT_TRUE(keys->Ok());
    keyboardPort = keys->PortName();
    EXPECT_TRUE(WaitUntil([&] { return KeyboardIndex() >= 0; }, std::chrono::milliseconds(20000)));
}

TEST(MidiJackBackendAlone, WithoutAServerNothingIsListed)
{
    setenv("JACK_DEFAULT_SERVER", "kg-no-such-server", 1);
    auto backend = std::make_shared<MidiJackBackend>(kgtest::UniqueJackClientName("tonehost-midi"));
    EXPECT_TRUE(backend->ListInputs().empty());
    void* token = nullptr;
    EXPECT_EQ(backend->OpenInput("system:midi_capture_1", nullptr, token), MMSYSERR_NODRIVER);
    unsetenv("JACK_DEFAULT_SERVER");
}

} // namespace
} // namespace kgtest
