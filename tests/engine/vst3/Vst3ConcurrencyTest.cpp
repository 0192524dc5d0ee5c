// Values queued from other threads (the editor's performEdit, parameter
// records) while the audio thread runs blocks: no point is lost or read
// half-written, no queue is freed under a block (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CZVNEffectModuleCfg.h"
#include "CZVNVST3ComponentHandler.h"
#include "CZVNVST3ParameterChanges.h"
#include "CZVNVST3PlugIn.h"
#include "Vst2TestBench.h"

namespace {

// One thread calls performEdit on ids 0 to 3 twenty thousand times. Meanwhile this thread
// repeatedly moves the pending edits into a parameter list, checks it and clears it, as each audio
// block would.
TEST(Vst3Concurrency, EditsWhileBlocksTransferAndClear)
{
    auto* handler = new CZVNVST3ComponentHandler;
    auto* input = new CZVNVST3ParameterChanges;
    handler->Reserve(4);
    input->Reserve(4, 4);
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int i = 0; i < 20000; ++i)
            handler->performEdit(vst3::ParamID(i % 4), double(i % 100) / 100.0);
        done.store(true);
    });
    int transfers = 0;
    // The loop keeps going after done until the handler holds no edits, so edits made just before
    // done are still transferred and checked.
    while (!done.load() || handler->GetEdits()->getParameterCount() != 0) {
        if (handler->TransferEdits(*input))
            ++transfers;
        for (int32_t q = 0; q < input->getParameterCount(); ++q) {
            vst3::IParamValueQueue* queue = input->getParameterData(q);
            ASSERT_NE(queue, nullptr);
            // However many edits of an id arrive between two transfers, its queue holds exactly
            // one point.
            EXPECT_EQ(queue->getPointCount(), 1) << "one point at offset 0 per parameter";
            EXPECT_LT(queue->getParameterId(), 4u);
        }
        // The list is cleared after each round, as after a block, so the next transfer starts from
        // an empty list.
        input->Clear();
    }
    editor.join();
    EXPECT_GT(transfers, 0);
    // Both objects are reference counted, so they are released rather than deleted.
    handler->release();
    input->release();
}

// An audio thread processes blocks without pause, a driver thread sets parameter 3 two thousand
// times, and this thread services the main-thread side in between.
TEST(Vst3Concurrency, ParameterRecordsWhileTheAudioThreadProcesses)
{
    kgtest::Vst2TestBench bench;
    auto unit = std::dynamic_pointer_cast<CZVNVST3PlugIn>(
        bench.host->LoadVst3Module(std::string(KG_VST3_FIXTURES) + "/KGTestGainSplit.vst3", "fx"));
    ASSERT_TRUE(unit) << bench.host->GetLastLoadError();
    unit->Configure(std::make_shared<CZVNEffectModuleCfg>());
    ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*unit).Open("KG Test Gain Split"), 0);
    ASSERT_EQ(unit->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64)), 0);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        // The same bus serves as both input and output of each block.
        CZVNAudioBus<float> bus(0, 48000.0);
        bus.Resize(2, 64, 64);
        while (!stop.load())
            unit->Process(bus, bus);
    });
    std::thread driver([&] {
        for (int i = 0; i < 2000; ++i)
            unit->SetParameter(3, double(i % 10) / 10.0);
    });
    for (int i = 0; i < 200; ++i) {
        unit->ServiceMainThread();
        std::this_thread::yield();
    }
    driver.join();
    stop.store(true);
    audio.join();
    // A last service after both threads have stopped hands over whatever is still pending. The
    // driver's final value is 1999 % 10 / 10 = 0.9, and that is the value read below.
    unit->ServiceMainThread();
    double value = -1.0;
    ASSERT_EQ(unit->GetParameter(3, value), 0);
    EXPECT_NEAR(value, 0.9, 1e-6) << "the last value set is the controller's";
}

} // namespace
