// The host's plug-in model that the render bridge builds: ports, their
// numbers and lists, count changes, published state, and the offline
// connection table.
#include "AS_Conn.h"
#include "CBoundedString.h"
#include "CDAEError.h"
#include "CPlugIn.h"
#include "CPlugInPort.h"
#include "CPlugInWorker.h"
#include "LibraryErrorCodes.h"
#include "ObjectTracker.h"
#include "OperationReply.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Maps each registered object to its kind and keeps every published message in order. This single
// instance is shared by the tests and cleared in SetUp.
struct Recorder final : ObjectTracker {
    std::map<void*, int16_t> live;
    std::vector<std::pair<void*, std::vector<intptr_t>>> messages;
    int16_t Register(void* object, int16_t kind) override
    {
        live[object] = kind;
        return 0;
    }
    int16_t Unregister(void* object) override
    {
        live.erase(object);
        return 0;
    }
    int16_t Publish(void* object, const intptr_t* words, int32_t count) override
    {
        messages.emplace_back(object, std::vector<intptr_t>(words, words + count));
        return 0;
    }
} recorder;

// Answers every request with 0, but writes the recorder into place only for the tracker request.
int16_t Grants(int16_t request, ComponentRecord*, char** place)
{
    if (request == ObjectTracker::kRequest)
        *reinterpret_cast<ObjectTracker**>(place) = &recorder;
    return 0;
}

// A plug-in whose port counts may change.
struct Growable final : CPlugIn {
    // kId supplies the five identity words. Only the input count is allowed to change.
    Growable() : CPlugIn(kId, nullptr) { }
    bool CanChangeInputCount() const override { return true; }
    static constexpr intptr_t kId[5] = {1, 2, 3, 4, 5};
};

class Bridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tracker is reset before the callback is set, so the bridge takes this recorder;
        // TearDown resets it so later tests start without one.
        ResetObjectTracker();
        SetTrackerHostCallback(Grants);
        recorder.live.clear();
        recorder.messages.clear();
    }
    void TearDown() override { ResetObjectTracker(); }
};

TEST_F(Bridge, PortsJoinTheirOwnerNumberedAndTracked)
{
    {
        Growable plugIn;
        // CreateInput(0) numbers a port one more than the count already listed, so a gets 1 and c
        // gets 3. A nonzero argument such as 7 is used as given.
        CPlugInPort* a = plugIn.CreateInput(0);
        CPlugInPort* b = plugIn.CreateInput(7);
        CPlugInPort* c = plugIn.CreateInput(0);
        EXPECT_EQ(a->GetNumber(), 1);
        EXPECT_EQ(b->GetNumber(), 7);
        EXPECT_EQ(c->GetNumber(), 3); // one more than the two listed
        // GetInput goes by position in the list, not by number, so position 2 is b even though b
        // is numbered 7.
        EXPECT_EQ(plugIn.GetInput(2), b);
        EXPECT_EQ(recorder.live[b], kTrackedInputPort);
        // Deleting a port removes it from its owner's list and unregisters it, so c moves up to
        // position 2.
        delete b;
        EXPECT_EQ(plugIn.GetInputCount(), 2);
        EXPECT_EQ(plugIn.GetInput(2), c);
        EXPECT_EQ(recorder.live.count(b), 0u);
    }
    // The plug-in's destruction deleted and unregistered the ports that remained.
    EXPECT_TRUE(recorder.live.empty()); // the plug-in deleted its ports
}

TEST_F(Bridge, LookupsPastTheListsWithoutATypeThrowNoType)
{
    Growable plugIn;
    plugIn.CreateOutput(0);
    EXPECT_NE(plugIn.GetOutput(1), nullptr);
    // Positions are 1-based. With one output, positions 0 and 2 both throw CDAEError with
    // kNoBlock, as do lookups in the empty input, control and interface lists.
    for (int32_t n : {0, 2}) {
        try {
            plugIn.GetOutput(n);
            ADD_FAILURE() << n;
        } catch (const CDAEError& e) {
            EXPECT_EQ(e.ErrorCode(), LibraryError::kNoBlock);
        }
    }
    EXPECT_THROW(plugIn.GetInput(1), CDAEError);
    EXPECT_THROW(plugIn.GetControl(1), CDAEError);
    EXPECT_THROW(plugIn.GetUserInterface(), CDAEError);
}

TEST_F(Bridge, CountChangesFollowTheirPermissionAndPublish)
{
    Growable plugIn;
    // Growing to 3 creates ports numbered by position, and shrinking to 1 removes them. A negative
    // count leaves the count as it is and still answers 0.
    EXPECT_EQ(plugIn.SetInputCount(3), 0);
    ASSERT_EQ(plugIn.GetInputCount(), 3);
    EXPECT_EQ(plugIn.GetInput(3)->GetNumber(), 3);
    EXPECT_EQ(plugIn.SetInputCount(1), 0);
    EXPECT_EQ(plugIn.GetInputCount(), 1);
    EXPECT_EQ(plugIn.SetInputCount(-1), 0);
    EXPECT_EQ(plugIn.GetInputCount(), 1);
    // Outputs may not change: another count is refused, the same publishes.
    recorder.messages.clear();
    // The plug-in has no outputs. Asking for 2 is refused without publishing anything, while
    // asking for the same count 0 publishes a message list framed by {2} and {3}.
    EXPECT_EQ(plugIn.SetOutputCount(2), LibraryError::kOutputCountFixed);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(plugIn.SetOutputCount(0), 0);
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.front().second, std::vector<intptr_t>{2});
    EXPECT_EQ(recorder.messages.back().second, std::vector<intptr_t>{3});
}

