#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;

class TickStep : public ::testing::Test {
  protected:
    void SetUp() override { test::gf_resetMotionState(); }
};

TEST_F(TickStep, TurnsByItsStepAndTakesACloserTargetAtOnce) {
    const struct {
        double fromDeg, toDeg, stepDeg;
        int ticks;
        double wantDeg;
    } cases[] = {
        {0, 10, 3, 3, 9},             // three full steps
        {0, 10, 3, 4, 10},            // the fourth would pass the target: snapped onto it
        {0, 0.4, 3, 5, 0},            // within half a degree nothing happens
        {359.8, 0.1, 0.1, 5, 359.8},  // across north the wrapped gap counts
        {350, 20, 2, 2, 354},         // the short way round, clockwise
        {20, 350, 2, 2, 16},          // and anticlockwise
        {100, 100.7, 0.2, 1, 100.2},  // 0.7 degrees off, farther than a step: one step
    };
    for (const auto& c : cases) {
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
        ac.simPosition.heading = c.fromDeg * kRadPerDeg;
        ac.targetHeading = c.toDeg * kRadPerDeg;
        ac.turnStep = c.stepDeg * kRadPerDeg;
        ac.turnInPlace = true;
        for (int i = 0; i < c.ticks; ++i)
            ac.stepTick();
        EXPECT_NEAR(ac.simPosition.heading * kDegPerRad, c.wantDeg, 1e-9) << c.fromDeg << " -> " << c.toDeg;
    }
}

TEST_F(TickStep, TheNoseNeverSwingsAcrossItsTarget) {
    LiveAc ac = gf_activeAircraft(AcCategory::Heavy, 50, 8);
    ac.simPosition.heading = 0;
    ac.targetHeading = 30 * kRadPerDeg;
    ac.turnStep = 0.7 * kRadPerDeg;
    ac.phase = FlightPhase::Parking;
    double previous = 0;
    for (int i = 0; i < 200; ++i) {
        ac.stepTick();
        const double h = ac.simPosition.heading * kDegPerRad;
        EXPECT_GE(h, previous - 1e-12) << "tick " << i;  // never turns back
        EXPECT_LE(h, 30 + 1e-9);
        previous = h;
    }
    EXPECT_NEAR(previous, 30, 1e-9);
}

TEST_F(TickStep, AltitudeChangesAtMostTheLargestStepPerTick) {
    for (const double step : {5.0, -5.0, 0.2}) {
        LiveAc ac = gf_activeAircraft(AcCategory::Heavy, 50, 8, 5000);
        ac.altStep = step;
        ac.stepTick();
        EXPECT_NEAR(ac.simPosition.altitudeFt - 5000, std::clamp(step, -0.5, 0.5), 1e-9) << step;
    }
}

// On an approach, past the way to its only sample (ahead of its records), the aircraft descends no
// lower than that sample's height until the next record comes: at the leg's rate it would descend on
// towards the ground short of the runway; already below it, it descends no further. Short of the
// sample, or off the approach, the step is flown as it is.
TEST_F(TickStep, PastItsOnlyApproachSampleTheAircraftHoldsItsHeight) {
    const struct {
        const char* what;
        bool approaching;
        double legLeftM, altitudeFt;
        double wantFt;
    } cases[] = {
        {"past the sample", true, -10, 1050.2, 1050},
        {"at the sample's height", true, -10, 1050, 1050},
        {"short of the sample", true, 10, 1050.2, 1049.7},
        {"off the approach", false, -10, 1050.2, 1049.7},
        {"below the sample", true, -10, 1040, 1040},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, c.altitudeFt);
        ac.phase = FlightPhase::Flying;
        ac.approaching = c.approaching;
        ac.heightAboveGround = 900;
        ac.samples.assign(1, test::gf_sample(50.01, 8, g_engineTick + 2000, 135, 1050));
        ac.legLeftM = c.legLeftM;
        ac.altStep = -0.5;
        ac.stepTick();
        EXPECT_NEAR(ac.simPosition.altitudeFt, c.wantFt, 1e-9);
    }
}

