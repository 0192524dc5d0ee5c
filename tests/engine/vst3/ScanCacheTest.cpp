// What a scan trusts of the stored plug-in list: a file is opened again
// whenever its date or its size moved (for a VST 3 bundle, its library's),
// and a list that names a file's plug-in or failure more than once was not
// written by a scan: the copies are dropped and the file is opened again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CZVNVSTFailedItemCfg.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "TempDir.h"
#include "Vst2TestBench.h"

namespace fs = std::filesystem;

namespace {

using CacheStrings = std::vector<std::string>;

const std::string kCacheVst2 = KG_VST2_FIXTURES;
const std::string kCacheVst3 = KG_VST3_FIXTURES;

// The library a bundle holds: where the scan reads the bundle's date and size.
fs::path BundleLibrary(const fs::path& bundle)
{
    return bundle / "Contents" / "x86_64-linux" / (bundle.stem().string() + ".so");
}

// Copies a bundle under another name, its library renamed to match.
void PlaceBundle(const std::string& fixture, const fs::path& bundle)
{
    fs::copy(kCacheVst3 + "/" + fixture + ".vst3", bundle, fs::copy_options::recursive);
    fs::rename(bundle / "Contents" / "x86_64-linux" / (fixture + ".so"), BundleLibrary(bundle));
}

// Moves a file's date by an hour, its content and size as they were.
void MoveDate(const fs::path& file)
{
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
}

template <class Item>
void Repeat(ZVNObjectVector& list, size_t copies)
{
    const auto first = std::dynamic_pointer_cast<Item>(list.front());
    for (size_t i = 0; i < copies; ++i) {
        auto copy = std::make_shared<Item>();
        *copy = *first;
        list.push_back(copy);
    }
}

CacheStrings Listed(const CZVNVSTHostCfg& configuration)
{
    CacheStrings found;
    for (const auto& entry : configuration.GetVSTListItems())
        found.push_back(std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry)->GetEffectName());
    for (const auto& entry : configuration.GetVSTFailedItems())
        found.push_back(
            "failed " +
            fs::path(std::dynamic_pointer_cast<CZVNVSTFailedItemCfg>(entry)->GetModulePath()).filename().string());
    return found;
}

TEST(ScanCache, AFileIsOpenedAgainWhenItsDateOrSizeMovedOrItsEntriesRepeat)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> place;
        // Changes the folder or the stored list between two scans.
        std::function<void(const fs::path&, CZVNVSTHostCfg&)> change;
        CacheStrings after;
    };
    const Case cases[] = {
        {"a library whose date moved, its size the same",
         [](const fs::path& f) { fs::copy_file(kCacheVst2 + "/KGRaw_pass.so", f / "Pass.so"); },
         [](const fs::path& f, CZVNVSTHostCfg&) { MoveDate(f / "Pass.so"); }, CacheStrings{"KG Raw Pass"}},
        {"a file that yielded no plug-in, whose date moved",
         [](const fs::path& f) { fs::copy_file(kCacheVst2 + "/KGRaw_bad_magic.so", f / "NoPlugIn.so"); },
         [](const fs::path& f, CZVNVSTHostCfg&) { MoveDate(f / "NoPlugIn.so"); }, CacheStrings{"failed NoPlugIn.so"}},
        {"a bundle whose library is replaced in place",
         [](const fs::path& f) { PlaceBundle("KGTestGain", f / "Fx.vst3"); },
         [](const fs::path& f, CZVNVSTHostCfg&) {
             // The bundle folder keeps its date: only the library inside tells.
             const auto folderDate = fs::last_write_time(f / "Fx.vst3");
             fs::copy_file(kCacheVst3 + "/KGTestLatency.vst3/Contents/x86_64-linux/KGTestLatency.so",
                           BundleLibrary(f / "Fx.vst3"), fs::copy_options::overwrite_existing);
             MoveDate(BundleLibrary(f / "Fx.vst3"));
             fs::last_write_time(f / "Fx.vst3", folderDate);
         },
         CacheStrings{"KG Test Latency"}},
        {"a bundle whose library's date moved, its size the same",
         [](const fs::path& f) { PlaceBundle("KGTestGain", f / "Fx.vst3"); },
         [](const fs::path& f, CZVNVSTHostCfg&) {
             const auto folderDate = fs::last_write_time(f / "Fx.vst3");
             MoveDate(BundleLibrary(f / "Fx.vst3"));
             fs::last_write_time(f / "Fx.vst3", folderDate);
         },
         CacheStrings{"KG Test Gain"}},
        {"a list naming one plug-in many times",
         [](const fs::path& f) { fs::copy_file(kCacheVst2 + "/KGRaw_pass.so", f / "Pass.so"); },
         [](const fs::path&, CZVNVSTHostCfg& c) { Repeat<CZVNVSTModuleListItemCfg>(c.GetVSTListItems(), 1000); },
         CacheStrings{"KG Raw Pass"}},
        {"a list naming one failure many times",
         [](const fs::path& f) { fs::copy_file(kCacheVst2 + "/KGRaw_bad_magic.so", f / "NoPlugIn.so"); },
         [](const fs::path&, CZVNVSTHostCfg& c) { Repeat<CZVNVSTFailedItemCfg>(c.GetVSTFailedItems(), 1000); },
         CacheStrings{"failed NoPlugIn.so"}},
    };
    for (const auto& c : cases) {
        kgtest::Vst2TestBench bench;
        bench.host->SetScanHelper(KG_TONEHOST_SCAN);
        kgtest::TempDir folder;
        c.place(folder.path());
        bench.configuration->SetVSTFolders({folder.path().string()});
        bench.host->ScanPlugInFolders();
        ASSERT_EQ(bench.host->GetProbeCount(), 1u) << c.name;
        bench.host->ScanPlugInFolders();
        ASSERT_EQ(bench.host->GetProbeCount(), 0u) << c.name << ": unchanged, it is not opened";

        c.change(folder.path(), *bench.configuration);
        bench.host->ScanPlugInFolders();
        EXPECT_EQ(bench.host->GetProbeCount(), 1u) << c.name;
        EXPECT_EQ(Listed(*bench.configuration), c.after) << c.name;
        bench.host->ScanPlugInFolders();
        EXPECT_EQ(bench.host->GetProbeCount(), 0u) << c.name << ": what the probe found is kept";
    }
}

} // namespace
