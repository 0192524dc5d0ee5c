#include "CZVNEffectView.h"

#include <new>

#include "IEffectCustomUI.h"
#include "hostlibs/HostPort.h"

CZVNEffectView::CZVNEffectView() = default;
CZVNEffectView::~CZVNEffectView() = default;

void CZVNEffectView::Draw(const void* rectangle)
{
    if (customUI == nullptr)
        return;
    if (rectangle == nullptr) {
        int16_t l = 0, t = 0, r = 0, b = 0;
        customUI->GetEditorRect(&l, &t, &r, &b);
        customUI->RedrawRect(l, t, r, b);
        return;
    }
    const auto* area = static_cast<const Rect*>(rectangle);
    customUI->RedrawRect(area->left, area->top, area->right, area->bottom);
}

CPlugInView* CreateEffectView()
{
    return new (std::nothrow) CZVNEffectView();
}
