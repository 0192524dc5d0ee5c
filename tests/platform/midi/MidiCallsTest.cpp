// The device calls over the fake backend: listing, names, opening, the
// callback kinds, and that no callback runs after stop or close.
#include "MidiTestSupport.h"
#include "midi/MidiBackend.h"
#include "midi/MidiFakeBackend.h"

#include <gtest/gtest.h>

namespace kgtest {
namespace {

class MidiCallsTest : public testing::Test {
protected:
    void SetUp() override
    {
        first = std::make_shared<MidiFakeBackend>();
        second = std::make_shared<MidiFakeBackend>();
        SetMidiBackends({first, second});
    }
    void TearDown() override { ResetMidiBackends(); }

    std::u16string InputName(uint32_t index)
    {
        MIDIINCAPSW caps{};
        EXPECT_EQ(midiInGetDevCapsW(index, &caps, sizeof(caps)), MMSYSERR_NOERROR);
        return caps.szPname;
    }

    std::shared_ptr<MidiFakeBackend> first;
    std::shared_ptr<MidiFakeBackend> second;
    CallbackLog log;
};

TEST_F(MidiCallsTest, DevicesOfAllBackendsAreListedInOrder)
{
    first->AddInput("Keys");
    second->AddInput("Pads");
    second->AddOutput("Synth");
    ASSERT_EQ(midiInGetNumDevs(), 2u);
    EXPECT_EQ(InputName(0), u"Keys");
    EXPECT_EQ(InputName(1), u"Pads");
    ASSERT_EQ(midiOutGetNumDevs(), 1u);
    MIDIOUTCAPSW out{};
    EXPECT_EQ(midiOutGetDevCapsW(0, &out, sizeof(out)), MMSYSERR_NOERROR);
    EXPECT_EQ(std::u16string(out.szPname), u"Synth");

    MIDIINCAPSW caps{};
    EXPECT_EQ(midiInGetDevCapsW(2, &caps, sizeof(caps)), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiInGetDevCapsW(0, &caps, 75), MMSYSERR_INVALPARAM);
}

TEST_F(MidiCallsTest, LongNamesAreCutTo31UnitsWithoutSplittingACharacter)
{
    first->AddInput(std::string(40, 'x'));
    first->AddInput(std::string(30, 'x') + "\xF0\x9F\x8E\xB9"); // a keyboard emoji: two units at 30 and 31
    midiInGetNumDevs();
    EXPECT_EQ(InputName(0), std::u16string(31, u'x'));
    EXPECT_EQ(InputName(1), std::u16string(30, u'x'));
}

TEST_F(MidiCallsTest, MessagesArriveOnlyBetweenStartAndStop)
{
    first->AddInput("Keys");
    midiInGetNumDevs();
    HMIDIIN handle = nullptr;
    ASSERT_EQ(midiInOpen(&handle, 0, reinterpret_cast<uintptr_t>(&CallbackLog::Proc), reinterpret_cast<uintptr_t>(&log),
                         CALLBACK_FUNCTION | MIDI_IO_STATUS),
              MMSYSERR_NOERROR);
    first->Send("Keys", 0xB0, 1, 1);
    midiInStart(handle);
    first->Send("Keys", 0xB2, 7, 64);
    first->Send("Keys", 0xB2, 7, 65, true);
    midiInStop(handle);
    first->Send("Keys", 0xB0, 1, 2);
    midiInStart(handle);
    midiInReset(handle);
    first->Send("Keys", 0xB0, 1, 3);
    EXPECT_EQ(midiInClose(handle), MMSYSERR_NOERROR);

    const auto calls = log.Take();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].message, MIM_OPEN);
    EXPECT_EQ(calls[1].message, MIM_DATA);
    EXPECT_EQ(calls[1].param1, 0x4007B2u);
    EXPECT_EQ(calls[2].message, MIM_MOREDATA);
    EXPECT_EQ(calls[3].message, MIM_CLOSE);
    EXPECT_EQ(first->OpenInputCount(), 0);
}

TEST_F(MidiCallsTest, MoreDataIsReportedOnlyWithStatusMessages)
{
    first->AddInput("Keys");
    midiInGetNumDevs();
    HMIDIIN handle = nullptr;
    ASSERT_EQ(midiInOpen(&handle, 0, reinterpret_cast<uintptr_t>(&CallbackLog::Proc), reinterpret_cast<uintptr_t>(&log),
                         CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    midiInStart(handle);
    first->Send("Keys", 0xB0, 1, 1, true);
    midiInClose(handle);
    EXPECT_EQ(log.Count(MIM_MOREDATA), 0u);
    EXPECT_EQ(log.Count(MIM_DATA), 1u);
}

TEST_F(MidiCallsTest, OpeningFailuresAreAnsweredWithTheirCodes)
{
    first->AddInput("Keys");
    first->AddInput("Broken");
    first->FailInputOpen("Broken", MMSYSERR_NODRIVER);
    midiInGetNumDevs();
    HMIDIIN a = nullptr;
    HMIDIIN b = nullptr;
    ASSERT_EQ(midiInOpen(&a, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInOpen(&b, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(midiInOpen(&b, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
    EXPECT_EQ(midiInOpen(&b, 2, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiInOpen(&b, 0, 0, 0, 0x50000), MMSYSERR_INVALFLAG);
    EXPECT_EQ(midiInStart(nullptr), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiInClose(nullptr), MMSYSERR_INVALHANDLE);
    midiInClose(a);
}

TEST_F(MidiCallsTest, ADeviceThatGoesAwayIsReportedAndClosesCleanly)
{
    first->AddInput("Keys");
    midiInGetNumDevs();
    HMIDIIN handle = nullptr;
    ASSERT_EQ(midiInOpen(&handle, 0, reinterpret_cast<uintptr_t>(&CallbackLog::Proc), reinterpret_cast<uintptr_t>(&log),
                         CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    midiInStart(handle);
    first->RemoveInput("Keys");
    EXPECT_EQ(log.Count(MIM_ERROR), 1u);
    EXPECT_FALSE(first->Send("Keys", 0xB0, 1, 1));
    EXPECT_EQ(midiInClose(handle), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInGetNumDevs(), 0u);
}

TEST_F(MidiCallsTest, StopWaitsForACallbackInProgress)
{
    first->AddInput("Keys");
    midiInGetNumDevs();
    struct Slow {
        std::atomic<bool> inside{false};
        std::atomic<bool> finished{false};
        static void Proc(HMIDIIN, uint32_t message, uintptr_t instance, uintptr_t, uintptr_t)
        {
            auto* slow = reinterpret_cast<Slow*>(instance);
            if (message != MIM_DATA)
                return;
            slow->inside.store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            slow->finished.store(true);
        }
    } slow;
    HMIDIIN handle = nullptr;
    ASSERT_EQ(midiInOpen(&handle, 0, reinterpret_cast<uintptr_t>(&Slow::Proc), reinterpret_cast<uintptr_t>(&slow),
                         CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    midiInStart(handle);
    std::thread sender([this] { first->Send("Keys", 0xB0, 1, 1); });
    ASSERT_TRUE(WaitUntil([&] { return slow.inside.load(); }));
    midiInStop(handle);
    EXPECT_TRUE(slow.finished.load());
    sender.join();
    midiInClose(handle);
}

} // namespace
} // namespace kgtest
