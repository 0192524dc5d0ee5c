// The offline processor on a real engine broker beside the audio module on
// the Null driver: its records, the hold on the driver and the geometry the
// driver gets back, stop and destruction while the worker runs, one run at
// a time.
#include "AsioModuleFixture.h"
#include "JackTestSupport.h"
#include "asio/AsioJackDriver.h"
#include "CZVNOfflineProcessor.h"
#include "CZVNOfflineProcessorCfg.h"
#include "CZVNProgram.h"
#include "CZVNProgramCfg.h"
#include "CZVNSndFileEngine.h"
#include "SoundFileHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

const std::string kOfflineKey = "<dict><key>Offline Processor</key></dict>";

/** The GUI's offline page: records what the processor reports. */
class ProgressRecorder : public CZVNModule {
public:
    explicit ProgressRecorder(std::shared_ptr<CZVNHostController> controller)
        : CZVNModule(std::move(controller), kOfflineKey)
    {
        RegisterWithController(zvnevent::kGuiConnection);
    }
    ~ProgressRecorder() override { UnregisterFromController(); }
    int32_t SetParameter(const std::string&, int32_t index, double value) override
    {
        records.emplace_back(index, value);
        return 0;
    }
    bool Ended() const
    {
        for (const auto& [index, value] : records)
            if (index == 0 && value == 0.0)
                return true;
        return false;
    }
    std::vector<std::pair<int32_t, double>> records;
};

/** Lets the worker through one block at a time once opened. */
struct Gate {
    std::atomic<bool> open{false};
    std::atomic<int> blocks{0};
    void Wait()
    {
        blocks.fetch_add(1);
        while (!open.load())
            std::this_thread::sleep_for(1ms);
    }
};

class OfflineProcessorTest : public kgtest::AsioModuleTest {
protected:
    void SetUp() override
    {
        AsioModuleTest::SetUp();
        Install({{u"Null", AsioNullDriverOptions{}}});
        Make("Null");
        rate = int(Properties()->GetSampleRate());
        program = std::make_shared<CZVNProgram>(sides.Engine());
        ASSERT_EQ(program->Configure(std::make_shared<CZVNProgramCfg>()), 0);
        recorder = std::make_unique<ProgressRecorder>(sides.Gui());
        offline = std::make_unique<CZVNOfflineProcessor>(sides.Engine(), kOfflineKey);
    }
    void TearDown() override
    {
        offline.reset();
        recorder.reset();
        program.reset();
        AsioModuleTest::TearDown();
    }
    void Configure(const std::string& path)
    {
        auto cfg = std::make_shared<CZVNOfflineProcessorCfg>();
        cfg->SetSourceFilePath(path);
        ASSERT_EQ(offline->Configure(cfg), 0);
        offline->SetConfiguration(cfg);
    }
    /** Pumps Qt and both brokers until the worker ended and its end was handled. */
    bool PumpUntilEnded()
    {
        return kgtest::PumpUntil(
            [&] {
                sides.Engine()->ProcessQueues();
                sides.Gui()->ProcessQueues();
                return !offline->IsRunning() && recorder->Ended() && !module->IsHeldForOffline();
            },
            10s);
    }
    std::vector<double> Values(int32_t index) const
    {
        std::vector<double> values;
        for (const auto& [i, v] : recorder->records)
            if (i == index)
                values.push_back(v);
        return values;
    }

    kgtest::TempDir dir;
    int rate = 0;
    std::shared_ptr<CZVNProgram> program;
    std::unique_ptr<ProgressRecorder> recorder;
    std::unique_ptr<CZVNOfflineProcessor> offline;
};

