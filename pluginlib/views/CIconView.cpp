#include "CIconView.h"

#include <new>

#include "LibraryResource.h"
#include "hostlibs/HostDrawing.h"

CIconView::~CIconView()
{
    if (icon != nullptr)
        digiext::DisposeHandle(icon);
}

void CIconView::SetIconID(int32_t number)
{
    if (number == iconId)
        return;
    if (icon != nullptr)
        digiext::DisposeHandle(icon);
    icon = nullptr;
    iconId = number;
    if (number != -1)
        icon = LibraryResource::LoadDetached(LibraryResource::kIcon, int16_t(number));
}

void CIconView::Draw(const Rect& area)
{
    EraseBackground(area);
    if (icon != nullptr) {
        Rect r{};
        GetRect(&r);
        digiext::PlotIcon(r, icon);
    }
}
