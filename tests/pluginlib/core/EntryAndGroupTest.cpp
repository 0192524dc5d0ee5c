#include <cstring>
// The library core linked into the test with a group of its own: failure
// paths of open and close, the host-lock bracket of the entry table, the
// result codes of failing group operations, process closing, the render
// bridge's bounds and instances that cannot reach the host's render model.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <new>
#include <vector>

#include "CAdaptorPlugIn.h"
#include "CDAEError.h"
#include "CEffectGroup.h"
#include "CEffectProcessAS.h"
#include "CEffectProcessRTAS.h"
#include "CEffectTypeAS.h"
#include "CEffectTypeRTAS.h"
#include "CPlugInPort.h"
#include "CPluginControl_Linear.h"
#include "CProcessGroup.h"
#include "DirectMIDIClientInfo.h"
#include "GroupEntryTable.h"
#include "LibraryEntry.h"
#include "ObjectTracker.h"
#include "SFicPlugInStemInfo.h"
#include "RecordingHostTracker.h"
#include "RenderBridge.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

using kg::hostlibs::HostScript;

namespace {

const uint32_t kRT = kg::FourCC("eRT ");
const uint32_t kRTOffline = kg::FourCC("eRTo");
const uint32_t kRTNeither = kg::FourCC("eRTn");
const uint32_t kAS = kg::FourCC("eAS ");
const uint32_t kStems = kg::FourCC("eSt ");

/** How the next group behaves. */
enum class GroupMode { Normal, NoGroup };
GroupMode g_groupMode = GroupMode::Normal;
int g_groupsDeleted = 0;

/** What selector 75's operation does. */
enum class Fail { None, BadAlloc, LibraryError, Integer };
Fail g_fail = Fail::None;
int g_lockDepthSeen = -1;
/** The arguments position 140 last received. */
std::array<int64_t, 4> g_op140{};

/** Channel capacity of the next real-time process (0 = default). */
uint32_t g_capacity = 0;
/** The next process of the 'eRTn' type is of neither effect kind. */
bool g_makeNeither = true;
int g_neitherDeleted = 0;

void AddGain(CEffectProcess& process)
{
    auto* gain = new CPluginControl_Linear(kg::FourCC("gain"), "Gain", 0.0, 2.0, 0.01, 1.0, true);
    gain->SetControlValue(gain->DefaultControlValue());
    process.AddControl(gain);
}

class RealTime final : public CEffectProcessRTAS {
public:
    void CreateControls() override { AddGain(*this); }
    void Render(float** inputs, float** outputs, int32_t frames) noexcept override
    {
        for (int32_t i = 0; i < frames; ++i)
            outputs[0][i] = 3.0f * inputs[0][i];
    }
};

class Offline final : public CEffectProcessAS {
public:
    void CreateControls() override { AddGain(*this); }
    int32_t RenderOffline(uint8_t) override
    {
        const intptr_t* in = GetInputConnection(0);
        const intptr_t* out = GetOutputConnection(0);
        if (in == nullptr || out == nullptr)
            return 0;
        const auto* source = reinterpret_cast<const float*>(in[kConnBuffer]);
        auto* target = reinterpret_cast<float*>(out[kConnBuffer]);
        for (intptr_t i = 0; i < in[kConnFrames]; ++i)
            target[i] = -source[i];
        return int32_t(in[kConnFrames]);
    }
};

class Neither final : public CEffectProcess {
public:
    ~Neither() override { ++g_neitherDeleted; }
};

CEffectProcess* MakeRealTime()
{
    auto* process = new RealTime();
    if (g_capacity != 0)
        process->SetChannelCapacity(g_capacity);
    return process;
}
CEffectProcess* MakeOffline()
{
    return new Offline();
}
CEffectProcess* MakeNeitherOnce()
{
    if (g_makeNeither) {
        g_makeNeither = false;
        return new Neither();
    }
    return new RealTime();
}

/** One extra stem as the stems type answers it. */
struct StemAnswer {
    int32_t status;
    int32_t version;
    int32_t stemFormat;
};

/** How the stems type answers: its channel counts, gestalts 5 and 41 and its
 *  extra stems; and what the adaptor asked of it. */
struct StemScript {
    int16_t inputs = 2;
    int16_t outputs = 2;
    int32_t sideChain = -1; // -1: the type's own answer (inputs + 1)
    bool stemsAware = false;
    int32_t countStatus = 0;
    std::vector<StemAnswer> stems;
    // Recorded.
    std::vector<int32_t> countInstances;
    std::vector<int32_t> presetVersions;
    // Used by the process's render: main inputs and outputs it expects.
    int32_t renderInputs = 0;
    int32_t renderOutputs = 0;
} g_stems;

class StemsType final : public CEffectTypeRTAS {
public:
    StemsType() : CEffectTypeRTAS(kStems, kg::FourCC("eSt2"), 1) { }
    int32_t GetInputChannels(int32_t, int16_t* count) override
    {
        *count = g_stems.inputs;
        return 0;
    }
    int32_t GetOutputChannels(int32_t, int16_t* count) override
    {
        *count = g_stems.outputs;
        return 0;
    }
    int32_t Gestalt(int32_t selector, int32_t* answer) override
    {
        if (selector == 5 && g_stems.sideChain >= 0) {
            *answer = g_stems.sideChain;
            return 0;
        }
        if (selector == 41) {
            *answer = g_stems.stemsAware ? 1 : 0;
            return 0;
        }
        return CEffectTypeRTAS::Gestalt(selector, answer);
    }
    int32_t GetAOSInfoCount(int32_t instance, int32_t* count) override
    {
        g_stems.countInstances.push_back(instance);
        *count = int32_t(g_stems.stems.size());
        return g_stems.countStatus;
    }
    int32_t GetAOSInfo(int32_t, int32_t index, SFicPlugInStemInfo* info) override
    {
        g_stems.presetVersions.push_back(info->version);
        const StemAnswer& a = g_stems.stems.at(size_t(index));
        info->version = a.version;
        info->stemFormat = a.stemFormat;
        return a.status;
    }
};

/** Output j is main input j plus the side-chain input (the slot after the
 *  main inputs). */
class StemsProcess final : public CEffectProcessRTAS {
public:
    void CreateControls() override { AddGain(*this); }
    void Render(float** inputs, float** outputs, int32_t frames) noexcept override
    {
        const float* side = GetSideChainInput() != 0 ? inputs[g_stems.renderInputs] : nullptr;
        for (int32_t j = 0; j < g_stems.renderOutputs; ++j)
            for (int32_t i = 0; i < frames; ++i)
                outputs[j][i] = inputs[j][i] + (side != nullptr ? side[i] : 0.0f);
    }
};
CEffectProcess* MakeStems()
{
    return new StemsProcess();
}

class TestGroup final : public CEffectGroup {
public:
    TestGroup()
    {
        DefineManufacturer("Test Maker", kg::FourCC("Tstm"));
        DefineProduct("Entry Test", 1);
    }
    ~TestGroup() override { ++g_groupsDeleted; }
    void CheckDataFiles() override
    {
        auto add = [this](CEffectType* type, CEffectProcess* (*factory)(), const char* names) {
            type->DefineStemFormats(0, 0, 0);
            type->DefineTypeNames(names);
            type->DefineCreateProcessProc(factory);
            AddEffectType(type);
        };
        add(new CEffectTypeRTAS(kRT, kg::FourCC("eRT2"), 1), &MakeRealTime, "Real Time");
        add(new CEffectTypeRTAS(kRTOffline, kg::FourCC("eRo2"), 1), &MakeOffline, "Real Time Offline");
        add(new CEffectTypeRTAS(kRTNeither, kg::FourCC("eRn2"), 1), &MakeNeitherOnce, "Neither");
        add(new CEffectTypeAS(kAS, kg::FourCC("eAS2"), 1), &MakeOffline, "Offline");
        auto* stems = new StemsType();
        stems->DefineChannelCounts(2, 2);
        stems->AddGestalt(5);
        stems->DefineTypeNames("Stems");
        stems->DefineCreateProcessProc(&MakeStems);
        AddEffectType(stems);
    }
    int32_t Draw(uint32_t, int32_t, Rect*) override
    {
        g_lockDepthSeen = HostScript::LockDepth();
        return 0;
    }
    int32_t Op72() override
    {
        g_lockDepthSeen = HostScript::LockDepth();
        switch (g_fail) {
        case Fail::BadAlloc:
            throw std::bad_alloc();
        case Fail::LibraryError:
            throw CDAEError(-7124);
        case Fail::Integer:
            throw 5;
        default:
            return 0;
        }
    }
    int32_t Op140(uint32_t a, int32_t b, int32_t c, int32_t d, int16_t* out) override
    {
        g_op140 = {int64_t(a), b, c, d};
        *out = 9;
        return 0;
    }
    intptr_t Op65(uint32_t, int32_t, int32_t value) override
    {
        if (g_fail != Fail::None)
            throw std::bad_alloc();
        return value * 2;
    }
};

using Tracker = kgtest::RecordingHostTracker;
Tracker g_tracker;

int16_t HostProc(int16_t request, ComponentRecord*, HostHandle block)
{
    if (request == ObjectTracker::kRequest) {
        *reinterpret_cast<ObjectTracker**>(block) = &g_tracker;
        return 0;
    }
    return -1;
}

template <class F>
F Sel(uint32_t selector)
{
    HostRoutine routine = LookupHostRoutine(selector);
    EXPECT_NE(routine, nullptr) << selector;
    return reinterpret_cast<F>(routine);
}

int32_t OpenInstance(uint32_t type, int32_t* instance)
{
    return Sel<int32_t (*)(uint32_t, int32_t*)>(19)(type, instance);
}
int32_t CloseInstance(uint32_t type, int32_t instance)
{
    return Sel<int32_t (*)(uint32_t, int32_t)>(20)(type, instance);
}

void ResetWorld()
{
    HostScript::Reset();
    g_groupMode = GroupMode::Normal;
    g_fail = Fail::None;
    g_lockDepthSeen = -1;
    g_capacity = 0;
    g_makeNeither = true;
    g_neitherDeleted = 0;
    g_stems = StemScript();
    g_tracker.live.clear();
    g_tracker.kinds.clear();
    g_tracker.routine = nullptr;
    g_tracker.customData = nullptr;
    g_tracker.dataObject = nullptr;
    g_tracker.workerData = nullptr;
}

class OpenLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        ASSERT_EQ(WinPlugInOpen(73), 0);
        ASSERT_NE(GetEffectGroup(), nullptr);
        Sel<int32_t (*)(HostCallbackProc)>(14)(&HostProc);
    }
    void TearDown() override { WinPlugInClose(); }
};

} // namespace

