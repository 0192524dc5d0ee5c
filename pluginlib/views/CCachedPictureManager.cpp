/*
 * Keeps a list of picture entries, made on first use, with one entry per requested number and a
 * use count on each. Acquire finds an entry by the number it was asked for, or appends a new one,
 * and then raises its count. Release lowers the count and erases and deletes the entry when the
 * count reaches zero. One library-wide manager lives in a file-scope pointer: Shared makes it on
 * the first call, and DeleteSharedIfEmpty deletes it only once every entry has been released.
 */
#include "CCachedPictureManager.h"

#include <algorithm>
#include <new>

#include "CDAEError.h"
#include "LibraryErrorCodes.h"

namespace {
CCachedPictureManager* sharedManager = nullptr;
}

CCachedPictureManager::CCachedPictureManager() = default;

CCachedPictureManager::~CCachedPictureManager()
{
    if (entries)
        for (CCachedPicture* entry : *entries)
            delete entry;
}

CCachedPicture* CCachedPictureManager::Acquire(int16_t number)
{
    if (!entries) {
        // The list is made by the first Acquire; until then GetCount returns 0 and Release ignores
        // every entry.
        entries.reset(new (std::nothrow) std::vector<CCachedPicture*>);
        if (!entries)
            return nullptr;
    }
    CCachedPicture* entry = nullptr;
    for (CCachedPicture* candidate : *entries)
        if (candidate->GetRequestedNumber() == number) {
            entry = candidate;
            break;
        }
    if (entry == nullptr) {
        entry = new (std::nothrow) CCachedPicture(number);
        if (entry == nullptr)
            throw CDAEError(LibraryError::kNullObject);
        try {
            // If push_back throws, the new entry is deleted so it is never left alive outside the
            // list.
            entries->push_back(entry);
        } catch (...) {
            delete entry;
            throw CDAEError(LibraryError::kNullObject);
        }
    }
    entry->AddUse();
    return entry;
}

void CCachedPictureManager::Release(CCachedPicture* entry)
{
    if (!entries || entry == nullptr)
        return;
    const auto it = std::find(entries->begin(), entries->end(), entry);
    if (it == entries->end())
        return;
    // Only the last release removes the entry: two Acquire calls for number 5 need two Release
    // calls.
    if (entry->RemoveUse() > 0)
        return;
    entries->erase(it);
    delete entry;
}

int32_t CCachedPictureManager::GetCount() const
{
    return entries ? int32_t(entries->size()) : 0;
}

CCachedPictureManager& CCachedPictureManager::Shared()
{
    if (sharedManager == nullptr) {
        sharedManager = new (std::nothrow) CCachedPictureManager;
        if (sharedManager == nullptr)
            throw CDAEError(LibraryError::kNullObject);
    }
    return *sharedManager;
}

void CCachedPictureManager::DeleteSharedIfEmpty()
{
    if (sharedManager != nullptr && sharedManager->GetCount() == 0) {
        delete sharedManager;
        sharedManager = nullptr;
    }
}

bool CCachedPictureManager::SharedExists()
{
    return sharedManager != nullptr;
}
