// A process's state shared with the render callback, and the answers of its
// text entry.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CEffectGroup.h"
#include "CNoResourceView.h"
#include "CPluginControl_Linear.h"
#include "CPluginControl_OnOff.h"
#include "DefaultControlWindow.h"
#include "ViewRegistry.h"
#include "CProcess.h"
#include "platform/FourCC.h"

// This test supplies no effect group: the process defaults stand alone.
CEffectGroup* CreateEffectGroup()
{
    return nullptr;
}

namespace {

/** The smallest process: one input, one output. */
class PlainProcess final : public CProcess {
public:
    int32_t GetNumInputs(uint16_t* count) override
    {
        *count = 1;
        return 0;
    }
    int32_t GetNumOutputs(uint16_t* count) override
    {
        *count = 1;
        return 0;
    }
};

TEST(ProcessRenderedFlag, RenderThreadSetsWhileMeterRefreshClears)
{
    PlainProcess process;
    std::atomic<bool> stop{false};
    std::thread render([&] {
        while (!stop.load())
            process.SetRenderedFlag(1);
    });
    int seen = 0;
    for (int i = 0; i < 20000; ++i) {
        if (process.GetRenderedFlag() != 0) {
            ++seen;
            process.SetRenderedFlag(0);
        }
    }
    stop = true;
    render.join();
    process.SetRenderedFlag(1);
    EXPECT_EQ(process.GetRenderedFlag(), 1);
    EXPECT_GT(seen, 0);
}

TEST(ProcessTextEntry, UnreadableTextAnswersTheErrorAndKeepsTheValue)
{
    PlainProcess process;
    auto* gain = new CPluginControl_Linear(kg::FourCC("gain"), "Gain", -24.0, 24.0, 0.1, 0.0, true);
    gain->SetUnits("dB");
    process.AddControl(gain);

    int32_t value = 12345;
    EXPECT_EQ(process.TextToControlValue(1, &value, "loud"), -7401);
    EXPECT_EQ(value, 12345);
    EXPECT_EQ(process.TextToControlValue(1, &value, "3.5 dB"), 0);
    EXPECT_NEAR(gain->ControlValueToDouble(value), 3.5, 1e-6);
    // An index without a control stays a quiet no-op.
    value = 7;
    EXPECT_EQ(process.TextToControlValue(9, &value, "1"), 0);
    EXPECT_EQ(value, 7);
}

/** A view type standing in for the library's slider. */
CPlugInView* CreateSliderStandIn()
{
    auto* view = new CCustomView();
    view->SetForeColor(CPlugInView::RGBColor{1, 2, 3});
    return view;
}

TEST(DefaultControlWindow, ListsEveryControlOnItsOwnRow)
{
    ViewRegistry::RegisterViewCreator("Slider", &CreateSliderStandIn);
    PlainProcess process;
    process.AddControl(new CPluginControl_Linear(kg::FourCC("gain"), "Gain", -24.0, 24.0, 0.1, 0.0, true));
    process.AddControl(new CPluginControl_OnOff(kg::FourCC("mute"), "Mute", 0, true, "on", "off"));
    std::unique_ptr<CNoResourceView> window(BuildDefaultControlWindow(&process, nullptr, nullptr));
    ASSERT_NE(window, nullptr);
    Rect bounds;
    window->GetRect(&bounds);
    EXPECT_EQ(bounds.right, 399);
    EXPECT_EQ(bounds.bottom, 2 * 20 + 15 - 1);
    // Three views per control; only the slider's type is registered here.
    std::vector<Rect> rects;
    int sliders = 0;
    for (CPlugInView* v = window->GetFirstChild(); v != nullptr; v = v->GetNextSibling()) {
        CPlugInView::RGBColor c;
        v->GetForeColor(&c);
        if (c.red == 1 && c.green == 2 && c.blue == 3) {
            ++sliders;
            v->GetRect(&bounds);
            EXPECT_EQ(bounds, (Rect{10, 120, 25, 320}));
        }
        rects.push_back(bounds);
    }
    EXPECT_EQ(rects.size(), 6u);
    EXPECT_EQ(sliders, 1); // the on/off control gets a text pop-up instead
}

} // namespace
