/*
 * Answers control kind 2 for a radio button view.
 */
#include "CRadioButtonView.h"

#include <new>

int16_t CRadioButtonView::GetControlKind()
{
    return 2;
}
