#include "CAOSInfoList.h"

#include "LibraryErrors.h"

#include <algorithm>
#include <cstring>

int32_t CAOSInfoList::Add(CAOSInfo* info)
{
    ThrowIfNull(info);
    entries.emplace_back(info);
    totalChannels += info->ChannelCount();
    return totalChannels;
}

CAOSInfo& CAOSInfoList::GetAt(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw CDAEError(LibraryError::kBadListIndex);
    return *entries[size_t(index)];
}

void CAOSInfoList::GetInfo(int32_t index, AOSInfoRecord* out) const
{
    if (index < 0 || index >= Count() || !out)
        return;
    const AOSInfoRecord& r = entries[size_t(index)]->Record();
    out->size = int32_t(std::min(uint32_t(r.size), 1u));
    if (out->size != 0) {
        out->firstChannel = r.firstChannel;
        out->stemFormat = r.stemFormat;
        std::memcpy(out->name, r.name, sizeof out->name);
        out->name[255] = 0;
    }
}

bool CAOSInfoList::FindChannel(int32_t channel, int32_t* listIndex, int32_t* channelIndex) const
{
    *listIndex = -1;
    *channelIndex = -1;
    for (int32_t i = 0; i < Count(); ++i) {
        const CAOSInfo& info = *entries[size_t(i)];
        const int64_t first = info.Record().firstChannel;
        if (channel >= first && channel < first + info.ChannelCount()) {
            *listIndex = i;
            *channelIndex = int32_t(channel - first);
            return true;
        }
    }
    return false;
}

bool CAOSInfoList::HasChannel(int32_t channel) const
{
    int32_t a, b;
    return FindChannel(channel, &a, &b);
}

uint8_t CAOSInfoList::GetChannelFlagOf(int32_t channel) const
{
    int32_t list, index;
    if (!FindChannel(channel, &list, &index))
        return 1;
    return entries[size_t(list)]->GetChannelFlag(index);
}

void CAOSInfoList::SetChannelFlagOf(int32_t channel, uint8_t flag)
{
    int32_t list, index;
    if (FindChannel(channel, &list, &index))
        entries[size_t(list)]->SetChannelFlag(index, flag);
}