// Past its sample before that falls due (ahead of its records), the height goes on towards the next
// airborne sample's, never beyond it, rather than holding the passed sample's; short of the sample it
// stops there.
TEST_F(TickStep, PastItsSampleTheHeightGoesOnTowardsTheNextOne) {
    const struct {
        const char* what;
        double legLeftM, nextFt, altStep;
        int sign;  // of the height's change in the tick
    } cases[] = {
        {"past the sample, the next lower", -10, 850, -0.2, -1},
        {"past the sample, the next higher", -10, 1250, -0.2, 1},
        {"short of the sample", 10, 850, -0.2, 0},
        {"past the sample, catching up", -10, 850, -0.6, -1},
        {"past the sample, catching up to a next one near", -10, 1049.9, -0.6, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 1050);
        ac.phase = FlightPhase::Flying;
        ac.heightAboveGround = 2500;
        const PositionSample s0 = test::gf_sample(50.01, 8, g_engineTick + 2000, 135, 1050);
        ac.samples = {s0, test::gf_sample(50.03, 8, g_engineTick + 4000, 135, c.nextFt)};
        ac.legLeftM = c.legLeftM;
        // flying on at its records' pace, 1 m a tick
        ac.airLegTicks = 2000;
        ac.legRecordStepM = 1;
        ac.legFastestStepM = 2;
        ac.stepNowM = 1;
        ac.altStep = c.altStep;
        ac.altStopFt = 1050;
        ac.stepTick();
        const double changed = ac.simPosition.altitudeFt - 1050;
        EXPECT_EQ((changed > 0) - (changed < 0), c.sign) << changed;
        EXPECT_LE(std::fabs(changed), ac.maxVerticalStepFt + 1e-12);
        if (c.altStep <= -ac.maxVerticalStepFt) {
            EXPECT_NEAR(std::fabs(changed), std::min(ac.maxVerticalStepFt, std::fabs(c.nextFt - 1050)), 1e-9);
        }
        for (int i = 0; i < 20000 && c.legLeftM < 0; ++i)
            ac.stepTick();
        EXPECT_GE(ac.simPosition.altitudeFt, std::min(1050.0, c.nextFt) - 1e-9);
        EXPECT_LE(ac.simPosition.altitudeFt, std::max(1050.0, c.nextFt) + 1e-9);
    }
}

TEST_F(TickStep, TheFlareNeverRaisesTheNoseBeyondFourDegrees) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 160);
    ac.approaching = true;
    ac.heightAboveGround = 35;  // CG 8 + 30 >= 35: the flare begins
    ac.simPosition.pitch = -0.02;
    ac.stepTick();
    EXPECT_EQ(ac.flareStage, 1);
    EXPECT_DOUBLE_EQ(ac.altStep, -0.1);
    ac.pitchStep = -0.01;  // far beyond what the flare allows
    for (int i = 0; i < 100; ++i) {
        ac.stepTick();
        EXPECT_GE(ac.simPosition.pitch, -0.06981317007977318);
    }
    const struct {
        double height;
        int stage;
        double altStep;
    } stages[] = {{28, 2, -0.075}, {18, 3, -0.05}, {11, 4, -0.025}};
    for (const auto& s : stages) {
        ac.heightAboveGround = s.height;
        ac.stepTick();
        EXPECT_EQ(ac.flareStage, s.stage);
        EXPECT_DOUBLE_EQ(ac.altStep, s.altStep);
    }
    EXPECT_EQ(ac.throttleIndex, 0);  // idle from stage 3
}

