/*
 * Checks the triode plate-current and grid-current functions against values worked out by hand. It
 * covers the edges where they must return exactly zero or stay finite, as well as a working point.
 */
#include "TriodeEquations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TriodeEquationsTest, PlateCurrentIsZeroWithoutPositivePlate)
{
    // With no positive plate-to-cathode voltage the current is exactly zero, even with a positive
    // grid.
    EXPECT_EQ(TriodePlateCurrent(0.0, 0.0), 0.0);
    EXPECT_EQ(TriodePlateCurrent(0.0, 5.0), 0.0);
    EXPECT_EQ(TriodePlateCurrent(-50.0, 0.0), 0.0);
    EXPECT_EQ(TriodePlateCurrent(-50.0, 100.0), 0.0);
}

TEST(TriodeEquationsTest, PlateCurrentAtATypicalOperatingPoint)
{
    // Written out from the Koren law: u, E1 = Vpk/Kp ln(1 + e^u), E1^Ex / Kg1.
    const double vpk = 200.0, vgk = -1.5;
    const double u = 828.0 * (vgk + 0.612) / std::sqrt(vpk * vpk + 72.0) + 8.214285715; // Kp / mu
    const double e1 = vpk / 828.0 * std::log(1.0 + std::exp(u));
    // A 1e-15 tolerance on a result near 1e-3 is only a few rounding steps, so the function must
    // follow this formula almost bit for bit.
    EXPECT_NEAR(TriodePlateCurrent(vpk, vgk), std::pow(e1, 1.4979) / 945.0, 1e-15);
    EXPECT_NEAR(TriodePlateCurrent(vpk, vgk), 1.0e-3, 0.9e-3); // about a milliampere
    // more grid, more current; more plate, more current
    EXPECT_GT(TriodePlateCurrent(vpk, -1.0), TriodePlateCurrent(vpk, -1.5));
    EXPECT_GT(TriodePlateCurrent(250.0, vgk), TriodePlateCurrent(vpk, vgk));
}

TEST(TriodeEquationsTest, VeryPositiveGridStaysFinite)
{
    const double vpk = 10.0;
    const double ip = TriodePlateCurrent(vpk, 1e6);
    EXPECT_TRUE(std::isfinite(ip));
    // With u huge, the log(1 + e^u) term is expected to be capped at 709, just under the largest
    // argument std::exp takes without overflowing, so E1 = 10 × 709 / 828.
    EXPECT_NEAR(ip, std::pow(vpk * 709.0 / 828.0, 1.4979) / 945.0, 1e-12);
    EXPECT_TRUE(std::isfinite(TriodePlateCurrent(1e-3, 1e9)));
}

TEST(TriodeEquationsTest, GridCurrentThreshold)
{
    EXPECT_EQ(TriodeGridCurrent(-3.0), 0.0);
    EXPECT_EQ(TriodeGridCurrent(0.2), 0.0);
    // These values fit 1e-5 × (v − 0.2)^1.5: 1 V above the threshold gives 1e-5, 4 V above gives
    // 8e-5 and 1e-10 above gives 1e-20.
    EXPECT_NEAR(TriodeGridCurrent(0.2000000001), 1e-20, 1e-21);
    EXPECT_DOUBLE_EQ(TriodeGridCurrent(1.2), 0.00001);
    EXPECT_DOUBLE_EQ(TriodeGridCurrent(4.2), 0.00001 * 8.0);
}

} // namespace
