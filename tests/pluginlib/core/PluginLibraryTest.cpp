/*
 * Loads the test effect library once with dlopen and reaches its routines through the selector
 * table that _PI_GetRoutineDescriptor answers, casting each routine to the signature the test
 * calls it with. Each fixture test opens the library with version 73, hands it HostProc as the
 * host callback through selector 14, and closes the library again in TearDown. HostProc grants the
 * shared recording tracker, so the real-time test can take the render routine and custom data
 * block the library publishes. The remaining tests check selector routing, open counting, type ids
 * and names, instance numbering, control values, offline rendering and chunk save and restore.
 */
#include <map>
#include <cstring>
// Drives the test effect library through its exported entry points, loaded
// with dlopen as a host loads it.
#include <dlfcn.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "HostRecords.h"
#include "ObjectTracker.h"
#include "RecordingHostTracker.h"
#include "RenderBridge.h"
#include "SFicPlugInChunk.h"
#include "platform/FourCC.h"

namespace {

using Routine = void (*)();
using GetRoutine = int32_t (*)(uint32_t, Routine*);
using OpenFn = int32_t (*)(int32_t);
using CloseFn = int32_t (*)();

// The tests use kRT for the real-time type and kAS for the offline type.
const uint32_t kRT = kg::FourCC("tgRT");
const uint32_t kAS = kg::FourCC("tgAS");

// Resolves the three exported entry points; the fixture's SetUp asserts only that the handle is
// non-null.
struct Library {
    void* handle = nullptr;
    GetRoutine get = nullptr;
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    Library()
    {
        handle = dlopen(KG_TEST_EFFECT_PATH, RTLD_NOW | RTLD_LOCAL);
        get = reinterpret_cast<GetRoutine>(dlsym(handle, "_PI_GetRoutineDescriptor"));
        open = reinterpret_cast<OpenFn>(dlsym(handle, "WinPlugInOpen"));
        close = reinterpret_cast<CloseFn>(dlsym(handle, "WinPlugInClose"));
    }
};

// A function-local static, so the library is loaded on first use and shared by every test, fixture
// or not.
Library& Lib()
{
    static Library library;
    return library;
}

// F must match the routine's real signature. Each lookup is expected to answer 0 for the selector.
template <class F>
F Sel(uint32_t selector)
{
    Routine routine = nullptr;
    EXPECT_EQ(Lib().get(selector, &routine), 0) << selector;
    return reinterpret_cast<F>(routine);
}

using Tracker = kgtest::RecordingHostTracker;
// One tracker shared by all tests; SetUp clears only its recorded routine, custom data, publish
// count and kinds.
Tracker g_tracker;

// Writes the tracker's address into the block only for the tracker request; every other request is
// answered with -1.
int16_t HostProc(int16_t request, ComponentRecord*, HostHandle block)
{
    if (request == ObjectTracker::kRequest) {
        *reinterpret_cast<ObjectTracker**>(block) = &g_tracker;
        return 0;
    }
    return -1;
}

class PluginLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Lib().handle, nullptr) << dlerror();
        // The open must come before selector 14, because without an open group a routine answers
        // -7053, as OpenAcceptsOnlyVersion73AndCountsOpens shows.
        ASSERT_EQ(Lib().open(73), 0);
        // Cleared so that a routine or block published in an earlier test cannot satisfy this
        // test's checks.
        g_tracker.kinds.clear();
        g_tracker.routine = nullptr;
        g_tracker.customData = nullptr;
        g_tracker.published = 0;
        Sel<int32_t (*)(HostCallbackProc)>(14)(&HostProc);
    }
    void TearDown() override { Lib().close(); }

    // Selectors 19 and 20 open and close an instance, 99 commits a raw control value and 45 reads
    // one back; Value also expects selector 45 to answer 0.
    int32_t Open(uint32_t type, int32_t* instance) { return Sel<int32_t (*)(uint32_t, int32_t*)>(19)(type, instance); }
    int32_t Close(uint32_t type, int32_t instance) { return Sel<int32_t (*)(uint32_t, int32_t)>(20)(type, instance); }
    int32_t Commit(uint32_t type, int32_t instance, int32_t index, int32_t value)
    {
        return Sel<int32_t (*)(uint32_t, int32_t, int32_t, int32_t)>(99)(type, instance, index, value);
    }
    int32_t Value(uint32_t type, int32_t instance, int32_t index)
    {
        int32_t value = 0;
        EXPECT_EQ(Sel<int32_t (*)(uint32_t, int32_t, int32_t, int32_t*)>(45)(type, instance, index, &value), 0);
        return value;
    }
};

