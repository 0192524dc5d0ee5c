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

/** Points `slot` at `object`: remembers the new object first, then forgets
 *  the one `slot` held, so handing the same object again keeps it. */
template <class T>
void AssignRemembered(T*& slot, T* object) noexcept
{
    if (object)
        object->remember();
    if (slot)
        slot->forget();
    slot = object;
}
