#include "CControlView.h"

CControlView::CControlView(uint32_t id) : CPlugInView(id) {}

void CControlView::AttachControl(CControlView* view, void* processIn, int32_t index, uint8_t show, int32_t value)
{
    view->process = processIn;
    view->controlIndex = processIn != nullptr ? index : 0;
    if (show == 1 && processIn != nullptr)
        RefreshEditors(view, value);
}

void CControlView::RefreshEditors(CControlView* view, int32_t value)
{
    view->controlValue = value;
    ++view->redraws;
}

void CControlView::GetHighlightColour(int16_t* a, int16_t* b, int32_t* out) const
{
    *a = colourA;
    *b = colourB;
    if (out != nullptr)
        *out = 0;
}

void CControlView::SetHighlight(uint8_t on)
{
    if (on != highlight) {
        highlight = on;
        ++redraws;
    }
}

void CControlView::SetHighlightColour(int16_t a, int16_t b, int32_t*)
{
    if (a != colourA || b != colourB) {
        colourA = a;
        colourB = b;
        ++redraws;
    }
}
