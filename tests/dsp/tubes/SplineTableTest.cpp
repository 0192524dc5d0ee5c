#include "CZVNTubeDataStore.h"
#include "SplineTable.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<double> Points(int n, double x0, double (*f)(double))
{
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i)
        y[i] = f(x0 + i);
    return y;
}

double Smooth(double x) { return 200.0 * std::tanh(x / 40.0) + 0.01 * x * x; }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string DoublesAsBytes(std::initializer_list<double> values)
{
    std::string s;
    for (double v : values)
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return s;
}

TEST(SplineTableTest, BuildFrom301PointsHasTheDocumentedShape)
{
    const double x0 = -150.0;
    const auto y = Points(301, x0, Smooth);
    SplineTable t;
    t.Build(&x0, y.data(), 1.0, 301);
    EXPECT_EQ(t.GetOrigin(), 150);
    EXPECT_EQ(t.GetFirst(), 0);
    EXPECT_EQ(t.GetLast(), 299);
    EXPECT_EQ(t.GetCoefficientCount(), 1200);
    // passes through every point; natural ends (c = 0 at both ends)
    for (int i = 0; i <= 299; ++i)
        EXPECT_NEAR(t.Evaluate(x0 + i), y[i], 1e-9) << i;
    EXPECT_EQ(t.GetCoefficients()[2], 0.0);
    // between points it follows the smooth function closely
    EXPECT_NEAR(t.Evaluate(12.5), Smooth(12.5), 1e-3);
}

TEST(SplineTableTest, RangeRules)
{
    const double x0 = -150.0;
    const auto y = Points(301, x0, Smooth);
    SplineTable t;
    t.Build(&x0, y.data(), 1.0, 301);
    const double* c = t.GetCoefficients();
    EXPECT_EQ(t.Evaluate(-150.0), y[0]);
    EXPECT_EQ(t.Evaluate(-151.0), y[0]);
    EXPECT_EQ(t.Evaluate(-1e300), y[0]);
    EXPECT_EQ(t.Evaluate(std::nan("")), y[0]);
    // truncation toward zero: -150.5 lands in segment 0 with t = -0.5
    const double tt = -0.5;
    EXPECT_DOUBLE_EQ(t.Evaluate(-150.5), c[0] + c[1] * tt + c[2] * tt * tt + c[3] * tt * tt * tt);
    // above: the last cubic just short of its end, never extrapolated
    EXPECT_NEAR(t.Evaluate(150.0), y[300], 1e-8);
    EXPECT_EQ(t.Evaluate(150.0), t.Evaluate(1e300));
}

// The lookup rule written out plainly: truncate origin + x toward zero and
// compare the whole number with first and last.
double PlainLookup(const SplineTable& t, double x)
{
    const double* c = t.GetCoefficients();
    const double kd = std::trunc(t.GetOrigin() + x);
    if (!(kd >= t.GetFirst()))
        return c[4 * t.GetFirst()];
    int32_t k = t.GetLast();
    double u = 0.9999999999;
    if (kd <= t.GetLast()) {
        k = static_cast<int32_t>(kd);
        u = x - (k - t.GetOrigin());
    }
    c += 4 * k;
    return c[0] + u * (c[1] + u * (c[2] + u * c[3]));
}

