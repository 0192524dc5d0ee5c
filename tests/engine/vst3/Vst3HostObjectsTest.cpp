// The host-side VST 3 objects a plug-in calls: value queues and parameter
// lists, the component handler, the stream, attribute lists, messages, the
// host application, event lists, the connection point and the speaker
// arrangement table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CZVNStream.h"
#include "CZVNVST3AttributeList.h"
#include "CZVNVST3ComponentHandler.h"
#include "CZVNVST3EditorConnectionPoint.h"
#include "CZVNVST3EventList.h"
#include "CZVNVST3Host.h"
#include "CZVNVST3Message.h"
#include "CZVNVST3ParameterChanges.h"
#include "CZVNVST3PlugIn.h"

using namespace vst3;

namespace {

// Held owns one reference to an object made with new and releases it when it goes out of scope.
// Each object gets one Held, since a copy of a Held would release the object twice.
template <class T>
struct Held {
    T* object;
    explicit Held(T* made) : object(made) { }
    ~Held() { object->release(); }
    T* operator->() const { return object; }
};

// Reads every point of a queue in index order as (offset, value) pairs, expecting each read to
// succeed.
std::vector<std::pair<int32_t, double>> Points(IParamValueQueue& queue)
{
    std::vector<std::pair<int32_t, double>> points;
    for (int32_t i = 0; i < queue.getPointCount(); ++i) {
        int32_t offset = -1;
        double value = -1.0;
        EXPECT_EQ(queue.getPoint(i, offset, value), kResultOk);
        points.emplace_back(offset, value);
    }
    return points;
}

// Offset 32 lands at index 0 and offset 8 at index 1. A second point at offset 32 replaces index
// 0's value and reports index 0. The order stays 32 then 8, not sorted by offset.
TEST(Vst3ParameterChanges, SameOffsetReplacesOtherOffsetsAppendUnsorted)
{
    Held<CZVNVST3ParamValueQueue> queue(new CZVNVST3ParamValueQueue(7));
    int32_t index = -1;
    queue->addPoint(32, 0.1, index);
    EXPECT_EQ(index, 0);
    queue->addPoint(8, 0.2, index);
    EXPECT_EQ(index, 1);
    queue->addPoint(32, 0.3, index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Points(*queue.object), (std::vector<std::pair<int32_t, double>>{{32, 0.3}, {8, 0.2}}));
    int32_t offset = 5;
    double value = 5.0;
    // Indices past the end and below zero both return kResultFalse and leave offset and value as
    // they were, here still 5.
    EXPECT_EQ(queue->getPoint(2, offset, value), kResultFalse);
    EXPECT_EQ(queue->getPoint(-1, offset, value), kResultFalse);
    EXPECT_EQ(offset, 5);
}

TEST(Vst3ParameterChanges, OneQueuePerIdAndClearKeepsQueuesThePlugInHolds)
{
    Held<CZVNVST3ParameterChanges> list(new CZVNVST3ParameterChanges);
    list->Reserve(2, 4);
    int32_t first = -1;
    int32_t again = -1;
    // A second request for id 1000 returns the same queue and index, so the list holds one entry
    // and index 1 is empty.
    IParamValueQueue* a = list->addParameterData(1000, first);
    IParamValueQueue* b = list->addParameterData(1000, again);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, again);
    EXPECT_EQ(list->getParameterCount(), 1);
    EXPECT_EQ(list->getParameterData(1), nullptr);

    // The extra reference makes the queue outlive Clear, as when a plug-in keeps it.
    a->addRef(); // the plug-in keeps the queue past the block
    int32_t point = 0;
    a->addPoint(0, 0.5, point);
    list->Clear();
    EXPECT_EQ(list->getParameterCount(), 0);
    EXPECT_EQ(a->getParameterId(), 1000u) << "a queue the plug-in still holds stays valid";
    EXPECT_EQ(a->getPointCount(), 1);
    int32_t index = 0;
    // The held queue keeps its id and its point after Clear, and the next request gets a different
    // queue.
    EXPECT_NE(list->addParameterData(2000, index), a) << "a held queue is never handed out again";
    a->release();
}

