// A VST 2 library and a VST 3 module that offer the same effect name, as
// many plug-in suites install them: a program reaches the one it was saved
// with, and never the other kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CZVNAudioBus.h"
#include "CZVNChainContent.h"
#include "CZVNChainContentCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNRenderEpoch.h"
#include "CZVNVST2PlugIn.h"
#include "CZVNVST3PlugIn.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "TempDir.h"
#include "Vst2TestBench.h"
#include "ZVNKeyAddress.h"

namespace fs = std::filesystem;

namespace {

/** The test gain as a VST 2 library and a VST 3 bundle in one scanned folder. */
class SameNameTwoKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        bench.host->SetScanHelper(KG_TONEHOST_SCAN);
        fs::copy_file(std::string(KG_VST2_FIXTURES) + "/KGTestGain.so", folder.path() / "KGTestGain.so");
        fs::copy(std::string(KG_VST3_FIXTURES) + "/KGTestGain.vst3", folder.path() / "KGTestGain.vst3",
                 fs::copy_options::recursive);
        bench.configuration->SetVSTFolders({folder.path().string()});
        bench.host->ScanPlugInFolders();
        ASSERT_EQ(bench.configuration->GetVSTListItems().size(), 2u);
        for (const auto& entry : bench.configuration->GetVSTListItems())
            ASSERT_EQ(std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry)->GetEffectName(), "KG Test Gain");
        bench.host->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));
    }

    kgtest::Vst2TestBench bench;
    kgtest::TempDir folder;
    const std::string vst2Path = folder.folder() + "KGTestGain.so";
    const std::string vst3Path = folder.folder() + "KGTestGain.vst3";
};

TEST_F(SameNameTwoKinds, EachProgramReachesTheKindItNames)
{
    struct Case {
        const char* key;
        const char* kind;
        std::string path;
        bool loads;
        bool vst3;
    };
    const Case cases[] = {
        {"a-older-program", "", "", true, false}, // no kind kept: the first listed, as before
        {"b-vst2", "VST 2", "", true, false},
        {"c-vst3", "VST 3", "", true, true},
        {"d-vst3-moved", "VST 3", "/gone/KGTestGain.vst3", true, true}, // moved: found again by kind
        {"e-path", "", vst3Path, true, true},
    };
    ZVNEffectModuleRequests requests;
    for (const Case& c : cases) {
        auto configuration = std::make_shared<CZVNEffectModuleCfg>();
        configuration->SetName("KG Test Gain");
        configuration->SetModuleKind(c.kind);
        configuration->SetModulePath(c.path);
        requests[c.key] = {c.key, configuration, nullptr};
    }
    bench.host->LoadPlugIns(requests);
    for (const Case& c : cases) {
        const auto& request = requests[c.key];
        ASSERT_TRUE(request.unit) << c.key;
        EXPECT_EQ(dynamic_cast<CZVNVST3PlugIn*>(request.unit.get()) != nullptr, c.vst3) << c.key;
        EXPECT_EQ(dynamic_cast<CZVNVST2PlugIn*>(request.unit.get()) != nullptr, !c.vst3) << c.key;
        // What the program keeps from now on.
        EXPECT_EQ(request.configuration->GetModuleKind(), c.vst3 ? "VST 3" : "VST 2") << c.key;
        EXPECT_EQ(request.configuration->GetModulePath(), c.vst3 ? vst3Path : vst2Path) << c.key;
    }
    EXPECT_TRUE(bench.window->errors.empty());

    // Without its kind listed, a program loads nothing rather than the other kind.
    fs::remove_all(folder.path() / "KGTestGain.vst3");
    bench.host->ScanPlugInFolders();
    ZVNEffectModuleRequests vst3Only;
    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    configuration->SetName("KG Test Gain");
    configuration->SetModuleKind("VST 3");
    configuration->SetModulePath(vst3Path);
    vst3Only["effect"] = {"effect", configuration, nullptr};
    bench.host->LoadPlugIns(vst3Only);
    EXPECT_FALSE(vst3Only["effect"].unit);
    EXPECT_EQ(bench.window->errors, (std::vector<std::string>{"Cannot find plug-in: KG Test Gain (VST 3)!"}));
}

/** A chain content with effect 0 as a program names it: the test gain, of
 *  `kind` in `path` where given. */
std::shared_ptr<CZVNChainContentCfg> ContentNaming(const std::string& kind, const std::string& path)
{
    auto effect = std::make_shared<CZVNEffectModuleCfg>();
    effect->SetName("KG Test Gain");
    effect->SetModuleKind(kind);
    effect->SetModulePath(path);
    auto content = std::make_shared<CZVNChainContentCfg>();
    content->GetEffectModules()[0] = effect;
    return content;
}

