/*
 * Checks reading and writing files of floats whose every byte is XORed with a one-byte key.
 * FileBytes builds such files by hand: ten header floats, of which the tests set the response
 * length, three grid dimensions and a kind, followed by the samples. The readers are
 * ReadScrambledFloatFile, which fills raw pointers and a float** table, and
 * ReadIRFile/WriteIRFile, which work through IRFileContents. A table of hostile files checks that
 * each one fails with a message naming the problem and the file. On failure ReadIRFile must clear
 * its output, while ReadScrambledFloatFile must leave its outputs untouched.
 */
#include "ScrambledFloatFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

/** Bytes of a file: header fields and samples, each float scrambled. */
std::string FileBytes(std::initializer_list<float> header, const std::vector<float>& body = {})
{
    std::string bytes;
    // Each float's bit pattern is written lowest byte first, whatever the host's byte order, and
    // each byte is XORed with kIRFileKey.
    auto put = [&](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(((bits >> (8 * i)) & 0xFF) ^ kIRFileKey));
    };
    for (float v : header)
        put(v);
    // The header is padded with zeros to ten floats, so it is always 40 bytes; five fields plus a
    // 48-sample body make 40 + 192 = 232 bytes.
    for (size_t i = header.size(); i < 10; ++i)
        put(0.0f);
    for (float v : body)
        put(v);
    return bytes;
}

std::vector<float> Ramp(size_t n)
{
    std::vector<float> v(n);
    // Every value is distinct and small, for example -0.5, -0.499, and so on, so a misplaced or
    // wrongly descrambled sample cannot match by chance.
    for (size_t i = 0; i < n; ++i)
        v[i] = 0.001f * float(i) - 0.5f;
    return v;
}

} // namespace

TEST(ScrambledFloatFile, DescramblesWithTheKey)
{
    uint32_t bits;
    const float one = 1.0f;
    std::memcpy(&bits, &one, 4);
    // The key is repeated in all four bytes of the word, so XOR with 0xA7A7A7A7 is exactly what
    // per-byte scrambling with 0xA7 produces.
    EXPECT_EQ(DescrambleFloat(bits ^ 0xA7A7A7A7u, 0xA7), 1.0f);
    float data[2] = {2.5f, -3.0f};
    DescrambleBuffer(data, 2, 0x5C);
    // XOR is its own inverse, so descrambling twice must restore the original values.
    DescrambleBuffer(data, 2, 0x5C);
    EXPECT_EQ(data[0], 2.5f);
    EXPECT_EQ(data[1], -3.0f);
}