TEST_F(TickStep, DerotationEndsWhenTheStaticPitchIsReached) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
    ac.phase = FlightPhase::Flying;
    ac.derotating = true;
    ac.flareStage = 4;
    ac.simPosition.pitch = -0.06;
    ac.staticPitchRad = 0.01;
    ac.pitchStep = 0.035;
    ac.stepTick();
    EXPECT_TRUE(ac.derotating);
    ac.stepTick();  // -0.06 + 0.07 = 0.01: reached counts as passed
    EXPECT_FALSE(ac.derotating);
    EXPECT_DOUBLE_EQ(ac.simPosition.pitch, 0.01);
    EXPECT_EQ(ac.flareStage, 0);
    EXPECT_EQ(ac.pitchStep, 0);
}

TEST_F(TickStep, TakeOffClimbsInTakeOffUntil800FeetAboveGround) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
    ac.startTakeOff();
    ac.altStep = 0.6;
    ac.heightAboveGround = 300;
    ASSERT_EQ(ac.phase, FlightPhase::TakeOff);
    for (int i = 0; i < 3000; ++i)
        ac.stepTick();
    EXPECT_FALSE(ac.onGroundInSim);
    EXPECT_EQ(ac.phase, FlightPhase::TakeOff);
    EXPECT_EQ(ac.rotationCounter, -1000);
    EXPECT_LE(ac.simPosition.pitch, ac.climbPitchRad + 1e-12);
    ac.heightAboveGround = 800;
    ac.stepTick();
    EXPECT_EQ(ac.phase, FlightPhase::Flying);
    EXPECT_EQ(ac.previousPhase, FlightPhase::TakeOff);
    EXPECT_EQ(ac.rotationCounter, 1);
    EXPECT_EQ(ac.throttleIndex, 3);
}

// An aircraft at 50 N 8 E on a curve of about 80 m north, then east, paced at 30 m a tick far from its
// sample (the curve is through in three ticks), turning at once to see its target heading.
LiveAc lf_aircraftOnCurve(FlightPhase phase) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
    ac.phase = phase;
    ac.curve.origin = {50, 8};
    ac.curve.t0 = 0;
    ac.curve.t1 = 1;
    ac.curve.controlNorthM = 50;
    ac.curve.controlEastM = 0;
    ac.curve.endNorthM = 50;
    ac.curve.endEastM = 50;
    ac.stepNowM = 30;
    ac.legFastestStepM = 30;
    ac.legEndStepM = 30;
    ac.legLeftM = 1000;
    ac.turnStep = 10;
    return ac;
}

TEST_F(TickStep, TheCurveParameterStopsShortOfItsEnd) {
    LiveAc ac = lf_aircraftOnCurve(FlightPhase::PushingBack);
    for (int i = 0; i < 5; ++i)
        ac.stepTick();
    EXPECT_DOUBLE_EQ(ac.curveT, 0.999999);
    EXPECT_NEAR(ac.simPosition.lat, 50 + 50 / kMetresPerDegree, 1e-8);
    // Pushing back, the aircraft faces against the curve: tangent east, nose west.
    EXPECT_NEAR(ac.simPosition.heading, 3 * kPi / 2, 1e-4);
}

// Taxiing at 30 m a tick along a curve of about 80 m, the tick that reaches its end runs on along the
// nose by the rest of its step: no tick's way falls short of the step (a one-tick dip in the speed).
TEST_F(TickStep, TheTickThatReachesTheCurvesEndKeepsItsWholeStep) {
    LiveAc ac = lf_aircraftOnCurve(FlightPhase::Taxi);
    ac.onGroundInSim = true;
    ac.simPosition.heading = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Lalo before = gf_lalo(ac.simPosition);
        ac.stepTick();
        // The chord of a 30-m arc of the curve is 28.7 m where it turns most.
        EXPECT_NEAR(gf_distanceNm(before, gf_lalo(ac.simPosition)) * kMetresPerNm, 30, 1.5);
    }
    EXPECT_DOUBLE_EQ(ac.curveT, 0.999999);
}

