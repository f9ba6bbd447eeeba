// The way in the air that turns towards a point and flies straight to it.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "foundation/geometry.h"
#include "traffic/motion/air_way_turn.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

constexpr Lalo kOrigin{34.2, -118.4};
constexpr double kHardest = 1.0 / 500;

// The point `eastM` and `northM` from the origin.
Lalo lf_pointAt(double eastM, double northM) {
    const double metres = std::hypot(eastM, northM);
    return gf_destinationPoint(kOrigin, std::atan2(eastM, northM), metres / kMetresPerNm * kFeetPerNm);
}

// Flying north, turning no harder than a radius of 500 m and rolling into it over 200 m, the way rolls
// into the turn towards the point and out of it again, then flies straight to it, its leg ending
// there: the shorter side, never through more than half a circle, no harder than the limits. A point
// inside the turn on one side, reached the other way only round more than half a circle, has none.
TEST(AirWayTurn, AWayTurnsTowardsThePointAndFliesStraightToIt) {
    AirWayLimits limits;
    limits.curvatureNow = kHardest;
    limits.curvature = kHardest;
    limits.slope = kHardest / 200;
    const struct {
        const char* what;
        double eastM, northM;
        bool found;
        double turnSign;
    } cases[] = {
        {"behind on the right", 1500, -2000, true, 1},
        {"behind on the left", -1500, -2000, true, -1},
        {"ahead a little to the right", 300, 3000, true, 1},
        {"inside the right turn", 400, 100, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Lalo point = lf_pointAt(c.eastM, c.northM);
        const std::optional<AirPath> way = gf_turnToPoint(kOrigin, 0, 0, point, limits);
        ASSERT_EQ(way.has_value(), c.found);
        if (!way) continue;
        EXPECT_LT(gf_distanceNm(way->legEnd(), point) * kMetresPerNm, 5);
        EXPECT_GE(way->lengthM(), std::hypot(c.eastM, c.northM) - 5);
        const double turn = test::gf_wayTurnRad(*way, way->lengthM());
        EXPECT_GT(turn * c.turnSign, 0);
        EXPECT_LE(std::fabs(turn), kPi);
        EXPECT_LE(way->sharpestCurvature(), kHardest * 1.0001);
    }
}

}  // namespace
}  // namespace mrw
