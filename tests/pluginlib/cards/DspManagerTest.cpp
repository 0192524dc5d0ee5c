// The host's DSP manager as the library reaches it: found once through
// "DSPManager.dll", kept; the group registers with it, DSP process types
// register, check and unregister their processes with it; and a type's
// engines are deleted only when nothing uses them, leaving none of the
// engine lists behind.
#include "CDAEError.h"
#include "CDSPProcess.h"
#include "CDSPProcessGroup.h"
#include "CDSPProcessType.h"
#include "CProcessDSP.h"
#include "DsiAccess.h"
#include "DsiBindings.h"
#include "ObjectTracker.h"
#include "OperationReply.h"
#include "PointerHandles.h"
#include "IProcessGroup.h"
#include "IProcessType2.h"
#include "hostlibs/Dsi.h"
#include "hostlibs/DspManager.h"
#include "hostlibs/HostScript.h"
#include "hostlibs/SimCards.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using kg::hostlibs::HostScript;
using kg::hostlibs::SimCards;

namespace {

// The host's manager: one object with both faces, recording every call.
class Manager final : public IDSPManagerInterface {
public:
    int32_t QueryInterface(const DspManagerIID& iid, void** out) override
    {
        calls.push_back("Query");
        // A negative queryAnswer is returned as the refusal code, and any identifier other than
        // kIID_DSPManagerInterface gets -1. In both cases the out pointer is set to null and no
        // reference is added, which is why the refused lookup in NoInterfaceWithoutTheLibrary…
        // leaves references at 0.
        if (queryAnswer < 0 || std::memcmp(&iid, &kIID_DSPManagerInterface, sizeof iid) != 0)
            return *out = nullptr, queryAnswer < 0 ? queryAnswer : -1;
        // Each successful query adds one reference. Starting from the 1 that GetDSPManager hands
        // out, this makes 2, and the library's two Release calls bring it to the 0 that
        // TheInterfaceIsFound… checks.
        ++references;
        *out = static_cast<IDSPManagerInterface*>(this);
        return 0;
    }
    uint32_t AddRef() override { return uint32_t(++references); }
    // Release is recorded in calls but AddRef is not, so the expected call list shows only the
    // library's give-backs: "Query", "Release", "Release".
    uint32_t Release() override { return calls.push_back("Release"), uint32_t(--references); }
    // The four process positions share Call: each records its name and the process part it was
    // given, then answers the scripted code. Register and Check can be made to refuse; Unregister
    // and ReleaseProcess always answer 0.
    int32_t RegisterProcess(void* part) override { return Call("Register", part, registerAnswer); }
    int32_t CheckProcess(void* part) override { return Call("Check", part, checkAnswer); }
    int32_t UnregisterProcess(void* part) override { return Call("Unregister", part, 0); }
    int32_t ReleaseProcess(void* part) override { return Call("ReleaseProcess", part, 0); }
    int32_t Reserved7() override { return 0; }
    // The group's face pointer is kept so tests can compare it with the face the group hands out
    // through its own query.
    int16_t RegisterGroup(void* face, int32_t* out) override
    {
        groupFace = face;
        *out = 0x600D;
        // The written 0x600D and the -2 answer are both passed through unchanged, as
        // TheGroupRegistersItsFaceAndPassesValues expects.
        return int16_t(Call("RegisterGroup", nullptr, -2));
    }
    // Answers one more than it was given, so CallDSPManager(41) shows 42 only if the value really
    // went through the manager; without a manager the group answers 0 instead.
    int16_t GroupValue(int32_t value) override { return int16_t(Call("GroupValue", nullptr, value + 1)); }

    int32_t Call(const char* name, void* part, int32_t answer)
    {
        calls.push_back(name);
        parts.push_back(part);
        return answer;
    }

    // This starting reference stands for the one GetDSPManager's caller owns, so a correct pairing
    // of queries and releases ends at exactly 0.
    int references = 1; // GetDSPManager's
    int32_t queryAnswer = 0;
    int32_t registerAnswer = 0;
    int32_t checkAnswer = 0;
    void* groupFace = nullptr;
    std::vector<std::string> calls;
    std::vector<void*> parts;
};

// Setting this to null makes the exported entry give back nothing, which is one of the three ways
// the interface can be missing.
Manager* theManager = nullptr;
int getManagerCalls = 0;

// Registered under "GetDSPManager" in the simulated DLL. Each call is counted so tests can show
// the lookup happens only once while the interface is kept.
IDSPManagerUnknown* GetManager()
{
    ++getManagerCalls;
    return theManager;
}

class ManagedGroup final : public CDSPProcessGroup {
public:
    int32_t GetPlugInIds(int32_t, uint32_t*, uint32_t*, uint32_t*) override { return -1; }
    int32_t GetGroupName(char* name, int16_t) override { return name[0] = 0, 0; }
    int16_t GetShellIdForCardType(int16_t) override { return 5; }
    // Records each engine the group is told is detached and answers detachAnswer. With failDetach
    // it throws instead, which the guarded face positions must turn into -7401.
    int32_t OnDSPDetached(CDSP* engine) override
    {
        if (failDetach)
            throw std::runtime_error("detach");
        return detached.push_back(engine), detachAnswer;
    }
    // Position 196 as the group answers it unless engines are let go.
    int32_t Op196(int32_t value) override { return letEnginesGo ? 0 : CDSPProcessGroup::Op196(value); }
    // This group gives no DSP for a request of no DSPs.
    DsiRef AllocateDSP(const int32_t (&request)[4]) override
    {
        // Every request is recorded, including refused ones. A first word of 0 gets no DSP (0),
        // and the type's NewEngine turns that into -7077 in ANewEngineIsAskedFor….
        requests.emplace_back(request, request + 4);
        return request[0] == 0 ? 0 : CDSPProcessGroup::AllocateDSP(request);
    }
    int32_t Op46(int32_t* count, char** texts) override
    {
        // Throws a non-CDAEError exception so the group face shows that any exception, not only
        // the library's own error type, becomes -7401.
        if (failFaceOps)
            throw std::bad_alloc();
        return CDSPProcessGroup::Op46(count, texts);
    }
    int32_t Op47(int16_t kind, int32_t* flag, int32_t count, uint32_t* value) override
    {
        // A library error with its own code. The face still answers -7401, not -7060, as the
        // failing GroupFaceTable rows expect.
        if (failFaceOps)
            throw CDAEError(-7060);
        return CDSPProcessGroup::Op47(kind, flag, count, value);
    }
    // Raises a caller's flag, so the final release through the group face can be shown to destroy
    // the whole object.
    ~ManagedGroup() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }
    // Engines passed to OnDSPDetached, in call order. ANewEngineIsAskedFor… clears it between
    // steps.
    std::vector<CDSP*> detached;
    std::vector<std::vector<int32_t>> requests;
    int32_t detachAnswer = 0;
    bool failDetach = false;
    // When true, position 196 answers 0 so the type may let an engine go. Otherwise the base
    // answer (1 for every value tried) keeps engines.
    bool letEnginesGo = false;
    bool failFaceOps = false;
    // Null unless a test wants to observe destruction.
    bool* destroyed = nullptr;
};

