// The editor's parts drawn offscreen with the real skin, against small
// golden PNGs (tolerance for anti-aliasing and fonts).
#include <gtest/gtest.h>

#include "CAboutView.h"
#include "CZVNAnimKnob.h"
#include "CZVNKolGrenFreeCtrlBaseSet.h"
#include "CZVNKolGrenFreeGUIContainer.h"
#include "GoldenImage.h"
#include "vstgui/vstgui.h"

namespace {

struct SkinFixture : ::testing::Test {
    CZVNKolGrenFreeGUIContainer skin;
    // Every test draws from the preloaded skin.
    void SetUp() override { skin.Preload(); }
};

TEST_F(SkinFixture, KnobsAtSeveralValues)
{
    CFrame* frame = new CFrame(CRect(0, 0, 250, 50), nullptr);
    const float values[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        // Bitmap 301 is 40 x 5600: 140 frames of 40 pixels, one 40-pixel knob each.
        auto* k = new CAnimKnob(CRect(5 + 50 * i, 5, 45 + 50 * i, 45), nullptr, 29 + i, 140, 40, skin.GetBitmap(301));
        k->setValue(values[i]);
        frame->addView(k);
    }
    frame->drawAll();
    EXPECT_TRUE(kgtest::MatchesGolden(frame->getBackBuffer(), "PlugIns/KolGrenFree/golden/knobs.png"));
    frame->forget();
}

TEST_F(SkinFixture, SmallKnobWithItsCompanionCentred)
{
    CFrame* frame = new CFrame(CRect(0, 0, 140, 70), nullptr);
    const float lit = 1.0f, dark = 0.0f;
    auto* a = new CZVNAnimKnob(CRect(8, 10, 58, 60), nullptr, 22, 140, 50, skin.GetBitmap(300), CPoint(),
                               skin.GetBitmap(207), 2, &lit, CPoint());
    auto* b = new CZVNAnimKnob(CRect(78, 10, 128, 60), nullptr, 23, 140, 50, skin.GetBitmap(300), CPoint(),
                               skin.GetBitmap(207), 2, &dark, CPoint());
    EXPECT_EQ(a->GetCompanionRect(), CRect(5, 7, 61, 63));
    a->setValue(0.8f);
    b->setValue(0.2f);
    frame->addView(a);
    frame->addView(b);
    frame->drawAll();
    EXPECT_TRUE(kgtest::MatchesGolden(frame->getBackBuffer(), "PlugIns/KolGrenFree/golden/companion.png"));
    frame->forget();
}

TEST_F(SkinFixture, MetersShowLevelsOnASixtyDecibelScale)
{
    CFrame* frame = new CFrame(CRect(0, 0, 64, 169), nullptr);
    const float levels[] = {1.0f, 0.1f, 0.01f, 0.001f, 0.0f};
    // Meter values of 1, 2/3, 1/3, 0 and minus infinity on 41 LEDs give 41, 27.3, 13.7, 0 and 0;
    // rounded to the nearest, these are the expected counts.
    const int lit[] = {41, 27, 14, 0, 0};
    std::vector<CVuMeter*> meters;
    for (int i = 0; i < 5; ++i) {
        auto* m = new CVuMeter(CRect(2 + 12 * i, 0, 13 + 12 * i, 169), skin.GetBitmap(202), skin.GetBitmap(201), 41,
                               kVertical);
        m->setDecreaseStepValue(0.3f);
        m->setValue(CZVNKolGrenFreeCtrlBaseSet::MeterValue(levels[i]));
        frame->addView(m);
        meters.push_back(m);
    }
    frame->drawAll();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(meters[static_cast<size_t>(i)]->litLeds(meters[static_cast<size_t>(i)]->getShownValue()), lit[i])
            << levels[i];
    EXPECT_TRUE(kgtest::MatchesGolden(frame->getBackBuffer(), "PlugIns/KolGrenFree/golden/meters.png"));
    frame->forget();
}

TEST_F(SkinFixture, AboutViewLayout)
{
    CFrame* frame = new CFrame(CRect(0, 0, 961, 625), nullptr);
    CBitmap* picture = skin.GetBitmap(900);
    // The picture is drawn from x = 1, so the frame is 961 wide for the 960-wide picture.
    auto* about = new CAboutView(CRect(1, 0, 1 + picture->getWidth(), picture->getHeight()), nullptr, picture, CPoint(),
                                 CPoint(0, 330));
    about->SetTitleAndVersion("kolGren Free", "1.1.0 (B3)");
    frame->addView(about);
    frame->drawAll();
    EXPECT_TRUE(kgtest::MatchesGolden(frame->getBackBuffer(), "PlugIns/KolGrenFree/golden/about.png"));
    frame->forget();
}

} // namespace
