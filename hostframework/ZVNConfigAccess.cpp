#include "ZVNConfigAccess.h"

#include "CZVNASIOCfg.h"
#include "CZVNApplicationCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDINoteRoutesCfg.h"
#include "CZVNMIDIRoutesCfg.h"
#include "CZVNMessage.h"
#include "CZVNNetworkCfg.h"
#include "CZVNOfflineProcessorCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramBankCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNStateCfg.h"
#include "CZVNTrackingToolCfg.h"
#include "CZVNVSTHostCfg.h"
#include "PlistFormat.h"
#include "ZVNKeyAddress.h"

#include <tinyxml.h>

#include <exception>
#include <vector>

namespace {

using ConfigPtr = std::shared_ptr<IZVNConfiguration>;

const char* const kParameterHead = "<dict><key>Program</key><dict><key>Chain Contents</key><dict><key>Content ";
const char* const kParameterEffect = "</key><dict><key>Effect ";
const char* const kParameterIndex = "</key><dict><key>Parameters</key><dict><key>Parameter ";
const char* const kParameterTail = "</key></dict></dict></dict></dict></dict></dict>";

template <class T>
ConfigPtr AsConfig(const std::shared_ptr<T>& object)
{
    return std::dynamic_pointer_cast<IZVNConfiguration>(object);
}

// Whether `address` names the member stored under `key` ("<dict><key>KEY</key></dict>").
bool IsMemberAddress(const std::string& address, const std::string& key)
{
    return address == "<dict><key>" + key + "</key></dict>";
}

bool IsMemberAddress(const std::string&, zvncfg::Unstored)
{
    return false;
}

// The member of the preferences that `address` names: every stored member
// has the address of its key. Null when it names none (or that one is null).
ConfigPtr ResolvePreference(const CZVNPreferencesCfg& prefs, const std::string& address)
{
#define ZVN_RESOLVE_PREFERENCE(Type, Name, Key, Unset, Dflt)                                                           \
    if (IsMemberAddress(address, Key))                                                                                 \
        return AsConfig(prefs.Get##Name());
    ZVN_PREFERENCES_CFG_SETTINGS(ZVN_RESOLVE_PREFERENCE)
#undef ZVN_RESOLVE_PREFERENCE
    return nullptr;
}

ConfigPtr Entry(const ZVNObjectMap& map, int32_t index)
{
    auto found = map.find(index);
    return found == map.end() ? nullptr : AsConfig(found->second);
}

ConfigPtr ResolveNumbered(const CZVNProgramCfg& program, const std::string& address)
{
    int32_t a = 0;
    int32_t b = 0;
    const auto& chains = program.GetChainConfigs();
    const auto& contents = program.GetChainContents();
    const auto& routes = program.GetMIDIRoutes();
    if (ParseChainConfigKeyAddress(address, a))
        return chains ? Entry(chains->GetChainConfig(), a) : nullptr;
    if (ParseChainContentKeyAddress(address, a))
        return contents ? Entry(contents->GetChainContent(), a) : nullptr;
    if (ParseControlRouteKeyAddress(address, a))
        return routes && routes->GetControlRoutes() ? Entry(routes->GetControlRoutes()->GetRoutes(), a) : nullptr;
    if (ParseNoteRouteKeyAddress(address, a))
        return routes && routes->GetNoteRoutes() ? Entry(routes->GetNoteRoutes()->GetRoutes(), a) : nullptr;
    if (ParseChainContentEffectKeyAddress(address, a, b)) {
        auto content =
            contents ? std::dynamic_pointer_cast<CZVNChainContentCfg>(Entry(contents->GetChainContent(), a)) : nullptr;
        return content ? Entry(content->GetEffectModules(), b) : nullptr;
    }
    std::vector<int32_t> n;
    if (MatchNumberedText(address, {kParameterHead, kParameterEffect, kParameterIndex, kParameterTail}, n)) {
        auto content = contents
                           ? std::dynamic_pointer_cast<CZVNChainContentCfg>(Entry(contents->GetChainContent(), n[0]))
                           : nullptr;
        auto effect = content ? std::dynamic_pointer_cast<CZVNEffectModuleCfg>(Entry(content->GetEffectModules(), n[1]))
                              : nullptr;
        if (!effect || n[2] < 0 || size_t(n[2]) >= effect->GetParameters().size())
            return nullptr;
        return AsConfig(effect->GetParameters()[size_t(n[2])]);
    }
    return nullptr;
}

// Text reads go through the dictionary once before any text is parsed here,
// so the parser's process-wide white-space mode is settled first.
void SettleParser()
{
    static const bool settled = [] {
        CZVNMessage probe;
        return probe.GetDictionary()->DeserializeFromString("<dict></dict>") == 0;
    }();
    (void)settled;
}

bool Reads(CZVNSerializableClass& target, const std::string& text)
{
    SettleParser();
    try {
        zvnplist::CheckNesting(text);
        TiXmlDocument doc;
        doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        if (doc.Error())
            return false;
        const TiXmlElement* dict = doc.RootElement();
        if (!dict || dict->ValueStr() != "dict")
            return false;
        target.GetDictionary()->ApplyNode(*dict, false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::shared_ptr<IZVNConfiguration> ZVNResolveKeyAddress(const std::shared_ptr<IZVNConfiguration>& root,
                                                        const std::string& address)
{
    if (!root)
        return nullptr;
    if (address == "<dict></dict>")
        return root;
    const auto app = std::dynamic_pointer_cast<CZVNApplicationCfg>(root);
    if (!app)
        return nullptr;
    if (address == "<dict><key>Preferences</key></dict>")
        return AsConfig(app->GetPreferences());
    if (address == "<dict><key>Program Bank</key></dict>")
        return AsConfig(app->GetProgramBank());
    const auto& prefs = app->GetPreferences();
    if (!prefs)
        return nullptr;
    if (auto member = ResolvePreference(*prefs, address))
        return member;
    const auto& program = prefs->GetCurrentProgram();
    if (!program)
        return nullptr;
    const auto& routes = program->GetMIDIRoutes();
    if (address == "<dict><key>Program</key><dict><key>MIDI Routes</key></dict></dict>")
        return AsConfig(routes);
    if (address ==
        "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Control Routes</key></dict></dict></dict>")
        return routes ? AsConfig(routes->GetControlRoutes()) : nullptr;
    if (address ==
        "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Note Routes</key></dict></dict></dict>")
        return routes ? AsConfig(routes->GetNoteRoutes()) : nullptr;
    if (address == "<dict><key>Program</key><dict><key>Chain Configs</key></dict></dict>")
        return AsConfig(program->GetChainConfigs());
    if (address == "<dict><key>Program</key><dict><key>Chain Contents</key></dict></dict>")
        return AsConfig(program->GetChainContents());
    return ResolveNumbered(*program, address);
}

int32_t ZVNApplyConfigText(CZVNSerializableClass& target, const std::string& text, bool clearFirst)
{
    const auto dictionary = target.GetDictionary();
    if (clearFirst && !Reads(target, text)) {
        // Reading again reports the failure; it changes nothing.
        if (dictionary->DeserializeFromString(text) != 0)
            return 1;
    }
    if (clearFirst)
        target.Clear();
    return dictionary->DeserializeFromString(text);
}
