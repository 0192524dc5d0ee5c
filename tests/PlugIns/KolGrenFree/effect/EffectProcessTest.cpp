// The effect layer in process: controls as declared, control changes into
// the amplifier, Input / Quality / Learn, meters, the render entries and the
// group's data-file test.
#include "CZVNEffectGroupSpecific.h"
#include "CZVNEffectProcessAS.h"
#include "CZVNEffectProcessRTAS.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "CPluginControl.h"
#include "ControlValueMapping.h"
#include "RenderBridge.h"

#include "FileShapes.h"
#include "TempDir.h"

#include <platform/FourCC.h>
#include <platform/MessageSink.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace {

/** Keeps the user's real folders out of the tests: presets and settings go
 *  to a fresh home folder. */
class IsolatedHome {
public:
    // Members are initialised in declaration order, so dir_ exists before the three ScopedEnv
    // members build their values from its path; they are destroyed in reverse order, before the
    // folder.
    IsolatedHome()
        : home_("HOME", dir_.path().string()), config_("XDG_CONFIG_HOME", (dir_.path() / "config").string()),
          configDirs_("XDG_CONFIG_DIRS", (dir_.path() / "etc").string())
    {
    }
    // Tests write configuration files and preset banks through this, relative to the fresh home
    // folder.
    const kgtest::TempDir& Dir() const { return dir_; }

private:
    // Must stay declared before the ScopedEnv fields: each of them reads dir_.path() while it is
    // constructed.
    kgtest::TempDir dir_;
    kgtest::ScopedEnv home_;
    kgtest::ScopedEnv config_;
    kgtest::ScopedEnv configDirs_;
};

/** A real-time process with the channel count its type would give it and
 *  its controls declared, as the library's instance creation does. */
class TestRTAS : public CZVNEffectProcessRTAS {
public:
    // The counts are set before CreateControls, in the order the class comment gives for instance
    // creation; a count of 1 gives the mono type used in the mono offline test.
    explicit TestRTAS(uint16_t channels)
    {
        inputCount = channels;
        outputCount = channels;
        CreateControls();
    }
};

/** An offline process that records the pieces it hands to the DSP. */
class TestAS : public CZVNEffectProcessAS {
public:
    TestAS()
    {
        inputCount = 2;
        outputCount = 2;
        CreateControls();
    }
    // Each entry holds the distance of the piece's first left-input sample from regionStart and
    // the piece's frame count, e.g. {4096, 904} for the last piece of a 5000-frame region.
    std::vector<std::pair<int32_t, int32_t>> pieces; // offset, frames
    // Must point at the left input buffer before RenderAudioSuite runs; otherwise the offsets in
    // pieces are measured from null.
    const float* regionStart = nullptr;

protected:
    // Records the piece and then forwards it to the base class, so the DSP still renders every
    // piece. The offset comes from pointer subtraction, so it is only meaningful while in[0] lies
    // inside the buffer that starts at regionStart.
    void RenderPiece(float* in[2], float* out[2], int32_t frames) noexcept override
    {
        // The recorded offset is the subtraction in[0] - regionStart, paired with the piece's
        // frame count.
        pieces.emplace_back(static_cast<int32_t>(in[0] - regionStart), frames);
        CZVNEffectProcessAS::RenderPiece(in, out, frames);
    }
};

/** Connection records of an offline region. */
struct Region {
    // Each record is an inner vector whose heap block is handed to the process. When the outer
    // vector grows it moves the inner vectors, and a moved std::vector keeps its data pointer, so
    // earlier connections stay valid.
    std::vector<std::vector<intptr_t>> records;
    /** `index` counts from 0; the library's connection numbers from 1. */
    void Connect(CZVNEffectProcessAS& p, bool input, int32_t index, float* buffer, int32_t frames)
    {
        // The record starts zero-filled. Only the buffer and frame words are set. The offline test
        // shows the process writing the frame words back: the outputs read 5000 afterwards and the
        // first input reads 0.
        records.emplace_back(kConnWords, 0);
        auto& r = records.back();
        r[kConnBuffer] = reinterpret_cast<intptr_t>(buffer);
        r[kConnFrames] = frames;
        // Adds one to the zero-based index to give the library's one-based connection number.
        if (input)
            p.ConnectInput(index + 1, reinterpret_cast<intptr_t>(r.data()));
        else
            p.ConnectOutput(index + 1, reinterpret_cast<intptr_t>(r.data()));
    }
};

