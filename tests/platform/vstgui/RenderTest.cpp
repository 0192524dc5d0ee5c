// Offscreen renders of the drawing layer: exact pixels where the picture is
// made of flat frames, golden images with a tolerance where text is drawn.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "VstguiTestSupport.h"

using kgtest::PixelAt;
using vstguitest::Argb;
using vstguitest::FrameColor;
using vstguitest::MakeStrip;

TEST(Render, AnimKnobShowsTheSnappedFrameOfItsValue)
{
    CFrame* frame = new CFrame(CRect(0, 0, 60, 20), nullptr);
    CBitmap* strip = MakeStrip(10, 10, 5);
    const float values[] = {0.0f, 0.3f, 0.5f, 0.99f, 1.0f};
    const int frames[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        auto* k = new CAnimKnob(CRect(i * 12, 0, i * 12 + 10, 10), nullptr, 0, 5, 10, strip);
        k->setValue(values[i]);
        frame->addView(k);
    }
    auto* inverse = new CAnimKnob(CRect(0, 10, 10, 20), nullptr, 0, 5, 10, strip);
    inverse->setInverseBitmap(true);
    inverse->setValue(0.0f);
    frame->addView(inverse);
    strip->forget();
    frame->drawAll();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(PixelAt(frame->getBackBuffer(), i * 12 + 5, 5), Argb(FrameColor(frames[i]))) << i;
    EXPECT_EQ(PixelAt(frame->getBackBuffer(), 5, 15), Argb(FrameColor(4)));
    frame->forget();
}

TEST(Render, IdleRedrawsOnlyWhatChanged)
{
    CFrame* frame = new CFrame(CRect(0, 0, 40, 10), nullptr);
    CBitmap* strip = MakeStrip(10, 10, 3);
    auto* a = new CMovieBitmap(CRect(0, 0, 10, 10), nullptr, 0, 3, 10, strip);
    auto* b = new CMovieBitmap(CRect(20, 0, 30, 10), nullptr, 0, 3, 10, strip);
    strip->forget();
    frame->addView(a);
    frame->addView(b);
    frame->idle();
    EXPECT_EQ(PixelAt(frame->getBackBuffer(), 25, 5), Argb(FrameColor(0)));
    // Paint over b's area behind the frame's back: a redraw of a alone must
    // leave it as it is.
    {
        CDrawContext c(frame->getBackBuffer());
        c.setFillColor(kRedCColor);
        c.fillRect(CRect(20, 0, 30, 10));
    }
    a->setValue(0.25f); // the middle frame
    frame->idle();
    EXPECT_EQ(PixelAt(frame->getBackBuffer(), 5, 5), Argb(FrameColor(1)));
    EXPECT_EQ(PixelAt(frame->getBackBuffer(), 25, 5), Argb(kRedCColor));
    frame->idle(); // nothing dirty: nothing drawn
    EXPECT_EQ(PixelAt(frame->getBackBuffer(), 25, 5), Argb(kRedCColor));
    b->invalid();
    frame->idle();
    EXPECT_EQ(PixelAt(frame->getBackBuffer(), 25, 5), Argb(FrameColor(0)));
    frame->forget();
}

TEST(Render, VuMeterLightsWholeLedsFromTheBottom)
{
    CFrame* frame = new CFrame(CRect(0, 0, 10, 100), nullptr);
    auto* off = new CBitmap(10, 100);
    auto* on = new CBitmap(10, 100);
    {
        CDrawContext c(off->getSurface());
        c.setFillColor(kBlueCColor);
        c.fillRect(CRect(0, 0, 10, 100));
        CDrawContext d(on->getSurface());
        d.setFillColor(kGreenCColor);
        d.fillRect(CRect(0, 0, 10, 100));
    }
    auto* meter = new CVuMeter(CRect(0, 0, 10, 100), on, off, 10, kVertical);
    on->forget();
    off->forget();
    frame->addView(meter);
    meter->setValue(0.34f); // 3.4 LEDs: 3 lit
    frame->drawAll();
    EXPECT_EQ(PixelAt(frame->getBackBuffer(), 5, 71), Argb(kGreenCColor));
    EXPECT_EQ(PixelAt(frame->getBackBuffer(), 5, 69), Argb(kBlueCColor));
    frame->forget();
}

TEST(Render, ControlsSceneMatchesGolden)
{
    CFrame* frame = new CFrame(CRect(0, 0, 240, 80), nullptr);
    auto* panel = new CViewContainer(CRect(0, 0, 240, 80), frame);
    panel->setBackgroundColor(CColor{60, 60, 64, 255});
    frame->addView(panel);
    CBitmap* strip = MakeStrip(20, 20, 5);
    auto* k = new CAnimKnob(CRect(10, 10, 30, 30), nullptr, 1, 5, 20, strip);
    k->setValue(0.6f);
    panel->addView(k);
    auto* kick = new CKickButton(CRect(40, 10, 60, 30), nullptr, 2, 20, strip);
    kick->setValue(1.0f);
    panel->addView(kick);
    strip->forget();
    auto* text = new CTextEdit(CRect(70, 10, 230, 26), nullptr, 53, "Welcome to Zelvorn ", nullptr, k3DIn);
    text->setFont(kNormalFontSmall);
    text->setFontColor(kWhiteCColor);
    text->setBackColor(CColor{49, 49, 49, 0});
    text->setFrameColor(CColor{49, 49, 49, 0});
    text->setHoriAlign(kLeftText);
    panel->addView(text);
    auto* menu = new COptionMenu(CRect(70, 40, 230, 60), nullptr, 47, nullptr, nullptr, 0);
    menu->addEntry("Clean");
    menu->addEntry("Red Lead");
    menu->setCurrent(1);
    menu->setFontColor(kYellowCColor);
    menu->setBackColor(kBlackCColor);
    panel->addView(menu);
    frame->drawAll();
    EXPECT_TRUE(kgtest::MatchesGolden(frame->getBackBuffer(), "platform/vstgui/golden/controls.png"));
    frame->forget();
}
