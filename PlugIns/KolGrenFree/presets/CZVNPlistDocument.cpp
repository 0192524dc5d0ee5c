#include "CZVNPlistDocument.h"

#include "CZVNDSPAlgInterface.h"
#include "PresetEntry.h"
#include "Utf8Util.h"
#include "platform/ReplacingFile.h"
#include "platform/WholeFile.h"
#include "platform/XmlNesting.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr char kDocTypeMarkup[] = "!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";
constexpr char kNumberOfPresetsKey[] = "Number of presets";
constexpr char kPresetNameKey[] = "Preset Name";
constexpr char kParametersKey[] = "Parameters";
// The preset file is about six elements deep. TinyXML descends once per
// level, so a file nested far deeper would overflow the host's stack.
constexpr int kMaxNesting = 256;

/** Parses a whole file's text as TinyXML's file loader does: the text ends
 *  at its first zero byte and "\r\n" and "\r" become "\n". The parser
 *  itself is handed a copy followed by zero bytes: when the text ends in a
 *  name on the lead byte of a multi-byte UTF-8 character, TinyXML steps over
 *  the character's length and reads up to three bytes past the end; the
 *  zeros keep that read inside the buffer and end the name there. */
bool ParseFileText(TiXmlDocument& document, const std::string& text)
{
    std::vector<char> buffer;
    buffer.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        if (text[i] == '\r') {
            buffer.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            buffer.push_back(text[i]);
        }
    }
    buffer.insert(buffer.end(), 8, '\0');
    document.Parse(buffer.data(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

bool IsElement(const TiXmlElement* e, const char* name)
{
    return e != nullptr && std::strcmp(e->Value(), name) == 0;
}

const char* TextOf(const TiXmlElement* e)
{
    const char* text = e != nullptr ? e->GetText() : nullptr;
    return text != nullptr ? text : "";
}

/** The element that stands for `key` in a property-list dictionary: the
 *  element right after the first "key" child whose text is `key`, when it is
 *  a `kind` element; null otherwise. */
TiXmlElement* DictValue(const TiXmlElement& dict, const char* key, const char* kind)
{
    for (const TiXmlElement* k = dict.FirstChildElement("key"); k != nullptr; k = k->NextSiblingElement("key")) {
        if (std::strcmp(TextOf(k), key) == 0) {
            const TiXmlElement* value = k->NextSiblingElement();
            return IsElement(value, kind) ? const_cast<TiXmlElement*>(value) : nullptr;
        }
    }
    return nullptr;
}

/** The values array of a preset dictionary: the one under "Parameters", or
 *  the first array when that key is missing. */
TiXmlElement* PresetArray(const TiXmlElement& presetDict)
{
    if (TiXmlElement* value = DictValue(presetDict, kParametersKey, "array"))
        return value;
    return const_cast<TiXmlElement*>(presetDict.FirstChildElement("array"));
}

/** The stored name of a preset dictionary (empty when it has none). */
std::string PresetName(const TiXmlElement& presetDict)
{
    return TextOf(DictValue(presetDict, kPresetNameKey, "string"));
}

/** The kind of element a key of the preset file must be followed by; null
 *  for keys the file does not define. */
const char* ExpectedKind(const char* key)
{
    if (std::strcmp(key, kNumberOfPresetsKey) == 0)
        return "integer";
    if (std::strcmp(key, kPresetNameKey) == 0)
        return "string";
    if (std::strcmp(key, kParametersKey) == 0)
        return "array";
    if (CZVNPlistDocument::ParsePresetNumber(key) >= 0 || std::strncmp(key, "Effect ", 7) == 0)
        return "dict";
    return nullptr;
}

/** Whether every dictionary under `element` pairs each key with a value, and
 *  each key the file defines with a value of its kind. A write into a file
 *  that breaks this would change an element taken for a value (a preset's key
 *  given the count as its text, say). */
bool PairsKeysWithValues(const TiXmlElement& element)
{
    const bool dict = IsElement(&element, "dict");
    const TiXmlElement* key = nullptr;
    for (const TiXmlElement* e = element.FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        if (dict) {
            if (key == nullptr) {
                if (!IsElement(e, "key"))
                    return false;
                key = e;
                continue;
            }
            const char* kind = ExpectedKind(TextOf(key));
            if (IsElement(e, "key") || (kind != nullptr && !IsElement(e, kind)))
                return false;
            key = nullptr;
        }
        if (!PairsKeysWithValues(*e))
            return false;
    }
    return key == nullptr;
}

/** Whether `text` loads into `document` as a preset file: not nested too
 *  deeply, well formed, and every dictionary's keys paired with values. */
bool LoadsAsPresetFile(TiXmlDocument& document, const std::string& text)
{
    if (!kg::platform::XmlNestsWithin(text, kMaxNesting) || !ParseFileText(document, text))
        return false;
    return document.RootElement() == nullptr || PairsKeysWithValues(*document.RootElement());
}

/** The text TinyXML writes for `document`, or false when it wrote none. */
bool PrintDocument(TiXmlDocument& document, std::string& text)
{
    char* bytes = nullptr;
    size_t length = 0;
    std::FILE* memory = open_memstream(&bytes, &length);
    if (memory == nullptr)
        return false;
    const bool printed = document.SaveFile(memory);
    const bool closed = std::fclose(memory) == 0;
    if (printed && closed && bytes != nullptr)
        text.assign(bytes, length);
    std::free(bytes);
    return printed && closed;
}

/** A preset value as stored: the whole text as a finite number. An empty
 *  value or one that is not a number reads as before (-1 and 0, which the
 *  algorithm clamps into range); "nan" or "inf" is none. */
bool ReadPresetValue(const char* text, float& out)
{
    const double v = std::strtod(text != nullptr ? text : "-1", nullptr);
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38)
        return false;
    out = static_cast<float>(v);
    return true;
}

/** Reads the stored preset `presetDict` (null: none) when it can be applied
 *  to an algorithm of `parameterCount` parameters: it has keys, a values
 *  array, one value per parameter and every value a number. A preset that
 *  fails any of these would be listed but never change the sound. */
bool ReadUsablePreset(const TiXmlElement* presetDict, size_t parameterCount, std::string& name,
                      std::vector<float>& values)
{
    if (presetDict == nullptr || presetDict->FirstChildElement("key") == nullptr)
        return false;
    const TiXmlElement* array = PresetArray(*presetDict);
    if (array == nullptr)
        return false;
    for (const TiXmlElement* v = array->FirstChildElement("real"); v != nullptr; v = v->NextSiblingElement()) {
        float value = 0.0f;
        if (values.size() == parameterCount || !ReadPresetValue(v->GetText(), value))
            return false;
        values.push_back(value);
    }
    name = PresetName(*presetDict);
    return values.size() == parameterCount;
}

/** The dictionary that belongs to a key: the element right after it, when
 *  that is a "dict". */
TiXmlElement* DictAfter(const TiXmlElement& key)
{
    TiXmlElement* next = const_cast<TiXmlElement*>(key.NextSiblingElement());
    return IsElement(next, "dict") ? next : nullptr;
}

std::string FormatPresetKey(int32_t number)
{
    char text[32];
    std::snprintf(text, sizeof text, "Preset %03d", number);
    return text;
}

int32_t UserPresetCount(const CZVNDSPAlgInterface& algorithm)
{
    return static_cast<int32_t>(algorithm.GetPresets().size()) - CZVNPlistDocument::CountBuiltInPresets(algorithm);
}

} // namespace

