// The DSP process group's hooks for the DSP engine objects, against the
// simulated card layer: memory accesses that the driver asks of an engine
// run under the group's host lock while the call-notify level asks for it,
// and the engine's code information goes to the group before the driver.
#include "C321ChipDSP.h"
#include "CDAEError.h"
#include "CDSPProcessGroup.h"
#include "COnyxChipDSP.h"
#include "CPrestoChipDSP.h"
#include "CProcessDSP.h"
#include "DsiAccess.h"
#include "DsiBindings.h"
#include "DspErrors.h"
#include "ObjectTracker.h"
#include "hostlibs/HostScript.h"
#include "hostlibs/SimCards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

using kg::hostlibs::HostScript;
using kg::hostlibs::SimCards;

class CEffectGroup;
// The library's entry is linked in but never opened here.
CEffectGroup* CreateEffectGroup()
{
    return nullptr;
}

namespace {

class CardGroup final : public CDSPProcessGroup {
public:
    int32_t GetPlugInIds(int32_t, uint32_t*, uint32_t*, uint32_t*) override { return -1; }
    int32_t GetGroupName(char* name, int16_t maxLength) override
    {
        const std::string text = "Amp Cards";
        const size_t n = std::min<size_t>(text.size(), size_t(maxLength));
        name[0] = char(n);
        std::memcpy(name + 1, text.data(), n);
        return 0;
    }
    int32_t AcquireHostLock() override
    {
        const int32_t depth = CDSPProcessGroup::AcquireHostLock();
        ++acquires;
        serviceDepthInside = HostScript::LockDepth();
        return depth;
    }
    int32_t ReleaseHostLock() override
    {
        ++releases;
        return CDSPProcessGroup::ReleaseHostLock();
    }
    int16_t GetShellIdForCardType(int16_t) override { return shellId; }

    int acquires = 0;
    int releases = 0;
    int serviceDepthInside = -1;
    int16_t shellId = 5;
};

// The host's callback: records request 13 (three words) and answers a code.
struct HostRequests {
    std::vector<std::vector<int32_t>> request13;
    int16_t answer = 0;
};
HostRequests hostRequests;

int16_t RecordHostRequest(int16_t request, ComponentRecord*, HostHandle block)
{
    if (request == 13) {
        const auto* words = reinterpret_cast<const int32_t*>(*block);
        hostRequests.request13.push_back({words[0], words[1], words[2]});
    }
    return hostRequests.answer;
}

class DspGroupHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostScript::Reset();
        ResetDsiBinding();
        ResetGestaltPisi();
        SimCards::Enable(true);
        SimCards::AddCodeResource(kDsiModuleDspCode, 5, {1, 2, 3});
        dsp = SimCards::AddDsp(SimCards::AddCard(18));
    }
    void TearDown() override
    {
        ResetHostCallback();
        SimCards::Enable(false);
        ResetGestaltPisi();
        HostScript::Reset();
    }

    // A group whose host answers request 13 with `answer`.
    std::unique_ptr<CardGroup> HostedGroup(int16_t answer = 0)
    {
        hostRequests = HostRequests{};
        hostRequests.answer = answer;
        auto group = std::make_unique<CardGroup>();
        group->Initialize();
        group->SetHostCallback(&RecordHostRequest);
        return group;
    }

    int32_t ServeXWord(int32_t address)
    {
        int32_t word = 0;
        EXPECT_EQ(CDSP::LookUpHostCode(256)(dsp, address, reinterpret_cast<intptr_t>(&word), 0), 0);
        return word;
    }

    DsiRef dsp = 0;
};

TEST_F(DspGroupHooksTest, ServedMemoryAccessesTakeTheGroupsHostLockPerServiceVersion)
{
    for (int version : {0, 1, 2}) {
        SCOPED_TRACE(version);
        HostScript::SetLockServiceVersion(version);
        ResetGestaltPisi();
        auto group = std::make_unique<CardGroup>();
        group->Initialize();
        auto engine = std::make_unique<CProcessDSP>();
        engine->AttachDSP(dsp);
        engine->LoadShell(nullptr, 5);
        // The critical region is named from the group's answer, not the driver's.
        if (version >= 2) {
            EXPECT_EQ(HostScript::LockNames().back(), "CProcessDSP<Amp Cards> cr");
        }

        EXPECT_EQ(ServeXWord(0x10), 0x10 ^ 0x5A5A);
        EXPECT_EQ(group->acquires, 1);
        EXPECT_EQ(group->releases, 1);
        // Inside: the group's lock, plus the engine's region, both from the service.
        EXPECT_EQ(group->serviceDepthInside, version >= 1 ? 1 : 0);
        EXPECT_EQ(HostScript::LockDepth(), 0);
        EXPECT_EQ(group->GetHostLockDepth(), 0);

        // A level of 0 switches the bracket off; other host code never takes it.
        group->SetCallNotifyLevel(0);
        ServeXWord(0x11);
        group->SetCallNotifyLevel(99);
        EXPECT_EQ(CDSP::LookUpHostCode(266)(dsp, 0, 0, 0), 0);
        EXPECT_EQ(group->acquires, 1);
        engine->Release();
    }
}