class ManagedProcess final : public CDSPProcess {
public:
    int32_t GetNumInputs(uint16_t* count) override { return *count = 0, 0; }
    int32_t GetNumOutputs(uint16_t* count) override { return *count = 0, 0; }
    // A set load replaces the base value. TheGroupAnswersTheLoadOnAnEngineKeyInPercent reads this
    // as the process's load when the group sums an engine's percentage.
    double GetVersionAsDouble() override { return load.value_or(CDSPProcess::GetVersionAsDouble()); }
    std::optional<double> load; // the process's own load, else the default
};

class ManagedType final : public CDSPProcessType {
public:
    // Adds the key to countA and copies countB. With two types at (2,5) and (10,7) and key 100,
    // the group's sum is (2+100)+(10+100)=212 and 5+7=12.
    int32_t GetDSPCounts(int16_t* a, int16_t* b, int32_t key) override
    {
        *a = int16_t(countA + key);
        *b = countB;
        return 0;
    }
    int16_t countA = 0, countB = 0;
    int32_t GetInputChannels(int32_t, int16_t* count) override { return *count = 0, 0; }
    int32_t GetOutputChannels(int32_t, int16_t* count) override { return *count = 0, 0; }
    // Each NewInstance on the type makes one of these. The type finds it again by instance number
    // and deletes it in DeleteProcess.
    CProcess* CreateProcessObject() override { return new ManagedProcess; }
    void PreloadPageTables() override { } // no resource file here
    // Records the two words the type releases for an engine. In AnEngineIsDeletedOnly… they are
    // the DSP's information words 32 and 44, set in MakeGroup to 0x3232 and 0x4444.
    void ReleaseEngineSlots(int32_t id1, int32_t id2) override { released.push_back({id1, id2}); }
    int32_t Gestalt(int32_t selector, int32_t* answer) override
    {
        // Selector 35 fails only when failSetUp is set. NewEngine then answers -7060 and must
        // leave no engine in any list.
        if (selector == 35 && failSetUp)
            throw CDAEError(-7060);
        // Selectors that did not throw are kept in order, so GetChannelGestalt's choice shows up
        // as the last one: 21 without an active DSP, 29 with one.
        asked.push_back(selector);
        *answer = 0;
        return 0;
    }
    int32_t GetName(int32_t maxLength, char* name) override
    {
        // Lets GetNameGuarded show that a thrown allocation failure comes back as -7401.
        if (failName)
            throw std::bad_alloc();
        return CDSPProcessType::GetName(maxLength, name);
    }
    void GetAllocationRequest(int32_t* a, int32_t* b, int32_t* c, int32_t* d) override
    {
        // Without a scripted request the base answer is used, which TheTypeFaceAnswers… shows to
        // be {1, 1, 0, 0}.
        if (!request)
            return CDSPProcessType::GetAllocationRequest(a, b, c, d);
        *a = (*request)[0], *b = (*request)[1], *c = (*request)[2], *d = (*request)[3];
    }
    // Scripted to 1 in ANewEngineIsAskedFor…, where placing an engine sends 5 words to the shell.
    int32_t GetShellCommand8Kind() override { return shellCommand8Kind; }
    // What was placed and sent to the shell when the type was told.
    int32_t FaceOp39() override
    {
        // Snapshots how many engines the group's list B holds and how many shell words have
        // arrived since the mark when the type is told. The steps expect {1, 0}: the engine is
        // held, but its shell has not yet received its words.
        placedWhenTold.push_back({GetEngineListB()->size(), ShellWords()});
        // Throwing here after a successful placement must make NewEngine undo it: answer -7063,
        // keep no engine, and give the DSP back.
        if (failTold)
            throw CDAEError(-7063);
        return CDSPProcessType::FaceOp39();
    }
    // Words the shell received since the mark.
    size_t ShellWords() const { return shellDsp != 0 ? SimCards::ReceivedWords(shellDsp).size() - shellWordsMark : 0; }
    // One entry per ReleaseEngineSlots call. It stays empty when an engine leaves through
    // CloseProcess.
    std::vector<std::vector<int32_t>> released;
    std::vector<int32_t> asked; // gestalt selectors
    std::optional<std::array<int32_t, 4>> request;
    int32_t shellCommand8Kind = 0;
    std::vector<std::pair<size_t, size_t>> placedWhenTold; // engines held, shell words
    // Zero means ShellWords always reports 0. Only ANewEngineIsAskedFor… points it at the
    // simulated DSP.
    DsiRef shellDsp = 0;
    // Count of words the shell had received before the current step. ShellWords subtracts it, so
    // each step sees only its own traffic.
    size_t shellWordsMark = 0;
    bool failName = false;
    bool failSetUp = false;
    bool failTold = false;
};

// Answers every host request with 0, so the shell notices sent while attaching are accepted.
// Request 15 also gets a reply written into its block.
int16_t HostCallback(int16_t request, ComponentRecord*, HostHandle block)
{
    const auto* words = reinterpret_cast<const int32_t*>(*block);
    // The second word of a request-15 block is a handle number, resolved through PointerHandles.
    // The int it names is set to 0x77.
    if (request == 15)
        *static_cast<int32_t*>(PointerHandles::Find(uint32_t(words[1]))) = 0x77;
    return 0;
}

