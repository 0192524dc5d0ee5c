// A VST 2 library and a VST 3 module that offer the same effect name, as
// many plug-in suites install them: a program reaches the one it was saved
// with, and never the other kind.
#include <gtest/gtest.h>

#include <filesystem>

#include "CZVNEffectModuleCfg.h"
#include "CZVNVST2PlugIn.h"
#include "CZVNVST3PlugIn.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "TempDir.h"
#include "Vst2TestBench.h"

namespace fs = std::filesystem;

namespace {

TEST(SameNameTwoKinds, EachProgramReachesTheKindItNames)
{
    kgtest::Vst2TestBench bench;
    bench.host->SetScanHelper(KG_TONEHOST_SCAN);
    kgtest::TempDir folder;
    fs::copy_file(std::string(KG_VST2_FIXTURES) + "/KGTestGain.so", folder.path() / "KGTestGain.so");
    fs::copy(std::string(KG_VST3_FIXTURES) + "/KGTestGain.vst3", folder.path() / "KGTestGain.vst3",
             fs::copy_options::recursive);
    const std::string vst2Path = folder.folder() + "KGTestGain.so";
    const std::string vst3Path = folder.folder() + "KGTestGain.vst3";
    bench.configuration->SetVSTFolders({folder.path().string()});
    bench.host->ScanPlugInFolders();
    ASSERT_EQ(bench.configuration->GetVSTListItems().size(), 2u);
    for (const auto& entry : bench.configuration->GetVSTListItems())
        ASSERT_EQ(std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry)->GetEffectName(), "KG Test Gain");
    bench.host->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));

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

} // namespace
