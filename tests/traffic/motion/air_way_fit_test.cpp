#include "traffic/motion/air_way_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/motion/air_way_fit_support.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::FittedWay;
using test::gf_fitWay;
using test::gf_steadyLimits;
using test::gf_wayThrough;
using test::kFitOrigin;

// How near (metres) the way passes each point, looked for within 100 m of the point's knot.
std::vector<double> lf_misses(const FittedWay& fitted, double headingRad,
                              const std::vector<FlatPoint>& points, Lalo origin = kFitOrigin) {
    return test::gf_wayMisses(fitted, headingRad, points, 100, origin);
}

// Every knot within the change of curvature the stretch before it allows, and within the largest
// curvature (or, beyond it, rolling back towards it as fast as that change allows).
void lf_expectWithinLimits(const FittedWay& fitted, const AirWayLimits& limits) {
    for (std::size_t i = 1; i < fitted.count; ++i) {
        const AirKnot& before = fitted.knots[i - 1];
        const AirKnot& knot = fitted.knots[i];
        const double change = limits.slope * (knot.alongM - before.alongM);
        EXPECT_LE(std::fabs(knot.curvature - before.curvature), change * (1 + 1e-12)) << "knot " << i;
        EXPECT_LE(std::fabs(knot.curvature),
                  std::max(limits.curvature, std::fabs(before.curvature) - change) * (1 + 1e-12))
            << "knot " << i;
    }
}

// A large aircraft at 250 kt: 30 degrees of bank, 2 degrees a second of roll.
const AirWayLimits kJet = gf_steadyLimits(128.6, 30 * kRadPerDeg, 2 * kRadPerDeg);

