#pragma once
#include <cstdint>

/** Channels of a stem format: 0 -> 1, 1 -> 2, 2 -> 3, 3 and 4 -> 4, 5 -> 5,
 *  6 and 7 -> 6, 8 and 9 -> 7, 10 -> 8; CDAEError -7401 for any other. */
int32_t GetStemFormatChannelCount(int32_t format);
/** True for the formats 6, 8 and 10. */
bool IsStemFormatGroupA(int32_t format) noexcept;
