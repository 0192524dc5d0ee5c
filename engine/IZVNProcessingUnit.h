#pragma once
#include "ZVN_FUID.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class CZVNAudioPropertiesCfg;
class IZVNUnknown;

/** How many channels of a channel setup are assigned (entries other than
 *  -1). Any thread. */
inline int32_t ZVNAssignedChannelCount(const std::vector<int32_t>& channels)
{
    return int32_t(std::count_if(channels.begin(), channels.end(), [](int32_t c) { return c != -1; }));
}

/** The processing-unit interface. */
inline const ZVN_FUID IID_IZVNProcessingUnit{0x6B1E0F52, 0x3C9A4D17, 0x8E25A1C4, 0x0D7F3B68};

/** What a chain slot holds: something that can be started and stopped, told
 *  the audio properties and told its chain's channel set-up.
 *
 *  The interface repeats IZVNUnknown's queryInterface instead of deriving
 *  from it, so that a module (which is an IZVNUnknown through CZVNModule)
 *  can implement it without a second IZVNUnknown base: its one
 *  queryInterface override answers for both. Such a class derives through
 *  CZVNUnitModule, which keeps the module's start hook and the unit's Start
 *  apart.
 *
 *  Threads: every operation here runs on the engine's main thread. */
class IZVNProcessingUnit {
public:
    virtual ~IZVNProcessingUnit() = default;

    /** 0 and a filled pointer for an id the object implements, -1 otherwise. */
    virtual int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) = 0;
    /** The unit may process from now on. */
    virtual int32_t Start() = 0;
    /** The unit stops processing (releases nothing). */
    virtual int32_t Stop() = 0;
    /** New sample rate, buffer size and driver channel sets; a unit with
     *  buses of its own rebuilds them (before they reach the audio thread). */
    virtual int32_t SetAudioProperties(CZVNAudioPropertiesCfg properties) = 0;
    /** The chain's "Input Channels Setup" and "Output Channels Setup"
     *  (driver channel numbers, -1 = not assigned). */
    virtual int32_t SetChannelSetup(std::vector<int32_t> inputChannels, std::vector<int32_t> outputChannels) = 0;

protected:
    IZVNProcessingUnit() = default;
    IZVNProcessingUnit(const IZVNProcessingUnit&) = default;
    IZVNProcessingUnit& operator=(const IZVNProcessingUnit&) = default;
};
