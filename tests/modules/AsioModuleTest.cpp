/*
 * Exercises the ASIO module against Null drivers that the fixture installs. Install registers
 * named drivers with their options, and Make builds the module for a chosen driver name. Each test
 * then reads back the shared configuration, the published audio properties and what the GUI side
 * recorded as errors, infos and property changes. Block runs one audio callback by hand through
 * the Null driver's double buffer, so signal tests can trace a sample from input to output block
 * by block. Work done off the test thread is awaited with PumpUntil under a time limit.
 */
#include "AsioModuleFixture.h"

#include <cstring>

namespace kgtest {
namespace {

// Starts from default options and applies the optional tweak, so a test names only the field it
// changes; an empty function leaves every default.
AsioNullDriverOptions Options(std::function<void(AsioNullDriverOptions&)> change = {})
{
    AsioNullDriverOptions options;
    if (change)
        change(options);
    return options;
}

// One block through the Null driver: `input` (floats, channel 0) goes in,
// channel `channel`'s output of the same block comes back as floats.
std::vector<float> Block(AsioNullDriver& driver, const std::vector<float>& input, int32_t channel = 0)
{
    // NextIndex is the half of the double buffer the next Step processes; input and output are
    // both read and written in that same half.
    const int32_t half = driver.NextIndex();
    const auto frames = static_cast<size_t>(driver.CreatedBufferSize());
    std::vector<float> in(frames, 0.0f);
    // Input shorter than the block is zero-padded and longer input is cut, so `{}` feeds a silent
    // block.
    std::copy_n(input.begin(), std::min(frames, input.size()), in.begin());
    std::memcpy(driver.Buffer(true, 0, half), in.data(), frames * sizeof(float));
    // A failed Step is flagged but the block is still returned, so the caller's comparison also
    // runs.
    EXPECT_TRUE(driver.Step());
    std::vector<float> out(frames);
    std::memcpy(out.data(), driver.Buffer(false, channel, half), frames * sizeof(float));
    return out;
}

// `at` must be below `frames`, since the index is not checked.
std::vector<float> Impulse(float value, size_t at, size_t frames = 64)
{
    std::vector<float> signal(frames, 0.0f);
    signal[at] = value;
    return signal;
}

TEST_F(AsioModuleTest, ConfigureOpensTheConfiguredDriverAndPublishesItsProperties)
{
    // Input channel 1 of "Null" is marked inactive, so it is published as "Not active" while both
    // outputs keep their names.
    Install({{u"Null", Options([](auto& o) { o.inactiveChannels = {1}; })}, {u"Second", Options()}});
    Make("Null");
    EXPECT_TRUE(module->IsDriverOpen());
    EXPECT_FALSE(module->IsRunning());
    EXPECT_EQ(configuration->GetDriverNames(), (std::vector<std::string>{"Null", "Second"}));
    EXPECT_EQ(configuration->GetCurrentDriverName(), "Null");
    EXPECT_EQ(module->GetCurrentDriverName(), "Null");
    const auto properties = Properties();
    EXPECT_EQ(properties->GetSampleRate(), 48000.0);
    EXPECT_EQ(properties->GetBufferSize(), 64);
    EXPECT_EQ(properties->GetInputLatency(), 64);
    EXPECT_EQ(properties->GetOutputLatency(), 64);
    EXPECT_EQ(properties->GetSampleFormat(), "32 bit float LSB");
    EXPECT_EQ(properties->GetInputChannels(), (ZVNTextMap{{0, "Null In 1"}, {1, "Not active"}}));
    EXPECT_EQ(properties->GetOutputChannels(), (ZVNTextMap{{0, "Null Out 1"}, {1, "Null Out 2"}}));
    EXPECT_EQ(properties->GetSupportedSampleRates(), (std::vector<int32_t>{44100, 48000, 88200, 96000}));
    // Opening publishes the properties exactly once.
    EXPECT_EQ(gui->propsChanged, 1);
    EXPECT_TRUE(gui->errors.empty());
}

TEST_F(AsioModuleTest, ADriverThatRejectsItsOwnRateRunsAt44100OrFails)
{
    // "Odd" rejects its own rate 12345 but offers the default rate list, so the module falls back
    // to 44100. "Stubborn" offers only 48000, so neither its own rate nor 44100 can be set.
    Install({{u"Odd", Options([](auto& o) { o.sampleRate = 12345; })}, {u"Stubborn", Options([](auto& o) {
                                                                            o.sampleRate = 12345;
                                                                            o.sampleRates = {48000};
                                                                        })}});
    Make("Odd");
    EXPECT_EQ(Properties()->GetSampleRate(), 44100.0);
    // A driver change, unlike start-up, reports its failure to the GUI and leaves no driver open.
    EXPECT_EQ(module->ChangeDriver("Stubborn"), CZVNAsioInterface::kLoadFailed);
    EXPECT_FALSE(module->IsDriverOpen());
    EXPECT_EQ(gui->errors, (std::vector<std::string>{"Can't initialize the Stubborn driver!"}));
}

// The audio page of the preferences, as far as this module meets it.
class AudioPageRecorder : public CZVNModule {
public:
    // Registers for audio interface events on the GUI connection under the ASIO key, the way the
    // preferences page does.
    explicit AudioPageRecorder(std::shared_ptr<CZVNHostController> controller)
        : CZVNModule(std::move(controller), kAsioKey)
    {
        AddEventName(zvnevent::kAudioInterfaceEvent);
        RegisterWithController(zvnevent::kGuiConnection);
    }
    // Unregisters on destruction because the recorder lives on the test's stack while the
    // controller outlives it.
    ~AudioPageRecorder() override { UnregisterFromController(); }
    void OnDriverInitFail() override { ++failures; }
    void Choose(const std::string& driver)
    {
        // The driver name travels as a kDriverInit data event, the same request the page makes
        // when the user picks a driver.
        auto event = std::make_shared<CZVNDataEvent<std::string>>(
            zvnevent::kGuiConnection, GetId(), kAsioKey, zvnevent::kAudioInterfaceEvent, zvnevent::kDriverInit);
        event->SetValue(driver);
        GetController()->SendMessage(event);
    }
    int failures = 0;
};

TEST_F(AsioModuleTest, AChosenDriverThatFailsIsReportedToThePageThatChoseIt)
{
    // The counter must rise for the failing choice only, and the error text must also reach the
    // GUI.
    Install({{u"Null", Options()}, {u"Broken", Options([](auto& o) { o.failInit = true; })}});
    Make("Null");
    AudioPageRecorder page(sides.Gui());
    page.Choose("Broken");
    EXPECT_EQ(page.failures, 1);
    EXPECT_EQ(gui->errors, (std::vector<std::string>{"Can't initialize the Broken driver!"}));
    page.Choose("Null");
    EXPECT_EQ(page.failures, 1) << "a driver that opens is no failure";
    EXPECT_TRUE(module->IsDriverOpen());
}

TEST_F(AsioModuleTest, StartUpFallsBackToTheFirstDriverThatOpens)
{
    Install({{u"Broken", Options([](auto& o) { o.failInit = true; })}, {u"Null", Options()}});
    // "Missing" is not installed and "Broken" fails, so start-up walks on to "Null" and rewrites
    // the stored name. Compare the next test, where the stored choice is installed and is kept.
    Make("Missing");
    EXPECT_EQ(configuration->GetCurrentDriverName(), "Null");
    EXPECT_TRUE(module->IsDriverOpen());
    EXPECT_TRUE(gui->errors.empty()) << "a failing configured driver is not reported at start-up";
}

// The chosen driver cannot open at start (its device is off, as a JACK
// server that is not running): the first driver that opens stands in for the
// run, the choice stays stored, nothing the user or the preferences do
// meanwhile replaces it, and the chosen driver takes over once it opens.
TEST_F(AsioModuleTest, AChosenDriverThatCannotOpenAtStartStaysChosenAndTakesOverWhenItOpens)
{
    // The flag is shared by pointer, so the factory, which runs each time the driver is created,
    // sees the later store that switches the device on.
    auto switchedOff = std::make_shared<std::atomic<bool>>(true);
    SetInstalledAsioDrivers({{u"Device",
                              [switchedOff] {
                                  return std::make_unique<AsioNullDriver>(Options([&](auto& o) {
                                      o.name = "Device";
                                      o.failInit = switchedOff->load();
                                  }));
                              }},
                             {u"Null", [] { return std::make_unique<AsioNullDriver>(); }}});
    Make("Device");
    EXPECT_EQ(configuration->GetCurrentDriverName(), "Device") << "the choice is what is stored";
    EXPECT_EQ(module->GetCurrentDriverName(), "Null");
    EXPECT_TRUE(module->IsDriverOpen());
    EXPECT_TRUE(module->IsReconnecting());
    EXPECT_TRUE(gui->errors.empty()) << "a failing configured driver is not reported at start-up";

    // The preferences handed out again, a reset, Power On: the stand-in runs
    // on, and Power On says why the chosen driver cannot run.
    module->SetConfiguration(configuration);
    EXPECT_EQ(module->ReinitDriver(), 0);
    EXPECT_TRUE(gui->errors.empty());
    // Power On tries the stored choice, fails with kLoadFailed, and now reports it, unlike
    // start-up. The info carries the failing driver's own reason.
    EXPECT_EQ(module->StartProcessing(), CZVNAsioInterface::kLoadFailed);
    EXPECT_EQ(gui->errors, (std::vector<std::string>{"Can't initialize the Device driver!"}));
    ASSERT_FALSE(gui->infos.empty());
    EXPECT_EQ(gui->infos.back(), "The Null device is switched off");
    EXPECT_FALSE(module->IsRunning());
    EXPECT_EQ(module->GetCurrentDriverName(), "Null");
    EXPECT_TRUE(module->IsDriverOpen());
    EXPECT_EQ(configuration->GetCurrentDriverName(), "Device");

    switchedOff->store(false);
    // Once the device is on, a retry opens it; the test waits up to 5 s for the retries to end.
    ASSERT_TRUE(PumpUntil([&] { return !module->IsReconnecting(); }, std::chrono::milliseconds(5000)));
    EXPECT_EQ(module->GetCurrentDriverName(), "Device");
    EXPECT_TRUE(module->IsDriverOpen());
    EXPECT_EQ(configuration->GetCurrentDriverName(), "Device");
    EXPECT_EQ(gui->infos.back(), "Driver Device is connected again.");
    // The takeover adds an info, not an error, so only the Power On error remains.
    EXPECT_EQ(gui->errors.size(), 1u);
}

// Another choice while a driver stands in ends the stand-in: that choice is
// stored and the first one is no longer tried.
TEST_F(AsioModuleTest, ChoosingAnotherDriverEndsTheStandIn)
{
    struct Case {
        const char* name;
        std::function<void(CZVNAsioInterface&, CZVNASIOCfg&)> choose;
        const char* chosen;
    };
    // Both ways of making a choice, through the audio page and through the preferences, must end
    // the retries and store the new name.
    const Case cases[] = {
        {"another driver picked on the audio page",
         [](CZVNAsioInterface& audio, CZVNASIOCfg&) { EXPECT_EQ(audio.ChangeDriver("Second"), 0); }, "Second"},
        {"the stand-in itself in the preferences sent",
         [](CZVNAsioInterface& audio, CZVNASIOCfg& asio) {
             asio.SetCurrentDriverName("Null");
             audio.SetConfiguration(audio.GetAsioConfiguration());
         },
         "Null"},
    };
    Install({{u"Broken", Options([](auto& o) { o.failInit = true; })}, {u"Null", Options()}, {u"Second", Options()}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh module on "Broken", so that "Null" stands in and the case
        // starts from the reconnecting state.
        Make("Broken");
        ASSERT_EQ(module->GetCurrentDriverName(), "Null");
        ASSERT_TRUE(module->IsReconnecting());
        c.choose(*module, *configuration);
        EXPECT_EQ(configuration->GetCurrentDriverName(), c.chosen);
        EXPECT_EQ(module->GetCurrentDriverName(), c.chosen);
        EXPECT_TRUE(module->IsDriverOpen());
        EXPECT_FALSE(module->IsReconnecting());
        EXPECT_TRUE(gui->errors.empty());
        // Teardown closes the driver and clears the site's pointer before the module is destroyed,
        // so the next Make starts from nothing.
        module->ExitDriver();
        site.module.store(nullptr);
        module.reset();
    }
}

TEST_F(AsioModuleTest, WhenNoDriverOpensTheNameSaysSo)
{
    Install({{u"Broken", Options([](auto& o) { o.failInit = true; })}});
    Make("Broken");
    // With no driver open, the stored name becomes a fixed text in place of a driver name.
    EXPECT_EQ(configuration->GetCurrentDriverName(), "No ASIO Driver ready!");
    EXPECT_FALSE(module->IsDriverOpen());
    // The driver's own reason reaches the user beside the fixed texts.
    EXPECT_EQ(gui->infos.front(), "The Null device is switched off");
}

TEST_F(AsioModuleTest, WithoutInstalledDriversNothingOpensOrStarts)
{
    SetInstalledAsioDrivers({});
    Make("Null");
    EXPECT_TRUE(configuration->GetDriverNames().empty());
    // With nothing installed, the stored name and the reported error are the same fixed text.
    EXPECT_EQ(configuration->GetCurrentDriverName(), "No ASIO Driver Installed!");
    EXPECT_EQ(gui->errors, (std::vector<std::string>{"No ASIO Driver Installed!"}));
    // A reset returns 0, yet it adds no error and opens nothing.
    EXPECT_EQ(module->ReinitDriver(), 0);
    EXPECT_EQ(gui->errors.size(), 1u) << "a reset without drivers does nothing";
    EXPECT_EQ(module->StartDriver(), CZVNAsioInterface::kNotReady);
    // A change to any name fails and repeats the same error.
    EXPECT_EQ(module->ChangeDriver("Null"), CZVNAsioInterface::kLoadFailed);
    EXPECT_EQ(gui->errors.back(), "No ASIO Driver Installed!");
}

TEST_F(AsioModuleTest, InputReachesTheOutputOneBlockLater)
{
    // Three outputs are created while only input 0 is fed, so outputs 1 and 2 have no source.
    Install({{u"Null", Options([](auto& o) { o.outputs = 3; })}});
    Make("Null");
    ASSERT_EQ(module->StartDriver(), 0);
    AsioNullDriver& driver = *Null();
    // No program: the copy step passes the previous block's input through.
    EXPECT_EQ(Block(driver, Impulse(0.5f, 7)), std::vector<float>(64, 0.0f));
    EXPECT_EQ(Block(driver, {}), Impulse(0.5f, 7));
    EXPECT_EQ(Block(driver, {}), std::vector<float>(64, 0.0f));
    Block(driver, Impulse(0.25f, 3));
    // The 0.25 impulse enters on input 0, while channel 2 is read and stays silent.
    EXPECT_EQ(Block(driver, {}, 2), std::vector<float>(64, 0.0f)) << "outputs without an input start silent";

    // With the default program its output goes out, still one block later.
    const auto unit = MakeProgram(0.5);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Block(driver, Impulse(0.8f, 0)), std::vector<float>(64, 0.0f));
    // With the program's gain of 0.5, the 0.8 impulse comes out as 0.4 one block later.
    EXPECT_EQ(Block(driver, {}), Impulse(0.4f, 0));
    EXPECT_EQ(Block(driver, {}, 2), std::vector<float>(64, 0.0f)) << "the program writes the third output too";
    // The program ran for the three blocks fed after it was made.
    EXPECT_EQ(unit->Blocks(), 3);
    // Eight Block calls in this test plus the query at open give 9.
    EXPECT_EQ(driver.OutputReadyCount(), 1 + 8) << "once asked at open, then once per block";
}

TEST_F(AsioModuleTest, IntegerDriversAreConvertedBothWays)
{
    Install({{u"Null", Options([](auto& o) { o.sampleType = ASIOSTInt16LSB; })}});
    Make("Null");
    EXPECT_EQ(Properties()->GetSampleFormat(), "16 bit LSB");
    ASSERT_EQ(module->StartDriver(), 0);
    AsioNullDriver& driver = *Null();
    // Writes raw int16 samples into the input half that the next Step processes.
    const int32_t half = driver.NextIndex();
    auto* in = static_cast<int16_t*>(driver.Buffer(true, 0, half));
    in[5] = 16384;
    in[6] = -32768;
    ASSERT_TRUE(driver.Step());
    // The first Step takes in the written half. The second processes the other half, and its
    // output carries the first half's input, hence the read of `half ^ 1`.
    ASSERT_TRUE(driver.Step());
    const auto* out = static_cast<const int16_t*>(driver.Buffer(false, 0, half ^ 1));
    // 16384 is half scale and lies inside the clip limit, so it returns unchanged. -32768 reads as
    // -1.0 and comes back as -32656.
    EXPECT_EQ(out[5], 16384);
    EXPECT_EQ(out[6], -32656) << "full scale is clipped short of the top";
}

TEST_F(AsioModuleTest, AStalledDriverIsReportedAndStoppedWithinTwoStatusPeriods)
{
    Install({{u"Null", Options()}});
    Make("Null");
    ASSERT_EQ(module->StartDriver(), 0);
    EXPECT_EQ(configuration->GetRunning(), true);
    AsioNullDriver& driver = *Null();
    ASSERT_TRUE(driver.Step());
    driver.SetStalled(true);
    const auto start = std::chrono::steady_clock::now();
    // The error must arrive within 2.6 s, and the next check holds it to under 2.3 s from the
    // stall.
    ASSERT_TRUE(PumpUntil([&] { return !gui->errors.empty(); }, std::chrono::milliseconds(2600)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2300));
    EXPECT_EQ(gui->errors.front(), "Driver Null has been disconnected!");
    EXPECT_FALSE(module->IsRunning());
    EXPECT_FALSE(driver.IsStarted());
    // Stopping for a stall also clears the running flag stored in the configuration.
    EXPECT_EQ(configuration->GetRunning(), false);
}

TEST_F(AsioModuleTest, CodesAndTexts)
{
    const std::pair<int32_t, const char16_t*> texts[] = {
        {9, u"ASIO Error 9: ASIO Driver failed to Stop"},
        {14, u"ASIO Error 14: Unexpected ASIO Driver failure"},
        {18, u"ASIO Error 18: ASIO Driver not ready"},
        {19, u"ASIO Error 19: ASIO Driver canot handle the Sample Rate"},
        {24, u"ASIO Error 24: ASIO Driver failed to open the Control Panel"},
    };
    // ErrorText builds "ASIO Error <code>: <text>" for each code in the table.
    for (const auto& [code, text] : texts)
        EXPECT_EQ(CZVNAsioInterface::ErrorText(code), text);

    Install({{u"Null", Options()}});
    // The module is built without being configured, so channel queries, buffer clearing and the
    // control panel report kNotReady until Configure runs.
    Make("Null", false);
    char16_t name[32];
    EXPECT_EQ(module->GetDriverName(0, name, 32), 0);
    EXPECT_EQ(std::u16string(name), u"Null");
    // Only one driver is installed, so index 1 is out of range, like a negative index or a null
    // buffer.
    EXPECT_EQ(module->GetDriverName(1, name, 32), CZVNAsioInterface::kInvalidArgument);
    EXPECT_EQ(module->GetDriverName(-1, name, 32), CZVNAsioInterface::kInvalidArgument);
    EXPECT_EQ(module->GetDriverName(0, nullptr, 32), CZVNAsioInterface::kInvalidArgument);
    EXPECT_EQ(module->GetChannelName(0, true, name, 32), CZVNAsioInterface::kNotReady);
    EXPECT_EQ(module->ClearBuffers(false), CZVNAsioInterface::kNotReady);
    EXPECT_EQ(module->OpenDriverControlPanel(), CZVNAsioInterface::kNotReady);
    EXPECT_EQ(module->StopDriver(), CZVNAsioInterface::kStopFailed) << "no driver loaded";
    ASSERT_EQ(module->Configure(configuration), 0);
    EXPECT_EQ(module->GetChannelName(1, false, name, 32), 0);
    EXPECT_EQ(std::u16string(name), u"Null Out 2");
    // The Null driver has two inputs and two outputs, so channel 2 is out of range in both
    // directions.
    EXPECT_EQ(module->GetChannelName(2, false, name, 32), CZVNAsioInterface::kInvalidArgument);
    EXPECT_EQ(module->GetChannelName(2, true, name, 32), CZVNAsioInterface::kInvalidArgument);
    EXPECT_EQ(module->OpenDriverControlPanel(), 0);
}

TEST_F(AsioModuleTest, DriverMessagesAreAnsweredAndResetsRunOnTheMainThread)
{
    Install({{u"Null", Options()}});
    Make("Null");
    ASSERT_EQ(module->StartDriver(), 0);
    AsioNullDriver* driver = Null();
    const std::pair<int32_t, int32_t> supported[] = {{2, 1}, {3, 1}, {4, 0}, {5, 1},  {6, 1},
                                                     {7, 1}, {8, 1}, {9, 0}, {10, 1}, {11, 0}};
    // Each pair is a selector value and whether the module says it supports it: 4, 9 and 11 answer
    // 0, the rest answer 1.
    for (const auto& [value, answer] : supported)
        EXPECT_EQ(driver->SendMessage(kAsioSelectorSupported, value), answer) << value;
    EXPECT_EQ(driver->SendMessage(kAsioEngineVersion, 0), 2);
    for (int32_t selector : {4, 8, 9, 10, 99})
        EXPECT_EQ(driver->SendMessage(selector, 0), 0) << selector;
    EXPECT_EQ(driver->SendMessage(kAsioLatenciesChanged, 0), 1);
    EXPECT_EQ(driver->SendMessage(kAsioSupportsTimeInfo, 0), 1);

    EXPECT_EQ(driver->SendMessage(kAsioResyncRequest, 0), 1);
    EXPECT_EQ(driver->SendMessage(kAsioResyncRequest, 0), 1);
    ASSERT_TRUE(PumpUntil([&] { return gui->resyncs.size() == 2; }, std::chrono::milliseconds(500)));
    // Each resync request reaches the GUI with a counter that starts at 0 and rises by one per
    // request.
    EXPECT_EQ(gui->resyncs, (std::vector<int32_t>{0, 1}));

    // The reset answers at once; the reopen waits for the main thread.
    const int before = gui->propsChanged;
    // The reset answers the driver at once. The reopen is queued, so the property change appears
    // only after the main thread pumps.
    EXPECT_EQ(driver->SendMessage(kAsioResetRequest, 0), 1);
    EXPECT_EQ(gui->propsChanged, before);
    ASSERT_TRUE(PumpUntil([&] { return gui->propsChanged == before + 1; }, std::chrono::milliseconds(500)));
    EXPECT_TRUE(module->IsRunning()) << "a running driver is restarted after the reset";
    ASSERT_NE(Null(), nullptr);
    // Null() must return the reopened driver, and that driver must still process a block.
    EXPECT_TRUE(Null()->Step());
}

// Mended: the rate and block size the user chose take effect when the
// driver offers them; otherwise the user is told why not.
TEST_F(AsioModuleTest, TheChosenRateAndBufferSizeTakeEffectOrTheUserIsTold)
{
    Install({{u"Null", Options()}});
    Make("Null");
    ASSERT_EQ(module->StartDriver(), 0);
    // Parameter 1 sets the sample rate and parameter 2 the buffer size. Both are applied while the
    // driver keeps running.
    EXPECT_EQ(module->SetParameter("", 1, 96000.0), 0);
    EXPECT_EQ(Properties()->GetSampleRate(), 96000.0);
    double rate = 0;
    // Reads the rate from the driver itself, not from the published properties.
    ASSERT_EQ(ASIOGetSampleRate(&rate), ASE_OK);
    EXPECT_EQ(rate, 96000.0);
    EXPECT_TRUE(module->IsRunning());

    EXPECT_EQ(module->SetParameter("", 2, 256.0), 0);
    EXPECT_EQ(Properties()->GetBufferSize(), 256);
    EXPECT_EQ(module->GetBufferSize(), 256);
    // The new size rebuilds the driver's buffers, so Block now moves 256 frames.
    EXPECT_EQ(Null()->CreatedBufferSize(), 256);
    EXPECT_EQ(Properties()->GetSampleRate(), 96000.0) << "the rate chosen before stays";
    EXPECT_EQ(Block(*Null(), {}).size(), 256u);
    EXPECT_TRUE(gui->infos.empty());

    EXPECT_EQ(module->SetParameter("", 1, 22050.0), 0);
    EXPECT_EQ(Properties()->GetSampleRate(), 96000.0);
    EXPECT_EQ(module->SetParameter("", 2, 100.0), 0);
    EXPECT_EQ(Properties()->GetBufferSize(), 256) << "a size the driver does not offer changes nothing";
    // Each refused value adds one info, in order, naming the driver, the asked value and the value
    // kept.
    EXPECT_EQ(gui->infos, (std::vector<std::string>{
                              "The Null driver cannot run at 22050 Hz; it stays at 96000 Hz.",
                              "The Null driver does not offer blocks of 100 frames; it stays at 256 frames."}));
    EXPECT_TRUE(module->IsRunning());
    // A parameter index outside the handled ones still returns 0.
    EXPECT_EQ(module->SetParameter("", 7, 1.0), 0);
}

TEST_F(AsioModuleTest, ProcessingSwitchesWithParameterZero)
{
    Install({{u"Null", Options()}});
    Make("Null");
    EXPECT_EQ(module->SetParameter("", 0, 1.0), 0);
    EXPECT_TRUE(module->IsRunning());
    EXPECT_EQ(configuration->GetRunning(), true);
    EXPECT_EQ(module->SetParameter("", 0, 0.0), 0);
    EXPECT_FALSE(module->IsRunning());
    EXPECT_EQ(configuration->GetRunning(), false);
    // A module that never received a configuration refuses the switch with 1.
    CZVNAsioInterface bare(&site, sides.Engine(), "bare");
    EXPECT_EQ(bare.SetParameter("", 0, 1.0), 1) << "no configuration";
}

// Mended: a driver that does not stop still runs, and the module knows it.
TEST_F(AsioModuleTest, AFailedStopLeavesTheModuleRunning)
{
    Install({{u"Null", Options([](auto& o) { o.failStop = true; })}});
    Make("Null");
    ASSERT_EQ(module->StartDriver(), 0);
    // The refusal leaves the driver started, and the module's running flag and the stored flag
    // follow the driver, not the request.
    EXPECT_EQ(module->StopDriver(), CZVNAsioInterface::kStopFailed);
    EXPECT_TRUE(module->IsRunning());
    EXPECT_EQ(configuration->GetRunning(), true);
    EXPECT_TRUE(Null()->IsStarted());
    // It is still watched: a stall is reported.
    Null()->SetStalled(true);
    // The stall watch keeps running after the failed stop.
    EXPECT_TRUE(PumpUntil([&] { return !gui->errors.empty(); }, std::chrono::milliseconds(2600)));
}

// Mended: reopening while a driver that refuses to stop still calls back
// releases that driver (ending its callbacks) before its buffers are freed.
TEST_F(AsioModuleTest, AReopenReleasesTheRunningDriverBeforeItsBuffers)
{
    Install({{u"Null", Options([](auto& o) { o.failStop = true; })}});
    Make("Null");
    ASSERT_EQ(module->StartDriver(), 0);
    ASSERT_TRUE(Null()->Step());
    // Reopening the same driver while it refuses to stop releases it first, so the module no
    // longer runs.
    ASSERT_EQ(module->ChangeDriver("Null"), 0);
    EXPECT_FALSE(module->IsRunning()) << "the released driver runs no more";
    ASSERT_EQ(module->StartDriver(), 0);
    // The reopened driver has fresh buffers and still delays the signal by one block.
    EXPECT_EQ(Block(*Null(), Impulse(0.5f, 1)), std::vector<float>(64, 0.0f));
    EXPECT_EQ(Block(*Null(), {}), Impulse(0.5f, 1));
}

TEST_F(AsioModuleTest, PauseStopsAndRestartsAndPropertiesAreKeptOnlyWhileStopped)
{
    Install({{u"Null", Options()}});
    Make("Null");
    // Pausing a driver that never ran returns 0 and changes nothing.
    EXPECT_EQ(module->PauseDriver(), 0);
    EXPECT_FALSE(module->IsPaused()) << "never running: nothing happens";
    ASSERT_EQ(module->StartDriver(), 0);
    module->PauseDriver();
    EXPECT_TRUE(module->IsPaused());
    EXPECT_FALSE(module->IsRunning());
    // A second pause call resumes the driver, so PauseDriver toggles.
    module->PauseDriver();
    EXPECT_FALSE(module->IsPaused());
    EXPECT_TRUE(module->IsRunning());

    ASSERT_NE(module->GetAnnouncedProperties(), nullptr);
    const double kept = module->GetAnnouncedProperties()->GetSampleRate();
    // A copy of the published properties with an impossible rate, so any change would show.
    auto other = std::make_shared<CZVNAudioPropertiesCfg>(*Properties());
    other->SetSampleRate(1.0);
    module->StoreAudioProperties(other);
    EXPECT_EQ(module->GetAnnouncedProperties()->GetSampleRate(), kept) << "ignored while running";
}

TEST_F(AsioModuleTest, ANewDriverNameInTheConfigurationOpensThatDriver)
{
    // "Other" prefers 128-frame blocks, so the published buffer size shows that the switch took
    // place.
    Install({{u"Null", Options()}, {u"Other", Options([](auto& o) { o.preferredSize = 128; })}});
    Make("Null");
    configuration->SetCurrentDriverName("Other");
    module->SetConfiguration(configuration);
    EXPECT_EQ(module->GetCurrentDriverName(), "Other");
    EXPECT_EQ(Properties()->GetBufferSize(), 128);
    configuration->SetCurrentDriverName("Gone");
    module->SetConfiguration(configuration);
    // A name in the configuration that is not installed is reported, unlike a bad configured name
    // at start-up.
    EXPECT_EQ(gui->errors, (std::vector<std::string>{"Can't initialize the Gone driver!"}));
}

} // namespace
} // namespace kgtest