TEST_F(DspGroupHooksTest, CodeInformationComesFromTheGroupWhileOneExists)
{
    auto group = std::make_unique<CardGroup>();
    group->Initialize();
    auto engine = std::make_unique<CProcessDSP>();
    engine->AttachDSP(dsp);
    SimCards::ClearTraffic();
    int16_t percent = -1;
    EXPECT_EQ(engine->GetDSPCodeInfo(4, &percent), 0);
    EXPECT_EQ(percent, 0);
    // The group's "no such information" is its answer: the driver is not asked.
    EXPECT_EQ(engine->GetDSPCodeInfo(2, &percent), -1);
    EXPECT_TRUE(SimCards::CallNames().empty());

    // Without a group the driver answers, and no host lock is taken.
    group.reset();
    engine->LoadShell(nullptr, 5);
    SimCards::ClearTraffic();
    uint8_t name[256] = {};
    engine->GetDSPCodeInfo(1, name);
    EXPECT_EQ(SimCards::CallNames(), std::vector<std::string>{"SGetDSPCodeInfo"});
    ServeXWord(0x12);
    EXPECT_EQ(HostScript::LockDepth(), 0);
    engine->Release();
}

TEST_F(DspGroupHooksTest, TheGroupMakesAttachesAndLoadsTheEngineOfEachCardType)
{
    auto group = HostedGroup();
    struct Case {
        int32_t cardType;
        uint32_t core;
        const std::type_info& made;
    } cases[] = {
        {18, 0x200, typeid(CProcessDSP)},
        {21, 0, typeid(COnyxChipDSP)},
        {26, 0, typeid(CPrestoChipDSP)},
        {20, 0x200, typeid(C321ChipDSP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardType);
        const DsiRef d = c.cardType == 18 ? dsp : SimCards::AddDsp(SimCards::AddCard(c.cardType), c.core);
        hostRequests.request13.clear();
        SimCards::ClearTraffic();
        CDSP* engine = reinterpret_cast<CDSP*>(1);
        ASSERT_EQ(group->AttachDSP(d, &engine, d, 0xEE20), 0);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(typeid(*engine), c.made);
        EXPECT_EQ(group->GetEngineListB()->back(), engine);
        EXPECT_EQ(engine->GetDSP(), d);
        EXPECT_EQ(engine->GetDriverRef(), 0xEE20);
        // The host hears of the shell before its code is loaded into the DSP.
        EXPECT_EQ(hostRequests.request13,
                  (std::vector<std::vector<int32_t>>{{int32_t(d), 0xEE20, int32_t(engine->GetShell())}}));
        EXPECT_EQ(SimCards::CallNames().back(), "DsiLoadShell");
        uint32_t owner = 0;
        GetDSPClientVal(d, &owner);
        EXPECT_EQ(CDSP::FromClientValue(owner), engine);
    }
    // Tear-down gives every DSP back to the driver (the engines stay the caller's).
    const std::vector<CDSP*> engines = *group->GetEngineListB();
    ASSERT_EQ(engines.size(), 4u);
    group.reset();
    for (CDSP* engine : engines) {
        uint32_t owner = 1;
        GetDSPClientVal(engine->GetDSP(), &owner);
        EXPECT_EQ(owner, 0u);
        delete engine;
    }
}

TEST_F(DspGroupHooksTest, AFailedAttachLeavesNoEngineAndGivesTheDspBack)
{
    // An unknown card type: nothing is made, nothing is asked of the driver or the host.
    {
        auto group = HostedGroup();
        const DsiRef other = SimCards::AddDsp(SimCards::AddCard(10));
        SimCards::ClearTraffic();
        CDSP* engine = reinterpret_cast<CDSP*>(1);
        try {
            group->AttachDSP(other, &engine, other, 1072);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "unrecognized card type in GetNewCProcessDSP()");
        }
        EXPECT_EQ(engine, nullptr);
        EXPECT_TRUE(group->GetEngineListB()->empty());
        EXPECT_TRUE(SimCards::CallNames().empty());
        EXPECT_TRUE(hostRequests.request13.empty());
    }
    // The host refuses the shell, or there is no code to load: the attached
    // engine is released (the standard shell goes back), unlisted and deleted.
    struct Case {
        const char* name;
        int16_t hostAnswer;
        int16_t shellId;
        int32_t code;
    } cases[] = {{"host refuses", -7050, 5, -7050}, {"no code", 0, 9, DspError::kNoDspCode}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto group = HostedGroup(c.hostAnswer);
        group->shellId = c.shellId;
        SimCards::ClearTraffic();
        CDSP* engine = reinterpret_cast<CDSP*>(1);
        try {
            group->AttachDSP(dsp, &engine, dsp, 0xEE20);
            ADD_FAILURE() << "no error";
        } catch (const CDAEError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
        }
        EXPECT_EQ(engine, nullptr);
        EXPECT_TRUE(group->GetEngineListB()->empty());
        EXPECT_EQ(SimCards::CallNames(), std::vector<std::string>{"DsiLoadShell"});
        EXPECT_EQ(SimCards::Traffic().back().values, (std::vector<int64_t>{GetShellList(0), 0}));
        uint32_t owner = 1;
        GetDSPClientVal(dsp, &owner);
        EXPECT_EQ(owner, 0u);
    }
}

} // namespace