class DspManagerTest : public ::testing::Test {
protected:
    // Each test starts from a reset host and driver binding, with a fresh manager published
    // through the DLL entry.
    void SetUp() override
    {
        HostScript::Reset();
        ResetDsiBinding();
        ResetGestaltPisi();
        // The interface is kept between lookups once found. Without forgetting it here, a test
        // would reuse the previous test's manager, which has already been destroyed.
        ForgetDSPManagerInterface();
        manager = std::make_unique<Manager>();
        theManager = manager.get();
        getManagerCalls = 0;
        HostScript::AddModule("DSPManager.dll", false);
        HostScript::AddModuleEntry("DSPManager.dll", "GetDSPManager", reinterpret_cast<void*>(&GetManager));
    }
    // List B is copied before the group goes because the group's destruction gives the DSPs back
    // but does not delete the engines. They are deleted here afterwards.
    void TearDown() override
    {
        if (group) {
            const std::vector<CDSP*> engines = *group->GetEngineListB();
            group.reset();
            for (CDSP* engine : engines)
                delete engine;
        }
        // Dropped before the manager member is destroyed, so no kept interface outlives it.
        ForgetDSPManagerInterface();
        ResetHostCallback();
        SimCards::Enable(false);
        ResetGestaltPisi();
        HostScript::Reset();
    }

    // A group on one simulated host-processing DSP, with the type's lists.
    void MakeGroup()
    {
        SimCards::Enable(true);
        // Shell code resource 5 matches what ManagedGroup's GetShellIdForCardType answers, so
        // loading the shell finds code.
        SimCards::AddCodeResource(kDsiModuleDspCode, 5, {1, 2, 3});
        dsp = SimCards::AddDsp(SimCards::AddCard(18));
        // These two information words come back as the pair the type releases for a deleted
        // engine. Word 32 is also the key processes on the engine carry.
        SimCards::SetInfoWord(dsp, 32, 0x3232);
        SimCards::SetInfoWord(dsp, 44, 0x4444);
        group = std::make_unique<ManagedGroup>();
        group->Initialize();
        group->SetHostCallback(&HostCallback);
        // The fixture's type is given the group's lists but is not added to the group. The group
        // therefore neither deletes it nor counts it in SumDSPTypeCounts.
        Hand(type);
    }
    // The group's lists, as its initialisation hands them to its types.
    void Hand(ManagedType& t)
    {
        // Each type shares the group's own vectors by pointer, so a change made through the type
        // is seen directly in ListA, ListC and list B.
        t.SetEngineListC(group->GetEngineListC());
        t.SetEngineListA(group->GetEngineListA());
        t.SetEngineListB(group->GetEngineListB());
        t.SetGroup(group.get());
    }
    std::vector<CDSP*>& ListA() { return *group->GetEngineListA(); }
    std::vector<CDSP*>& ListC() { return *group->GetEngineListC(); }

    std::unique_ptr<Manager> manager;
    std::unique_ptr<ManagedGroup> group;
    // Held by value, because a type added to the group is deleted by the group; tests that need an
    // added type create one with new.
    ManagedType type;
    DsiRef dsp = 0;
};

TEST_F(DspManagerTest, TheInterfaceIsFoundOnceKeptAndItsReferencesGivenBack)
{
    // One lookup both queries the manager and gives back the entry's reference and its own. The
    // kept pointer is returned while references end at 0.
    ASSERT_EQ(GetDSPManagerInterface(), manager.get());
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"Query", "Release", "Release"}));
    EXPECT_EQ(manager->references, 0);
    // The manager's code stays loaded while its interface is kept.
    EXPECT_EQ(HostScript::ModuleLoads("DSPManager.dll"), 1);
    // The second lookup is answered from the kept interface: GetManager is still called only once.
    EXPECT_EQ(GetDSPManagerInterface(), manager.get());
    EXPECT_EQ(getManagerCalls, 1);
}

TEST_F(DspManagerTest, NoInterfaceWithoutTheLibraryItsEntryOrTheManagersConsent)
{
    manager->queryAnswer = -5;
    // A refused query leaves nothing kept and nothing loaded. ModuleLoads is 0, so the library was
    // unloaded again after the refusal.
    EXPECT_EQ(GetDSPManagerInterface(), nullptr);
    EXPECT_EQ(manager->references, 0);
    EXPECT_EQ(HostScript::ModuleLoads("DSPManager.dll"), 0);
    // A refusal is not kept: a later request asks again.
    manager->queryAnswer = 0;
    // The refusal was not cached, so asking again succeeds once the manager consents.
    EXPECT_EQ(GetDSPManagerInterface(), manager.get());
    ForgetDSPManagerInterface();

    // With the entry answering null, and then with the DLL removed altogether, the lookup gives
    // null rather than failing.
    theManager = nullptr;
    EXPECT_EQ(GetDSPManagerInterface(), nullptr);
    HostScript::RemoveModule("DSPManager.dll");
    EXPECT_EQ(GetDSPManagerInterface(), nullptr);
}

