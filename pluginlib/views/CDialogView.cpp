#include "CDialogView.h"

#include <cstring>
#include <new>

#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "LibraryResource.h"

namespace {
constexpr int32_t kDialogItemListOffset = 18;
}

CDialogView::~CDialogView()
{
    if (pattern != nullptr)
        digiext::DisposePixPat(pattern);
}

int16_t CDialogView::GetDialogID()
{
    return dialogId;
}

void CDialogView::SetDialogID(int16_t number)
{
    dialogId = number;
}

int16_t CDialogView::GetPatternID()
{
    return patternId;
}

void CDialogView::SetPatternID(int16_t number)
{
    patternId = number;
}

void CDialogView::Attach()
{
    digiext::Handle dialog = LibraryResource::LoadDetached(LibraryResource::kDialog, GetDialogID());
    if (dialog == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    const int32_t size = digiext::GetHandleSize(dialog);
    if (size < kDialogItemListOffset + 2) {
        digiext::DisposeHandle(dialog);
        throw CDAEError(LibraryError::kConsistency);
    }
    const char* data = digiext::LockHandle(dialog);
    Rect window{};
    std::memcpy(&window, data, sizeof window);
    int16_t itemList = 0;
    std::memcpy(&itemList, data + kDialogItemListOffset, sizeof itemList);
    digiext::UnlockHandle(dialog);
    digiext::DisposeHandle(dialog);
    SetRect(Rect{0, 0, int16_t(window.bottom - window.top), int16_t(window.right - window.left)});
    SetEnabled(false);
    SetItemListID(itemList);
    CItemListView::Attach();
}

void CDialogView::SetWindow(GrafPtr window)
{
    if (window != nullptr && pattern == nullptr) {
        GrafPtr saved = nullptr;
        digiext::GetPort(&saved);
        digiext::SetPort(window);
        const int16_t previous = UseLibraryResources();
        try {
            pattern = LoadPattern(GetPatternID());
        } catch (...) {
            RestoreResources(previous);
            digiext::SetPort(saved);
            throw;
        }
        RestoreResources(previous);
        digiext::SetPort(saved);
    }
    CItemListView::SetWindow(window);
}

CCustomView::PixPatHandle CDialogView::GetBackPattern()
{
    return pattern;
}
