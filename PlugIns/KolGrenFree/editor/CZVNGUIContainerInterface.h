#pragma once
#include <cstdint>
#include <map>

class CBitmap;

/**
 * The library's store of editor bitmaps by PNG resource id, shared by every
 * editor: decoded once while at least one editor exists. The store holds
 * one reference per bitmap.
 *
 * A resource that yields no bitmap is left out (lookups answer null, and the
 * control built from it has no picture) and its id is reported once per
 * library life through the message sink.
 *
 * [main thread] (the host's user-interface thread) only.
 */
class CZVNGUIContainerInterface {
public:
    CZVNGUIContainerInterface() = default;
    /** Releases every stored bitmap, in ascending id order. */
    virtual ~CZVNGUIContainerInterface();
    CZVNGUIContainerInterface(const CZVNGUIContainerInterface&) = delete;
    CZVNGUIContainerInterface& operator=(const CZVNGUIContainerInterface&) = delete;

    /** Loads every bitmap the panel uses. */
    virtual void Preload() = 0;

    /** Decodes the resource of `id` and stores it (replacing and releasing
     *  one stored before): 0, or 1 when no bitmap could be made (the id is
     *  then not stored). */
    int32_t LoadBitmap(int32_t id);
    /** The stored bitmap of an id, or null; never loads. */
    CBitmap* GetBitmap(int32_t id) const;
    int32_t GetBitmapCount() const { return static_cast<int32_t>(bitmaps.size()); }

    /** Tells the user once per id that a picture of the editor is missing. */
    static void ReportMissingBitmap(int32_t id);
    /** Forgets which ids were reported (for tests). */
    static void ResetMissingReports();

private:
    std::map<int32_t, CBitmap*> bitmaps;
};
