/*
 * Supplies the amplifier-chain base's out-of-line members: the constructor passes rate and block
 * length to the base, the info text is empty, and SetInputMode clamps the mode and publishes its
 * mix gains.
 */
#include "CZVNDSPGMAAlgInterface.h"

#include <algorithm>

CZVNDSPGMAAlgInterface::CZVNDSPGMAAlgInterface(double sampleRate, uint32_t blockLength)
    : CZVNDSPAlgInterface(sampleRate, blockLength)
{
}

std::string CZVNDSPGMAAlgInterface::GetInfoText() const
{
    return {};
}

void CZVNDSPGMAAlgInterface::SetInputMode(int32_t mode) noexcept
{
    mode = std::clamp<int32_t>(mode, kInputLeft, kInputRight);
    leftInputGain_.store(mode == kInputRight ? 0.0f : 1.0f, std::memory_order_release);
    rightInputGain_.store(mode == kInputLeft ? 0.0f : 1.0f, std::memory_order_release);
    inputMode_.store(mode, std::memory_order_release);
}
