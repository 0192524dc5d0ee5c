#include "CZVNApplicationConnection.h"
#include "CZVNDataEvent.h"
#include "CZVNHostController.h"
#include "CZVNModule.h"
#include "ZVNEventVocabulary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace {

/** Counts what reaches it. */
class Sink : public CZVNModule {
public:
    explicit Sink(std::shared_ptr<CZVNHostController> controller) : CZVNModule(std::move(controller), "Sink")
    {
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~Sink() override { UnregisterFromController(); }
    void ProcessMessage(const std::shared_ptr<IZVNMessage>&) override { ++messages; }
    int32_t SetParameter(const std::string&, int32_t, double) override
    {
        ++records;
        return 0;
    }
    int64_t messages = 0;
    int64_t records = 0;
};

/** An engine connection built on another thread, so that the benchmark's
 *  thread is a foreign thread to its broker (as the driver's thread is). */
struct ForeignEngine {
    std::unique_ptr<CZVNApplicationConnection> connection;
    std::unique_ptr<Sink> sink;
    ForeignEngine()
    {
        std::thread owner([this] {
            connection = std::make_unique<CZVNApplicationConnection>();
            connection->Start("", false);
            sink = std::make_unique<Sink>(connection->GetController());
        });
        owner.join();
    }
};

constexpr int kBatch = 64;

// A foreign thread sends events (each is queued) and drains them, as a
// worker sends and the audio block drains.
void BM_EventsThroughBrokerFromForeignThread(benchmark::State& state)
{
    ForeignEngine engine;
    const auto broker = engine.connection->GetController();
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            auto event = std::make_shared<CZVNDataEvent<int32_t>>(
                zvnevent::kEngineConnection, "bench", "Sink", zvnevent::kAudioInterfaceEvent, zvnevent::kDriverResync);
            event->SetValue(i);
            broker->SendMessage(event);
        }
        broker->ProcessQueues();
    }
    if (engine.sink->messages != int64_t(state.iterations()) * kBatch)
        state.SkipWithError("messages lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
}
BENCHMARK(BM_EventsThroughBrokerFromForeignThread);

void BM_ParameterRecordsThroughBrokerFromForeignThread(benchmark::State& state)
{
    ForeignEngine engine;
    const auto broker = engine.connection->GetController();
    const ZVNParameterMessage record("Sink", "bench", zvnevent::kGuiConnection, 3, 0.5);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            broker->PostParameter(record);
        broker->ProcessQueues();
    }
    if (engine.sink->records != int64_t(state.iterations()) * kBatch)
        state.SkipWithError("records lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
}
BENCHMARK(BM_ParameterRecordsThroughBrokerFromForeignThread);

// A producer thread sends while the benchmark thread drains, both foreign.
void BM_EventsWithConcurrentProducer(benchmark::State& state)
{
    ForeignEngine engine;
    const auto broker = engine.connection->GetController();
    std::atomic<bool> stop{false};
    std::atomic<int64_t> sent{0};
    std::thread producer([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            broker->SendMessage(std::make_shared<CZVNEvent>(zvnevent::kEngineConnection, "bench", "Sink",
                                                            zvnevent::kMIDIInterfaceEvent, zvnevent::kMIDIStart));
            sent.fetch_add(1, std::memory_order_relaxed);
            if (broker->GetPendingCount() > 4096)
                std::this_thread::yield();
        }
    });
    const int64_t before = engine.sink->messages;
    for (auto _ : state)
        broker->ProcessQueues();
    stop.store(true);
    producer.join();
    state.SetItemsProcessed(engine.sink->messages - before);
}
BENCHMARK(BM_EventsWithConcurrentProducer)->UseRealTime();

// The engine drains its queues at the start of every audio block; most
// blocks find them empty.
void BM_DrainEmptyEngineQueue(benchmark::State& state)
{
    ForeignEngine engine;
    const auto broker = engine.connection->GetController();
    for (auto _ : state)
        broker->ProcessQueues();
}
BENCHMARK(BM_DrainEmptyEngineQueue);

} // namespace

BENCHMARK_MAIN();