TEST_F(Bridge, PublishedStateListsPortsWorkerAndDescription)
{
    Growable plugIn;
    CPlugInPort* in = plugIn.CreateInput(0);
    CPlugInPort* out = plugIn.CreateOutput(0);
    static const char name[] = "fx";
    CPlugInWorker worker(&plugIn, nullptr, name);
    worker.Inputs().Add(in);
    worker.Outputs().Add(out);
    recorder.messages.clear();
    plugIn.PublishState();
    // The expected list opens with {2} and closes with {3}. Each port lists its owner, and the
    // worker its input, output and name pointers. The description gives the five kId words, then a
    // count and pointers for inputs, outputs and workers.
    const auto w = [](const void* p) { return reinterpret_cast<intptr_t>(p); };
    const std::vector<std::pair<void*, std::vector<intptr_t>>> expected = {
        {&plugIn, {2}},
        {in, {1, w(&plugIn), 1}},
        {out, {1, w(&plugIn), 1}},
        {&worker, {1, 0, 4, 0, 1, w(in), 1, w(out), 0, w(name), 0}},
        {&plugIn, {1, 1, 2, 3, 4, 5, 1, w(in), 1, w(out), 1, w(&worker)}},
        {&plugIn, {3}},
    };
    EXPECT_EQ(recorder.messages, expected);
}

// Questions a host may put to any plug-in description, with what the
// description answers and writes back.
using Reply = OperationReply;

// One check: the operation's name, a callable that asks it, and the reply expected back.
struct Question {
    std::string position;
    std::function<Reply(CPlugIn&)> ask;
    Reply expected;
};

// An operation without arguments, or with one 32-bit out argument that it
// is expected to clear.
template <class Op>
Question Asks(const char* position, Op op, intptr_t answer)
{
    // An operation counts as writing when it can take an int32_t*. out starts as kUntouched, so a
    // writing operation is expected to clear it to 0 and any other operation leaves kUntouched. A
    // void operation answers 0, and false converts to 0.
    constexpr bool writes = std::is_invocable_v<Op, CPlugIn&, int32_t*>;
    auto ask = [op](CPlugIn& p) {
        int32_t out = kUntouched;
        intptr_t answer = 0;
        if constexpr (writes) {
            if constexpr (std::is_void_v<std::invoke_result_t<Op, CPlugIn&, int32_t*>>)
                std::invoke(op, p, &out);
            else
                answer = intptr_t(std::invoke(op, p, &out));
        } else {
            if constexpr (std::is_void_v<std::invoke_result_t<Op, CPlugIn&>>)
                std::invoke(op, p);
            else
                answer = intptr_t(std::invoke(op, p));
        }
        return Reply{answer, out};
    };
    return {position, ask, {answer, writes ? 0 : kUntouched}};
}

// The text's length afterwards is what the reply carries as written.
Question EmptiesText(const char* position, void (CPlugIn::*op)(CBoundedString*))
{
    // The text starts non-empty, so a reply length of 0 proves the operation cleared it.
    auto ask = [op](CPlugIn& p) {
        CBoundedString text("left over");
        (p.*op)(&text);
        return Reply{0, intptr_t(std::strlen(text.CStr()))};
    };
    return {position, ask, {0, 0}};
}

// Expands to both the operation's name as text and its member pointer, filling Asks' first two
// parameters.
#define AT(op) #op, &CPlugIn::op

