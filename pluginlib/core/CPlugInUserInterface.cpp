/*
 * Gives a plug-in description a user interface that does nothing. Each request except Idle clears
 * its out values and answers the library's no-selector error, while Idle answers 0.
 */
#include "CPlugInUserInterface.h"

#include "LibraryErrorCodes.h"

int32_t CPlugInUserInterface::Open(void*)
{
    return LibraryError::kNoSelector;
}
int32_t CPlugInUserInterface::Close()
{
    return LibraryError::kNoSelector;
}

int32_t CPlugInUserInterface::GetSize(int16_t* width, int16_t* height)
{
    if (width != nullptr)
        *width = 0;
    if (height != nullptr)
        *height = 0;
    return LibraryError::kNoSelector;
}

int32_t CPlugInUserInterface::GetWindow(void** window)
{
    if (window != nullptr)
        *window = nullptr;
    return LibraryError::kNoSelector;
}

int32_t CPlugInUserInterface::Idle()
{
    return 0;
}
