#include "AsioModuleFixture.h"
#include "JackTestSupport.h"
#include "asio/AsioJackDriver.h"

namespace kgtest {
namespace {

using std::chrono::milliseconds;

class AsioModuleJackTest : public AsioModuleTest {
protected:
    void TearDown() override
    {
        // The module closes its client before the server ends: a client
        // closed while its server is going away can hang inside libjack.
        AsioModuleTest::TearDown();
        server.reset();
    }
    /** Starts a private server under `tag`; false when jackd could not. */
    bool StartServer(const std::string& tag)
    {
        server = std::make_unique<PrivateJackServer>(tag);
        return server->Running();
    }
    /** The built-in "JACK" driver, joined to `serverName` (the default when
     *  empty). */
    static void InstallJack(const std::string& serverName = {})
    {
        SetInstalledAsioDrivers({{u"JACK", [serverName] {
                                      AsioJackDriverOptions options;
                                      options.serverName = serverName;
                                      options.clientName = UniqueJackClientName("tonehost");
                                      return std::make_unique<AsioJackDriver>(options);
                                  }}});
    }
    AsioJackDriver* Jack() const { return dynamic_cast<AsioJackDriver*>(GetCurrentAsioDriver()); }
    std::unique_ptr<PrivateJackServer> server;
    /** What the module showed and where it stands, for a failure's message. */
    std::string Seen() const
    {
        std::string text = "running " + std::to_string(module && module->IsRunning()) + ", period " +
                           std::to_string(module ? module->GetBufferSize() : 0) + ", texts:";
        for (const std::string& error : gui->errors)
            text += " [" + error + "]";
        for (const std::string& info : gui->infos)
            text += " (" + info + ")";
        return text;
    }
    /** Connects the probe around the module's first channel. */
    static void Wire(ImpulseProbe& probe, const std::string& client)
    {
        ASSERT_EQ(jack_connect(probe.Client(), probe.SourcePort().c_str(), (client + ":in_1").c_str()), 0);
        ASSERT_EQ(jack_connect(probe.Client(), (client + ":out_1").c_str(), probe.SinkPort().c_str()), 0);
    }
};

// A test client plays an impulse into the running module and listens to
// its output: the program's gain, one period late. On a server of the test's
// own: clients that other tests start and end on the shared server can leave
// it dropping cycles for seconds.
TEST_F(AsioModuleJackTest, AnImpulseCrossesTheProgramWithItsGainOnePeriodLate)
{
    if (!StartServer("module-impulse"))
        GTEST_SKIP() << server->Failure();
    InstallJack(server->Name());
    Make("JACK");
    ASSERT_TRUE(module->IsDriverOpen());
    const auto unit = MakeProgram(0.5);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Properties()->GetSampleFormat(), "32 bit float LSB");
    EXPECT_EQ(Properties()->GetInputChannels(), (ZVNTextMap{{0, "in_1"}, {1, "in_2"}}));
    const int32_t period = Properties()->GetBufferSize();
    ASSERT_EQ(module->StartDriver(), 0);
    ImpulseProbe probe(server->Name());
    ASSERT_TRUE(probe.Ok());
    Wire(probe, Jack()->ClientName());
    ASSERT_TRUE(PumpUntil([&] { return unit->Blocks() > 4; }, kServerWait));
    EXPECT_EQ(probe.UsualDelay(0.8f, 17), period);
    EXPECT_FLOAT_EQ(probe.HeardValue(), 0.4f);
    // The blocks' share of real time is measured once a second.
    EXPECT_TRUE(PumpUntil([&] { return module->GetProcessingLoad() > 0.0; }, milliseconds(2500)));
    EXPECT_LT(module->GetProcessingLoad(), 0.5);
    EXPECT_EQ(module->StopDriver(), 0);
    EXPECT_EQ(module->GetProcessingLoad(), 0.0);
}

// The server's period changes under the running module: the reset request
// reopens the driver on the main thread (never inside its own callback) and
// the module runs on at the new period.
TEST_F(AsioModuleJackTest, APeriodChangeReopensTheDriverAndRunsOn)
{
    if (!StartServer("module-period"))
        GTEST_SKIP() << server->Failure();
    InstallJack(server->Name());
    Make("JACK");
    const auto unit = MakeProgram(1.0);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(module->StartDriver(), 0);
    ASSERT_TRUE(PumpUntil([&] { return unit->Blocks() > 2; }, kServerWait)) << Seen();
    ImpulseProbe probe(server->Name());
    ASSERT_TRUE(probe.Ok());
    const int before = gui->propsChanged;
    ASSERT_EQ(jack_set_buffer_size(probe.Client(), 128), 0);
    ASSERT_TRUE(PumpUntil([&] { return gui->propsChanged > before; }, kServerWait)) << Seen();
    EXPECT_EQ(Properties()->GetBufferSize(), 128);
    EXPECT_EQ(module->GetBufferSize(), 128);
    EXPECT_TRUE(module->IsRunning()) << Seen();
    const long blocks = unit->Blocks();
    EXPECT_TRUE(PumpUntil([&] { return unit->Blocks() > blocks + 2; }, kServerWait)) << Seen();
    Wire(probe, Jack()->ClientName());
    EXPECT_EQ(probe.UsualDelay(0.5f, 3), 128);
    EXPECT_TRUE(gui->errors.empty()) << Seen();
}

TEST_F(AsioModuleJackTest, AKilledServerIsReportedAsADisconnectNotCrashedOn)
{
    if (!StartServer("module-kill"))
        GTEST_SKIP() << server->Failure();
    InstallJack(server->Name());
    Make("JACK");
    const auto unit = MakeProgram(1.0);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(module->StartDriver(), 0);
    ASSERT_TRUE(PumpUntil([&] { return unit->Blocks() > 2; }, kServerWait));
    server->Kill();
    ASSERT_TRUE(PumpUntil([&] { return !gui->errors.empty(); }, kServerWait));
    EXPECT_EQ(gui->errors.front(), "Driver JACK has been disconnected!");
    EXPECT_FALSE(module->IsRunning());
    EXPECT_EQ(configuration->GetRunning(), false);
    EXPECT_EQ(module->StartDriver(), CZVNAsioInterface::kStartFailed);
    EXPECT_EQ(module->ChangeDriver("JACK"), CZVNAsioInterface::kLoadFailed);
    EXPECT_EQ(gui->errors.back(), "Can't initialize the JACK driver!");
    EXPECT_EQ(gui->infos.back(), "No JACK server is running");
}

} // namespace
} // namespace kgtest