// Gives a 110 Hz tone plus a 220 Hz tone at half its amplitude, sampled at 44.1 kHz under an
// exp(-3t) envelope. The sum's magnitude stays below 1.5 × amplitude; at frame 44100 (t = 1 s) the
// envelope has fallen to about 0.05.
std::vector<float> Guitarish(int32_t frames, float amplitude)
{
    std::vector<float> x(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        const double t = i / 44100.0;
        x[static_cast<size_t>(i)] = static_cast<float>(
            amplitude * std::exp(-3.0 * t) * (std::sin(2 * M_PI * 110.0 * t) + 0.5 * std::sin(2 * M_PI * 220.0 * t)));
    }
    return x;
}

// Tests compare control values as exact integers, e.g. GetControlValue after SetControlValue(20,
// Cv(0.25f)) must return Cv(0.25f) itself.
int32_t Cv(float x)
{
    return FloatToControlValue(x);
}

// Every test in this fixture reads presets and settings only from files it writes itself under the
// fresh home folder.
class EffectProcessTest : public ::testing::Test {
protected:
    IsolatedHome home;
};

TEST_F(EffectProcessTest, ControlsInTheirOrderWithIdsAndNames)
{
    TestRTAS p(2);
    ASSERT_NE(p.GetAmpModel(), nullptr);
    int16_t count = 0;
    p.GetNumControls(&count);
    // 34 controls are the four fixed ones (Bypass, Input, Quality, Learn) followed by the
    // amplifier's 30 parameters at indices 5 to 34.
    ASSERT_EQ(count, 34);
    const struct {
        int32_t index;
        const char* id;
        const char* name;
    } fixed[] = {{1, "bypa", "Bypass"}, {2, "impt", "Input"}, {3, "qual", "Quality"}, {4, "lern", "Learn"}};
    for (const auto& c : fixed) {
        // The cast picks the FourCC overload that takes a five-character array; each id literal is
        // exactly four characters plus the terminator.
        EXPECT_EQ(p.GetControl(c.index).ControlID(), kg::FourCC(*reinterpret_cast<const char(*)[5]>(c.id)));
        char name[64] = {};
        p.GetControl(c.index).CopyName(name, 63);
        EXPECT_STREQ(name, c.name);
    }
    // Every further control is the DSP parameter of the same id. Its id comes
    // from its name; a name whose first four characters an earlier control
    // already used gets a distinct id, so that settings chunks keep every
    // value.
    std::set<uint32_t> ids = {kg::FourCC("bypa"), kg::FourCC("impt"), kg::FourCC("qual"), kg::FourCC("lern")};
    // Control indices from 5 on double as DSP parameter ids, so FindParameter(index) names the
    // parameter behind each control.
    for (int32_t index = 5; index <= 34; ++index) {
        const CZVNDSPParameter* parameter = p.GetAmpModel()->FindParameter(index);
        ASSERT_NE(parameter, nullptr) << index;
        const uint32_t id = p.GetControl(index).ControlID();
        const uint32_t fromName = CZVNEffectProcessSpecific::MakeControlIdFromName(parameter->GetName());
        // The id is checked against the name-derived id only when that id is still free. A name
        // whose id is already taken is checked only for uniqueness.
        if (ids.count(fromName) == 0) {
            EXPECT_EQ(id, fromName) << index;
        }
        // insert returns false in .second when the id is already in the set, which flags a
        // repeated control id.
        EXPECT_TRUE(ids.insert(id).second) << "duplicate control id at " << index;
        char name[64] = {};
        p.GetControl(index).CopyName(name, 63);
        EXPECT_EQ(name, parameter->GetName());
        int32_t def = 0;
        p.GetControlDefaultValue(index, &def);
        // Defaults are integer control values, so the comparison goes through ControlValueToFloat
        // with a 1e-6 tolerance.
        EXPECT_NEAR(ControlValueToFloat(def), parameter->GetDefaultNormalized(), 1e-6) << index;
    }
}