CZVNPlistDocument::CZVNPlistDocument() = default;
CZVNPlistDocument::~CZVNPlistDocument() = default;

int32_t CZVNPlistDocument::OpenOrCreate(const std::string& path)
{
    path_ = path;
    document_ = std::make_unique<TiXmlDocument>(path.c_str());
    readProblem_.clear();
    try {
        UTF16FromUTF8(path); // a name that is not UTF-8 is refused, as every file name here
    } catch (const utf8util::utf8_conversion_error&) {
        return kOpenFailed;
    }

    const kg::platform::WholeFile file = kg::platform::ReadWholeFile(path, kMaxFileBytes);
    if (file.Read()) {
        // An empty file holds no presets: the first save writes the skeleton
        // and the preset into it.
        if (file.text.empty()) {
            BuildSkeleton(1.0f);
            return kLoaded;
        }
        if (LoadsAsPresetFile(*document_, file.text))
            return kLoaded;
        // Keep nothing of a half-parsed file, so that no write can reach it.
        document_ = std::make_unique<TiXmlDocument>(path.c_str());
        return kOpenFailed;
    }
    // Only a file that is not there is created; one that exists but is not
    // read (permissions, a folder, device or pipe of that name, a file too
    // large) stays as it is.
    if (!file.missing) {
        readProblem_ = file.problem;
        return kOpenFailed;
    }
    return CreateEmpty(path, 1.0f) ? kCreated : kOpenFailed;
}

