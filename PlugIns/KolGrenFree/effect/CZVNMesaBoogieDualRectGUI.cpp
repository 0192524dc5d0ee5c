#include "CZVNMesaBoogieDualRectGUI.h"

#include "vstgui/CAnimKnob.h"
#include "vstgui/CBitmap.h"
#include "vstgui/CMovieButton.h"
#include "vstgui/CVerticalSwitch.h"

CZVNMesaBoogieDualRectGUI::CZVNMesaBoogieDualRectGUI(CZVNDSPAlgInterface* alg, CZVNPlugInInterface* plug,
                                                     PluginGUIEditor* ed, CControlListener* l,
                                                     CZVNGUIContainerInterface* c, int32_t value)
    : CZVNKolGrenFreeCommonGUI(alg, plug, ed, l, c, value)
{
    auto height = [](CBitmap* b, int32_t n) { return b ? b->getHeight() / n : 0; };
    auto width = [](CBitmap* b) { return b ? b->getWidth() : 0; };

    CBitmap* sw = GetBitmap(400);
    RegisterControl(
        28, new CVerticalSwitch(CRect(299, 176, 299 + width(sw), 176 + height(sw, 5)), l, 28, 5, height(sw, 5), 5, sw));

    CBitmap* knob = GetBitmap(301);
    const int32_t kw = width(knob), kh = height(knob, 140);
    for (auto [tag, x] : {std::pair{29, 346}, {30, 453}, {31, 513}, {32, 573}, {33, 740}})
        RegisterControl(tag, new CAnimKnob(CRect(x, 185, x + kw, 185 + kh), l, tag, 140, kh, knob));
    MoveControl(25, 633, 185);
    MoveControl(26, 800, 185);

    CBitmap* model = GetBitmap(112);
    RegisterControl(34, new CMovieButton(CRect(866, 204, 866 + width(model), 204 + height(model, 2)), l, 34, model));
}
