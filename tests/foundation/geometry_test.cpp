#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>

namespace mrw {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFeetPerNm = 6076.12;

TEST(GeometryTest, Distances) {
    EXPECT_DOUBLE_EQ(gf_distanceNm({52.3, 4.76}, {52.3, 4.76}), 0.0);
    EXPECT_NEAR(gf_distanceNm({0, 0}, {0, 1}), 60.0, 0.01);
    EXPECT_NEAR(gf_distanceNm({0, 0}, {0, 180}), kPi * 3437.746770784939, 1e-6);
    EXPECT_DOUBLE_EQ(gf_distanceNm({51.47, -0.45}, {52.31, 4.76}),
                     gf_distanceNm({52.31, 4.76}, {51.47, -0.45}));
}

TEST(GeometryTest, BearingsAreInZeroToTwoPi) {
    struct Case {
        Lalo to;
        double expected;
    };
    for (const Case& c : {Case{{1, 0}, 0.0}, Case{{0, 1}, kPi / 2}, Case{{0, -1}, 3 * kPi / 2},
                          Case{{0, 0}, 0.0}, Case{{-1, 0}, kPi}}) {
        EXPECT_NEAR(gf_bearingRad({0, 0}, c.to), c.expected, 1e-12) << c.to.latitude << "," << c.to.longitude;
    }
}

TEST(GeometryTest, DestinationPoints) {
    const Lalo east = gf_destinationPoint({0, 0}, kPi / 2, 60 * kFeetPerNm);
    EXPECT_NEAR(east.latitude, 0.0, 1e-4);
    EXPECT_NEAR(east.longitude, 1.0, 1e-4);

    const Lalo same = gf_destinationPoint({12.5, -7.25}, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(same.latitude, 12.5);
    EXPECT_DOUBLE_EQ(same.longitude, -7.25);

    const Lalo wrapped = gf_destinationPoint({0, 179.5}, kPi / 2, 60 * kFeetPerNm);
    EXPECT_NEAR(wrapped.longitude, -179.5, 1e-3);
}

TEST(GeometryTest, FeetAndNauticalMilesAgreeOnEveryBearing) {
    const Lalo start{47.45, 8.56};
    for (int i = 0; i < 16; ++i) {
        const double bearing = i * kPi / 8;
        EXPECT_NEAR(gf_distanceNm(start, gf_destinationPoint(start, bearing, kFeetPerNm)), 1.0, 0.001)
            << bearing;
    }
}

// Where the cheap test tells whether a point lies within a quarter turn of a heading, it says what the
// exact bearing does: over points from metres to hundreds of kilometres apart, at every latitude up to
// 89 degrees, across the antimeridian, and near abeam, where it must leave the answer to the bearing.
TEST(GeometryTest, TheCheapQuarterTurnTestAgreesWithTheBearingWhereItTells) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int told = 0;
    int left = 0;
    for (int i = 0; i < 200000; ++i) {
        const Lalo from{-89 + 178 * unit(random), -180 + 360 * unit(random)};
        const double metres = std::pow(10.0, 6 * unit(random));  // 1 m to 1,000 km
        const double bearing = 2 * kPi * unit(random);
        const Lalo to = gf_destinationPoint(from, bearing, metres / 0.3048);
        // Half the headings near abeam of the bearing, where a slip of the bound shows.
        const double heading = i % 2 == 0 ? 2 * kPi * unit(random)
                                          : bearing + (unit(random) < 0.5 ? 1 : -1) * kPi / 2 +
                                                (unit(random) - 0.5) * 1e-3;
        const double off = std::remainder(gf_bearingRad(from, to) - heading, 2 * kPi);
        const std::optional<bool> sure = gf_surelyWithinQuarterTurn(from, heading, to);
        if (!sure) {
            ++left;
            continue;
        }
        ++told;
        ASSERT_EQ(*sure, std::fabs(off) < kPi / 2)
            << from.latitude << "," << from.longitude << " to " << to.latitude << "," << to.longitude
            << " heading " << heading;
    }
    // It tells in most cases, half of them near abeam: else it would save nothing.
    EXPECT_GT(told, 150000);
    EXPECT_GT(left, 0);
    EXPECT_EQ(gf_surelyWithinQuarterTurn({50, 8}, 0.3, {50, 8}), std::nullopt);
    EXPECT_EQ(gf_surelyWithinQuarterTurn({10, 179.99}, kPi / 2, {10, -179.99}), std::optional<bool>(true));
    EXPECT_EQ(gf_surelyWithinQuarterTurn({10, -179.99}, kPi / 2, {10, 179.99}), std::optional<bool>(false));
}

}  // namespace
}  // namespace mrw
