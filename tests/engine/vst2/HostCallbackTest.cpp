// The host callback's answers: constants, and what depends on the wrapper
// named by the effect's `user` field and on the host module.
#include <gtest/gtest.h>

#include <cstring>

#include "CZVNVST2PlugIn.h"
#include "FakeVst2Effect.h"
#include "HostCallback.h"
#include "Vst2TestBench.h"

using kgtest::FakeEffects;
using kgtest::FakeEntry;

namespace {

// With a null effect the callback answers every opcode in the table from constants alone. Each row
// gives the opcode, its index and value, and the expected answer. The raw numbers 5, 39 and -1
// stand for opcodes that have no name in the table, and each is expected to answer 0.
TEST(HostCallback, AnswersWithoutAWrapper)
{
    struct Case {
        int32_t opcode;
        int32_t index;
        intptr_t value;
        intptr_t answer;
    };
    const Case cases[] = {
        {vst2::audioMasterAutomate, 0, 0, 0},
        {vst2::audioMasterVersion, 0, 0, 2400},
        {vst2::audioMasterCurrentId, 0, 0, 0},
        {vst2::audioMasterIdle, 0, 0, 1},
        {vst2::audioMasterPinConnected, 0, 0, 1},
        {5, 0, 0, 0},
        {vst2::audioMasterWantMidi, 0, 0, 0},
        {vst2::audioMasterGetTime, 0, 0, 0},
        {vst2::audioMasterProcessEvents, 0, 0, 0},
        {vst2::audioMasterTempoAt, 0, 0, 0},
        {vst2::audioMasterGetNumAutomatableParameters, 0, 0, 4096},
        {vst2::audioMasterSizeWindow, 0, 0, 0},
        {vst2::audioMasterGetSampleRate, 0, 0, 44100},
        {vst2::audioMasterGetBlockSize, 0, 0, 512},
        {vst2::audioMasterGetInputLatency, 0, 0, 512},
        {vst2::audioMasterGetOutputLatency, 0, 0, 512},
        {vst2::audioMasterGetNextPlug, 0, 0, 0},
        {vst2::audioMasterWillReplaceOrAccumulate, 0, 0, 1},
        {vst2::audioMasterGetCurrentProcessLevel, 0, 0, 0},
        {vst2::audioMasterGetOutputSpeakerArrangement, 0, 0, 0},
        {vst2::audioMasterGetVendorVersion, 0, 0, 100},
        {vst2::audioMasterSetIcon, 0, 0, 0},
        {vst2::audioMasterGetLanguage, 0, 0, 1},
        {39, 0, 0, 0},
        {-1, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostCallback(nullptr, c.opcode, c.index, c.value, nullptr, 0.0f), c.answer) << "opcode " << c.opcode;
    // A value-initialised effect leaves `user` null, so the callback finds no wrapper through it
    // and answers the 44100 constant, just as it does for a null effect.
    vst2::AEffect orphan{};
    EXPECT_EQ(HostCallback(&orphan, vst2::audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 44100)
        << "an effect whose user field is empty has no wrapper";
}

TEST(HostCallback, NamesTheHostAndCanDoAnything)
{
    char text[64];
    // The buffer is filled with 'x' first, so EXPECT_STREQ can only pass if the callback wrote the
    // terminating NUL itself.
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(HostCallback(nullptr, vst2::audioMasterGetVendorString, 0, 0, text, 0.0f), 1);
    EXPECT_STREQ(text, "Zelvorn");
    EXPECT_EQ(HostCallback(nullptr, vst2::audioMasterGetProductString, 0, 0, text, 0.0f), 1);
    EXPECT_STREQ(text, "deVarro");
    // A null buffer gets 0 for the vendor string, where a valid buffer gets 1.
    EXPECT_EQ(HostCallback(nullptr, vst2::audioMasterGetVendorString, 0, 0, nullptr, 0.0f), 0);
    // The query must be a writable array, because the callback receives it through a non-const
    // pointer. A name no host knows still answers 1.
    char unknown[] = "somethingNoHostKnows";
    EXPECT_EQ(HostCallback(nullptr, vst2::audioMasterCanDo, 0, 0, unknown, 0.0f), 1);
}

// Opening a wrapper on the fake effect ties the effect to that wrapper. After that, the answers
// come from the wrapper and from the bench's host module instead of the constants.
TEST(HostCallback, AnswersFromTheWrapperAndTheHostModule)
{
    kgtest::FakeVst2Effect& fake = FakeEffects()[0];
    fake.Reset(2, 2, 1);
    kgtest::Vst2TestBench bench;
    // The fractional rate shows that the callback truncates: 44100.9 becomes 44100, not 44101.
    CZVNAudioPropertiesCfg properties = kgtest::Vst2TestBench::Properties(44100.9, 256);
    bench.host->SetAudioProperties(properties);
    auto wrapper = std::make_shared<CZVNVST2PlugIn>(nullptr, &FakeEntry<0>, bench.broker, "fx");
    // ASSERT ends the test if opening fails, because every later answer needs the opened wrapper.
    ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*wrapper).Open("fx"), 0);
    wrapper->SetChannelSetup({0, 1}, {0, -1});
    auto ask = [&](int32_t opcode, int32_t index = 0, intptr_t value = 0) {
        return HostCallback(&fake.effect, opcode, index, value, nullptr, 0.0f);
    };
    // The id answered is the effect's own uniqueID, where the table above expects 0 without a
    // wrapper.
    EXPECT_EQ(ask(vst2::audioMasterCurrentId), fake.effect.uniqueID);
    EXPECT_EQ(ask(vst2::audioMasterGetSampleRate), 44100) << "the rate is truncated";
    EXPECT_EQ(ask(vst2::audioMasterGetBlockSize), 256);
    // The latencies differ from the 512 constant, so a match shows that the answer came from the
    // host module.
    EXPECT_EQ(ask(vst2::audioMasterGetInputLatency), 32);
    EXPECT_EQ(ask(vst2::audioMasterGetOutputLatency), 48);
    // Two inputs and one output: pin 1 is connected as an input only.
    EXPECT_EQ(ask(vst2::audioMasterPinConnected, 1, 0), 0);
    // Output pin 1 maps to -1 in the output setup, so it is not connected.
    EXPECT_EQ(ask(vst2::audioMasterPinConnected, 1, 1), 1);
    EXPECT_EQ(ask(vst2::audioMasterPinConnected, 0, 1), 0);
    // A value that is neither 0 nor 1 names no direction and answers 1, as the null-effect case
    // does.
    EXPECT_EQ(ask(vst2::audioMasterPinConnected, 0, 7), 1);

    // New driver properties reach the callback at once.
    bench.host->SetAudioProperties(kgtest::Vst2TestBench::Properties(96000.0, 128));
    // No reopen or notification is needed; the callback reads the current properties on each call.
    EXPECT_EQ(ask(vst2::audioMasterGetSampleRate), 96000);
    EXPECT_EQ(ask(vst2::audioMasterGetBlockSize), 128);
    // Without the host module the constants answer again, as a fresh lookup would.
    bench.host.reset();
    EXPECT_EQ(ask(vst2::audioMasterGetSampleRate), 44100);
    EXPECT_EQ(ask(vst2::audioMasterGetBlockSize), 512);
}

} // namespace
