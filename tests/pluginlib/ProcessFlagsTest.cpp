// A process's state shared with the render callback, and the answers of its
// text entry.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CEffectGroup.h"
#include "CPluginControl_Linear.h"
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

} // namespace
