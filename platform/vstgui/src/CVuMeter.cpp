/*
 * A level meter for values from 0 to 1. It draws an on bitmap over the lit part and an off bitmap
 * over the rest, filling from the bottom or, with kHorizontal, from the left. A rising value shows
 * at once, while a falling one drops by decreaseValue per draw. isDirty stays true until the shown
 * level has caught up.
 */
#include "vstgui/CVuMeter.h"

#include "vstgui/CBitmap.h"

CVuMeter::CVuMeter(const CRect& s, CBitmap* on, CBitmap* off, int32_t leds, int32_t st)
    : CControl(s, nullptr, 0, nullptr), onBitmap(on), offBitmap(off), nbLed(leds), style(st)
{
    if (onBitmap)
        onBitmap->remember();
    if (offBitmap)
        offBitmap->remember();
    setMouseEnabled(false);
}

CVuMeter::~CVuMeter()
{
    if (onBitmap)
        onBitmap->forget();
    if (offBitmap)
        offBitmap->forget();
}

bool CVuMeter::isDirty() const
{
    return CControl::isDirty() || shownValue > (value > 0.0f ? value : 0.0f);
}

int32_t CVuMeter::litLeds(float shown) const
{
    if (!(shown > 0.0f) || nbLed <= 0)
        return 0;
    // Rounded to the nearest LED: 10 LEDs at 0.34 give 3, which on a 100-pixel meter lights 30
    // pixels.
    const int32_t n = static_cast<int32_t>(shown * static_cast<float>(nbLed) + 0.5f);
    return n > nbLed ? nbLed : n;
}

void CVuMeter::draw(CDrawContext* context)
{
    float target = value;
    if (!(target > 0.0f)) // below 0, minus infinity or not a number
        target = 0.0f;
    if (target > 1.0f)
        target = 1.0f;
    float shown = shownValue - decreaseValue;
    if (shown < target)
        shown = target;
    shownValue = shown;

    const bool vert = (style & kHorizontal) == 0;
    const int32_t length = vert ? size.height() : size.width();
    const int32_t lit = nbLed > 0 ? litLeds(shown) * length / nbLed : 0;
    CRect offPart = size;
    CRect onPart = size;
    if (vert) {
        offPart.bottom = size.bottom - lit;
        onPart.top = size.bottom - lit;
    } else {
        offPart.left = size.left + lit;
        onPart.right = size.left + lit;
    }
    if (offBitmap && !offPart.isEmpty())
        offBitmap->draw(context, offPart);
    if (onBitmap && !onPart.isEmpty())
        onBitmap->draw(context, onPart, CPoint(onPart.left - size.left, onPart.top - size.top));
    CControl::setDirty(false);
}
