/*
 * Checks how plug-in values map onto the signed 32-bit control range, and how discrete, on/off and
 * linear controls handle text, names and keys. It also checks the index rules of ControlList. Each
 * test keeps its inputs in a local table and compares the results with gtest expectations. Errors
 * thrown by the library are turned into numeric codes by GuardedCall, so a failing parse or index
 * is checked as a plain number. The tests share no state.
 */
#include "CPluginControl_Discrete.h"
#include "CPluginControl_Linear.h"
#include "CPluginControl_OnOff.h"
#include "ControlList.h"
#include "ControlValueMapping.h"
#include "LibraryErrors.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using kg::FourCC;

namespace {

// Floats from 0 to 1 spread over INT32_MIN..INT32_MAX, so 0.5 lands on 0. Values below 0 clamp to
// INT32_MIN and values above 1 clamp to INT32_MAX. NaN is expected to give INT32_MAX.
TEST(ControlValueMapping, FloatTable)
{
    struct Case {
        float x;
        int32_t v;
    } cases[] = {{0.0f, INT32_MIN},  {1.0f, INT32_MAX}, {0.5f, 0},
                 {-3.0f, INT32_MIN}, {7.0f, INT32_MAX}, {std::numeric_limits<float>::quiet_NaN(), INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToControlValue(c.x), c.v) << c.x;
    EXPECT_EQ(ControlValueToFloat(INT32_MIN), 0.0f);
    EXPECT_EQ(ControlValueToFloat(INT32_MAX), 1.0f);
    // 0 lies 2^31 steps above INT32_MIN out of a span of 2^32-1, which is slightly past one half,
    // so an exact comparison would fail.
    EXPECT_NEAR(ControlValueToFloat(0), 0.5f, 1e-7);
}

// An integer range min..max covers the whole control range: 0 over 0..10 reads as 5, and over
// -3..3 as 0. When min equals max, every control value reads as that value, and the value itself
// maps to INT32_MIN.
TEST(ControlValueMapping, IntegerTable)
{
    struct Case {
        int32_t v, min, max, x;
    } toInt[] = {{INT32_MIN, 0, 10, 0}, {INT32_MAX, 0, 10, 10},       {0, 0, 10, 5},
                 {0, -3, 3, 0},         {INT32_MIN, -100, 100, -100}, {INT32_MAX, 5, 5, 5}};
    for (const auto& c : toInt)
        EXPECT_EQ(ControlValueToInt(c.v, c.min, c.max), c.x) << c.v << " " << c.min << ".." << c.max;
    struct Back {
        int32_t x, min, max, v;
    } fromInt[] = {{5, 0, 10, 0},          {0, 0, 10, INT32_MIN}, {10, 0, 10, INT32_MAX}, {11, 0, 10, INT32_MAX},
                   {-1, 0, 10, INT32_MIN}, {1, 0, 1, INT32_MAX},  {3, 3, 3, INT32_MIN}};
    for (const auto& c : fromInt)
        EXPECT_EQ(IntToControlValue(c.x, c.min, c.max), c.v) << c.x << " " << c.min << ".." << c.max;
    // Every step of a small range survives the round trip.
    for (int32_t x = -4; x <= 7; ++x)
        EXPECT_EQ(ControlValueToInt(IntToControlValue(x, -4, 7), -4, 7), x);
}

// The middle of -12..12 maps to 0, and 50 clamps to INT32_MAX.
TEST(ControlValueMapping, LinearAndStepTables)
{
    EXPECT_EQ(DoubleToControlValueLinear(-12.0, -12.0, 12.0), INT32_MIN);
    EXPECT_EQ(DoubleToControlValueLinear(12.0, -12.0, 12.0), INT32_MAX);
    EXPECT_EQ(DoubleToControlValueLinear(0.0, -12.0, 12.0), 0);
    EXPECT_EQ(DoubleToControlValueLinear(50.0, -12.0, 12.0), INT32_MAX);
    // A reversed range still maps its midpoint to 0.
    EXPECT_EQ(DoubleToControlValueLinear(0.0, 12.0, -12.0), 0); // reversed range
    // An empty range and NaN both give INT32_MIN, unlike the float mapping, where NaN gave
    // INT32_MAX.
    EXPECT_EQ(DoubleToControlValueLinear(1.0, 2.0, 2.0), INT32_MIN);
    EXPECT_EQ(DoubleToControlValueLinear(std::nan(""), 0.0, 1.0), INT32_MIN);
    EXPECT_DOUBLE_EQ(ControlValueToDoubleLinear(INT32_MIN, -12.0, 12.0), -12.0);
    EXPECT_DOUBLE_EQ(ControlValueToDoubleLinear(INT32_MAX, -12.0, 12.0), 12.0);
    // Three points make two segments. Each weight of 0.5 gives one segment half the control range,
    // so 1.0, the end of the first segment, lands on control value 0.
    const double points[] = {0.0, 1.0, 10.0};
    const double weights[] = {0.5, 0.5};
    EXPECT_EQ(DoubleToControlValuePiecewise(1.0, points, weights, 2), 0); // half the span
    EXPECT_EQ(DoubleToControlValuePiecewise(10.0, points, weights, 2), INT32_MAX);
    EXPECT_NEAR(ControlValueToDoublePiecewise(0, points, weights, 2), 1.0, 1e-8);
    EXPECT_NEAR(ControlValueToDoublePiecewise(INT32_MIN, points, weights, 2), 0.0, 1e-12);
    // On the logarithmic scale the midpoint is the geometric mean of the ends, sqrt(20 * 20000),
    // about 632.46.
    EXPECT_NEAR(ControlValueToDoubleLog(0, 20.0, 20000.0), std::sqrt(20.0 * 20000.0), 1e-3);
    // 1.0 is scaled to 2^23-1 = 8388607. -0.5 scales to -4194303.5, and the expected -4194303
    // shows the fraction is dropped toward zero.
    EXPECT_EQ(FloatToFixed24(1.0), 8388607);
    EXPECT_EQ(FloatToFixed24(-0.5), -4194303);
    // The text is written with two decimals, so 0.996 rounds up to 1.00.
    struct Text {
        double x;
        const char* text;
    } texts[] = {{-1.234, "-1.23"},
                 {0.996, "1.00"},
                 {0.0, "0.00"},
                 {std::numeric_limits<double>::infinity(), "inf.00"},
                 {std::numeric_limits<double>::quiet_NaN(), "nan.00"}};
    for (const auto& c : texts) {
        // A Pascal string has its length in byte 0 and at most 255 characters after it, so 256
        // bytes always suffice.
        uint8_t text[256];
        FloatToPascalText(c.x, text);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), c.text) << c.x;
    }
    uint8_t huge[256];
    FloatToPascalText(-1e300, huge); // more digits than a Pascal string holds
    // The length byte is capped at 255, and the sign still comes first.
    EXPECT_EQ(huge[0], 255);
    EXPECT_EQ(huge[1], '-');
    // From 0 to 10 in steps of 0.5 there are 10 / 0.5 + 1 = 21 steps. The default of 5 is the
    // midpoint, so the control value starts at 0.
    CPluginControl_Linear steps(FourCC("bass"), "Bass", 0.0, 10.0, 0.5, 5.0, true);
    EXPECT_EQ(steps.StepCount(), 21);
    EXPECT_EQ(steps.GetControlValue(), 0);
}

