// The live player's renderer for periods of any length: a routine that
// passes its input through gives the input back, in order, block after block.
#include "LiveRenderer.h"
#include "RenderBridge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Render record: [2] custom data, [3 + port] the address of the port's slot;
// inputs first, then outputs. The routine passes input c to output c.
intptr_t PassThrough(intptr_t* record, intptr_t* info)
{
    const int32_t channels = 2;
    const intptr_t frames = info[kRenderSampleCount];
    for (int32_t c = 0; c < channels; ++c) {
        const float* in = *reinterpret_cast<float**>(record[3 + c]);
        float* out = *reinterpret_cast<float**>(record[3 + channels + c]);
        for (intptr_t i = 0; i < frames; ++i)
            out[i] = in[i];
    }
    return 0;
}

} // namespace

TEST(LiveRenderer, ARampComesBackWholeForEveryPeriod)
{
    struct Case {
        int32_t period;
        bool hostSampleCount;
        int32_t delay; // frames the renderer's 32-frame queue adds
    } const cases[] = {
        {32, false, 0}, {64, false, 0}, {256, false, 0}, {1024, false, 0},
        {48, false, 32}, {100, false, 32}, {256, true, 0}, {100, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "period " << c.period << (c.hostSampleCount ? ", host count" : ""));
        RealtimeRoute route;
        route.routine = &PassThrough;
        route.mainInputs = 2;
        route.outputs = 2;
        route.hostSampleCount = c.hostSampleCount;
        toneplughost::LiveRenderer renderer;
        renderer.Prepare(route, c.period);

        const int32_t blocks = 8, total = blocks * c.period;
        std::vector<float> left(static_cast<size_t>(total)), right(left), outLeft(left), outRight(left);
        for (int32_t i = 0; i < total; ++i) {
            left[size_t(i)] = float(i + 1);
            right[size_t(i)] = -float(i + 1);
        }
        for (int32_t b = 0; b < blocks; ++b) {
            const size_t at = size_t(b) * size_t(c.period);
            const float* in[2] = {left.data() + at, right.data() + at};
            float* out[2] = {outLeft.data() + at, outRight.data() + at};
            ASSERT_TRUE(renderer.Render(in, out, c.period));
        }
        for (int32_t i = 0; i < total; ++i) {
            const float want = i < c.delay ? 0.0f : float(i - c.delay + 1);
            ASSERT_EQ(outLeft[size_t(i)], want) << "frame " << i;
            ASSERT_EQ(outRight[size_t(i)], -want) << "frame " << i;
        }
    }
}
