/*
 * Hands each redraw area to an attached custom UI and draws nothing while none is set; the creator
 * returns null instead of throwing when allocation fails.
 */
#include "CZVNEffectView.h"

#include <new>

#include "IEffectCustomUI.h"
#include "hostlibs/HostPort.h"

CZVNEffectView::CZVNEffectView() = default;
CZVNEffectView::~CZVNEffectView() = default;

void CZVNEffectView::Draw(const Rect& area)
{
    if (customUI != nullptr)
        customUI->RedrawRect(area.left, area.top, area.right, area.bottom);
}

CPlugInView* CreateEffectView()
{
    return new (std::nothrow) CZVNEffectView();
}
