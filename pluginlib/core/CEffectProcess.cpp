/*
 * Implements an effect process's host operations: the 'elck' controls-state chunk, meters, bypass,
 * channel connections, the plug-in view and the stream format. Initialize must run before the
 * rest. It copies channel counts, type word, default triple and side-chain input from the effect
 * type, lets the product declare controls and meters, sizes the meter buffers, and counts the
 * controls that 'elck' will carry. All 'elck' traffic goes through the one `parser` member:
 * GetChunk builds into it and serializes, SetChunk parses into it and then applies each control's
 * value, and CompareChunk compares against it. The connection helpers work on tables that each
 * variant passes in.
 */
#include "CEffectProcess.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CAOSInfoList.h"
#include "CDAEError.h"
#include "CCustomView.h"
#include "CDialogView.h"
#include "CEffectGroup.h"
#include "CEffectType.h"
#include "CPlugInView.h"
#include "ElckChunkContent.h"
#include "LibraryErrors.h"
#include "platform/FourCC.h"

namespace {
constexpr uint32_t kElck = kg::FourCC("elck");
}

CEffectProcess::CEffectProcess()
{
    // Added first, so 'elck' is descriptor 0 and chunk index 1; GetNumChunks and GetChunkID hide
    // it by that position.
    AddChunk(kElck, "Complete Controls State");
    // May be null if allocation fails. Every use except GetAOSInfo checks for null first.
    channelRanges = new (std::nothrow) CAOSInfoList();
}

CEffectProcess::~CEffectProcess()
{
    delete[] meterValues;
    delete[] clipFlags;
    delete channelRanges;
}

void CEffectProcess::AddChunk(uint32_t id, const char* name)
{
    chunkDescriptors.push_back(ChunkDescriptor{id, name, 0});
}

void CEffectProcess::AddMeter(Meter* meter)
{
    // Keeps the count current for calls made before Initialize recounts.
    meterSet.AddMeter(meter);
    meterCount = meterSet.GetCount();
}

int32_t CEffectProcess::Initialize()
{
    // Channel counts, type word and side-chain input are read only when the type is a CEffectType;
    // otherwise they keep their zero defaults.
    if (auto* type = dynamic_cast<CEffectType*>(GetProcessType())) {
        int16_t count = 0;
        type->GetInputChannels(0, &count);
        inputCount = static_cast<uint16_t>(count);
        type->GetOutputChannels(0, &count);
        outputCount = static_cast<uint16_t>(count);
        int32_t word = 0;
        type->GetTypeWord(&word);
        typeWord = static_cast<uint32_t>(word);
        type->GetDefaultTriple(0, reinterpret_cast<SFicPlugInStemFormats*>(defaultTriple));
        int32_t sideChain = 0;
        // The type's answer to Gestalt 5 becomes the 1-based input index that Connect and
        // Disconnect treat as the side chain.
        type->Gestalt(5, &sideChain);
        sideChainInput = sideChain;
    }
    // The meter set is set up before CreateControls so the product can add meters there. The
    // meters are counted only afterwards.
    meterSet.Initialize(this);
    CreateControls();
    meterCount = meterSet.GetCount();
    // The buffers are zero-filled and sized to the meter count. Old buffers are freed first so
    // that a second Initialize does not leak.
    if (meterCount > 0) {
        delete[] meterValues;
        delete[] clipFlags;
        meterValues = new int32_t[size_t(meterCount)]();
        clipFlags = new uint8_t[size_t(meterCount)]();
    }
    CProcess::Initialize();
    int16_t controlCount = 0;
    GetNumControls(&controlCount);
    // For example, 10 controls with 2 ids left out gives 8; zero or less hides 'elck' from the
    // chunk list.
    elckControlCount = controlCount - static_cast<int32_t>(leftOutIds.size());
    return 0;
}

int32_t CEffectProcess::KeyDown(EventRecord* event, uint8_t* handled)
{
    // The base handles the key first; the hook is asked only when the base did not handle it.
    CProcess::KeyDown(event, handled);
    if (*handled == 0 && event != nullptr) {
        int32_t key = 0;
        // Reads the event's 32-bit message field, which follows the 16-bit what field.
        std::memcpy(&key, reinterpret_cast<const uint8_t*>(event) + 2, sizeof key);
        *handled = HandleKeyHook(key) ? 1 : 0;
    }
    return 0;
}