// The first character lands in the lowest byte. Names shorter than four characters are padded with
// 'x', so "Hi" gives H, i, x, x.
TEST(EffectControlIds, NameBytesInMemoryOrderPaddedWithX)
{
    EXPECT_EQ(CZVNEffectProcessSpecific::MakeControlIdFromName("Gain"),
              uint32_t('G') | uint32_t('a') << 8 | uint32_t('i') << 16 | uint32_t('n') << 24);
    EXPECT_EQ(CZVNEffectProcessSpecific::MakeControlIdFromName("Hi"),
              uint32_t('H') | uint32_t('i') << 8 | uint32_t('x') << 16 | uint32_t('x') << 24);
}

// Control 7 sets only the left speaker's change flag and control 15 only the right one's. The
// flags start cleared on a new process.
TEST_F(EffectProcessTest, ControlChangesReachTheDsp)
{
    TestRTAS p(2);
    auto& dsp = *p.GetAmpModel();
    p.SetControlValue(20, Cv(0.25f));
    EXPECT_NEAR(dsp.FindParameter(20)->GetNormalized(), 0.25, 1e-6);
    int32_t value = 0;
    p.GetControlValue(20, &value);
    EXPECT_EQ(value, Cv(0.25f));
    EXPECT_FALSE(dsp.IsLeftSpeakerChanged());
    p.SetControlValue(7, Cv(0.5f));
    EXPECT_TRUE(dsp.IsLeftSpeakerChanged());
    EXPECT_FALSE(dsp.IsRightSpeakerChanged());
    p.SetControlValue(15, Cv(0.5f));
    EXPECT_TRUE(dsp.IsRightSpeakerChanged());
    // The plug-in interface's view of the same values.
    EXPECT_NEAR(p.GetParameter(20), 0.25, 1e-6);
    // Index 35 is past the last control; GetParameter answers 0.0 for it.
    EXPECT_EQ(p.GetParameter(35), 0.0);
    p.SetParameter(21, 0.75f);
    EXPECT_NEAR(dsp.FindParameter(21)->GetNormalized(), 0.75, 1e-6);
    // Control 1 (Bypass) at 1.0 bypasses the DSP and at 0.0 restores it.
    p.SetControlValue(1, Cv(1.0f));
    EXPECT_TRUE(dsp.IsBypassed());
    p.SetControlValue(1, Cv(0.0f));
    EXPECT_FALSE(dsp.IsBypassed());
}

// Input splits into thirds: below 1/3 it is mode 0 (left gain 1, right 0), from 1/3 to below 2/3
// it is mode 1 (both 1), and from 2/3 on it is mode 2 (right only). nextafter toward zero gives
// the float just below each edge.
TEST_F(EffectProcessTest, InputAndQualityBands)
{
    TestRTAS p(2);
    auto& dsp = *p.GetAmpModel();
    const struct {
        float v;
        int32_t mode;
        float left, right;
    } inputs[] = {{0.0f, 0, 1, 0},
                  {0.2f, 0, 1, 0},
                  // The band edges belong to the upper band.
                  {std::nextafter(0.33333334f, 0.0f), 0, 1, 0},
                  {0.33333334f, 1, 1, 1},
                  {0.5f, 1, 1, 1},
                  {std::nextafter(0.6666667f, 0.0f), 1, 1, 1},
                  {0.6666667f, 2, 0, 1},
                  {0.9f, 2, 0, 1},
                  {1.0f, 2, 0, 1}};
    for (const auto& c : inputs) {
        p.SetControlValue(2, Cv(c.v));
        EXPECT_EQ(p.GetInputMode(), c.mode) << c.v;
        EXPECT_EQ(dsp.GetLeftInputGain(), c.left) << c.v;
        EXPECT_EQ(dsp.GetRightInputGain(), c.right) << c.v;
    }
    const struct {
        float v;
        int32_t factor;
    } qualities[] = {{0.1f, 1},       {0.33333334f, 2}, {0.5f, 2}, {std::nextafter(0.6666667f, 0.0f), 2},
                     {0.6666667f, 4}, {1.0f, 4},        {0.9f, 4}, {0.0f, 1}};
    for (const auto& c : qualities) {
        // Clears the pending flag first, so each case sees only the reset its own change asks for.
        // The list repeats factors (0.33, 0.5 and just under 2/3 all give 2) to show that an
        // unchanged factor asks for none.
        dsp.TakeApplyResetPending();
        const int32_t before = dsp.GetRequestedOversampling();
        p.SetControlValue(3, Cv(c.v));
        EXPECT_EQ(dsp.GetRequestedOversampling(), c.factor) << c.v;
        // Only a change of factor asks for a reset.
        EXPECT_EQ(dsp.IsApplyResetPending(), before != c.factor) << c.v;
    }
}

