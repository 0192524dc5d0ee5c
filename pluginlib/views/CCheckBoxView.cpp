#include "CCheckBoxView.h"

#include <new>

int16_t CCheckBoxView::GetControlKind()
{
    return 1;
}

CPlugInView* CCheckBoxView::Create()
{
    return new (std::nothrow) CCheckBoxView;
}
