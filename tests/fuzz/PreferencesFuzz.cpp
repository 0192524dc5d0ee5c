// Fuzz target: "Preferences.plist" as the preferences module reads it at
// start-up (HOME and the XDG folders point into the fuzzing process's own
// scratch folder; no engine module is made). A file that reads is written
// back when the module goes, and what was written reads back to the same
// tree; one that does not read is kept aside, never written over.
#include "CZVNDictionary.h"
#include "CZVNHostController.h"
#include "CZVNHostPreferences.h"
#include "CZVNPreferencesCfg.h"
#include "FuzzInputFile.h"
#include "ZVNEventVocabulary.h"

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        CZVNDictionary::SetErrorReporter([](const std::string&) {});
        const std::string scratch = kgfuzz::Folder();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            setenv(name, scratch.c_str(), 1);
        std::filesystem::create_directories(scratch + "Zelvorn/tonehost");
        return scratch + "Zelvorn/tonehost/";
    }();
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        fs::remove_all(entry.path(), ec);
    const std::string path = kgfuzz::WriteInput(data, size, "Zelvorn/tonehost/Preferences.plist");

    // What the file reads as on its own, for comparison.
    CZVNPreferencesCfg direct;
    const bool readable = direct.GetDictionary()->DeserializeFromFile(path) == 0;

    std::string live;
    {
        // One broker for the process (it is costly to make); modules come and go.
        static const auto broker = std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
        CZVNHostPreferences preferences(broker, "<dict><key>Preferences</key></dict>", ZVNEngineModuleFactory{});
        preferences.SetApplicationPath(kgfuzz::Folder() + "bin/tonehost");
        auto configuration = std::make_shared<CZVNPreferencesCfg>();
        preferences.Configure(configuration);
        live = kgfuzz::Compact(*configuration);
        broker->ProcessQueues();
    }
    if (!readable) {
        // The unreadable file was moved aside with its bytes, not lost.
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            kept = kept || (entry.path().filename() != "Preferences.plist" && fs::file_size(entry.path(), ec) == size);
        if (!kept)
            std::abort();
    }
    // What the module wrote reads back to the tree it had.
    CZVNPreferencesCfg back;
    if (back.GetDictionary()->DeserializeFromFile(path) != 0 || kgfuzz::Compact(back) != live)
        std::abort();
    return 0;
}