TEST(Vst3ComponentHandler, TwoEditsMakeOnePointAndTransferMergesIntoTheTarget)
{
    Held<CZVNVST3ComponentHandler> handler(new CZVNVST3ComponentHandler);
    // performEdit and QueueEdit on id 9 end up as a single point at offset 0; the later value,
    // 0.75, wins.
    EXPECT_EQ(handler->performEdit(9, 0.25), kResultOk);
    EXPECT_EQ(handler->QueueEdit(9, 0.75), 0);
    ASSERT_EQ(handler->GetEdits()->getParameterCount(), 1);
    EXPECT_EQ(Points(*handler->GetEdits()->getParameterData(0)), (std::vector<std::pair<int32_t, double>>{{0, 0.75}}));

    Held<CZVNVST3ParameterChanges> target(new CZVNVST3ParameterChanges);
    int32_t index = 0;
    int32_t point = 0;
    // The target already has id 9 with 0.1 at offset 0 and 0.2 at offset 16. The transfer replaces
    // offset 0 with 0.75, keeps offset 16 and empties the handler.
    target->addParameterData(9, index)->addPoint(0, 0.1, point);
    target->addParameterData(9, index)->addPoint(16, 0.2, point);
    EXPECT_TRUE(handler->TransferEdits(*target.object));
    EXPECT_EQ(handler->GetEdits()->getParameterCount(), 0);
    ASSERT_EQ(target->getParameterCount(), 1);
    EXPECT_EQ(Points(*target->getParameterData(0)), (std::vector<std::pair<int32_t, double>>{{0, 0.75}, {16, 0.2}}));
}

TEST(Vst3Stream, WriteSeekReadTell)
{
    Held<CZVNStream> stream(new CZVNStream);
    char text[] = "abcdef";
    int32_t count = -1;
    EXPECT_EQ(stream->write(text, 6, &count), kResultOk);
    EXPECT_EQ(count, 6);
    int64_t position = -1;
    EXPECT_EQ(stream->seek(0, kIBSeekSet, &position), kResultOk);
    EXPECT_EQ(position, 0);
    char read[8] = {};
    EXPECT_EQ(stream->read(read, 4, &count), kResultOk);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(read, 4), "abcd");
    EXPECT_EQ(stream->tell(&position), kResultOk);
    EXPECT_EQ(position, 4);
    // Four of the six bytes have been read, so asking for 8 yields the remaining 2 with kResultOk.
    // A read at the end then returns kResultFalse and a count of 0.
    EXPECT_EQ(stream->read(read, 8, &count), kResultOk) << "the rest, though fewer than asked";
    EXPECT_EQ(count, 2);
    EXPECT_EQ(stream->read(read, 8, &count), kResultFalse);
    EXPECT_EQ(count, 0);
    // Two bytes back from the end of six gives position 4.
    EXPECT_EQ(stream->seek(-2, kIBSeekEnd, &position), kResultOk);
    EXPECT_EQ(position, 4);
    EXPECT_NE(stream->seek(-1, kIBSeekSet, &position), kResultOk) << "before the start";
    EXPECT_EQ(stream->tell(nullptr), kResultFalse);
}

TEST(Vst3AttributeList, ValuesStringsAndBinaries)
{
    Held<CZVNVST3AttributeList> list(new CZVNVST3AttributeList);
    int64_t integer = 0;
    EXPECT_EQ(list->getInt("n", integer), kResultFalse);
    // Setting a key twice keeps only the later value.
    list->setInt("n", 1);
    list->setInt("n", 2);
    EXPECT_EQ(list->getInt("n", integer), kResultOk);
    EXPECT_EQ(integer, 2);

    list->setString("s", u"deVarro");
    TChar small[2] = {u'x', u'x'};
    // sizeof gives 4 bytes, room for two 16-bit characters. The string is cut to its first
    // character plus the terminator.
    EXPECT_EQ(list->getString("s", small, sizeof(small)), kResultOk);
    EXPECT_EQ(small[0], u'd');
    EXPECT_EQ(small[1], 0) << "cut to one character and the terminator";

    const char bytes[] = {1, 2, 3};
    list->setBinary("b", bytes, 3);
    // Reading the binary twice shows that getBinary leaves the attribute in place.
    for (int read = 0; read < 2; ++read) {
        const void* data = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(list->getBinary("b", data, size), kResultOk) << "read " << read << ": the attribute stays";
        ASSERT_EQ(size, 3u);
        EXPECT_EQ(std::memcmp(data, bytes, 3), 0);
    }
}