TEST_F(OfflineProcessorTest, ARunHoldsTheDriverReportsEachBlockAndGivesTheDriverItsGeometryBack)
{
    const std::string path = dir.folder() + "take.wav";
    kgtest::WriteTone(path, 20000, rate);
    Configure(path);
    ASSERT_EQ(module->StartDriver(), 0);
    const int32_t liveBlock = Properties()->GetBufferSize();
    const int propsBefore = gui->propsChanged;
    Gate gate;
    offline->SetBlockSink([&](const CZVNAudioBus<float>&) { gate.Wait(); });

    ASSERT_EQ(offline->StartExport(), 0) << offline->GetLastError();
    // While the worker runs the program, the driver neither runs nor starts,
    // and a second start is refused.
    EXPECT_FALSE(module->IsRunning());
    EXPECT_TRUE(module->IsHeldForOffline());
    EXPECT_EQ(module->StartDriver(), CZVNAsioInterface::kNotReady);
    EXPECT_EQ(offline->StartExport(), 1);
    EXPECT_EQ(gui->propsChanged, propsBefore + 1) << "the run announces its own geometry";
    EXPECT_EQ(module->GetAnnouncedProperties()->GetBufferSize(), 8192);

    gate.open = true;
    ASSERT_TRUE(PumpUntilEnded());
    EXPECT_EQ(gate.blocks.load(), 3);
    EXPECT_EQ(Values(1), std::vector<double>{3.0}) << "Track Frames: the blocks the run delivers";
    EXPECT_EQ(Values(2), (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(Values(3), std::vector<double>{1.0});
    EXPECT_TRUE(Values(4).empty());
    EXPECT_EQ(recorder->records.back(), std::make_pair(0, 0.0));
    // Progress never passes 100 %: the last block is the last of Track Frames.
    EXPECT_LT(Values(2).back(), Values(1).front());

    // Afterwards the driver runs again on its own geometry.
    EXPECT_TRUE(module->IsRunning());
    EXPECT_EQ(gui->propsChanged, propsBefore + 2);
    EXPECT_EQ(module->GetAnnouncedProperties()->GetBufferSize(), liveBlock);
    EXPECT_EQ(*module->GetAnnouncedProperties(), *Properties());
}

TEST_F(OfflineProcessorTest, AStopWaitsForTheWorkerAndReportsOnlyProcessingZero)
{
    const std::string path = dir.folder() + "long.wav";
    kgtest::WriteTone(path, 8192 * 20, rate);
    Configure(path);
    Gate gate;
    offline->SetBlockSink([&](const CZVNAudioBus<float>&) { gate.Wait(); });
    ASSERT_EQ(offline->StartExport(), 0);
    ASSERT_TRUE(kgtest::PumpUntil([&] { return gate.blocks.load() == 1; }, 5s));
    std::thread opener([&] {
        std::this_thread::sleep_for(20ms);
        gate.open = true;
    });
    offline->SetParameter(zvnevent::kGuiConnection, 0, 0.0);
    opener.join();
    EXPECT_FALSE(offline->IsRunning());
    EXPECT_FALSE(module->IsHeldForOffline());
    ASSERT_TRUE(PumpUntilEnded());
    EXPECT_TRUE(Values(3).empty());
    EXPECT_TRUE(Values(4).empty());
    EXPECT_LE(Values(2).size(), 2u);

    // The module is idle again and runs the file once more.
    gate.blocks = 0;
    recorder->records.clear();
    ASSERT_EQ(offline->StartExport(), 0);
    ASSERT_TRUE(PumpUntilEnded());
    EXPECT_EQ(gate.blocks.load(), 20);
    EXPECT_EQ(Values(3), std::vector<double>{1.0});
}

TEST_F(OfflineProcessorTest, DestroyingTheModuleMidRunJoinsTheWorker)
{
    const std::string path = dir.folder() + "long.wav";
    kgtest::WriteTone(path, 8192 * 20, rate);
    Configure(path);
    Gate gate;
    offline->SetBlockSink([&](const CZVNAudioBus<float>&) { gate.Wait(); });
    ASSERT_EQ(offline->StartExport(), 0);
    std::thread opener([&] {
        std::this_thread::sleep_for(20ms);
        gate.open = true;
    });
    offline.reset();
    opener.join();
    EXPECT_FALSE(module->IsHeldForOffline());
    kgtest::PumpFor(20ms);
}

TEST_F(OfflineProcessorTest, AFileThatCannotBeReadStartsNothing)
{
    const std::string path = dir.folder() + "empty.wav";
    kgtest::WriteWavHeader(path, 48000, 2, 0, 0);
    Configure(path);
    const int propsBefore = gui->propsChanged;
    EXPECT_EQ(offline->StartExport(), 1);
    EXPECT_NE(offline->GetLastError().find("no audio frames"), std::string::npos) << offline->GetLastError();
    EXPECT_FALSE(offline->IsRunning());
    EXPECT_FALSE(module->IsHeldForOffline());
    kgtest::PumpFor(20ms);
    sides.Gui()->ProcessQueues();
    EXPECT_EQ(gui->propsChanged, propsBefore);
    EXPECT_TRUE(recorder->records.empty());

    // Without any path there is no sound file at all.
    CZVNOfflineProcessor bare(sides.Engine(), "<dict><key>Bare</key></dict>");
    bare.Configure(std::make_shared<CZVNOfflineProcessorCfg>());
    EXPECT_EQ(bare.StartExport(), 1);
    EXPECT_EQ(bare.GetSoundFile(), nullptr);
}

TEST_F(OfflineProcessorTest, AFailedReadTellsWhetherTheFilesVolumeIsStillThere)
{
    // The file is cut short (and its folder taken away) while the worker
    // waits in its first block: the next read comes up short.
    for (const bool folderGone : {false, true}) {
        SCOPED_TRACE(folderGone);
        const std::filesystem::path folder = dir.path() / (folderGone ? "gone" : "kept");
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "take.wav").string();
        kgtest::WriteTone(path, 8192 * 20, rate);
        Configure(path);
        recorder->records.clear();
        Gate gate;
        offline->SetBlockSink([&](const CZVNAudioBus<float>&) { gate.Wait(); });
        ASSERT_EQ(offline->StartExport(), 0) << offline->GetLastError();
        ASSERT_TRUE(kgtest::PumpUntil([&] { return gate.blocks.load() == 1; }, 5s));
        std::filesystem::resize_file(path, 44 + 8192 * 4);
        if (folderGone)
            std::filesystem::remove_all(folder);
        gate.open = true;
        ASSERT_TRUE(PumpUntilEnded());
        EXPECT_EQ(Values(4), std::vector<double>{folderGone ? 2.0 : 1.0});
        EXPECT_TRUE(Values(3).empty());
        EXPECT_EQ(recorder->records.back(), std::make_pair(0, 0.0));
    }

    struct Case {
        const char* path;
        const char* volume;
    };
    for (const Case& c : {Case{"D:\\takes\\a.wav", "D:"}, Case{"/media/stick/takes/a.wav", "/media/stick/takes/"},
                          Case{"takes/a.wav", "takes"}})
        EXPECT_EQ(CZVNOfflineProcessor::VolumeOf(c.path), c.volume) << c.path;
}

// On the JACK server, with the one program the driver and the worker share:
// the live driver delivers no block while the worker runs the file, and runs
// on at the server's own period afterwards.
// (A suite of its own: the ThreadSanitizer pass runs the races above, not the
// live server.)
class OfflineProcessorJackTest : public OfflineProcessorTest { };

TEST_F(OfflineProcessorJackTest, TheLiveDriverPausesForTheRunAndRunsOnAtItsOwnPeriod)
{
    if (!kgtest::JackServerAnswers())
        GTEST_SKIP() << "no JACK server is running (scripts/with-services starts one)";
    offline.reset();
    program.reset();
    module->ExitDriver();
    site.module.store(nullptr);
    module.reset();
    SetInstalledAsioDrivers({{u"JACK", [] {
                                  AsioJackDriverOptions options;
                                  options.clientName = kgtest::UniqueJackClientName("tonehost");
                                  return std::make_unique<AsioJackDriver>(options);
                              }}});
    Make("JACK");
    module->SetConfiguration(configuration);
    ASSERT_TRUE(module->IsDriverOpen());
    auto unit = MakeProgram(1.0);
    ASSERT_TRUE(unit);
    offline = std::make_unique<CZVNOfflineProcessor>(sides.Engine(), kOfflineKey);
    const int32_t period = Properties()->GetBufferSize();
    const std::string path = dir.folder() + "take.wav";
    kgtest::WriteTone(path, 20000, int(Properties()->GetSampleRate()));
    Configure(path);
    ASSERT_EQ(module->StartDriver(), 0);
    ASSERT_TRUE(kgtest::PumpUntil([&] { return unit->Blocks() > 4; }, 3s));

    Gate gate;
    offline->SetBlockSink([&](const CZVNAudioBus<float>&) { gate.Wait(); });
    ASSERT_EQ(offline->StartExport(), 0) << offline->GetLastError();
    ASSERT_TRUE(kgtest::PumpUntil([&] { return gate.blocks.load() == 1; }, 5s));
    const long heldAt = unit->Blocks();
    kgtest::PumpFor(200ms);
    EXPECT_EQ(unit->Blocks(), heldAt) << "the live driver ran the program during the offline run";
    gate.open = true;
    ASSERT_TRUE(PumpUntilEnded());
    EXPECT_EQ(Values(3), std::vector<double>{1.0});
    EXPECT_TRUE(module->IsRunning());
    ASSERT_TRUE(kgtest::PumpUntil([&] { return unit->Blocks() > heldAt + 6; }, 3s));
    EXPECT_EQ(module->GetAnnouncedProperties()->GetBufferSize(), period);
    EXPECT_EQ(module->StopDriver(), 0);
}

} // namespace