TEST_F(DspManagerTest, TheGroupRegistersItsFaceAndPassesValues)
{
    ManagedGroup g;
    int32_t out = -1;
    // The group passes the manager's -2 and its 0x600D straight back.
    EXPECT_EQ(g.RegisterWithDSPManager(&out), -2);
    EXPECT_EQ(out, 0x600D);
    void* face = nullptr;
    // The group face is queried only to compare it with the pointer the manager stored; 593 gives
    // that query's reference back.
    ASSERT_EQ(g.NondelegatingQueryInterface(
                  DOA::GUID{0xE01FF6A0, 0x3865, 0x11D2, {0xB4, 0xBE, 0xB8, 0x7E, 0x91, 0x8E, 0x1B, 0x5A}}, &face),
              0);
    EXPECT_EQ(manager->groupFace, face);
    g.NondelegatingRelease();
    EXPECT_EQ(g.CallDSPManager(41), 42);

    ForgetDSPManagerInterface();
    HostScript::RemoveModule("DSPManager.dll");
    out = -1;
    // Without a manager, registration answers 0 and writes 0 to out, and CallDSPManager answers 0
    // instead of value+1.
    EXPECT_EQ(g.RegisterWithDSPManager(&out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(g.CallDSPManager(41), 0);
}

TEST_F(DspManagerTest, NewProcessesAreRegisteredCheckedAndUnregistered)
{
    int32_t instance = 0;
    // NewInstance registers the new process with the manager and then checks it. Both calls
    // receive the same pointer, the process's CDSPProcess part.
    ASSERT_EQ(type.NewInstance(&instance), 0);
    CProcess* process = type.FindProcess(instance);
    ASSERT_NE(process, nullptr);
    // The manager receives the CDSPProcess subobject, not the CProcess pointer FindProcess
    // returns, so the expected value is cast the same way.
    void* part = dynamic_cast<CDSPProcess*>(process);
    EXPECT_EQ(manager->parts, (std::vector<void*>{part, part}));
    manager->calls.clear();
    manager->parts.clear();
    // Deleting a process only unregisters it: the manager sees one "Unregister" and nothing else.
    EXPECT_EQ(type.DeleteProcess(instance), 0);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"Unregister"});
    EXPECT_EQ(manager->parts, std::vector<void*>{part});
    EXPECT_EQ(type.GetProcessCount(), 0);

    // Refused by the check: unregistered again and gone, the check's code answered.
    manager->calls.clear();
    manager->checkAnswer = -7100;
    // When the check refuses, the process is unregistered and removed, and its code is answered
    // unchanged.
    EXPECT_EQ(type.NewInstance(&instance), -7100);
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"Register", "Check", "Unregister"}));
    EXPECT_EQ(type.GetProcessCount(), 0);
    // Refused registration: gone, nothing to unregister.
    manager->calls.clear();
    manager->registerAnswer = -7101;
    // When registration itself is refused there is nothing to unregister, so only "Register"
    // appears.
    EXPECT_EQ(type.NewInstance(&instance), -7101);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"Register"});
    EXPECT_EQ(type.GetProcessCount(), 0);

    // No manager: no process stays, and none can be deleted.
    ForgetDSPManagerInterface();
    HostScript::RemoveModule("DSPManager.dll");
    // Without a manager NewInstance answers -7080 and keeps no process.
    EXPECT_EQ(type.NewInstance(&instance), -7080);
    EXPECT_EQ(type.GetProcessCount(), 0);
}

TEST_F(DspManagerTest, AnEngineIsDeletedOnlyWithoutUsersAndLeavesEveryList)
{
    MakeGroup();
    CDSP* engine = nullptr;
    // A new engine is placed in the type's lists A and C and in the group's list B.
    ASSERT_EQ(type.NewEngine(&engine), 0);
    EXPECT_EQ(ListC(), std::vector<CDSP*>{engine});
    EXPECT_EQ(ListA(), std::vector<CDSP*>{engine});

    // In use: nothing is done.
    ManagedProcess user;
    // Any process attached to the engine makes it in use. DeleteEngine then answers 0 without
    // telling the group or touching a list.
    user.SetDSP(1, engine);
    EXPECT_FALSE(type.IsEngineUnused(engine));
    EXPECT_EQ(type.DeleteEngine(engine), 0);
    EXPECT_TRUE(group->detached.empty());
    EXPECT_EQ(group->GetEngineListB()->size(), 1u);
    user.SetDSP(0, nullptr);

    // Unused: the group is told, the lists forget it, the DSP goes back to
    // the driver (the standard shell in, no client), its slots are released.
    group->detachAnswer = -3;
    SimCards::ClearTraffic();
    EXPECT_TRUE(type.IsEngineUnused(engine));
    EXPECT_EQ(type.DeleteEngine(engine), -3);
    EXPECT_EQ(group->detached, std::vector<CDSP*>{engine});
    EXPECT_TRUE(group->GetEngineListB()->empty());
    EXPECT_TRUE(ListA().empty());
    EXPECT_TRUE(ListC().empty());
    // The pair equals the DSP's information words 32 and 44, as set in MakeGroup.
    EXPECT_EQ(type.released, (std::vector<std::vector<int32_t>>{{0x3232, 0x4444}}));
    const auto names = SimCards::CallNames();
    // Giving the DSP back reloads a shell through the driver and clears its client value.
    EXPECT_NE(std::find(names.begin(), names.end(), "DsiLoadShell"), names.end());
    uint32_t client = 1;
    GetDSPClientVal(dsp, &client);
    EXPECT_EQ(client, 0u);
}

TEST_F(DspManagerTest, AFailedSetUpLeavesNoEngineInAnyList)
{
    MakeGroup();
    // Selector 35 is asked during the engine's set-up, so throwing there tests the undo path.
    type.failSetUp = true;
    CDSP* engine = nullptr;
    EXPECT_EQ(type.NewEngine(&engine), -7060);
    EXPECT_EQ(engine, nullptr);
    EXPECT_TRUE(ListA().empty());
    EXPECT_TRUE(ListC().empty());
    EXPECT_TRUE(group->GetEngineListB()->empty());
}

TEST_F(DspManagerTest, ClosingTheLastProcessOfAnEngineDropsItFromEveryList)
{
    MakeGroup();
    auto* owned = new ManagedType; // the group deletes its types
    group->AddProcessType(owned);
    Hand(*owned);
    int32_t instance = 0;
    ASSERT_EQ(owned->NewInstance(&instance), 0);
    auto* process = dynamic_cast<CDSPProcess*>(owned->FindProcess(instance));
    CDSP* engine = nullptr;
    ASSERT_EQ(owned->NewEngine(&engine), 0);
    // Attaching the process makes the engine in use, so when CloseProcess unregisters the process
    // the type cannot yet delete the engine. The group removes it afterwards, once the process is
    // gone.
    ASSERT_EQ(process->AttachTo(engine), 0);
    manager->calls.clear();
    // In use while the process is unregistered, so the type keeps it; the
    // group deletes it once the process is gone.
    EXPECT_EQ(group->CloseProcess(kg::FourCC("swDS"), instance), 0);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"Unregister"});
    EXPECT_EQ(owned->GetProcessCount(), 0);
    EXPECT_TRUE(group->GetEngineListB()->empty());
    EXPECT_TRUE(ListA().empty());
    EXPECT_TRUE(ListC().empty());
    // Unlike DeleteEngine in AnEngineIsDeletedOnly…, this path releases no slot pair.
    EXPECT_TRUE(owned->released.empty());
}

