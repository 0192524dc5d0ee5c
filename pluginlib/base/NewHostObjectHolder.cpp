/*
 * Makes and attaches a host object on construction and, on destruction, detaches it before
 * disposing of it; a null object throws instead.
 */
#include "NewHostObjectHolder.h"

#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "hostlibs/DigiExt.h"

NewHostObjectHolder::NewHostObjectHolder() : object(digiext::NewHostObject())
{
    if (!object)
        throw CDAEError(LibraryError::kOther);
    digiext::AttachHostObject(object);
}

NewHostObjectHolder::~NewHostObjectHolder()
{
    digiext::DetachHostObject(object);
    digiext::DisposeHostObject(object);
}
