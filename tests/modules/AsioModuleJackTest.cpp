#include "AsioModuleFixture.h"
#include "JackTestServer.h"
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

/** The window's part that follows the module's configuration: the status
 *  it shows ("Power On", "Power Off") after each configuration sent, with
 *  how many error texts the window had shown by then. */
class StatusWatch : public CZVNModule {
public:
    StatusWatch(std::shared_ptr<CZVNHostController> controller, const GuiRecorder& texts)
        : CZVNModule(std::move(controller), kAsioKey), texts_(texts)
    {
        RegisterWithController(zvnevent::kGuiConnection);
    }
    ~StatusWatch() override { UnregisterFromController(); }
    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override
    {
        const auto config = std::dynamic_pointer_cast<CZVNConfigMessage>(message);
        CZVNASIOCfg sent;
        if (config && sent.GetDictionary()->DeserializeFromString(config->GetData()) == 0)
            statuses_.emplace_back(texts_.errors.size(), sent.GetRunning() ? "Power On" : "Power Off");
    }
    /** The status shown while error text `index` appeared. */
    std::string StatusWhenShown(size_t index) const
    {
        std::string status = "none";
        for (const auto& [errorsBefore, text] : statuses_)
            if (errorsBefore <= index)
                status = text;
        return status;
    }
    std::string Status() const { return statuses_.empty() ? "none" : statuses_.back().second; }

private:
    const GuiRecorder& texts_;
    std::vector<std::pair<size_t, std::string>> statuses_;
};

struct LostServerCase {
    const char* name;
    bool processing;
};

/** The module on a server that the test stops and brings back under the
 *  same name, with the window's power switch. */
class AsioModuleRestartedServerTest : public AsioModuleJackTest {
protected:
    void TearDown() override
    {
        AsioModuleJackTest::TearDown();
        restartable.reset();
    }
    /** What the window's Power On sends, handled as the engine handles it. */
    void PowerOn() const
    {
        gui->SendEvent(kAsioKey, zvnevent::kAudioInterfaceEvent, zvnevent::kDriverStart);
        PumpFor(milliseconds(50));
    }
    /** Whether the current JACK driver's client is on the restartable server. */
    bool DriverClientOnServer() const
    {
        jack_client_t* probe = Jack() ? restartable->Open("probe") : nullptr;
        if (probe == nullptr)
            return false;
        char* uuid = jack_get_uuid_for_client_name(probe, Jack()->ClientName().c_str());
        const bool found = uuid != nullptr;
        jack_free(uuid);
        jack_client_close(probe);
        return found;
    }
    std::unique_ptr<JackTestServer> restartable;
};

class AsioModuleLostServerTest : public AsioModuleRestartedServerTest,
                                 public testing::WithParamInterface<LostServerCase> { };