TEST_F(DspManagerTest, TheGroupMeasuresDspsAndSumsItsTypesCounts)
{
    MakeGroup();
    // The word is 2 × 3 × 48000 + 9 = 288009. At 48000 the group answers 3, and at a rate of 0 it
    // answers 0.
    SimCards::SetInfoWord(dsp, 68, 2 * 3 * 48000 + 9);
    group->SetSampleRate(48000);
    EXPECT_EQ(group->GetDSPCountPerSample(dsp), 3);
    group->SetSampleRate(0);
    EXPECT_EQ(group->GetDSPCountPerSample(dsp), 0);

    auto* first = new ManagedType;
    auto* second = new ManagedType;
    first->countA = 2, first->countB = 5;
    second->countA = 10, second->countB = 7;
    group->AddProcessType(first);
    group->AddProcessType(second);
    int16_t a = -1, b = -1;
    group->SumDSPTypeCounts(&a, &b, 100);
    // Only the two added types count, each with key 100 added: 102 + 110 = 212; and 5 + 7 = 12.
    EXPECT_EQ(a, 212);
    EXPECT_EQ(b, 12);
}

TEST_F(DspManagerTest, ProcessesAreNumberedPerEngineInListOrder)
{
    // Each process gets one of these as its engine value, in creation order.
    const uint32_t engines[] = {5, 5, 7, 7, 7, 5};
    std::vector<CDSPProcess*> made;
    for (uint32_t value : engines) {
        int32_t instance = 0;
        ASSERT_EQ(type.NewInstance(&instance), 0);
        made.push_back(dynamic_cast<CDSPProcess*>(type.FindProcess(instance)));
        made.back()->SetValueD(value);
    }
    type.NumberProcesses();
    std::vector<int16_t> numbers;
    for (CDSPProcess* p : made)
        numbers.push_back(p->GetDSPIndex());
    // The counter goes back to 1 whenever the value differs from the previous process in list
    // order. 5, 5, 7, 7, 7, 5 numbers as 1, 2, 1, 2, 3, 1: the final 5 does not continue the first
    // run.
    EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2, 1, 2, 3, 1}));
    // A fresh type numbers its instances from 1, so 1 to 6 are the six made above.
    for (int32_t instance = 1; instance <= 6; ++instance)
        EXPECT_EQ(type.DeleteProcess(instance), 0);
}

// The type's face as the host reaches it: by either process-type identifier.
IProcessType2* QueryFace(CDSPProcessType& type, const DOA::GUID& iid)
{
    void* face = nullptr;
    if (type.NondelegatingQueryInterface(iid, &face) != 0)
        return nullptr;
    // The query writes the address of the DOA::IUnknown subobject. It must be cast back through
    // that type before moving to IProcessType2, or a base at another offset would be addressed
    // wrongly.
    return static_cast<IProcessType2*>(static_cast<DOA::IUnknown*>(face));
}
constexpr DOA::GUID kIID_IProcessType = {0x297F5762, 0x2366, 0x11D2, {0x81, 0x7A, 0x00, 0x60, 0x08, 0x9A, 0x89, 0x16}};
constexpr DOA::GUID kIID_IProcessType2 = {0x51811C94, 0x80D1, 0x11D3, {0xA4, 0xB0, 0x00, 0x60, 0x94, 0xEB, 0x6D, 0x0A}};
// The same identifier TheGroupRegistersItsFace… uses to query the group face.
constexpr DOA::GUID kIID_IProcessGroup = {0xE01FF6A0, 0x3865, 0x11D2, {0xB4, 0xBE, 0xB8, 0x7E, 0x91, 0x8E, 0x1B, 0x5A}};

using FaceReply = OperationReply;

// A face position's name, a call that turns its result into a two-part reply, and the reply
// expected.
struct FaceRow {
    const char* position;
    std::function<FaceReply(IProcessType2&)> ask;
    FaceReply expected;
};

TEST_F(DspManagerTest, TheGroupTellsWhichWordJIsInUseAndLetsEnginesStay)
{
    MakeGroup();
    auto* owned = new ManagedType;
    group->AddProcessType(owned);
    Hand(*owned);
    std::vector<IProcess2*> faces;
    for (int i = 0; i < 3; ++i) {
        int32_t instance = 0;
        ASSERT_EQ(owned->NewInstance(&instance), 0);
        faces.push_back(dynamic_cast<CDSPProcess*>(owned->FindProcess(instance)));
    }
    struct Row {
        const char* state;
        std::function<void()> enter;
        int32_t value;
        bool inUse;
    };
    // States build on each other, so row order matters. With value 1 the group answers whether any
    // process has word J set; with 0, whether any has it clear; 2 is never in use. No processes
    // gives false for 0.
    const std::vector<Row> rows = {
        {"one set", [&] { faces[1]->SetWordJ(); }, 1, true},
        {"one set", [] {}, 0, true},
        {"one set", [] {}, 2, false},
        {"all set", [&] { faces[0]->SetWordJ(), faces[2]->SetWordJ(); }, 0, false},
        {"all cleared",
         [&] {
             for (IProcess2* f : faces)
                 f->ClearWordJ();
         },
         1, false},
        {"all cleared", [] {}, 0, true},
        {"no processes",
         [&] {
             for (int32_t i = 1; i <= 3; ++i)
                 owned->DeleteProcess(i);
         },
         0, false},
    };
    for (const Row& row : rows) {
        row.enter();
        EXPECT_EQ(group->IsDSPInUse(row.value), row.inUse) << row.state << " " << row.value;
    }
    // Qualified to reach the group's own position 196, past ManagedGroup's override. It answers 1
    // for every value tried, which ReleaseEngineUnlessKept reads as "keep".
    for (int32_t value : {0, 1, -1, 0x3232})
        EXPECT_EQ(group->CDSPProcessGroup::Op196(value), 1) << value;
}

