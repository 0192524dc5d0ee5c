/*
 * Tests the binary file of spline tables, whose records are three header doubles (origin, first,
 * last) followed by 4 × (last − first + 1) coefficients, all stored as raw little-endian doubles.
 * A write handle stops for good after its first failed write and reports that through Finish. A
 * read handle rejects short, inconsistent or non-finite records and leaves the caller's tables as
 * they were. Headers can be read alone and the coefficients reloaded later, as long as the records
 * still match them. WholeNumber, which turns a stored double into a bounded integer, is also
 * covered.
 */
#include "SplineTable.h"
#include "SplineTableArray.h"
#include "TubeDataFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Mode = TubeDataFile::Mode;

// Reads the whole file as raw bytes so tests can compare exact layouts.
std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Packs each double's in-memory bytes back to back, the form in which the file stores them.
std::string DoublesAsBytes(std::initializer_list<double> values)
{
    std::string s;
    for (double v : values)
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return s;
}

// A one-segment record: origin 5, first 0, last 1 and eight coefficients.
std::string GoodRecord()
{
    // 4 × (1 − 0 + 1) = 8 coefficients follow the header, so this record is complete and readable.
    return DoublesAsBytes({5.0, 0.0, 1.0, 1, 2, 3, 4, 5, 6, 7, 8});
}

TEST(TubeDataFileTest, RecordBytesAreLittleEndianDoubles)
{
    kgtest::TempDir dir;
    const double x0 = -150.0;
    std::vector<double> y(301);
    for (int i = 0; i < 301; ++i)
        y[i] = 200.0 * std::tanh((x0 + i) / 40.0);
    SplineTable t;
    t.Build(&x0, y.data(), 1.0, 301);
    const auto path = dir.path() / "one.zvndat";
    {
        TubeDataFile f(path.string(), Mode::kWrite);
        ASSERT_TRUE(f.WriteTable(&t));
        ASSERT_TRUE(f.Finish());
    }
    const std::string bytes = ReadAll(path);
    // 301 points give first 0 and last 299, so 24 header bytes are followed by 300 × 4
    // coefficients × 8 bytes = 9600.
    ASSERT_EQ(bytes.size(), 24u + 9600u);
    // For a grid starting at x0 = −150 the origin is written as 150.
    EXPECT_EQ(bytes.substr(0, 24), DoublesAsBytes({150.0, 0.0, 299.0}));
    // 150.0 = 0x4062C00000000000, stored low byte first
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0x62);
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 0x40);
    // Coefficients are written exactly as GetCoefficients holds them, and are read back bit for
    // bit below.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 24, t.GetCoefficients(), 9600));

    TubeDataFile f(path.string(), Mode::kRead);
    const std::unique_ptr<SplineTable> back = f.ReadTable();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->SameGrid(t));
    EXPECT_EQ(0, std::memcmp(back->GetCoefficients(), t.GetCoefficients(), 9600));
    // After the only record has been read, the reader reports that it is at the end.
    EXPECT_TRUE(f.AtEnd());
}

// Once a write failed, nothing more is written and the file answers false.
TEST(TubeDataFileTest, WritingStopsAtTheFirstFailure)
{
    kgtest::TempDir dir;
    const double x0 = 0.0;
    const double y[4] = {1, 2, 4, 8};
    SplineTable a, c;
    a.Build(&x0, y, 1.0, 4);
    c.Build(&x0, y, 1.0, 4);
    const SplineTable* tables[3] = {&a, nullptr, &c};
    const auto path = dir.path() / "arr.zvndat";
    TubeDataFile f(path.string(), Mode::kWrite);
    // A count of zero succeeds without writing anything.
    EXPECT_TRUE(f.WriteTables(tables, 0));
    // The first table is written whole, then the null second entry fails the call, so the third is
    // never written.
    EXPECT_FALSE(f.WriteTables(tables, 3));
    // Once the handle has failed, even a valid write is refused.
    EXPECT_FALSE(f.WriteDoubles(y, 4));
    EXPECT_FALSE(f.Finish());
    // The 4-point table has first 0 and last 2, so the file holds 24 + 12 coefficients × 8 bytes =
    // 120 bytes.
    EXPECT_EQ(ReadAll(path).size(), 24u + 3u * 32u); // the first record only

    TubeDataFile negative((dir.path() / "n.zvndat").string(), Mode::kWrite);
    // A negative count is a failure too, and it makes Finish report false.
    EXPECT_FALSE(negative.WriteTables(tables, -1));
    EXPECT_FALSE(negative.Finish());
}