// Whether processing ran or not, a server that goes away is reported, the
// window shows processing off beside the report, Power On says why it cannot
// run while the server is away, and the driver rejoins the server when it is
// back: it runs again when it ran, and Power On then runs it.
TEST_P(AsioModuleLostServerTest, ALostServerIsReportedAndRejoinedWhetherProcessingRanOrNot)
{
    restartable = std::make_unique<JackTestServer>();
    if (!restartable->Running())
        GTEST_SKIP() << restartable->Failure();
    InstallJack(restartable->Name());
    Make("JACK");
    StatusWatch window(sides.Gui(), *gui);
    const auto unit = MakeProgram(1.0);
    ASSERT_NE(unit, nullptr);
    if (GetParam().processing) {
        PowerOn();
        ASSERT_TRUE(PumpUntil([&] { return unit->Blocks() > 2; }, kServerWait)) << Seen();
    }

    restartable->Stop();
    ASSERT_TRUE(PumpUntil([&] { return !gui->errors.empty(); }, kServerWait)) << Seen();
    EXPECT_EQ(gui->errors.front(), "Driver JACK has been disconnected!") << Seen();
    EXPECT_EQ(window.StatusWhenShown(0), "Power Off") << "the status beside the report";
    EXPECT_FALSE(module->IsRunning());
    EXPECT_TRUE(module->IsReconnecting());

    PowerOn();
    ASSERT_TRUE(PumpUntil([&] { return gui->errors.size() > 1; }, kServerWait)) << Seen();
    EXPECT_EQ(gui->errors.back(), "Can't initialize the JACK driver!") << Seen();
    EXPECT_EQ(gui->infos.back(), "No JACK server is running") << Seen();
    EXPECT_FALSE(module->IsRunning());
    EXPECT_EQ(window.Status(), "Power Off");
    EXPECT_EQ(configuration->GetRunning(), false);

    ASSERT_TRUE(restartable->Start());
    ASSERT_TRUE(PumpUntil([&] { return !module->IsReconnecting(); }, kServerWait)) << Seen();
    EXPECT_EQ(gui->infos.back(), "Driver JACK is connected again.") << Seen();
    ASSERT_TRUE(module->IsDriverOpen());
    EXPECT_EQ(module->IsRunning(), GetParam().processing) << Seen();
    EXPECT_TRUE(DriverClientOnServer()) << "the driver's client is on the server again";

    PowerOn();
    const long blocks = unit->Blocks();
    EXPECT_TRUE(PumpUntil([&] { return unit->Blocks() > blocks + 2; }, kServerWait)) << Seen();
    EXPECT_TRUE(module->IsRunning());
    EXPECT_EQ(window.Status(), "Power On");
    EXPECT_EQ(gui->errors.size(), 2u) << Seen();
}

// Started while the server is not running (a machine where the user starts
// it later): the silent Null driver stands in, JACK stays the stored choice,
// and the driver joins the server once it runs.
TEST_F(AsioModuleRestartedServerTest, AServerAbsentAtStartIsJoinedOnceItRunsAndStaysChosen)
{
    restartable = std::make_unique<JackTestServer>();
    if (!restartable->Running())
        GTEST_SKIP() << restartable->Failure();
    restartable->Stop();
    const std::string serverName = restartable->Name();
    SetInstalledAsioDrivers({{u"JACK",
                              [serverName] {
                                  AsioJackDriverOptions options;
                                  options.serverName = serverName;
                                  options.clientName = UniqueJackClientName("tonehost");
                                  return std::make_unique<AsioJackDriver>(options);
                              }},
                             {u"Null", [] { return std::make_unique<AsioNullDriver>(); }}});
    Make("JACK");
    EXPECT_EQ(module->GetCurrentDriverName(), "Null") << Seen();
    EXPECT_EQ(configuration->GetCurrentDriverName(), "JACK");
    ASSERT_FALSE(gui->infos.empty()) << Seen();
    EXPECT_EQ(gui->infos.front(), "No JACK server is running") << Seen();
    PowerOn();
    ASSERT_FALSE(gui->errors.empty()) << Seen();
    EXPECT_EQ(gui->errors.back(), "Can't initialize the JACK driver!") << Seen();
    EXPECT_FALSE(module->IsRunning());

    ASSERT_TRUE(restartable->Start());
    ASSERT_TRUE(PumpUntil([&] { return !module->IsReconnecting(); }, kServerWait)) << Seen();
    EXPECT_EQ(gui->infos.back(), "Driver JACK is connected again.") << Seen();
    EXPECT_EQ(module->GetCurrentDriverName(), "JACK");
    EXPECT_EQ(configuration->GetCurrentDriverName(), "JACK");
    EXPECT_TRUE(DriverClientOnServer()) << "the driver's client is on the server";
    const auto unit = MakeProgram(1.0);
    ASSERT_NE(unit, nullptr);
    PowerOn();
    EXPECT_TRUE(PumpUntil([&] { return unit->Blocks() > 2; }, kServerWait)) << Seen();
}

const LostServerCase kLostServerCases[] = {
    {"ProcessingOn", true},
    {"ProcessingOff", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AsioModuleLostServerTest, testing::ValuesIn(kLostServerCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kgtest