// The name holds variants separated by newlines. CopyName picks the longest variant that fits the
// count: 5 gives "Mode" and 15 gives "Channel Mode". With 1, even "Md" is too long, so it is cut
// to "M". The range 0..100000 inclusive gives 100001 steps.
TEST(DiscreteControl, TextAndDefaults)
{
    CPluginControl_Discrete c(FourCC("mode"), "Channel Mode\nMode\nMd", 0, 100000, 3, true);
    EXPECT_EQ(c.GetValue(), 3);
    EXPECT_EQ(c.StepCount(), 100001);
    char text[16];
    // "100000" needs six characters, so a width of 3 shows "*".
    c.ControlValueToText(text, 3, c.FromInt(100000));
    EXPECT_STREQ(text, "*");
    c.ControlValueToText(text, 6, c.FromInt(100000));
    EXPECT_STREQ(text, "100000");
    EXPECT_EQ(c.ToInt(c.TextToControlValue("42")), 42);
    // Parsed numbers clamp to the maximum of the range.
    EXPECT_EQ(c.ToInt(c.TextToControlValue("999999999999")), 100000);
    c.CopyName(text, 5);
    EXPECT_STREQ(text, "Mode");
    c.CopyName(text, 1);
    EXPECT_STREQ(text, "M");
    c.CopyName(text, 15);
    EXPECT_STREQ(text, "Channel Mode");
    // Digits are accepted as input keys, and so is key code 29; letters such as 'x' are not.
    EXPECT_TRUE(c.AcceptsKey('7'));
    EXPECT_TRUE(c.AcceptsKey(29));
    EXPECT_FALSE(c.AcceptsKey('x'));
}

// Default labels are used when they fit. A width of 1 is too narrow for "On", so 0 is shown as the
// digit "0". Parsing ignores case, and an unknown word such as "maybe" reads as 0.
TEST(OnOffControl, Texts)
{
    CPluginControl_OnOff c(FourCC("brgt"), "Bright", 1, true);
    char text[8];
    c.ControlValueToText(text, 7, c.FromInt(1));
    EXPECT_STREQ(text, "On");
    c.ControlValueToText(text, 1, c.FromInt(0));
    EXPECT_STREQ(text, "0");
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"off", 0}, {"OFF", 0}, {"ON", 1}, {"on", 1}, {"maybe", 0}};
    for (const auto& k : cases)
        EXPECT_EQ(c.ToInt(c.TextToControlValue(k.text)), k.value) << k.text;
    // Custom labels follow the default value: "Hot" stands for 1 and "Cold" for 0.
    CPluginControl_OnOff named(FourCC("sw  "), "Switch", 0, true, "Hot", "Cold");
    named.ControlValueToText(text, 7, named.FromInt(0));
    EXPECT_STREQ(text, "Cold");
    EXPECT_EQ(named.ToInt(named.TextToControlValue("HOT")), 1);
    EXPECT_TRUE(named.AcceptsKey('O'));
}