int32_t CEffectProcess::SetBypass(int32_t, uint8_t on)
{
    // A bypass index of 0 means there is no bypass control, so the request is ignored.
    if (bypassControlIndex == 0)
        return 0;
    // Committed directly as the extreme values; IsBypassed reads any value of 0 or more as on.
    return CommitControlValue(bypassControlIndex, on != 0 ? INT32_MAX : INT32_MIN);
}

int32_t CEffectProcess::GetNumInputs(uint16_t* count)
{
    *count = inputCount;
    return 0;
}

int32_t CEffectProcess::GetNumOutputs(uint16_t* count)
{
    *count = outputCount;
    return 0;
}

int32_t CEffectProcess::GetBypassControlIndex(int32_t* out)
{
    *out = bypassControlIndex;
    return 0;
}

int32_t CEffectProcess::IsBypassed(int32_t, uint8_t* out)
{
    *out = 0;
    if (bypassControlIndex == 0)
        return 0;
    int32_t value = 0;
    const int32_t result = GetControlValue(bypassControlIndex, &value);
    *out = value >= 0 ? 1 : 0;
    return result;
}

int32_t CEffectProcess::GetNumMeters(int32_t* out)
{
    *out = meterCount;
    return 0;
}

int32_t CEffectProcess::GetMeterValue(int32_t index, int32_t* out)
{
    *out = 0;
    meterSet.ReadPeak(1, meterValues, clipFlags, index, out, false);
    return 0;
}

int32_t CEffectProcess::GetMeterName(int32_t index, char* name)
{
    name[0] = 0;
    const std::string& text = meterSet.GetMeter(index).Name();
    // Written as a Pascal string of at most 31 characters, so `name` needs 32 bytes.
    const size_t length = std::min<size_t>(text.size(), 31);
    name[0] = static_cast<char>(length);
    std::memcpy(name + 1, text.data(), length);
    return 0;
}

int32_t CEffectProcess::GetMeterOrientation(int32_t index, int32_t* out)
{
    *out = meterSet.GetMeter(index).Orientation();
    return 0;
}

int32_t CEffectProcess::GetNumMetersOfType(int32_t type, int32_t* out)
{
    *out = meterSet.CountOfType(type);
    return 0;
}

int32_t CEffectProcess::GetMeterIndexOfType(int32_t type, int32_t n, int32_t* out)
{
    *out = meterSet.IndexOfType(type, n);
    return 0;
}

int32_t CEffectProcess::GetClip(uint8_t* out)
{
    *out = GetClipLatch();
    return 0;
}

int32_t CEffectProcess::ClearClips()
{
    SetClipLatch(0);
    // Reading all peaks with the last flag set resets their clip state along with the latch.
    if (meterCount > 0) {
        int32_t unused = 0;
        meterSet.ReadPeak(1, meterValues, clipFlags, MeterSet::kAllMeters, &unused, true);
    }
    return 0;
}

void CEffectProcess::UpdateMeters(int32_t*, uint8_t*)
{
}

int32_t CEffectProcess::GetNumChunks(int32_t* out)
{
    int32_t n = static_cast<int32_t>(chunkDescriptors.size());
    // For example, with 'elck' plus one product chunk and no 'elck' controls, the count is 1.
    // GetChunkID(1) then shifts to index 2, the product chunk.
    if (elckControlCount <= 0)
        n -= 1;
    *out = n;
    return 0;
}

int32_t CEffectProcess::GetChunkID(int32_t index, uint32_t* id)
{
    if (elckControlCount <= 0)
        index += 1;
    // Indexes outside the descriptors go to the base.
    if (index < 1 || index > static_cast<int32_t>(chunkDescriptors.size()))
        return CProcess::GetChunkID(index, id);
    *id = chunkDescriptors[size_t(index - 1)].id;
    return 0;
}

int32_t CEffectProcess::GetChunkName(uint32_t id, uint8_t* name)
{
    // An unknown id leaves `name` untouched; a known name is cut to 31 characters.
    for (const ChunkDescriptor& d : chunkDescriptors) {
        if (d.id == id) {
            const size_t length = std::min<size_t>(d.name.size(), 31);
            name[0] = static_cast<uint8_t>(length);
            std::memcpy(name + 1, d.name.data(), length);
            break;
        }
    }
    return 0;
}

