// The DSP process group's hooks for the DSP engine objects, against the
// simulated card layer: memory accesses that the driver asks of an engine
// run under the group's host lock while the call-notify level asks for it,
// and the engine's code information goes to the group before the driver.
#include "CDSPProcessGroup.h"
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
#include <string>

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

    int acquires = 0;
    int releases = 0;
    int serviceDepthInside = -1;
};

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
        SimCards::Enable(false);
        ResetGestaltPisi();
        HostScript::Reset();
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

} // namespace
