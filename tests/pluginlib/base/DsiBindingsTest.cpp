/*
 * Tests binding of DSI driver entry points from HostScript's fake module table, and the wrappers
 * and card and client walks built on them. The stub entries record each call as a string in the
 * shared calls vector, so tests can compare the exact order of waits, commands, sends and
 * receives. The DsiBinding fixture resets HostScript, the binding and calls before and after each
 * test. AddDsi registers the stubs, and can leave out the shell host code handler entry.
 */
#include "DsiBindings.h"
#include "LibraryErrors.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kg::hostlibs::HostScript;

namespace {

std::vector<std::string> calls;

// Each stub records its meaningful argument and returns 0.
int16_t WaitHostBit(intptr_t, intptr_t bit, intptr_t, intptr_t)
{
    calls.push_back("wait" + std::to_string(bit));
    return 0;
}
int16_t DoCommand(intptr_t, intptr_t command, intptr_t)
{
    calls.push_back("command" + std::to_string(command));
    return 0;
}
int16_t Send(intptr_t, intptr_t word, intptr_t)
{
    calls.push_back("send" + std::to_string(word));
    return 0;
}
int16_t Receive(intptr_t, intptr_t out, intptr_t)
{
    *reinterpret_cast<int32_t*>(out) = 42;
    calls.push_back("receive");
    return 0;
}
int16_t Handler(intptr_t, intptr_t)
{
    return 0;
}
int16_t CardType(intptr_t card, intptr_t out)
{
    *reinterpret_cast<int32_t*>(out) = reinterpret_cast<DsiCardRecord*>(card)->cardType;
    return 0;
}

class DsiBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostScript::Reset();
        ResetDsiBinding();
        calls.clear();
    }
    void TearDown() override
    {
        ResetDsiBinding();
        HostScript::Reset();
    }
    void AddDsi(bool withLast)
    {
        HostScript::AddModule("DSI.dll", false);
        HostScript::AddModuleEntry("DSI.dll", "_DsiWaitHostBit@16", reinterpret_cast<void*>(WaitHostBit));
        HostScript::AddModuleEntry("DSI.dll", "_DsiDoHostCommand@12", reinterpret_cast<void*>(DoCommand));
        HostScript::AddModuleEntry("DSI.dll", "_DsiSendLo24of32@12", reinterpret_cast<void*>(Send));
        HostScript::AddModuleEntry("DSI.dll", "_DsiGetLo24ofS32@12", reinterpret_cast<void*>(Receive));
        HostScript::AddModuleEntry("DSI.dll", "_DsiGetCardType@8", reinterpret_cast<void*>(CardType));
        if (withLast)
            HostScript::AddModuleEntry("DSI.dll", "_DsiSetShellHostCodeHandler@8", reinterpret_cast<void*>(Handler));
    }
};

// With no module, binding fails with -7053, every wrapper answers -1 for each of the eight masks,
// and the card queries report false.
TEST_F(DsiBinding, WithoutTheDriverEveryWrapperAnswersMinusOne)
{
    EXPECT_EQ(BindDsi(), -7053);
    EXPECT_FALSE(IsDsiBound());
    int32_t out = 0;
    EXPECT_EQ(DsiGetCardType(0, reinterpret_cast<intptr_t>(&out)), -1);
    for (int32_t mask : {1, 2, 3, 4, 8, 16, 32, 64})
        EXPECT_EQ(WaitForHostBit(0, mask), -1) << mask;
    EXPECT_FALSE(HasDSPCards());
    EXPECT_FALSE(HasCardType22());
    EXPECT_EQ(GetDAEIACFUnknown(0), -1);
}

// Binding reports failure, yet the entries that were found stay usable: mask 8 reaches the stub as
// bit 7. Mask 3 is answered with -1 without any call.
TEST_F(DsiBinding, MissingLastEntryLeavesTheOthersBound)
{
    AddDsi(false);
    EXPECT_EQ(BindDsi(), -7053);
    EXPECT_FALSE(IsDsiBound());
    EXPECT_EQ(WaitForHostBit(0, 8), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"wait7"});
    calls.clear();
    EXPECT_EQ(WaitForHostBit(0, 3), -1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(DsiBinding, DataListFallbackIssuesTheCommandBeforeSendingWhenAsked)
{
    AddDsi(true);
    EXPECT_EQ(BindDsi(), 0);
    EXPECT_TRUE(IsDsiBound()); // no host-processing card: accessors in use
    const int32_t send[2] = {5, 6};
    int32_t receive[1] = {0};
    // With the third argument 0, the wait and command come first, then both sends, then one
    // receive that fills receive[0].
    EXPECT_EQ(DsiDoHostCommandWithDataList(0, 9, 0, 1, receive, 2, send), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"wait2", "command9", "send5", "send6", "receive"}));
    EXPECT_EQ(receive[0], 42);
    calls.clear();
    // With the third argument 1, the data is sent before the wait and command. A receive count of
    // 0 allows a null buffer.
    EXPECT_EQ(DsiDoHostCommandWithDataList(0, 9, 1, 0, nullptr, 1, send), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"send5", "wait2", "command9"}));
}

