// Fuzz target: the program bank file as the program manager reads it at
// start-up and as the user loads it. A bank that reads is written back when
// the manager goes, and what was written reads back to the same bank; one
// that does not read leaves the bank the manager had.
#include "CZVNDictionary.h"
#include "CZVNHostController.h"
#include "CZVNProgramBankCfg.h"
#include "CZVNProgramManager.h"
#include "FuzzInputFile.h"
#include "ZVNEventVocabulary.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        CZVNDictionary::SetErrorReporter([](const std::string&) {});
        std::filesystem::create_directories(kgfuzz::Folder() + "bank");
        return kgfuzz::Folder() + "bank/";
    }();
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        fs::remove_all(entry.path(), ec);
    const std::string path = kgfuzz::WriteInput(data, size, "bank/Bank.plist");

    std::string live;
    {
        // One broker for the process (it is costly to make); modules come and go.
        static const auto broker = std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
        CZVNProgramManager manager(broker, "<dict><key>Program Bank</key></dict>");
        manager.SetBankPath(path);
        auto bank = std::make_shared<CZVNProgramBankCfg>();
        bank->SetDefaults();
        manager.Configure(bank);
        manager.SetConfiguration(bank);

        // Loading the same bytes again over what start-up made of them.
        const std::string before = kgfuzz::Compact(*bank);
        const std::string again = kgfuzz::WriteInput(data, size, "bank/Again.plist");
        if (manager.LoadBank(again) != 0 && kgfuzz::Compact(*bank) != before)
            std::abort(); // a refused bank changes nothing
        broker->ProcessQueues();
        live = kgfuzz::Compact(*bank);
    }
    // A bank the manager refused is left as it was; what it wrote reads
    // back to its bank.
    std::string written;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            written.append(buffer, n);
        std::fclose(f);
    } else {
        return 0;
    }
    if (written == std::string(reinterpret_cast<const char*>(data), size))
        return 0;
    CZVNProgramBankCfg back;
    if (back.GetDictionary()->DeserializeFromFile(path) != 0 || kgfuzz::Compact(back) != live)
        std::abort();
    return 0;
}
