/*
 * Supplies the check box view's control kind, the constant 1.
 */
#include "CCheckBoxView.h"

#include <new>

int16_t CCheckBoxView::GetControlKind()
{
    return 1;
}
