#include "CZVNKolGrenFreeCtrlBaseSet.h"

#include <cmath>

#include "CZVNGUIContainerInterface.h"
#include "vstgui/CBitmap.h"
#include "vstgui/CControl.h"
#include "vstgui/CParamDisplay.h"

void ForwardControlTag(CZVNCtrlSetInterface& receiver, const CControl& control)
{
    receiver.TakeControlTag(control.getTag());
}

CZVNKolGrenFreeCtrlBaseSet::CZVNKolGrenFreeCtrlBaseSet(CZVNDSPAlgInterface* alg, PluginGUIEditor* ed,
                                                       CZVNGUIContainerInterface* c, int32_t value)
    : algorithm(alg), editor(ed), container(c), extraValue(value)
{
    baseBitmap = new CBitmap(CResourceDescription(500));
    if (!baseBitmap->isLoaded()) {
        baseBitmap->forget();
        baseBitmap = nullptr;
        CZVNGUIContainerInterface::ReportMissingBitmap(500);
    }
}

CZVNKolGrenFreeCtrlBaseSet::~CZVNKolGrenFreeCtrlBaseSet()
{
    ClearControls();
    if (baseBitmap)
        baseBitmap->forget();
}

CBitmap* CZVNKolGrenFreeCtrlBaseSet::GetBitmap(int32_t id) const
{
    return container ? container->GetBitmap(id) : nullptr;
}

void CZVNKolGrenFreeCtrlBaseSet::RegisterControl(int32_t tag, CControl* control)
{
    if (auto it = controls.find(tag); it != controls.end()) {
        CControl* old = it->second;
        controls.erase(it);
        if (old != control)
            old->forget();
    }
    if (control)
        controls[tag] = control;
}

CControl* CZVNKolGrenFreeCtrlBaseSet::FindControl(int32_t tag) const
{
    auto it = controls.find(tag);
    return it != controls.end() ? it->second : nullptr;
}

void CZVNKolGrenFreeCtrlBaseSet::MoveControl(int32_t tag, int32_t x, int32_t y)
{
    CControl* c = FindControl(tag);
    if (!c)
        return;
    CRect r = c->getViewSize();
    r.moveTo(x, y);
    c->setViewSize(r);
    c->setMouseableArea(r);
    c->invalid();
    c->setDirty(true);
}

void CZVNKolGrenFreeCtrlBaseSet::ClearControls()
{
    auto all = std::move(controls);
    controls.clear();
    for (auto& [tag, control] : all)
        control->forget();
}

void CZVNKolGrenFreeCtrlBaseSet::StyleDisplay(CParamDisplay* text)
{
    if (!text)
        return;
    text->setFont(CFontDesc{"Arial", 11, kNormalFace});
    text->setFontColor(CColor{255, 255, 255, 255});
    text->setBackColor(kDisplayColour);
    text->setFrameColor(kDisplayColour);
    text->setShadowColor(CColor{0, 0, 0, 255});
    text->setHoriAlign(kLeftText);
    text->setMouseEnabled(false);
}

float CZVNKolGrenFreeCtrlBaseSet::MeterValue(float level)
{
    return static_cast<float>((20.0 * std::log10(static_cast<double>(level)) + 60.0) / 60.0);
}
