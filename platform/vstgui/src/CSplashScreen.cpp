/*
 * Shows a view as its frame's modal view on a left click and takes it down on the next, keeping
 * the control's value at vmax while shown and vmin after. The splash view holds one reference for
 * the control's lifetime. Hiding, by click or by valueChanged(CControl*), always notifies the
 * listener, even when nothing was shown.
 */
#include "vstgui/CSplashScreen.h"

#include "vstgui/CFrame.h"

CSplashScreen::CSplashScreen(const CRect& s, CControlListener* l, int32_t t, CView* view)
    : CControl(s, l, t, nullptr), splashView(view)
{
    if (splashView)
        splashView->remember();
}

CSplashScreen::~CSplashScreen()
{
    if (splashView)
        splashView->forget();
}

void CSplashScreen::draw(CDrawContext*)
{
    setDirty(false);
}

void CSplashScreen::splash()
{
    if (!splashView || (!parentFrame && !splashView->getFrame()))
        return;
    CFrame* frame = parentFrame ? parentFrame : splashView->getFrame();
    value = vmax;
    frame->setModalView(splashView);
    splashView->invalid();
}

void CSplashScreen::unSplash()
{
    // The frame is found as in splash, and the modal view is cleared only while it is still the
    // splash view.
    CFrame* frame = parentFrame ? parentFrame : (splashView ? splashView->getFrame() : nullptr);
    if (frame && frame->getModalView() == splashView)
        frame->setModalView(nullptr);
    value = vmin;
    beginEdit();
    valueChanged();
    endEdit();
}

CMouseEventResult CSplashScreen::onMouseDown(CPoint&, const int32_t& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    if (value == vmax) {
        unSplash();
    } else {
        splash();
        beginEdit();
        valueChanged();
        endEdit();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::valueChanged(CControl*)
{
    unSplash();
}
