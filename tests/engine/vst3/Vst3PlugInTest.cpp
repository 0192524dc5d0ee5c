// The VST 3 wrapper against our DPF-built bundles (a single-class plug-in
// and one with a separate controller and editor) and small modules that
// fail: open, set up, process with a parameter change, state round trip,
// values set from another thread, modules entered once, editor under X11.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "CZVNAudioParameterCfg.h"
#include "CZVNDataEvent.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNPlugFrame.h"
#include "CZVNVST3PlugIn.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "MessagingFakes.h"
#include "Vst2TestBench.h"
#include "ZVNEditorKey.h"
#include "vst/ThreadTimers.h"

namespace {

const std::string kFixtures = KG_VST3_FIXTURES;

struct Fixture {
    const char* bundle;
    const char* className;
    bool singleClass;
    int32_t gainIndex; // the "Gain" parameter (0 to 2, normalised value x 2)
};

const Fixture kFixturesTable[] = {
    {"KGTestGain.vst3", "KG Test Gain", true, 1},
    {"KGTestGainSplit.vst3", "KG Test Gain Split", false, 3},
};

class Vst3PlugIn : public ::testing::TestWithParam<Fixture> {
protected:
    std::shared_ptr<CZVNVST3PlugIn> Load(const std::shared_ptr<CZVNEffectModuleCfg>& configuration)
    {
        auto unit = std::dynamic_pointer_cast<CZVNVST3PlugIn>(
            bench.host->LoadVst3Module(kFixtures + "/" + GetParam().bundle, "fx"));
        EXPECT_TRUE(unit) << bench.host->GetLastLoadError();
        if (!unit)
            return unit;
        unit->Configure(configuration);
        EXPECT_EQ(static_cast<IZVNAudioPlugIn&>(*unit).Open(GetParam().className), 0);
        EXPECT_EQ(unit->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64)), 0);
        EXPECT_EQ(unit->SetChannelSetup({0, 1}, {0, 1}), 0);
        return unit;
    }

    /** One block of 0.5 through the unit; the first output sample. */
    static float Block(CZVNVST3PlugIn& unit)
    {
        CZVNAudioBus<float> bus(0, 48000.0);
        bus.Resize(2, 64, 64);
        for (uint32_t c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                bus.GetBuffer(c)->GetSamples()[i] = 0.5f;
        unit.Process(bus, bus);
        return bus.GetBuffer(1)->GetSamples()[63];
    }

    kgtest::Vst2TestBench bench;
};

TEST_P(Vst3PlugIn, OpensSetsUpAndProcessesAParameterChange)
{
    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    auto unit = Load(configuration);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->IsSingleClass(), GetParam().singleClass);
    EXPECT_EQ(unit->GetEffectName(), GetParam().className);
    EXPECT_EQ(unit->GetVendorName(), "kolGren Tests");
    EXPECT_EQ(unit->GetVendorVersion(), "1.2.3");
    EXPECT_EQ(unit->GetParameterName(GetParam().gainIndex), "Gain");
    CZVNAudioParameterCfg info;
    ASSERT_EQ(unit->GetParameterInfo(GetParam().gainIndex, info), 0);
    EXPECT_DOUBLE_EQ(info.GetMaxValue(), 2.0);
    EXPECT_DOUBLE_EQ(info.GetStep(), 0.0) << "a continuous parameter has no step";
    EXPECT_TRUE(unit->IsRunning());

    EXPECT_FLOAT_EQ(Block(*unit), 0.5f);
    ASSERT_EQ(unit->SetParameter(GetParam().gainIndex, 0.25), 0); // gain 0.5
    EXPECT_FLOAT_EQ(Block(*unit), 0.25f) << "the queued value reached the block";
    double value = 0.0;
    ASSERT_EQ(unit->GetParameter(GetParam().gainIndex, value), 0);
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_EQ(unit->SetParameter(int32_t(unit->GetParameterCount()), 0.5), 1) << "an index past the list";

    ASSERT_EQ(unit->SetParameter(CZVNVST3PlugIn::kBypassIndex, 1.0), 0);
    EXPECT_FLOAT_EQ(Block(*unit), 0.5f) << "bypassed: the input passes";
    EXPECT_TRUE(bool(configuration->GetBypass() == true));
}

