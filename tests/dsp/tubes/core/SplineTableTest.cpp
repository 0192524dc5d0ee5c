#include "SplineTable.h"
#include "SplineTableArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<double> Points(int n, double x0, double (*f)(double))
{
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i)
        y[i] = f(x0 + i);
    return y;
}

double Smooth(double x)
{
    return 200.0 * std::tanh(x / 40.0) + 0.01 * x * x;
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

// Copies of an array share its tables: a change through one is seen through
// every other, and the tables stay while any copy holds them.
TEST(SplineTableArrayTest, CopiesShareTheTablesUntilTheLastGoes)
{
    const double x0 = 0.0;
    const double y[4] = {1, 2, 4, 8};
    SplineTableArray copy;
    {
        SplineTableArray tables(3);
        ASSERT_EQ(tables.Size(), 3);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_FALSE(tables[i]->HasCoefficients()) << "made empty, to be built in place";
        copy = tables;
        tables[1]->Build(&x0, y, 1.0, 4);
        EXPECT_EQ(copy[1], tables[1]);
        EXPECT_TRUE(copy[1]->HasCoefficients());
    }
    EXPECT_EQ(copy[1]->Evaluate(2.0), 4.0);

    const SplineTableArray empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(static_cast<SplineTable* const*>(empty), nullptr);
    EXPECT_TRUE(SplineTableArray(0).IsEmpty());
}

} // namespace
