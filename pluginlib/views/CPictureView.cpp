/*
 * Keeps one picture entry and one mask entry per state (normal, clicked, disabled), all taken from
 * the shared picture cache. Replace swaps a single slot: it acquires the new entry before
 * releasing the old one, and loads the picture only when this view is the entry's first user.
 * SetPicture updates a state's picture and mask together and invalidates the view. Draw erases the
 * area and then shows the state's picture. The destructor releases all six slots and lets the
 * cache go once it is empty.
 */
#include "CPictureView.h"

#include <new>

#include "CCachedPictureManager.h"
#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "ViewDescriptionParser.h"
#include "ViewRegistry.h"

CPictureView::CPictureView()
{
    // Touching the shared cache here makes it exist before any slot is filled.
    CCachedPictureManager::Shared();
}

CPictureView::~CPictureView()
{
    // Checking SharedExists first keeps the destructor from creating a cache just to release into
    // it.
    if (CCachedPictureManager::SharedExists()) {
        CCachedPictureManager& cache = CCachedPictureManager::Shared();
        for (int i = 0; i < 3; ++i) {
            cache.Release(pictures[i]);
            cache.Release(masks[i]);
        }
    }
    CCachedPictureManager::DeleteSharedIfEmpty();
}

CPlugInView* CPictureView::Create()
{
    try {
        // The nothrow new yields null when allocation fails, and a CDAEError thrown during
        // construction also yields null.
        return new (std::nothrow) CPictureView;
    } catch (const CDAEError&) {
        return nullptr;
    }
}

void CPictureView::Replace(CCachedPicture*& slot, int16_t number)
{
    CCachedPictureManager& cache = CCachedPictureManager::Shared();
    // When the slot already holds the requested number, nothing is acquired, released or reloaded.
    if (slot != nullptr && slot->GetRequestedNumber() == number)
        return;
    // The old entry is released, never reloaded: other views may show it.
    CCachedPicture* old = slot;
    slot = nullptr;
    if (number != -1) {
        CCachedPicture* entry = cache.Acquire(number);
        if (entry == nullptr)
            throw CDAEError(LibraryError::kNullObject);
        // A use count of 1 means this acquire created the entry, so it is loaded once and later
        // users share the loaded picture.
        if (entry->GetUseCount() == 1)
            entry->Load(number);
        slot = entry;
    }
    // The old entry is released only after the new one is in the slot.
    cache.Release(old);
}

void CPictureView::SetPicture(int16_t state, int16_t number)
{
    if (state < 0 || state > 2)
        throw CDAEError(LibraryError::kConsistency);
    Replace(pictures[state], number);
    // The mask number is offset from the picture number, so picture 128 gets mask 10128; -1 clears
    // the mask as well.
    Replace(masks[state], number == -1 ? int16_t(-1) : int16_t(number + kMaskOffset));
    if (GetWindow() != nullptr) {
        Rect r{};
        GetRect(&r);
        InvalidateInWindow(r);
    }
}

int16_t CPictureView::GetPicture(int16_t state)
{
    if (state < 0 || state > 2 || pictures[state] == nullptr)
        return -1;
    return pictures[state]->GetResourceNumber();
}

CCachedPicture* CPictureView::GetCurrentPicture()
{
    // The disabled or clicked picture is chosen only if its entry exists and has a loaded picture.
    // Otherwise the normal entry is returned, which may be null.
    if (!IsEnabled() && pictures[kDisabled] != nullptr && pictures[kDisabled]->GetPicture() != nullptr)
        return pictures[kDisabled];
    if (IsHilited() && pictures[kClicked] != nullptr && pictures[kClicked]->GetPicture() != nullptr)
        return pictures[kClicked];
    return pictures[kNormal];
}

void CPictureView::Draw(const Rect& area)
{
    // The picture is drawn over the view's whole rectangle, not just the area being updated.
    EraseBackground(area);
    if (CCachedPicture* picture = GetCurrentPicture()) {
        Rect r{};
        GetRect(&r);
        picture->Draw(r);
    }
}

void CPictureView::SetEnabled(bool enabled)
{
    // When the enabled state does not change, there is no redraw.
    if (enabled == IsEnabled())
        return;
    CCustomView::SetEnabled(enabled);
    if (GetWindow() != nullptr)
        Redraw(nullptr);
}

void CPictureView::InitFromDescription(ViewDescriptionParser& parser)
{
    CCustomView::InitFromDescription(parser);
    const DescriptionToken* t = nullptr;
    // The base class consumes group 1, and a false result means there is no group 2.
    if (!parser.NextGroup(&t))
        return;
    // For example, tokens Normal 128 Clicked 129 call SetPicture(0, 128) and then SetPicture(1,
    // 129). Any token that is not a known state keyword, or a keyword with no token after it,
    // throws kConsistency.
    while (t != nullptr) {
        if (t->kind != kOptionToken)
            throw CDAEError(LibraryError::kConsistency);
        int16_t state = -1;
        switch (t->value) {
        case ViewRegistry::kNormal:
            state = kNormal;
            break;
        case ViewRegistry::kClicked:
            state = kClicked;
            break;
        case ViewRegistry::kDisabled:
            state = kDisabled;
            break;
        default:
            throw CDAEError(LibraryError::kConsistency);
        }
        const DescriptionToken* follower = t->next;
        if (follower == nullptr)
            throw CDAEError(LibraryError::kConsistency);
        if (follower->kind == kIntegerToken)
            SetPicture(state, int16_t(follower->value));
        else if (follower->kind != kStringToken)
            throw CDAEError(LibraryError::kConsistency);
        t = follower->next;
    }
}
