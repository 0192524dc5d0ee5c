#include "CAOSInfo.h"

#include "StemFormats.h"

#include <cstring>

CAOSInfo::CAOSInfo() : record(std::make_unique<AOSInfoRecord>())
{
    std::memset(record.get(), 0, sizeof(AOSInfoRecord));
    record->size = -1;
    record->firstChannel = -1;
    record->stemFormat = -100;
}

CAOSInfo::CAOSInfo(int32_t stemFormat, int32_t firstChannel, const char* name, int32_t size)
    : record(std::make_unique<AOSInfoRecord>())
{
    std::memset(record.get(), 0, sizeof(AOSInfoRecord));
    record->size = size;
    record->firstChannel = firstChannel;
    record->stemFormat = stemFormat;
    if (name)
        std::strncpy(record->name, name, 255);
    channelCount = GetStemFormatChannelCount(stemFormat);
    channelFlags = std::make_unique<uint8_t[]>(size_t(channelCount));
}

uint8_t CAOSInfo::GetChannelFlag(int32_t index) const noexcept
{
    // Past the end is treated like a negative index: there is no such channel.
    if (index < 0 || index >= channelCount)
        return 1;
    return channelFlags[size_t(index)];
}

void CAOSInfo::SetChannelFlag(int32_t index, uint8_t flag) noexcept
{
    if (index >= 0 && index < channelCount)
        channelFlags[size_t(index)] = flag;
}