TEST_F(DspManagerTest, TheTypeFaceAnswersTheHostAsItsTableSays)
{
    MakeGroup();
    auto* owned = new ManagedType;
    group->AddProcessType(owned);
    Hand(*owned);
    // Needed before the type face can hand out its group's face, as the GetGroupFace row checks.
    owned->SetOwnerGroup(group.get()); // as the group's initialisation does
    IProcessType2* face = QueryFace(*owned, kIID_IProcessType2);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(QueryFace(*owned, kIID_IProcessType), face);
    // Each of the two queries added a reference. Giving both back leaves 1, the group's own
    // reference to its type.
    EXPECT_EQ(face->Release(), 2u);
    EXPECT_EQ(face->Release(), 1u); // the group's reference stays
    void* groupFace = nullptr;
    ASSERT_EQ(group->NondelegatingQueryInterface(kIID_IProcessGroup, &groupFace), 0);
    group->NondelegatingRelease();

    CDSP* engine = nullptr;
    ASSERT_EQ(face->NewEngine(&engine), 0);
    ASSERT_NE(engine, nullptr);
    // Wraps a position that writes one int32: the reply pairs its answer with what it wrote, or
    // kUntouched if it wrote nothing.
    const auto word = [](auto fill) {
        return [fill](IProcessType2& f) {
            int32_t out = kUntouched;
            const intptr_t answer = fill(f, &out);
            return FaceReply{answer, out};
        };
    };
    // For positions with no out value, the second part stays kUntouched so a reply cannot pass by
    // accident.
    const auto plain = [](auto call) {
        return [call](IProcessType2& f) { return FaceReply{intptr_t(call(f)), kUntouched}; };
    };
    const std::vector<FaceRow> table = {
        {"GetNameGuarded",
         [](IProcessType2& f) {
             char name[64] = {};
             const intptr_t answer = f.GetNameGuarded(64, name);
             return FaceReply{answer, name[0]}; // "Unnamed" as a Pascal string
         },
         {0, 7}},
        {"GetGroupFace", plain([&](IProcessType2& f) { return f.GetGroupFace() == groupFace; }), {1, kUntouched}},
        {"GetDSPTypeId",
         word([](IProcessType2& f, int32_t* id) { return f.GetDSPTypeId(id); }),
         {0, intptr_t(kg::FourCC("swDS"))}},
        {"GroupOp46Guarded",
         word([](IProcessType2& f, int32_t* count) {
             char* texts = nullptr;
             return f.GroupOp46Guarded(count, &texts);
         }),
         {0, 0}},
        {"GroupOp47Guarded",
         word([](IProcessType2& f, int32_t* flag) {
             uint32_t value = 0;
             // 1000 is added unless value became 27, so a position that answers 0 without writing
             // the value still fails the row.
             return f.GroupOp47Guarded(21, flag, 2, &value) + (value == 27 ? 0 : 1000);
         }),
         {0, 1}},
        {"IsEngineUnused", plain([&](IProcessType2& f) { return f.IsEngineUnused(engine); }), {1, kUntouched}},
        {"FaceOp23", plain([](IProcessType2& f) { return f.FaceOp23(); }), {0, kUntouched}},
        {"GetChannelGestalt",
         [&](IProcessType2& f) {
             int32_t answer[10] = {};
             owned->asked.clear();
             const intptr_t result = f.GetChannelGestalt(answer);
             // The last gestalt selector the type was asked, or -1 if none was asked.
             return FaceReply{result, owned->asked.empty() ? -1 : owned->asked.back()};
         },
         {0, 21}}, // no active DSP on a card of type 18
        {"CanReuseEngine", plain([&](IProcessType2& f) { return f.CanReuseEngine(engine); }), {0, kUntouched}},
        {"FaceOp31",
         [](IProcessType2& f) {
             int16_t a = 9, b = 9;
             const intptr_t answer = f.FaceOp31(&a, &b);
             // Both start at 9. The expected sum of 0 holds only if the position set them.
             return FaceReply{answer, a + b};
         },
         {0, 0}},
        {"GetShellCommand8Kind", plain([](IProcessType2& f) { return f.GetShellCommand8Kind(); }), {0, kUntouched}},
        {"GetEngineListC",
         plain([&](IProcessType2& f) { return f.GetEngineListC() == group->GetEngineListC(); }),
         {1, kUntouched}},
        {"GetEngineListA",
         plain([&](IProcessType2& f) { return f.GetEngineListA() == group->GetEngineListA(); }),
         {1, kUntouched}},
        {"GetEngineListB",
         plain([&](IProcessType2& f) { return f.GetEngineListB() == group->GetEngineListB(); }),
         {1, kUntouched}},
        {"FaceOp39", plain([](IProcessType2& f) { return f.FaceOp39(); }), {0, kUntouched}},
        // Asked while a type looks for room; see below.
        {"EngineHasRoom", plain([&](IProcessType2& f) { return f.EngineHasRoom(engine); }), {0, kUntouched}},
        {"DSPHasRoom", plain([&](IProcessType2& f) { return f.DSPHasRoom(engine); }), {0, kUntouched}},
        {"DSPHasRoomForUser", plain([&](IProcessType2& f) { return f.DSPHasRoomForUser(engine); }), {0, kUntouched}},
    };
    for (const FaceRow& row : table)
        EXPECT_EQ(row.ask(*face), row.expected) << row.position;

    int32_t request[4] = {9, 9, 9, 9};
    face->GetAllocationRequest(&request[0], &request[1], &request[2], &request[3]);
    // The type's default request, also the first request the group sees in ANewEngineIsAskedFor….
    EXPECT_EQ(std::vector<int32_t>(request, request + 4), (std::vector<int32_t>{1, 1, 0, 0}));
    // With an active DSP the type answers its stem-format gestalt instead.
    DsiCardRecord card{nullptr, 0, 0, 20};
    HostScript::SetDsiLists(&card, nullptr, nullptr);
    owned->asked.clear();
    int32_t answer[10] = {};
    EXPECT_EQ(face->GetChannelGestalt(answer), 0);
    // Once a card record is active, the type asks selector 29 instead of 21.
    EXPECT_EQ(owned->asked, std::vector<int32_t>{29});
}