// When parsing, the unit is optional and the space before it is too. A wrong unit, a non-number,
// trailing text and the empty string each throw, and GuardedCall reports that as -7401.
TEST(ContinuousControl, TextWithUnitsAndPrefixes)
{
    CPluginControl_Linear gain(FourCC("gain"), "Gain", -24.0, 24.0, 0.1, 0.0, true);
    gain.SetUnits("dB");
    EXPECT_NEAR(gain.ControlValueToDouble(gain.TextToControlValue("3.5 dB")), 3.5, 1e-6);
    EXPECT_NEAR(gain.ControlValueToDouble(gain.TextToControlValue("3.5")), 3.5, 1e-6);
    EXPECT_NEAR(gain.ControlValueToDouble(gain.TextToControlValue("3.5dB")), 3.5, 1e-6);
    for (const char* bad : {"3.5 kHz", "loud", "3.5 dB extra", ""})
        EXPECT_EQ(GuardedCall([&] { return gain.TextToControlValue(bad); }), -7401) << bad;
    char text[32];
    // As the width shrinks the text drops parts in order: first the space, then the unit, then the
    // decimals. At width 1 it becomes "*", and at width 0 it is empty.
    gain.ControlValueToText(text, 31, gain.DoubleToControlValue(-6.0));
    EXPECT_STREQ(text, "-6.0 dB");
    gain.ControlValueToText(text, 6, gain.DoubleToControlValue(-6.0));
    EXPECT_STREQ(text, "-6.0dB");
    gain.ControlValueToText(text, 4, gain.DoubleToControlValue(-6.0));
    EXPECT_STREQ(text, "-6.0");
    gain.ControlValueToText(text, 2, gain.DoubleToControlValue(-6.0));
    EXPECT_STREQ(text, "-6");
    gain.ControlValueToText(text, 1, gain.DoubleToControlValue(-6.0));
    EXPECT_STREQ(text, "*");
    gain.ControlValueToText(text, 0, gain.DoubleToControlValue(-6.0));
    EXPECT_STREQ(text, "");

    // A prefix table scales the value by a factor, so "2.5 kHz" parses to 2500. "M" is not in the
    // table and is refused. When printing, 2500 is shown with the k prefix.
    static const ControlUnitPrefix prefixes[] = {{"", 1.0}, {"k", 1000.0}};
    CPluginControl_Linear freq(FourCC("freq"), "Frequency", 20.0, 20000.0, 1.0, 1000.0, true, &prefixes[0],
                               &prefixes[1]);
    freq.SetUnits("Hz");
    EXPECT_NEAR(freq.ControlValueToDouble(freq.TextToControlValue("2.5 kHz")), 2500.0, 1e-3);
    EXPECT_NEAR(freq.ControlValueToDouble(freq.TextToControlValue("440")), 440.0, 1e-3);
    EXPECT_EQ(GuardedCall([&] { return freq.TextToControlValue("2.5 MHz"); }), -7401);
    freq.ControlValueToText(text, 31, freq.DoubleToControlValue(2500.0));
    EXPECT_STREQ(text, "2.5 kHz");
    CPluginControl_Linear edge(FourCC("edge"), "Edge", -1000.0, 1000.0, 1.0, 0.0, true, &prefixes[0], &prefixes[1]);
    edge.ControlValueToText(text, 31, INT32_MAX); // exactly 1000: keeps the entry before
    EXPECT_STREQ(text, "1000.0");
    // The negative end behaves the same as the positive end, by its magnitude.
    edge.ControlValueToText(text, 31, INT32_MIN);
    EXPECT_STREQ(text, "-1000.0");
    // Prefix letters and unit letters are accepted as keys; other letters are refused.
    EXPECT_TRUE(freq.AcceptsKey('k'));
    EXPECT_TRUE(freq.AcceptsKey('H'));
    EXPECT_FALSE(freq.AcceptsKey('q'));
}

// Indices start at 1: Get(1) is the first control, and Get(0) and Get(2) both throw -7300. Adding
// a null control throws -7053.
TEST(ControlListIndex, ChecksRange)
{
    ControlList list;
    list.Add(new CPluginControl_OnOff(FourCC("byps"), "Bypass", 0, true));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(1).ControlID(), FourCC("byps"));
    EXPECT_EQ(GuardedCall([&] { return int32_t(list.Get(0).ControlID()); }), -7300);
    EXPECT_EQ(GuardedCall([&] { return int32_t(list.Get(2).ControlID()); }), -7300);
    EXPECT_EQ(GuardedCall([&] {
                  list.Add(nullptr);
                  return 0;
              }),
              -7053);
}

} // namespace
