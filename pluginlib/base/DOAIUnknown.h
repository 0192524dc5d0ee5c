#pragma once
#include "DOAGuid.h"

namespace DOA {

/** The host-facing unknown: query by identifier, add and release references.
 *  [main thread] */
class IUnknown {
public:
    /** Writes the interface for `iid` (adding a reference) and answers 0, or
     *  writes null and answers kNoInterface. */
    virtual int32_t QueryInterface(const GUID& iid, void** out) = 0;
    /** Answers the new count. */
    virtual uint32_t AddRef() = 0;
    /** Answers the new count; the object is gone when it is 0. */
    virtual uint32_t Release() = 0;
    virtual ~IUnknown() = default;
};

} // namespace DOA