// Points that the aircraft can fly through (a straight line, a steady turn it is already in, a turn it
// rolls into gently) are passed within a metre or two.
TEST(AirWayFit, AWayTheAircraftCanFlyPassesThroughItsPoints) {
    const double radius = 6000;  // 15 degrees of bank at 250 kt
    const auto onCircle = [radius](double metres) {
        const double a = metres / radius;
        return FlatPoint{radius * (1 - std::cos(a)), radius * std::sin(a)};
    };
    const struct {
        const char* what;
        double startCurvature;
        std::vector<FlatPoint> points;
        double withinM;
    } cases[] = {
        {"straight ahead", 0, {{0, 1000}, {0, 2200}, {0, 3000}, {0, 4100}}, 0.5},
        {"a steady turn", 1 / radius, {onCircle(1000), onCircle(2000), onCircle(3000), onCircle(4000)}, 2.0},
        {"one point", 0, {{3, 1000}}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FittedWay fitted = gf_fitWay(0, c.startCurvature, c.points, kJet);
        ASSERT_EQ(fitted.count, 2 * c.points.size() + 1);
        EXPECT_DOUBLE_EQ(fitted.knots[0].curvature, c.startCurvature);
        for (const double miss : lf_misses(fitted, 0, c.points))
            EXPECT_LT(miss, c.withinM);
        lf_expectWithinLimits(fitted, kJet);
    }
}

// Points that zig-zag or turn sharper than the aircraft can follow: the knots keep to its limits, and
// a curvature flown beyond them now is rolled back at the roll rate.
TEST(AirWayFit, TheKnotsKeepToTheAircraftsLimits) {
    const struct {
        const char* what;
        double startCurvature;
        std::vector<FlatPoint> points;
    } cases[] = {
        {"a zig-zag every 800 m", 0, {{200, 800}, {-200, 1600}, {200, 2400}, {-200, 3200}}},
        {"a corner turned back", 0, {{0, 1000}, {600, 1000}, {600, 0}}},
        {"a turn flown too hard for the speed", 3 * kJet.curvature, {{0, 1000}, {0, 2000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FittedWay fitted = gf_fitWay(0, c.startCurvature, c.points, kJet);
        lf_expectWithinLimits(fitted, kJet);
        EXPECT_DOUBLE_EQ(fitted.knots[0].curvature, c.startCurvature);
    }
}

// Samples jittered 30 m either side of a straight line are not chased: the way keeps nearer the line,
// on the whole, than the samples are, rather than swinging through each of them.
TEST(AirWayFit, NoisyPointsAreSmoothedRatherThanChased) {
    const AirWayLimits light = gf_steadyLimits(55.0, 40 * kRadPerDeg, 3.5 * kRadPerDeg);
    const std::vector<FlatPoint> points{{30, 500}, {-30, 1000}, {30, 1500}, {-30, 2000}};
    const FittedWay fitted = gf_fitWay(0, 0, points, light);
    lf_expectWithinLimits(fitted, light);
    const AirPath way = gf_wayThrough(fitted, 0);
    double squares = 0;
    int count = 0;
    for (double m = 0; m <= 2000; m += 10) {
        const double east = test::gf_wayPointAt(way, m, kFitOrigin).eastM;
        squares += east * east;
        ++count;
    }
    EXPECT_LT(std::sqrt(squares / count), 20);
}

// The next way, fitted from the way flown so far (from where the aircraft is on it, at its first
// point), passes the points as near as a way fitted afresh: on a steady turn, through each within
// 2 m, and it goes on in the turn the aircraft is flying.
TEST(AirWayFit, AWayFittedFromTheWayFlownPassesThroughItsPoints) {
    const double radius = 6000;
    std::vector<Lalo> samples;
    for (int i = 1; i <= 5; ++i) {
        const double a = 1000.0 * i / radius;
        samples.push_back(
            {kFitOrigin.latitude + radius * std::sin(a) / (60 * kMetresPerNm),
             kFitOrigin.longitude + radius * (1 - std::cos(a)) /
                                        (std::cos(kFitOrigin.latitude * kRadPerDeg) * 60 * kMetresPerNm)});
    }
    const auto flat = [&samples](Lalo origin, std::size_t from, std::size_t to) {
        std::vector<FlatPoint> points;
        for (std::size_t i = from; i < to; ++i) {
            FlatPoint p;
            AirPath::offsetM(origin, samples[i], p.eastM, p.northM);
            points.push_back(p);
        }
        return points;
    };
    AirPath flown = gf_wayThrough(gf_fitWay(0, 1 / radius, flat(kFitOrigin, 0, 4), kJet), 0);
    // Flown to where the way passes the first sample.
    Lalo here;
    double heading = 0;
    flown.flownM = flown.lengthM();
    flown.positionAt(flown.flownM, here, heading);
    const std::vector<FlatPoint> next = flat(here, 1, 5);
    const FittedWay fitted = gf_fitWay(heading, 1 / radius, next, kJet, flown);
    for (const double miss : lf_misses(fitted, heading, next, here))
        EXPECT_LT(miss, 2.0);
    lf_expectWithinLimits(fitted, kJet);
    EXPECT_NEAR(fitted.knots[1].curvature, 1 / radius, 0.05 / radius);
}

// A track field far off the direction the points give at its point (a broken feed's) is not flown:
// the way passes the points along their line. One within its leeway still bends the way towards it,
// passing the points less near.
// Points 600 m apart due north of a light aircraft at 107 kt heading north.
TEST(AirWayFit, ATrackFarOffItsPointsIsNotFlown) {
    const AirWayLimits light = gf_steadyLimits(55.0, 40 * kRadPerDeg, 3.5 * kRadPerDeg);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double broken = 100 * kRadPerDeg;
    const double sound = 30 * kRadPerDeg;
    const struct {
        const char* what;
        std::array<double, 3> tracks;
        std::size_t judged;  // the point whose heading is looked at
        double lowestDeg;    // the way's heading there, either way off north
        double highestDeg;
        double withinM;  // of every point
    } cases[] = {
        {"a broken track between two points", {nan, broken, nan}, 1, 0, 5, 2},
        {"a broken track at the last point", {nan, nan, broken}, 2, 0, 5, 2},
        {"broken tracks at every point but the first", {0, broken, -broken}, 2, 0, 5, 2},
        {"a track within its leeway at the last point", {nan, nan, sound}, 2, 5, 30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FlatPoint> points{{0, 600, c.tracks[0]}, {0, 1200, c.tracks[1]}, {0, 1800, c.tracks[2]}};
        const FittedWay fitted = gf_fitWay(0, 0, points, light);
        for (const double miss : lf_misses(fitted, 0, points))
            EXPECT_LT(miss, c.withinM);
        Lalo at;
        double heading = 0;
        gf_wayThrough(fitted, 0).positionAt(fitted.knots[2 * c.judged + 2].alongM, at, heading);
        const double offDeg = std::fabs(gf_wrapPi(heading)) * kDegPerRad;
        EXPECT_GE(offDeg, c.lowestDeg);
        EXPECT_LE(offDeg, c.highestDeg);
    }
}

// A point whose track asks for a way longer than the straight line to it: bounded by the point's
// longest, the way to it is no longer than that, and never made shorter than that straight line.
// A light aircraft at 107 kt heading north; the point 400 m east and 800 m north of it, its track east.
TEST(AirWayFit, TheWayToAPointIsNoLongerThanItsLongest) {
    const AirWayLimits light = gf_steadyLimits(55.0, 40 * kRadPerDeg, 3.5 * kRadPerDeg);
    FlatPoint point{400, 800, kPi / 2};
    const double chordM = std::hypot(point.eastM, point.northM);
    const double freeM = gf_fitWay(0, 0, {point}, light).knots[2].alongM;
    ASSERT_GT(freeM, 1.05 * chordM) << "the track asks for a way longer than the straight line";
    const struct {
        double longestM;
        double mostM;
    } cases[] = {{1.02 * chordM, 1.02 * chordM}, {0.5 * chordM, chordM}, {2 * chordM, freeM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longestM);
        point.longestM = c.longestM;
        const FittedWay fitted = gf_fitWay(0, 0, {point}, light);
        EXPECT_LE(fitted.knots[2].alongM, c.mostM * (1 + 1e-9));
        EXPECT_GE(fitted.knots[2].alongM, 0.9 * chordM);
        lf_expectWithinLimits(fitted, light);
    }
}

}  // namespace
}  // namespace mrw
