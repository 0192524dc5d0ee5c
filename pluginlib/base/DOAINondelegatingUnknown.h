#pragma once
#include "DOAGuid.h"

namespace DOA {

/** The object's own unknown: the same three operations, acting on the object
 *  itself and never on an outer object. [main thread] */
class INondelegatingUnknown {
public:
    virtual int32_t NondelegatingQueryInterface(const GUID& iid, void** out) = 0;
    virtual uint32_t NondelegatingAddRef() = 0;
    virtual uint32_t NondelegatingRelease() = 0;
    virtual ~INondelegatingUnknown() = default;
};

} // namespace DOA
