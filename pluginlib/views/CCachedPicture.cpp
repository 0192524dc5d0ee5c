/*
 * Keeps one loaded picture with its resource number and a use count; Load replaces the picture,
 * and Draw does nothing without one.
 */
#include "CCachedPicture.h"

#include "LibraryResource.h"

CCachedPicture::CCachedPicture(int16_t requested) : requestedNumber(requested)
{
}

CCachedPicture::~CCachedPicture()
{
    DisposePicture();
}

void CCachedPicture::DisposePicture()
{
    if (picture != nullptr)
        digiext::DisposeHandle(picture);
    picture = nullptr;
    resourceNumber = -1;
}

void CCachedPicture::Draw(const Rect& rectangle, const void*)
{
    if (picture != nullptr)
        LibraryResource::DrawPicture(picture, rectangle);
}

void CCachedPicture::Load(int16_t number)
{
    // Disposing first means a failed load leaves no picture, not the old one.
    DisposePicture();
    if (digiext::Handle data = LibraryResource::LoadDetached(LibraryResource::kPicture, number)) {
        picture = data;
        resourceNumber = number;
    }
}

int16_t CCachedPicture::AddUse()
{
    return ++useCount;
}

int16_t CCachedPicture::RemoveUse()
{
    // Clamped at 0, so an extra removal answers 0.
    if (useCount > 0)
        --useCount;
    return useCount;
}
