// The VST 2 wrapper against a recording fake effect: the order of calls
// through a life, refusals of malformed effects, parameters from a stored
// program, parameter ranges, channel mapping, bypass and saved state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "CZVNAudioBus.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNVST2PlugIn.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "FakeVst2Effect.h"
#include "Vst2TestBench.h"

using kgtest::FakeEffects;
using kgtest::FakeEntry;
using kgtest::FakeVst2Effect;
using Strings = std::vector<std::string>;

namespace {

// Adds one parameter entry per value, in order. The defaults are an unset program number and an
// empty state, which the wrapper treats as nothing to restore, as the unset-program test shows.
std::shared_ptr<CZVNEffectModuleCfg> EffectConfiguration(std::vector<double> values, int32_t program = kZVNUnsetLong,
                                                         std::vector<char> state = {})
{
    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    for (double value : values) {
        auto parameter = std::make_shared<CZVNAudioParameterCfg>();
        parameter->SetValue(value);
        configuration->GetParameters().push_back(parameter);
    }
    configuration->SetLastProgramNo(program);
    configuration->SetState(state);
    return configuration;
}

// Every wrapper loads the shared fake in slot 0 through FakeEntry<0>, so tests that open a plug-in
// call fake.Reset first to clear the calls and answers a previous test recorded.
class Vst2PlugIn : public ::testing::Test {
protected:
    FakeVst2Effect& fake = FakeEffects()[0];
    kgtest::Vst2TestBench bench;

    std::shared_ptr<CZVNVST2PlugIn> Wrapper(const std::string& name = "fx")
    {
        return std::make_shared<CZVNVST2PlugIn>(nullptr, &FakeEntry<0>, bench.broker, name);
    }
    // Open is reached through the IZVNAudioPlugIn interface. In these tests it returns 0 for an
    // accepted effect and 1 for a refused one.
    static int32_t Open(CZVNVST2PlugIn& wrapper) { return static_cast<IZVNAudioPlugIn&>(wrapper).Open("fx"); }
};

// Configure only stores the program. Open then replays it in a fixed order: program, then chunk,
// then parameter values, so values set after the chunk win. SetAudioProperties follows with the
// rate, the block size and then mains on.
TEST_F(Vst2PlugIn, LoadSequenceRestoresProgramChunkAndValuesThenPreparesProcessing)
{
    fake.Reset(2, 2, 2);
    // The host's own rate is 48000, and the host callback reports it once the effect's user field
    // points at the wrapper.
    bench.host->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));
    auto wrapper = Wrapper();
    ASSERT_EQ(wrapper->Configure(EffectConfiguration({0.25, 0.75}, 1, {'s', 'a', 'v', 'e', 'd', '!'})), 0);
    EXPECT_TRUE(fake.calls.empty()) << "nothing reaches the plug-in before it opens";
    ASSERT_EQ(Open(*wrapper), 0);
    ASSERT_EQ(wrapper->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64)), 0);
    // Reads as: program 1, a chunk of 6 bytes ("saved!"), values 0.25 and 0.75 for parameters 0
    // and 1, then rate 48000, 64 frames and switch-on.
    EXPECT_EQ(fake.calls, (Strings{"entry", "open", "setProgram 1", "setChunk 1 6", "setParameter 0 0.25",
                                   "setParameter 1 0.75", "sampleRate 48000", "blockSize 64", "mains 1"}));
    EXPECT_EQ(std::string(fake.receivedChunk.begin(), fake.receivedChunk.end()), "saved!");
    EXPECT_EQ(fake.effect.user, wrapper.get());
    EXPECT_EQ(fake.sampleRateAsked, 44100) << "inside the entry point the host knows no wrapper";
    EXPECT_EQ(fake.host(&fake.effect, vst2::audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 48000);

    fake.calls.clear();
    // Terminate sends only close, because the plug-in was never switched off here, and it drops
    // the effect pointer.
    EXPECT_EQ(wrapper->Terminate(), 0);
    EXPECT_EQ(fake.calls, (Strings{"close"}));
    EXPECT_EQ(wrapper->GetEffect(), nullptr);
}

