// Control changes arriving on another thread while the main thread adds,
// changes, removes and renumbers routes, learns, and reopens the devices:
// the routing only ever sees whole route tables and live port records.
// Run under ThreadSanitizer by scripts/test.
#include "CZVNMIDIControlRoute.h"
#include "MIDIFixture.h"
#include "ZVNKeyAddress.h"

#include <atomic>
#include <thread>

namespace kgtest {
namespace {

using MIDIRouteConcurrency = MIDIFixture;

TEST_F(MIDIRouteConcurrency, RoutingRunsWhileTheMainThreadEditsRoutesAndReopens)
{
    backend->AddInput("Keys");
    backend->AddInput("Pads");
    for (int i = 0; i < 4; ++i)
        AddRoute(i, Route(7, i));
    StartRoutes();
    StartMidi();

    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    // The player stays at most one round's worth of messages ahead of the
    // edits: unpaced, it could queue messages faster than a starved main
    // thread drains them, and the test ran for minutes on a loaded machine.
    constexpr int kPerRound = 64;
    std::atomic<int> rounds{0};
    std::thread player([&] {
        uint8_t value = 0;
        while (!stop.load()) {
            if (sent.load() >= (rounds.load() + 1) * kPerRound) {
                std::this_thread::yield();
                continue;
            }
            backend->Send(value % 2 ? "Keys" : "Pads", uint8_t(0xB0 | (value % 16)), 7, value % 128);
            ++value;
            sent.fetch_add(1);
        }
    });

    auto& controlRoutes = *routes->GetControlRoutes();
    for (int round = 0; round < 150; ++round) {
        controlRoutes.AddRoute("<dict><key>Enabled</key><integer>1</integer><key>Controller Number</key>"
                               "<integer>7</integer><key>Input Device</key><integer>-1</integer>"
                               "<key>Receive Channel</key><integer>-1</integer><key>Control Min</key>"
                               "<integer>0</integer><key>Control Max</key><integer>127</integer>"
                               "<key>Controlled Parameter</key><integer>0</integer><key>Target Address</key>"
                               "<string>" +
                               kTarget + "</string></dict>");
        auto modules = controlRoutes.GetRouteModules();
        modules.begin()->second->SetParameter("", CZVNMIDIControlRoute::kControlMax, double(round % 128));
        controlRoutes.RemoveRoute(modules.at(1).get());
        if (round % 10 == 0) {
            midi->SetParameter("", CZVNMIDIInterface::kLearningRoute, 0.0);
            midi->SetParameter("", CZVNMIDIInterface::kLearn, 1.0);
        }
        if (round % 10 == 5)
            midi->SetParameter("", CZVNMIDIInterface::kLearn, 0.0);
        if (round % 25 == 0)
            midi->SetConfiguration(midiCfg);
        Drain();
        rounds.fetch_add(1);
    }
    stop.store(true);
    player.join();
    Drain();
    EXPECT_GT(sent.load(), 0);
    EXPECT_EQ(controlRoutes.GetRouteModules().size(), 4u);
    EXPECT_EQ(midi->GetInputPortCount(), 2u);
}

} // namespace
} // namespace kgtest