int32_t CEffectProcess::GetChunkSize(uint32_t id, int32_t* size)
{
    if (id == kElck) {
        // The size is computed on the first request and reused on later calls, while GetChunk
        // rebuilds the content each time.
        if (cachedElckSize == 0) {
            ElckChunkContent::Build(parser, controls, leftOutIds);
            cachedElckSize = parser.GetChunkSize();
        }
        *size = static_cast<int32_t>(cachedElckSize);
        return 0;
    }
    // Descriptors from AddChunk have a fixed size of 0, so they answer the header size alone.
    if (ownChunks != 0)
        for (const ChunkDescriptor& d : chunkDescriptors)
            if (d.id == id) {
                *size = static_cast<int32_t>(d.fixedSize + SFicPlugInChunk::kHeaderSize);
                return 0;
            }
    return CProcess::GetChunkSize(id, size);
}

int32_t CEffectProcess::GetChunk(uint32_t id, SFicPlugInChunk* chunk)
{
    if (id != kElck)
        return LibraryError::kChunkNotSupported;
    ElckChunkContent::Build(parser, controls, leftOutIds);
    parser.Serialize(chunk);
    return 0;
}

int32_t CEffectProcess::ParseChunk(SFicPlugInChunk* chunk)
{
    parser.Parse(chunk);
    return 0;
}

int32_t CEffectProcess::SetChunk(uint32_t id, SFicPlugInChunk* chunk)
{
    // Chunks other than 'elck' are accepted and ignored.
    if (id != kElck)
        return 0;
    // A chunk that the parser refuses applies nothing: a half-read session
    // must not leave the instance half restored.
    const int32_t result = parser.Parse(chunk);
    if (result != 0)
        return result;
    // Committed directly: with the host's messaging active a plain set only
    // sends a request, and a restored session must not depend on the host
    // echoing every value back.
    for (int32_t index = 1; index <= controls.Count(); ++index)
        if (index != bypassControlIndex)
            ApplyChunkValue(static_cast<int16_t>(index), true);
    return 0;
}

int32_t CEffectProcess::ApplyChunkValue(int16_t index, bool direct)
{
    // Nothing changes for an invalid index or for a control with no saved entry in the parsed
    // chunk.
    if (!controls.IsValidIndex(index))
        return 0;
    const std::optional<int32_t> value = ElckChunkContent::SavedValue(parser, controls.Get(index));
    if (!value)
        return 0;
    // A direct set commits the value at once; otherwise SetControlValue is used.
    return direct ? CommitControlValue(index, *value) : SetControlValue(index, *value);
}

int32_t CEffectProcess::CompareChunk(SFicPlugInChunk* chunk, uint8_t* equal)
{
    *equal = ElckChunkContent::Equals(parser, chunk, controls, bypassControlIndex) ? 1 : 0;
    return 0;
}

int32_t CEffectProcess::GetSDSBaseName(char* name)
{
    // Left empty when there is no type or its group is not a CEffectGroup; the group writes up to
    // 256 bytes.
    name[0] = 0;
    CProcessType* type = GetProcessType();
    if (type != nullptr)
        if (auto* group = dynamic_cast<CEffectGroup*>(type->GetOwnerGroup()))
            group->GetSDSBaseName(name);
    return 0;
}

int32_t CEffectProcess::GetControlNameByID(int32_t id, uint8_t* name)
{
    // The first entry with the id wins, and its name is cut to 255 characters. An unknown id
    // leaves `name` untouched.
    for (const auto& entry : controlNamesById) {
        if (entry.first == static_cast<uint32_t>(id)) {
            const size_t length = std::min<size_t>(entry.second.size(), 255);
            name[0] = static_cast<uint8_t>(length);
            std::memcpy(name + 1, entry.second.data(), length);
            break;
        }
    }
    return 0;
}

int32_t CEffectProcess::GetAOSInfoCount(int32_t* out)
{
    *out = channelRanges != nullptr ? channelRanges->Count() : 0;
    return 0;
}

int32_t CEffectProcess::GetAOSInfo(int32_t index, SFicPlugInStemInfo* out)
{
    // Unlike the count, this call requires the list to exist.
    ThrowIfNull(channelRanges);
    channelRanges->GetInfo(index, reinterpret_cast<AOSInfoRecord*>(out));
    return 0;
}

