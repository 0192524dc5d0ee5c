/*
 * Runs the JACK-backed driver against no server, the shared server and private servers.
 * PassThroughHost acts as the host: its callbacks copy input 0 to output 0 and count blocks and
 * reset requests. Create prepares four channels at the driver's preferred size. The tests cover
 * what the driver reports and an impulse passing through within one cycle. They also cover the
 * reset request when the period changes and its behaviour when the server dies.
 */
#include "JackTestSupport.h"
#include "asio/AsioJackDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using kgtest::WaitFor;

// The host side of these tests: every block copies input channel 0 to
// output channel 0 of the same half; reset requests are counted.
struct PassThroughHost {
    // These counters are atomic because the callbacks run on the audio thread while the test
    // thread polls them.
    static inline std::atomic<int> blocks{0};
    static inline std::atomic<int> resets{0};
    // Create lays these out as inputs 0 and 1 followed by outputs 0 and 1. The callback relies on
    // that order.
    static inline ASIOBufferInfo infos[4];
    static inline int32_t frames = 0;

    static ASIOCallbacks Callbacks()
    {
        ASIOCallbacks callbacks;
        callbacks.bufferSwitch = [](int32_t index, int32_t) {
            // Output channel 0, infos[2], gets input channel 0, infos[0], of the same half, so a
            // signal comes back within the cycle it arrived in.
            std::memcpy(infos[2].buffers[index], infos[0].buffers[index], sizeof(float) * static_cast<size_t>(frames));
            std::memset(infos[3].buffers[index], 0, sizeof(float) * static_cast<size_t>(frames));
            blocks.fetch_add(1);
        };
        // Each message is answered with 1, and only reset requests are counted.
        callbacks.asioMessage = [](int32_t selector, int32_t, void*, double*) -> int32_t {
            if (selector == kAsioResetRequest)
                resets.fetch_add(1);
            return 1;
        };
        return callbacks;
    }
    static ASIOError Create(AsioJackDriver& driver, const ASIOCallbacks& callbacks)
    {
        // Both counters are reset, so a count seen later belongs to this set of buffers only.
        blocks = 0;
        resets = 0;
        for (int i = 0; i < 4; ++i) {
            infos[i] = ASIOBufferInfo{};
            infos[i].isInput = i < 2;
            infos[i].channelNum = i % 2;
        }
        int32_t minimum, maximum, granularity;
        // The preferred size is stored in `frames`, because the driver accepts only the server's
        // period.
        driver.getBufferSize(&minimum, &maximum, &frames, &granularity);
        return driver.createBuffers(infos, 4, frames, &callbacks);
    }
};

// Each run gets its own client name so clients on a shared server do not clash. Physical ports
// stay unconnected, leaving the routing to the test.
AsioJackDriverOptions Unconnected(const std::string& server = {})
{
    AsioJackDriverOptions options;
    options.clientName = kgtest::UniqueJackClientName("kg-asio-test");
    options.serverName = server;
    options.connectPhysicalPorts = false;
    return options;
}

TEST(AsioJackDriver, WithoutAServerInitFailsWithAClearMessage)
{
    // A server name that no server uses makes init fail without starting one.
    AsioJackDriver driver(Unconnected("kg-no-such-server"));
    EXPECT_FALSE(driver.init(nullptr));
    char message[124];
    driver.getErrorMessage(message);
    EXPECT_STREQ(message, "No JACK server is running");
    int32_t in = 0, out = 0;
    // After a failed init, queries and start answer not-present.
    EXPECT_EQ(driver.getChannels(&in, &out), ASE_NotPresent);
    EXPECT_EQ(driver.start(), ASE_NotPresent);
}

