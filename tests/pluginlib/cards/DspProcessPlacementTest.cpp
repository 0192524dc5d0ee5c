// A DSP process type places an instance on a DSP of the simulated cards:
// the group hands a free DSP, the host gives its driver value, the engine is
// made, attached and loaded, its shell set up; the instance's connections
// and driver value then reach the engine's shell, and closing the instance
// gives the DSP back.
#include "CDAEError.h"
#include "CDSPProcess.h"
#include "CDSPProcessGroup.h"
#include "CDSPProcessType.h"
#include "CProcessDSP.h"
#include "DsiAccess.h"
#include "DsiBindings.h"
#include "DspErrors.h"
#include "ObjectTracker.h"
#include "PointerHandles.h"
#include "hostlibs/HostScript.h"
#include "hostlibs/SimCards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using kg::hostlibs::ConnectionCall;
using kg::hostlibs::HostScript;
using kg::hostlibs::SimCards;

namespace {

class PlacementGroup final : public CDSPProcessGroup {
public:
    int32_t GetPlugInIds(int32_t, uint32_t*, uint32_t*, uint32_t*) override { return -1; }
    int32_t GetGroupName(char* name, int16_t) override { return name[0] = 0, 0; }
    int16_t GetShellIdForCardType(int16_t) override { return 5; }
};

// Two inputs, two outputs; gestalt 5 names a side-chain input (pin 3).
class PlacementType final : public CDSPProcessType {
public:
    int32_t GetInputChannels(int32_t, int16_t* count) override { return *count = 2, 0; }
    int32_t GetOutputChannels(int32_t, int16_t* count) override { return *count = 2, 0; }
    int32_t Gestalt(int32_t selector, int32_t* answer) override
    {
        *answer = selector == 5 ? sideChainPin : selector == 35 ? gestalt35 : 0;
        return 0;
    }
    int32_t GetShellCommand8Kind() override { return shellCommand8Kind; }

    int32_t sideChainPin = 3;
    int32_t gestalt35 = 0;
    int32_t shellCommand8Kind = 0;
};

class PlacementProcess final : public CDSPProcess {
public:
    int32_t GetNumInputs(uint16_t* count) override { return *count = 2, 0; }
    int32_t GetNumOutputs(uint16_t* count) override { return *count = 2, 0; }
};

// The host: request 15 answers a driver value per driver type through the
// handle in its second word; request 13 is recorded.
struct Host {
    std::vector<int32_t> driverTypes;
    std::vector<std::vector<int32_t>> request13;
    int16_t answer15 = 0;
};
Host host;

int16_t HostCallback(int16_t request, ComponentRecord*, HostHandle block)
{
    const auto* words = reinterpret_cast<const int32_t*>(*block);
    if (request == 15) {
        host.driverTypes.push_back(words[0]);
        if (host.answer15 != 0)
            return host.answer15;
        *static_cast<int32_t*>(PointerHandles::Find(uint32_t(words[1]))) = 0x5000 + (words[0] & 0xFFF);
    }
    if (request == 13)
        host.request13.push_back({words[0], words[1], words[2]});
    return 0;
}

constexpr int32_t kShellCommand = 18 + 13 + 128; // the shell command with its start bit
constexpr int32_t kHostProcessingDriverType = 60960;
constexpr int32_t kDriverValue = 0x5000 + (kHostProcessingDriverType & 0xFFF);

class DspProcessPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostScript::Reset();
        ResetDsiBinding();
        ResetGestaltPisi();
        SimCards::Enable(true);
        SimCards::AddCodeResource(kDsiModuleDspCode, 5, {1, 2, 3});
        dsp = SimCards::AddDsp(SimCards::AddCard(18));
        SimCards::SetInfoWord(dsp, 32, 0x3232);
        SimCards::SetInfoWord(dsp, 44, 0x4444);
        host = Host{};
        group = std::make_unique<PlacementGroup>();
        group->Initialize();
        group->SetHostCallback(&HostCallback);
        type.SetGroup(group.get());
        type.SetEngineListA(&typeEngines);
        process.SetProcessType(&type);
        process.SetIdA(7);
        SimCards::ClearTraffic();
    }
    void TearDown() override
    {
        // The group's tear-down gives the DSPs back; the engines stay ours.
        const std::vector<CDSP*> engines = *group->GetEngineListB();
        group.reset();
        for (CDSP* engine : engines)
            delete engine;
        ResetHostCallback();
        SimCards::Enable(false);
        ResetGestaltPisi();
        HostScript::Reset();
    }

    int DriverCalls(const std::string& name)
    {
        const auto names = SimCards::CallNames();
        return int(std::count(names.begin(), names.end(), name));
    }

    DsiRef dsp = 0;
    std::unique_ptr<PlacementGroup> group;
    PlacementType type;
    std::vector<CDSP*> typeEngines;
    PlacementProcess process;
};

