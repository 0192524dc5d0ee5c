// The audio module with a driver that calls back from its own thread while
// the main thread changes programs, block sizes and answers resets. Runs
// under ThreadSanitizer (scripts/test).
#include "AsioModuleFixture.h"

#include <thread>

namespace kgtest {
namespace {

using std::chrono::milliseconds;

TEST(AsioModuleConcurrency, BlocksRunOnWhileTheMainThreadReconfiguresTheModule)
{
    App();
    // One broker without a GUI side: the test is about the driver thread.
    auto broker = std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
    AsioNullDriverOptions options;
    options.clockMicroseconds = 500;
    options.resetEveryBlocks = 150;
    SetInstalledAsioDrivers({{u"Null", [options] { return std::make_unique<AsioNullDriver>(options); }}});
    auto configuration = std::make_shared<CZVNASIOCfg>();
    configuration->SetAudioProperties(std::make_shared<CZVNAudioPropertiesCfg>());
    configuration->SetCurrentDriverName("Null");
    TestSite site;
    auto module = std::make_shared<CZVNAsioInterface>(&site, broker, kAsioKey);
    site.module.store(module);
    ASSERT_EQ(module->Configure(configuration), 0);

    // Two default programs, switched while blocks run.
    auto host = std::make_unique<StandInPlugInHost>(broker);
    const auto configurationA = DefaultProgramConfiguration(0.5);
    const auto configurationB = DefaultProgramConfiguration(2.0);
    auto programA = std::make_shared<CZVNProgram>(broker);
    ASSERT_EQ(programA->Configure(configurationA), 0);
    programA->SetConfiguration(configurationA);
    auto programB = std::make_shared<CZVNProgram>(broker, "Program B");
    ASSERT_EQ(programB->Configure(configurationB), 0);
    programB->SetConfiguration(configurationB);
    const auto unitA = GainUnitOf(*programA, 0.5);
    const auto unitB = GainUnitOf(*programB, 2.0);
    ASSERT_TRUE(unitA && unitB);
    site.program = programA;
    module->SetConfiguration(configuration);
    ASSERT_EQ(module->StartDriver(), 0);
    const auto blocks = [&] { return unitA->Blocks() + unitB->Blocks(); };

    const auto until = std::chrono::steady_clock::now() + milliseconds(600);
    int round = 0;
    while (std::chrono::steady_clock::now() < until) {
        PumpFor(milliseconds(5));
        site.program = (++round % 2) ? programB : programA;
        module->SetConfiguration(configuration);
        // A parameter record from another thread, applied by the main thread.
        std::thread([&] { module->SendParameter(kAsioKey, 99, 0.0); }).join();
        if (round % 20 == 0)
            module->SetParameter("", 2, round % 40 == 0 ? 64.0 : 128.0);
        if (round % 35 == 0)
            module->SetParameter("", 1, round % 70 == 0 ? 48000.0 : 96000.0);
    }
    EXPECT_TRUE(module->IsRunning());
    const long before = blocks();
    EXPECT_GT(before, 100);
    EXPECT_TRUE(PumpUntil([&] { return blocks() > before + 20; }, milliseconds(2000)))
        << "blocks flow after the last change";
    module->ExitDriver();
    site.module.store(nullptr);
    module.reset();
    site.program.reset();
    programA.reset();
    programB.reset();
    host.reset();
    ResetInstalledAsioDrivers();
}

} // namespace
} // namespace kgtest
