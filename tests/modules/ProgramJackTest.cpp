// The program as the audio module runs it: a JACK client's driver thread
// calls it every period with the driver's float buffers attached to an input
// and an output bus. An impulse through input chain -> group chain -> output
// chain (output level 0.5) leaves at a quarter of its height.
#include "CZVNASIOCfg.h"
#include "JackTestSupport.h"
#include "ProgramFixture.h"
#include "asio/AsioJackDriver.h"

namespace {

struct LiveHost {
    static inline CZVNProgram* program = nullptr;
    static inline CZVNAudioBus<float>* input = nullptr;
    static inline CZVNAudioBus<float>* output = nullptr;
    static inline ASIOBufferInfo infos[4];
    static inline int32_t frames = 0;
    static inline std::atomic<int> blocks{0};

    static void Attach(int32_t half)
    {
        float* in[2] = {static_cast<float*>(infos[0].buffers[half]), static_cast<float*>(infos[1].buffers[half])};
        float* out[2] = {static_cast<float*>(infos[2].buffers[half]), static_cast<float*>(infos[3].buffers[half])};
        input->AttachChannels(in, 2, frames, frames);
        output->AttachChannels(out, 2, frames, frames);
    }
    static ASIOCallbacks Callbacks()
    {
        ASIOCallbacks callbacks;
        callbacks.bufferSwitch = [](int32_t half, int32_t) {
            Attach(half); // same channel count: no allocation
            program->Process(*input, *output);
            blocks.fetch_add(1);
        };
        callbacks.asioMessage = [](int32_t, int32_t, void*, double*) -> int32_t { return 0; };
        return callbacks;
    }
};

class ProgramOnJack : public kgtest::ProgramFixture { };

TEST_F(ProgramOnJack, AnImpulseCrossesTheGraphAtAQuarterOfItsHeight)
{
    // A server of the test's own: clients that other tests start and end on
    // the shared server can leave it dropping cycles for seconds.
    kgtest::PrivateJackServer server("program-impulse");
    if (!server.Running())
        GTEST_SKIP() << server.Failure();
    AsioJackDriverOptions options;
    options.serverName = server.Name();
    options.clientName = kgtest::UniqueJackClientName("kg-program-test");
    options.connectPhysicalPorts = false;
    AsioJackDriver driver(options);
    ASSERT_TRUE(driver.init(nullptr));
    int32_t minimum, maximum, granularity;
    ASSERT_EQ(ASE_OK, driver.getBufferSize(&minimum, &maximum, &LiveHost::frames, &granularity));
    double rate = 0.0;
    driver.getSampleRate(&rate);
    auto asio = std::dynamic_pointer_cast<CZVNASIOCfg>(audio.GetConfiguration());
    asio->GetAudioProperties()->SetBufferSize(LiveHost::frames);
    asio->GetAudioProperties()->SetSampleRate(rate);
    Load(kgtest::PassThroughProgram(0.5f));

    for (int i = 0; i < 4; ++i) {
        LiveHost::infos[i] = ASIOBufferInfo{};
        LiveHost::infos[i].isInput = i < 2;
        LiveHost::infos[i].channelNum = i % 2;
    }
    const ASIOCallbacks callbacks = LiveHost::Callbacks();
    ASSERT_EQ(ASE_OK, driver.createBuffers(LiveHost::infos, 4, LiveHost::frames, &callbacks));
    LiveHost::program = program.get();
    LiveHost::input = &input;
    LiveHost::output = &output;
    LiveHost::Attach(0); // the buses get their slots here, on the main thread
    LiveHost::blocks = 0;
    ASSERT_EQ(ASE_OK, driver.start());

    kgtest::ImpulseProbe probe(server.Name());
    ASSERT_TRUE(probe.Ok());
    const std::string client = driver.ClientName();
    ASSERT_EQ(0, jack_connect(probe.Client(), probe.SourcePort().c_str(), (client + ":in_1").c_str()));
    ASSERT_EQ(0, jack_connect(probe.Client(), (client + ":out_1").c_str(), probe.SinkPort().c_str()));
    auto drained = [&](auto done, std::chrono::milliseconds timeout) {
        return kgtest::WaitFor(
            [&] {
                broker->ProcessQueues(); // the main thread takes the posted levels
                return done();
            },
            timeout);
    };
    ASSERT_TRUE(drained([] { return LiveHost::blocks.load() > 4; }, kgtest::kServerWait))
        << "the driver never called back";
    // A cycle the server drops on a loaded machine loses the impulse: fire again.
    bool heard = false;
    for (int attempt = 0; attempt < 5 && !heard; ++attempt) {
        probe.Fire(0.5f, 10);
        heard = drained([&] { return probe.Heard(); }, std::chrono::milliseconds(1000));
    }
    ASSERT_TRUE(heard);
    EXPECT_FLOAT_EQ(0.125f, probe.HeardValue());
    EXPECT_EQ(0, probe.Delay() % LiveHost::frames) << "whole periods only (a late cycle on a loaded machine)";
    ASSERT_EQ(ASE_OK, driver.stop());
    driver.disposeBuffers();
}

} // namespace
