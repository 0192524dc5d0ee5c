/*
 * Exercises CZVNAudioBus<float> through two helpers that fill or read one channel. The tests cover
 * gains, clearing, plain and routed copies and mixes, the level meter, attached external arrays
 * and failing resizes. Each test builds its own buses and resizes them to a channel count, a
 * capacity and a number of frames in use. It then reads single samples back, so most expectations
 * rest on the gap between capacity and frames in use.
 */
#include "CZVNAudioBus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Bus = CZVNAudioBus<float>;

// Writes value across the channel's whole capacity, not only the frames in use, so a test can see
// which samples an operation leaves untouched.
void Fill(Bus& bus, uint32_t channel, float value)
{
    auto* b = bus.GetBuffer(channel);
    for (int32_t j = 0; j < b->GetCapacity(); ++j)
        b->GetSamples()[j] = value;
}

// Reads one sample of a channel; j defaults to the first frame.
float At(const Bus& bus, uint32_t channel, int32_t j = 0)
{
    return bus.GetBuffer(channel)->GetSamples()[j];
}

TEST(AudioBus, ClearZeroesWholeCapacityAndApplyGainsOnlyFramesInUse)
{
    Bus bus(0, 48000.0);
    // Capacity 8 with 4 frames in use: gains reach frames 0..3 only, while Clear reaches all 8
    // samples.
    bus.Resize(2, 8, 4);
    Fill(bus, 0, 1.0f);
    Fill(bus, 1, 1.0f);
    // One gain for two channels: channel 0 is halved and channel 1 keeps 1.0.
    bus.ApplyGains({0.5f});
    EXPECT_FLOAT_EQ(0.5f, At(bus, 0, 3));
    EXPECT_FLOAT_EQ(1.0f, At(bus, 0, 4)) << "beyond frames in use";
    EXPECT_FLOAT_EQ(1.0f, At(bus, 1, 0)) << "a missing gain counts as 1.0";
    bus.Clear();
    EXPECT_FLOAT_EQ(0.0f, At(bus, 0, 7));
}

TEST(AudioBus, CopyWithGainsFromFewerChannelsLeavesTheRest)
{
    Bus source(0, 48000.0), dest(1, 48000.0);
    // The source has one channel of capacity 4 and the destination two of capacity 8, so only
    // frames 0..3 of channel 0 change, to 2.0 * 0.25 = 0.5, and everything else keeps 9.0.
    source.Resize(1, 4, 4);
    dest.Resize(2, 8, 8);
    Fill(source, 0, 2.0f);
    Fill(dest, 0, 9.0f);
    Fill(dest, 1, 9.0f);
    dest.CopyWithGains(source, {0.25f});
    EXPECT_FLOAT_EQ(0.5f, At(dest, 0, 3));
    EXPECT_FLOAT_EQ(9.0f, At(dest, 0, 4)) << "only the smaller capacity is copied";
    EXPECT_FLOAT_EQ(9.0f, At(dest, 1, 0));
}

TEST(AudioBus, RoutedCopyAndMixFollowTheListsAndKeepTheirGains)
{
    Bus source(0, 48000.0), dest(1, 48000.0);
    source.Resize(2, 4, 4);
    dest.Resize(2, 4, 4);
    Fill(source, 0, 1.0f);
    Fill(source, 1, 2.0f);
    // Pair 0 names no channel (-1) but still owns gain 0: pair 1 keeps gain 1.
    dest.CopyChannels(source, {0, 1}, {uint32_t(-1), 0}, {10.0f, 0.5f});
    EXPECT_FLOAT_EQ(1.0f, At(dest, 0));
    EXPECT_FLOAT_EQ(0.0f, At(dest, 1));
    // With an empty gain list each pair counts as 1.0: 1.0 + 2.0 = 3.0 lands in destination
    // channel 1, which read 0 before.
    dest.MixChannels(source, {0, 1}, {1, 1}, {});
    EXPECT_FLOAT_EQ(3.0f, At(dest, 1)) << "two pairs into one channel add both";
}

TEST(AudioBus, MeterSettlesNearItsDcGainAndKeepsStateAcrossBlocks)
{
    Bus bus(0, 48000.0);
    bus.Resize(1, 64, 64);
    Fill(bus, 0, -0.5f);
    float level = 0.0f;
    // The loop only calls GetLevels, so the meter must advance by one block per call; the level
    // follows the input's magnitude 0.5 scaled by the filter's DC gain.
    for (int block = 0; block < 400; ++block)
        level = bus.GetLevels()[0];
    // The DC gain is a ratio of two fixed coefficients; the second check pins that ratio itself.
    const double dcGain = 0.000759259273763746 / (1.0 - std::exp(-0.0007558579156097825));
    EXPECT_NEAR(0.5 * dcGain, level, 1e-3);
    EXPECT_NEAR(1.0049, dcGain, 1e-4);
}

TEST(AudioBus, AttachedArraysAreNeverFreedAndFrameCountsFollowGetChannelPointers)
{
    std::vector<float> left(16, 1.0f), right(16, 2.0f);
    float* arrays[] = {left.data(), right.data()};
    Bus bus(1, 44100.0);
    // Two caller-owned arrays become the bus's channels, with capacity and frames in use both 16.
    bus.AttachChannels(arrays, 2, 16, 16);
    EXPECT_FALSE(bus.GetBuffer(0)->IsOwned());
    float** pointers = bus.GetChannelPointers();
    EXPECT_EQ(right.data(), pointers[1]);
    // SetFrameCount alone leaves GetFrameCounts at 16; only the next GetChannelPointers copies the
    // new count of 8 into it.
    bus.SetFrameCount(8);
    EXPECT_EQ(16u, bus.GetFrameCounts()[0]) << "refreshed only by the next GetChannelPointers";
    bus.GetChannelPointers();
    EXPECT_EQ(8u, bus.GetFrameCounts()[0]);
    bus.Resize(1, 4, 4); // must not free the attached arrays (the sanitizer build checks)
    EXPECT_FLOAT_EQ(2.0f, right[0]);
}

TEST(AudioBus, ImpossibleCapacityFailsAndLeavesTheBus)
{
    Bus bus(0, 48000.0);
    bus.Resize(2, 64, 64);
    // A capacity of 0x40000000 frames per channel, or a negative capacity, throws std::bad_alloc,
    // and the checks below show the earlier 2 x 64 shape survives both failures.
    EXPECT_THROW(bus.Resize(2, 0x40000000, 0x40000000), std::bad_alloc);
    EXPECT_THROW(bus.Resize(2, -1, 0), std::bad_alloc);
    EXPECT_EQ(2, bus.GetChannelCount());
    EXPECT_EQ(64, bus.GetCapacity());
}

} // namespace
