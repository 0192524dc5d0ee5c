/*
 * Covers a set of small library helpers: 24-bit fixed-point conversion, a stem-format channel
 * table, text of bits, keyed text lookup, a bounded name formatter, nested use of the plug-in's
 * resource file and CAOSInfoList. Calls that should fail are wrapped in GuardedCall, and its
 * result is compared with the expected error code.
 */
#include "CAOSInfoList.h"
#include "FixedPoint.h"
#include "LibraryErrors.h"
#include "LibraryHelpers.h"
#include "ResourceFileScope.h"
#include "StemFormats.h"
#include "hostlibs/HostScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kg::hostlibs::HostScript;

namespace {

TEST(FixedPoint, EdgesOfTheRange)
{
    // For the range -1 to 1 the scale is 8388608. So 0.5 gives 4194304, 1.0 clamps to 0x7FFFFF,
    // and -1.5 clamps to -8388608. -0.1 is -838860.8, which truncates to -838860; the rounded form
    // below gives -838861.
    struct Case {
        double x, high, low;
        int32_t expect;
    } cases[] = {
        {1.0, 1.0, -1.0, 0x7FFFFF},       {-1.0, 1.0, -1.0, -8388608}, {-1.5, 1.0, -1.0, -8388608},
        {0.5, 1.0, -1.0, 4194304},        {-0.1, 1.0, -1.0, -838860},  {1e-9, 1.0, -1.0, 0},
        {0.99999999, 1.0, -1.0, 8388607},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DoubleToFixed24(c.x, c.high, c.low), c.expect) << c.x;
    EXPECT_EQ(DoubleToFixed24Rounded(-0.1, 1.0, -1.0), -838861);
    EXPECT_EQ(DoubleToFixed24Rounded(2.5 / 8388608.0, 1.0, -1.0), 2); // ties to even
    EXPECT_EQ(DoubleToFixed24Full(1000.0), INT32_MAX); // saturates
    EXPECT_EQ(DoubleToFixed24Full(-1000.0), INT32_MIN);
    EXPECT_EQ(DoubleToFixed24Full(std::numeric_limits<double>::quiet_NaN()), 0);
    // Converting back clamps to the given bounds before dividing by 8388608. So 9000000 returns
    // the top value, and -9000000 returns -1.0. The full form has no bounds: INT32_MIN gives
    // -256.0.
    EXPECT_EQ(Fixed24ToDouble(0x7FFFFF, 0x7FFFFF, -8388608), 8388607.0 / 8388608.0);
    EXPECT_EQ(Fixed24ToDouble(9000000, 0x7FFFFF, -8388608), 8388607.0 / 8388608.0);
    EXPECT_EQ(Fixed24ToDouble(-9000000, 0x7FFFFF, -8388608), -1.0);
    EXPECT_EQ(Fixed24ToDoubleFull(INT32_MIN), -256.0);
}

TEST(StemFormats, ChannelTable)
{
    // Formats 0 to 10 map to these counts, and any format outside that range is an error.
    const int32_t expect[] = {1, 2, 3, 4, 4, 5, 6, 6, 7, 7, 8};
    for (int32_t f = 0; f <= 10; ++f)
        EXPECT_EQ(GetStemFormatChannelCount(f), expect[f]);
    EXPECT_EQ(GuardedCall([] { return GetStemFormatChannelCount(11); }), -7401);
    EXPECT_EQ(GuardedCall([] { return GetStemFormatChannelCount(-1); }), -7401);
    EXPECT_TRUE(IsStemFormatGroupA(8));
    EXPECT_FALSE(IsStemFormatGroupA(7));
}

TEST(BitStrings, RoundTripAndBadCharacters)
{
    // BitsToString pads with zeros to the given width. StringToBits keeps only the low 32 bits, so
    // a 1 followed by 32 zeros reads as 0. Any character other than 0 or 1 is an error.
    EXPECT_EQ(BitsToString(0b1011, 6), "001011");
    EXPECT_EQ(StringToBits("001011"), 0b1011u);
    EXPECT_EQ(StringToBits(""), 0u);
    EXPECT_EQ(StringToBits(("1" + std::string(32, '0')).c_str()), 0u);
    EXPECT_EQ(GuardedCall([] { return int32_t(StringToBits("10a1")); }), -7401);
}

TEST(LookupText, LastMatchWinsAndEmptyIsNoText)
{
    // The null text ends the table. Key 1 appears twice, and the later "uno" is returned. Key 2's
    // empty text counts as no text, giving -7000 just like an absent key.
    const KeyedText table[] = {{1, "one"}, {2, ""}, {1, "uno"}, {0, nullptr}};
    uint8_t out[32];
    EXPECT_EQ(LookupTextByKey(1, out, table), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "uno");
    EXPECT_EQ(LookupTextByKey(2, out, table), -7000);
    EXPECT_EQ(LookupTextByKey(9, out, table), -7000);
}

TEST(ShortName, IsBounded)
{
    char out[12];
    // A 12-byte buffer holds 11 characters: the name is cut to ten, the separating space is kept,
    // and the number does not fit.
    FormatShortNameWithNumber(out, sizeof out, "ABCDEFGHIJKLMN", 123456);
    EXPECT_STREQ(out, "ABCDEFGHIJ ");
    char wide[32];
    FormatShortNameWithNumber(wide, sizeof wide, "Amp", -7);
    EXPECT_STREQ(wide, "Amp -7");
}

const digiext::FileSpec* TestSpec()
{
    static digiext::FileSpec spec;
    MakePlugInResourceFileSpec("/opt/x/libtoneplug.so", &spec);
    return &spec;
}

// The first call opens the file and returns the file that was current before. The nested call
// opens nothing and returns the plug-in file. Restoring in reverse order closes the file only on
// the outermost restore, and an extra restore closes nothing.
TEST(ResourceFileScope, NestedUseOpensOnceAndClosesOnce)
{
    HostScript::Reset();
    SetPlugInFileSpecSource(TestSpec);
    const int16_t outer = digiext::CurrentResFile();
    const int16_t a = UsePlugInResFile();
    const int16_t plugIn = digiext::CurrentResFile();
    const int16_t b = UsePlugInResFile();
    EXPECT_EQ(a, outer);
    EXPECT_EQ(b, plugIn);
    EXPECT_EQ(HostScript::ResFileOpens(), 1);
    EXPECT_EQ(HostScript::LastOpenedResFile(), "/opt/x/libtoneplug.so");
    RestoreResFile(b);
    EXPECT_EQ(HostScript::ResFileCloses(), 0);
    RestoreResFile(a);
    EXPECT_EQ(HostScript::ResFileCloses(), 1);
    EXPECT_EQ(digiext::CurrentResFile(), outer);
    // An unpaired restore keeps the depth at 0 and closes nothing twice.
    RestoreResFile(outer);
    EXPECT_EQ(PlugInResFileDepth(), 0);
    EXPECT_EQ(HostScript::ResFileCloses(), 1);
    EXPECT_EQ(HostScript::OpenResFiles(), 0);
}

TEST(ResourceFileScope, UnopenableFileIsAConsistencyError)
{
    HostScript::Reset();
    SetPlugInFileSpecSource(TestSpec);
    HostScript::SetResFileOpenFails(true);
    // A failed open and a missing spec source both give -7400 and leave the depth at 0.
    EXPECT_EQ(GuardedCall([] { return int32_t(UsePlugInResFile()); }), -7400);
    EXPECT_EQ(PlugInResFileDepth(), 0);
    SetPlugInFileSpecSource(nullptr);
    HostScript::Reset();
    EXPECT_EQ(GuardedCall([] { return int32_t(UsePlugInResFile()); }), -7400);
}

TEST(CAOSInfoList, EmptyListAnswers)
{
    // An empty list leaves a passed record untouched, reports no channel and answers flag 1, while
    // indexed access and adding null are errors.
    CAOSInfoList list;
    EXPECT_EQ(list.Count(), 0);
    AOSInfoRecord record{};
    record.size = 77;
    list.GetInfo(0, &record);
    EXPECT_EQ(record.size, 77);
    EXPECT_FALSE(list.HasChannel(0));
    EXPECT_EQ(list.GetChannelFlagOf(0), 1);
    EXPECT_EQ(GuardedCall([&] {
                  list.GetAt(0);
                  return 0;
              }),
              -7103);
    EXPECT_EQ(GuardedCall([&] { return list.Add(nullptr); }), -7053);
}

TEST(CAOSInfoList, ChannelsAreFoundInListOrder)
{
    CAOSInfoList list;
    // Add returns the running channel total: entry 0 covers channels 0 to 1, and entry 1 covers
    // channels 2 to 9. So channel 5 is channel 3 of entry 1, and channel 10 is past the end and
    // sets the entry index to -1.
    EXPECT_EQ(list.Add(new CAOSInfo(1, 0, "Main", 10)), 2); // channels 0-1
    EXPECT_EQ(list.Add(new CAOSInfo(10, 2, "Surround", 0)), 10); // channels 2-9
    int32_t l = 0, c = 0;
    ASSERT_TRUE(list.FindChannel(5, &l, &c));
    EXPECT_EQ(l, 1);
    EXPECT_EQ(c, 3);
    EXPECT_FALSE(list.FindChannel(10, &l, &c));
    EXPECT_EQ(l, -1);
    list.SetChannelFlagOf(5, 1);
    EXPECT_EQ(list.GetChannelFlagOf(5), 1);
    EXPECT_EQ(list.GetChannelFlagOf(4), 0);
    AOSInfoRecord record{};
    list.GetInfo(0, &record);
    EXPECT_EQ(record.size, 1);
    EXPECT_STREQ(record.name, "Main");
    list.GetInfo(1, &record);
    EXPECT_EQ(record.size, 0); // a size of 0 copies nothing else
    EXPECT_STREQ(record.name, "Main");
    CAOSInfo plain;
    EXPECT_EQ(plain.GetChannelFlag(0), 1); // no channels: no out-of-range read
    EXPECT_EQ(plain.Record().stemFormat, -100);
}

} // namespace