TEST_P(Vst3PlugIn, SavedStateBringsANewInstanceBackToTheSameSound)
{
    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    {
        auto unit = Load(configuration);
        ASSERT_TRUE(unit);
        unit->SetParameter(GetParam().gainIndex, 0.25); // gain 0.5
        unit->SetParameter(GetParam().gainIndex + 1, 1.0); // capture: the trim (state only) becomes 0.5
        Block(*unit);
        unit->SetParameter(GetParam().gainIndex + 1, 0.0);
        // Gain at exactly its maximum (2): a value at the end of its range is kept like any other.
        unit->SetParameter(GetParam().gainIndex, 1.0);
        EXPECT_FLOAT_EQ(Block(*unit), 0.5f);
        ASSERT_EQ(unit->SaveState(), 0);
        EXPECT_FALSE(configuration->GetState().empty());
    }
    // The parameter list the host module would have built, with the saved values.
    auto restored = std::make_shared<CZVNEffectModuleCfg>();
    *restored = *configuration;
    auto unit = Load(restored);
    ASSERT_TRUE(unit);
    EXPECT_FLOAT_EQ(Block(*unit), 0.5f) << "the trim and the gain at its maximum came back with the component's state";
    double gain = 0.0;
    ASSERT_EQ(unit->GetParameter(GetParam().gainIndex, gain), 0);
    EXPECT_DOUBLE_EQ(gain, 1.0) << "the gain read back at its maximum";
}

TEST_P(Vst3PlugIn, ValuesSetOnAnotherThreadReachTheControllerOnlyFromTheMainThread)
{
    auto unit = Load(std::make_shared<CZVNEffectModuleCfg>());
    ASSERT_TRUE(unit);
    std::thread driver([&] { unit->SetParameter(GetParam().gainIndex, 0.125); });
    driver.join();
    EXPECT_FLOAT_EQ(Block(*unit), 0.125f) << "the block got the value at once";
    unit->ServiceMainThread();
    double value = 0.0;
    ASSERT_EQ(unit->GetParameter(GetParam().gainIndex, value), 0);
    EXPECT_DOUBLE_EQ(value, 0.125);
}

TEST_P(Vst3PlugIn, ScanListsTheAudioClass)
{
    auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
    ZVNObjectVector list;
    ASSERT_EQ(bench.host->ProbePlugInHere(kFixtures + "/" + GetParam().bundle, item, list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(item->GetEffectName(), GetParam().className);
    EXPECT_EQ(item->GetVendor(), "kolGren Tests");
}

INSTANTIATE_TEST_SUITE_P(Bundles, Vst3PlugIn, ::testing::ValuesIn(kFixturesTable), [](const auto& info) {
    return info.param.singleClass ? "SingleClass" : "SeparateController";
});

using CountsProc = void (*)(int*, int*);

TEST(Vst3Module, EnteredOncePerLibraryAndLeftWhenTheLastUserGoes)
{
    kgtest::Vst2TestBench bench;
    const std::string bundle = kFixtures + "/KGRaw_no_audio_class.vst3";
    const std::string library = bundle + "/Contents/x86_64-linux/KGRaw_no_audio_class.so";
    auto first = bench.host->LoadVst3Module(bundle, "a");
    auto second = bench.host->LoadVst3Module(bundle, "b");
    ASSERT_TRUE(first && second) << bench.host->GetLastLoadError();
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    int entries = 0;
    int exits = 0;
    reinterpret_cast<CountsProc>(dlsym(handle, "KGFixtureCounts"))(&entries, &exits);
    dlclose(handle);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(exits, 0);

    EXPECT_EQ(first->Open("KG Raw Controller"), 1) << "a controller class is no audio class";
    EXPECT_EQ(first->GetVSTVersion(), "N/A");
    EXPECT_EQ(first->GetCategory(), "N/A");
    EXPECT_EQ(first->GetVendorVersion(), "N/A");
    ZVNObjectVector list;
    first->ListModuleItems(std::make_shared<CZVNVSTModuleListItemCfg>(), list);
    EXPECT_TRUE(list.empty());

    first.reset();
    second.reset();
    EXPECT_EQ(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "unloaded with the last user";
}

TEST(Vst3Module, FailingModulesAreReportedNotRun)
{
    kgtest::Vst2TestBench bench;
    const std::pair<std::string, std::string> cases[] = {
        {kFixtures + "/KGRaw_entry_fails.vst3", "ModuleEntry"},
        {kFixtures + "/Missing.vst3", "no Linux library"},
        {"/etc/hostname.vst3", "no Linux library"},
    };
    for (const auto& [path, reason] : cases) {
        EXPECT_FALSE(bench.host->LoadVst3Module(path, "fx")) << path;
        EXPECT_NE(bench.host->GetLastLoadError().find(reason), std::string::npos) << bench.host->GetLastLoadError();
    }
    auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
    ZVNObjectVector list;
    EXPECT_EQ(bench.host->ProbePlugInHere(kFixtures + "/KGRaw_no_audio_class.vst3", item, list), 1);
    EXPECT_TRUE(list.empty());
}

/** The split test gain loaded, and an X window of ours mapped for its
 *  editor; skips without a display. */
class Vst3Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no DISPLAY: the editor test needs an X server (scripts/with-services starts Xvfb)";
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            GTEST_SKIP() << "cannot open the X display " << std::getenv("DISPLAY");
        // Mapped beyond the screen's right edge: on the screen it could lie over
        // the window of a test that clicks there meanwhile.
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 4000, 0, 100, 100, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        unit = std::dynamic_pointer_cast<CZVNVST3PlugIn>(
            bench.host->LoadVst3Module(kFixtures + "/KGTestGainSplit.vst3", "fx"));
        ASSERT_TRUE(unit) << bench.host->GetLastLoadError();
        unit->Configure(std::make_shared<CZVNEffectModuleCfg>());
        ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*unit).Open("KG Test Gain Split"), 0);
        unit->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));
    }
    void TearDown() override
    {
        unit.reset();
        if (display != nullptr) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }

    Display* display = nullptr;
    Window window = 0;
    kgtest::Vst2TestBench bench;
    kgtest::RecordingModule widget{bench.gui.GetController(), "fx", zvnevent::kGuiConnection};
    std::shared_ptr<CZVNVST3PlugIn> unit;
};

