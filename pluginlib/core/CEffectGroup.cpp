/*
 * Answers the host's group-level queries for one effect product from the names and codes set by
 * DefineManufacturer and DefineProduct. Names go out as Pascal strings, and the manufacturer name
 * is picked from line-feed separated variants. Settings chunks are stamped with the product number
 * and manufacturer id on the way out and refused on the way in when the id differs; the rest of
 * each chunk call goes to CProcessGroup. Stem-format checks look for the registered effect type
 * that matches a channel layout and write its ids into the caller's spec.
 */
#include "CEffectGroup.h"

#include <cstdio>
#include <cstring>

#include "CDAEError.h"
#include "CEffectType.h"
#include "LibraryErrors.h"
#include "SFicPlugInChunk.h"
#include "platform/FourCC.h"

namespace {

// Fields are read and written through memcpy, so offsets need not be aligned; values stay in host
// byte order.
uint32_t ReadWord(const void* record, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, 4);
    return value;
}

void WriteWord(void* record, size_t offset, uint32_t value)
{
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, 4);
}

// Of the line-feed separated variants, the first that fits, else the last
// cut to the length.
std::string PickVariant(const std::string& names, size_t maxLength)
{
    // For "Longname Audio\nLA" and a limit of 10, the first variant (14 characters) is too long
    // and "LA" is returned. When no variant fits, the last one is cut to the limit. An empty
    // string answers empty.
    std::string last;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find('\n', start);
        if (end == std::string::npos)
            end = names.size();
        last = names.substr(start, end - start);
        if (last.size() <= maxLength)
            return last;
        start = end + 1;
    }
    return last.substr(0, maxLength);
}

// Writes a length byte and then at most 255 characters with no terminator, so the buffer needs 256
// bytes.
void WritePascal(char* buffer, const std::string& text)
{
    const size_t length = std::min<size_t>(text.size(), 255);
    buffer[0] = static_cast<char>(length);
    std::memcpy(buffer + 1, text.data(), length);
}

} // namespace

CEffectGroup::CEffectGroup() = default;
CEffectGroup::~CEffectGroup() = default;

// The name may hold several line-feed separated variants, from which PickVariant chooses.
void CEffectGroup::DefineManufacturer(const char* name, uint32_t id)
{
    manufacturerName = name;
    manufacturerId = id;
}

void CEffectGroup::DefineProduct(const char* name, int32_t number)
{
    productName = name;
    productNumber = number;
}

void CEffectGroup::AddEffectType(CEffectType* type)
{
    AddProcessType(type);
}

void CEffectGroup::GetSDSBaseName(char* name)
{
    // Built on the first call only, so later changes to the names or number leave it as it was.
    // Manufacturer "LA", product "Verb" and number 3 give "Plug-Ins/LA/Verb/3".
    if (sdsBaseName.empty()) {
        sdsBaseName = "Plug-Ins/" + PickVariant(manufacturerName, 127) + "/" + productName.substr(0, 127) + "/" +
                      std::to_string(productNumber);
    }
    // At most 255 characters plus a terminator are written, so `name` needs 256 bytes.
    const size_t length = std::min<size_t>(sdsBaseName.size(), 255);
    std::memcpy(name, sdsBaseName.data(), length);
    name[length] = 0;
}

int32_t CEffectGroup::Op11(int32_t maxLength, char* name)
{
    // The limit is clamped to 0..255, so a negative limit gives an empty name.
    WritePascal(name, PickVariant(manufacturerName, size_t(std::max(0, std::min(maxLength, 255)))));
    return 0;
}

int32_t CEffectGroup::GetGroupName(char* name, int16_t maxLength)
{
    WritePascal(name, productName.substr(0, size_t(std::max<int16_t>(0, std::min<int16_t>(maxLength, 255)))));
    return 0;
}

int32_t CEffectGroup::GetPlugInIds(int32_t typeNumber, uint32_t* manufacturer, uint32_t* second, uint32_t* typeIdOut)
{
    // An unknown or non-effect type number returns -77 and leaves all three outputs untouched.
    auto* type = dynamic_cast<CEffectType*>(FindProcessTypeByShortId(typeNumber));
    if (type == nullptr)
        return -77;
    *typeIdOut = type->GetId();
    *second = type->GetSecondCode();
    *manufacturer = manufacturerId;
    return 0;
}

int32_t CEffectGroup::GetChunk(uint32_t typeId, int32_t instance, uint32_t id, SFicPlugInChunk* chunk)
{
    // The product number goes at byte 4 and the manufacturer id at byte 8 before the base fills
    // the chunk. SetChunk and CompareChunk check the same word at byte 8.
    WriteWord(chunk, 4, static_cast<uint32_t>(productNumber));
    WriteWord(chunk, 8, manufacturerId);
    return CProcessGroup::GetChunk(typeId, instance, id, chunk);
}