TEST(ScrambledFloatFile, ReadsAMicrophoneGrid)
{
    kgtest::TempDir dir;
    // Kind 1, 3 x 2 grid: 6 responses per rate, 12 in all, of 4 samples.
    const auto body = Ramp(12 * 4);
    // Header fields: length 4, dims 3, 2 and 7, kind 1; dims[2] does not enter the count of 12.
    const auto path = dir.Write("m.zvnenc", FileBytes({4, 3, 2, 7, 1}, body)).string();
    int32_t length = -1, dims[3] = {-1, -1, -1};
    float** responses = nullptr;
    ASSERT_TRUE(ReadScrambledFloatFile(path, &length, dims, &responses));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(dims[0], 3);
    EXPECT_EQ(dims[1], 2);
    EXPECT_EQ(dims[2], 7);
    for (int r = 0; r < 12; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(responses[r][k], body[size_t(r * 4 + k)]);
    // Freeing needs the same response count the reader allocated.
    FreeScrambledFloatResponses(responses, 12);
}

TEST(ScrambledFloatFile, OtherKindGivesALengthAndNoResponses)
{
    kgtest::TempDir dir;
    // A kind-2 header with no body still reads successfully, but yields a length and no responses.
    const auto path = dir.Write("k2.zvnenc", FileBytes({16, 3, 3, 3, 2})).string();
    IRFileContents c;
    std::string error;
    ASSERT_TRUE(ReadIRFile(path, c, error)) << error;
    EXPECT_EQ(c.length, 16);
    EXPECT_EQ(c.kind, 2);
    EXPECT_EQ(c.count, 0);
    EXPECT_TRUE(c.samples.empty());
}

TEST(ScrambledFloatFile, RoundTripsThroughTheWriter)
{
    kgtest::TempDir dir;
    IRFileContents in;
    in.length = 5;
    in.dims[0] = 2;
    in.dims[1] = 2;
    in.dims[2] = 2;
    in.kind = 0;
    in.count = 9;
    // For kind 0 with count 9 the body holds 2 * count responses of length samples: 2 * 9 * 5 = 90
    // floats.
    in.samples = Ramp(2 * 9 * 5);
    std::string error;
    const std::string path = dir.folder() + "s.zvnenc";
    ASSERT_TRUE(WriteIRFile(path, in, error)) << error;
    IRFileContents out;
    ASSERT_TRUE(ReadIRFile(path, out, error)) << error;
    EXPECT_EQ(out.length, 5);
    EXPECT_EQ(out.count, 9);
    EXPECT_EQ(out.samples, in.samples);
    // Response 17 is the last of 18, and its index 4 is samples[17 * 5 + 4] = samples[89], the
    // final value.
    EXPECT_EQ(out.Response(17)[4], in.samples.back());
}

// Each hostile file is rejected with a message naming the problem, and
// nothing is handed out.
TEST(ScrambledFloatFile, RejectsHostileFiles)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "header is shorter"},
        {"short header", FileBytes({4, 1, 1, 1, 1}).substr(0, 17), "header is shorter"},
        {"NaN length", FileBytes({nan, 1, 1, 1, 1}), "response length"},
        {"infinite length", FileBytes({inf, 1, 1, 1, 1}), "response length"},
        {"negative length", FileBytes({-4, 1, 1, 1, 1}), "response length"},
        {"huge length", FileBytes({3e9f, 1, 1, 1, 1}), "response length"},
        {"NaN dimension", FileBytes({4, nan, 1, 1, 1}), "grid dimension 0"},
        {"negative dimension", FileBytes({4, 2, -2, 1, 1}), "grid dimension 1"},
        {"huge dimension", FileBytes({4, 1, 1, 1e7f, 0}), "grid dimension 2"},
        // 4096^3 + 1 responses: the product overflows 32 bits.
        {"overflowing grid", FileBytes({1, 4096, 4096, 4096, 0}), "too many responses"},
        // Fits 32 bits but declares far more data than any file should hold.
        {"huge body", FileBytes({1048576, 64, 64, 1, 1}), "more than"},
        {"NaN kind", FileBytes({4, 1, 1, 1, nan}), "kind"},
        {"short body", FileBytes({4, 2, 1, 1, 1}, Ramp(2 * 2 * 4 - 1)), "truncated"},
        {"NaN sample", FileBytes({2, 1, 1, 1, 1}, {0.0f, 1.0f, nan, 0.0f}), "sample 2"},
        // No real response comes near the float range's end.
        {"huge sample", FileBytes({2, 1, 1, 1, 1}, {0.0f, 3e38f, 0.0f, 0.0f}), "sample 1 is not a number within"},
        {"sample past the bound", FileBytes({2, 1, 1, 1, 1}, {0.0f, 0.0f, 0.0f, -10000.5f}), "sample 3"},
        // A billion responses of no samples: nothing in the file bounds them.
        {"empty responses", FileBytes({0, 1000, 1000, 1000, 0}), "responses of no samples"},
    };
    kgtest::TempDir dir;
    for (const Case& c : cases) {
        // Every case uses the same file name, so the check that the message names the file applies
        // uniformly.
        const auto path = dir.Write("bad.zvnenc", c.bytes).string();
        IRFileContents out;
        // The 99 sentinel proves that a failed read resets the length to 0 rather than leaving the
        // old value.
        out.length = 99;
        std::string error;
        EXPECT_FALSE(ReadIRFile(path, out, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("bad.zvnenc"), std::string::npos) << c.name;
        EXPECT_EQ(out.length, 0) << c.name;
        EXPECT_TRUE(out.samples.empty()) << c.name;

        // The sentinels of 7 prove that the raw reader writes nothing on failure and hands out no
        // table.
        int32_t length = 7, dims[3] = {7, 7, 7};
        float** responses = nullptr;
        EXPECT_FALSE(ReadScrambledFloatFile(path, &length, dims, &responses)) << c.name;
        EXPECT_EQ(length, 7);
        EXPECT_EQ(dims[0], 7);
        EXPECT_EQ(responses, nullptr);
    }
}

TEST(ScrambledFloatFile, MissingFileIsAnError)
{
    kgtest::TempDir dir;
    IRFileContents out;
    std::string error;
    EXPECT_FALSE(ReadIRFile(dir.folder() + "absent.zvnenc", out, error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

TEST(ScrambledFloatFile, WriterRefusesInconsistentContents)
{
    kgtest::TempDir dir;
    IRFileContents in;
    in.length = 3;
    in.kind = 1;
    in.dims[0] = 2;
    in.dims[1] = 2;
    // A kind-1 2 x 2 grid of length 3 implies 2 * 2 * 2 * 3 = 24 samples, far more than 5, so the
    // writer must refuse.
    in.samples.resize(5);
    std::string error;
    EXPECT_FALSE(WriteIRFile(dir.folder() + "w.zvnenc", in, error));
    EXPECT_FALSE(error.empty());
}