CEffectGroup* CreateEffectGroup()
{
    if (g_groupMode == GroupMode::NoGroup)
        return nullptr;
    return new TestGroup();
}

namespace {

TEST(LibraryOpen, FailedFirstOpenLeavesNoGroupAndReportsTheFailure)
{
    ResetWorld();
    g_groupMode = GroupMode::NoGroup;
    EXPECT_EQ(WinPlugInOpen(73), -7003);
    EXPECT_EQ(GetEffectGroup(), nullptr);
    // A second open only counts: no group is made, and routines answer an
    // error instead of calling through a null group.
    g_groupMode = GroupMode::Normal;
    EXPECT_EQ(WinPlugInOpen(73), 0);
    EXPECT_EQ(GetEffectGroup(), nullptr);
    int16_t types = 0;
    EXPECT_EQ(Sel<int32_t (*)(int16_t*)>(22)(&types), -7053);
    int32_t instance = 0;
    EXPECT_EQ(OpenInstance(kRT, &instance), -7053);
    EXPECT_EQ(Sel<intptr_t (*)(uint32_t, int32_t, int32_t)>(73)(kRT, 1, 21), 0);
    EXPECT_EQ(WinPlugInClose(), 0);
    EXPECT_EQ(WinPlugInClose(), 0);
    // Once every open is taken back, the next first open works.
    ASSERT_EQ(WinPlugInOpen(73), 0);
    EXPECT_NE(GetEffectGroup(), nullptr);
    EXPECT_EQ(WinPlugInClose(), 0);
    EXPECT_EQ(GetEffectGroup(), nullptr);
}

TEST(LibraryOpen, FailedInitialisationIsReportedAndTheGroupDeletedOnce)
{
    ResetWorld();
    HostScript::SetInitSADriverStatus(-7080);
    const int deletedBefore = g_groupsDeleted;
    const int32_t result = WinPlugInOpen(73);
    EXPECT_NE(result, 0);
    EXPECT_EQ(GetEffectGroup(), nullptr);
    EXPECT_EQ(g_groupsDeleted, deletedBefore + 1);
    // The close that takes the failed open back deletes nothing more.
    EXPECT_EQ(WinPlugInClose(), 0);
    EXPECT_EQ(g_groupsDeleted, deletedBefore + 1);
    HostScript::SetInitSADriverStatus(0);
}

TEST_F(OpenLibrary, HostLockBracketsByCallNotifyLevel)
{
    auto draw = Sel<int32_t (*)(uint32_t, int32_t, Rect*)>(0);
    auto op72 = Sel<int32_t (*)()>(75);
    const struct {
        int32_t level;
        int drawDepth;
        int op72Depth;
    } cases[] = {{99, 1, 0}, {100, 1, 1}, {98, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        GetEffectGroup()->SetCallNotifyLevel(c.level);
        EXPECT_EQ(draw(kRT, 1, nullptr), 0);
        EXPECT_EQ(g_lockDepthSeen, c.drawDepth) << "level " << c.level;
        EXPECT_EQ(op72(), 0);
        EXPECT_EQ(g_lockDepthSeen, c.op72Depth) << "level " << c.level;
        // Every acquire was released.
        EXPECT_EQ(HostScript::LockDepth(), 0) << "level " << c.level;
    }
    GetEffectGroup()->SetCallNotifyLevel(99);
}

TEST_F(OpenLibrary, HostLockIsNamedAfterTheGroup)
{
    EXPECT_EQ(HostScript::LockNames(), std::vector<std::string>{"CProcessGroup<Entry Test>"});
}

TEST_F(OpenLibrary, ExceptionsBecomeResultCodesAndLocksAreReleased)
{
    GetEffectGroup()->SetCallNotifyLevel(100);
    auto op72 = Sel<int32_t (*)()>(75);
    const struct {
        Fail fail;
        int32_t code;
    } cases[] = {{Fail::None, 0}, {Fail::BadAlloc, -9006}, {Fail::LibraryError, -7124}, {Fail::Integer, -7401}};
    for (const auto& c : cases) {
        g_fail = c.fail;
        EXPECT_EQ(op72(), c.code) << int(c.fail);
        EXPECT_EQ(g_lockDepthSeen, 1);
        EXPECT_EQ(HostScript::LockDepth(), 0) << int(c.fail);
    }
    // Selector 73 answers the group's value, and 0 when the operation fails.
    auto value = Sel<intptr_t (*)(uint32_t, int32_t, int32_t)>(73);
    g_fail = Fail::None;
    EXPECT_EQ(value(kRT, 1, 21), 42);
    g_fail = Fail::BadAlloc;
    EXPECT_EQ(value(kRT, 1, 21), 0);
    GetEffectGroup()->SetCallNotifyLevel(99);
}

TEST_F(OpenLibrary, AdapterSelectorsPassTheHostsArguments)
{
    // Selector 59's operation takes the host's first argument third.
    int16_t out = 0;
    EXPECT_EQ(Sel<int32_t (*)(int32_t, uint32_t, int32_t, int32_t, int16_t*)>(59)(1, 2, 3, 4, &out), 0);
    EXPECT_EQ(g_op140, (std::array<int64_t, 4>{2, 3, 1, 4}));
    EXPECT_EQ(out, 9);
    // Selector 98 clears the byte its fourth argument points to, nothing more.
    uint8_t flag = 7;
    EXPECT_EQ(Sel<int32_t (*)(intptr_t, intptr_t, intptr_t, uint8_t*, intptr_t)>(98)(1, 2, 3, &flag, 5), 0);
    EXPECT_EQ(flag, 0);
}

TEST_F(OpenLibrary, CloseCountsDownOnlyForClosedProcesses)
{
    const int objectsBefore = HostScript::LiveObjects();
    int32_t a = 0, b = 0;
    ASSERT_EQ(OpenInstance(kAS, &a), 0);
    ASSERT_EQ(OpenInstance(kAS, &b), 0);
    const int objectsOpen = HostScript::LiveObjects();
    ASSERT_GT(objectsOpen, objectsBefore);
    // Closing what is not open changes nothing...
    EXPECT_EQ(CloseInstance(kAS, 9), -7126);
    EXPECT_EQ(CloseInstance(kAS, 9), -7126);
    EXPECT_EQ(CloseInstance(kg::FourCC("none"), 1), -7125);
    // ...so the messaging server outlives the first of two real closes.
    ASSERT_EQ(CloseInstance(kAS, a), 0);
    EXPECT_GT(HostScript::LiveObjects(), objectsBefore);
    int16_t controls = 0;
    EXPECT_EQ(Sel<int32_t (*)(uint32_t, int32_t, int16_t*)>(40)(kAS, b, &controls), 0);
    EXPECT_EQ(controls, 1);
    ASSERT_EQ(CloseInstance(kAS, b), 0);
    EXPECT_EQ(HostScript::LiveObjects(), objectsBefore);
}

TEST_F(OpenLibrary, OfflineInstanceOfARealTimeTypeRendersAndFreesItsAdaptor)
{
    int32_t instance = 0;
    ASSERT_EQ(OpenInstance(kRTOffline, &instance), 0);
    EXPECT_EQ(g_tracker.Live(kTrackedPlugIn), 1);
    EXPECT_EQ(g_tracker.Live(kTrackedCustomData), 1);
    // The adaptor uses the library's routine over the offline connections.
    ASSERT_NE(g_tracker.routine, nullptr);
    intptr_t inConn[kConnWords] = {};
    intptr_t outConn[kConnWords] = {};
    auto connectIn = Sel<int32_t (*)(uint32_t, int32_t, int32_t, intptr_t)>(30);
    auto connectOut = Sel<int32_t (*)(uint32_t, int32_t, int32_t, intptr_t)>(31);
    ASSERT_EQ(connectIn(kRTOffline, instance, 1, reinterpret_cast<intptr_t>(inConn)), 0);
    ASSERT_EQ(connectOut(kRTOffline, instance, 1, reinterpret_cast<intptr_t>(outConn)), 0);
    std::vector<float> in(32, 0.25f), out(32, 0.0f);
    float* inPtr = in.data();
    float* outPtr = out.data();
    intptr_t record[5] = {0, 0, reinterpret_cast<intptr_t>(g_tracker.customData), reinterpret_cast<intptr_t>(&inPtr),
                          reinterpret_cast<intptr_t>(&outPtr)};
    intptr_t info[kRenderInfoWords] = {};
    EXPECT_EQ(g_tracker.routine(record, info), 0);
    EXPECT_EQ(out[31], -0.25f);
    ASSERT_EQ(CloseInstance(kRTOffline, instance), 0);
    EXPECT_EQ(g_tracker.Live(kTrackedPlugIn), 0);
    EXPECT_EQ(g_tracker.Live(kTrackedCustomData), 0);
}

/** Rewrites the counts and side-chain number of the host's copy of the
 *  custom data block, as a host that does not keep to what was published. */
void SetHostBlock(int32_t mainInputs, int32_t outputs, int32_t sideChain)
{
    RenderCustomData data = ReadRenderCustomData(g_tracker.customData);
    data.mainInputs = mainInputs;
    data.outputs = outputs;
    data.sideChainInput = sideChain;
    std::memcpy(g_tracker.customData, &data, sizeof data);
}

TEST_F(OpenLibrary, RealTimeRenderTakesTheHostsLayoutWithinTheProcessArrays)
{
    // The process has room for one channel each way. The host's slots follow
    // the counts of its copy of the block (outputs after all its inputs); the
    // process takes no more than it has room for, and a block with a
    // negative count, or fewer slots than the process renders, renders
    // nothing.
    struct Case {
        const char* what;
        int32_t inputs, outputs;
        size_t outputSlot; // 0: the block has no output slot
        float expected;
    };
    const Case cases[] = {
        {"as published", 1, 1, 4, 1.5f},
        {"more channels than the arrays hold", 6, 6, 9, 1.5f},
        {"negative input count", -2, 1, 0, 0.0f},
        {"negative output count", 1, -3, 0, 0.0f},
        {"no input slot for the process's input", 0, 1, 3, 0.0f},
        {"no output slot for the process's output", 1, 0, 0, 0.0f},
    };
    g_capacity = 1;
    int32_t instance = 0;
    ASSERT_EQ(OpenInstance(kRT, &instance), 0);
    ASSERT_NE(g_tracker.routine, nullptr);
    for (const auto& c : cases) {
        SetHostBlock(c.inputs, c.outputs, 0);
        std::vector<float> in(32, 0.5f), out(32, 0.0f);
        float* inPtr = in.data();
        float* outPtr = out.data();
        std::vector<intptr_t> record(20, 0);
        record[2] = reinterpret_cast<intptr_t>(g_tracker.customData);
        record[3] = reinterpret_cast<intptr_t>(&inPtr);
        if (c.outputSlot != 0)
            record[c.outputSlot] = reinterpret_cast<intptr_t>(&outPtr);
        intptr_t info[kRenderInfoWords] = {};
        EXPECT_EQ(g_tracker.routine(record.data(), info), 0) << c.what;
        EXPECT_EQ(out[0], c.expected) << c.what;
        EXPECT_EQ(out[31], c.expected) << c.what;
        EXPECT_EQ(in[0], 0.5f) << c.what;
    }
    ASSERT_EQ(CloseInstance(kRT, instance), 0);
    EXPECT_EQ(g_tracker.Live(kTrackedPlugIn), 0);
}

TEST_F(OpenLibrary, OfflineRoutineStaysWithinTheConnectionTables)
{
    // Every one of the 48 inputs is connected, so the library's routine walks
    // as many inputs as the host's copy of the block claims, up to the
    // table's end. Input 1 carries the signal; the process negates it.
    int32_t instance = 0;
    ASSERT_EQ(OpenInstance(kRTOffline, &instance), 0);
    ASSERT_NE(g_tracker.routine, nullptr);
    auto connectIn = Sel<int32_t (*)(uint32_t, int32_t, int32_t, intptr_t)>(30);
    auto connectOut = Sel<int32_t (*)(uint32_t, int32_t, int32_t, intptr_t)>(31);
    std::vector<std::array<intptr_t, kConnWords>> inConns(48), outConns(1);
    for (int32_t n = 1; n <= 48; ++n)
        ASSERT_EQ(connectIn(kRTOffline, instance, n, reinterpret_cast<intptr_t>(inConns[size_t(n - 1)].data())), 0);
    ASSERT_EQ(connectOut(kRTOffline, instance, 1, reinterpret_cast<intptr_t>(outConns[0].data())), 0);
    struct Case {
        const char* what;
        int32_t inputs, outputs, sideChain;
        size_t outputSlot;
        intptr_t result; // 0 rendered; else the outputs got the fallback buffer
    };
    const Case cases[] = {
        {"as published", 1, 1, 0, 4, 0},
        {"side chain numbered past the tables", 1, 1, 1000, 5, 0},
        {"negative side-chain number", 1, 1, -5, 5, 0},
        {"more inputs than the tables hold", 60, 1, 0, 63, 0},
        {"negative input count", -1, 1, 0, 3, 1},
    };
    for (const auto& c : cases) {
        SetHostBlock(c.inputs, c.outputs, c.sideChain);
        std::vector<float> in(32, 0.25f), out(32, 0.0f), fallback(32, 0.0f), spare(32, 0.0f);
        float* inPtr = in.data();
        float* outPtr = out.data();
        float* sparePtr = spare.data();
        std::vector<intptr_t> record(70, reinterpret_cast<intptr_t>(&sparePtr));
        record[0] = record[1] = 0;
        record[2] = reinterpret_cast<intptr_t>(g_tracker.customData);
        record[3] = reinterpret_cast<intptr_t>(&inPtr);
        record[c.outputSlot] = reinterpret_cast<intptr_t>(&outPtr);
        intptr_t info[kRenderInfoWords] = {};
        info[kRenderFallbackBuffer] = reinterpret_cast<intptr_t>(fallback.data());
        EXPECT_EQ(g_tracker.routine(record.data(), info), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(out[0], -0.25f) << c.what;
            EXPECT_EQ(out[31], -0.25f) << c.what;
            // The output record was given the host's output buffer, never
            // one of its input slots.
            EXPECT_EQ(outConns[0][kConnBuffer], reinterpret_cast<intptr_t>(out.data())) << c.what;
        } else {
            EXPECT_EQ(outPtr, fallback.data()) << c.what;
        }
    }
    ASSERT_EQ(CloseInstance(kRTOffline, instance), 0);
    EXPECT_EQ(g_tracker.Live(kTrackedPlugIn), 0);
}

TEST_F(OpenLibrary, InstanceWithoutAnAdaptorIsNotKept)
{
    int32_t instance = 7;
    EXPECT_EQ(OpenInstance(kRTNeither, &instance), -77);
    EXPECT_EQ(g_neitherDeleted, 1);
    EXPECT_EQ(instance, 0);
    EXPECT_EQ(CloseInstance(kRTNeither, 1), -7126);
    // Its index is free again, and the group's open count was not raised:
    // the one real instance's close releases the messaging server.
    const int objectsBefore = HostScript::LiveObjects();
    ASSERT_EQ(OpenInstance(kRTNeither, &instance), 0);
    EXPECT_EQ(instance, 1);
    ASSERT_EQ(CloseInstance(kRTNeither, 1), 0);
    EXPECT_EQ(HostScript::LiveObjects(), objectsBefore);
    EXPECT_EQ(g_tracker.Live(kTrackedPlugIn), 0);
}

TEST_F(OpenLibrary, PageTablesAreReadWithinTheirRecords)
{
    // One record: 2 controls per page, 3 pages, 4 entries (a short table),
    // then the terminator; a second table whose first record has 0 per page.
    auto words = [](std::initializer_list<int16_t> values) {
        std::vector<uint8_t> bytes;
        for (int16_t v : values) {
            const auto* p = reinterpret_cast<const uint8_t*>(&v);
            bytes.insert(bytes.end(), p, p + 2);
        }
        return bytes;
    };
    const std::string file = GetPlugInResourceFilePath();
    HostScript::AddResource(file, kg::FourCC("PgTL"), 128, "eAS ", words({2, 3, 4, 10, 20, 30, 40, 0, 0, 0}));
    HostScript::AddResource(file, kg::FourCC("MkTL"), 129, "eAS ", words({0, 5, 2, 1, 2, 0}));
    int32_t instance = 0;
    ASSERT_EQ(OpenInstance(kAS, &instance), 0);
    auto count = Sel<int32_t (*)(uint32_t, int32_t, uint32_t, int16_t)>(120);
    auto entry = Sel<int32_t (*)(int32_t, int32_t, uint32_t, int16_t, int16_t, int16_t)>(121);
    const uint32_t table = kg::FourCC("PgTL");
    EXPECT_EQ(count(kAS, instance, table, -1), 3);
    EXPECT_EQ(count(kAS, instance, table, 2), 3);
    // Fewer controls than one page holds: no division by zero, no pages.
    const int32_t k = int32_t(kAS);
    const struct {
        int16_t page, pos;
        int32_t value;
    } cases[] = {{0, 0, 10},
                 {0, 1, 20},
                 {1, 1, 40},
                 // Inside the page grid but past the 4 entries of the record.
                 {2, 0, 0},
                 {2, 1, 0},
                 // Outside the grid.
                 {3, 0, 0},
                 {0, 2, 0},
                 {-1, 0, 0},
                 {0, -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(entry(k, instance, table, -1, c.page, c.pos), c.value) << c.page << "," << c.pos;
    EXPECT_EQ(entry(k, instance, table, 2, 2, 0), 0);
    EXPECT_EQ(entry(k, instance, table, 2, 1, 1), 40);
    EXPECT_EQ(entry(k, instance, table, 2, 0, 2), 0);
    // A record with no controls per page ends the table: nothing is found.
    const uint32_t damaged = kg::FourCC("MkTL");
    EXPECT_EQ(count(kAS, instance, damaged, -1), -1);
    EXPECT_EQ(count(kAS, instance, damaged, 0), -1);
    EXPECT_EQ(entry(k, instance, damaged, -1, 0, 0), -1);
    // A table the library does not have.
    EXPECT_EQ(count(kAS, instance, kg::FourCC("BkSF"), -1), -1);
    ASSERT_EQ(CloseInstance(kAS, instance), 0);
}

/** The adaptor of a stems-type instance as the host sees it. */
struct StemsLayout {
    std::vector<int32_t> inputNumbers;
    int32_t outputPorts = -1;
    RenderCustomData custom{};
};

StemsLayout LayoutOf(int32_t instance)
{
    StemsLayout layout;
    auto* group = dynamic_cast<CProcessGroup*>(GetEffectGroup());
    CProcessType* type = group != nullptr ? group->FindProcessType(kStems) : nullptr;
    auto* process = dynamic_cast<CEffectProcessRTAS*>(type != nullptr ? type->FindProcess(instance) : nullptr);
    if (process == nullptr || process->GetAdaptor() == nullptr || g_tracker.customData == nullptr)
        return layout;
    CAdaptorPlugIn* adaptor = process->GetAdaptor();
    for (int32_t n = 1; n <= adaptor->GetInputCount(); ++n)
        layout.inputNumbers.push_back(adaptor->GetInput(n)->GetNumber());
    layout.outputPorts = adaptor->GetOutputCount();
    layout.custom = ReadRenderCustomData(g_tracker.customData);
    return layout;
}

TEST_F(OpenLibrary, AdaptorCountsExtraStemsAndNumbersTheSideChainPort)
{
    struct Case {
        const char* what;
        int16_t inputs, outputs;
        int32_t sideChain;
        bool stemsAware;
        int32_t countStatus;
        std::vector<StemAnswer> stems;
        std::vector<int32_t> inputNumbers;
        int32_t outputs_;
        int32_t sideChainField;
    };
    const std::vector<StemAnswer> mixed = {
        {0, 1, 1}, // stereo: 2 channels
        {-7000, 1, 3}, // refused: nothing
        {0, 0, 3}, // version cleared: nothing
        {0, 2, 0}, // mono: 1 channel
    };
    const Case cases[] = {
        {"type's own side-chain answer", 2, 2, -1, false, 0, {}, {1, 2, 3}, 2, 3},
        {"side-chain answer 7", 2, 2, 7, false, 0, {}, {1, 2, 7}, 2, 7},
        {"no side chain", 2, 2, 0, false, 0, {}, {1, 2}, 2, 0},
        {"side chain past the arrays", 2, 2, 49, false, 0, {}, {1, 2}, 2, 0},
        {"stems: main inputs raised to outputs", 1, 2, 0, true, 0, {}, {1, 2}, 2, 0},
        {"stems: channels of valid stems added", 2, 2, 0, true, 0, mixed, {1, 2, 3, 4, 5}, 5, 0},
        {"stems ignored without gestalt 41", 2, 2, 0, false, 0, mixed, {1, 2}, 2, 0},
        {"stem count refused", 2, 2, 0, true, -7000, mixed, {1, 2}, 2, 0},
        {"stems and side chain", 1, 1, 7, true, 0, {{0, 1, 1}}, {1, 2, 3, 7}, 3, 7},
    };
    for (const auto& c : cases) {
        g_stems = StemScript();
        g_stems.inputs = c.inputs;
        g_stems.outputs = c.outputs;
        g_stems.sideChain = c.sideChain;
        g_stems.stemsAware = c.stemsAware;
        g_stems.countStatus = c.countStatus;
        g_stems.stems = c.stems;
        int32_t instance = 0;
        ASSERT_EQ(OpenInstance(kStems, &instance), 0) << c.what;
        const StemsLayout layout = LayoutOf(instance);
        EXPECT_EQ(layout.inputNumbers, c.inputNumbers) << c.what;
        EXPECT_EQ(layout.outputPorts, c.outputs_) << c.what;
        const int32_t mainInputs = int32_t(c.inputNumbers.size()) - (c.sideChainField != 0 ? 1 : 0);
        EXPECT_EQ(layout.custom.mainInputs, mainInputs) << c.what;
        EXPECT_EQ(layout.custom.outputs, c.outputs_) << c.what;
        EXPECT_EQ(layout.custom.sideChainInput, c.sideChainField) << c.what;
        if (c.stemsAware) {
            // Asked for this instance's stems, each record preset to version 1.
            EXPECT_EQ(g_stems.countInstances, std::vector<int32_t>{instance}) << c.what;
            const size_t asked = c.countStatus == 0 ? c.stems.size() : 0;
            EXPECT_EQ(g_stems.presetVersions, std::vector<int32_t>(asked, 1)) << c.what;
        } else {
            EXPECT_TRUE(g_stems.countInstances.empty()) << c.what;
        }
        ASSERT_EQ(CloseInstance(kStems, instance), 0) << c.what;
    }
    EXPECT_EQ(g_tracker.Live(kTrackedPlugIn), 0);
    EXPECT_EQ(g_tracker.Live(kTrackedInputPort), 0);
}

TEST_F(OpenLibrary, StemsAndSideChainReachTheProcessInTheHostsSlotOrder)
{
    // 1 main input and 1 output plus a stereo stem: 3 main inputs, 3
    // outputs, and the side chain (port 7) in the slot after the main inputs.
    g_stems.inputs = 1;
    g_stems.outputs = 1;
    g_stems.sideChain = 7;
    g_stems.stemsAware = true;
    g_stems.stems = {{0, 1, 1}};
    g_stems.renderInputs = 3;
    g_stems.renderOutputs = 3;
    int32_t instance = 0;
    ASSERT_EQ(OpenInstance(kStems, &instance), 0);
    ASSERT_NE(g_tracker.routine, nullptr);
    constexpr int kFrames = 32;
    std::vector<std::vector<float>> in(4, std::vector<float>(kFrames)), out(3, std::vector<float>(kFrames, -1.0f));
    for (int k = 0; k < 3; ++k)
        std::fill(in[size_t(k)].begin(), in[size_t(k)].end(), float(k + 1));
    std::fill(in[3].begin(), in[3].end(), 100.0f); // side chain
    std::vector<float*> places;
    for (auto& b : in)
        places.push_back(b.data());
    for (auto& b : out)
        places.push_back(b.data());
    std::vector<intptr_t> record(3 + places.size(), 0);
    record[2] = reinterpret_cast<intptr_t>(g_tracker.customData);
    for (size_t k = 0; k < places.size(); ++k)
        record[3 + k] = reinterpret_cast<intptr_t>(&places[k]);
    intptr_t info[kRenderInfoWords] = {};
    EXPECT_EQ(g_tracker.routine(record.data(), info), 0);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(out[size_t(j)][0], 101.0f + float(j)) << j;
        EXPECT_EQ(out[size_t(j)][kFrames - 1], 101.0f + float(j)) << j;
    }
    ASSERT_EQ(CloseInstance(kStems, instance), 0);
}

TEST_F(OpenLibrary, UnknownStemFormatFailsTheInstanceWithoutKeepingIt)
{
    g_stems.stemsAware = true;
    g_stems.stems = {{0, 1, 11}};
    int32_t instance = 5;
    EXPECT_EQ(OpenInstance(kStems, &instance), -7401);
    EXPECT_EQ(instance, 0);
    auto* group = dynamic_cast<CProcessGroup*>(GetEffectGroup());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->FindProcessType(kStems)->GetProcessCount(), 0);
    EXPECT_EQ(g_tracker.Live(kTrackedPlugIn), 0);
    // The index is free for the next instance.
    g_stems.stems.clear();
    ASSERT_EQ(OpenInstance(kStems, &instance), 0);
    EXPECT_EQ(instance, 1);
    ASSERT_EQ(CloseInstance(kStems, instance), 0);
}

TEST(DirectMidi, RegistrationWithoutAClientIsAFailure)
{
    ResetWorld();
    DirectMIDIClientInfo info;
    // Nodes above 2 are refused; node 2 registers and the host writes the
    // client reference.
    HostScript::SetDirectMidiHighestNode(2);
    EXPECT_EQ(info.Register(4, 11, nullptr), 0);
    EXPECT_EQ(info.Node(), 2);
    EXPECT_NE(info.ClientRef(), 0);
    // Every node refused: the host's code.
    DirectMIDIClientInfo refused;
    HostScript::SetDirectMidiHighestNode(0);
    EXPECT_EQ(refused.Register(3, 11, nullptr), -1);
    EXPECT_EQ(refused.Node(), 0);
}

TEST(DirectMidi, HostAnsweringSuccessWithoutAClientIsNotConnected)
{
    // The host answers 0 for every node it accepts but writes no client
    // reference: nothing was registered, so the record must say so.
    struct Case {
        int32_t hostHighest;
        int32_t highest;
        std::vector<int32_t> tried;
    };
    const Case cases[] = {
        {1 << 30, 3, {3, 2, 1}}, // every node "accepted"
        {1, 3, {3, 2, 1}}, // 3 and 2 refused, 1 accepted without a client
        {2, 2, {2, 1}},
    };
    for (const auto& c : cases) {
        ResetWorld();
        HostScript::SetDirectMidiHighestNode(c.hostHighest);
        HostScript::SetDirectMidiLeavesNoClient(true);
        DirectMIDIClientInfo info;
        EXPECT_EQ(info.Register(c.highest, 11, nullptr), -7107) << c.hostHighest;
        EXPECT_EQ(info.ClientRef(), 0) << c.hostHighest;
        EXPECT_EQ(info.Node(), 0) << c.hostHighest;
        EXPECT_EQ(info.ClientValue(), 11);
        EXPECT_EQ(HostScript::DirectMidiNodesTried(), c.tried) << c.hostHighest;
    }

    // The same host registering properly again: the next node tried succeeds.
    HostScript::SetDirectMidiLeavesNoClient(false);
    DirectMIDIClientInfo info;
    EXPECT_EQ(info.Register(2, 5, nullptr), 0);
    EXPECT_EQ(info.Node(), 2);
    EXPECT_NE(info.ClientRef(), 0);

    // Highest node 0 asks the host nothing and succeeds.
    ResetWorld();
    HostScript::SetDirectMidiLeavesNoClient(true);
    DirectMIDIClientInfo none;
    EXPECT_EQ(none.Register(0, 7, nullptr), 0);
    EXPECT_TRUE(HostScript::DirectMidiNodesTried().empty());
    EXPECT_EQ(none.ClientRef(), 0);
}

} // namespace