TEST(SplineTableTest, LookupMatchesThePlainRuleBitForBitAtEveryEdge)
{
    // headers with first 0 and with a first segment above 0 (as a file may
    // hold), origins of both signs
    std::vector<double> coefficients(4 * 12);
    for (size_t i = 0; i < coefficients.size(); ++i)
        coefficients[i] = std::sin(0.7 * double(i)) * (1.0 + double(i));
    const double headers[][3] = {{5, 0, 11}, {5, 3, 11}, {-2, 0, 11}, {-2, 4, 9}, {0, 0, 0}};
    for (const auto& h : headers) {
        SplineTable t(h, coefficients.data());
        SplineTable twin(h, coefficients.data());
        ASSERT_TRUE(t.SameGrid(twin));
        const SplineTable* pair[2] = {&t, &twin};
        EXPECT_TRUE(SplineTable::ShareOneGrid(pair, 2));
        std::vector<double> xs = {std::nan(""), -1e300, 1e300, INFINITY, -INFINITY};
        for (int k = -4; k <= 16; ++k) {
            const double e = double(k) - h[0];
            for (double v : {e, std::nextafter(e, -INFINITY), std::nextafter(e, INFINITY), e + 0.5, e - 0.5})
                xs.push_back(v);
        }
        for (double x : xs) {
            const double want = PlainLookup(t, x);
            const double got = t.Evaluate(x);
            const double viaPosition = twin.EvaluateAt(t.Locate(x));
            EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "x " << x << " origin " << h[0];
            EXPECT_EQ(std::memcmp(&want, &viaPosition, sizeof want), 0) << "x " << x;
        }
    }
    const double other[3] = {5, 0, 10};
    SplineTable a(headers[0], coefficients.data()), b(other, coefficients.data());
    const SplineTable* mixed[2] = {&a, &b};
    EXPECT_FALSE(SplineTable::ShareOneGrid(mixed, 2));
    b.Reload(headers[0], nullptr); // same grid, no coefficients
    EXPECT_FALSE(SplineTable::ShareOneGrid(mixed, 2));
}

TEST(SplineTableTest, NaturalSplineReproducesAStraightLineExactly)
{
    const double x0 = 0.0;
    std::vector<double> y(10);
    for (int i = 0; i < 10; ++i)
        y[i] = 3.0 * i - 7.0;
    SplineTable t;
    t.Build(&x0, y.data(), 1.0, 10);
    for (double x = 0.0; x < 9.0; x += 0.37)
        EXPECT_NEAR(t.Evaluate(x), 3.0 * x - 7.0, 1e-12);
}

TEST(SplineTableTest, ReleasedTableGivesThePlaceholder)
{
    const double x0 = -5.0;
    const auto y = Points(11, x0, Smooth);
    SplineTable t;
    t.Build(&x0, y.data(), 1.0, 11);
    t.FreeCoefficients();
    EXPECT_EQ(t.GetLast(), 9); // header kept
    for (double x : {-100.0, 0.0, 3.3})
        EXPECT_EQ(t.Evaluate(x), 0.00001);
    double in[3] = {1, 2, 3}, out[3] = {7, 8, 9};
    t.EvaluateBlock(in, out, 3);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 9);
    SplineTable empty;
    EXPECT_EQ(empty.Evaluate(0.0), 0.00001);
}

TEST(SplineTableTest, RecordBytesAreLittleEndianDoubles)
{
    kgtest::TempDir dir;
    const double x0 = -150.0;
    const auto y = Points(301, x0, Smooth);
    SplineTable t;
    t.Build(&x0, y.data(), 1.0, 301);
    const auto path = dir.path() / "one.zvndat";
    {
        File f(std::fopen(path.c_str(), "wb"));
        ASSERT_TRUE(CZVNTubeDataStore::WriteSplineTable(&t, f.get()));
    }
    const std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 24u + 9600u);
    EXPECT_EQ(bytes.substr(0, 24), DoublesAsBytes({150.0, 0.0, 299.0}));
    // 150.0 = 0x4062C00000000000, stored low byte first
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0x62);
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 0x40);
    EXPECT_EQ(bytes.substr(24, 8), DoublesAsBytes({y[0]}));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 24, t.GetCoefficients(), 9600));

    File f(std::fopen(path.c_str(), "rb"));
    SplineTable* back = nullptr;
    ASSERT_TRUE(CZVNTubeDataStore::ReadSplineTable(&back, f.get()));
    std::unique_ptr<SplineTable> owned(back);
    EXPECT_EQ(back->GetOrigin(), 150);
    EXPECT_EQ(0, std::memcmp(back->GetCoefficients(), t.GetCoefficients(), 9600));
}

