// The route modules: adding, removing and renumbering routes, and the
// fields a route's parameter records write.
#include "CZVNMIDIControlRoute.h"
#include "CZVNMIDINoteRoutes.h"
#include "MIDIFixture.h"
#include "TestGainUnit.h"
#include "ZVNKeyAddress.h"

namespace kgtest {
namespace {

using MIDIRoutesTest = MIDIFixture;

// Builds a message arriving from the GUI connection for the given module address, carrying the
// given command and dictionary text.
std::shared_ptr<CZVNConfigMessage> ConfigMessage(const std::string& address, int32_t command, const std::string& data)
{
    return std::make_shared<CZVNConfigMessage>(zvnevent::kGuiConnection, "test", address, "", command, data);
}

// Collects the keys of a route map in its iteration order, so a test can compare the whole index
// set at once.
std::vector<int32_t> Indices(const ZVNObjectMap& map)
{
    std::vector<int32_t> out;
    for (const auto& [index, entry] : map)
        out.push_back(index);
    return out;
}

// Indices 0 and 4 each get a module named after their index. Each module shares the stored entry
// rather than holding a copy of it, and is findable through the engine; no note route module is
// made.
TEST_F(MIDIRoutesTest, StartingMakesOneRouteModulePerEntry)
{
    AddRoute(0, Route(7, 0));
    AddRoute(4, Route(8, 1));
    StartRoutes();
    const auto& modules = routes->GetControlRoutes()->GetRouteModules();
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules.at(4)->GetName(), MakeControlRouteKeyAddress(4));
    EXPECT_EQ(modules.at(4)->GetConfiguration(), routesCfg->GetControlRoutes()->GetRoutes().at(4));
    EXPECT_EQ(sides.Engine()->FindModule(MakeControlRouteKeyAddress(0)), modules.at(0).get());
    EXPECT_TRUE(routes->GetNoteRoutes()->GetRouteModules().empty());
}

// With routes at 0 and 5, a new route takes index 6 instead of filling the gaps at 1 to 4.
TEST_F(MIDIRoutesTest, AnAddedRouteTakesTheLargestIndexPlusOne)
{
    AddRoute(0, Route(7, 0));
    AddRoute(5, Route(8, 1));
    StartRoutes();
    sides.Engine()->Dispatch(ConfigMessage(CZVNMIDIRoutes::kControlRoutesName, 1024,
                                           "<dict><key>Controller Number</key><integer>12</integer></dict>"));
    const auto& map = routesCfg->GetControlRoutes()->GetRoutes();
    EXPECT_EQ(Indices(map), (std::vector<int32_t>{0, 5, 6}));
    EXPECT_EQ(std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(map.at(6))->GetControllerNumber(), 12);
    EXPECT_NE(sides.Engine()->FindModule(MakeControlRouteKeyAddress(6)), nullptr);

    // A truncated dictionary makes AddRoute answer 1 and leaves the map at three entries.
    EXPECT_EQ(routes->GetControlRoutes()->AddRoute("<dict><key>Controller"), 1);
    EXPECT_EQ(map.size(), 3u);
}

// Removing route 1 from routes 0, 1 and 2 moves former route 2 down to index 1, both in the stored
// map and in the modules. Address 2 is no longer found, and the routes list is republished with
// command 256.
TEST_F(MIDIRoutesTest, RemovingRoute1Of012LeavesTwoRenumberedRoutes)
{
    backend->AddInput("Keys");
    AddRoute(0, Route(7, 0));
    AddRoute(1, Route(8, 1));
    AddRoute(2, Route(9, 2));
    const auto former2 = routesCfg->GetControlRoutes()->GetRoutes().at(2);
    StartRoutes();
    StartMidi();
    GuiPeer copy(sides.Gui(), CZVNMIDIRoutes::kControlRoutesName);

    sides.Engine()->Dispatch(ConfigMessage(MakeControlRouteKeyAddress(1), 4096, ""));
    const auto& map = routesCfg->GetControlRoutes()->GetRoutes();
    EXPECT_EQ(Indices(map), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(map.at(1), former2);
    const auto& modules = routes->GetControlRoutes()->GetRouteModules();
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules.at(1)->GetName(), MakeControlRouteKeyAddress(1));
    EXPECT_EQ(modules.at(1)->GetConfiguration(), former2);
    EXPECT_EQ(sides.Engine()->FindModule(MakeControlRouteKeyAddress(1)), modules.at(1).get());
    EXPECT_EQ(sides.Engine()->FindModule(MakeControlRouteKeyAddress(2)), nullptr);
    Drain();
    ASSERT_FALSE(copy.configs.empty());
    EXPECT_EQ(copy.configs.back()->GetCommand(), 256);

    // The routing follows at once: controller 8 is gone, 9 now sends.
    backend->Send("Keys", 0xB0, 8, 1);
    backend->Send("Keys", 0xB0, 9, 1);
    const auto received = Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(std::get<1>(received[0]), 2);
}

TEST_F(MIDIRoutesTest, RemovingAllRoutesEmptiesBothMaps)
{
    AddRoute(0, Route(7, 0));
    AddRoute(1, Route(8, 1));
    StartRoutes();
    // A removal sent to the control routes address itself, with empty data, removes every route.
    // RemoveRoute given a module that is not a route answers 1.
    sides.Engine()->Dispatch(ConfigMessage(CZVNMIDIRoutes::kControlRoutesName, 4096, ""));
    EXPECT_TRUE(routesCfg->GetControlRoutes()->GetRoutes().empty());
    EXPECT_TRUE(routes->GetControlRoutes()->GetRouteModules().empty());
    EXPECT_EQ(sides.Engine()->FindModule(MakeControlRouteKeyAddress(0)), nullptr);
    EXPECT_EQ(routes->GetControlRoutes()->RemoveRoute(routes.get()), 1);
}

TEST_F(MIDIRoutesTest, ParameterRecordsWriteTheRouteFields)
{
    auto route = Route(7, 0);
    AddRoute(0, route);
    StartRoutes();
    auto* module = routes->GetControlRoutes()->GetRouteModules().at(0).get();
    struct Case {
        int32_t index;
        double value;
        std::function<int32_t()> read;
        int32_t expected;
    };
    // The fields are set by index: 1 input device, 2 channel, 3 minimum, 4 maximum, 5 controlled
    // parameter, 6 controller. Values are truncated toward zero, so 3.9 gives 3 and -2.7 gives -2.
    // NaN, 1e12 and a negative parameter are ignored and the previous value is kept.
    const Case cases[] = {
        {1, 3.9, [&] { return route->GetInputDevice(); }, 3},
        {2, -1.0, [&] { return route->GetReceiveChannel(); }, -1},
        {3, 10.0, [&] { return route->GetControlMin(); }, 10},
        {4, -2.7, [&] { return route->GetControlMax(); }, -2},
        {5, 4.0, [&] { return route->GetControlledParameter(); }, 4},
        {6, 74.0, [&] { return route->GetControllerNumber(); }, 74},
        {6, std::nan(""), [&] { return route->GetControllerNumber(); }, 74},
        {6, 1e12, [&] { return route->GetControllerNumber(); }, 74},
        {5, -3.0, [&] { return route->GetControlledParameter(); }, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(module->SetParameter("", c.index, c.value), 0);
        EXPECT_EQ(c.read(), c.expected) << c.index << " " << c.value;
    }
    // Field 0 is the enabled flag, and 0 disables the route. Index 7 still answers 0.
    module->SetParameter("", 0, 0.0);
    EXPECT_FALSE(bool(route->GetEnabled()));
    EXPECT_EQ(module->SetParameter("", 7, 1.0), 0);
}

TEST_F(MIDIRoutesTest, TheControlledParameterStaysWithinTheTargetUnit)
{
    const std::string unitName = MakeChainContentEffectKeyAddress(1, 0);
    TestGainUnit unit(sides.Engine(), unitName);
    auto route = Route(7, 0, unitName);
    AddRoute(0, route);
    StartRoutes();
    auto* module = routes->GetControlRoutes()->GetRouteModules().at(0).get();
    // The unit has only parameter 0, so a request for parameter 1 leaves the route at 0.
    module->SetParameter("", CZVNMIDIControlRoute::kControlledParameter, 1.0);
    EXPECT_EQ(route->GetControlledParameter(), 0);
}

TEST_F(MIDIRoutesTest, ALoadedProgramsRoutesReplaceTheRouteModules)
{
    backend->AddInput("Keys");
    AddRoute(0, Route(7, 0));
    StartRoutes();
    StartMidi();
    auto loaded = std::make_shared<CZVNMIDIRoutesCfg>();
    loaded->SetControlRoutes(std::make_shared<CZVNMIDIControlRoutesCfg>());
    loaded->SetNoteRoutes(std::make_shared<CZVNMIDINoteRoutesCfg>());
    loaded->GetControlRoutes()->GetRoutes()[0] = Route(20, 3);
    loaded->GetControlRoutes()->GetRoutes()[1] = Route(21, 4);
    // Setting a loaded configuration replaces the route modules with those of the new entries. Old
    // controller 7 therefore no longer routes, and controller 21 reaches parameter 4.
    routes->SetConfiguration(loaded);

    const auto& modules = routes->GetControlRoutes()->GetRouteModules();
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules.at(0)->GetConfiguration(), loaded->GetControlRoutes()->GetRoutes().at(0));
    EXPECT_EQ(sides.Engine()->FindModule(MakeControlRouteKeyAddress(0)), modules.at(0).get());
    backend->Send("Keys", 0xB0, 7, 1);
    backend->Send("Keys", 0xB0, 21, 1);
    const auto received = Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(std::get<1>(received[0]), 4);
}

} // namespace
} // namespace kgtest