TEST_F(DspManagerTest, TheTypeFaceKeepsReleasesAndFindsEnginesOnTheCards)
{
    MakeGroup();
    // The type is its own face through its IProcessType2 base, so no query or reference is
    // involved.
    IProcessType2& face = type;
    CDSP* engine = nullptr;
    ASSERT_EQ(face.NewEngine(&engine), 0);

    // The group lets an engine stay: nothing is released.
    EXPECT_EQ(face.ReleaseEngineUnlessKept(engine), 0);
    EXPECT_TRUE(group->detached.empty());
    EXPECT_EQ(ListA(), std::vector<CDSP*>{engine});

    // No kept engine is known to have room: the type asks the group, which
    // answers with the engine it holds for the free host-processing DSP;
    // the type keeps it once.
    CDSP* found = nullptr;
    // No engine in list A is known to have room, so the type asks the group. The group answers
    // with the engine it already holds in list B; no new one is made, so list B stays at 1.
    ASSERT_EQ(face.FindEngineWithRoom(&found), 0);
    EXPECT_EQ(found, engine);
    EXPECT_EQ(ListA(), std::vector<CDSP*>{engine});
    // Emptying list A shows that an engine found through the group is added to list A again, once.
    ListA().clear();
    ASSERT_EQ(face.FindEngineWithRoom(&found), 0);
    EXPECT_EQ(ListA(), std::vector<CDSP*>{engine});
    EXPECT_EQ(group->GetEngineListB()->size(), 1u);

    // Let go: the group releases the engine and the type forgets it; the
    // group still holds it.
    group->letEnginesGo = true;
    group->detachAnswer = -3;
    // The group's refusal is answered and the engine stays in list A: a refused detach is not a
    // release.
    EXPECT_EQ(face.ReleaseEngineUnlessKept(engine), -3);
    EXPECT_EQ(ListA(), std::vector<CDSP*>{engine}); // refused: still kept
    group->detachAnswer = 0;
    // After a successful detach only list A forgets the engine. The group still holds it in list
    // B, so TearDown deletes it.
    EXPECT_EQ(face.ReleaseEngineUnlessKept(engine), 0);
    EXPECT_EQ(group->detached, (std::vector<CDSP*>{engine, engine}));
    EXPECT_TRUE(ListA().empty());
    EXPECT_EQ(group->GetEngineListB()->size(), 1u);

    // Failures inside the guarded positions are answered, never thrown.
    group->failDetach = true;
    // A throw from the group inside a guarded position becomes -7401, for both the release and the
    // delete.
    EXPECT_EQ(face.ReleaseEngineUnlessKept(engine), -7401);
    EXPECT_EQ(face.DeleteEngineGuarded(engine), -7401);
    type.failName = true;
    char name[64] = {};
    EXPECT_EQ(face.GetNameGuarded(64, name), -7401);
}

TEST_F(DspManagerTest, TheTypeFaceWithoutAGroupSaysSo)
{
    ManagedType alone;
    IProcessType2& face = alone;
    EXPECT_EQ(face.GetGroupFace(), nullptr);
    int32_t count = kUntouched;
    char* texts = nullptr;
    // Every group-dependent position answers -7027 without a group and writes no out value.
    EXPECT_EQ(face.GroupOp46Guarded(&count, &texts), -7027);
    EXPECT_EQ(count, kUntouched);
    CDSP* found = nullptr;
    EXPECT_EQ(face.FindEngineWithRoom(&found), -7027);
    EXPECT_EQ(face.NewEngine(&found), -7027);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(face.ReleaseEngineUnlessKept(nullptr), -7027);
}

TEST_F(DspManagerTest, TheGroupAnswersTheLoadOnAnEngineKeyInPercent)
{
    MakeGroup();
    auto* owned = new ManagedType;
    group->AddProcessType(owned);
    Hand(*owned);
    CDSP* engine = nullptr;
    // The engine's key is its first information word, 0x3232, set in MakeGroup.
    ASSERT_EQ(owned->NewEngine(&engine), 0);
    std::vector<ManagedProcess*> made;
    for (int i = 0; i < 2; ++i) {
        int32_t instance = 0;
        ASSERT_EQ(owned->NewInstance(&instance), 0);
        made.push_back(dynamic_cast<ManagedProcess*>(owned->FindProcess(instance)));
    }
    // Processes on the engine carry its first information word as their
    // attach code.
    constexpr int32_t kEngineKey = 0x3232;
    struct Row {
        const char* state;
        std::function<void()> enter;
        int32_t key;
        int32_t percent;
    };
    // The rows build on each other. With the default load an attached process gives 100, and 42.5
    // and 42.4 round to 43 and 42. A key no process carries gives 0. After detaching, the 60.2
    // process is counted under code 0 and answers 60.
    const std::vector<Row> rows = {
        {"none attached", [] {}, kEngineKey, 0},
        {"one attached", [&] { ASSERT_EQ(made[0]->AttachTo(engine), 0); }, kEngineKey, 100},
        {"one attached", [] {}, 0x4444, 0},
        {"one at 42.5", [&] { made[0]->load = 42.5; }, kEngineKey, 43},
        {"one at 42.4", [&] { made[0]->load = 42.4; }, kEngineKey, 42},
        {"60.2 and 55.0",
         [&] {
             // With both attached at 60.2 and 55.0 the expected answer is 100, not 115.
             made[0]->load = 60.2, made[1]->load = 55.0;
             ASSERT_EQ(made[1]->AttachTo(engine), 0);
         },
         kEngineKey, 100},
        {"one left at 55.0", [&] { made[0]->SetDSP(0, nullptr); }, kEngineKey, 55},
        {"the one at 60.2 detached (code 0)", [] {}, 0, 60},
    };
    for (const Row& row : rows) {
        row.enter();
        EXPECT_EQ(group->GetDSPUsagePercent(row.key), row.percent) << row.state << " " << row.key;
        // As the host asks it: the group's DSP information of kind 4.
        int16_t answer = -1;
        // The host's kind-4 DSP information must give the same percentage as the direct call.
        EXPECT_EQ(group->QueryDSPInfo(row.key, 4, &answer), 0);
        EXPECT_EQ(answer, row.percent) << row.state << " " << row.key;
    }
    // Detaches the remaining process, so no process points at the engine when the fixture tears
    // down the group and engine.
    made[1]->SetDSP(0, nullptr);
}

// The group's face as the host and its DSP manager reach it.
using GroupReply = OperationReply;

struct GroupFaceRow {
    const char* position;
    std::function<GroupReply(IProcessGroup&)> ask;
    GroupReply expected;
};

// The same two rows serve the working and the failing group; only the expected replies change.
std::vector<GroupFaceRow> GroupFaceTable(GroupReply failed46, GroupReply failed47)
{
    return {
        {"GroupOp46Guarded",
         [](IProcessGroup& f) {
             int32_t count = kUntouched;
             char* texts = nullptr;
             const intptr_t answer = f.GroupOp46Guarded(&count, &texts);
             return GroupReply{answer, count};
         },
         failed46},
        {"GroupOp47Guarded",
         [](IProcessGroup& f) {
             int32_t flag = kUntouched;
             uint32_t value = 0;
             const intptr_t answer = f.GroupOp47Guarded(21, &flag, 2, &value);
             // 1000 is added unless 27 was written. The failing rows therefore expect -7401 +
             // 1000, because the throwing position never writes it.
             return GroupReply{answer + (value == 27 ? 0 : 1000), flag};
         },
         failed47},
    };
}

