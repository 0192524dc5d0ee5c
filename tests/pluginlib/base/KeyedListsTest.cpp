/*
 * Covers KeyedObjectList, CVoidPtrMap, CBoundedString, the process-wide object tracker and the
 * cached "pisi" Gestalt answer. The file-level ints a, b and c are used only as distinct
 * addresses. The tracker tests install host callbacks that count requests. They call
 * ResetObjectTracker at the start and end so that a cached tracker, or a cached refusal, does not
 * carry over into other tests.
 */
#include "CBoundedString.h"
#include "CVoidPtrMap.h"
#include "KeyedObjectList.h"
#include "LibraryErrors.h"
#include "ObjectTracker.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int a, b, c;

// Adding an item already listed is ignored. GetNth counts from 1 and returns null for 0 or past
// the end. AddAll appends only items not already listed, so merging {c, a} adds just c.
TEST(KeyedObjectList, AddRemoveAndPositions)
{
    KeyedObjectList list;
    list.Add(&a);
    list.Add(&a);
    EXPECT_EQ(list.GetCount(), 1);
    list.Remove(&a);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.Contains(&a));
    list.Remove(&b); // not listed: ignored
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.GetNth(0), nullptr);
    EXPECT_EQ(list.GetNth(2), &b);
    EXPECT_EQ(list.GetNth(3), nullptr);
    KeyedObjectList other;
    other.Add(&c);
    other.Add(&a);
    list.AddAll(other);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetNth(3), &c);
    list.Remove(&b); // from the middle
    KeyedObjectList::Iterator it;
    std::string order;
    for (it.Attach(list); it.IsValid(); it.Next())
        order += it.Current() == &a ? 'a' : it.Current() == &c ? 'c' : '?';
    EXPECT_EQ(order, "ac");
    // The stream holds the count followed by the items, so after removing b it reads 2, &a, &c.
    MessageStream stream;
    list.WriteTo(stream);
    const intptr_t* words = stream.Finish();
    ASSERT_EQ(stream.Count(), 3u);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[2], reinterpret_cast<intptr_t>(&c));
    // Both list and other are alive here, so the recorded high-water mark is at least 2.
    EXPECT_GE(KeyedObjectList::MostLiveLists(), 2);
}

TEST(KeyedObjectList, DeleteAllDestroysItems)
{
    struct Item {
        explicit Item(int& n) : n(n) { }
        ~Item() { ++n; }
        int& n;
    };
    int destroyed = 0;
    KeyedObjectList list;
    list.Add(new Item(destroyed));
    list.Add(new Item(destroyed));
    // Each item is deleted as an Item, running its destructor, and the list is left empty.
    list.DeleteAll<Item>();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(VoidPtrMapAndBoundedString, Basics)
{
    CVoidPtrMap map(3);
    map.SetAt(7, &a);
    EXPECT_EQ(map.Lookup(7), &a);
    map.RemoveKey(7);
    EXPECT_EQ(map.Lookup(7), nullptr);
    // Storing a null value throws -1.
    EXPECT_EQ(GuardedCall([&] {
                  map.SetAt(1, nullptr);
                  return 0;
              }),
              -1);
    CBoundedString s(std::string(100, 'x').c_str());
    // The string is cut to 63 characters.
    EXPECT_EQ(std::string(s.CStr()).size(), 63u);
    s.Assign("short");
    CBoundedString t;
    t.AssignFrom(s);
    EXPECT_STREQ(t.CStr(), "short");
}

// Distinct return values 5, 6 and 7 show which tracker call a result came from.
struct RecordingTracker final : ObjectTracker {
    int16_t Register(void*, int16_t kind) override
    {
        lastKind = kind;
        return 5;
    }
    int16_t Unregister(void*) override { return 6; }
    int16_t Publish(void*, const intptr_t* message, int32_t) override
    {
        lastFirstWord = message[0];
        return 7;
    }
    int16_t lastKind = 0;
    intptr_t lastFirstWord = 0;
};

RecordingTracker recording;
int requests = 0;

int16_t Grants(int16_t request, ComponentRecord*, char** place)
{
    ++requests;
    // Only request 18 gets the tracker; other requests succeed but hand out nothing.
    if (request == 18)
        *reinterpret_cast<ObjectTracker**>(place) = &recording;
    return 0;
}

int16_t Refuses(int16_t, ComponentRecord*, char**)
{
    ++requests;
    return -1;
}

// Answers success but hands over no tracker.
int16_t LeavesThePlaceEmpty(int16_t, ComponentRecord*, char**)
{
    ++requests;
    return 0;
}

TEST(ObjectTracking, AskedOnceAndRefusalIsFinal)
{
    ResetObjectTracker();
    // With no callback installed, each tracked call returns 0.
    EXPECT_EQ(RegisterTrackedObject(&a, kTrackedPlugIn), 0); // no callback yet
    // A refusal, or a success that leaves the place empty, is cached: all three calls return 0 and
    // the callback is asked only once.
    for (TrackerHostCallback refusing : {Refuses, LeavesThePlaceEmpty}) {
        ResetObjectTracker();
        requests = 0;
        SetTrackerHostCallback(refusing);
        EXPECT_EQ(RegisterTrackedObject(&a, kTrackedPlugIn), 0);
        EXPECT_EQ(UnregisterTrackedObject(&a), 0);
        const intptr_t word = 1;
        EXPECT_EQ(PublishTrackedObject(&a, &word, 1), 0);
        EXPECT_EQ(GetObjectTracker(), nullptr);
        EXPECT_EQ(requests, 1);
    }
    ResetObjectTracker();
    requests = 0;
    SetTrackerHostCallback(Grants);
    // Once granted, the tracker's results pass through unchanged, and it is still asked for only
    // once.
    EXPECT_EQ(RegisterTrackedObject(&a, kTrackedCustomData), 5);
    EXPECT_EQ(recording.lastKind, kTrackedCustomData);
    const intptr_t message[] = {1, 0};
    EXPECT_EQ(PublishTrackedObject(&a, message, 2), 7);
    EXPECT_EQ(requests, 1);
    ResetObjectTracker();
}

TEST(ObjectTracking, PisiIsKeptOnceAnswered)
{
    kg::hostlibs::HostScript::Reset();
    ResetGestaltPisi();
    kg::hostlibs::HostScript::RemoveGestalt(kg::FourCC("pisi"));
    // An absent selector reads as 0 and is not kept, so the later answer 1234 is seen. After that,
    // 1234 is kept even when the host's value changes to 99.
    EXPECT_EQ(GestaltPisi(), 0);
    kg::hostlibs::HostScript::SetGestalt(kg::FourCC("pisi"), 0, 1234);
    EXPECT_EQ(GestaltPisi(), 1234);
    kg::hostlibs::HostScript::SetGestalt(kg::FourCC("pisi"), 0, 99);
    EXPECT_EQ(GestaltPisi(), 1234);
    ResetGestaltPisi();
    kg::hostlibs::HostScript::Reset();
}

} // namespace