// A device that takes no data: the writes land in the buffer, the flush at
// the end fails, and the file says so.
TEST(TubeDataFileTest, FinishReportsAWriteTheDeviceRefused)
{
    // /dev/full accepts opening, but every write to it fails for lack of space.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    TubeDataFile f("/dev/full", Mode::kWrite);
    ASSERT_TRUE(f.IsOpen());
    const double values[4] = {1, 2, 3, 4};
    f.WriteDoubles(values, 4);
    EXPECT_FALSE(f.Finish());
}

TEST(TubeDataFileTest, AMissingFileReadsNothing)
{
    kgtest::TempDir dir;
    TubeDataFile f(dir.folder() + "none.zvndat", Mode::kRead);
    EXPECT_FALSE(f.IsOpen());
    double v = 0.0;
    SplineTableArray tables;
    EXPECT_FALSE(f.ReadDoubles(&v, 1));
    EXPECT_FALSE(f.ReadTables(1, tables));
    // On a handle that never opened, every read returns false and AtEnd is false rather than true.
    EXPECT_FALSE(f.AtEnd());
}

TEST(TubeDataFileTest, WholeNumbers)
{
    struct Case {
        double stored;
        bool ok;
        int32_t value;
    } cases[] = {
        {3.0, true, 3},   {3.0000000001, true, 3}, {2.9999999999, true, 3}, {2.5, false, 0}, {-1.0, false, 0},
        {11.0, false, 0}, {NAN, false, 0},         {INFINITY, false, 0},    {0.0, true, 0},  {10.0, true, 10},
    };
    for (const Case& c : cases) {
        int32_t out = -99;
        // Values within a tiny distance of a whole number in the inclusive range [0, 10] are
        // accepted and rounded, so 2.9999999999 gives 3. The values 2.5, −1, 11, NaN and infinity
        // fail.
        EXPECT_EQ(TubeDataFile::WholeNumber(c.stored, 0, 10, out), c.ok) << c.stored;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.stored;
        }
    }
}

TEST(TubeDataFileTest, CountZeroReadsNoTablesAndANegativeCountFails)
{
    kgtest::TempDir dir;
    const auto path = dir.Write("one.zvndat", GoodRecord());
    TubeDataFile f(path.string(), Mode::kRead);
    SplineTableArray tables(2);
    // A negative count fails before the array is touched, so it keeps its two entries.
    EXPECT_FALSE(f.ReadTables(-1, tables));
    EXPECT_EQ(tables.Size(), 2);
    // A count of zero succeeds and empties the array without using any bytes, so the file is not
    // at its end.
    EXPECT_TRUE(f.ReadTables(0, tables));
    EXPECT_TRUE(tables.IsEmpty());
    EXPECT_FALSE(f.AtEnd()) << "nothing read";
}

// Hostile and damaged records: every read fails cleanly and leaves the
// caller's tables as they were.
struct BadRecord {
    const char* what;
    std::string bytes;
};

class BadRecordTest : public ::testing::TestWithParam<BadRecord> { };