CPlugInView* CEffectProcess::CreatePlugInView()
{
    if (IsNoViewMode())
        return nullptr;
    // Without a dialog resource named, the window is empty: a dialog view
    // would fail to open for want of its resource.
    if (viewResourceId == -1)
        return CCustomView::Create();
    // A failed allocation returns null.
    auto* dialog = new (std::nothrow) CDialogView();
    if (dialog != nullptr)
        dialog->SetDialogID(viewResourceId);
    return dialog;
}

int32_t CEffectProcess::QueryConnection(intptr_t* table, int32_t capacity, int32_t index, uint8_t* out) const
{
    *out = 0;
    // Indexes are 1-based into `table`. A channel in a named range is accepted even beyond
    // `capacity`, and then reports not connected.
    const bool ranged = channelRanges != nullptr && channelRanges->HasChannel(index);
    if (!ranged && (index < 1 || index > capacity))
        return LibraryError::kChannelOutOfRange;
    if (index >= 1 && index <= capacity)
        *out = table[index - 1] != 0 ? 1 : 0;
    return 0;
}

int32_t CEffectProcess::FreeOutput(intptr_t* table, int32_t capacity, int32_t index, uint8_t* out) const
{
    *out = 0;
    // Ranged channels always report free. A non-ranged index outside the table reports not free
    // without an error.
    const bool ranged = channelRanges != nullptr && channelRanges->HasChannel(index);
    if (ranged)
        *out = 1;
    else if (index >= 1 && index <= capacity && table[index - 1] == 0)
        *out = 1;
    return 0;
}

int32_t CEffectProcess::Connect(intptr_t* table, int32_t capacity, int32_t index, intptr_t connection, int32_t busyCode,
                                bool input)
{
    // Channels of a named range are accepted, but the table has only
    // `capacity` entries: one outside them is refused rather than written.
    if (index < 1 || index > capacity)
        return LibraryError::kChannelOutOfRange;
    const bool ranged = channelRanges != nullptr && channelRanges->HasChannel(index);
    // Only a non-ranged, occupied slot with a non-null connection is busy. Passing 0 clears the
    // slot, and a ranged slot is overwritten.
    if (!ranged && connection != 0 && table[index - 1] != 0)
        return busyCode;
    // A side-chain input of 0 means there is none, so no callback is made.
    if (input && index == sideChainInput && sideChainInput != 0)
        SideChainConnected();
    table[index - 1] = connection;
    return 0;
}

int32_t CEffectProcess::Disconnect(intptr_t* table, int32_t capacity, int32_t index, bool input)
{
    if (index < 1 || index > capacity)
        return LibraryError::kChannelOutOfRange;
    const bool ranged = channelRanges != nullptr && channelRanges->HasChannel(index);
    // A ranged channel may be disconnected even when its slot is already empty.
    if (!ranged && table[index - 1] == 0)
        return LibraryError::kNotConnected;
    if (input && index == sideChainInput && sideChainInput != 0)
        SideChainDisconnected();
    table[index - 1] = 0;
    return 0;
}

int32_t CEffectProcess::WriteDefaultStreamFormat(char* format)
{
    // Writes three 16-bit words at byte 2 and a double rate at byte 8, leaving the other bytes as
    // they were. CheckFormat accepts exactly these words with any nonzero rate.
    uint16_t words[3] = {1, 2, 1};
    std::memcpy(format + 2, words, sizeof words);
    const double rate = 44100.0;
    std::memcpy(format + 8, &rate, sizeof rate);
    return 0;
}

int32_t CEffectProcess::CheckFormat(const char* format)
{
    uint16_t words[3];
    std::memcpy(words, format + 2, sizeof words);
    double rate;
    std::memcpy(&rate, format + 8, sizeof rate);
    if (words[0] != 1 || words[1] != 2 || words[2] != 1 || rate == 0.0)
        return LibraryError::kBadStreamFormat;
    return 0;
}

void CEffectProcess::PascalNameToText(const uint8_t* name, char* text)
{
    // Copies name[0] bytes (at most 255) and writes no terminator.
    std::memcpy(text, name + 1, name[0]);
}

void CEffectProcess::TextToPascalName(const char* text, uint8_t* name)
{
    // For example, a 300-character text is stored with length byte 255 and its first 255
    // characters.
    const size_t length = std::min<size_t>(std::strlen(text), 255);
    name[0] = static_cast<uint8_t>(length);
    std::memcpy(name + 1, text, length);
}