TEST(SplineTableTest, ArrayWriteStopsAtANullTable)
{
    kgtest::TempDir dir;
    const double x0 = 0.0;
    const double y[4] = {1, 2, 4, 8};
    SplineTable a, c;
    a.Build(&x0, y, 1.0, 4);
    c.Build(&x0, y, 1.0, 4);
    SplineTable* tables[3] = {&a, nullptr, &c};
    const auto path = dir.path() / "arr.zvndat";
    {
        File f(std::fopen(path.c_str(), "wb"));
        EXPECT_FALSE(CZVNTubeDataStore::WriteSplineTables(tables, 3, f.get()));
        EXPECT_TRUE(CZVNTubeDataStore::WriteSplineTables(tables, 0, f.get()));
        EXPECT_FALSE(CZVNTubeDataStore::WriteSplineTables(tables, 3, nullptr));
    }
    EXPECT_EQ(ReadAll(path).size(), 24u + 3u * 32u); // the first record only
}

TEST(SplineTableTest, ReadOfCountZeroLeavesTheArrayUntouched)
{
    SplineTable** marker = reinterpret_cast<SplineTable**>(0x1234);
    EXPECT_TRUE(CZVNTubeDataStore::ReadSplineTables(&marker, 0, nullptr));
    EXPECT_EQ(marker, reinterpret_cast<SplineTable**>(0x1234));
    EXPECT_TRUE(CZVNTubeDataStore::ReadSplineTableHeaders(&marker, 0, nullptr));
    EXPECT_EQ(marker, reinterpret_cast<SplineTable**>(0x1234));
}

// Hostile and damaged records: every read fails cleanly and allocates nothing
// that it keeps.
struct BadRecord {
    const char* what;
    std::string bytes;
};

class BadRecordTest : public ::testing::TestWithParam<BadRecord> {};

TEST_P(BadRecordTest, IsRejected)
{
    kgtest::TempDir dir;
    const auto path = dir.Write("bad.zvndat", GetParam().bytes);
    for (int kind = 0; kind < 3; ++kind) {
        File f(std::fopen(path.c_str(), "rb"));
        SplineTable** tables = nullptr;
        SplineTable* table = nullptr;
        bool ok = kind == 0   ? CZVNTubeDataStore::ReadSplineTables(&tables, 2, f.get())
                  : kind == 1 ? CZVNTubeDataStore::ReadSplineTableHeaders(&tables, 2, f.get())
                              : CZVNTubeDataStore::ReadSplineTable(&table, f.get()) &&
                                    CZVNTubeDataStore::ReadSplineTable(&table, f.get());
        EXPECT_FALSE(ok) << GetParam().what << " kind " << kind;
        EXPECT_EQ(tables, nullptr);
        delete table;
    }
}