bool CZVNPlistDocument::CreateEmpty(const std::string& path, float version)
{
    if (!document_)
        document_ = std::make_unique<TiXmlDocument>(path.c_str());
    path_ = path;
    BuildSkeleton(version);
    return Save();
}

void CZVNPlistDocument::BuildSkeleton(float version)
{
    document_->Clear();
    document_->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* doctype = new TiXmlUnknown();
    doctype->SetValue(kDocTypeMarkup);
    document_->LinkEndChild(doctype);
    auto* plist = new TiXmlElement("plist");
    char versionText[32];
    std::snprintf(versionText, sizeof versionText, "%#.1f", static_cast<double>(version));
    plist->SetAttribute("version", versionText);
    plist->LinkEndChild(new TiXmlElement("dict"));
    document_->LinkEndChild(plist);
}

TiXmlElement* CZVNPlistDocument::RootDict() const
{
    if (!document_)
        return nullptr;
    TiXmlElement* root = document_->RootElement();
    if (!IsElement(root, "plist"))
        return nullptr;
    return root->FirstChildElement("dict");
}

TiXmlElement* CZVNPlistDocument::FindEffectDict(const std::string& effectKey, TiXmlElement** keyOut) const
{
    TiXmlElement* root = RootDict();
    if (root == nullptr)
        return nullptr;
    for (TiXmlElement* k = root->FirstChildElement("key"); k != nullptr; k = k->NextSiblingElement("key")) {
        if (effectKey == TextOf(k)) {
            if (keyOut != nullptr)
                *keyOut = k;
            return DictAfter(*k);
        }
    }
    return nullptr;
}

int32_t CZVNPlistDocument::LoadPresets(CZVNDSPAlgInterface& algorithm) const
{
    const TiXmlElement* effect = FindEffectDict(MakeEffectKey(algorithm.GetTag()));
    if (effect == nullptr)
        return 0;

    const auto parameterCount = static_cast<size_t>(algorithm.GetParameterCount());
    int32_t added = 0;
    for (const TiXmlElement* k = effect->FirstChildElement("key"); k != nullptr; k = k->NextSiblingElement("key")) {
        if (ParsePresetNumber(k->GetText()) < 0)
            continue;
        // A preset that cannot be applied is passed over; it stays in the file.
        std::string name;
        std::vector<float> values;
        if (!ReadUsablePreset(DictAfter(*k), parameterCount, name, values))
            continue;
        const auto& presets = algorithm.GetPresets();
        const int32_t key = presets.empty() ? 0 : presets.rbegin()->first + 1;
        algorithm.AddPreset(key, std::make_unique<PresetEntry>(std::move(name), std::move(values), false));
        ++added;
    }
    return added;
}