// The start of a take-off stream that crept sideways: on the ground, the curve to the first sample
// leaves 97 degrees off the nose. Whether its steps are centimetres or too small to take a bearing
// of, the aircraft turns on the spot until its way lies within 45 degrees of the nose, then moves.
TEST_F(TickStep, OnTheGroundACurveOffTheNoseIsTurnedToBeforeTheAircraftMoves) {
    for (const double stepM : {0.065, 0.0026}) {
        SCOPED_TRACE(::testing::Message() << "step " << stepM << " m");
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 33.936584, -118.426167);
        ac.phase = FlightPhase::Taxi;
        ac.onGroundInSim = true;
        ac.simPosition.heading = 173.16 * kRadPerDeg;
        ac.turnStep = 0.02 * kRadPerDeg;
        ac.curve.origin = gf_lalo(ac.simPosition);
        ac.curve.t0 = 0;
        ac.curve.t1 = 1;
        ac.curve.controlNorthM = 0;
        ac.curve.controlEastM = -0.1;
        ac.curve.endNorthM = 0.67;
        ac.curve.endEastM = -1.02;
        ac.legLeftM = ac.curve.lengthM();
        ac.legFastestStepM = stepM;
        ac.legEndStepM = stepM;
        ac.stepNowM = 0;
        int movingTicks = 0;
        for (int tick = 0; tick < 1500; ++tick) {
            const Lalo before = gf_lalo(ac.simPosition);
            ac.stepTick();
            const Lalo after = gf_lalo(ac.simPosition);
            if (after.latitude == before.latitude && after.longitude == before.longitude) continue;
            ++movingTicks;
            const double offNoseDeg =
                std::fabs(gf_wrapPi(gf_bearingRad(before, after) - ac.simPosition.heading)) * kDegPerRad;
            ASSERT_LE(offNoseDeg, 46) << "tick " << tick;
        }
        // Once turned, it went on along its curve.
        EXPECT_GT(movingTicks, 0);
        EXPECT_GT(ac.curveT, 0.2);
    }
}

// Off the ground with a way laid in the air, only an aircraft in an air phase flies the way (north,
// turning right); in a ground phase it takes its straight step (east), and a pushed-back one stands.
TEST_F(TickStep, OnlyAnAircraftInAnAirPhaseFliesItsWay) {
    constexpr double kStepM = 50;
    constexpr double kLonPerM = 1e-5;
    const struct {
        FlightPhase phase;
        bool fliesWay;
    } cases[] = {
        {FlightPhase::PushingBack, false}, {FlightPhase::PushedBack, false}, {FlightPhase::Taxi, false},
        {FlightPhase::Parking, false},     {FlightPhase::Flying, true},      {FlightPhase::Birth, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(gf_phaseName(c.phase));
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 3000);
        ac.phase = c.phase;
        const AirKnot knots[] = {{0, 1 / 2000.0}};
        ac.airPath = AirPath::through(gf_lalo(ac.simPosition), 0, knots, 1000, 1e-5);
        ac.lonStep = kLonPerM * kStepM;
        ac.lonPerM = kLonPerM;
        ac.legLeftM = 1000;
        ac.legFastestStepM = kStepM;
        ac.legEndStepM = kStepM;
        const Lalo before = gf_lalo(ac.simPosition);
        ac.stepTick();
        const double northM = (ac.simPosition.lat - before.latitude) * 60 * kMetresPerNm;
        const double eastDeg = ac.simPosition.lon - before.longitude;
        if (c.fliesWay) {
            EXPECT_NEAR(northM, kStepM, 0.01);
            EXPECT_GT(eastDeg, 0);
            EXPECT_LT(eastDeg, kLonPerM * kStepM / 10);
        } else {
            EXPECT_EQ(northM, 0);
            EXPECT_NEAR(eastDeg, c.phase == FlightPhase::PushedBack ? 0 : kLonPerM * kStepM, 1e-12);
        }
    }
}

}  // namespace
}  // namespace mrw