TEST_F(DsiBinding, CardWalksReadRecordsOrAccessors)
{
    // Before binding, HasCardOfType follows the records' next pointers: type 18, then type 21.
    DsiCardRecord second{nullptr, 1, 0, 21};
    DsiCardRecord first{&second, 0, 0, 18};
    HostScript::SetDsiLists(&first, nullptr, nullptr);
    EXPECT_TRUE(HasCardOfType(21));
    EXPECT_FALSE(HasCardOfType(22));
    EXPECT_TRUE(HasDSPCards());
    // Bound with a host-processing card present: records are read directly.
    AddDsi(true);
    EXPECT_EQ(BindDsi(), 0);
    EXPECT_FALSE(IsDsiBound());
    // A failing driver status is thrown as that status by the card walk.
    HostScript::SetInitSADriverStatus(-5);
    EXPECT_EQ(GuardedCall([] { return int32_t(HasCardOfType(21)); }), -5);
}

// While the accessors are bound, the walk goes through them rather than the next pointers. It
// stops when the next-card accessor cannot be found, so the self-loop ends after one card of type
// 20.
TEST_F(DsiBinding, AccessorWalkEndsWhenTheNextCardAccessorIsMissing)
{
    DsiCardRecord loop{nullptr, 0, 0, 20};
    loop.next = &loop; // would never end if read directly
    AddDsi(true);
    ASSERT_EQ(BindDsi(), 0);
    ASSERT_TRUE(IsDsiBound());
    HostScript::SetDsiLists(&loop, nullptr, nullptr);
    EXPECT_FALSE(HasCardOfType(21));
}

// Only clients tagged "PrgL" whose last field is nonzero get the message. quiet's last field is 0
// and other carries a different tag, so exactly one message goes out, with command 1002 and value
// 77.
TEST_F(DsiBinding, MessagesGoToListeningProgramClients)
{
    DsiClientRecord quiet{nullptr, 2, 0, kg::FourCC("PrgL"), 0};
    DsiClientRecord other{&quiet, 1, 0, kg::FourCC("Othr"), 1};
    DsiClientRecord prog{&other, 0, 0, kg::FourCC("PrgL"), 1};
    HostScript::SetDsiLists(nullptr, nullptr, &prog);
    EXPECT_EQ(DsiSendMsgToClients(77), 0);
    auto sent = HostScript::DsiMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].client, &prog);
    EXPECT_EQ(sent[0].command, 1002);
    EXPECT_EQ(sent[0].value, 77);
}

// Formatted output is capped at 255 characters.
TEST_F(DsiBinding, FormattedTextIsBounded)
{
    const std::string longText(1000, 'q');
    DsiPrintfFormatted("%s", longText.c_str());
    ASSERT_EQ(HostScript::DsiTexts().size(), 1u);
    EXPECT_EQ(HostScript::DsiTexts()[0].size(), 255u);
}

// Card types map to driver types. Types 25 and 31 share a driver, and an unknown type gives -1
// while the call still returns 0.
TEST_F(DsiBinding, DriverTypesFromCardTypes)
{
    struct Case {
        int32_t card, driver;
    } cases[] = {{10, 1072}, {18, 60960}, {20, 61056}, {21, 61072}, {25, 61120}, {31, 61120}, {7, -1}};
    for (const auto& c : cases) {
        DsiDspRecord dsp{nullptr, c.card, 0, 0};
        int32_t driver = 0;
        EXPECT_EQ(DSPToDriverType(&dsp, &driver), 0);
        EXPECT_EQ(driver, c.driver) << c.card;
    }
    DsiDspRecord d321{nullptr, 20, DsiDspRecord::kDsp321, 0};
    HostScript::SetDsiLists(nullptr, &d321, nullptr);
    EXPECT_TRUE(HasDSP321());
    EXPECT_FALSE(HasTDM2DSP());
}

} // namespace
