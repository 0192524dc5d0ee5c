#pragma once
#include <cstdint>

#include "hostlibs/DigiExt.h"
#include "hostlibs/HostPort.h"

/** One shared picture of the library's resource file: the picture data of a
 *  'PICT' resource, its number and how many views use it. The picture cache
 *  owns its entries. [main thread] */
class CCachedPicture {
public:
    /** An entry asked for under `requested`, with no picture loaded. */
    explicit CCachedPicture(int16_t requested = -1);
    /** Disposes of the picture when there is one. */
    virtual ~CCachedPicture();
    CCachedPicture(const CCachedPicture&) = delete;
    CCachedPicture& operator=(const CCachedPicture&) = delete;

    /** Draws the picture scaled into the rectangle; nothing without one.
     *  The second argument is not used. */
    virtual void Draw(const Rect& rectangle, const void* unused = nullptr);

    /** Replaces the picture by resource `number` of the library's resource
     *  file (read inside the library's resource-file bracket and detached
     *  from the file). A missing resource leaves no picture and number -1. */
    void Load(int16_t number);
    /** The picture data (null when none). */
    digiext::Handle GetPicture() const { return picture; }
    /** The number of the loaded picture, -1 when none is loaded. */
    int16_t GetResourceNumber() const { return resourceNumber; }
    /** The number the entry was asked for; a cache finds the entry by it,
     *  also when that picture does not exist. */
    int16_t GetRequestedNumber() const { return requestedNumber; }
    /** Count + 1; answers the new count. */
    int16_t AddUse();
    /** Count - 1 when above 0; answers the count. */
    int16_t RemoveUse();
    int16_t GetUseCount() const { return useCount; }

private:
    void DisposePicture();

    digiext::Handle picture = nullptr;
    int16_t resourceNumber = -1;
    int16_t useCount = 0;
    int16_t requestedNumber = -1;
};
