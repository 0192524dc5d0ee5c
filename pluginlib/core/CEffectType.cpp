/*
 * Describes one effect type to the host. The constructor and the Define calls fill ids, stem
 * formats, channel counts, names and the set of gestalt selectors, and the host's queries read
 * those fields back. Stem formats map to channel counts through a fixed table, and an out-of-range
 * format throws. Settings chunks are stamped with the type's codes on the way out. On the way in
 * they are refused with kChunkNotSupported when their word at byte 12 is not secondCode, before
 * the base type sees them.
 */
#include "CEffectType.h"

#include <cstring>

#include "CDAEError.h"
#include "CEffectProcess.h"
#include "CProcess.h"
#include "DsiBindings.h"
#include "LibraryErrors.h"
#include "SFicPlugInChunk.h"
#include "platform/FourCC.h"

namespace {

// Formats 0 to 10 index the table directly, e.g. format 1 gives 2 channels and format 10 gives 8;
// anything else throws.
int32_t StemChannels(int32_t format)
{
    static constexpr int32_t kChannels[11] = {1, 2, 3, 4, 4, 5, 6, 6, 7, 7, 8};
    if (format < 0 || format > 10)
        throw CDAEError(LibraryError::kOther);
    return kChannels[format];
}

// Copies byte by byte so a word can be written at any offset regardless of alignment.
void WriteWord(SFicPlugInChunk* chunk, size_t offset, uint32_t value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(chunk) + offset, &value, 4);
}

uint32_t ReadWord(const SFicPlugInChunk* chunk, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(chunk) + offset, 4);
    return value;
}

} // namespace

CEffectType::CEffectType(uint32_t typeIdIn, uint32_t secondCodeIn, uint32_t kind, int32_t gestalt21)
    : typeId(typeIdIn), secondCode(secondCodeIn), fixedTag(kg::FourCC("DIrg")), gestalt21Answer(gestalt21)
{
    typeKind = kind;
}

void CEffectType::DefineStemFormats(int32_t inputFormat, int32_t outputFormat, int32_t third)
{
    gestaltSet.insert(29);
    // A format of -1 leaves the channel count as it was but is still recorded as the format.
    if (inputFormat != -1)
        inputChannels = StemChannels(inputFormat);
    if (outputFormat != -1)
        outputChannels = StemChannels(outputFormat);
    inputStemFormat = inputFormat;
    outputStemFormat = outputFormat;
    stemWord3 = third;
}

void CEffectType::DefineChannelCounts(int32_t inputs, int32_t outputs)
{
    gestaltSet.insert(29);
    inputStemFormat = outputStemFormat = -1;
    stemWord3 = 0;
    inputChannels = inputs;
    outputChannels = outputs;
}

void CEffectType::AddGestalt(int32_t selector)
{
    gestaltSet.insert(selector);
    // Adding selector 41 also adds selector 30.
    if (selector == 41)
        gestaltSet.insert(30);
}

int32_t CEffectType::Op24(int32_t instance, EventRecord* value)
{
    auto* process = dynamic_cast<CEffectProcess*>(FindProcess(instance));
    if (process == nullptr)
        return kNoProcess;
    return process->EffectOp17(static_cast<int32_t>(reinterpret_cast<intptr_t>(value)));
}

int32_t CEffectType::GetName(int32_t maxLength, char* name)
{
    // The limit is clamped to 0..255 so the chosen length fits in the leading count byte.
    const int32_t limit = std::max(0, std::min(maxLength, 255));
    std::string chosen;
    bool found = false;
    size_t start = 0;
    std::string last;
    // Takes the line-feed separated variants in order and keeps the first that fits the limit,
    // e.g. "Long Name\nShort" with a limit of 5 picks "Short". If none fits, the last variant is
    // cut to the limit. Because of the <=, a trailing line feed or an empty typeName yields a
    // final empty variant, which always fits.
    while (start <= typeName.size()) {
        size_t end = typeName.find('\n', start);
        if (end == std::string::npos)
            end = typeName.size();
        last = typeName.substr(start, end - start);
        if (!found && static_cast<int32_t>(last.size()) <= limit) {
            chosen = last;
            found = true;
        }
        start = end + 1;
    }
    if (!found)
        chosen = last.substr(0, size_t(limit));
    // Pascal form: a count byte, then the characters, with no terminator.
    name[0] = static_cast<char>(chosen.size());
    std::memcpy(name + 1, chosen.data(), chosen.size());
    return 0;
}