std::vector<Question> UnsupportedQuestions()
{
    using namespace LibraryError;
    // Each Asks entry pairs an operation with the answer it must give, such as kNoSelector or
    // kChunkNotSupported.
    std::vector<Question> table = {
        Asks(AT(Op11), 0),
        Asks(AT(Op12), 0),
        EmptiesText(AT(Op13)),
        Asks(AT(Op14), 0),
        Asks(AT(Op15), 0),
        Asks(AT(Op16), 0),
        Asks(AT(Op17), false),
        Asks(AT(Op18), 0),
        Asks(AT(Op19), 0),
        Asks(AT(Op20), 0),
        Asks(AT(Op21), 0),
        Asks(AT(Op22), 0),
        Asks(AT(Op23), 0),
        Asks(AT(Op24), 0),
        Asks(AT(Op25), kNoSelector),
        Asks(AT(Op26), false),
        Asks(AT(Op27), kNoSelector),
        Asks(AT(Op28), false),
        Asks(AT(Op29), kNoSelector),
        Asks(AT(Op30), kNoSelector),
        Asks(AT(Op32), kNoSelector),
        Asks(AT(Op33), kNoSelector),
        Asks(AT(Op34), kNoSelector),
        EmptiesText(AT(Op35)),
        Asks(AT(Op36), 0),
        Asks(AT(Op37), 0),
        Asks(AT(Op38), 0),
        Asks(AT(Op39), 0),
        Asks(AT(Op40), 0),
        Asks(AT(Op41), 0),
        Asks(AT(Op42), kg::FourCC("    ")),
        EmptiesText(AT(Op43)),
        Asks(AT(Op44), 0),
        Asks(AT(Op45), kChunkNotSupported),
        Asks(AT(Op46), kChunkNotSupported),
        Asks(AT(Op47), false),
        Asks(AT(Op48), 0),
        Asks(AT(Op49), 0),
        Asks(AT(Op50), 0),
        Asks(AT(Op51), 0),
        Asks(AT(Op52), 0),
        Asks(AT(Op53), 0),
        Asks(AT(Op54), 0),
        Asks(AT(Op57), 0),
        Asks(AT(Op58), 0),
        Asks(AT(Op59), 0),
        Asks(AT(Op61), kNotAvailable),
    };
    // Position 31 hands its second argument back as it came.
    table.push_back({"Op31",
                     [](CPlugIn& p) {
                         // The second argument must come back as the answer, and out is not
                         // involved.
                         return Reply{p.Op31(7, -0x12345678), kUntouched};
                     },
                     {-0x12345678, kUntouched}});
    // Position 60 clears the identity words of a description record and
    // nothing before them.
    table.push_back({"Op60",
                     [](CPlugIn& p) {
                         // The record starts filled with 0xEE. Every zero byte counts 1, and a
                         // non-zero byte from index 32 on counts 1000. The expected 20 therefore
                         // means bytes 32 to 51 are all zero and none of the first 32 were
                         // cleared.
                         std::array<uint8_t, 52> record;
                         record.fill(0xEE);
                         const intptr_t answer = p.Op60(record.data());
                         intptr_t cleared = 0;
                         for (size_t i = 0; i < record.size(); ++i)
                             cleared += record[i] == 0 ? 1 : (i < 32 ? 0 : 1000);
                         return Reply{answer, cleared};
                     },
                     {0, 20}});
    return table;
}

#undef AT

TEST_F(Bridge, UnsupportedQuestionsGetTheirNeutralAnswersAndChangeNothing)
{
    Growable plugIn;
    plugIn.CreateInput(0);
    plugIn.CreateOutput(0);
    recorder.messages.clear();
    // All questions run on one plug-in, so a question that changed state would show in the checks
    // after the loop.
    for (const Question& q : UnsupportedQuestions())
        EXPECT_EQ(q.ask(plugIn), q.expected) << q.position;
    // 47 entries in the list plus the two pushed afterwards make 49.
    EXPECT_EQ(UnsupportedQuestions().size(), 44u + 5u);
    // Nothing was published and the description is as it was.
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(plugIn.GetInputCount(), 1);
    EXPECT_EQ(plugIn.GetOutputCount(), 1);
    // The identity words must still equal kId after every question.
    intptr_t id[5] = {};
    plugIn.GetID(id);
    EXPECT_TRUE(std::equal(id, id + 5, Growable::kId));
}

TEST(OfflineConnections, NumbersConnectionsAndErrors)
{
    // The table has two input channels and one output, numbered from 1.
    AS_Conn table(2, 1);
    uint8_t flag = 9;
    EXPECT_EQ(table.ConnectInput(1, 0x100), 0);
    EXPECT_EQ(table.ConnectInput(1, 0x200), LibraryError::kInputConnected);
    EXPECT_EQ(table.InputConnections()[0], 0x100);
    // Connecting 0 clears the channel, so disconnecting it afterwards answers kNotConnected.
    EXPECT_EQ(table.ConnectInput(1, 0), 0); // a zero connection clears
    EXPECT_EQ(table.IsInputConnected(1, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(table.DisconnectInput(1), LibraryError::kNotConnected);
    // Input channel 3 is past the two inputs, and channel 0 is below the 1-based range; both
    // answer kChannelOutOfRange.
    EXPECT_EQ(table.ConnectInput(3, 1), LibraryError::kChannelOutOfRange);
    EXPECT_EQ(table.IsInputConnected(0, &flag), LibraryError::kChannelOutOfRange);
    flag = 9;
    // Output 0 is not out of range for this query: it answers 0 with the flag 0, while free output
    // 1 reports 1.
    EXPECT_EQ(table.IsOutputFree(0, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(table.IsOutputFree(1, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(table.ConnectOutput(1, 0x300), 0);
    // A second connect to an occupied output answers kOutputConnected, even with the same value.
    EXPECT_EQ(table.ConnectOutput(1, 0x300), LibraryError::kOutputConnected);
    EXPECT_EQ(table.IsOutputFree(1, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(table.DisconnectOutput(1), 0);
    int16_t count = 0;
    // The input count reports the table's two channels regardless of what is connected.
    EXPECT_EQ(table.GetInputCount(&count), 0);
    EXPECT_EQ(count, 2);
}

} // namespace
