#pragma once
#include "vstgui/CControl.h"

/** A click area that shows a splash view as the frame's modal view. A
 *  click (or a value of 1) shows it; when the splash view reports a change
 *  to the splash screen (its listener) or a click reaches the splash screen
 *  again, the view is taken away, the value drops to 0 and the listener
 *  hears of it. The splash view stays owned by the caller's reference. */
class CSplashScreen : public CControl, public CControlListener {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CView* splashView);
    ~CSplashScreen() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    void valueChanged(CControl* control) override;
    using CControl::valueChanged;
    /** Shows the splash view (as a click does). */
    void splash();
    /** Takes the splash view away and reports value 0. */
    void unSplash();
    CView* getSplashView() const { return splashView; }
    bool isTypeOf(std::string_view name) const override { return name == "CSplashScreen" || CControl::isTypeOf(name); }

private:
    CView* splashView;
};