// Pins LearnStep against fixed values with a 2e-3 tolerance. A peak of 2.0 gives -6 whether
// clipped or not; a zero peak gives 0; a clipped 0.5 gives 0 where an unclipped 0.5 gives +3.
TEST(EffectLearnStep, StepsOfTheLearnLevel)
{
    const struct {
        float p;
        bool clipped;
        float step;
    } cases[] = {
        {2.0f, false, -6.0f}, {2.0f, true, -6.0f},      {1.1f, false, -0.9934f},
        {0.5f, false, 3.0f},  {0.04f, false, 19.5154f}, {0.7f, false, 1.1598f},
        {0.5f, true, 0.0f},   {0.0f, false, 0.0f},      {1.0f, false, 1.938f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CZVNEffectProcessSpecific::LearnStep(c.p, c.clipped), c.step, 2e-3) << c.p << " " << c.clipped;
}

TEST_F(EffectProcessTest, LearnRaisesAQuietInputAndEndsByItself)
{
    TestRTAS p(2);
    auto& dsp = *p.GetAmpModel();
    CZVNDSPParameter& level = *dsp.FindParameter(CZVNEffectProcessSpecific::kInputLevelId);
    const double start = level.GetValue();
    p.SetControlValue(4, Cv(1.0f));
    ASSERT_TRUE(p.IsLearning());
    ASSERT_TRUE(dsp.IsLearning());

    // The phase runs from blocks * kBlock + i, so the 0.05-amplitude 220 Hz sine is continuous
    // across block boundaries.
    constexpr int32_t kBlock = 2048;
    std::vector<float> l(kBlock), r(kBlock), ol(kBlock), orr(kBlock);
    double previous = start;
    int32_t blocks = 0;
    // The 400-block cap makes a run that never ends fail the test instead of hanging it.
    for (; blocks < 400 && p.IsLearning(); ++blocks) {
        for (int32_t i = 0; i < kBlock; ++i)
            l[i] = r[i] = 0.05f * std::sin(2 * M_PI * 220.0 * (blocks * kBlock + i) / 44100.0);
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        p.RenderRTAS(in, out, kBlock);
        // Too quiet: learning only ever raises the level, up to its maximum.
        EXPECT_GE(level.GetValue(), previous - 1e-9) << blocks;
        EXPECT_LE(level.GetValue(), level.GetMaximum() + 1e-9) << blocks;
        previous = level.GetValue();
    }
    EXPECT_FALSE(p.IsLearning()) << "learning ends after the DSP's learn length";
    EXPECT_FALSE(dsp.IsLearning());
    // The run must outlast the DSP's learn length, counted in blocks.
    EXPECT_GT(blocks, dsp.GetLearnLengthBlocks());
    EXPECT_GT(level.GetValue(), start);
    EXPECT_TRUE(dsp.GetSignalSeen());
    // The library's controls follow at the next idle of the main thread.
    int32_t learn = 0;
    p.GetControlValue(4, &learn);
    EXPECT_GT(ControlValueToFloat(learn), 0.5f);
    p.Idle();
    p.GetControlValue(4, &learn);
    EXPECT_LT(ControlValueToFloat(learn), 0.5f);
    int32_t input = 0;
    // kInputLevelId works as a control index because control indices equal DSP parameter ids.
    p.GetControlValue(CZVNEffectProcessSpecific::kInputLevelId, &input);
    EXPECT_NEAR(ControlValueToFloat(input), level.GetNormalized(), 1e-6);
}

// Switching Learn off right after on must stop the run before any block is rendered. Forty quiet
// blocks then leave the level exactly where it was.
TEST_F(EffectProcessTest, LearnOffStopsAtOnce)
{
    TestRTAS p(2);
    CZVNDSPParameter& level = *p.GetAmpModel()->FindParameter(CZVNEffectProcessSpecific::kInputLevelId);
    p.SetControlValue(4, Cv(1.0f));
    p.SetControlValue(4, Cv(0.0f));
    EXPECT_FALSE(p.GetAmpModel()->IsLearning());
    const double start = level.GetValue();
    std::vector<float> l(2048, 0.0f), r(2048, 0.0f), ol(2048), orr(2048);
    for (int32_t b = 0; b < 40; ++b) {
        for (int32_t i = 0; i < 2048; ++i)
            l[i] = r[i] = 0.01f * std::sin(0.03 * (b * 2048 + i));
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        p.RenderRTAS(in, out, 2048);
    }
    EXPECT_EQ(level.GetValue(), start);
}

TEST_F(EffectProcessTest, LearnTurnedOffAndOnBetweenBlocksStartsAFullRun)
{
    TestRTAS p(2);
    std::vector<float> l(2048, 0.0f), r(2048, 0.0f), ol(2048), orr(2048);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    // The learn length follows the block size from the first block on.
    p.RenderRTAS(in, out, 2048);
    const int32_t length = p.GetAmpModel()->GetLearnLengthBlocks();
    ASSERT_GT(length, 4);
    p.SetControlValue(4, Cv(1.0f));
    for (int32_t b = 0; b < length / 2; ++b)
        p.RenderRTAS(in, out, 2048);
    // Off and on again with no block in between; Learn sent once more while
    // on does not restart the new run.
    p.SetControlValue(4, Cv(0.0f));
    p.SetControlValue(4, Cv(1.0f));
    int32_t blocks = 0;
    // The 4 × length cap stops the loop if the run never ends.
    for (; blocks < 4 * length && p.IsLearning(); ++blocks) {
        if (blocks == length / 2)
            p.SetControlValue(4, Cv(1.0f));
        p.RenderRTAS(in, out, 2048);
    }
    // A run kept from before the off-on switch, or restarted by the Learn sent mid-run, would end
    // about length / 2 blocks away from this. Only a full run from the switch takes length + 1
    // renders.
    EXPECT_EQ(blocks, length + 1);
}

// A run that ends on the render thread leaves switching the Learn control
// off to the next idle. Learn switched on again before that idle starts a
// new run, which the old run's end must not switch off.
TEST_F(EffectProcessTest, LearnSwitchedOnAgainBeforeTheIdleKeepsTheNewRun)
{
    TestRTAS p(2);
    std::vector<float> l(2048, 0.0f), r(2048, 0.0f), ol(2048), orr(2048);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    p.SetControlValue(4, Cv(1.0f));
    // Renders until the run ends on the render thread; the Learn control is left on for the next
    // idle.
    for (int32_t blocks = 0; blocks < 400 && p.IsLearning(); ++blocks)
        p.RenderRTAS(in, out, 2048);
    ASSERT_FALSE(p.IsLearning());
    // Turns Learn on again before Idle gets to handle the old run's end.
    p.SetControlValue(4, Cv(1.0f));
    p.Idle();
    EXPECT_TRUE(p.IsLearning());
    EXPECT_TRUE(p.GetAmpModel()->IsLearning());
    int32_t learn = 0;
    p.GetControlValue(4, &learn);
    EXPECT_GT(ControlValueToFloat(learn), 0.5f);
}

// Outputs are prefilled with 9.0, so any sample not written shows up; the vectors are compared
// exactly, not within a tolerance.
TEST_F(EffectProcessTest, BypassRendersTheInputExactly)
{
    TestRTAS p(2);
    p.SetControlValue(1, Cv(1.0f));
    const std::vector<float> x = Guitarish(1000, 0.5f);
    std::vector<float> l = x, r = x, ol(1000, 9.0f), orr(1000, 9.0f);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    p.RenderRTAS(in, out, 1000);
    EXPECT_EQ(ol, x);
    EXPECT_EQ(orr, x);
}

TEST_F(EffectProcessTest, OfflineRegionGoesInPiecesOf2048)
{
    TestAS p;
    std::vector<float> l = Guitarish(5000, 0.3f), r = l, ol(5000), orr(5000);
    Region region;
    region.Connect(p, true, 0, l.data(), 5000);
    region.Connect(p, true, 1, r.data(), 5000);
    // Output records start with zero frames; after rendering they hold the full 5000.
    region.Connect(p, false, 0, ol.data(), 0);
    region.Connect(p, false, 1, orr.data(), 0);
    p.regionStart = l.data();
    EXPECT_EQ(p.RenderAudioSuite(), 5000);
    // 5000 frames split as 2048 + 2048 + 904, with offsets 0, 2048 and 4096.
    EXPECT_EQ(p.pieces, (std::vector<std::pair<int32_t, int32_t>>{{0, 2048}, {2048, 2048}, {4096, 904}}));
    EXPECT_EQ(region.records[2][kConnFrames], 5000);
    EXPECT_EQ(region.records[3][kConnFrames], 5000);
    EXPECT_EQ(region.records[0][kConnFrames], 0);
    for (float v : ol)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_F(EffectProcessTest, MonoOfflineFeedsTheInputLikeMonoRealTime)
{
    // Input set to Right: the mono real-time type hears its one input on the
    // right side; the mono offline region must too.
    const std::vector<float> x = Guitarish(4096, 0.3f);
    TestRTAS rt(1);
    TestAS off;
    // Input at 1.0 selects mode 2, where only the right input gain is 1.
    for (CZVNEffectProcessSpecific* p :
         {static_cast<CZVNEffectProcessSpecific*>(&rt), static_cast<CZVNEffectProcessSpecific*>(&off)})
        p->SetControlValue(2, Cv(1.0f));

    std::vector<float> rtOut(4096);
    // Real time renders in two 2048-frame blocks, matching the offline split of 4096, so the two
    // outputs can be compared bit for bit.
    for (int32_t pos = 0; pos < 4096; pos += 2048) {
        std::vector<float> in(x.begin() + pos, x.begin() + pos + 2048);
        // The mono type gets no second channel, so the second pointers are null.
        float* ins[2] = {in.data(), nullptr};
        float* outs[2] = {rtOut.data() + pos, nullptr};
        rt.RenderRTAS(ins, outs, 2048);
    }

    std::vector<float> in = x, offOut(4096);
    Region region;
    region.Connect(off, true, 0, in.data(), 4096);
    region.Connect(off, false, 0, offOut.data(), 0);
    off.regionStart = in.data();
    ASSERT_EQ(off.RenderAudioSuite(), 4096);

    double energy = 0.0;
    for (float v : offOut)
        energy += double(v) * v;
    // Guards the equality below: two silent outputs would also compare equal.
    EXPECT_GT(energy, 1e-6) << "the offline mono region is silent";
    EXPECT_EQ(offOut, rtOut);
}

TEST_F(EffectProcessTest, MetersHoldPeaksAndNeverOverflow)
{
    TestRTAS p(2);
    int32_t values[2] = {};
    uint8_t clips[2] = {};
    const float half[2] = {0.5f, 1.0f};
    p.StoreBlockPeaks(half, 2);
    ASSERT_EQ(p.GetMeters(values, clips), 2);
    // Peaks are scaled by 2^31, so 0.5 gives 1 << 30. Full scale would give 2^31, one past
    // INT32_MAX, so it is held at INT32_MAX.
    EXPECT_EQ(values[0], 1 << 30);
    EXPECT_EQ(values[1], INT32_MAX) << "a full-scale peak must not wrap";
    // A peak of exactly 1.0 does not set the clip flag.
    EXPECT_EQ(clips[1], 0);
    // No new block: the held peak decays by 0.7.
    p.GetMeters(values, clips);
    // With no new block stored, the held 0.5 peak decays to 0.35 × 2^31.
    EXPECT_EQ(values[0], static_cast<int32_t>(0.35f * 2147483648.0));
    const float over[2] = {1.5f, 0.0f};
    p.StoreBlockPeaks(over, 2);
    p.GetMeters(values, clips);
    // A peak above full scale (1.5) reads as -1 on the meter, sets the channel's clip flag and
    // sets the clip latch.
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(clips[0], 1);
    EXPECT_EQ(p.GetClipLatch(), 1);
}

// A stored preset holds one value for each of the amplifier's 30
// parameters; one with 3 or 35 values would change nothing and is not listed.
TEST_F(EffectProcessTest, UserPresetsFollowTheFactoryPresets)
{
    std::string bank;
    int number = 0;
    // Of the three presets only "Mine" has one value for each of the 30 parameters.
    for (const auto& [name, count] : {std::pair{"Three", 3}, {"Mine", 30}, {"Thirty-five", 35}}) {
        bank += "<key>Preset 00" + std::to_string(++number) + "</key><dict><key>Preset Name</key><string>" + name +
                "</string><key>Parameters</key><array>";
        for (int i = 0; i < count; ++i)
            bank += "<real>0.5</real>";
        bank += "</array></dict>";
    }
    home.Dir().Write("Zelvorn/PlugIn Presets/kolGrenFree.zvnpreset",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<plist version=\"1.0\"><dict>"
                     "<key>Effect kg09</key><dict><key>Number of presets</key><integer>3</integer>" +
                         bank + "</dict></dict></plist>\n");
    TestRTAS p(2);
    const auto& presets = p.GetAmpModel()->GetPresets();
    // 6 = the 5 factory presets plus "Mine"; the 3- and 35-value presets are left out.
    ASSERT_EQ(presets.size(), 6u);
    EXPECT_EQ(presets.begin()->second->GetName(), "Clean");
    EXPECT_EQ(presets.rbegin()->second->GetName(), "Mine");
    EXPECT_FALSE(presets.rbegin()->second->IsBuiltIn());
}

// Requests for 0 and for a taken number both get a free number. 0 gives 1; asking for 3 again,
// with 1, 3 and 4 in use, gives 5, the next free number above it. Releasing 42, which is not held,
// answers 0 and keeps all four numbers. After 3 is released, a request for the free 2 gets 2.
TEST(EffectGroup, InstanceNumbers)
{
    CZVNEffectGroupSpecific group;
    int32_t n = 0;
    EXPECT_EQ(*group.AcquireInstanceNumber(&n), 1);
    int32_t three = 3, four = 4;
    group.AcquireInstanceNumber(&three);
    group.AcquireInstanceNumber(&four);
    int32_t again = 3;
    EXPECT_EQ(*group.AcquireInstanceNumber(&again), 5);
    EXPECT_EQ(group.ReleaseInstanceNumber(42), 0);
    EXPECT_EQ(group.GetInstanceNumbers().size(), 4u);
    group.ReleaseInstanceNumber(3);
    int32_t low = 2;
    EXPECT_EQ(*group.AcquireInstanceNumber(&low), 2);
}

// Records each message in order and answers Ok, so code that asks the user continues without a
// dialog.
class RecordingSink : public kg::platform::MessageSink {
public:
    kg::platform::MessageAnswer Show(void*, const std::string& caption, const std::string& text,
                                     kg::platform::MessageIcon icon, kg::platform::MessageButtons buttons) override
    {
        captions.push_back(caption);
        texts.push_back(text);
        icons.push_back(icon);
        this->buttons.push_back(buttons);
        return kg::platform::MessageAnswer::Ok;
    }
    std::vector<std::string> captions, texts;
    std::vector<kg::platform::MessageIcon> icons;
    std::vector<kg::platform::MessageButtons> buttons;
};

TEST(EffectGroup, MissingDataFolderShowsTheMessageAndMakesNoTypes)
{
    IsolatedHome home;
    // The data folder is set to a folder that does not exist, written with its trailing separator.
    home.Dir().Write("config/Zelvorn/kolGren Free.conf", "DATPath=" + home.Dir().folder() + "no-such-folder/\n");
    RecordingSink sink;
    // The sink is installed before the group is built; it is removed again before it goes out of
    // scope.
    kg::platform::SetMessageSink(&sink);
    CZVNEffectGroupSpecific group;
    EXPECT_EQ(CZVNEffectGroupSpecific::DataFolder(), home.Dir().folder() + "no-such-folder/");
    group.CheckDataFiles(); // no type is added, so no type list is needed
    kg::platform::SetMessageSink(nullptr);
    ASSERT_EQ(sink.captions.size(), 1u);
    EXPECT_EQ(sink.captions[0], "kolGren Free - Source file missing");
    EXPECT_EQ(sink.texts[0], "Some of the source file is missing or corrupted! The Plug-In has been closed.\n"
                             "Try to reinstall kolGren Free Plug-In.");
    EXPECT_EQ(sink.icons[0], kg::platform::MessageIcon::Error);
    EXPECT_EQ(sink.buttons[0], kg::platform::MessageButtons::Ok);
    EXPECT_TRUE(group.GetProcessTypes().empty());
}

// A response file that is there but rejected is told once, however many
// processes open, and leaves the cabinet out as a missing file does: the
// amplifier still sounds.
TEST(EffectResponses, RejectedFileIsToldOnceAndTheAmplifierStillSounds)
{
    IsolatedHome home;
    const std::filesystem::path built = KG_IR_DIR;
    const std::string ir = home.Dir().folder() + "IR/";
    std::filesystem::create_directories(ir);
    std::filesystem::copy_file(built / "gm01.zvnenc", ir + "gm01.zvnenc");
    home.Dir().Write("IR/gs02.zvnenc", "too short for a header");
    home.Dir().Write("config/Zelvorn/kolGren Free.conf", "IRPath=" + ir + "\n");
    RecordingSink sink;
    kg::platform::SetMessageSink(&sink);
    {
        // Two processes open with the same rejected file, yet exactly one message is expected.
        TestRTAS first(2);
        TestRTAS second(2);
        EXPECT_FALSE(first.HasCabinetFiles());
        EXPECT_FALSE(second.HasCabinetFiles());
        const std::vector<float> x = Guitarish(4096, 0.3f);
        std::vector<float> l = x, r = x, ol(x.size()), orr(x.size());
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        first.RenderRTAS(in, out, int32_t(x.size()));
        double energy = 0;
        for (float v : ol)
            energy += double(v) * v;
        // An RMS above 1e-3 shows the amplifier still produces output without the cabinet.
        EXPECT_GT(std::sqrt(energy / double(ol.size())), 1e-3);
    }
    // The inner scope has already destroyed both processes, so nothing can report to the sink
    // after it is removed here.
    kg::platform::SetMessageSink(nullptr);
    ASSERT_EQ(sink.captions.size(), 1u);
    EXPECT_EQ(sink.captions[0], CZVNEffectProcessSpecific::kRejectedResponseCaption);
    EXPECT_NE(sink.texts[0].find(ir + "gs02.zvnenc"), std::string::npos) << sink.texts[0];
    EXPECT_NE(sink.texts[0].find("header is shorter"), std::string::npos) << sink.texts[0];
}

// A preset file the plug-in does not read (a link to an endless device, a
// huge sparse file) keeps no process from opening: it opens with the factory
// presets and tells which file it left unread, and why.
TEST_F(EffectProcessTest, RefusedPresetFileLeavesTheFactoryPresets)
{
    const std::filesystem::path file = home.Dir().path() / "Zelvorn/PlugIn Presets/kolGrenFree.zvnpreset";
    std::filesystem::create_directories(file.parent_path());
    // Each shape is a preset file the process must refuse; it is made with empty contents.
    for (const kgtest::FileShape shape : {kgtest::FileShape::LinkToDevZero, kgtest::FileShape::HugeSparse}) {
        SCOPED_TRACE(kgtest::ShapeName(shape));
        kgtest::MakeFileShape(shape, file, "");
        RecordingSink sink;
        kg::platform::SetMessageSink(&sink);
        {
            TestRTAS p(2);
            ASSERT_NE(p.GetAmpModel(), nullptr);
            const auto& presets = p.GetAmpModel()->GetPresets();
            // A refused file leaves exactly the five factory presets, each one built in.
            EXPECT_EQ(presets.size(), 5u);
            for (const auto& [key, preset] : presets)
                EXPECT_TRUE(preset->IsBuiltIn()) << preset->GetName();
        }
        kg::platform::SetMessageSink(nullptr);
        // Exactly one message per shape, naming the file and the shape's reason for refusal.
        ASSERT_EQ(sink.texts.size(), 1u);
        EXPECT_NE(sink.texts[0].find(file.string()), std::string::npos) << sink.texts[0];
        EXPECT_NE(sink.texts[0].find(kgtest::ShapeRefusal(shape)), std::string::npos) << sink.texts[0];
    }
}

// A folder written without its trailing separator is the same folder: file
// names are joined onto it either way.
TEST(EffectGroup, FoldersJoinWithOrWithoutATrailingSeparator)
{
    IsolatedHome home;
    const std::string folder = home.Dir().folder() + "data";
    // The folder is written once without and once with its trailing '/'; both must give folder +
    // "/".
    for (const std::string& value : {folder, folder + "/"}) {
        home.Dir().Write("config/Zelvorn/kolGren Free.conf", "DATPath=" + value + "\nIRPath=" + value + "\n");
        EXPECT_EQ(CZVNEffectGroupSpecific::DataFolder(), folder + "/") << value;
        EXPECT_EQ(CZVNEffectGroupSpecific::ImpulseResponseFolder(), folder + "/") << value;
    }
}

} // namespace
