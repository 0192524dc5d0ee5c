#include "CPlugInData.h"

#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "MessageStream.h"
#include "ObjectTracker.h"

#include <cstring>
#include <new>

CPlugInData::CPlugInData()
{
    RegisterTrackedObject(this, kTrackedCustomData);
}

CPlugInData::~CPlugInData()
{
    UnregisterTrackedObject(this);
}

void CPlugInData::MakeLocalCopy()
{
    if (localCopy)
        return;
    if (BlockSize() == 0)
        throw CDAEError(LibraryError::kNoBlock);
    localCopy.reset(new (std::nothrow) uint8_t[size_t(BlockSize())]());
    if (!localCopy)
        throw CDAEError(LibraryError::kOutOfMemory);
}

void CPlugInData::ReadField(int32_t offset, void* out, int32_t width)
{
    MakeLocalCopy();
    if (sharedCopy) {
        std::memcpy(out, static_cast<uint8_t*>(sharedCopy) + offset, size_t(width));
        std::memcpy(localCopy.get() + offset, out, size_t(width));
    } else {
        std::memcpy(out, localCopy.get() + offset, size_t(width));
    }
}

void CPlugInData::WriteField(int32_t offset, const void* value, int32_t width)
{
    MakeLocalCopy();
    if (sharedCopy)
        std::memcpy(static_cast<uint8_t*>(sharedCopy) + offset, value, size_t(width));
    std::memcpy(localCopy.get() + offset, value, size_t(width));
}

void CPlugInData::Publish()
{
    void* before = sharedCopy;
    MessageStream message;
    message.Write(1).Write(intptr_t(PublishTag())).Write(intptr_t(BlockSize())).Write(&sharedCopy);
    PublishTrackedObject(this, message);
    if (sharedCopy != before)
        CopyToShared();
}

void CPlugInData::CopyToShared()
{
    if (sharedCopy && localCopy)
        std::memcpy(sharedCopy, localCopy.get(), size_t(BlockSize()));
}
