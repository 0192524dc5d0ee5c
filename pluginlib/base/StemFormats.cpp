/*
 * Maps stem formats 0 to 10 to channel counts through a table and throws for any other format; a
 * separate test picks out formats 6, 8 and 10.
 */
#include "StemFormats.h"

#include "LibraryErrors.h"

int32_t GetStemFormatChannelCount(int32_t format)
{
    static constexpr int32_t kChannels[] = {1, 2, 3, 4, 4, 5, 6, 6, 7, 7, 8};
    if (format < 0 || format > 10)
        throw CDAEError(LibraryError::kOther);
    return kChannels[format];
}

bool IsStemFormatGroupA(int32_t format) noexcept
{
    return format == 6 || format == 8 || format == 10;
}
