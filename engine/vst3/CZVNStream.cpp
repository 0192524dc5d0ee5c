/*
 * Implements an in-memory IBStream as a byte vector with separate read and write positions. read
 * copies from the read position, write copies at the write position and grows the vector, and seek
 * sets both positions to one target.
 */
#include "CZVNStream.h"

#include <algorithm>
#include <cstring>

vst3::tresult CZVNStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead)
{
    size_t count = 0;
    if (buffer != nullptr && numBytes > 0 && readPosition_ < bytes_.size()) {
        // Example: with 10 bytes, read position 8 and 5 asked, 2 are copied and the position
        // becomes 10; a further read copies none and answers kResultFalse.
        count = std::min(size_t(numBytes), bytes_.size() - readPosition_);
        std::memcpy(buffer, bytes_.data() + readPosition_, count);
        readPosition_ += count;
    }
    if (numBytesRead != nullptr)
        *numBytesRead = int32_t(count);
    return count > 0 ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult CZVNStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten)
{
    int32_t written = 0;
    if (buffer != nullptr && numBytes > 0) {
        try {
            // resize zero-fills any gap between the old end and a write position that seek moved
            // past it.
            const size_t end = writePosition_ + size_t(numBytes);
            if (end > bytes_.size())
                bytes_.resize(end);
            std::memcpy(bytes_.data() + writePosition_, buffer, size_t(numBytes));
            writePosition_ = end;
            written = numBytes;
        } catch (...) {
            written = 0;
        }
    }
    if (numBytesWritten != nullptr)
        *numBytesWritten = written;
    // A count of 0 counts as success; a negative count, or a null buffer with bytes asked, fails.
    return written == numBytes ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult CZVNStream::seek(int64_t pos, int32_t mode, int64_t* result)
{
    int64_t base = 0;
    switch (mode) {
    case vst3::kIBSeekSet:
        base = 0;
        break;
    case vst3::kIBSeekCur:
        // Current means the read position, for writes as well.
        base = int64_t(readPosition_);
        break;
    case vst3::kIBSeekEnd:
        base = int64_t(bytes_.size());
        break;
    default:
        return vst3::kInvalidArgument;
    }
    const int64_t target = base + pos;
    if (target < 0)
        return vst3::kInvalidArgument;
    // Targets past the end are allowed; a read there gets nothing, and a write there grows the
    // stream.
    readPosition_ = size_t(target);
    writePosition_ = size_t(target);
    if (result != nullptr)
        *result = target;
    return vst3::kResultOk;
}

vst3::tresult CZVNStream::tell(int64_t* pos)
{
    if (pos == nullptr)
        return vst3::kResultFalse;
    *pos = int64_t(readPosition_);
    return vst3::kResultOk;
}
