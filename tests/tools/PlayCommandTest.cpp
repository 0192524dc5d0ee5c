// toneplug-host play against a JACK dummy server of the test's own: a probe
// client feeds the instance and records what it plays back.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "FileShapes.h"
#include "JackTestServer.h"
#include "TempDir.h"

namespace {

using namespace std::chrono_literals;

/** A client that plays an impulse or a sine into toneplug-host's inputs and
 *  records its outputs, counting frames from its own first block. */
class Probe {
public:
    enum class Signal { Impulse, Sine };
    static constexpr int64_t kImpulseSpacing = 2400;

    Probe(const kgtest::JackTestServer& server, Signal signal) : signal(signal), recorded(48000 * 8, 0.0f)
    {
        client = server.Open("probe");
        if (client == nullptr)
            return;
        for (int c = 0; c < 2; ++c) {
            outs[c] = jack_port_register(client, ("out_" + std::to_string(c + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                         JackPortIsOutput, 0);
            ins[c] = jack_port_register(client, ("in_" + std::to_string(c + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                        JackPortIsInput, 0);
        }
        jack_set_process_callback(client, &Probe::ProcessTrampoline, this);
        jack_activate(client);
    }
    ~Probe()
    {
        if (client != nullptr)
            jack_client_close(client);
    }

    bool Ready() const { return client != nullptr; }
    jack_client_t* Client() const { return client; }

    /** Connects both ways to the player's ports; emission starts after. */
    bool ConnectTo(const std::string& player)
    {
        bool ok = true;
        for (int c = 0; c < 2; ++c) {
            const std::string n = std::to_string(c + 1);
            ok = ok && jack_connect(client, jack_port_name(outs[c]), (player + ":in_" + n).c_str()) == 0;
            ok = ok && jack_connect(client, (player + ":out_" + n).c_str(), jack_port_name(ins[c])) == 0;
        }
        // Impulses leave every kImpulseSpacing frames from a little later on,
        // at frames that are not on a period boundary; the first ones may be
        // lost while the server applies the new connections.
        emitAt.store(frame.load() + kImpulseSpacing + 10);
        return ok;
    }

    int64_t EmittedAt() const { return emitAt.load(); }
    int64_t Frames() const { return frame.load(); }
    /** The recording of the player's first output, up to now. */
    std::vector<float> Recording() const
    {
        const int64_t n = std::min<int64_t>(frame.load(), int64_t(recorded.size()));
        return {recorded.begin(), recorded.begin() + n};
    }

private:
    static int ProcessTrampoline(jack_nframes_t frames, void* self)
    {
        static_cast<Probe*>(self)->Process(frames);
        return 0;
    }
    void Process(jack_nframes_t frames)
    {
        const int64_t start = frame.load();
        const int64_t at = emitAt.load();
        for (int c = 0; c < 2; ++c) {
            auto* out = static_cast<float*>(jack_port_get_buffer(outs[c], frames));
            for (jack_nframes_t i = 0; i < frames; ++i) {
                const int64_t f = start + int64_t(i);
                if (signal == Signal::Impulse)
                    out[i] = at >= 0 && f >= at && (f - at) % kImpulseSpacing == 0 ? 0.5f : 0.0f;
                else
                    out[i] =
                        at >= 0 && f >= at ? 0.3f * float(std::sin(2.0 * M_PI * 220.0 * double(f) / 48000.0)) : 0.0f;
            }
        }
        const auto* in = static_cast<const float*>(jack_port_get_buffer(ins[0], frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
            if (start + int64_t(i) < int64_t(recorded.size()))
                recorded[size_t(start) + i] = in[i];
        frame.store(start + int64_t(frames));
    }

    Signal signal;
    jack_client_t* client = nullptr;
    jack_port_t* outs[2] = {};
    jack_port_t* ins[2] = {};
    std::vector<float> recorded;
    std::atomic<int64_t> frame{0};
    std::atomic<int64_t> emitAt{-1};
};

class PlayCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.Running())
            GTEST_SKIP() << server.Failure();
    }

    kgtest::ChildProcess Play(std::vector<std::string> args)
    {
        args.insert(args.begin(), {KG_TONEPLUG_HOST, "play"});
        return kgtest::ChildProcess(args, {"JACK_DEFAULT_SERVER=" + server.Name(), "JACK_NO_AUDIO_RESERVATION=1"});
    }

    void WaitFrames(const Probe& probe, int64_t frames)
    {
        const int64_t until = probe.Frames() + frames;
        for (int i = 0; i < 500 && probe.Frames() < until; ++i)
            std::this_thread::sleep_for(10ms);
    }

    static double Rms(const std::vector<float>& x, size_t from)
    {
        double sum = 0.0;
        for (size_t i = from; i < x.size(); ++i)
            sum += double(x[i]) * x[i];
        return x.size() > from ? std::sqrt(sum / double(x.size() - from)) : 0.0;
    }

    kgtest::JackTestServer server;
};

TEST_F(PlayCommand, BypassedImpulseComesBackExactlyOnePeriodLater)
{
    kgtest::ChildProcess play = Play({"--set", "Bypass=1"});
    ASSERT_TRUE(play.WaitForOutput("Ctrl+C stops", 20)) << play.Output();
    Probe probe(server, Probe::Signal::Impulse);
    ASSERT_TRUE(probe.Ready());
    ASSERT_TRUE(probe.ConnectTo("toneplug-host"));
    WaitFrames(probe, 48000);

    // The probe's input closes the loop, so it hears the player one period
    // (64 frames) after it played: each impulse comes back whole, 64 frames
    // after it left. A cycle that misses its deadline on a loaded machine
    // (the test server does not run in real time) delays the loop by whole
    // periods, so the delay is checked on most impulses, not all.
    const std::vector<float> rec = probe.Recording();
    int heard = 0, onTime = 0;
    for (size_t i = 0; i < rec.size(); ++i) {
        if (rec[i] == 0.0f)
            continue;
        const int64_t sinceFirst = int64_t(i) - probe.EmittedAt();
        ASSERT_GE(sinceFirst, 64) << "sound at frame " << i << " before any impulse came back";
        const int64_t delay = sinceFirst % Probe::kImpulseSpacing;
        EXPECT_EQ(delay % 64, 0) << "an impulse came back " << delay << " frames after it left";
        EXPECT_EQ(rec[i], 0.5f);
        ++heard;
        onTime += delay == 64 ? 1 : 0;
    }
    EXPECT_GE(heard, 5);
    EXPECT_GE(onTime * 4, heard * 3) << onTime << " of " << heard << " impulses came back after one period";
    EXPECT_EQ(play.Stop(), 0) << play.Output();
    EXPECT_NE(play.Output().find("(0 silent)"), std::string::npos) << play.Output();
}

TEST_F(PlayCommand, PresetPlaysFiniteSoundAndSurvivesAPeriodChange)
{
    kgtest::ChildProcess play = Play({"--preset", "Red Lead"});
    ASSERT_TRUE(play.WaitForOutput("Ctrl+C stops", 20)) << play.Output();
    Probe probe(server, Probe::Signal::Sine);
    ASSERT_TRUE(probe.Ready());
    ASSERT_TRUE(probe.ConnectTo("toneplug-host"));
    WaitFrames(probe, 48000 / 2);
    const size_t before = probe.Recording().size();

    // Longer than the player prepared for at start: it prepares again, off
    // the audio thread, before the first such period.
    ASSERT_EQ(jack_set_buffer_size(probe.Client(), 8192), 0);
    WaitFrames(probe, 48000);
    const std::vector<float> rec = probe.Recording();
    for (float v : rec)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_GT(Rms(rec, before / 2), 1e-3) << "silent before the period change";
    EXPECT_GT(Rms(rec, before + 2 * 8192), 1e-3) << "silent after the period change";
    // No silent-block count here: on a loaded machine the server may stop
    // waiting for the preparation and send a long period or two before it is
    // done, which play in silence by design; the sound after the change is
    // what a user hears, and it is checked above.
    EXPECT_EQ(play.Stop(), 0) << play.Output();
}

TEST_F(PlayCommand, StateFileRestoresTheControls)
{
    kgtest::TempDir dir;
    const std::string state = dir.folder() + "state.bin";
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto runOnce = [&](std::vector<std::string> args) {
        kgtest::ChildProcess play = Play(args);
        EXPECT_TRUE(play.WaitForOutput("Ctrl+C stops", 20)) << play.Output();
        EXPECT_EQ(play.Stop(), 0) << play.Output();
    };

    runOnce({"--set", "Input Volume=0.8", "--set", "Quality=1", "--state", state});
    const std::vector<char> saved = bytes(state);
    ASSERT_FALSE(saved.empty());
    runOnce({"--state", state});
    EXPECT_EQ(bytes(state), saved) << "a restored instance saves what it was given";
    runOnce({"--state", dir.folder() + "fresh.bin"});
    EXPECT_NE(bytes(dir.folder() + "fresh.bin"), saved) << "the controls set in the first run are not in the state";
}

TEST_F(PlayCommand, ServerThatGoesAwayIsReported)
{
    kgtest::ChildProcess play = Play({});
    ASSERT_TRUE(play.WaitForOutput("Ctrl+C stops", 20)) << play.Output();
    server.Stop();
    EXPECT_EQ(play.Wait(), 1) << play.Output();
    EXPECT_NE(play.Output().find("the JACK server went away"), std::string::npos) << play.Output();
}

TEST(PlayCommandWithoutServer, SaysThatNoServerRuns)
{
    kgtest::ChildProcess play({KG_TONEPLUG_HOST, "play"}, {"JACK_DEFAULT_SERVER=kgtest-no-such-server"});
    EXPECT_EQ(play.Wait(), 1);
    EXPECT_NE(play.Output().find("no JACK server is running"), std::string::npos) << play.Output();
}

// A state file that is no regular file of at most 16 MiB (a link to an
// endless device, a huge sparse file, a pipe, a folder) is refused unread
// with the reason before anything plays, and is left as it is.
TEST(PlayCommandWithoutServer, StateFileThatIsNoBoundedRegularFileIsRefusedUnread)
{
    kgtest::TempDir dir;
    const std::string state = dir.folder() + "state.bin";
    for (const kgtest::FileShape shape : kgtest::kAllFileShapes) {
        if (kgtest::ShapeReads(shape))
            continue; // StateFileRestoresTheControls
        SCOPED_TRACE(kgtest::ShapeName(shape));
        kgtest::MakeFileShape(shape, state, "");
        const auto kind = std::filesystem::symlink_status(state).type();
        kgtest::ChildProcess play({KG_TONEPLUG_HOST, "play", "--no-editor", "--state", state},
                                  {"JACK_DEFAULT_SERVER=kgtest-no-such-server"});
        EXPECT_EQ(play.Wait(), 1);
        EXPECT_NE(play.Output().find("cannot read the state file " + state + ": " + kgtest::ShapeRefusal(shape)),
                  std::string::npos)
            << play.Output();
        EXPECT_EQ(std::filesystem::symlink_status(state).type(), kind);
    }
}

} // namespace