TEST_F(Vst3Editor, OpensInOurX11WindowWithARunLoopAndCloses)
{
    unit->OnFxEditorAttach({0, reinterpret_cast<void*>(uintptr_t(window))});
    ASSERT_TRUE(unit->IsEditorOpen());
    ASSERT_EQ(widget.hooks.size(), 1u);
    EXPECT_EQ(widget.hooks[0].rfind("FxEditorAttached:", 0), 0u) << widget.hooks[0];
    ASSERT_NE(unit->GetPlugFrame(), nullptr);
    EXPECT_GT(unit->GetPlugFrame()->TimerCount() + unit->GetPlugFrame()->EventHandlerCount(), 0u)
        << "the editor runs on our run loop";

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    int calls = 0;
    while (std::chrono::steady_clock::now() < until) {
        calls += kg::vst::ThreadTimers::RunDue();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(calls, 3);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    EXPECT_EQ(attributes.width, 320) << "the window took the editor's size";
    EXPECT_EQ(attributes.height, 200);

    unit->OnFxEditorClose();
    EXPECT_FALSE(unit->IsEditorOpen());
    EXPECT_EQ(unit->GetPlugFrame(), nullptr);
}

// The view's X window never holds Qt's keyboard focus: keys reach the editor
// as "FxEditorKey" messages, and the test gain's editor sets "Gain" by the key
// it got (character, virtual key, modifiers, press or release).
TEST_F(Vst3Editor, KeysHandedToTheWrapperReachTheView)
{
    const auto sendKey = [&](const ZVNEditorKey& key) {
        auto message = std::make_shared<CZVNDataEvent<std::pair<int32_t, void*>>>(
            zvnevent::kGuiConnection, "widget", "fx", zvnevent::kFxModuleEvent, zvnevent::kFxEditorKey);
        message->SetValue(key.Pack());
        unit->ProcessMessage(message);
    };
    int32_t gainIndex = 0;
    while (gainIndex < unit->GetParameterCount() && unit->GetParameterName(gainIndex) != "Gain")
        ++gainIndex;
    const auto gain = [&] {
        std::vector<double> values;
        unit->GetParameters(values);
        return size_t(gainIndex) < values.size() ? values[size_t(gainIndex)] : -1.0;
    };

    sendKey({true, u'g', 0, 0});
    EXPECT_DOUBLE_EQ(gain(), 0.5) << "no editor open: the key goes nowhere";

    unit->OnFxEditorAttach({0, reinterpret_cast<void*>(uintptr_t(window))});
    ASSERT_TRUE(unit->IsEditorOpen());
    struct Case {
        const char* what;
        ZVNEditorKey key;
        double normalizedGain; // "Gain" runs from 0 to 2
    };
    const Case cases[] = {
        {"g pressed", {true, u'g', 0, 0}, 0.25},
        {"G (Shift+g)", {true, u'G', 0, ZVNEditorKey::kShift}, 0.125},
        {"Control+g", {true, u'g', 0, ZVNEditorKey::kCommand}, 0.0625},
        {"g released", {false, u'g', 0, 0}, 0.375},
        {"up arrow", {true, 0, ZVNEditorKey::kUp, 0}, 0.75},
    };
    for (const Case& c : cases) {
        sendKey({true, u'x', 0, 0}); // a key the editor ignores changes nothing
        sendKey(c.key);
        EXPECT_NEAR(gain(), c.normalizedGain, 1e-6) << c.what;
    }

    unit->OnFxEditorClose();
    EXPECT_FALSE(unit->IsEditorOpen());
    const double before = gain();
    sendKey({true, 0, ZVNEditorKey::kUp, 0});
    EXPECT_DOUBLE_EQ(gain(), before) << "a closed editor takes no keys";
}

} // namespace
