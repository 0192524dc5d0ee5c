#pragma once
#include <cstdint>

/** Reference counting of the drawing layer: an object starts with one
 *  reference; `forget` drops one and deletes the object at zero.
 *  [main thread] like every object of the layer. */
class CBaseObject {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) : nbReference(1) { }
    CBaseObject& operator=(const CBaseObject&) { return *this; }
    virtual ~CBaseObject() = default;

    void remember() noexcept { ++nbReference; }
    void forget() noexcept
    {
        if (--nbReference <= 0)
            delete this;
    }
    int32_t getNbReference() const noexcept { return nbReference; }

private:
    int32_t nbReference = 1;
};
