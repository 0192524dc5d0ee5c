#pragma once
#include <cstdint>

/** What a meter set needs of its process. */
class MeterClient {
public:
    /** Fills the current level and clip of every meter (tables of the meter
     *  count). [main thread]; reads levels the render thread writes. */
    virtual void UpdateMeters(int32_t* values, uint8_t* clips) = 0;
    /** Whether the process rendered since the flag was last cleared. */
    virtual bool HasRendered() const = 0;
    virtual void ClearRendered() = 0;
    /** The process type's type word (3 = real-time). */
    virtual uint32_t GetTypeWord() const = 0;

protected:
    ~MeterClient() = default;
};
