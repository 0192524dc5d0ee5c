#include "CPluginControl_Discrete.h"
#include "CPluginControl_Linear.h"
#include "CPluginControl_OnOff.h"
#include "ChunkDataParser.h"
#include "ElckChunkContent.h"
#include "LibraryErrors.h"
#include "MeterSet.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using kg::FourCC;
using kg::hostlibs::HostScript;

namespace {

std::vector<uint8_t> Serialized(const ChunkDataParser& parser)
{
    std::vector<uint8_t> buffer(parser.GetChunkSize());
    auto* chunk = reinterpret_cast<SFicPlugInChunk*>(buffer.data());
    parser.Serialize(chunk);
    chunk->chunkID = FourCC("elck");
    chunk->version = 7;
    return buffer;
}

struct SmallControlSet : ::testing::Test {
    void SetUp() override
    {
        controls.Add(new CPluginControl_Linear(FourCC("gain"), "Gain", 0.0, 1.0, 0.01, 0.5, true));
        controls.Add(new CPluginControl_Discrete(FourCC("chan"), "Channel", 1, 5, 3, true));
        controls.Add(new CPluginControl_OnOff(FourCC("byps"), "Bypass", 0, true));
    }
    ControlList controls;
};

TEST(ChunkDataParserBytes, EmptyContentIsTheSignature)
{
    ChunkDataParser parser;
    auto bytes = Serialized(parser);
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(reinterpret_cast<SFicPlugInChunk*>(bytes.data())->size, 60);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 56, bytes.end()), (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST_F(SmallControlSet, ElckBytesByteForByte)
{
    ChunkDataParser parser;
    controls.Get(1).SetControlValue(INT32_MAX); // gain at exactly 1.0
    ElckChunkContent::Build(parser, controls, {});
    auto bytes = Serialized(parser);
    const std::vector<uint8_t> expect = {
        1,    1,    1,   1, // signature
        'd',  '_',  'g', 'a', 'i', 'n', 0, 0, // "d_gain", zero, one pad byte
        0x3F, 0xF0, 0,   0,   0,   0,   0, 0, // 1.0 big-endian
        'l',  '_',  'c', 'h', 'a', 'n', 0, 0, 0, 0, 0, 3, // channel 3
        'l',  '_',  'b', 'y', 'p', 's', 0, 0, 0, 0, 0, 0, // bypass off
    };
    ASSERT_EQ(bytes.size(), 56 + expect.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 56, bytes.end()), expect);
    EXPECT_EQ(parser.GetChunkSize(), bytes.size());

    ChunkDataParser reader;
    ASSERT_EQ(reader.ParseBytes(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(reader.Version(), 7);
    double gain = 0;
    int32_t channel = 0;
    EXPECT_TRUE(reader.GetDouble("gain", &gain));
    EXPECT_EQ(gain, 1.0);
    EXPECT_TRUE(reader.GetLong("chan", &channel));
    EXPECT_EQ(channel, 3);
    EXPECT_FALSE(reader.GetDouble("chan", &gain)); // an "l_" entry is not a double
    EXPECT_FALSE(reader.GetLong("none", &channel));
}

TEST_F(SmallControlSet, CompareAndRestore)
{
    ChunkDataParser parser;
    ElckChunkContent::Build(parser, controls, {FourCC("byps")});
    auto bytes = Serialized(parser);
    const auto* chunk = reinterpret_cast<const SFicPlugInChunk*>(bytes.data());
    EXPECT_TRUE(ElckChunkContent::Equals(parser, chunk, controls, 3));

    auto& channel = static_cast<CPluginControl_Discrete&>(controls.Get(2));
    channel.SetControlValue(channel.FromInt(5));
    EXPECT_FALSE(ElckChunkContent::Equals(parser, chunk, controls, 3));
    auto saved = ElckChunkContent::SavedValue(parser, channel);
    ASSERT_TRUE(saved.has_value());
    channel.SetControlValue(*saved);
    EXPECT_EQ(channel.GetValue(), 3);

    auto& gain = dynamic_cast<CPluginControl_Linear&>(controls.Get(1));
    gain.SetControlValue(gain.DoubleToControlValue(0.5004)); // shows the same text
    EXPECT_TRUE(ElckChunkContent::Equals(parser, chunk, controls, 3));
    gain.SetControlValue(gain.DoubleToControlValue(0.7));
    EXPECT_FALSE(ElckChunkContent::Equals(parser, chunk, controls, 3));
    EXPECT_FALSE(ElckChunkContent::SavedValue(parser, controls.Get(3)).has_value()); // left out

    std::vector<uint8_t> other(bytes);
    reinterpret_cast<SFicPlugInChunk*>(other.data())->chunkID = FourCC("midi");
    EXPECT_TRUE(ElckChunkContent::Equals(parser, reinterpret_cast<SFicPlugInChunk*>(other.data()), controls, 3));
}

TEST_F(SmallControlSet, HostileChunksGiveACodeAndNoEntries)
{
    ChunkDataParser parser;
    ElckChunkContent::Build(parser, controls, {});
    const auto good = Serialized(parser);
    auto withSize = [&](std::vector<uint8_t> b, int32_t size) {
        std::memcpy(b.data(), &size, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t code;
        int32_t entries;
    } cases[] = {
        {"good", good, 0, 3},
        {"shorter than its header", withSize(good, 40), -7157, 0},
        {"negative size", withSize(good, -1), -7157, 0},
        {"size past the buffer", withSize(good, int32_t(good.size()) + 1), -7157, 0},
        {"truncated last entry", withSize(good, int32_t(good.size()) - 2), -7157, 0},
        {"name without its zero", withSize(good, 56 + 4 + 5), -7157, 0},
        {"no signature",
         [&] {
             auto b = good;
             b[56] = 2;
             return b;
         }(),
         0, 0},
        {"signature only", withSize(good, 60), 0, 0},
        {"unknown type letter",
         [&] {
             auto b = good;
             b[60] = 'x';
             return b;
         }(),
         -7157, 0},
        {"one-letter name field",
         [&] {
             auto b = good;
             b[61] = 0;
             return b;
         }(),
         -7157, 0},
    };
    for (const auto& c : cases) {
        ChunkDataParser reader;
        EXPECT_EQ(reader.ParseBytes(c.bytes.data(), c.bytes.size()), c.code) << c.what;
        EXPECT_EQ(reader.Count(), c.entries) << c.what;
    }
    EXPECT_EQ(parser.ParseBytes(good.data(), 20), -7157);
}

TEST(ChunkDataParserBytes, DoubleEntryLayout)
{
    ChunkDataParser parser;
    parser.AddDouble("gain", 0.5);
    auto bytes = Serialized(parser);
    const std::vector<uint8_t> expect = {1, 1, 1, 1, 'd', '_', 'g', 'a', 'i', 'n', 0, 0, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 56, bytes.end()), expect);
}

TEST(ChunkDataParserFind, ResumesAfterThePreviousHit)
{
    ChunkDataParser parser;
    parser.AddLong("a", 1);
    parser.AddLong("b", 2);
    parser.AddLong("c", 3);
    EXPECT_EQ(parser.Find("a"), 0);
    EXPECT_EQ(parser.Find("b"), 1);
    EXPECT_EQ(parser.Find("a"), 0); // wraps around
    EXPECT_EQ(parser.Find("c"), 2);
    EXPECT_EQ(parser.Find("c"), 2);
    EXPECT_EQ(parser.Find("zz"), -1);
    int32_t v = 0;
    parser.AddLong("neg", -5);
    EXPECT_TRUE(parser.GetLong("neg", &v));
    EXPECT_EQ(v, -5);
}

struct FakeProcess final : MeterClient {
    void UpdateMeters(int32_t* values, uint8_t* clips) override
    {
        ++updates;
        for (size_t i = 0; i < levels.size(); ++i) {
            values[i] = levels[i];
            clips[i] = clipFlags[i];
        }
    }
    bool HasRendered() const override { return rendered; }
    void ClearRendered() override { rendered = false; }
    uint32_t GetTypeWord() const override { return typeWord; }
    std::vector<int32_t> levels{0, 0};
    std::vector<uint8_t> clipFlags{0, 0};
    bool rendered = true;
    uint32_t typeWord = 3;
    int updates = 0;
};

struct Meters : ::testing::Test {
    void SetUp() override
    {
        HostScript::Reset();
        HostScript::SetManualTicks(100);
        set.AddMeter(new Meter("In", 1, 0));
        set.AddMeter(new Meter("Out", 2, 0));
        set.Initialize(&process);
    }
    void TearDown() override { HostScript::Reset(); }
    int32_t Read(uint8_t reader, int32_t index)
    {
        int32_t out = -1;
        set.ReadPeak(reader, values, clips, index, &out, false);
        return out;
    }
    FakeProcess process;
    MeterSet set;
    int32_t values[2] = {};
    uint8_t clips[2] = {};
};

TEST_F(Meters, PeakBetweenPollsReachesTheOtherReader)
{
    process.levels = {900, 10};
    EXPECT_EQ(Read('e', 1), 900);
    HostScript::AdvanceTicks(2);
    process.rendered = true;
    process.levels = {100, 10};
    EXPECT_EQ(Read('v', 1), 900); // another reader gets the held peak
    HostScript::AdvanceTicks(2);
    process.rendered = true;
    process.levels = {50, 10};
    EXPECT_EQ(Read('v', 1), 50); // the same reader twice gets the newest value
}

TEST_F(Meters, NoRefreshWithinATickOrWithoutRendering)
{
    process.levels = {5, 6};
    Read('e', 1);
    EXPECT_EQ(process.updates, 1);
    process.levels = {7, 8};
    EXPECT_EQ(Read('e', 1), 5);
    EXPECT_EQ(process.updates, 1);
    HostScript::AdvanceTicks(1000);
    EXPECT_EQ(Read('e', 2), 6); // real-time process that has not rendered
    EXPECT_EQ(process.updates, 1);
    process.typeWord = 0; // offline processes are always ready
    set.Initialize(&process);
    EXPECT_EQ(Read('e', 2), 8);
}

TEST_F(Meters, IndexChecksAndTypes)
{
    EXPECT_EQ(GuardedCall([&] { return Read('e', 0); }), -7401);
    EXPECT_EQ(GuardedCall([&] { return Read('e', 3); }), -7401);
    EXPECT_EQ(GuardedCall([&] { return set.GetMeter(3).Type(); }), -7401);
    EXPECT_EQ(set.CountOfType(2), 1);
    EXPECT_EQ(set.IndexOfType(2, 1), 2);
    EXPECT_EQ(set.IndexOfType(2, 2), 0);
    EXPECT_EQ(GuardedCall([&] {
                  set.AddMeter(nullptr);
                  return 0;
              }),
              -7053);
}

TEST_F(Meters, ResetClearsHeldPeaksAndClips)
{
    process.levels = {900, 10};
    process.clipFlags = {1, 0};
    set.ReadPeak('e', values, clips, MeterSet::kAllMeters, nullptr, false);
    EXPECT_EQ(clips[0], 1);
    set.ReadPeak('e', values, clips, 0, nullptr, true);
    EXPECT_EQ(set.GetMeter(1).Clip(), 0);
    EXPECT_EQ(set.GetMeter(1).HeldValue(), 0);
    set.ReadPeak('e', values, clips, MeterSet::kAllMeters, nullptr, false); // within the tick
    EXPECT_EQ(clips[0], 0);
    EXPECT_EQ(values[0], 0);
}

} // namespace
