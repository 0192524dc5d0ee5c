/*
 * A push-button control view whose control kind is always 0.
 */
#include "CButtonView.h"

#include <new>

int16_t CButtonView::GetControlKind()
{
    return 0;
}
