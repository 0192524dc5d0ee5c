// Host requests 13, 15, 19 and 20 travel to the host's callback procedure in
// a host memory block: the block's size and words, the answer, and what
// happens without a procedure or without memory.
#include "HostServices.h"
#include "hostlibs/DigiExt.h"
#include "hostlibs/HostScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using kg::hostlibs::HostScript;

namespace {

// component starts as the non-null pointer 1, so the later nullptr check proves the callback
// really received nullptr.
struct Seen {
    int calls = 0;
    int16_t request = 0;
    ComponentRecord* component = reinterpret_cast<ComponentRecord*>(1);
    std::vector<int32_t> words;
};
Seen seen;

// Copies the block as whole 32-bit words; a 12-byte block gives three words. Returns -42 so the
// test can check that the caller hands the procedure's answer back.
int16_t Recording(int16_t request, ComponentRecord* component, HostHandle block)
{
    ++seen.calls;
    seen.request = request;
    seen.component = component;
    const int32_t size = digiext::GetHandleSize(block);
    seen.words.assign(size_t(size) / 4, 0);
    std::memcpy(seen.words.data(), *block, seen.words.size() * 4);
    return -42;
}

struct Case {
    const char* what;
    int32_t (*call)(HostCallbackProc);
    int16_t request;
    std::vector<int32_t> words;
};

// The expected words are the block's contents. Requests 19 and 20 use four words with trailing
// zeros, so request 20 with -1, 4 sees {-1, 4, 0, 0}.
const Case kCases[] = {
    {"13", [](HostCallbackProc p) { return CallHostProc13(p, 7, -8, 9); }, 13, {7, -8, 9}},
    {"15", [](HostCallbackProc p) { return CallHostProc15(p, 61120, 5); }, 15, {61120, 5}},
    {"19", [](HostCallbackProc p) { return CallHostProc19(p, 1, 2, 3); }, 19, {1, 2, 3, 0}},
    {"20", [](HostCallbackProc p) { return CallHostProc20(p, -1, 4); }, 20, {-1, 4, 0, 0}},
};

struct HostRequests : ::testing::Test {
    void SetUp() override
    {
        HostScript::Reset();
        // Resets the script and the record, so failure settings and calls cannot leak between
        // tests.
        seen = Seen{};
    }
    void TearDown() override { HostScript::Reset(); }
};

TEST_F(HostRequests, BlockHoldsTheArgumentsAndIsDisposed)
{
    for (const auto& c : kCases) {
        seen = Seen{};
        // The live handle count must return to this value, which proves the block was disposed
        // after the call.
        const int before = HostScript::LiveHandles();
        EXPECT_EQ(c.call(Recording), -42) << c.what;
        EXPECT_EQ(seen.calls, 1) << c.what;
        EXPECT_EQ(seen.request, c.request) << c.what;
        EXPECT_EQ(seen.component, nullptr) << c.what;
        EXPECT_EQ(seen.words, c.words) << c.what;
        EXPECT_EQ(HostScript::LiveHandles(), before) << c.what;
    }
}

TEST_F(HostRequests, NoProcedureOrNoMemoryIsAnErrorWithoutACall)
{
    for (const auto& c : kCases) {
        seen = Seen{};
        // A null procedure answers -7175 without a call. With a failing handle allocation the
        // answer is -7176, also without a call. FailNewHandleAfter(-1) is set before the next
        // case.
        EXPECT_EQ(c.call(nullptr), -7175) << c.what;
        HostScript::FailNewHandleAfter(0);
        EXPECT_EQ(c.call(Recording), -7176) << c.what;
        HostScript::FailNewHandleAfter(-1);
        EXPECT_EQ(seen.calls, 0) << c.what;
    }
}

} // namespace
