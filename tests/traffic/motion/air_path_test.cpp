#include "traffic/model/air_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/motion/motion_math.h"

namespace mrw {
namespace {

const Lalo kFrom{34.2, -118.4};

double lf_metresBetween(Lalo a, Lalo b) {
    return gf_distanceNm(a, b) * kMetresPerNm;
}

Lalo lf_offset(double bearingDeg, double metres) {
    return gf_destinationPoint(kFrom, bearingDeg * kRadPerDeg, metres / kMetresPerNm * kFeetPerNm);
}

AirPath lf_way(double headingRad, const std::vector<AirKnot>& knots, double legM, double rollOutSlope) {
    return AirPath::through(kFrom, headingRad, knots, legM, rollOutSlope);
}

// On a knot of constant curvature the way is a circle: a quarter turn right from north ends one
// radius east and one north of its start, heading east; its heading grows evenly with the distance.
TEST(AirPath, AWayOfConstantCurvatureIsACircle) {
    constexpr double kRadius = 800;
    const double quarter = kPi / 2 * kRadius;
    const AirPath way = lf_way(0, {{0, 1 / kRadius}, {2 * quarter, 1 / kRadius}}, quarter, 0);
    ASSERT_TRUE(way.exists());
    Lalo at;
    double heading = 0;
    way.positionAt(quarter, at, heading);
    EXPECT_NEAR(heading, kPi / 2, 1e-12);
    // Within the flat way's difference from the globe's over 1.1 km.
    EXPECT_LT(lf_metresBetween(at, lf_offset(45, kRadius * std::sqrt(2.0))), 0.1);
    EXPECT_NEAR(way.sharpestCurvature(), 1 / kRadius, 1e-15);
    EXPECT_EQ(way.steepestSlope(), 0);
    EXPECT_DOUBLE_EQ(way.lengthM(), quarter);
}

// The curvature changes evenly from knot to knot (the heading grows with its integral); beyond the
// last knot it rolls out at the roll-out slope and the way goes on straight.
TEST(AirPath, TheCurvatureChangesEvenlyBetweenKnotsAndRollsOutBeyondTheLast) {
    const double k = 1 / 1000.0;
    const double slope = 1e-6;
    const AirPath way = lf_way(1.0, {{0, 0}, {500, k}, {800, -k}}, 600, slope);
    const auto headingAt = [&way](double metres) {
        Lalo at;
        double heading = 0;
        way.positionAt(metres, at, heading);
        return heading;
    };
    EXPECT_NEAR(headingAt(250), 1.0 + 250 * (k / 2) / 2, 1e-12);  // the mean curvature over 250 m
    EXPECT_NEAR(headingAt(500), 1.0 + 500 * k / 2, 1e-12);
    EXPECT_NEAR(headingAt(800), 1.0 + 500 * k / 2, 1e-12);  // from k to -k: no net turn
    // The roll-out from -k at 1e-6 per metre takes 1,000 m and turns by -k * 1000 / 2.
    const double rolledOut = 1.0 + 500 * k / 2 - k * 1000 / 2;
    EXPECT_NEAR(headingAt(1800), rolledOut, 1e-12);
    EXPECT_NEAR(headingAt(5000), rolledOut, 1e-12);
    // Over the leg (600 m) the curvature peaks at the knot at 500 m; the slope is steepest after it.
    EXPECT_NEAR(way.sharpestCurvature(), k, 1e-15);
    EXPECT_NEAR(way.steepestSlope(), 2 * k / 300, 1e-15);
    // A leg that ends before the knot sees neither.
    const AirPath shortLeg = lf_way(1.0, {{0, 0}, {500, k}, {800, -k}}, 250, slope);
    EXPECT_NEAR(shortLeg.sharpestCurvature(), k / 2, 1e-15);
    EXPECT_NEAR(shortLeg.steepestSlope(), k / 500, 1e-15);
}

// Advancing tick by tick, the aircraft is where positionAt puts it at the distance along the way, with
// its track, and the turns of the steps add up to the change of heading: over pieces of every kind,
// across the knots, the roll-out and onto the straight, in steps of varying length (a pace that
// changes). Within a few kilometres of its origin the way's metres are the ground's.
TEST(AirPath, AdvancingStepByStepKeepsToTheWay) {
    const struct {
        const char* what;
        AirPath path;
        double stepM;
    } cases[] = {
        {"rolling into a turn and out the other way",
         lf_way(0, {{0, 0}, {700, 1 / 900.0}, {1500, -1 / 600.0}, {2600, 0}}, 700, 2e-6), 2.5},
        {"a helicopter's tight turn", lf_way(0, {{0, 1 / 150.0}, {kPi * 150, 1 / 150.0}}, kPi * 150, 1e-4),
         0.6},
        {"a turn rolled out beyond its last knot",
         lf_way(2.0, {{0, -1 / 500.0}, {300, -1 / 400.0}}, 300, 5e-6), 1.3},
        {"a straight way", lf_way(1.0, {{0, 0}}, 1000, 1e-6), 2.0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.path.exists());
        const AirPath reference = c.path;
        Lalo start;
        double startTrack = 0;
        reference.positionAt(0, start, startTrack);
        double flown = 0;
        double turned = 0;
        for (int tick = 0; flown < 3000; ++tick) {
            const double step = c.stepM * (1 + 0.3 * std::sin(tick * 0.1));
            Lalo at;
            double track = 0;
            double turn = 0;
            c.path.advance(step, at, track, turn);
            flown += step;
            turned += turn;
            Lalo expected;
            double expectedTrack = 0;
            reference.positionAt(c.path.flownM, expected, expectedTrack);
            ASSERT_LT(lf_metresBetween(at, expected), 1e-6) << "at " << flown << " m";
            ASSERT_NEAR(gf_wrapPi(track - expectedTrack), 0, 1e-9) << "at " << flown << " m";
            ASSERT_NEAR(gf_wrapPi(turned - (expectedTrack - startTrack)), 0, 1e-9);
        }
        EXPECT_NEAR(c.path.flownM, flown, 1e-3 * flown);
    }
}

// A way laid flat from its origin spans less ground per metre east the farther north it runs (more
// south of the equator): stepping along it, each step still covers its own metres over the ground,
// 60 km from the origin too, whichever way the way runs, so that a way laid afresh from there (at the
// next leg) flies on at the same speed.
TEST(AirPath, EachStepCoversItsMetresOverTheGroundFarFromTheOrigin) {
    for (const double latitude : {55.0, -40.0}) {
        for (const double headingDeg : {45.0, 90.0, 135.0, 300.0}) {
            SCOPED_TRACE(::testing::Message() << latitude << " degrees, heading " << headingDeg);
            constexpr double kStepM = 2.5;
            AirPath way = AirPath::through({latitude, 10.0}, headingDeg * kRadPerDeg, {{{0, 0}}}, 60000, 0);
            ASSERT_TRUE(way.exists());
            Lalo before{latitude, 10.0};
            double worst = 0;
            for (double flown = 0; flown < 60000; flown += kStepM) {
                Lalo at;
                double track = 0;
                double turn = 0;
                way.advance(kStepM, at, track, turn);
                worst = std::max(worst, std::fabs(lf_metresBetween(before, at) - kStepM));
                before = at;
            }
            EXPECT_LT(worst, 1e-4 * kStepM);
        }
    }
}

// A few kilometres from the pole a way laid from 89.95 degrees, heading east, south or west, still
// takes every step forward along itself, however far its map stretches there.
TEST(AirPath, NearThePoleEveryStepGoesForward) {
    for (const double headingDeg : {100.0, 170.0, 260.0}) {
        SCOPED_TRACE(headingDeg);
        AirPath way = AirPath::through({89.95, 10.0}, headingDeg * kRadPerDeg, {{{0, 0}}}, 40000, 0);
        ASSERT_TRUE(way.exists());
        for (int tick = 0; tick < 16000; ++tick) {
            const double before = way.flownM;
            Lalo at;
            double track = 0;
            double turn = 0;
            way.advance(2.5, at, track, turn);
            ASSERT_GT(way.flownM - before, 1.0) << "tick " << tick;
            ASSERT_LT(way.flownM - before, 5.1) << "tick " << tick;
        }
    }
}

TEST(AirPath, KnotsThatDoNotFollowEachOtherLayNoWay) {
    EXPECT_FALSE(lf_way(0, {}, 100, 1e-6).exists());
    EXPECT_FALSE(lf_way(0, {{0, 0}, {0, 1e-3}}, 100, 1e-6).exists());
    EXPECT_FALSE(lf_way(0, {{0, 0}, {500, 1e-3}, {400, 0}}, 100, 1e-6).exists());
}

}  // namespace
}  // namespace mrw
