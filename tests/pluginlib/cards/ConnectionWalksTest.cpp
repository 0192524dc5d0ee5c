// The connection walks of a DSP process over a recording host, and the
// library's version text.
#include "CDAEError.h"
#include "DspLibraryFunctions.h"
#include "LibraryVersionText.h"
#include "ModuleUtilities.h"
#include "SConversantInfoFromCDSPProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by every fake call and reset per test. calls logs each call as its kind letter plus pin,
// and failCall, failPin and failCode make one chosen call fail.
struct Host {
    std::vector<std::string> calls;
    std::string failCall;
    int16_t failPin = 0;
    int16_t failCode = 0;
    int16_t okPin = 0; // answers -7103
};
Host host;

// One fake per kind letter. The scripted failure is checked first, and pin 0 never gets the -7103
// answer, even when okPin is 0.
template <char Kind>
int16_t Record(void*, int16_t pin)
{
    host.calls.push_back(std::string(1, Kind) + std::to_string(pin));
    if (host.failCall == std::string(1, Kind) && pin == host.failPin)
        return host.failCode;
    return pin == host.okPin && pin != 0 ? int16_t(-7103) : int16_t(0);
}

// Logs the selector's four bytes, high byte first, after a '?', then reports success with an
// answer of 1.
int16_t Gestalt(uint32_t selector, int32_t* answer)
{
    std::string name(4, ' ');
    for (int i = 0; i < 4; ++i)
        name[size_t(i)] = char(selector >> (24 - 8 * i));
    host.calls.push_back("?" + name);
    *answer = 1;
    return 0;
}

// R/D: reactivate/deactivate talker; r/d: listener; ?: the feature query.
const SPIFicConnectionsAPI api = {Record<'R'>, Record<'D'>, Record<'r'>, Record<'d'>, Gestalt};

// Lets a test make one input pin be passed over through the process's SkipInputPin.
struct Process : SConversantInfoFromCDSPProcess {
    int16_t skip = 0;
    bool SkipInputPin(int16_t pin) const override { return pin == skip; }
};

class ConnectionWalks : public ::testing::Test {
protected:
    // Resets the global host so that logs and failure scripts do not carry over from an earlier
    // test.
    void SetUp() override
    {
        host = Host{};
        info.api = &api;
    }
    Process info;
};

using Calls = std::vector<std::string>;

TEST_F(ConnectionWalks, PinNumbersSkipZero)
{
    // Pin numbers step over 0: from -2, offset 2 is 1 and offset 3 is 2. So two outputs starting
    // at -1 are pins -1 and 1.
    EXPECT_EQ(ConversantPin(-2, 0), -2);
    EXPECT_EQ(ConversantPin(-2, 2), 1);
    EXPECT_EQ(ConversantPin(-2, 3), 2);
    info.firstOutput = -1;
    info.outputCount = 2;
    EXPECT_EQ(DeactivateTalkers(info), 0);
    EXPECT_EQ(host.calls, (Calls{"D-1", "D1"}));
}

TEST_F(ConnectionWalks, NoPinsMeansNoCall)
{
    EXPECT_EQ(DeactivateTalkers(info), 0);
    info.hasExtraPin = true; // flag set but no pin
    EXPECT_EQ(ReactivateListeners(info), 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ConnectionWalks, ListenersEndWithTheExtraPinAndSkipWhatTheProcessSkips)
{
    info.firstInput = 1;
    info.inputCount = 3;
    info.hasExtraPin = true;
    info.extraPin = 9;
    // With skip set to 2, reactivation passes over pin 2 but deactivation still visits it. The
    // extra pin comes last in both walks.
    info.skip = 2;
    EXPECT_EQ(ReactivateListeners(info), 0);
    EXPECT_EQ(host.calls, (Calls{"r1", "r3", "r9"}));
    host.calls.clear();
    EXPECT_EQ(DeactivateListeners(info), 0);
    EXPECT_EQ(host.calls, (Calls{"d1", "d2", "d3", "d9"}));
}

TEST_F(ConnectionWalks, AFailureUndoesExactlyThePinsThatChanged)
{
    struct Case {
        const char* name;
        int16_t (*walk)(const SConversantInfoFromCDSPProcess&);
        const char* failCall;
        int16_t failPin;
        Calls expected;
    } cases[] = {
        // Pin 2 answers -7103 (nothing changed), pin 3 fails.
        {"talkers off", DeactivateTalkers, "D", 3, {"D1", "D2", "D3", "R1"}},
        {"talkers on", ReactivateTalkers, "R", 3, {"R1", "R2", "R3", "D1"}},
        // Skipped pin 4 is not undone; the extra pin fails.
        {"listeners on", ReactivateListeners, "r", 9, {"r1", "r2", "r3", "r9", "d1", "d3"}},
        {"listeners off", DeactivateListeners, "d", 1, {"d1"}},
    };
    // Each walk stops at the failing call and then switches back, with the opposite call, the pins
    // it had changed. Pin 2's -7103 means it changed nothing, so it is not undone, and a
    // first-call failure undoes nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = Host{};
        host.failCall = c.failCall;
        host.failPin = c.failPin;
        host.failCode = -7050;
        host.okPin = 2;
        Process p;
        p.api = &api;
        p.firstOutput = 1;
        p.outputCount = 4;
        p.firstInput = 1;
        p.inputCount = 3;
        p.hasExtraPin = true;
        p.extraPin = 9;
        // Only the listener-on case skips a pin, and it gets a fourth input so that pin 4 falls
        // inside the walk.
        p.skip = c.walk == ReactivateListeners ? 4 : 0;
        if (c.walk == ReactivateListeners)
            p.inputCount = 4;
        EXPECT_EQ(c.walk(p), -7050);
        EXPECT_EQ(host.calls, c.expected);
    }
}