std::string GoodRecord()
{
    return DoublesAsBytes({5.0, 0.0, 1.0, 1, 2, 3, 4, 5, 6, 7, 8});
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadRecordTest,
    ::testing::Values(
        BadRecord{"empty", ""}, BadRecord{"short header", GoodRecord().substr(0, 20)},
        BadRecord{"second record truncated", GoodRecord() + GoodRecord().substr(0, 60)},
        BadRecord{"second header only", GoodRecord() + DoublesAsBytes({5.0, 0.0, 1.0})},
        BadRecord{"huge last", GoodRecord() + DoublesAsBytes({0.0, 0.0, 1e12})},
        BadRecord{"negative last", GoodRecord() + DoublesAsBytes({0.0, 0.0, -3.0})},
        BadRecord{"first above last", GoodRecord() + DoublesAsBytes({0.0, 4.0, 1.0, 1, 2, 3, 4, 5, 6, 7, 8})},
        BadRecord{"NaN origin", GoodRecord() + DoublesAsBytes({std::nan(""), 0.0, 1.0, 1, 2, 3, 4, 5, 6, 7, 8})},
        BadRecord{"last claims more than the file", GoodRecord() + DoublesAsBytes({0.0, 0.0, 60000.0, 1, 2})}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// A record whose coefficients are not all finite numbers is refused by every
// read that takes coefficients (its header alone is sound).
TEST(SplineTableTest, NonFiniteCoefficientsAreRefused)
{
    kgtest::TempDir dir;
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        const auto path = dir.Write("nan.zvndat", GoodRecord() + DoublesAsBytes({5.0, 0.0, 1.0, 1, 2, 3, 4, 5, bad, 7, 8}));
        {
            File f(std::fopen(path.c_str(), "rb"));
            SplineTable** tables = nullptr;
            EXPECT_FALSE(CZVNTubeDataStore::ReadSplineTables(&tables, 2, f.get())) << bad;
            EXPECT_EQ(tables, nullptr);
        }
        {
            File f(std::fopen(path.c_str(), "rb"));
            SplineTable* table = nullptr;
            ASSERT_TRUE(CZVNTubeDataStore::ReadSplineTable(&table, f.get()));
            delete table;
            table = nullptr;
            EXPECT_FALSE(CZVNTubeDataStore::ReadSplineTable(&table, f.get())) << bad;
            EXPECT_EQ(table, nullptr);
        }
        {
            File f(std::fopen(path.c_str(), "rb"));
            SplineTable** tables = nullptr;
            EXPECT_FALSE(CZVNTubeDataStore::ReadSplineTableHeaders(&tables, 2, f.get())) << bad;
            EXPECT_EQ(tables, nullptr);
        }
        {
            // Headers from a sound file, coefficients from one spoilt since.
            const auto good = dir.Write("good.zvndat", GoodRecord() + DoublesAsBytes({5.0, 0.0, 1.0, 1, 2, 3, 4, 5, 6, 7, 8}));
            File g(std::fopen(good.c_str(), "rb"));
            SplineTable** tables = nullptr;
            ASSERT_TRUE(CZVNTubeDataStore::ReadSplineTableHeaders(&tables, 2, g.get()));
            File f(std::fopen(path.c_str(), "rb"));
            EXPECT_FALSE(CZVNTubeDataStore::ReloadSplineTableCoefficients(tables, 2, f.get())) << bad;
            EXPECT_FALSE(tables[1]->HasCoefficients());
            EXPECT_EQ(tables[1]->Evaluate(0.0), SplineTable::kReleasedValue);
            CZVNTubeDataStore::DeleteSplineTables(&tables, 2);
        }
    }
}

TEST(SplineTableTest, HeadersThenReloadRestoresCoefficients)
{
    kgtest::TempDir dir;
    const auto path = dir.path() / "two.zvndat";
    const double x0 = -3.0;
    const double y[7] = {0, 1, 4, 9, 16, 25, 36};
    SplineTable a, b;
    a.Build(&x0, y, 1.0, 7);
    b.Build(&x0, y + 1, 1.0, 6);
    SplineTable* tables[2] = {&a, &b};
    {
        File f(std::fopen(path.c_str(), "wb"));
        ASSERT_TRUE(CZVNTubeDataStore::WriteSplineTables(tables, 2, f.get()));
    }
    File f(std::fopen(path.c_str(), "rb"));
    SplineTable** loaded = nullptr;
    ASSERT_TRUE(CZVNTubeDataStore::ReadSplineTableHeaders(&loaded, 2, f.get()));
    EXPECT_EQ(std::ftell(f.get()), long(ReadAll(path).size()));
    EXPECT_FALSE(loaded[1]->HasCoefficients());
    EXPECT_EQ(loaded[1]->GetLast(), 4);
    std::rewind(f.get());
    ASSERT_TRUE(CZVNTubeDataStore::ReloadSplineTableCoefficients(loaded, 2, f.get()));
    for (double x = -3.0; x < 3.0; x += 0.25)
        EXPECT_EQ(loaded[0]->Evaluate(x), a.Evaluate(x));
    // a file whose records no longer match the headers is refused
    std::rewind(f.get());
    SplineTable* swapped[2] = {loaded[1], loaded[0]};
    EXPECT_FALSE(CZVNTubeDataStore::ReloadSplineTableCoefficients(swapped, 2, f.get()));
    CZVNTubeDataStore::FreeSplineTableCoefficients(loaded, 2);
    EXPECT_EQ(loaded[0]->Evaluate(0.0), 0.00001);
    CZVNTubeDataStore::DeleteSplineTables(&loaded, 2);
    EXPECT_EQ(loaded, nullptr);
}

} // namespace