// With the program unset and the state empty, no setProgram or setChunk is sent. The fake has a
// single parameter, so only index 0 is set.
TEST_F(Vst2PlugIn, UnsetProgramAndEmptyStateSendNothingOnOpen)
{
    fake.Reset(2, 2, 1);
    auto wrapper = Wrapper();
    wrapper->Configure(EffectConfiguration({0.5}));
    ASSERT_EQ(Open(*wrapper), 0);
    EXPECT_EQ(fake.calls, (Strings{"entry", "open", "setParameter 0 0.5"}));
}

// Each case damages the effect right after Reset, before the wrapper calls the entry point. The
// two expected "entry" records come from Open and from ListModuleItems. No "open" or "close" means
// the dispatcher was never called, and the user field stays null because the wrapper never
// attached itself.
TEST_F(Vst2PlugIn, MalformedEffectsAreNeverCalledNorListed)
{
    struct Case {
        const char* what;
        void (*spoil)(vst2::AEffect&);
    };
    const Case cases[] = {
        {"magic other than VstP", [](vst2::AEffect& e) { e.magic = int32_t(kg::FourCC("VstX")); }},
        {"no processReplacing", [](vst2::AEffect& e) { e.processReplacing = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.Reset(2, 2, 2);
        c.spoil(fake.effect);
        auto wrapper = Wrapper();
        EXPECT_EQ(Open(*wrapper), 1);
        EXPECT_EQ(wrapper->GetEffect(), nullptr);
        ZVNObjectVector list;
        wrapper->ListModuleItems(std::make_shared<CZVNVSTModuleListItemCfg>(), list);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(fake.calls, (Strings{"entry", "entry"})) << "the dispatcher was never called";
        EXPECT_EQ(fake.effect.user, nullptr);
    }
}

// Listing calls the entry point and then close without ever sending open. It fills the item from
// the fake's name, vendor, version and category answers, and it never sets the user field.
TEST_F(Vst2PlugIn, ListingFillsTheItemWithoutOpening)
{
    fake.Reset(2, 2, 2);
    auto wrapper = Wrapper();
    ZVNObjectVector list;
    auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
    wrapper->ListModuleItems(item, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(item->GetEffectName(), "Fake Effect");
    EXPECT_EQ(item->GetVendor(), "Fake Vendor");
    EXPECT_EQ(item->GetVSTVersion(), "VST 2.4");
    EXPECT_EQ(item->GetVendorVersion(), "1234");
    EXPECT_EQ(item->GetCategory(), "Fx");
    EXPECT_EQ(fake.calls, (Strings{"entry", "close"}));
    EXPECT_EQ(fake.effect.user, nullptr);
}

TEST_F(Vst2PlugIn, StoredParameterIndicesAreCheckedAndValuesClamped)
{
    fake.Reset(2, 2, 2);
    const double unset = kZVNUnsetDouble;
    auto wrapper = Wrapper();
    // A program file with more entries than the plug-in has parameters and
    // values outside 0..1, not finite or never set.
    wrapper->Configure(EffectConfiguration({1.7, -0.5, 0.3, 0.9}));
    ASSERT_EQ(Open(*wrapper), 0);
    // Of the four stored values only indices 0 and 1 exist: 1.7 is clamped to 1 and -0.5 to 0,
    // while 0.3 and 0.9 are dropped because their indices are out of range.
    EXPECT_EQ(fake.calls, (Strings{"entry", "open", "setParameter 0 1", "setParameter 1 0"}));

    fake.calls.clear();
    // Index 2 and index -1 are out of range, and NaN and the unset value are refused. Each returns
    // 1 and nothing reaches the plug-in. Only the MIDI-record call with 0.4 is forwarded.
    EXPECT_EQ(wrapper->SetParameter(2, 0.5), 1);
    EXPECT_EQ(wrapper->SetParameter(-1, 0.5), 1);
    EXPECT_EQ(wrapper->SetParameter(0, std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(wrapper->SetParameter(1, unset), 1);
    EXPECT_EQ(wrapper->SetParameter("MIDI", 1, 0.4), 0);
    EXPECT_EQ(fake.calls, (Strings{"setParameter 1 0.4"}));
}

// Integer bounds replace 0..1 only when kVstParameterUsesIntegerMinMax is set, and the step is 3
// only with kVstParameterUsesIntStep; otherwise the step is 0. With both flags set the range is
// -12..12 with a step of 3.
TEST_F(Vst2PlugIn, ParameterRangeUsesIntegersOnlyWhenThePlugInSaysSo)
{
    struct Case {
        int32_t flags;
        double min, max, step;
    };
    const Case cases[] = {
        {0, 0.0, 1.0, 0.0},
        {vst2::kVstParameterUsesIntegerMinMax, -12.0, 12.0, 0.0},
        {vst2::kVstParameterUsesIntStep, 0.0, 1.0, 3.0},
        {vst2::kVstParameterUsesIntegerMinMax | vst2::kVstParameterUsesIntStep, -12.0, 12.0, 3.0},
    };
    fake.Reset(2, 2, 1);
    auto wrapper = Wrapper();
    ASSERT_EQ(Open(*wrapper), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The properties are cleared on each pass so that flags from the previous case do not
        // carry over.
        fake.properties = {};
        std::strcpy(fake.properties.label, "dB");
        fake.properties.flags = c.flags;
        fake.properties.minInteger = -12;
        fake.properties.maxInteger = 12;
        fake.properties.stepInteger = 3;
        CZVNAudioParameterCfg info;
        ASSERT_EQ(wrapper->GetParameterInfo(0, info), 0);
        EXPECT_EQ(info.GetMinValue(), c.min);
        EXPECT_EQ(info.GetMaxValue(), c.max);
        EXPECT_EQ(info.GetStep(), c.step);
        EXPECT_EQ(info.GetUnits(), Strings{"dB"});
        EXPECT_EQ(info.GetName(), "P0");
        EXPECT_EQ(info.GetShortName(), "P0");
        EXPECT_TRUE(bool(info.GetReadOnly() == false));
    }
    // With a zero answer to the properties query, GetParameterInfo returns 1 and leaves the info
    // untouched, so its name stays empty.
    fake.propertiesAnswer = 0;
    CZVNAudioParameterCfg untouched;
    EXPECT_EQ(wrapper->GetParameterInfo(0, untouched), 1);
    EXPECT_TRUE(untouched.GetName().empty());
}

// The configuration holds three entries but the plug-in has only two parameters. Storing writes
// the fake's chunk "chunk", program 2 and values 0.25 and 0.5, and it replaces the stored 0.6 of
// the third entry with 0.
TEST_F(Vst2PlugIn, SaveStateKeepsChunkProgramAndValuesInTheConfiguration)
{
    fake.Reset(2, 2, 2);
    auto configuration = EffectConfiguration({0.0, 0.0, 0.6});
    auto wrapper = Wrapper();
    wrapper->Configure(configuration);
    ASSERT_EQ(Open(*wrapper), 0);
    wrapper->SetParameter(0, 0.25);
    wrapper->SetParameter(1, 0.5);
    wrapper->SetProgram(2);
    ASSERT_EQ(wrapper->OnModuleStoreParameters(), 0);
    EXPECT_EQ(std::string(configuration->GetState().begin(), configuration->GetState().end()), "chunk");
    EXPECT_EQ(configuration->GetLastProgramNo(), 2);
    std::vector<double> values;
    for (const auto& entry : configuration->GetParameters())
        values.push_back(std::dynamic_pointer_cast<CZVNAudioParameterCfg>(entry)->GetValue());
    EXPECT_EQ(values, (std::vector<double>{0.25, 0.5, 0.0})) << "an entry beyond the plug-in's parameters gets 0";
}

// A plug-in channel below the bus's channel count gets that bus buffer directly. A channel beyond
// it gets a buffer of the wrapper's own, zeroed for inputs. Each bus channel is filled with ch + 1
// so untouched channels can be recognised. For example, with 4 bus channels and 2 outputs,
// channels 2 and 3 still read 3.0 and 4.0 after the block.
TEST_F(Vst2PlugIn, ChannelsMapOntoTheBusOrTheWrappersOwnBuffers)
{
    struct Case {
        int32_t busChannels, inputs, outputs;
    };
    const Case cases[] = {{2, 2, 2}, {1, 2, 2}, {2, 1, 1}, {4, 2, 2}, {1, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.busChannels << " bus channels, " << c.inputs << " in, " << c.outputs
                                        << " out");
        fake.Reset(c.inputs, c.outputs, 1);
        auto wrapper = Wrapper();
        ASSERT_EQ(Open(*wrapper), 0);
        ASSERT_EQ(wrapper->SetAudioProperties(kgtest::Vst2TestBench::Properties(44100.0, 16)), 0);
        CZVNAudioBus<float> bus(0, 44100.0);
        bus.Resize(c.busChannels, 16, 16);
        for (int32_t ch = 0; ch < c.busChannels; ++ch)
            for (int i = 0; i < 16; ++i)
                bus.GetBuffer(uint32_t(ch))->GetSamples()[i] = float(ch + 1);
        wrapper->Process(bus, bus);
        ASSERT_EQ(fake.blocks.load(), 1);
        EXPECT_EQ(fake.lastFrames, 16);
        for (int32_t i = 0; i < c.inputs; ++i) {
            if (i < c.busChannels) {
                EXPECT_EQ(fake.lastInputs[size_t(i)], bus.GetBuffer(uint32_t(i))->GetSamples());
            } else {
                EXPECT_NE(fake.lastInputs[size_t(i)], nullptr);
                EXPECT_EQ(fake.lastInputs[size_t(i)][0], 0.0f) << "a missing input is a zeroed buffer";
            }
        }
        for (int32_t o = 0; o < c.outputs; ++o) {
            if (o < c.busChannels)
                EXPECT_EQ(fake.lastOutputs[size_t(o)], bus.GetBuffer(uint32_t(o))->GetSamples());
            else
                EXPECT_NE(fake.lastOutputs[size_t(o)], nullptr);
        }
        // Bus channels the plug-in does not write keep their samples.
        for (int32_t ch = c.outputs; ch < c.busChannels; ++ch)
            EXPECT_EQ(bus.GetBuffer(uint32_t(ch))->GetSamples()[0], float(ch + 1));
    }
}

// A -1 entry is not counted, so {0, -1} gives one input. The first setup only switches the plug-in
// on, since Open left it off. The second changes the input count from 1 to 2, so the plug-in is
// restarted off then on. The third keeps two inputs and two outputs with the order swapped, so
// nothing is sent.
TEST_F(Vst2PlugIn, ChannelSetupCountsAssignedChannelsAndRestartsOnlyOnChange)
{
    fake.Reset(2, 2, 1);
    auto wrapper = Wrapper();
    ASSERT_EQ(Open(*wrapper), 0);
    struct Case {
        std::vector<int32_t> in, out;
        int32_t inputs, outputs;
        Strings calls;
    };
    const Case cases[] = {
        {{0, -1}, {0, 1}, 1, 2, {"mains 1"}},
        {{0, 1}, {0, 1}, 2, 2, {"mains 0", "mains 1"}},
        {{1, 0}, {1, 0}, 2, 2, {}},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        wrapper->SetChannelSetup(c.in, c.out);
        EXPECT_EQ(wrapper->GetPinInputCount(), c.inputs);
        EXPECT_EQ(wrapper->GetPinOutputCount(), c.outputs);
        EXPECT_EQ(fake.calls, c.calls);
    }
}

// Each life opens a fresh wrapper, runs its steps and then terminates. It keeps only the mains
// records, which must start with "on" and never show two "off" records in a row. Stop is reached
// through the IZVNProcessingUnit interface.
TEST_F(Vst2PlugIn, APlugInIsNeverSwitchedOffBeforeItWasSwitchedOn)
{
    // Every way a fresh wrapper can be driven after it opens: the first
    // mains call is "on", and no "off" follows another "off".
    using Step = std::function<void(CZVNVST2PlugIn&)>;
    const Step properties = [](CZVNVST2PlugIn& w) {
        w.SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));
    };
    const Step channels = [](CZVNVST2PlugIn& w) { w.SetChannelSetup({0}, {0, 1}); };
    const Step suspend = [](CZVNVST2PlugIn& w) { w.Suspend(); };
    const Step resume = [](CZVNVST2PlugIn& w) { w.Resume(); };
    const Step stop = [](CZVNVST2PlugIn& w) { static_cast<IZVNProcessingUnit&>(w).Stop(); };
    const std::vector<std::vector<Step>> lives = {
        {properties, channels, stop, resume, properties},
        {suspend, properties, suspend, suspend, resume},
        {stop, channels, properties},
        {channels, suspend, resume, stop, stop},
    };
    for (size_t life = 0; life < lives.size(); ++life) {
        fake.Reset(2, 2, 1);
        auto wrapper = Wrapper();
        ASSERT_EQ(Open(*wrapper), 0);
        for (const Step& step : lives[life])
            step(*wrapper);
        wrapper->Terminate();
        Strings mains;
        for (const std::string& call : fake.calls)
            if (call.rfind("mains ", 0) == 0)
                mains.push_back(call);
        // Every life must switch the plug-in on at least once, even one whose steps begin with
        // stop or suspend.
        ASSERT_FALSE(mains.empty()) << "life " << life;
        EXPECT_EQ(mains.front(), "mains 1") << "life " << life;
        for (size_t i = 1; i < mains.size(); ++i)
            EXPECT_FALSE(mains[i] == "mains 0" && mains[i - 1] == "mains 0") << "life " << life << ", call " << i;
    }
}

// The wrapper is never opened, so there is no effect. With bypass set, Process copies each input
// channel to the matching output channel, which the marked samples at index 3 and 7 confirm.
TEST_F(Vst2PlugIn, BypassedWrapperWithoutPlugInCopiesItsInput)
{
    auto wrapper = Wrapper();
    auto configuration = EffectConfiguration({});
    configuration->SetBypass(true);
    wrapper->SetConfiguration(configuration);
    CZVNAudioBus<float> in(0, 44100.0);
    CZVNAudioBus<float> out(1, 44100.0);
    in.Resize(2, 8, 8);
    out.Resize(2, 8, 8);
    in.GetBuffer(0)->GetSamples()[3] = 0.5f;
    in.GetBuffer(1)->GetSamples()[7] = -0.25f;
    wrapper->Process(in, out);
    EXPECT_EQ(out.GetBuffer(0)->GetSamples()[3], 0.5f);
    EXPECT_EQ(out.GetBuffer(1)->GetSamples()[7], -0.25f);
}

TEST_F(Vst2PlugIn, KnobModeReachesTheEditorWhenItOpens)
{
    fake.Reset(2, 2, 1);
    // Stands for the editor widget on the GUI side at the wrapper's address "fx", recording the
    // hooks it receives.
    kgtest::RecordingModule editorWidget(bench.gui.GetController(), "fx", zvnevent::kGuiConnection);
    auto wrapper = Wrapper();
    ASSERT_EQ(Open(*wrapper), 0);
    fake.calls.clear();
    // The knob mode is only kept while no editor is open, and it is sent right after editOpen and
    // editGetRect once the editor attaches.
    wrapper->SetKnobMode(2);
    EXPECT_TRUE(fake.calls.empty());
    wrapper->OnFxEditorAttach({0, nullptr});
    EXPECT_EQ(fake.calls, (Strings{"editOpen", "editGetRect", "knobMode 2"}));
    EXPECT_TRUE(wrapper->IsEditorOpen());
    EXPECT_TRUE(wrapper->IsIdleTimerRunning());
    // The editor widget learns the editor's size (300 x 120).
    EXPECT_EQ(editorWidget.hooks, Strings{"FxEditorAttached:300"});
    fake.calls.clear();
    // Closing sends editClose and stops the idle timer that attaching started.
    wrapper->OnFxEditorClose();
    EXPECT_EQ(fake.calls, (Strings{"editClose"}));
    EXPECT_FALSE(wrapper->IsIdleTimerRunning());
}

TEST_F(Vst2PlugIn, EditorThatDoesNotOpenSendsNothing)
{
    fake.Reset(2, 2, 1);
    // The editor refuses to open, so the wrapper neither marks it open nor starts the idle timer.
    fake.editOpenAnswer = 0;
    auto wrapper = Wrapper();
    ASSERT_EQ(Open(*wrapper), 0);
    wrapper->OnFxEditorAttach({0, nullptr});
    EXPECT_FALSE(wrapper->IsEditorOpen());
    EXPECT_FALSE(wrapper->IsIdleTimerRunning());
}

} // namespace