TEST(LibraryVersionText, FourPartsWithDots)
{
    const uint16_t parts[4] = {1, 2, 3, 4};
    char text[32] = {};
    // The four parts are joined with dots in order.
    FormatVersionText(parts, text, sizeof text);
    EXPECT_STREQ(text, "1.2.3.4");
    // The library's own text is its module's version.
    uint16_t own[4] = {};
    ASSERT_TRUE(GetModuleFileVersion(reinterpret_cast<const void*>(&GetLibraryVersionText), own));
    char expected[32] = {};
    FormatVersionText(own, expected, sizeof expected);
    GetLibraryVersionText(text, sizeof text);
    EXPECT_STREQ(text, expected);
}

TEST_F(ConnectionWalks, WrappersThrowTheCodeThatEndedTheWalk)
{
    info.firstOutput = 1;
    info.outputCount = 2;
    info.firstInput = 1;
    info.inputCount = 1;
    host.failCall = "r";
    host.failPin = 1;
    host.failCode = -7104;
    // Each wrapper runs the walk for the given direction, false switching off and true on as the D
    // then R log shows. A nonzero walk result is thrown as a CDAEError carrying that code.
    SwitchTalkersOrThrow(info, false);
    SwitchTalkersOrThrow(info, true);
    EXPECT_EQ(host.calls, (Calls{"D1", "D2", "R1", "R2"}));
    try {
        SwitchListenersOrThrow(info, true);
        ADD_FAILURE() << "no error";
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), -7104);
    }
}

TEST_F(ConnectionWalks, CombinedWalkAsksForTheFeatureFirstThenTalkersThenListeners)
{
    info.firstOutput = 1;
    info.outputCount = 2;
    info.firstInput = -1;
    info.inputCount = 2;
    SwitchConnectionsOrThrow(info, false);
    // The query comes first, logged as "?cmvc", then the talker walk and then the listener walk.
    // Pins -1 and 1 show the listener pins stepping over 0.
    EXPECT_EQ(host.calls, (Calls{"?cmvc", "D1", "D2", "d-1", "d1"}));

    // A failing talker walk is undone and thrown; the listeners are not touched.
    host = Host{};
    // The talker walk fails at pin 2, so pin 1 is switched back off and the error is thrown before
    // any listener call.
    host.failCall = "R";
    host.failPin = 2;
    host.failCode = -7050;
    try {
        SwitchConnectionsOrThrow(info, true);
        ADD_FAILURE() << "no error";
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), -7050);
    }
    EXPECT_EQ(host.calls, (Calls{"?cmvc", "R1", "R2", "D1"}));

    // Without the feature query the walk still runs.
    host = Host{};
    // A null query entry skips the question, and both walks still run.
    const SPIFicConnectionsAPI noQuery = {Record<'R'>, Record<'D'>, Record<'r'>, Record<'d'>, nullptr};
    info.api = &noQuery;
    SwitchConnectionsOrThrow(info, true);
    EXPECT_EQ(host.calls, (Calls{"R1", "R2", "r-1", "r1"}));
}

} // namespace