int32_t CEffectGroup::SetChunk(uint32_t typeId, int32_t instance, uint32_t id, SFicPlugInChunk* chunk)
{
    // A chunk stamped with a different manufacturer id is refused without reaching the base.
    if (ReadWord(chunk, 8) != manufacturerId)
        return LibraryError::kChunkNotSupported;
    return CProcessGroup::SetChunk(typeId, instance, id, chunk);
}

int32_t CEffectGroup::CompareChunk(uint32_t typeId, int32_t instance, SFicPlugInChunk* chunk, uint8_t* equal)
{
    if (ReadWord(chunk, 8) != manufacturerId)
        return LibraryError::kChunkNotSupported;
    return CProcessGroup::CompareChunk(typeId, instance, chunk, equal);
}

int32_t CEffectGroup::CheckStemFormat(SFicPlugInSpec* spec, int32_t a, int32_t b)
{
    auto* type = dynamic_cast<CEffectType*>(LookupProcessType(ReadWord(spec, 40)));
    if (type == nullptr)
        return LibraryError::kStemFormatNotHandled;
    int32_t word = 0;
    int32_t inputs = a;
    int32_t outputs = b;
    // When a is -3, b is the type word and the counts come from the type. Otherwise a and b are
    // the counts and the word comes from the type.
    if (a != -3) {
        type->GetTypeWord(&word);
    } else {
        word = b;
        inputs = type->GetInputChannelCount();
        outputs = type->GetOutputChannelCount();
    }
    // Only one or two channels each way are searched, and any other count answers 0 at once. For 2
    // in and 1 out, the formats passed are 1 and 0.
    if (inputs < 1 || inputs > 2 || outputs < 1 || outputs > 2)
        return 0;
    return FindMatchingEffectType(spec, word, inputs, outputs, inputs - 1, outputs == 2 ? 1 : 0);
}

int32_t CEffectGroup::FindMatchingEffectType(SFicPlugInSpec* spec, int32_t word, int32_t inputs, int32_t outputs,
                                             int32_t inputFormat, int32_t outputFormat)
{
    // The word at offset 32 must be this group's manufacturer id. The type named at offset 40 is
    // the reference whose fixed tag every candidate must share.
    auto* reference = dynamic_cast<CEffectType*>(LookupProcessType(ReadWord(spec, 40)));
    if (ReadWord(spec, 32) != manufacturerId || reference == nullptr)
        return LibraryError::kStemFormatNotHandled;
    int16_t count = 0;
    GetProcessTypeCount(&count);
    if (count < 1)
        return LibraryError::kStemFormatNotHandled;
    for (int32_t shortId = 1; shortId <= count; ++shortId) {
        auto* type = dynamic_cast<CEffectType*>(FindProcessTypeByShortId(shortId));
        if (type == nullptr)
            continue;
        // Each candidate's ids are written into the spec before it is tested. On a match the spec
        // names that type; on no match it is left naming the last candidate rather than the
        // reference.
        WriteWord(spec, 40, type->GetId());
        WriteWord(spec, 36, type->GetSecondCode());
        int32_t kind = 0;
        type->GetTypeWord(&kind);
        bool match = type->GetFixedTag() == reference->GetFixedTag() && kind == word &&
                     type->GetInputStemFormat() == inputFormat && type->GetOutputStemFormat() == outputFormat;
        // Channel counts are compared only when a format is -1, which CheckStemFormat never
        // passes.
        if (match && (inputFormat == -1 || outputFormat == -1))
            match = type->GetInputChannelCount() == inputs && type->GetOutputChannelCount() == outputs;
        if (match)
            return 0;
    }
    return LibraryError::kStemFormatNotHandled;
}

int32_t CEffectGroup::Gestalt(uint32_t typeId, int32_t option, int32_t* value)
{
    // For option 28 the incoming value is read as a four-character code: "midi" answers 2 and any
    // other code answers 0.
    if (option == 28) {
        *value = static_cast<uint32_t>(*value) == kg::FourCC("midi") ? 2 : 0;
        return 0;
    }
    // Options added with AddGroupOption start from 0 and are answered by the base; every other
    // option answers 1.
    if (groupOptions.count(option) != 0) {
        *value = 0;
        return CProcessGroup::Gestalt(typeId, option, value);
    }
    *value = 1;
    return 0;
}

void CEffectGroup::CreateProcessTypes()
{
    // Type creation is left to the product's CheckDataFiles.
    CheckDataFiles();
}