TEST(Vst3HostApplication, NameAndObjectsItMakes)
{
    CZVNVST3Host& host = CZVNVST3Host::Instance();
    String128 name{};
    EXPECT_EQ(host.getName(name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"deVarro");

    TUID message;
    TUID other;
    std::memcpy(message, kIMessageIid.data(), 16);
    std::memcpy(other, kIAttributeListIid.data(), 16);
    void* object = reinterpret_cast<void*>(1);
    // A message class asked for under a different interface id is refused, and the out pointer
    // keeps its sentinel value of 1.
    EXPECT_EQ(host.createInstance(message, other, &object), kNotImplemented);
    EXPECT_EQ(object, reinterpret_cast<void*>(1));
    ASSERT_EQ(host.createInstance(message, message, &object), kResultOk);
    auto* made = static_cast<IMessage*>(object);
    made->setMessageID("DataMessage");
    EXPECT_STREQ(made->getMessageID(), "DataMessage");
    ASSERT_NE(made->getAttributes(), nullptr);
    // A count of 0 after release shows the caller held the object's only reference.
    EXPECT_EQ(made->release(), 0u);

    void* unknown = nullptr;
    // The host application does not answer to the component interface and sets the out pointer to
    // null.
    EXPECT_EQ(host.queryInterface(kIComponentIid.data(), &unknown), kResultFalse);
    EXPECT_EQ(unknown, nullptr);
}

TEST(Vst3EventList, CapacityZeroRefusesEveryEvent)
{
    Held<CZVNVST3EventList> list(new CZVNVST3EventList(0));
    Event event{};
    EXPECT_EQ(list->addEvent(event), kResultFalse);
    EXPECT_EQ(list->getEventCount(), 0);
    EXPECT_EQ(list->getEvent(0, event), kResultFalse);
}

TEST(Vst3ConnectionPoint, MessageTypeIsReadOnlyWithinTheMessage)
{
    struct Case {
        std::string text;
        size_t size;
        bool read;
        long type;
    };
    const std::string plist = "<dict><key>Message Type</key><integer>16384</integer></dict>";
    const std::string cut = "<dict><key>Message Type</key><integer>16384";
    // ReadMessageType may look only within the given size. In the second case the closing tag
    // exists in the text but lies past the size, so reading fails. A non-digit value, another key
    // and a cut-off key fail as well.
    const Case cases[] = {
        {plist, plist.size(), true, 16384},
        {cut + "</integer>", cut.size(), false, 0}, // the value's end lies past the message
        {"<key>Message Type</key><integer>x1</integer>", 44, false, 0},
        {"<key>Other</key><integer>1</integer>", 36, false, 0},
        {"<key>Message Ty", 15, false, 0},
    };
    for (const Case& c : cases) {
        long type = 0;
        EXPECT_EQ(CZVNVST3EditorConnectionPoint::ReadMessageType(c.text.data(), c.size, type), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(type, c.type);
        }
    }
}

TEST(Vst3ConnectionPoint, HandsEveryMessageOnToItsPeer)
{
    // The peer only counts notify calls. Its addRef and release return 1 without freeing anything,
    // because it lives on the stack.
    struct Peer : IConnectionPoint {
        int notified = 0;
        tresult queryInterface(const TUID, void**) override { return kNoInterface; }
        uint32_t addRef() override { return 1; }
        uint32_t release() override { return 1; }
        tresult connect(IConnectionPoint*) override { return kResultOk; }
        tresult disconnect(IConnectionPoint*) override { return kResultOk; }
        tresult notify(IMessage*) override { return ++notified, kResultOk; }
    } peer;
    Held<CZVNVST3EditorConnectionPoint> point(new CZVNVST3EditorConnectionPoint(nullptr, "fx", "id"));
    point->connect(&peer);
    Held<CZVNVST3Message> message(new CZVNVST3Message);
    message->setMessageID("DataMessage");
    EXPECT_EQ(point->notify(message.object), kResultOk);
    EXPECT_EQ(peer.notified, 1);
    // After disconnect, a notify no longer reaches the peer, so the count stays 1.
    point->disconnect(nullptr);
    point->notify(message.object);
    EXPECT_EQ(peer.notified, 1);
}

TEST(Vst3SpeakerArrangement, ChannelCountsMapToTheTable)
{
    // Counts from 0 to 64 map to the listed masks, with 64 giving every bit set. 65 and -1 give 0.
    const std::pair<int32_t, SpeakerArrangement> table[] = {
        {0, 0},        {1, 0x80000}, {2, 0x3},
        {3, 0x103},    {8, 0x63F},   {12, 0x6F03F},
        {14, 0x6F0FF}, {15, 0x7FFF}, {63, 0x7FFFFFFFFFFFFFFFull},
        {64, ~0ull},   {65, 0},      {-1, 0},
    };
    for (const auto& [channels, arrangement] : table)
        EXPECT_EQ(CZVNVST3PlugIn::SpeakerArrangementFor(channels), arrangement) << channels << " channels";
}

TEST(Vst3Abi, InterfaceIdsAreStoredMostSignificantByteFirst)
{
    // Each 32-bit word is stored high byte first, so 0x01020304 becomes bytes 1, 2, 3, 4, and the
    // 16 bytes run from 1 to 16.
    const Uid id = Uid::Make(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(id.bytes[i], char(i + 1));
}

} // namespace