/** The index of the "Gain" parameter (0 to 2, normalised value x 2), which differs between the two kinds. */
int32_t GainIndex(IZVNAudioPlugIn& unit)
{
    for (int32_t i = 0; i < unit.GetParameterCount(); ++i)
        if (unit.GetParameterName(i) == "Gain")
            return i;
    return -1;
}

/** One block of 0.5 through the content; its last output sample. */
float Block(CZVNChainContent& content)
{
    CZVNAudioBus<float> work(0, 48000.0);
    CZVNAudioBus<float> destination(1, 48000.0);
    for (CZVNAudioBus<float>* bus : {&work, &destination})
        bus->Resize(2, 64, 64);
    for (uint32_t c = 0; c < 2; ++c)
        std::fill_n(work.GetBuffer(c)->GetSamples(), 64, 0.5f);
    CZVNRenderEpoch::Scope block;
    content.ProcessPlain(work, destination, {1.0f, 1.0f});
    return destination.GetBuffer(1)->GetSamples()[63];
}

// Loading a program into a running chain content: a unit stays only while
// its effect entry names the same plug-in module; the same name of another
// kind or file brings that plug-in, starting from its own defaults rather
// than the running unit's settings.
TEST_F(SameNameTwoKinds, AChainContentKeepsAUnitOnlyForTheModuleItWasLoadedFrom)
{
    struct Program {
        const char* kind;
        std::string path;
    };
    struct Case {
        const char* what;
        Program running, next;
        bool kept, vst3;
    };
    const std::string vst3Again = folder.folder() + "./KGTestGain.vst3/";
    const Case cases[] = {
        {"the VST 3 bundle after the VST 2 library", {"VST 2", vst2Path}, {"VST 3", vst3Path}, false, true},
        {"the VST 2 library after the VST 3 bundle", {"VST 3", vst3Path}, {"VST 2", vst2Path}, false, false},
        {"the VST 3 kind only", {"VST 2", vst2Path}, {"VST 3", ""}, false, true},
        {"the VST 3 bundle only", {"VST 2", vst2Path}, {"", vst3Path}, false, true},
        {"the same library again", {"VST 2", vst2Path}, {"VST 2", vst2Path}, true, false},
        {"the same bundle written another way", {"VST 3", vst3Path}, {"VST 3", vst3Again}, true, true},
        {"the name only (an older program)", {"VST 3", vst3Path}, {"", ""}, true, true},
        {"a moved bundle of the same kind", {"VST 3", vst3Path}, {"VST 3", "/gone/KGTestGain.vst3"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZVNChainContent content(bench.broker, MakeChainContentKeyAddress(0));
        const auto running = ContentNaming(c.running.kind, c.running.path);
        content.Configure(running);
        content.SetConfiguration(running);
        const auto before = content.GetUnit(0);
        ASSERT_TRUE(before) << bench.host->GetLastLoadError();
        ASSERT_EQ(dynamic_cast<CZVNVST3PlugIn*>(before.get()) != nullptr, std::string(c.running.kind) == "VST 3");
        // The running unit at half gain (normalised 0.25 of 0..2).
        ASSERT_EQ(before->SetParameter(GainIndex(*before), 0.25), 0);
        Block(content); // DPF's VST 3 build reports a change only after its next block
        ASSERT_FLOAT_EQ(Block(content), 0.25f);

        const auto next = ContentNaming(c.next.kind, c.next.path);
        content.SetConfiguration(next);
        const auto after = content.GetUnit(0);
        ASSERT_TRUE(after);
        EXPECT_EQ(after == before, c.kept);
        EXPECT_EQ(dynamic_cast<CZVNVST3PlugIn*>(after.get()) != nullptr, c.vst3);
        EXPECT_EQ(dynamic_cast<CZVNVST2PlugIn*>(after.get()) != nullptr, !c.vst3);
        Block(content);
        EXPECT_FLOAT_EQ(Block(content), c.kept ? 0.25f : 0.5f) << "a new unit starts at its own unity gain";
        // What the program keeps from now on is the module that runs.
        const auto& effect = static_cast<CZVNEffectModuleCfg&>(*next->GetEffectModules()[0]);
        EXPECT_EQ(effect.GetModuleKind(), c.vst3 ? "VST 3" : "VST 2");
        EXPECT_EQ(effect.GetModulePath(), c.vst3 ? vst3Path : vst2Path);
    }
    EXPECT_TRUE(bench.window->errors.empty());
}

} // namespace
