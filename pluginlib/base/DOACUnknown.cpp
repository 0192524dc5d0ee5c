/*
 * Implements reference counting and interface hand-out for an object that is either its own outer
 * unknown, through the embedded SelfFace, or delegates to an aggregating outer one.
 */
#include "DOACUnknown.h"

namespace DOA {

int32_t GetInterface(IUnknown* unknown, void** out)
{
    *out = unknown;
    unknown->AddRef();
    return kOk;
}

int32_t GetInterface(INondelegatingUnknown* unknown, void** out)
{
    *out = unknown;
    unknown->NondelegatingAddRef();
    return kOk;
}

CUnknown::CUnknown() : outerUnknown(&selfFace)
{
}

CUnknown::CUnknown(IUnknown* outer) : outerUnknown(outer ? outer : &selfFace)
{
}

int32_t CUnknown::NondelegatingQueryInterface(const GUID& iid, void** out)
{
    // The unknown handed out is the nondelegating face, which counts on this object itself rather
    // than on the outer unknown.
    if (iid == IID_IUnknown)
        return GetInterface(static_cast<INondelegatingUnknown*>(this), out);
    *out = nullptr;
    return kNoInterface;
}

uint32_t CUnknown::NondelegatingAddRef()
{
    return uint32_t(++refCount);
}

uint32_t CUnknown::NondelegatingRelease()
{
    if (--refCount == 0) {
        // After the delete, returns 0 without touching any member.
        delete this;
        return 0;
    }
    return uint32_t(refCount);
}

} // namespace DOA
