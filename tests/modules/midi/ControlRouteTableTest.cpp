// The routing copy: the value mapping, which routes match, and which never fire.
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "ZVNControlRouteTable.h"

#include <gtest/gtest.h>

namespace {

// Builds a route from its defaults, then sets the target, controller number and controlled
// parameter; other fields keep their defaults.
std::shared_ptr<CZVNMIDIControlRouteCfg> MakeRoute(int32_t controller, int32_t parameter, std::string target = "T")
{
    auto route = std::make_shared<CZVNMIDIControlRouteCfg>();
    route->SetDefaults();
    route->SetTargetAddress(std::move(target));
    route->SetControllerNumber(controller);
    route->SetControlledParameter(parameter);
    return route;
}

struct ValueCase {
    int32_t min, max, value;
    double expected;
};

TEST(ControlRouteTable, MapsTheControllerValueBetweenMinAndMax)
{
    // Every case fits (min + (max - min) * value / 127) / 127: 0..63 at 127 gives 63/127, and
    // 127..0 at 0 gives 1.0.
    const ValueCase cases[] = {
        {0, 127, 64, 64.0 / 127.0}, // 0.50394
        {127, 0, 0, 1.0}, // reversed
        {0, 127, 127, 1.0},
        {0, 127, 0, 0.0},
        {127, 0, 127, 0.0},
        {0, 63, 127, 63.0 / 127.0},
        {0, 127, 255, 255.0 / 127.0}, // outside 0..127 is sent as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.value);
        EXPECT_NEAR(ZVNControlRouteTable::RouteValue(c.min, c.max, c.value), c.expected, 1e-12);
    }
    EXPECT_NEAR(ZVNControlRouteTable::RouteValue(0, 127, 64), 0.50394, 5e-6);
}

TEST(ControlRouteTable, EveryMatchingRouteFiresInIndexOrder)
{
    CZVNMIDIControlRoutesCfg routes;
    routes.GetRoutes()[5] = MakeRoute(7, 2, "second");
    routes.GetRoutes()[1] = MakeRoute(7, 1, "first");
    routes.GetRoutes()[3] = MakeRoute(8, 3, "other controller");
    // No parameter-count function is given here.
    const ZVNControlRouteTable table(routes, nullptr);

    // Controller 7 matches keys 1 and 5, not key 3; results come in key order, and index carries
    // the controlled parameter, 1 then 2.
    const auto sent = table.Route(0, 0, 7, 127);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "first");
    EXPECT_EQ(sent[0].index, 1);
    EXPECT_EQ(sent[1].target, "second");
    EXPECT_EQ(sent[1].index, 2);
}

TEST(ControlRouteTable, PortAndChannelMatchExactlyOrEverywhere)
{
    CZVNMIDIControlRoutesCfg routes;
    auto route = MakeRoute(7, 0);
    route->SetInputDevice(2);
    route->SetReceiveChannel(5);
    routes.GetRoutes()[0] = route;
    routes.GetRoutes()[1] = MakeRoute(7, 1); // -1 and -1: every port and channel
    const ZVNControlRouteTable table(routes, nullptr);

    // Port 2 and channel 5 match both routes; a wrong port or channel leaves only the catch-all
    // route, and controller 8 matches neither.
    EXPECT_EQ(table.Route(2, 5, 7, 1).size(), 2u);
    EXPECT_EQ(table.Route(2, 4, 7, 1).size(), 1u);
    EXPECT_EQ(table.Route(3, 5, 7, 1).size(), 1u);
    EXPECT_EQ(table.Route(9, 15, 7, 1).size(), 1u);
    EXPECT_TRUE(table.Route(2, 5, 8, 1).empty());
}

TEST(ControlRouteTable, RoutesThatCannotFireStayForLearning)
{
    CZVNMIDIControlRoutesCfg routes;
    auto unsetEnabled = MakeRoute(7, 0);
    unsetEnabled->SetEnabled(boost::logic::indeterminate);
    auto disabled = MakeRoute(7, 0);
    disabled->SetEnabled(false);
    auto unsetController = MakeRoute(7, 0);
    unsetController->SetControllerNumber(kZVNUnsetLong);
    routes.GetRoutes()[0] = unsetEnabled;
    routes.GetRoutes()[1] = disabled;
    routes.GetRoutes()[2] = unsetController;
    routes.GetRoutes()[3] = MakeRoute(7, -1); // negative parameter
    routes.GetRoutes()[4] = MakeRoute(7, 4, "small"); // the target has 4 parameters
    routes.GetRoutes()[5] = MakeRoute(7, 3, "small"); // within them
    // The function gives a target's parameter count: 4 for "small".
    const ZVNControlRouteTable table(routes, [](const std::string& target) { return target == "small" ? 4 : -1; });

    // Only key 5 fires: keys 0 to 3 are unset, disabled, without a controller or with a negative
    // parameter, and key 4 asks for parameter 4 of a target with 4 parameters, one past the last.
    const auto sent = table.Route(0, 0, 7, 100);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].index, 3);
    // Routes that cannot fire stay in the table: key 4 is found but marked invalid, and key 6 was
    // never added.
    EXPECT_EQ(table.GetRoutes().size(), 6u);
    ASSERT_NE(table.Find(4), nullptr);
    EXPECT_FALSE(table.Find(4)->valid);
    EXPECT_EQ(table.Find(6), nullptr);
}

} // namespace
