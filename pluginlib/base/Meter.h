#pragma once
#include <cstdint>
#include <string>

/** One level meter of an instance with the peak it holds between polls.
 *  [main thread] */
class Meter {
public:
    /** `type` and `orientation` are the host's enumerations. */
    Meter(std::string name, int32_t type, int32_t orientation)
        : name(std::move(name)), type(type), orientation(orientation)
    {
    }

    const std::string& Name() const noexcept { return name; }
    int32_t Type() const noexcept { return type; }
    int32_t Orientation() const noexcept { return orientation; }
    int32_t HeldValue() const noexcept { return heldValue; }
    void SetHeldValue(int32_t v) noexcept { heldValue = v; }
    uint8_t ReaderTag() const noexcept { return readerTag; }
    void SetReaderTag(uint8_t tag) noexcept { readerTag = tag; }
    uint8_t Clip() const noexcept { return clip; }
    void SetClip(uint8_t c) noexcept { clip = c; }

private:
    std::string name;
    int32_t type;
    int32_t orientation;
    int32_t heldValue = 0;
    uint8_t readerTag = 0;
    uint8_t clip = 0;
};
