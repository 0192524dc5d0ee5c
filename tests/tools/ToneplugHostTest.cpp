// The command-line host against the test gain effect: the list command as a
// user runs it, and the host class driving real-time and offline instances,
// settings chunks and bad libraries.
#include "PlugInHost.h"
#include "RunCommand.h"
#include "TempDir.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FourCC.h"

namespace {

const uint32_t kRT = kg::FourCC("tgRT");
const uint32_t kAS = kg::FourCC("tgAS");
constexpr int32_t kGain = 2;
constexpr int32_t kMode = 3;
// Control values of the gain control (0..2): 2.0 and 0.5.
constexpr int32_t kGainTwo = INT32_MAX;
const int32_t kGainHalf = INT32_MIN + int32_t(0.25 * 4294967295.0);

kgtest::CommandRun RunHost(const std::string& args)
{
    return kgtest::RunCommand(std::string(KG_TONEPLUG_HOST) + " " + args);
}

std::vector<float> Ramp(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = float(int(i % 97) - 48) / 16.0f;
    return v;
}

class ToneplugHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_THROW(host.Open(KG_TEST_EFFECT_PATH)); }
    PlugInHost host;
};

TEST(ToneplugHostCommand, ListPrintsTypesAndControls)
{
    const kgtest::CommandRun run = RunHost(std::string("list ") + KG_TEST_EFFECT_PATH);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("2 effect types"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("type 'tgRT' Test Gain Real-Time\n  manufacturer 'Tstm', real-time, 1 in / 1 out"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("type 'tgAS' Test Gain AudioSuite\n  manufacturer 'Tstm', offline, 1 in / 1 out"),
              std::string::npos)
        << run.out;
    // Index, id, name and default (32-bit value and the control's text).
    EXPECT_NE(run.out.find("  2 'gain' Gain                     default 0 (1.0)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  1 'byps' Bypass                   default -2147483648 (Off)"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  3 'mode' Mode"), std::string::npos) << run.out;
}

TEST(ToneplugHostCommand, BadLibrariesAndCommandsFailWithAMessage)
{
    kgtest::TempDir dir;
    const std::string junk = dir.folder() + "/junk.so";
    std::ofstream(junk) << "not a shared object";
    // The C library, found through a function that no sanitizer wraps.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &info), 0);
    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"list " + dir.folder() + "/missing.so", 1, "missing.so' does not exist"},
        {"list " + junk, 1, "cannot load plug-in library '" + junk + "'"},
        {std::string("list ") + info.dli_fname, 1, "is not a plug-in library: it has no entry point 'WinPlugInOpen'"},
        {"list a b", 2, "usage: toneplug-host list [LIBRARY]"},
        {"frobnicate", 2, "unknown command 'frobnicate'"},
        {"--frobnicate", 2, "unknown option '--frobnicate'"},
        {"list --verbose", 2, "list: unknown option '--verbose'"},
        {"demo out --quiet", 2, "demo: unknown option '--quiet'"},
        {"", 2, "usage: toneplug-host COMMAND"},
    };
    for (const auto& c : cases) {
        const kgtest::CommandRun run = RunHost(c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
    }
}

TEST(ToneplugHostClass, MissingOrForeignLibraryThrowsAndStaysClosed)
{
    PlugInHost host;
    EXPECT_THROW(host.Open("/nonexistent/libnothing.so"), PlugInHostError);
    EXPECT_FALSE(host.IsOpen());
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &info), 0);
    try {
        host.Open(info.dli_fname);
        FAIL() << "opened " << info.dli_fname;
    } catch (const PlugInHostError& error) {
        EXPECT_NE(std::string(error.what()).find("not a plug-in library"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(host.IsOpen());
    EXPECT_THROW(host.ListTypes(), PlugInHostError);
    // A usable library still opens afterwards.
    EXPECT_NO_THROW(host.Open(KG_TEST_EFFECT_PATH));
}

TEST(ToneplugHostClass, LibraryWithoutInstanceRoutinesClosesCleanly)
{
    // Closing looks the instance close routine up; a library without one
    // must still close (the lookup never throws out of Close).
    PlugInHost host;
    ASSERT_NO_THROW(host.Open(KG_MINIMAL_LIBRARY_PATH));
    EXPECT_THROW(host.CreateInstance(kRT), PlugInHostError);
    host.Close();
    EXPECT_FALSE(host.IsOpen());
    ASSERT_NO_THROW(host.Open(KG_MINIMAL_LIBRARY_PATH));
}

TEST_F(ToneplugHost, RealTimeInstanceRendersThroughThePublishedRoutine)
{
    const PlugInInstance rt = host.CreateInstance(kRT);
    ASSERT_TRUE(host.IsRealTime(rt));
    ASSERT_EQ(host.InputCount(rt), 1);
    ASSERT_EQ(host.OutputCount(rt), 1);
    host.SetControl(rt, kGain, kGainTwo);
    // 75 frames: two whole 32-frame blocks and a padded one.
    const std::vector<float> in = Ramp(75);
    std::vector<float> out(in.size(), 99.0f);
    const float* ins[] = {in.data()};
    float* outs[] = {out.data()};
    host.RenderRealtime(rt, ins, outs, int32_t(in.size()));
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], 2.0f * in[i]) << i;
    // Bypass passes the input through.
    host.SetControl(rt, 1, INT32_MAX);
    host.RenderRealtime(rt, ins, outs, 32);
    for (size_t i = 0; i < 32; ++i)
        ASSERT_EQ(out[i], in[i]) << i;
    // Too few channels are refused before the routine runs.
    EXPECT_THROW(host.RenderRealtime(rt, {}, outs, 32), PlugInHostError);
    host.DestroyInstance(rt);
    EXPECT_THROW(host.RenderRealtime(rt, ins, outs, 32), PlugInHostError);
}

TEST_F(ToneplugHost, OfflineInstanceRendersThroughConnections)
{
    const PlugInInstance as = host.CreateInstance(kAS);
    EXPECT_FALSE(host.IsRealTime(as));
    ASSERT_EQ(host.InputCount(as), 1);
    ASSERT_EQ(host.OutputCount(as), 1);
    host.SetControl(as, kGain, kGainHalf);
    // Longer than one offline block of the host.
    const std::vector<float> in = Ramp(10000);
    std::vector<float> out(in.size(), 99.0f);
    const float* ins[] = {in.data()};
    float* outs[] = {out.data()};
    EXPECT_EQ(host.RenderOffline(as, ins, outs, int32_t(in.size())), int32_t(in.size()));
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], 0.5f * in[i], 1e-6f) << i;
    // The connections were taken back: a second render connects again.
    EXPECT_EQ(host.RenderOffline(as, ins, outs, 100), 100);
    EXPECT_THROW(host.RenderRealtime(as, ins, outs, 32), PlugInHostError);
}