TEST_F(DspProcessPlacementTest, AnInstanceIsPlacedDrivenAndClosedOnAHostProcessingDsp)
{
    type.shellCommand8Kind = 2;
    type.gestalt35 = 1;
    CDSP* engine = nullptr;
    ASSERT_EQ(type.NewEngine(&engine), 0);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(typeid(*engine), typeid(CProcessDSP));
    EXPECT_EQ(engine->GetDSP(), dsp);
    EXPECT_EQ(host.driverTypes, std::vector<int32_t>{kHostProcessingDriverType});
    EXPECT_EQ(engine->GetDriverRef(), kDriverValue);
    EXPECT_EQ(host.request13,
              (std::vector<std::vector<int32_t>>{{int32_t(dsp), kDriverValue, int32_t(engine->GetShell())}}));
    EXPECT_EQ(*group->GetEngineListB(), std::vector<CDSP*>{engine});
    EXPECT_EQ(typeEngines, std::vector<CDSP*>{engine});
    // The shell's masks: sub-command 8 twice 0xFC00, sub-command 7 at 0xFC00,
    // each address word offset by the address base 0xFFC0.
    EXPECT_EQ(SimCards::Commands(dsp), (std::vector<int32_t>{kShellCommand, kShellCommand}));
    EXPECT_EQ(SimCards::ReceivedWords(dsp), (std::vector<int32_t>{8, 0xFFFFFF, 0xFFFFFF, 0xFBC0, 0xFBC0, //
                                                                  7, 0xFFFFFF, 0xFFFFFF, 0xFBC0}));
    // A second instance shares the engine: no new driver value, no new load.
    CDSP* again = nullptr;
    ASSERT_EQ(type.NewEngine(&again), 0);
    EXPECT_EQ(again, engine);
    EXPECT_EQ(host.driverTypes.size(), 1u);
    EXPECT_EQ(DriverCalls("DsiLoadShell"), 1);

    // Attached: listeners (the side chain last) then talkers come back on.
    ASSERT_EQ(process.AttachTo(engine), 0);
    EXPECT_EQ(engine->GetUserCount(), 1);
    EXPECT_EQ(process.GetDSP(), engine);
    EXPECT_EQ(process.GetValueD(), 0x3232u);
    EXPECT_EQ(process.GetValueC(), 0x4444u);
    EXPECT_EQ(process.GetAttachCode(), 0x3232);
    EXPECT_EQ(HostScript::ConnectionCalls(), (std::vector<ConnectionCall>{{"ReactivateListener", 1},
                                                                          {"ReactivateListener", 2},
                                                                          {"ReactivateListener", 3},
                                                                          {"ReactivateTalker", 1},
                                                                          {"ReactivateTalker", 2}}));

    // Connections go to the shell as sub-commands 1 and 2 with the
    // instance's id, its DSP index and the pin; disconnections use the
    // default width 63.
    const size_t commandsBefore = SimCards::Commands(dsp).size();
    const size_t wordsBefore = SimCards::ReceivedWords(dsp).size();
    process.SetDSPIndex(4);
    EXPECT_EQ(process.ConnectInput(1, 5), 0);
    EXPECT_EQ(process.ConnectOutput(2, 6), 0);
    EXPECT_EQ(process.DisconnectInput(1), 0);
    EXPECT_EQ(process.DisconnectOutput(2), 0);
    const auto commands = SimCards::Commands(dsp);
    EXPECT_EQ(std::vector<int32_t>(commands.begin() + long(commandsBefore), commands.end()),
              std::vector<int32_t>(4, kShellCommand));
    const auto words = SimCards::ReceivedWords(dsp);
    EXPECT_EQ(std::vector<int32_t>(words.begin() + long(wordsBefore), words.end()),
              (std::vector<int32_t>{1, 7, 4, 1, 5 + 0xFFC0,  2, 7, 4, 2, 6 + 0xFFC0, //
                                    1, 7, 4, 1, 63 + 0xFFC0, 2, 7, 4, 2, 63 + 0xFFC0}));
    // The driver value goes through the process face both ways.
    EXPECT_EQ(process.ForwardToEngine23(0x1234), 0);
    EXPECT_EQ(engine->GetDriverRef(), 0x1234);
    EXPECT_EQ(process.ForwardToEngine24(), 0x1234);

    // Closed: the last user gives the DSP back (the standard shell goes in,
    // the client value is cleared), and the group's tear-down does not do it twice.
    SimCards::ClearTraffic();
    process.Uninitialize();
    EXPECT_EQ(process.GetDSP(), nullptr);
    EXPECT_EQ(engine->GetUserCount(), 0);
    EXPECT_EQ(SimCards::CallNames(), std::vector<std::string>{"DsiLoadShell"});
    EXPECT_EQ(SimCards::Traffic().back().values, (std::vector<int64_t>{GetShellList(0), 0}));
    uint32_t owner = 1;
    GetDSPClientVal(dsp, &owner);
    EXPECT_EQ(owner, 0u);
    engine->ShutDown();
    EXPECT_EQ(DriverCalls("DsiLoadShell"), 1);
}

