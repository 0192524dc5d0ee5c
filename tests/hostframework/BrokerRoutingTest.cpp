/*
 * Checks how the host controller routes messages between an engine side and a GUI side, both built
 * by TwoSides. Each test registers RecordingModule instances on one side or both, sends through a
 * controller or a connection, and then counts what each module recorded. A send on a side's owner
 * thread is dispatched at once. A send from another thread is queued on each side it reaches and
 * waits for that side's drain: ProcessQueues on the engine, Idle on the GUI. Later tests cover
 * parameter records, module lookup, the network listener, unregistering, and the connection's root
 * module and interfaces.
 */
#include "MessagingFakes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>

using namespace kgtest;

namespace {

// Selects which message class Build creates; FxConfigSent is an event that the table expects to
// reach only the side opposite its sender.
enum class Kind { Plain, Config, Event, FxConfigSent };

// One row of the routing table: who sends, what kind of message, its local flag, target connection
// list and address, followed by the expected message count for each of the five modules.
struct Route {
    const char* what;
    bool fromGui; // sent by the GUI side's sender module
    Kind kind;
    // Passed straight to SetLocal; the only row with 1 shows a plain message reaching engine A,
    // which the same message without the flag never does.
    uint8_t local;
    std::vector<std::string> targets;
    std::string address;
    // Expected sizes of the five modules' message lists, in the order the test declares them.
    int engineA, engineB, engineSender, guiA, guiSender;
};

// GoogleTest shows a parameter in test listings and failures: the case's own
// description reads better there than a dump of the struct's bytes.
void PrintTo(const Route& route, std::ostream* os)
{
    *os << '"' << route.what << '"';
}

class Routing : public ::testing::TestWithParam<Route> { };

// Creates a message of the given kind from the given connection, sender id and address; the
// trailing nullptr is reached only for a value outside the four enumerators.
std::shared_ptr<IZVNMessage> Build(Kind kind, const std::string& connection, const std::string& sender,
                                   const std::string& address)
{
    switch (kind) {
    case Kind::Plain:
        return std::make_shared<CZVNMessage>(connection, sender, address);
    case Kind::Config:
        // Command 4096: no "ModuleUpdate" follows, so only the message is counted.
        return std::make_shared<CZVNConfigMessage>(connection, sender, address, "", 4096, "<dict></dict>");
    case Kind::Event:
        return std::make_shared<CZVNEvent>(connection, sender, address, "MIDIInterfaceEvent", "MIDIStart");
    case Kind::FxConfigSent:
        return std::make_shared<CZVNEvent>(connection, sender, address, "FxModuleEvent", "FxConfigMessageSent");
    }
    return nullptr;
}

// Every message is sent on the owner thread, so delivery is immediate.
TEST_P(Routing, DeliversToExactlyTheExpectedModules)
{
    const Route& r = GetParam();
    TwoSides sides;
    RecordingModule engineA(sides.Engine(), "A", zvnevent::kEngineConnection);
    RecordingModule engineB(sides.Engine(), "B", zvnevent::kEngineConnection);
    // Registered after engineA under the same name, so a named lookup on the engine finds engineA
    // first.
    RecordingModule engineSender(sides.Engine(), "A", zvnevent::kEngineConnection);
    RecordingModule guiA(sides.Gui(), "A", zvnevent::kGuiConnection);
    RecordingModule guiSender(sides.Gui(), "S", zvnevent::kGuiConnection);

    // The message takes its connection name and sender id from the chosen sender, which is how
    // routing can tell which side it came from and avoid echoing it back.
    RecordingModule& sender = r.fromGui ? guiSender : engineSender;
    auto message = Build(r.kind, sender.GetConnectionName(), sender.GetId(), r.address);
    message->SetLocal(r.local);
    // An empty target list leaves delivery unrestricted; a list limits delivery to the named
    // connections, and a connection name that neither side uses reaches no module at all.
    sender.GetController()->SendMessage(message, r.targets);

    EXPECT_EQ(r.engineA, int(engineA.messages.size()));
    EXPECT_EQ(r.engineB, int(engineB.messages.size()));
    EXPECT_EQ(r.engineSender, int(engineSender.messages.size()));
    EXPECT_EQ(r.guiA, int(guiA.messages.size()));
    EXPECT_EQ(r.guiSender, int(guiSender.messages.size()));
    // Zero pending on both sides shows that an owner-thread send leaves nothing queued behind it.
    EXPECT_EQ(0u, sides.Engine()->GetPendingCount());
    EXPECT_EQ(0u, sides.Gui()->GetPendingCount());
}

// Target lists for the table; the names match the connection names the messages in this file
// carry.
const std::vector<std::string> kNone;
const std::vector<std::string> kToGui{"GUI Connection"};
const std::vector<std::string> kToEngine{"Engine Connection"};
const std::vector<std::string> kToNobody{"Network Connection"};

// The engine sender is itself named "A": the first "A" takes a named message,
// and the sender is never given its own message.
INSTANTIATE_TEST_SUITE_P(
    Broker, Routing,
    ::testing::Values(
        Route{"engine event to A", false, Kind::Event, 0, kNone, "A", 1, 0, 0, 1, 0},
        Route{"engine event broadcast", false, Kind::Event, 0, kNone, "Broadcast", 1, 1, 0, 1, 1},
        Route{"engine plain to A stays off its own side", false, Kind::Plain, 0, kNone, "A", 0, 0, 0, 1, 0},
        Route{"engine config to A stays off its own side", false, Kind::Config, 0, kNone, "A", 0, 0, 0, 1, 0},
        Route{"engine local plain to A", false, Kind::Plain, 1, kNone, "A", 1, 0, 0, 1, 0},
        Route{"engine event to unknown name", false, Kind::Event, 0, kNone, "Nobody", 0, 0, 0, 0, 0},
        Route{"engine event listed for the GUI only", false, Kind::Event, 0, kToGui, "A", 0, 0, 0, 1, 0},
        Route{"engine event listed for nobody", false, Kind::Event, 0, kToNobody, "A", 0, 0, 0, 0, 0},
        Route{"engine broadcast listed for the GUI", false, Kind::Event, 0, kToGui, "Broadcast", 0, 0, 0, 1, 1},
        Route{"FxConfigMessageSent only to the other side", false, Kind::FxConfigSent, 0, kNone, "A", 0, 0, 0, 1, 0},
        Route{"GUI event to A", true, Kind::Event, 0, kNone, "A", 1, 0, 0, 1, 0},
        Route{"GUI plain to A", true, Kind::Plain, 0, kNone, "A", 1, 0, 0, 0, 0},
        Route{"GUI event listed for its own connection", true, Kind::Event, 0, kToGui, "A", 0, 0, 0, 1, 0},
        Route{"GUI event listed for the engine", true, Kind::Event, 0, kToEngine, "A", 1, 0, 0, 0, 0},
        Route{"GUI broadcast never echoed to the sender", true, Kind::Event, 0, kNone, "Broadcast", 1, 1, 1, 1, 0}),
    [](const ::testing::TestParamInfo<Route>& info) {
        // gtest only accepts letters, digits and underscores in parameter names, so each other
        // character becomes '_'; for example "engine event to A" becomes "engine_event_to_A".
        // Every description must therefore stay distinct after this mapping.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// A send from a thread that owns neither side queues one copy per side, and no module sees it
// until that side drains its own queue.
TEST(Broker, MessageFromForeignThreadWaitsForTheDrainOnEachSide)
{
    TwoSides sides;
    RecordingModule engineA(sides.Engine(), "A", zvnevent::kEngineConnection);
    RecordingModule guiA(sides.Gui(), "A", zvnevent::kGuiConnection);

    // The worker owns neither side, so SendMessage cannot dispatch and has to queue.
    std::thread worker([&] {
        sides.Engine()->SendMessage(
            std::make_shared<CZVNEvent>("Engine Connection", "worker", "A", "MIDIInterfaceEvent", "MIDIStart"));
    });
    worker.join();
    EXPECT_TRUE(engineA.messages.empty());
    EXPECT_TRUE(guiA.messages.empty());
    EXPECT_EQ(1u, sides.Engine()->GetPendingCount());
    EXPECT_EQ(1u, sides.Gui()->GetPendingCount());

    // The GUI drain delivers only the GUI copy; engine A stays empty until the engine drains
    // separately.
    sides.gui->Idle();
    EXPECT_EQ(1u, guiA.messages.size());
    EXPECT_TRUE(engineA.messages.empty());
    sides.Engine()->ProcessQueues();
    ASSERT_EQ(1u, engineA.messages.size());
    // hooks holds the name of each event handled, here the one the worker sent.
    EXPECT_EQ((std::vector<std::string>{"MIDIStart"}), engineA.hooks);
}

// The engine drains at the start of every audio block, on the driver's
// thread: each queued message is dispatched once and forwarded no further.
TEST(Broker, AudioThreadDrainDispatchesOnceAndForwardsNothingAgain)
{
    TwoSides sides;
    RecordingModule engineA(sides.Engine(), "A", zvnevent::kEngineConnection);
    RecordingModule guiA(sides.Gui(), "A", zvnevent::kGuiConnection);
    auto listener = std::make_shared<RecordingListener>();
    // The listener counts network forwards. Seeing exactly one record after five drains shows that
    // draining does not forward a message again.
    sides.Engine()->SetNetworkListener(listener);

    std::thread producer([&] {
        sides.Engine()->SendMessage(
            std::make_shared<CZVNEvent>("Engine Connection", "worker", "A", "MIDIInterfaceEvent", "MIDIStart"));
    });
    producer.join();
    std::thread audio([&] {
        // Five drains stand in for five audio blocks; only the first finds the queued message, and
        // the rest must leave every count unchanged.
        for (int block = 0; block < 5; ++block)
            sides.Engine()->ProcessQueues();
    });
    audio.join();
    // A second Idle confirms that the GUI copy is not delivered twice either.
    sides.gui->Idle();
    sides.gui->Idle();

    EXPECT_EQ(1u, engineA.messages.size());
    EXPECT_EQ(1u, guiA.messages.size());
    EXPECT_EQ(1u, listener->received.size());
    EXPECT_EQ(0u, sides.Engine()->GetPendingCount());
    EXPECT_EQ(0u, sides.Gui()->GetPendingCount());
}

// Plain and configuration messages are not dispatched on the sending side;
// arriving from the other side on a foreign thread they wait in the queue
// and are delivered at the drain.
TEST(Broker, PlainAndConfigFromOtherSideOnForeignThreadAreDelivered)
{
    TwoSides sides;
    RecordingModule engineA(sides.Engine(), "A", zvnevent::kEngineConnection);
    RecordingModule guiS(sides.Gui(), "S", zvnevent::kGuiConnection);

    std::thread worker([&] {
        sides.Gui()->SendMessage(std::make_shared<CZVNMessage>("GUI Connection", guiS.GetId(), "A"));
        sides.Gui()->SendMessage(
            std::make_shared<CZVNConfigMessage>("GUI Connection", guiS.GetId(), "A", "", 4096, "<dict></dict>"));
    });
    worker.join();
    EXPECT_TRUE(engineA.messages.empty());
    EXPECT_EQ(0u, sides.Gui()->GetPendingCount()); // never dispatched on the GUI side
    std::thread audio([&] { sides.Engine()->ProcessQueues(); });
    audio.join();
    // Both messages arrive in one drain, in the order they were sent.
    ASSERT_EQ(2u, engineA.messages.size());
    EXPECT_EQ(IZVNMessage::kPlainType, engineA.messages[0]->GetMessageType());
    EXPECT_EQ(IZVNMessage::kConfigType, engineA.messages[1]->GetMessageType());
    EXPECT_EQ(1, engineA.removed);
}

// Twenty data events queued from a worker come out of one drain in send order. resyncs holds each
// event's value, so index i must hold i.
TEST(Broker, QueueKeepsArrivalOrder)
{
    TwoSides sides;
    RecordingModule engineA(sides.Engine(), "A", zvnevent::kEngineConnection);
    std::thread worker([&] {
        for (int32_t i = 0; i < 20; ++i) {
            auto e = std::make_shared<CZVNDataEvent<int32_t>>("Engine Connection", "w", "A", "AudioInterfaceEvent",
                                                              "DriverResync");
            e->SetValue(i);
            sides.Engine()->SendMessage(e);
        }
    });
    worker.join();
    sides.Engine()->ProcessQueues();
    ASSERT_EQ(20u, engineA.resyncs.size());
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(i, engineA.resyncs[size_t(i)]);
}

TEST(Broker, ParameterRecordsReachTheNamedModuleOnBothSidesAtTheDrain)
{
    TwoSides sides;
    RecordingModule engineA(sides.Engine(), "A", zvnevent::kEngineConnection);
    RecordingModule engineB(sides.Engine(), "B", zvnevent::kEngineConnection);
    RecordingModule guiA(sides.Gui(), "A", zvnevent::kGuiConnection);

    // The tuple recorded later is (connection the record came from, index, value).
    engineA.PostParameter(3, 0.5); // to "A": the GUI's "A", never engine A itself
    engineA.SendParameter("B", 7, 2.0); // to "B": only the engine has one
    EXPECT_TRUE(guiA.parameters.empty());
    EXPECT_TRUE(engineB.parameters.empty());

    // The engine drain delivers B's record at once. The record for "A" goes to the other side, so
    // it waits for the GUI's Idle.
    sides.Engine()->ProcessQueues();
    EXPECT_TRUE(engineA.parameters.empty());
    ASSERT_EQ(1u, engineB.parameters.size());
    EXPECT_EQ(std::make_tuple(std::string("Engine Connection"), 7, 2.0), engineB.parameters[0]);
    EXPECT_TRUE(guiA.parameters.empty());

    sides.gui->Idle();
    ASSERT_EQ(1u, guiA.parameters.size());
    EXPECT_EQ(std::make_tuple(std::string("Engine Connection"), 3, 0.5), guiA.parameters[0]);

    // And back: the GUI's "A" reports to the engine's "A".
    guiA.PostParameter(1, -1.0);
    sides.gui->Idle();
    // Posting from the GUI and draining the GUI does not hand the record back to the GUI's own
    // "A"; its count stays at 1.
    EXPECT_EQ(1u, guiA.parameters.size());
    sides.Engine()->ProcessQueues();
    ASSERT_EQ(1u, engineA.parameters.size());
    EXPECT_EQ(std::make_tuple(std::string("GUI Connection"), 1, -1.0), engineA.parameters[0]);
}

// Two modules share the name "P". A record goes to the first "P" unless that module sent it, and
// then to the next one. The record from "other" lands in first (1.0), and the record from first's
// id lands in second (3.0).
TEST(Broker, ParameterRecordGoesToFirstModuleOfThatNameOnly)
{
    TwoSides sides;
    RecordingModule first(sides.Engine(), "P", zvnevent::kEngineConnection);
    RecordingModule second(sides.Engine(), "P", zvnevent::kEngineConnection);
    sides.Engine()->PostParameter(ZVNParameterMessage("P", "other", "GUI Connection", 2, 1.0));
    sides.Engine()->PostParameter(ZVNParameterMessage("P", first.GetId(), "GUI Connection", 2, 3.0));
    sides.Engine()->ProcessQueues();
    ASSERT_EQ(1u, first.parameters.size());
    EXPECT_EQ(1.0, std::get<2>(first.parameters[0]));
    ASSERT_EQ(1u, second.parameters.size()); // the record from "first" skips it
    EXPECT_EQ(3.0, std::get<2>(second.parameters[0]));
}

// FindModule matches names exactly, so "a" finds nothing. GetParameter returns 0 and fills value
// for a known module, and returns 1 while leaving value untouched for an unknown one.
TEST(Broker, FindsModulesAndAsksThemForParameters)
{
    TwoSides sides;
    RecordingModule a(sides.Engine(), "A", zvnevent::kEngineConnection);
    EXPECT_EQ(&a, sides.Engine()->FindModule("A"));
    EXPECT_EQ(nullptr, sides.Engine()->FindModule("a"));
    double value = -1.0;
    EXPECT_EQ(0, sides.Engine()->GetParameter("A", 4, value));
    EXPECT_EQ(40.0, value);
    value = -1.0;
    EXPECT_EQ(1, sides.Engine()->GetParameter("Z", 4, value));
    EXPECT_EQ(-1.0, value);
    // FindRegistration exposes the event names a module registered for.
    ASSERT_TRUE(sides.Engine()->FindRegistration("A"));
    EXPECT_EQ((std::vector<std::string>{"GeneralEvent"}), sides.Engine()->FindRegistration("A")->eventNames);
}

// Three sends: a broadcast event, a plain message flagged local, and a config message. The
// listener must see only the two that are not local.
TEST(Broker, NetworkListenerGetsEveryNonLocalMessage)
{
    TwoSides sides;
    auto listener = std::make_shared<RecordingListener>();
    sides.Engine()->SetNetworkListener(listener);
    sides.Engine()->SendMessage(
        std::make_shared<CZVNEvent>("Engine Connection", "S", "Broadcast", "MIDIInterfaceEvent", "MIDIStop"));
    auto local = std::make_shared<CZVNMessage>("Engine Connection", "S", "A");
    local->SetLocal(1);
    sides.Engine()->SendMessage(local);
    sides.Engine()->SendMessage(std::make_shared<CZVNConfigMessage>("Engine Connection", "S", "A", "", 512, ""));
    ASSERT_EQ(2u, listener->received.size());
    // Each record pairs an integer code, checked against a fixed combination, with the message's
    // serialized text, which contains the event name.
    EXPECT_EQ(0x10000 | 256 | 1, listener->received[0].first);
    EXPECT_NE(listener->received[0].second.find("<string>MIDIStop</string>"), std::string::npos);
    EXPECT_EQ(0x4000 | 512 | 1, listener->received[1].first);
}

// Unregister removes A from delivery while B still receives the broadcast.
TEST(Broker, UnregisteredModuleReceivesNothing)
{
    TwoSides sides;
    auto a = std::make_unique<RecordingModule>(sides.Engine(), "A", zvnevent::kEngineConnection);
    RecordingModule b(sides.Engine(), "B", zvnevent::kEngineConnection);
    sides.Engine()->Unregister(static_cast<const IZVNModule*>(a.get()));
    sides.Engine()->SendMessage(
        std::make_shared<CZVNEvent>("Engine Connection", "S", "Broadcast", "MIDIInterfaceEvent", "MIDIStop"));
    EXPECT_TRUE(a->messages.empty());
    EXPECT_EQ(1u, b.messages.size());
    // Destroying A unregisters it a second time, which must be harmless.
    a.reset(); // its own unregistering finds nothing left to remove
    EXPECT_EQ(nullptr, sides.Engine()->FindModule("A"));
}

// A module that removes another while a broadcast is being delivered.
class Remover : public RecordingModule {
public:
    Remover(std::shared_ptr<CZVNHostController> c, std::unique_ptr<RecordingModule>& victim)
        : RecordingModule(std::move(c), "R", zvnevent::kEngineConnection), victim_(victim)
    {
    }
    // Records the broadcast first and then destroys the victim, so the broker's delivery loop sees
    // a module disappear part-way through.
    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override
    {
        RecordingModule::ProcessMessage(message);
        victim_.reset();
    }

private:
    // A reference to the test's own owning pointer, so reset() destroys the victim module itself.
    std::unique_ptr<RecordingModule>& victim_;
};

// The remover is registered before the victim, so it receives the broadcast first and destroys the
// victim before the victim's turn comes.
TEST(Broker, ModuleRemovedDuringBroadcastIsNotCalled)
{
    TwoSides sides;
    std::unique_ptr<RecordingModule> victim;
    Remover remover(sides.Engine(), victim);
    victim = std::make_unique<RecordingModule>(sides.Engine(), "V", zvnevent::kEngineConnection);
    sides.Engine()->SendMessage(
        std::make_shared<CZVNEvent>("Engine Connection", "S", "Broadcast", "MIDIInterfaceEvent", "MIDIStop"));
    EXPECT_EQ(1u, remover.messages.size());
    // A null victim shows the remover ran; the test also requires that the broker then makes no
    // call into the destroyed module.
    EXPECT_EQ(nullptr, victim);
}

// Send on the engine connection behaves like the controller: immediate on the owner thread, and
// queued until ProcessQueues when called from another thread.
TEST(Connection, EngineConnectionDispatchesAtOnceOnItsOwnerThread)
{
    TwoSides sides;
    RecordingModule engineA(sides.Engine(), "A", zvnevent::kEngineConnection);
    sides.engine->Send(std::make_shared<CZVNMessage>("GUI Connection", "S", "A"));
    EXPECT_EQ(1u, engineA.messages.size());
    std::thread other([&] { sides.engine->Send(std::make_shared<CZVNMessage>("GUI Connection", "S", "A")); });
    other.join();
    EXPECT_EQ(1u, engineA.messages.size());
    sides.Engine()->ProcessQueues();
    EXPECT_EQ(2u, engineA.messages.size());
}

// A new connection has no configuration until Start. Start returns 0, creates a CZVNApplicationCfg
// and registers a root module under the name "<dict></dict>". ReleaseMainModule later drops both.
TEST(Connection, StartCreatesTheRootModuleWithTheConfiguration)
{
    CZVNApplicationConnection plain;
    EXPECT_EQ(nullptr, plain.GetConfiguration());
    EXPECT_EQ("Engine Connection", plain.GetName());
    EXPECT_EQ("Engine Controller", plain.GetController()->GetName());
    EXPECT_EQ(&plain, plain.GetController()->GetOwner());
    EXPECT_EQ(0, plain.Start("/x", true));
    ASSERT_NE(nullptr, plain.GetConfiguration());
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<CZVNApplicationCfg>(plain.GetConfiguration()));
    EXPECT_NE(nullptr, plain.GetController()->FindModule("<dict></dict>"));

    TwoSides sides;
    auto root = std::dynamic_pointer_cast<FakeRootModule>(sides.engine->GetRootModule());
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("<dict></dict>", root->GetName());
    EXPECT_EQ("/opt/tonehost/tonehost", root->applicationPath);
    // The root module that TwoSides sets up records the path and flag it was started with; here
    // the flag arrives false.
    EXPECT_FALSE(root->safe);
    EXPECT_EQ(root->GetConfiguration(), sides.engine->GetConfiguration());
    EXPECT_NE(root->GetId().find(" Engine Connection"), std::string::npos);
    root.reset();
    sides.engine->ReleaseMainModule();
    EXPECT_EQ(nullptr, sides.engine->GetConfiguration());
    EXPECT_EQ(nullptr, sides.Engine()->FindModule("<dict></dict>"));
}

// A shared_ptr keeps the controller alive after its connection is destroyed. Its owner then reads
// as null, and the test only requires the Dispatch call afterwards to return.
TEST(Connection, BrokerOutlivingItsConnectionHasNoOwner)
{
    std::shared_ptr<CZVNHostController> broker;
    {
        CZVNApplicationConnection connection;
        broker = connection.GetController();
    }
    EXPECT_EQ(nullptr, broker->GetOwner());
    broker->Dispatch(
        std::make_shared<CZVNConfigMessage>("GUI Connection", "S", "<dict></dict>", "", 256, "<dict></dict>"));
}

// queryInterface returns 0 for an interface the object implements and -1 for one it does not, even
// if the object's connection implements it.
TEST(Connection, AnswersItsInterfaces)
{
    auto connection = std::make_shared<CZVNApplicationConnection>();
    std::shared_ptr<IZVNUnknown> out;
    EXPECT_EQ(0, connection->queryInterface(IID_IZVNConnection, out));
    EXPECT_EQ(0, connection->GetController()->queryInterface(IID_IZVNController, out));
    EXPECT_EQ(-1, connection->GetController()->queryInterface(IID_IZVNConnection, out));
}

} // namespace
