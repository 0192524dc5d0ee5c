// Fuzz target: the text of a configuration message as a network client sends
// it. Read into a message as the network module does; one that reads is
// applied, as a message no module takes, to the subtree of a whole
// configuration tree that its key address names. All or nothing: a data text
// that does not read leaves the tree as it was.
#include "CZVNApplicationCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDictionary.h"
#include "FuzzInputFile.h"
#include "CZVNSerializableClass.h"
#include "ZVNConfigAccess.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        CZVNDictionary::SetErrorReporter([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    auto message = std::make_shared<CZVNConfigMessage>();
    if (message->GetDictionary()->DeserializeFromString(std::string(reinterpret_cast<const char*>(data), size)) != 0)
        return 0;
    // What was read writes a text that reads back to the same message.
    const std::string text = kgfuzz::Compact(*message);
    CZVNConfigMessage back;
    if (back.GetDictionary()->DeserializeFromString(text) != 0 || kgfuzz::Compact(back) != text)
        std::abort();

    auto root = std::make_shared<CZVNApplicationCfg>();
    root->SetDefaults();
    auto target = std::dynamic_pointer_cast<CZVNSerializableClass>(ZVNResolveKeyAddress(root, message->GetKeyAddress()));
    if (!target)
        return 0;
    const std::string whole = kgfuzz::Compact(*root);
    const bool load = message->GetCommand() == CZVNConfigMessage::kLoad;
    if (ZVNApplyConfigText(*target, message->GetData(), load) != 0 && kgfuzz::Compact(*root) != whole)
        std::abort();
    kgfuzz::Compact(*root);
    return 0;
}