bool CZVNPlistDocument::StorePreset(const PresetEntry& entry, const CZVNDSPAlgInterface& algorithm, bool overwrite)
{
    TiXmlElement* root = RootDict();
    if (root == nullptr)
        return false;
    // A save that fails leaves the document as it was, so no later save
    // writes the preset the user was told was not saved.
    const TiXmlDocument before(*document_);
    const std::string effectKey = MakeEffectKey(algorithm.GetTag());
    const int32_t userCount = UserPresetCount(algorithm);

    TiXmlElement* effect = FindEffectDict(effectKey);
    if (effect != nullptr) {
        if (TiXmlElement* count = DictValue(*effect, kNumberOfPresetsKey, "integer"))
            SetIntegerText(*count, userCount);
    } else {
        AppendKey(*root, effectKey);
        auto* dict = new TiXmlElement("dict");
        AppendKey(*dict, kNumberOfPresetsKey);
        AppendInteger(*dict, userCount);
        root->LinkEndChild(dict);
        effect = dict;
    }
    WritePresetDict(*effect, entry, overwrite);
    if (Save())
        return true;
    *document_ = before;
    return false;
}

bool CZVNPlistDocument::WritePresetDict(TiXmlElement& effectDict, const PresetEntry& entry, bool overwrite)
{
    int32_t highest = 0;
    for (TiXmlElement* k = effectDict.FirstChildElement("key"); k != nullptr; k = k->NextSiblingElement("key")) {
        const int32_t number = ParsePresetNumber(k->GetText());
        if (number < 0)
            continue;
        highest = std::max(highest, number);
        TiXmlElement* dict = DictAfter(*k);
        if (overwrite && dict != nullptr && PresetName(*dict) == entry.GetName()) {
            // The new values take the old array's place, so that its key
            // still stands right before it.
            TiXmlElement holder("dict");
            const TiXmlElement* fresh = AppendValues(holder, entry);
            if (TiXmlElement* old = PresetArray(*dict)) {
                dict->ReplaceChild(old, *fresh);
            } else {
                AppendKey(*dict, kParametersKey);
                dict->InsertEndChild(*fresh);
            }
            return true;
        }
    }
    // A number above every number in use: a file with gaps or edited numbers
    // never gets two presets of the same key.
    AppendKey(effectDict, FormatPresetKey(highest + 1));
    auto* dict = new TiXmlElement("dict");
    AppendKey(*dict, kPresetNameKey);
    AppendString(*dict, entry.GetName());
    AppendKey(*dict, kParametersKey);
    AppendValues(*dict, entry);
    effectDict.LinkEndChild(dict);
    return true;
}

bool CZVNPlistDocument::RemoveEffectEntry(const CZVNDSPAlgInterface& algorithm)
{
    TiXmlElement* root = RootDict();
    if (root == nullptr)
        return false;
    TiXmlElement* key = nullptr;
    TiXmlElement* dict = FindEffectDict(MakeEffectKey(algorithm.GetTag()), &key);
    if (key == nullptr)
        return false;
    if (dict != nullptr)
        root->RemoveChild(dict);
    root->RemoveChild(key);
    return Save();
}

bool CZVNPlistDocument::ReplaceEffectPresets(const CZVNDSPAlgInterface& algorithm)
{
    TiXmlElement* root = RootDict();
    if (root == nullptr)
        return false;
    const std::string effectKey = MakeEffectKey(algorithm.GetTag());
    TiXmlElement* key = nullptr;
    TiXmlElement* dict = FindEffectDict(effectKey, &key);
    // The presets that reading passed over are not in the list: they are
    // carried over as they are.
    std::vector<std::unique_ptr<TiXmlNode>> passedOver;
    if (dict != nullptr) {
        const auto parameterCount = static_cast<size_t>(algorithm.GetParameterCount());
        for (const TiXmlElement* k = dict->FirstChildElement("key"); k != nullptr; k = k->NextSiblingElement("key")) {
            const TiXmlElement* preset = DictAfter(*k);
            std::string name;
            std::vector<float> values;
            if (ParsePresetNumber(k->GetText()) >= 0 && preset != nullptr &&
                !ReadUsablePreset(preset, parameterCount, name, values))
                passedOver.emplace_back(preset->Clone());
        }
        root->RemoveChild(dict);
    }
    if (key != nullptr)
        root->RemoveChild(key);
    const int32_t userCount = UserPresetCount(algorithm);
    if (userCount > 0 || !passedOver.empty()) {
        AppendKey(*root, effectKey);
        auto* effect = new TiXmlElement("dict");
        AppendKey(*effect, kNumberOfPresetsKey);
        AppendInteger(*effect, userCount);
        root->LinkEndChild(effect);
        for (const auto& [k, preset] : algorithm.GetPresets())
            if (preset && !preset->IsBuiltIn())
                WritePresetDict(*effect, *preset, false);
        int32_t number = userCount;
        for (auto& preset : passedOver) {
            AppendKey(*effect, FormatPresetKey(++number));
            effect->LinkEndChild(preset.release());
        }
    }
    return Save();
}

