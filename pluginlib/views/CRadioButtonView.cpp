#include "CRadioButtonView.h"

#include <new>

int16_t CRadioButtonView::GetControlKind()
{
    return 2;
}

CPlugInView* CRadioButtonView::Create()
{
    return new (std::nothrow) CRadioButtonView;
}