TEST_F(DspManagerTest, TheGroupFaceReachesItsPositionsAndAnswersFailuresAsCodes)
{
    MakeGroup();
    void* queried = nullptr;
    ASSERT_EQ(group->NondelegatingQueryInterface(kIID_IProcessGroup, &queried), 0);
    auto* groupFace = static_cast<IProcessGroup*>(group.get());
    ASSERT_EQ(queried, static_cast<void*>(static_cast<DOA::IUnknown*>(groupFace)));
    IProcessGroup& face = *static_cast<IProcessGroup*>(static_cast<DOA::IUnknown*>(queried));
    // The creator's reference plus the query's. The face's own QueryInterface and AddRef then
    // raise it to 4, and three releases bring it back to 1.
    EXPECT_EQ(group->RefCount(), 2);
    void* again = nullptr;
    EXPECT_EQ(face.QueryInterface(kIID_IProcessGroup, &again), 0);
    EXPECT_EQ(again, queried);
    EXPECT_EQ(face.AddRef(), 4u);
    EXPECT_EQ(face.Release(), 3u);
    EXPECT_EQ(face.Release(), 2u);
    EXPECT_EQ(face.Release(), 1u); // the creator's reference stays
    // The same face reaches the DSP manager and the group's types.
    int32_t out = 0;
    group->RegisterWithDSPManager(&out);
    // The manager, the group's query and the fixture's type all see the same face pointer.
    EXPECT_EQ(manager->groupFace, queried);
    EXPECT_EQ(static_cast<IProcessType2&>(type).GetGroupFace(), queried);

    for (const GroupFaceRow& row : GroupFaceTable({0, 0}, {0, 1}))
        EXPECT_EQ(row.ask(face), row.expected) << row.position;
    // Whatever the positions throw, the host gets a code; 27 is not written.
    group->failFaceOps = true;
    // Both the allocation failure in position 46 and the CDAEError(-7060) in position 47 come back
    // as -7401, with count and flag left at kUntouched.
    for (const GroupFaceRow& row : GroupFaceTable({-7401, kUntouched}, {-7401 + 1000, kUntouched}))
        EXPECT_EQ(row.ask(face), row.expected) << row.position;

    // The last release through the face destroys the whole group.
    bool destroyed = false;
    // A new group holds only its creator's reference, so one release through the face brings it to
    // 0 and deletes it.
    auto* alone = new ManagedGroup;
    alone->destroyed = &destroyed;
    IProcessGroup& aloneFace = *alone;
    EXPECT_EQ(aloneFace.Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST_F(DspManagerTest, ANewEngineIsAskedForWithTheTypesRequestAndTheTypeIsToldOfIt)
{
    MakeGroup();
    // Lets ShellWords count what this DSP's shell receives, measured from each step's mark.
    type.shellDsp = dsp;
    type.shellCommand8Kind = 1;
    IProcessType2& face = type;
    CDSP* engine = nullptr;
    struct Step {
        const char* what;
        std::function<void()> enter;
        int32_t answer;
        std::vector<int32_t> request; // what the group was asked with
        std::vector<std::pair<size_t, size_t>> told; // engines held, shell words
        size_t kept; // engines the type keeps
        size_t shellWords; // sent to the shell in all
    };
    // Traced: the first request places an engine and the type is told before 5 shell words are
    // sent. Then the held engine is reused silently. Then a request of 0 DSPs gets -7077 and
    // nothing is kept. Then {2, 3, 4, 5} places again. Finally, a throw when the type is told
    // undoes everything.
    const std::vector<Step> steps = {
        // Placed: the type is told once the engine is held, before its shell
        // gets its masks.
        {"the type's own request", [] {}, 0, {1, 1, 0, 0}, {{1, 0}}, 1, 5},
        // The held engine is used as it is: nothing to tell.
        {"an engine held for the DSP", [] {}, 0, {1, 1, 0, 0}, {}, 1, 0},
        {"a request the group gives nothing for",
         [&] {
             // The engine is deleted first so the next NewEngine has to ask the group again rather
             // than reuse it.
             ASSERT_EQ(face.DeleteEngine(engine), 0);
             type.request = std::array<int32_t, 4>{0, 1, 0, 0};
         },
         -7077,
         {0, 1, 0, 0},
         {},
         0,
         0},
        {"another request",
         [&] {
             type.request = std::array<int32_t, 4>{2, 3, 4, 5};
         },
         0,
         {2, 3, 4, 5},
         {{1, 0}},
         1,
         5},
        // A failure of the type's own undoes the placement.
        {"the type fails when told",
         [&] {
             ASSERT_EQ(face.DeleteEngine(engine), 0);
             type.failTold = true;
             // Earlier detaches are cleared so the final count of one is only the undone
             // placement.
             group->detached.clear();
         },
         -7063,
         {2, 3, 4, 5},
         {{1, 0}},
         0,
         0},
    };
    for (const Step& step : steps) {
        step.enter();
        group->requests.clear();
        type.placedWhenTold.clear();
        // The mark is taken after enter runs, so words sent by a deletion in enter are not counted
        // against the step.
        type.shellWordsMark = SimCards::ReceivedWords(dsp).size();
        EXPECT_EQ(face.NewEngine(&engine), step.answer) << step.what;
        // Exactly one allocation request per NewEngine, even when the group refuses it.
        EXPECT_EQ(group->requests, std::vector<std::vector<int32_t>>{step.request}) << step.what;
        EXPECT_EQ(type.placedWhenTold, step.told) << step.what;
        EXPECT_EQ(ListA().size(), step.kept) << step.what;
        EXPECT_EQ(ListC().size(), step.kept) << step.what;
        EXPECT_EQ(group->GetEngineListB()->size(), step.kept) << step.what;
        EXPECT_EQ(type.ShellWords(), step.shellWords) << step.what;
    }
    // The failed engine was let go and its DSP given back.
    EXPECT_EQ(engine, nullptr);
    // The failed placement was detached once and its DSP's client value cleared.
    EXPECT_EQ(group->detached.size(), 1u);
    uint32_t client = 1;
    GetDSPClientVal(dsp, &client);
    EXPECT_EQ(client, 0u);
}

} // namespace
