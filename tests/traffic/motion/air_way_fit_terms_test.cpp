// What each term of the air way fit is for: the smoothness, the miss along the way and the penalty
// past the largest curvature, each shown on samples where the way goes wrong without it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/motion/air_way_fit.h"
#include "traffic/motion/air_way_fit_support.h"
#include "traffic/motion/motion_math.h"

namespace mrw {
namespace {

using test::FittedWay;
using test::gf_steadyLimits;

// The way fitted from the origin, heading north, turning at the start curvature.
FittedWay lf_fit(double startCurvature, const std::vector<FlatPoint>& points, const AirWayLimits& limits) {
    return test::gf_fitWay(0, startCurvature, points, limits);
}

// How near (metres) the way passes each point, looked for within 200 m of the point's knot.
std::vector<double> lf_misses(const FittedWay& fitted, const std::vector<FlatPoint>& points) {
    return test::gf_wayMisses(fitted, 0, points, 200);
}

// A large aircraft at 250 kt: 30 degrees of bank, 2 degrees a second of roll; a light one at 107 kt:
// 40 degrees, 3.5 degrees a second; a light one at 97 kt: 32 degrees, 4.5 degrees a second.
const AirWayLimits kJet = gf_steadyLimits(128.6, 30 * kRadPerDeg, 2 * kRadPerDeg);
const AirWayLimits kLight = gf_steadyLimits(55.0, 40 * kRadPerDeg, 3.5 * kRadPerDeg);
const AirWayLimits kSlowLight = gf_steadyLimits(50.0, 32 * kRadPerDeg, 4.5 * kRadPerDeg);

// A flight from the origin heading north, turning at `startCurvature`: its curvature changes towards
// `heldCurvature` over its first `holdM` metres and towards straight after them, by `slope` a metre
// at most. Its points at the distances along it, each `sideM` metres to the right of it, with the
// track flown there when `tracks`.
struct Flight {
    double startCurvature = 0;
    double heldCurvature = 0;
    double holdM = 0;
    double slope = 0;
    std::vector<double> atM;
    std::vector<double> sideM;
    bool tracks = false;
};

std::vector<FlatPoint> lf_points(const Flight& f) {
    constexpr double kStepM = 0.5;
    std::vector<FlatPoint> points;
    double east = 0;
    double north = 0;
    double heading = 0;
    double curvature = f.startCurvature;
    for (double m = 0; points.size() < f.atM.size(); m += kStepM) {
        const double wanted = m < f.holdM ? f.heldCurvature : 0.0;
        curvature += std::clamp(wanted - curvature, -f.slope * kStepM, f.slope * kStepM);
        heading += curvature * kStepM;
        east += std::sin(heading) * kStepM;
        north += std::cos(heading) * kStepM;
        if (m < f.atM[points.size()]) continue;
        const double side = f.sideM[points.size()];
        FlatPoint p{east + std::cos(heading) * side, north - std::sin(heading) * side};
        if (f.tracks) p.trackRad = heading;
        points.push_back(p);
    }
    return points;
}

// The smoothness: where nothing asks for a change of curvature (past the middle of the stretch to the
// last sample only that sample's place does, which the way meets by the change before), the way keeps
// its curvature rather than rolling for nothing. Samples 10 m either side of a steady turn.
TEST(AirWayFitTerms, TheCurvatureChangesOnlyWhereTheSamplesAskForIt) {
    const double jetTurn = kJet.curvature / 2;
    const double lightTurn = kLight.curvature / 2;
    const struct {
        const char* what;
        AirWayLimits limits;
        Flight flight;
    } cases[] = {
        {"jet, right then left", kJet, {jetTurn, jetTurn, 1e9, kJet.slope, {150, 1200}, {10, -10}}},
        {"jet, left then right", kJet, {jetTurn, jetTurn, 1e9, kJet.slope, {150, 1200}, {-10, 10}}},
        {"jet, right of it", kJet, {jetTurn, jetTurn, 1e9, kJet.slope, {150, 1200}, {10, 10}}},
        {"light, right then left", kLight, {lightTurn, lightTurn, 1e9, kLight.slope, {100, 600}, {10, -10}}},
        {"light, left then right", kLight, {lightTurn, lightTurn, 1e9, kLight.slope, {100, 600}, {-10, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FlatPoint> points = lf_points(c.flight);
        const FittedWay fitted = lf_fit(c.flight.startCurvature, points, c.limits);
        ASSERT_EQ(fitted.count, 5U);
        EXPECT_LT(lf_misses(fitted, points).back(), 1.0);
        const double lastChange = fitted.knots[4].curvature - fitted.knots[3].curvature;
        EXPECT_LT(std::fabs(lastChange), 0.15 * c.flight.startCurvature);
    }
}

// The miss along the way: a way that meets a far sample's side and track, but far beyond it or short
// of it, is no way through it. A light aircraft rolls out of its turn onto samples reported with
// their tracks, the last of them 700 m beyond the others: the way passes each.
TEST(AirWayFitTerms, AWayRollingOutOfATurnPassesEachSample) {
    const auto rollingOut = [](double share, double sideM) {
        const double turn = share * kSlowLight.curvature;
        return Flight{turn, 0, 0, kSlowLight.slope, {150, 400, 1100}, {sideM, -sideM, sideM}, true};
    };
    const struct {
        const char* what;
        Flight flight;
    } cases[] = {
        {"from 60 percent of its hardest turn, samples 10 m off", rollingOut(0.6, 10)},
        {"from 90 percent of its hardest turn", rollingOut(0.9, 0)},
        {"from 90 percent of its hardest turn, samples 10 m off", rollingOut(0.9, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FlatPoint> points = lf_points(c.flight);
        const FittedWay fitted = lf_fit(c.flight.startCurvature, points, kSlowLight);
        for (const double miss : lf_misses(fitted, points))
            EXPECT_LT(miss, 15.0);
    }
}

// The penalty past the largest curvature: the fit weighs what the aircraft cannot fly, not only what
// it is cut back to afterwards. Samples of a turn a fifth or more harder than the aircraft's hardest,
// rolling out after it: the way holds its hardest turn for longer and comes back onto the samples.
TEST(AirWayFitTerms, AWayBehindATurnTooHardForItComesBackOntoItsSamples) {
    const auto tooHard = [](const AirWayLimits& limits, double share, double holdM, std::vector<double> atM,
                            bool tracks) {
        return Flight{limits.curvature,
                      share * limits.curvature,
                      holdM,
                      limits.slope,
                      std::move(atM),
                      {0, 0, 0},
                      tracks};
    };
    const struct {
        const char* what;
        AirWayLimits limits;
        Flight flight;
    } cases[] = {
        {"jet, a fifth harder", kJet, tooHard(kJet, 1.2, 600, {400, 2000, 3500}, false)},
        {"jet, a fifth harder, with tracks", kJet, tooHard(kJet, 1.2, 600, {400, 2000, 3500}, true)},
        {"jet, 30 percent harder", kJet, tooHard(kJet, 1.3, 800, {400, 2000, 3500}, false)},
        {"light, a fifth harder", kLight, tooHard(kLight, 1.2, 300, {200, 900, 1500}, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FlatPoint> points = lf_points(c.flight);
        const FittedWay fitted = lf_fit(c.flight.startCurvature, points, c.limits);
        EXPECT_LT(lf_misses(fitted, points).back(), 50.0);
        for (std::size_t i = 1; i < fitted.count; ++i)
            EXPECT_LE(std::fabs(fitted.knots[i].curvature), c.limits.curvature * (1 + 1e-12)) << "knot " << i;
    }
}

}  // namespace
}  // namespace mrw