bool CZVNPlistDocument::Save()
{
    if (!document_ || path_.empty())
        return false;
    // The new text must load again before it replaces the file: TinyXML can
    // write what it cannot read back (an XML declaration inside the file
    // whose value holds bytes that are no UTF-8 is one), and a file that no
    // longer loads would lose every preset in it.
    std::string text;
    TiXmlDocument check;
    if (!PrintDocument(*document_, text) || !LoadsAsPresetFile(check, text))
        return false;
    // Write a sibling file first and rename it over the old one, so that a
    // failed or interrupted write never leaves a truncated preset file.
    try {
        UTF16FromUTF8(path_); // a name that is not UTF-8 is refused, as every file name here
    } catch (const utf8util::utf8_conversion_error&) {
        return false;
    }
    const std::filesystem::path target = std::filesystem::u8path(path_);
    return kg::platform::WriteReplacing(target, kg::platform::ProcessTemporaryFor(target), [&text](std::FILE* file) {
               return std::fwrite(text.data(), 1, text.size(), file) == text.size();
           }) == kg::platform::ReplaceResult::Saved;
}

std::string CZVNPlistDocument::MakeEffectKey(uint32_t tag)
{
    std::string key = "Effect ";
    for (int shift = 24; shift >= 0; shift -= 8)
        key.push_back(static_cast<char>((tag >> shift) & 0xFF));
    return key;
}

int32_t CZVNPlistDocument::CountBuiltInPresets(const CZVNDSPAlgInterface& algorithm)
{
    int32_t count = 0;
    for (const auto& [key, preset] : algorithm.GetPresets())
        if (preset && preset->IsBuiltIn())
            ++count;
    return count;
}

int32_t CZVNPlistDocument::ParsePresetNumber(const char* text)
{
    // The whole number is read, not only three digits: "Preset 1000" must not
    // read as 100, or numbering past 999 would repeat keys.
    int number = -1;
    if (text == nullptr || std::sscanf(text, "Preset %d", &number) != 1 || number <= -1)
        return -1;
    return number;
}

TiXmlElement* CZVNPlistDocument::AppendKey(TiXmlElement& parent, const std::string& text)
{
    auto* e = new TiXmlElement("key");
    e->LinkEndChild(new TiXmlText(text.c_str()));
    parent.LinkEndChild(e);
    return e;
}

TiXmlElement* CZVNPlistDocument::AppendString(TiXmlElement& parent, const std::string& text)
{
    auto* e = new TiXmlElement("string");
    e->LinkEndChild(new TiXmlText(text.c_str()));
    parent.LinkEndChild(e);
    return e;
}

TiXmlElement* CZVNPlistDocument::AppendInteger(TiXmlElement& parent, int32_t value)
{
    auto* e = new TiXmlElement("integer");
    SetIntegerText(*e, value);
    parent.LinkEndChild(e);
    return e;
}

TiXmlElement* CZVNPlistDocument::AppendReal(TiXmlElement& parent, float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.20g", static_cast<double>(value));
    auto* e = new TiXmlElement("real");
    e->LinkEndChild(new TiXmlText(text));
    parent.LinkEndChild(e);
    return e;
}

void CZVNPlistDocument::SetIntegerText(TiXmlElement& element, int32_t value)
{
    element.Clear();
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    element.LinkEndChild(new TiXmlText(text));
}

TiXmlElement* CZVNPlistDocument::AppendValues(TiXmlElement& parent, const PresetEntry& entry)
{
    auto* array = new TiXmlElement("array");
    for (float v : entry.GetValues())
        AppendReal(*array, v);
    parent.LinkEndChild(array);
    return array;
}