int32_t CEffectType::GetTypeId(int32_t* id)
{
    *id = static_cast<int32_t>(typeId);
    return 0;
}

int32_t CEffectType::GetDefaultTriple(int32_t, SFicPlugInStemFormats* triple)
{
    // The triple is filled as three consecutive 32-bit words.
    auto* words = reinterpret_cast<int32_t*>(triple);
    words[0] = inputStemFormat;
    words[1] = outputStemFormat;
    words[2] = stemWord3;
    return 0;
}

int32_t CEffectType::GetInputChannels(int32_t, int16_t* count)
{
    *count = static_cast<int16_t>(inputChannels);
    return 0;
}

int32_t CEffectType::GetOutputChannels(int32_t, int16_t* count)
{
    *count = static_cast<int16_t>(outputChannels);
    return 0;
}

int32_t CEffectType::GetChunk(int32_t instance, uint32_t id, SFicPlugInChunk* chunk)
{
    // Bytes 12 to 27 receive secondCode, typeId, the chunk id and a zero word before the base type
    // handles the chunk.
    WriteWord(chunk, 12, secondCode);
    WriteWord(chunk, 16, typeId);
    WriteWord(chunk, 20, id);
    WriteWord(chunk, 24, 0);
    return CProcessType::GetChunk(instance, id, chunk);
}

int32_t CEffectType::SetChunk(int32_t instance, uint32_t id, SFicPlugInChunk* chunk)
{
    // A chunk stamped by another type is refused before the base type reads it.
    if (ReadWord(chunk, 12) != secondCode)
        return LibraryError::kChunkNotSupported;
    return CProcessType::SetChunk(instance, id, chunk);
}

int32_t CEffectType::CompareChunk(int32_t instance, SFicPlugInChunk* chunk, uint8_t* equal)
{
    if (ReadWord(chunk, 12) != secondCode)
        return LibraryError::kChunkNotSupported;
    return CProcessType::CompareChunk(instance, chunk, equal);
}

int32_t CEffectType::Gestalt(int32_t selector, int32_t* answer)
{
    // Selector 21 answers the constructor's value. Selector 32 picks an allocation word: word 0
    // when typeWord is nonzero. With card 29 and DSP cards present, it answers word 3 if word 4 is
    // 1 and word 4 otherwise. When no case matches, *answer is left as it was. Other selectors in
    // the set answer 1, except selector 5, which answers inputChannels + 1; selectors outside the
    // set answer 0.
    if (selector == 21) {
        *answer = gestalt21Answer;
    } else if (selector == 32) {
        if (typeWord != 0)
            *answer = allocationWords[0];
        else if (HasCardOfType(29) && HasDSPCards())
            *answer = allocationWords[4] == 1 ? allocationWords[3] : allocationWords[4];
        else if (HasCardOfType(26))
            *answer = allocationWords[3];
        else if (HasCardOfType(21))
            *answer = allocationWords[2];
    } else if (gestaltSet.count(selector) == 0) {
        *answer = 0;
    } else {
        *answer = selector == 5 ? inputChannels + 1 : 1;
    }
    return 0;
}

void CEffectType::GetPageTableName(uint8_t* name)
{
    // An empty page table name falls back to the base type's name.
    if (pageTableName.empty()) {
        CProcessType::GetPageTableName(name);
        return;
    }
    // Longer names are cut to 255 characters so the length fits in the count byte.
    const size_t length = std::min<size_t>(pageTableName.size(), 255);
    name[0] = static_cast<uint8_t>(length);
    std::memcpy(name + 1, pageTableName.data(), length);
}

CProcess* CEffectType::CreateProcessObject()
{
    // Without a registered creation routine, no process is made and null is returned.
    return createProcessProc != nullptr ? createProcessProc() : nullptr;
}
