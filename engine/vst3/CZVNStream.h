#pragma once
#include <vector>

#include "ZVNVst3Object.h"

/** A byte stream in memory (IBStream), through which component and
 *  controller state is saved and restored. Reads and writes have their own
 *  positions, both starting at 0; seek moves both, tell answers the read
 *  position. Writing past the end grows the stream (a gap is zero-filled).
 *
 *  Threads: no lock. */
class CZVNStream : public ZVNVst3Object<vst3::IBStream, vst3::kIBStreamIid> {
public:
    CZVNStream() = default;

    /** kResultOk when at least one byte was read. */
    vst3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    /** kResultOk when all bytes were written. */
    vst3::tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    /** Set, current or end; a target before the start or an unknown mode is
     *  refused (kInvalidArgument) and moves nothing. */
    vst3::tresult seek(int64_t pos, int32_t mode, int64_t* result) override;
    vst3::tresult tell(int64_t* pos) override;

    /** Everything written. */
    const std::vector<char>& Bytes() const { return bytes_; }

private:
    std::vector<char> bytes_;
    size_t readPosition_ = 0;
    size_t writePosition_ = 0;
};
