#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "CCachedPicture.h"

/** Shares the library's pictures between the views that show them: each
 *  picture number has one entry with a use count; the last release deletes
 *  it. An entry is found again by the number it was asked for, so a missing
 *  picture is one entry however often it is asked for. [main thread] */
class CCachedPictureManager {
public:
    CCachedPictureManager();
    /** Deletes every entry in list order. */
    virtual ~CCachedPictureManager();
    CCachedPictureManager(const CCachedPictureManager&) = delete;
    CCachedPictureManager& operator=(const CCachedPictureManager&) = delete;

    /** The entry of picture `number` with its use count raised by one; a new
     *  entry (no picture yet, count 1) when none was asked for under that
     *  number. The caller loads a new entry (`Load`) when its count is 1
     *  and it holds no picture. CDAEError -7053 when an entry cannot be made. */
    virtual CCachedPicture* Acquire(int16_t number);
    /** One use less; at 0 the entry is removed and deleted. An entry the
     *  manager does not hold, or null, changes nothing. */
    virtual void Release(CCachedPicture* entry);
    /** The number of entries. */
    virtual int32_t GetCount() const;

    /** The library-wide cache, made on first use by a picture view. */
    static CCachedPictureManager& Shared();
    /** Deletes the library-wide cache when it holds no entry. */
    static void DeleteSharedIfEmpty();
    /** True while the library-wide cache exists. */
    static bool SharedExists();

private:
    std::unique_ptr<std::vector<CCachedPicture*>> entries;
};
