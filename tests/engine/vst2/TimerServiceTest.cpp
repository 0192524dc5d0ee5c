// Editor idle: one timer per open editor, driven by the main thread's timer loop.
#include <gtest/gtest.h>

#include "CZVNVST2PlugIn.h"
#include "FakeVst2Effect.h"
#include "Vst2TestBench.h"
#include "ZVNTimerClient.h"
#include "vst/ThreadTimers.h"

using kgtest::FakeEffects;
using kgtest::FakeEntry;
using Clock = kg::vst::ThreadTimers::Clock;

namespace {

TEST(TimerService, EachOpenEditorGetsItsOwnIdleCalls)
{
    kgtest::Vst2TestBench bench;
    FakeEffects()[1].Reset(2, 2, 1);
    FakeEffects()[2].Reset(2, 2, 1);
    auto first = std::make_shared<CZVNVST2PlugIn>(nullptr, &FakeEntry<1>, bench.broker, "a");
    auto second = std::make_shared<CZVNVST2PlugIn>(nullptr, &FakeEntry<2>, bench.broker, "b");
    ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*first).Open("a"), 0);
    ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*second).Open("b"), 0);
    first->OnFxEditorAttach({0, nullptr});
    first->OnFxEditorAttach({0, nullptr}); // a second open starts no second timer
    second->OnFxEditorAttach({0, nullptr});
    // Three attaches on two wrappers leave two clients in the list, one per wrapper.
    EXPECT_EQ(ZVNTimerClientList().size(), 2u);

    Clock::time_point now = Clock::now();
    for (int tick = 1; tick <= 3; ++tick)
        kg::vst::ThreadTimers::RunDue(now + std::chrono::milliseconds(100 * tick + 1));
    EXPECT_EQ(FakeEffects()[1].idles.load(), 3);
    EXPECT_EQ(FakeEffects()[2].idles.load(), 3);

    first->OnFxEditorClose();
    // After the first editor closes, one RunDue at 1000 ms idles only the second editor, and only
    // once, although several 100 ms steps have passed since 301 ms.
    kg::vst::ThreadTimers::RunDue(now + std::chrono::milliseconds(1000));
    EXPECT_EQ(FakeEffects()[1].idles.load(), 3);
    EXPECT_EQ(FakeEffects()[2].idles.load(), 4);
    EXPECT_EQ(ZVNTimerClientList().size(), 1u);
    // Destroying the wrapper, without closing its editor, removes its timer client as well.
    second.reset();
    EXPECT_TRUE(ZVNTimerClientList().empty()) << "a destroyed wrapper stops its timer";
}

TEST(TimerService, ClientStartsOnceStopsOnceAndIgnoresCallsAfterStopping)
{
    kgtest::Vst2TestBench bench;
    FakeEffects()[1].Reset(2, 2, 1);
    auto wrapper = std::make_shared<CZVNVST2PlugIn>(nullptr, &FakeEntry<1>, bench.broker, "a");
    ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*wrapper).Open("a"), 0);
    wrapper->OnFxEditorAttach({0, nullptr});
    // A second client on the same wrapper, separate from the one that its editor attach created.
    ZVNTimerClient client(wrapper.get(), 100);
    EXPECT_FALSE(client.Stop());
    EXPECT_TRUE(client.Start());
    const uintptr_t id = client.GetTimerId();
    EXPECT_TRUE(client.Start());
    EXPECT_EQ(client.GetTimerId(), id);
    EXPECT_TRUE(client.Stop());
    EXPECT_FALSE(client.IsRunning());
    const int before = FakeEffects()[1].idles.load();
    // Calling the timer procedure directly with the old id after Stop must not reach the effect.
    ZVNTimerProc(id); // a call that was already due when the client stopped
    EXPECT_EQ(FakeEffects()[1].idles.load(), before);
    EXPECT_EQ(kg::vst::ThreadTimers::SetTimer(0, &ZVNTimerProc), 0u);
}

} // namespace