TEST_P(BadRecordTest, IsRejected)
{
    kgtest::TempDir dir;
    const auto path = dir.Write("bad.zvndat", GetParam().bytes);
    // Kind 0 reads two full tables, kind 1 reads two headers only and kind 2 reads single tables
    // one after another. Each kind opens a new handle, so each starts at the beginning of the
    // file.
    for (int kind = 0; kind < 3; ++kind) {
        TubeDataFile f(path.string(), Mode::kRead);
        const SplineTableArray before(1);
        SplineTableArray tables = before;
        const bool ok = kind == 0   ? f.ReadTables(2, tables)
                        : kind == 1 ? f.ReadTableHeaders(2, tables)
                                    : f.ReadTable() != nullptr && f.ReadTable() != nullptr;
        EXPECT_FALSE(ok) << GetParam().what << " kind " << kind;
        // After a failed read, the array copied from before must still hold the same first entry.
        EXPECT_EQ(tables[0], before[0]) << GetParam().what << " kind " << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadRecordTest,
    ::testing::Values(
        BadRecord{"empty", ""}, BadRecord{"short header", GoodRecord().substr(0, 20)},
        BadRecord{"second record truncated", GoodRecord() + GoodRecord().substr(0, 60)},
        BadRecord{"second header only", GoodRecord() + DoublesAsBytes({5.0, 0.0, 1.0})},
        BadRecord{"huge last", GoodRecord() + DoublesAsBytes({0.0, 0.0, 1e12})},
        BadRecord{"negative last", GoodRecord() + DoublesAsBytes({0.0, 0.0, -3.0})},
        BadRecord{"fractional last", GoodRecord() + DoublesAsBytes({5.0, 0.0, 1.5, 1, 2, 3, 4, 5, 6, 7, 8})},
        BadRecord{"first above last", GoodRecord() + DoublesAsBytes({0.0, 4.0, 1.0, 1, 2, 3, 4, 5, 6, 7, 8})},
        BadRecord{"NaN origin", GoodRecord() + DoublesAsBytes({std::nan(""), 0.0, 1.0, 1, 2, 3, 4, 5, 6, 7, 8})},
        BadRecord{"origin far away", GoodRecord() + DoublesAsBytes({2e6, 0.0, 1.0, 1, 2, 3, 4, 5, 6, 7, 8})},
        BadRecord{"last claims more than the file", GoodRecord() + DoublesAsBytes({0.0, 0.0, 60000.0, 1, 2})}),
    [](const auto& info) {
        // gtest parameter names may only hold letters, digits and underscores, so every other
        // character becomes '_'.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// A record whose coefficients are not all finite numbers is refused by every
// read that takes coefficients (its header alone is sound).
TEST(TubeDataFileTest, NonFiniteCoefficientsAreRefused)
{
    kgtest::TempDir dir;
    const auto good = dir.Write("good.zvndat", GoodRecord() + GoodRecord());
    // Each of NaN, +∞ and −∞ is placed in turn among the second record's coefficients.
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        const auto path =
            dir.Write("nan.zvndat", GoodRecord() + DoublesAsBytes({5.0, 0.0, 1.0, 1, 2, 3, 4, 5, bad, 7, 8}));
        SplineTableArray tables;
        EXPECT_FALSE(TubeDataFile(path.string(), Mode::kRead).ReadTables(2, tables)) << bad;
        // Here even the header-only read fails, and neither call leaves anything in tables.
        EXPECT_FALSE(TubeDataFile(path.string(), Mode::kRead).ReadTableHeaders(2, tables)) << bad;
        EXPECT_TRUE(tables.IsEmpty());
        {
            TubeDataFile f(path.string(), Mode::kRead);
            ASSERT_NE(f.ReadTable(), nullptr);
            // The first, sound record still loads, and the second is refused.
            EXPECT_EQ(f.ReadTable(), nullptr) << bad;
        }
        // Headers from a sound file, coefficients from one spoilt since.
        ASSERT_TRUE(TubeDataFile(good.string(), Mode::kRead).ReadTableHeaders(2, tables));
        EXPECT_FALSE(TubeDataFile(path.string(), Mode::kRead).ReloadCoefficients(tables)) << bad;
        // After the refused reload, table 1 still has no coefficients and evaluates to
        // kReleasedValue.
        EXPECT_FALSE(tables[1]->HasCoefficients());
        EXPECT_EQ(tables[1]->Evaluate(0.0), SplineTable::kReleasedValue);
    }
}

TEST(TubeDataFileTest, HeadersThenReloadRestoresCoefficients)
{
    kgtest::TempDir dir;
    const auto path = dir.path() / "two.zvndat";
    const auto swappedPath = dir.path() / "swapped.zvndat";
    const double x0 = -3.0;
    const double y[7] = {0, 1, 4, 9, 16, 25, 36};
    SplineTable a, b;
    a.Build(&x0, y, 1.0, 7);
    // b starts at y + 1 with 6 points, so its last is 4, as checked below.
    b.Build(&x0, y + 1, 1.0, 6);
    const SplineTable* tables[2] = {&a, &b};
    const SplineTable* swapped[2] = {&b, &a};
    // The same two tables are written in both orders, so the second file's records do not match
    // the headers read from the first.
    for (auto [where, list] : {std::pair{path, tables}, std::pair{swappedPath, swapped}}) {
        TubeDataFile f(where.string(), Mode::kWrite);
        f.WriteTables(list, 2);
        ASSERT_TRUE(f.Finish());
    }
    TubeDataFile f(path.string(), Mode::kRead);
    SplineTableArray loaded;
    ASSERT_TRUE(f.ReadTableHeaders(2, loaded));
    // Reading headers alone still moves past each record's coefficients, which leaves the file at
    // its end.
    EXPECT_TRUE(f.AtEnd());
    EXPECT_FALSE(loaded[1]->HasCoefficients());
    EXPECT_EQ(loaded[1]->GetLast(), 4);
    // Seek(0) must come before the reload, which reads the records again from the start.
    ASSERT_TRUE(f.Seek(0));
    ASSERT_TRUE(f.ReloadCoefficients(loaded));
    for (double x = -3.0; x < 3.0; x += 0.25)
        EXPECT_EQ(loaded[0]->Evaluate(x), a.Evaluate(x));
    // a file whose records no longer match the headers is refused
    EXPECT_FALSE(TubeDataFile(swappedPath.string(), Mode::kRead).ReloadCoefficients(loaded));
}

} // namespace