TEST_F(DspProcessPlacementTest, ShellMasksFollowTheTypesAnswers)
{
    struct Case {
        int32_t kind, gestalt35;
        std::vector<int32_t> words;
    } cases[] = {
        {0, 0, {}},
        {1, 0, {8, 0xFFFFFF, 0xFFFFFF, 0xFFBF, 0xFFBF}},
        {0, 2, {7, 0xFFFFFF, 0xFFFFFF, 0xFFC0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.gestalt35);
        type.shellCommand8Kind = c.kind;
        type.gestalt35 = c.gestalt35;
        const size_t before = SimCards::ReceivedWords(dsp).size();
        CDSP* engine = nullptr;
        ASSERT_EQ(type.NewEngine(&engine), 0);
        const auto words = SimCards::ReceivedWords(dsp);
        EXPECT_EQ(std::vector<int32_t>(words.begin() + long(before), words.end()), c.words);
        // Unplace it for the next case.
        group->GetEngineListB()->clear();
        typeEngines.clear();
        engine->Release();
        delete engine;
    }
}

TEST_F(DspProcessPlacementTest, AFailedPlacementAnswersACodeAndLeavesNothing)
{
    CDSP* engine = reinterpret_cast<CDSP*>(1);
    // The host refuses the driver value: no engine is made, the DSP is not touched.
    host.answer15 = -7050;
    EXPECT_EQ(type.NewEngine(&engine), -7050);
    EXPECT_EQ(engine, nullptr);
    EXPECT_TRUE(SimCards::CallNames().empty());
    host.answer15 = 0;

    // An unknown card type is the factory's error, answered as -7401.
    SimCards::Clear();
    SimCards::AddDsp(SimCards::AddCard(10));
    EXPECT_EQ(type.NewEngine(&engine), -7401);
    // No DSP is free (another client holds it).
    SimCards::Clear();
    const DsiRef held = SimCards::AddDsp(SimCards::AddCard(18));
    const uint32_t otherClient = 0x99;
    std::memcpy(DsiRecord(held) + kg::hostlibs::simrec::kDspClient, &otherClient, 4);
    EXPECT_EQ(type.NewEngine(&engine), -7077);
    EXPECT_TRUE(group->GetEngineListB()->empty());
    EXPECT_TRUE(typeEngines.empty());
    EXPECT_TRUE(host.request13.empty());

    // A type without a DSP group.
    PlacementType loose;
    EXPECT_EQ(loose.NewEngine(&engine), -7027);
}

TEST_F(DspProcessPlacementTest, AFailingConnectionUndoesTheAttach)
{
    CDSP* engine = nullptr;
    ASSERT_EQ(type.NewEngine(&engine), 0);
    HostScript::SetConnectionStatus("ReactivateTalker", 2, -7200);
    try {
        process.AttachTo(engine);
        ADD_FAILURE() << "no error";
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), -7200);
    }
    // Talker 1 is switched back, then every listener goes off again.
    EXPECT_EQ(HostScript::ConnectionCalls(), (std::vector<ConnectionCall>{{"ReactivateListener", 1},
                                                                          {"ReactivateListener", 2},
                                                                          {"ReactivateListener", 3},
                                                                          {"ReactivateTalker", 1},
                                                                          {"ReactivateTalker", 2},
                                                                          {"DeactivateTalker", 1},
                                                                          {"DeactivateListener", 1},
                                                                          {"DeactivateListener", 2},
                                                                          {"DeactivateListener", 3}}));
    EXPECT_EQ(process.GetDSP(), nullptr);
    EXPECT_EQ(engine->GetUserCount(), 0);
    EXPECT_EQ(process.GetValueC(), 0u);
    EXPECT_EQ(process.AttachToGuarded(engine), -7401);
}

TEST_F(DspProcessPlacementTest, WithoutAnEngineNothingReachesTheHostOrACard)
{
    EXPECT_EQ(process.ConnectionStep11(), 0);
    EXPECT_EQ(process.ConnectionStep14(), 0);
    EXPECT_EQ(process.ConnectInput(1, 5), 0);
    EXPECT_EQ(process.ForwardToEngine23(3), 0);
    EXPECT_EQ(process.ForwardToEngine24(), 0);
    EXPECT_EQ(process.Detach(), 0);
    EXPECT_TRUE(HostScript::ConnectionCalls().empty());
    EXPECT_TRUE(SimCards::Traffic().empty());
}

} // namespace
