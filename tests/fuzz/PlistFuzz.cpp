// Fuzz target: property-list text and files as tonehost reads them (a
// configuration message's compact text, a saved configuration file) into the
// whole configuration tree.
#include "CZVNApplicationCfg.h"
#include "CZVNDictionary.h"
#include "FuzzInputFile.h"

#include <cstdlib>
#include <string>

namespace {

/** A tree that was read writes a text that reads back to the same text. */
void CheckRoundTrip(const CZVNApplicationCfg& read)
{
    const std::string text = kgfuzz::Compact(read);
    CZVNApplicationCfg back;
    if (back.GetDictionary()->DeserializeFromString(text) != 0 || kgfuzz::Compact(back) != text)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        CZVNDictionary::SetErrorReporter([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        CZVNApplicationCfg cfg;
        const std::string before = kgfuzz::Compact(cfg);
        if (cfg.GetDictionary()->DeserializeFromString(text) == 0)
            CheckRoundTrip(cfg);
        else if (kgfuzz::Compact(cfg) != before)
            std::abort(); // a refused text changes nothing
    }
    {
        CZVNApplicationCfg cfg;
        const std::string path = kgfuzz::WriteInput(data, size, "fuzz.plist");
        if (cfg.GetDictionary()->DeserializeFromFile(path) == 0)
            CheckRoundTrip(cfg);
    }
    return 0;
}