TEST(AsioJackDriver, OffersTheServersRateAndPeriodInFloatChannels)
{
    if (!kgtest::JackServerAnswers())
        GTEST_SKIP() << "no JACK server is running (scripts/with-services starts one)";
    AsioJackDriver driver(Unconnected());
    ASSERT_TRUE(driver.init(nullptr));
    // A separate client reads the server's period and rate, which gives the driver's answers
    // something to be checked against.
    jack_status_t status{};
    jack_client_t* probe =
        jack_client_open(kgtest::UniqueJackClientName("kg-probe").c_str(), JackNoStartServer, &status);
    ASSERT_NE(probe, nullptr);
    const auto period = static_cast<int32_t>(jack_get_buffer_size(probe));
    const auto rate = static_cast<double>(jack_get_sample_rate(probe));
    jack_client_close(probe);

    int32_t in = 0, out = 0, minimum = 0, maximum = 0, preferred = 0, granularity = 7;
    ASSERT_EQ(driver.getChannels(&in, &out), ASE_OK);
    EXPECT_EQ(in, 2);
    EXPECT_EQ(out, 2);
    ASSERT_EQ(driver.getBufferSize(&minimum, &maximum, &preferred, &granularity), ASE_OK);
    // Minimum, maximum and preferred all equal the server period. Granularity is 0 even though it
    // was preset to 7, since only one size is offered.
    EXPECT_EQ(minimum, period);
    EXPECT_EQ(maximum, period);
    EXPECT_EQ(preferred, period);
    EXPECT_EQ(granularity, 0);
    double current = 0;
    ASSERT_EQ(driver.getSampleRate(&current), ASE_OK);
    EXPECT_EQ(current, rate);
    EXPECT_EQ(driver.canSampleRate(rate), ASE_OK);
    // The driver cannot change the server's rate, so any other rate gives no clock.
    EXPECT_EQ(driver.canSampleRate(rate * 2), ASE_NoClock);
    EXPECT_EQ(driver.setSampleRate(rate * 2), ASE_NoClock);
    ASIOChannelInfo info;
    info.channel = 1;
    info.isInput = 0;
    ASSERT_EQ(driver.getChannelInfo(&info), ASE_OK);
    EXPECT_EQ(info.type, ASIOSTFloat32LSB);
    EXPECT_EQ(info.isActive, 1);
    // Output channel index 1 is named out_2, so port names count from one.
    EXPECT_STREQ(info.name, "out_2");
    info.channel = 2;
    // With two outputs, index 2 is out of range.
    EXPECT_EQ(driver.getChannelInfo(&info), ASE_InvalidParameter);
    ASIOCallbacks callbacks;
    ASIOBufferInfo one;
    EXPECT_EQ(driver.createBuffers(&one, 1, period * 2, &callbacks), ASE_InvalidMode)
        << "only the server's period fits";
}

// On a server of the test's own: clients that other tests start and end on
// the shared server can leave it dropping cycles for seconds.
TEST(AsioJackDriver, CarriesAnImpulseThroughTheHostInTheSameCycle)
{
    // A private server keeps other tests' clients from making this one drop cycles.
    kgtest::PrivateJackServer server("asio-impulse");
    if (!server.Running())
        GTEST_SKIP() << server.Failure();
    AsioJackDriver driver(Unconnected(server.Name()));
    ASSERT_TRUE(driver.init(nullptr));
    const ASIOCallbacks callbacks = PassThroughHost::Callbacks();
    ASSERT_EQ(PassThroughHost::Create(driver, callbacks), ASE_OK);
    ASSERT_EQ(driver.start(), ASE_OK);
    kgtest::ImpulseProbe probe(server.Name());
    ASSERT_TRUE(probe.Ok());
    const std::string client = driver.ClientName();
    // in_1 and out_1 are channels 0, which the host callback copies between.
    ASSERT_EQ(jack_connect(probe.Client(), probe.SourcePort().c_str(), (client + ":in_1").c_str()), 0);
    ASSERT_EQ(jack_connect(probe.Client(), (client + ":out_1").c_str(), probe.SinkPort().c_str()), 0);
    ASSERT_TRUE(WaitFor([] { return PassThroughHost::blocks.load() > 4; })) << "the driver never called back";
    // The probe expects the impulse back with no added delay, meaning it passed through the host
    // within the same JACK cycle.
    EXPECT_EQ(probe.UsualDelay(0.5f, 10), 0);
    EXPECT_EQ(probe.HeardValue(), 0.5f);

    ASSERT_EQ(driver.stop(), ASE_OK);
    const int after = PassThroughHost::blocks.load();
    // A short wait with no new blocks shows the callback no longer runs after stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(PassThroughHost::blocks.load(), after) << "no block after stop";
    int64_t position = 0, time = 0;
    EXPECT_EQ(driver.getSamplePosition(&position, &time), ASE_OK);
    EXPECT_GT(position, 0);
}