TEST_F(ToneplugHost, ChunkSavedInOneInstanceRestoresIntoAnother)
{
    const PlugInInstance a = host.CreateInstance(kAS);
    const PlugInInstance b = host.CreateInstance(kAS);
    EXPECT_EQ(a.index, 1);
    EXPECT_EQ(b.index, 2);
    host.SetControl(a, kGain, kGainHalf);
    host.SetControl(a, kMode, INT32_MAX);
    const std::vector<uint8_t> chunk = host.SaveChunk(a, kg::FourCC("elck"));
    ASSERT_NE(host.GetControl(b, kGain), host.GetControl(a, kGain));
    host.RestoreChunk(b, chunk);
    for (int32_t index = 1; index <= host.ControlCount(a); ++index)
        EXPECT_EQ(host.GetControl(b, index), host.GetControl(a, index)) << index;
    // The restored instance renders as the saved one does.
    const std::vector<float> in = Ramp(64);
    std::vector<float> outA(in.size()), outB(in.size());
    const float* ins[] = {in.data()};
    float* outsA[] = {outA.data()};
    float* outsB[] = {outB.data()};
    host.RenderOffline(a, ins, outsA, 64);
    host.RenderOffline(b, ins, outsB, 64);
    EXPECT_EQ(outA, outB);
    // A chunk carries its type's second code: another type refuses it.
    const PlugInInstance rt = host.CreateInstance(kRT);
    try {
        host.RestoreChunk(rt, chunk);
        FAIL();
    } catch (const PlugInHostError& error) {
        EXPECT_EQ(error.Code(), -7157);
    }
    // A truncated chunk is refused by the host before the library sees it.
    std::vector<uint8_t> cut(chunk.begin(), chunk.begin() + 20);
    EXPECT_THROW(host.RestoreChunk(b, cut), PlugInHostError);
}

TEST_F(ToneplugHost, ListsTypesAndRefusesUnknownOnes)
{
    const auto types = host.ListTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].typeId, kRT);
    EXPECT_EQ(types[0].name, "Test Gain Real-Time");
    EXPECT_EQ(types[1].typeId, kAS);
    try {
        host.CreateInstance(kg::FourCC("none"));
        FAIL();
    } catch (const PlugInHostError& error) {
        EXPECT_EQ(error.Code(), -7125);
        EXPECT_NE(std::string(error.what()).find("no effect type with that id"), std::string::npos) << error.what();
    }
    const PlugInInstance as = host.CreateInstance(kAS);
    EXPECT_THROW(host.SetControl(as, 4, 0), PlugInHostError);
    EXPECT_THROW(host.GetControl(as, 0), PlugInHostError);
}

} // namespace
