#pragma once
#include <cstdint>
#include <memory>

/** A process's named channel range, copied as one 268-byte block. */
struct AOSInfoRecord {
    int32_t size;
    int32_t firstChannel;
    int32_t stemFormat;
    char name[256];
};
static_assert(sizeof(AOSInfoRecord) == 268);

/** One named channel range with a flag per channel. [main thread] */
class CAOSInfo {
public:
    /** size -1, first channel -1, stem format -100, empty name, no channels. */
    CAOSInfo();
    /** Filled from the arguments; CDAEError -7401 for an unknown stem format. */
    CAOSInfo(int32_t stemFormat, int32_t firstChannel, const char* name, int32_t size);
    virtual ~CAOSInfo() = default;

    /** The flag of a channel: 1 for an index outside the range. */
    uint8_t GetChannelFlag(int32_t index) const noexcept;
    /** Sets a channel's flag; an index outside the range is ignored. */
    void SetChannelFlag(int32_t index, uint8_t flag) noexcept;

    const AOSInfoRecord& Record() const noexcept { return *record; }
    int32_t ChannelCount() const noexcept { return channelCount; }

private:
    std::unique_ptr<AOSInfoRecord> record;
    int32_t channelCount = 0;
    std::unique_ptr<uint8_t[]> channelFlags;
};
