/*
 * Builds the amplifier model's controls on top of the common control set. Each bitmap is a
 * vertical strip of equal frames, so a control's rectangle is the bitmap's width by one frame's
 * height, and a missing bitmap gives a zero-size rectangle. New controls are registered under
 * their parameter id; Presence and Reverb are only repositioned.
 */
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

    using enum AmpParameter;
    CBitmap* sw = GetBitmap(400);
    RegisterControl(ParameterId(Channel), new CVerticalSwitch(CRect(299, 176, 299 + width(sw), 176 + height(sw, 5)), l,
                                                              ParameterId(Channel), 5, height(sw, 5), 5, sw));

    CBitmap* knob = GetBitmap(301);
    const int32_t kw = width(knob), kh = height(knob, 140);
    // The five knobs share one 140-frame strip on the row at top 185; Gain, for example, spans x
    // 346 to 346 + kw.
    for (auto [id, x] : {std::pair{Gain, 346}, {Bass, 453}, {Middle, 513}, {Treble, 573}, {Volume, 740}})
        RegisterControl(ParameterId(id),
                        new CAnimKnob(CRect(x, 185, x + kw, 185 + kh), l, ParameterId(id), 140, kh, knob));
    MoveControl(ParameterId(Presence), 633, 185);
    MoveControl(ParameterId(Reverb), 800, 185);

    CBitmap* model = GetBitmap(112);
    // Two frames high: the bitmap holds both button states.
    RegisterControl(ParameterId(Rectifier),
                    new CMovieButton(CRect(866, 204, 866 + width(model), 204 + height(model, 2)), l,
                                     ParameterId(Rectifier), model));
}