TEST(AsioJackDriver, APeriodChangeAsksTheHostForAResetAndSilencesTheOutput)
{
    kgtest::PrivateJackServer server("asio-period");
    if (!server.Running())
        GTEST_SKIP() << server.Failure();
    AsioJackDriver driver(Unconnected(server.Name()));
    ASSERT_TRUE(driver.init(nullptr));
    const ASIOCallbacks callbacks = PassThroughHost::Callbacks();
    ASSERT_EQ(PassThroughHost::Create(driver, callbacks), ASE_OK);
    ASSERT_EQ(driver.start(), ASE_OK);
    ASSERT_TRUE(WaitFor([] { return PassThroughHost::blocks.load() > 2; }));
    kgtest::ImpulseProbe probe(server.Name());
    ASSERT_TRUE(probe.Ok());
    // The probe, a separate client, changes the server period to 128 frames.
    ASSERT_EQ(jack_set_buffer_size(probe.Client(), 128), 0);
    ASSERT_TRUE(WaitFor([] { return PassThroughHost::resets.load() > 0; }));
    const int blocks = PassThroughHost::blocks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Once the reset is requested, no more blocks arrive, so buffers sized for the old period are
    // not used.
    EXPECT_EQ(PassThroughHost::blocks.load(), blocks) << "buffers of the old period are not handed out";
    // Start is refused until the buffers are created again.
    EXPECT_EQ(driver.start(), ASE_InvalidMode);
    // A stop, new buffers and a start bring it back at the new period.
    ASSERT_EQ(driver.stop(), ASE_OK);
    ASSERT_EQ(PassThroughHost::Create(driver, callbacks), ASE_OK);
    // New buffers take the new period as their size.
    EXPECT_EQ(PassThroughHost::frames, 128);
    ASSERT_EQ(driver.start(), ASE_OK);
    EXPECT_TRUE(WaitFor([] { return PassThroughHost::blocks.load() > 2; }));
}

TEST(AsioJackDriver, AServerThatDiesIsNoticedAndTheDriverStillStopsAndCloses)
{
    // Both objects are held by pointer, so the server can be killed and the driver destroyed at
    // chosen points.
    auto server = std::make_unique<kgtest::PrivateJackServer>("asio-shutdown");
    if (!server->Running())
        GTEST_SKIP() << server->Failure();
    auto driver = std::make_unique<AsioJackDriver>(Unconnected(server->Name()));
    ASSERT_TRUE(driver->init(nullptr));
    const ASIOCallbacks callbacks = PassThroughHost::Callbacks();
    ASSERT_EQ(PassThroughHost::Create(*driver, callbacks), ASE_OK);
    ASSERT_EQ(driver->start(), ASE_OK);
    ASSERT_TRUE(WaitFor([] { return PassThroughHost::blocks.load() > 2; }));
    server->Kill();
    // Noticing the server's death may take a while, so the wait allows up to five seconds.
    ASSERT_TRUE(WaitFor([&] { return driver->ServerGone(); }, std::chrono::milliseconds(5000)));
    const int blocks = PassThroughHost::blocks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(PassThroughHost::blocks.load(), blocks);
    EXPECT_EQ(driver->stop(), ASE_OK);
    // After the server is gone, stop still succeeds but start answers not-present.
    EXPECT_EQ(driver->start(), ASE_NotPresent);
    // The driver is destroyed while its server is dead, so closing it must not depend on the
    // server.
    driver.reset();
}

} // namespace
