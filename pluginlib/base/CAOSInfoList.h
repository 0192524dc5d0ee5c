#pragma once
#include "CAOSInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

/** A process's named channel ranges (owned) and their channel total.
 *  [main thread] */
class CAOSInfoList {
public:
    CAOSInfoList() = default;

    /** Takes an entry (CDAEError -7053 for null) and answers the new total. */
    int32_t Add(CAOSInfo* info);
    int32_t Count() const noexcept { return int32_t(entries.size()); }
    /** The entry at a 0-based index; CDAEError -7103 when not valid. */
    CAOSInfo& GetAt(int32_t index) const;
    /** Copies an entry's record: size = min(size, 1) as unsigned, and the rest
     *  when that is non-zero. An invalid index writes nothing. */
    void GetInfo(int32_t index, AOSInfoRecord* out) const;
    /** The first entry (and channel within it) whose range holds the channel;
     *  both outs -1 when none. */
    bool FindChannel(int32_t channel, int32_t* listIndex, int32_t* channelIndex) const;
    bool HasChannel(int32_t channel) const;
    int32_t TotalChannels() const noexcept { return totalChannels; }
    /** The channel's flag, 1 when no entry has the channel. */
    uint8_t GetChannelFlagOf(int32_t channel) const;
    void SetChannelFlagOf(int32_t channel, uint8_t flag);

private:
    std::vector<std::unique_ptr<CAOSInfo>> entries;
    int32_t totalChannels = 0;
};
