// The engine drains its queues at the start of every audio block: with
// nothing queued the drain must not allocate: counts the allocations of the
// thread that drains or posts.
#include "MessagingFakes.h"
#include "ThreadAllocations.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(DrainAllocation, EmptyDrainAllocatesNothing)
{
    kgtest::TwoSides sides;
    kgtest::RecordingModule module(sides.Engine(), "A", zvnevent::kEngineConnection);
    // Once used, the queues keep their storage.
    std::thread worker([&] {
        sides.Engine()->SendMessage(
            std::make_shared<CZVNEvent>("Engine Connection", "w", "A", "MIDIInterfaceEvent", "MIDIStart"));
        sides.Engine()->PostParameter(ZVNParameterMessage("A", "w", "GUI Connection", 1, 1.0));
    });
    worker.join();
    sides.Engine()->ProcessQueues();
    ASSERT_EQ(1u, module.messages.size());
    ASSERT_EQ(1u, module.parameters.size());

    const long before = kgtest::ThreadAllocations();
    for (int block = 0; block < 100; ++block)
        sides.Engine()->ProcessQueues();
    EXPECT_EQ(before, kgtest::ThreadAllocations());
}

TEST(DrainAllocation, PostingARecordFromAnotherThreadAllocatesNothing)
{
    kgtest::TwoSides sides;
    kgtest::RecordingModule gui(
        sides.Gui(),
        "<dict><key>Program</key><dict><key>Chain Configs</key><dict><key>Config 000</key></dict></dict></dict>",
        zvnevent::kGuiConnection);
    kgtest::RecordingModule sender(sides.Engine(), gui.GetName(), zvnevent::kEngineConnection);
    long allocations = -1;
    std::thread audio([&] {
        const long before = kgtest::ThreadAllocations();
        for (int k = 0; k < 1000; ++k)
            sender.PostParameter(1283 + (k % 4), k * 0.001);
        allocations = kgtest::ThreadAllocations() - before;
    });
    audio.join();
    EXPECT_EQ(0, allocations);
    sides.Engine()->ProcessQueues(); // the sender never receives its own records
    sides.Gui()->ProcessQueues();
    ASSERT_EQ(1000u, gui.parameters.size());
    EXPECT_EQ(1283 + 999 % 4, std::get<1>(gui.parameters.back()));
    EXPECT_DOUBLE_EQ(0.999, std::get<2>(gui.parameters.back()));
    EXPECT_EQ(0u, sides.Gui()->GetPendingCount());
}

TEST(DrainAllocation, RecordsBeyondTheRingTakeTheQueueAndNoneIsLost)
{
    kgtest::TwoSides sides;
    kgtest::RecordingModule gui(sides.Gui(), "target", zvnevent::kGuiConnection);
    kgtest::RecordingModule sender(sides.Engine(), "target", zvnevent::kEngineConnection);
    const int count = int(CZVNHostController::kParameterRingSize) + 100;
    std::thread worker([&] {
        for (int k = 0; k < count; ++k)
            sender.PostParameter(k, 0.0);
    });
    worker.join();
    sides.Gui()->ProcessQueues();
    ASSERT_EQ(size_t(count), gui.parameters.size());
    EXPECT_EQ(0u, sides.Gui()->GetPendingCount());
}

TEST(DrainAllocation, LevelsBeyondTheRingAllocateNothingAndTheNewestOfEachSurvives)
{
    // The GUI drains only on its idle tick; while it stalls, the audio thread
    // goes on posting levels every block. Once the ring is full they must
    // neither lock nor allocate: each key keeps its newest level, the rest
    // is dropped and counted.
    kgtest::TwoSides sides;
    kgtest::RecordingModule gui(sides.Gui(), "chain", zvnevent::kGuiConnection);
    kgtest::RecordingModule chain(sides.Engine(), "chain", zvnevent::kEngineConnection);
    const int ringSize = int(CZVNHostController::kParameterRingSize);
    const int keys = 4, extra = 1000;
    const int crowd = int(ZVNParameterRing::kLevelSlots) + 10; // distinct keys beyond the level table
    long allocations = -1;
    std::thread audio([&] {
        for (int k = 0; k < ringSize; ++k)
            chain.PostLevel(1283 + k % keys, -1.0); // fills the ring
        const long before = kgtest::ThreadAllocations();
        for (int k = 0; k < extra; ++k)
            chain.PostLevel(1283 + k % keys, double(k));
        for (int k = 0; k < crowd; ++k)
            chain.PostLevel(5000 + k, 1.0);
        allocations = kgtest::ThreadAllocations() - before;
    });
    audio.join();
    EXPECT_EQ(0, allocations);

    sides.Gui()->ProcessQueues();
    std::map<int32_t, double> newest;
    for (const auto& [connection, index, value] : gui.parameters)
        newest[index] = value;
    for (int key = 0; key < keys; ++key)
        EXPECT_DOUBLE_EQ(double(extra - keys + key), newest[1283 + key]) << "key " << key;
    // The table holds the four keys and as many of the crowd as it has room for.
    const size_t tableRoom = ZVNParameterRing::kLevelSlots - keys;
    EXPECT_EQ(size_t(ringSize) + keys + tableRoom, gui.parameters.size());
    EXPECT_EQ(uint64_t(extra - keys + crowd - int(tableRoom)), sides.Gui()->GetDroppedLevelCount());
    EXPECT_EQ(0u, sides.Gui()->GetPendingCount());

    // Drained, the ring takes levels again, and they arrive after the old ones.
    gui.parameters.clear();
    chain.PostLevel(1283, 42.0);
    sides.Gui()->ProcessQueues();
    ASSERT_EQ(1u, gui.parameters.size());
    EXPECT_DOUBLE_EQ(42.0, std::get<2>(gui.parameters.back()));
}

} // namespace
