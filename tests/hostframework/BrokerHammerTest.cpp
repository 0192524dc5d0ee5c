#include "MessagingFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kgtest;

namespace {

constexpr int32_t kPerThread = 2000;

/** Counts every numbered event and parameter record that reaches it. */
class Counter : public CZVNModule {
public:
    Counter(std::shared_ptr<CZVNHostController> controller, const std::string& connection, size_t messages,
            size_t records)
        : CZVNModule(std::move(controller), "Counter"), messageCounts(messages), recordCounts(records)
    {
        RegisterWithController(connection);
    }
    ~Counter() override { UnregisterFromController(); }

    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override
    {
        const auto* numbered = dynamic_cast<const CZVNDataEvent<int32_t>*>(message.get());
        if (numbered && numbered->GetValue() >= 0 && size_t(numbered->GetValue()) < messageCounts.size())
            ++messageCounts[size_t(numbered->GetValue())];
        else
            ++strays;
    }
    int32_t SetParameter(const std::string&, int32_t index, double) override
    {
        if (index >= 0 && size_t(index) < recordCounts.size())
            ++recordCounts[size_t(index)];
        else
            ++strays;
        return 0;
    }

    std::vector<int> messageCounts;
    std::vector<int> recordCounts;
    int strays = 0;
};

std::shared_ptr<IZVNMessage> Numbered(int32_t value)
{
    // A category the module base takes and ignores: only counters count it.
    auto event = std::make_shared<CZVNDataEvent<int32_t>>("Engine Connection", "producer", "Broadcast",
                                                          "ChainContentEvent", "Numbered");
    event->SetValue(value);
    return event;
}

void ExpectEachOnce(const std::vector<int>& counts, const char* what)
{
    int missing = 0;
    int repeated = 0;
    for (const int c : counts) {
        missing += c == 0;
        repeated += c > 1;
    }
    EXPECT_EQ(0, missing) << what;
    EXPECT_EQ(0, repeated) << what;
}

// Two producer threads send events and parameter records to the engine broker
// while an "audio" thread drains it every block and the main thread (its
// owner) sends events of its own, ticks the GUI and creates and destroys
// modules. Every event and record must arrive exactly once on each side.
TEST(BrokerHammer, NothingLostOrDuplicatedUnderConcurrentSendsDrainsAndRegistrations)
{
    TwoSides sides;
    const auto engine = sides.Engine();
    Counter engineCounter(engine, zvnevent::kEngineConnection, 3 * kPerThread, 2 * kPerThread);
    Counter guiCounter(sides.Gui(), zvnevent::kGuiConnection, 3 * kPerThread, 2 * kPerThread);

    std::atomic<bool> stopAudio{false};
    std::atomic<int> producersDone{0};
    std::thread audio([&] {
        while (!stopAudio.load(std::memory_order_acquire)) {
            engine->ProcessQueues();
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> producers;
    for (int32_t p = 0; p < 2; ++p) {
        producers.emplace_back([&, p] {
            for (int32_t i = 0; i < kPerThread; ++i) {
                const int32_t n = p * kPerThread + i;
                engine->SendMessage(Numbered(n));
                engine->PostParameter(ZVNParameterMessage("Counter", "producer", "Engine Connection", n, 0.0));
            }
            producersDone.fetch_add(1);
        });
    }

    int32_t own = 0;
    while (producersDone.load() < 2 || own < kPerThread) {
        if (own < kPerThread) {
            engine->SendMessage(Numbered(2 * kPerThread + own));
            ++own;
        }
        RecordingModule churn(engine, "Churn", zvnevent::kEngineConnection);
        sides.gui->Idle();
    }
    for (auto& t : producers)
        t.join();
    stopAudio.store(true, std::memory_order_release);
    audio.join();

    while (engine->GetPendingCount() > 0)
        engine->ProcessQueues();
    while (sides.Gui()->GetPendingCount() > 0)
        sides.gui->Idle();

    ExpectEachOnce(engineCounter.messageCounts, "engine messages");
    ExpectEachOnce(engineCounter.recordCounts, "engine records");
    ExpectEachOnce(guiCounter.messageCounts, "GUI messages");
    ExpectEachOnce(guiCounter.recordCounts, "GUI records");
    EXPECT_EQ(0, engineCounter.strays);
    EXPECT_EQ(0, guiCounter.strays);
}

// Two threads drain the same broker while a third sends: each message is
// dispatched by exactly one of them.
TEST(BrokerHammer, ConcurrentDrainsDispatchEachMessageOnce)
{
    TwoSides sides;
    const auto engine = sides.Engine();
    Counter counter(engine, zvnevent::kEngineConnection, kPerThread, kPerThread);
    std::atomic<bool> stop{false};
    auto drain = [&] {
        while (!stop.load(std::memory_order_acquire))
            engine->ProcessQueues();
    };
    std::thread drainA(drain);
    std::thread drainB(drain);
    std::thread producer([&] {
        for (int32_t i = 0; i < kPerThread; ++i) {
            engine->SendMessage(Numbered(i));
            engine->PostParameter(ZVNParameterMessage("Counter", "producer", "Engine Connection", i, 0.0));
        }
    });
    producer.join();
    stop.store(true, std::memory_order_release);
    drainA.join();
    drainB.join();
    while (engine->GetPendingCount() > 0)
        engine->ProcessQueues();
    ExpectEachOnce(counter.messageCounts, "messages");
    ExpectEachOnce(counter.recordCounts, "records");
}

} // namespace

// Two "audio" threads post rising levels of their own keys, far more than the
// ring holds, while the main thread drains the GUI now and then: levels may
// be dropped, but a key never goes back to an older level, and the last one
// delivered is the last one posted.
TEST(BrokerHammer, LevelsNeverGoBackAndTheLastPostedArrives)
{
    TwoSides sides;
    const auto engine = sides.Engine();
    RecordingModule gui(sides.Gui(), "Meter", zvnevent::kGuiConnection);
    constexpr int32_t kKeys = 8;
    constexpr int32_t kLevels = 20000;
    std::atomic<int> producersDone{0};
    std::vector<std::thread> producers;
    for (int32_t p = 0; p < 2; ++p) {
        producers.emplace_back([&, p] {
            for (int32_t i = 0; i < kLevels; ++i)
                for (int32_t k = 0; k < kKeys; ++k)
                    engine->PostLevel("Meter", "audio", "Engine Connection", p * kKeys + k, double(i));
            producersDone.fetch_add(1);
        });
    }
    while (producersDone.load() < 2) {
        sides.Gui()->ProcessQueues();
        std::this_thread::yield();
    }
    for (auto& t : producers)
        t.join();
    while (sides.Gui()->GetPendingCount() > 0)
        sides.Gui()->ProcessQueues();

    std::vector<double> last(2 * kKeys, -1.0);
    int wentBack = 0;
    for (const auto& [connection, index, value] : gui.parameters) {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 2 * kKeys);
        wentBack += value < last[size_t(index)];
        last[size_t(index)] = value;
    }
    EXPECT_EQ(0, wentBack);
    for (int32_t key = 0; key < 2 * kKeys; ++key)
        EXPECT_EQ(double(kLevels - 1), last[size_t(key)]) << "key " << key;
    EXPECT_EQ(gui.parameters.size() + sides.Gui()->GetDroppedLevelCount(), size_t(2 * kKeys * kLevels));
}