TEST(PluginLibraryEntry, SelectorTableRoutesEveryTableSelector)
{
    // Every selector from 0 to 175 is tried: the nine listed here and all above 173 must answer
    // -9007 with a null routine, for example 174. Any other selector answers 0 and a routine. The
    // routine starts at 1, so a null result proves the library wrote it.
    const std::vector<uint32_t> unrouted = {11, 13, 21, 26, 34, 60, 61, 106, 107};
    for (uint32_t selector = 0; selector <= 175; ++selector) {
        Routine routine = reinterpret_cast<Routine>(1);
        const int32_t result = Lib().get(selector, &routine);
        const bool none = selector > 173 || std::find(unrouted.begin(), unrouted.end(), selector) != unrouted.end();
        EXPECT_EQ(result, none ? -9007 : 0) << selector;
        EXPECT_EQ(routine == nullptr, none) << selector;
    }
}

TEST(PluginLibraryEntry, OpenAcceptsOnlyVersion73AndCountsOpens)
{
    // Any version but 73 is refused with -1.
    EXPECT_EQ(Lib().open(72), -1);
    ASSERT_EQ(Lib().open(73), 0);
    ASSERT_EQ(Lib().open(73), 0);
    EXPECT_EQ(Lib().close(), 0);
    int16_t count = 0;
    // The group survives the first of two closes.
    EXPECT_EQ(Sel<int32_t (*)(int16_t*)>(22)(&count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Lib().close(), 0);
    // Without a group a routine answers an error instead of touching it.
    EXPECT_EQ(Sel<int32_t (*)(int16_t*)>(22)(&count), -7053);
}

TEST_F(PluginLibrary, TypesAnswerIdsAndNames)
{
    uint32_t manufacturer = 0, second = 0, id = 0;
    // For type index 1, selector 6 writes the manufacturer, a second code and the type id; index 9
    // has no type and answers -7125.
    EXPECT_EQ(Sel<int32_t (*)(int32_t, uint32_t*, uint32_t*, uint32_t*)>(6)(1, &manufacturer, &second, &id), 0);
    EXPECT_EQ(manufacturer, kg::FourCC("Tstm"));
    EXPECT_EQ(id, kRT);
    EXPECT_EQ(second, kg::FourCC("tgnR"));
    EXPECT_EQ(Sel<int32_t (*)(int32_t, uint32_t*, uint32_t*, uint32_t*)>(6)(9, &manufacturer, &second, &id), -7125);
    char name[64] = {};
    EXPECT_EQ(Sel<int32_t (*)(uint32_t, int32_t, char*)>(5)(kRT, 12, name), 0);
    EXPECT_EQ(std::string(name + 1, size_t(name[0])), "Test Gain RT");
    EXPECT_EQ(Sel<int32_t (*)(uint32_t, int32_t, char*)>(5)(kg::FourCC("????"), 31, name), 0);
    EXPECT_EQ(std::string(name + 1, size_t(name[0])), "Test Gain");
}

TEST_F(PluginLibrary, InstancesTakeTheSmallestFreeIndex)
{
    // Instance indices start at 1, and a freed index is reused first. After closing 1 while 2 is
    // open, the next open gets 1 again.
    int32_t a = 0, b = 0, c = 0;
    ASSERT_EQ(Open(kAS, &a), 0);
    ASSERT_EQ(Open(kAS, &b), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(Close(kAS, 1), 0);
    ASSERT_EQ(Open(kAS, &c), 0);
    EXPECT_EQ(c, 1);
    // Closing an index that is not open answers -7126; opening an unknown type answers -7125.
    EXPECT_EQ(Close(kAS, 7), -7126);
    EXPECT_EQ(Open(kg::FourCC("none"), &c), -7125);
    Close(kAS, 1);
    Close(kAS, 2);
}

TEST_F(PluginLibrary, ControlChangesReachTheProcessAndSaturate)
{
    int32_t instance = 0;
    ASSERT_EQ(Open(kAS, &instance), 0);
    int16_t controls = 0;
    // Selector 40 reports three controls for this type.
    EXPECT_EQ(Sel<int32_t (*)(uint32_t, int32_t, int16_t*)>(40)(kAS, instance, &controls), 0);
    EXPECT_EQ(controls, 3);
    EXPECT_EQ(Commit(kAS, instance, 2, 123456789), 0);
    EXPECT_EQ(Value(kAS, instance, 2), 123456789);
    EXPECT_EQ(Commit(kAS, instance, 2, INT32_MAX), 0);
    // Selector 100 adds to the current value. Adding 1 to INT32_MAX leaves INT32_MAX rather than
    // wrapping to INT32_MIN.
    auto add = Sel<int32_t (*)(uint32_t, int32_t, int32_t, int32_t)>(100);
    EXPECT_EQ(add(kAS, instance, 2, 1), 0);
    EXPECT_EQ(Value(kAS, instance, 2), INT32_MAX);
    int32_t changes = 0;
    // Three changes: two commits and the one add.
    EXPECT_EQ(Sel<int32_t (*)(uint32_t, int32_t, int32_t*)>(110)(kAS, instance, &changes), 0);
    EXPECT_EQ(changes, 3);
    // An index with no control still answers 0 and reads 0.
    EXPECT_EQ(Value(kAS, instance, 99), 0);
    Close(kAS, instance);
}

TEST_F(PluginLibrary, OfflineInstanceRendersConnectedBuffers)
{
    int32_t instance = 0;
    ASSERT_EQ(Open(kAS, &instance), 0);
    // Gain 0.5: the control value of 0.5 on a 0..2 range.
    const int32_t half = INT32_MIN + int32_t(0.25 * 4294967295.0);
    ASSERT_EQ(Commit(kAS, instance, 2, half), 0);
    std::vector<float> in = {1.0f, -2.0f, 0.5f, 4.0f};
    std::vector<float> out(4, 9.0f);
    // Connection records hold a buffer pointer and a frame count; only the input record gives 4
    // frames.
    intptr_t inConn[kConnWords] = {};
    intptr_t outConn[kConnWords] = {};
    inConn[kConnBuffer] = reinterpret_cast<intptr_t>(in.data());
    inConn[kConnFrames] = 4;
    outConn[kConnBuffer] = reinterpret_cast<intptr_t>(out.data());
    auto connectIn = Sel<int32_t (*)(uint32_t, int32_t, int32_t, intptr_t)>(30);
    auto connectOut = Sel<int32_t (*)(uint32_t, int32_t, int32_t, intptr_t)>(31);
    ASSERT_EQ(connectIn(kAS, instance, 1, reinterpret_cast<intptr_t>(inConn)), 0);
    // Connecting an input that is already connected answers -7100; channel 49 answers -7106.
    EXPECT_EQ(connectIn(kAS, instance, 1, reinterpret_cast<intptr_t>(inConn)), -7100);
    EXPECT_EQ(connectIn(kAS, instance, 49, reinterpret_cast<intptr_t>(inConn)), -7106);
    ASSERT_EQ(connectOut(kAS, instance, 1, reinterpret_cast<intptr_t>(outConn)), 0);
    int32_t frames = 0;
    // Selector 105 renders and reports 4 frames. The output was prefilled with 9.0, so an
    // unwritten sample would fail the comparison.
    ASSERT_EQ(Sel<int32_t (*)(uint32_t, int32_t, int32_t*)>(105)(kAS, instance, &frames), 0);
    EXPECT_EQ(frames, 4);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(out[i], in[i] * 0.5f, 1e-4f) << i;
    Close(kAS, instance);
}

TEST_F(PluginLibrary, RealTimeInstanceRendersThroughTheAdaptorRoutine)
{
    int32_t instance = 0;
    ASSERT_EQ(Open(kRT, &instance), 0);
    // Opening a real-time instance makes the library publish its custom data and worker. The
    // tracker must have attached its own block as the custom data, and the worker must list the
    // same data object.
    ASSERT_NE(g_tracker.routine, nullptr);
    ASSERT_EQ(g_tracker.customData, g_tracker.block);
    EXPECT_EQ(g_tracker.workerData, g_tracker.dataObject);
    // INT32_MAX is the top of the 0..2 range, so the gain is 2 and 0.25 becomes 0.5.
    ASSERT_EQ(Commit(kRT, instance, 2, INT32_MAX), 0); // gain 2
    std::vector<float> in(40, 0.25f);
    std::vector<float> out(40, 7.0f);
    float* inPtr = in.data();
    float* outPtr = out.data();
    // Word 2 carries the host's custom data block, and words 3 and 4 the addresses of one-channel
    // input and output pointer arrays.
    intptr_t record[5] = {0, 0, reinterpret_cast<intptr_t>(g_tracker.customData), reinterpret_cast<intptr_t>(&inPtr),
                          reinterpret_cast<intptr_t>(&outPtr)};
    intptr_t info[kRenderInfoWords] = {};
    info[kRenderSampleCount] = 40;
    EXPECT_EQ(g_tracker.routine(record, info), 0);
    // Without the host's sample-count feature a block is 32 frames.
    for (size_t i = 0; i < 32; ++i)
        EXPECT_NEAR(out[i], 0.5f, 1e-5f) << i;
    // Only 32 of the 40 requested frames are written, so sample 32 keeps its prefilled 7.0.
    EXPECT_EQ(out[32], 7.0f);
    Close(kRT, instance);
}

TEST_F(PluginLibrary, ChunkSavedInOneInstanceRestoresAnother)
{
    int32_t a = 0, b = 0;
    ASSERT_EQ(Open(kAS, &a), 0);
    ASSERT_EQ(Open(kAS, &b), 0);
    ASSERT_EQ(Commit(kAS, a, 2, INT32_MIN + 1000000000), 0);
    ASSERT_EQ(Commit(kAS, a, 3, INT32_MAX), 0);
    const uint32_t elck = kg::FourCC("elck");
    int32_t size = 0;
    // Selector 65 reports the chunk size for "elck", which must exceed 56 bytes.
    ASSERT_EQ(Sel<int32_t (*)(uint32_t, int32_t, uint32_t, int32_t*)>(65)(kAS, a, elck, &size), 0);
    ASSERT_GT(size, 56);
    std::vector<uint8_t> bytes(size_t(size), 0);
    auto* chunk = reinterpret_cast<SFicPlugInChunk*>(bytes.data());
    // The chunk's size field must be filled in before selector 66 writes the chunk into it.
    chunk->size = size;
    ASSERT_EQ(Sel<int32_t (*)(uint32_t, int32_t, uint32_t, SFicPlugInChunk*)>(66)(kAS, a, elck, chunk), 0);
    EXPECT_EQ(chunk->manufacturerID, kg::FourCC("Tstm"));
    EXPECT_EQ(chunk->version, 110);
    // Selector 67 restores a's chunk into b, so controls 2 and 3 then read alike. Selector 128
    // then compares the chunk with b's state and reports 1.
    ASSERT_EQ(Sel<int32_t (*)(uint32_t, int32_t, uint32_t, SFicPlugInChunk*)>(67)(kAS, b, elck, chunk), 0);
    for (int32_t index = 2; index <= 3; ++index)
        EXPECT_EQ(Value(kAS, b, index), Value(kAS, a, index)) << index;
    uint8_t equal = 0;
    EXPECT_EQ(Sel<int32_t (*)(uint32_t, int32_t, SFicPlugInChunk*, uint8_t*)>(128)(kAS, b, chunk, &equal), 0);
    EXPECT_EQ(equal, 1);
    // A chunk of another maker is refused before it reaches the process.
    chunk->manufacturerID = kg::FourCC("Othr");
    // Restoring a chunk with a changed manufacturer answers -7157.
    EXPECT_EQ(Sel<int32_t (*)(uint32_t, int32_t, uint32_t, SFicPlugInChunk*)>(67)(kAS, b, elck, chunk), -7157);
    Close(kAS, a);
    Close(kAS, b);
}

} // namespace
