// The bounds on a live aircraft's lag on its records in the air: beyond it, it passes over the
// samples already due, or is placed again where its records are now; and where its legs end.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

using LagBound = test::MotionTest;

constexpr double kSpeedKt = 120;
constexpr double kStepM = kSpeedKt * kMetresPerNm / kTicksPerHour;

// An aircraft flying east at 120 kt on a leg to `samples.front()`, `lagTicks` behind its records.
LiveAc lf_laggingAircraft(std::int32_t now, std::vector<PositionSample> samples, double lagTicks) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 3000);
    ac.simPosition.heading = kPi / 2;
    ac.samples.assign(samples.begin(), samples.end());
    ac.airLegTicks = 1000;
    ac.legRecordStepM = kStepM;
    ac.legLeftM = (lagTicks + (ac.samples.front().dueTick - now)) * kStepM;
    ac.paceFactor = 1.25;
    return ac;
}

PositionSample lf_eastOf(const PositionSample& from, double metres, std::int32_t due) {
    PositionSample s = gf_sampleAt(from, 90, metres, due, kSpeedKt, 3000);
    s.trackDeg = 90;
    return s;
}

// Up to the bound the lag is made up by pace; beyond it the aircraft is placed again where its
// records are now: short of the sample it flies to by the time left to it, on its track.
TEST_F(LagBound, BeyondTheBoundTheAircraftIsPlacedAgainAtItsRecords) {
    const PositionSample at = gf_sample(50, 8, now, kSpeedKt, 3000);
    const PositionSample front = lf_eastOf(at, 20000, now + 1000);
    const PositionSample next = lf_eastOf(front, 1000, now + 2000);
    const struct {
        double lagTicks;
        bool approaching;
        bool placed;
    } cases[] = {{kLagBoundTicks - 1, false, false},
                 {kLagBoundTicks + 1, false, true},
                 {3 * kLagBoundTicks, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lagTicks);
        LiveAc ac = lf_laggingAircraft(now, {front, next}, c.lagTicks);
        ac.approaching = c.approaching;
        ac.keepUpWithRecords();
        EXPECT_EQ(ac.placedAgain, c.placed ? 1 : 0);
        if (!c.placed) {
            EXPECT_EQ(ac.samples.size(), 2U);
            EXPECT_DOUBLE_EQ(ac.paceFactor, 1.25);
            continue;
        }
        const Lalo expected = gf_destinationPoint(gf_lalo(front), 3 * kPi / 2, 1000 * kStepM / 0.3048);
        EXPECT_LT(gf_distanceNm(gf_lalo(ac.simPosition), expected) * kMetresPerNm, 1.0);
        EXPECT_DOUBLE_EQ(ac.simPosition.altitudeFt, 3000);
        EXPECT_DOUBLE_EQ(ac.paceFactor, 1.0);
        ASSERT_EQ(ac.samples.size(), 3U) << "the leg starts anew where it is";
        EXPECT_EQ(ac.samples.front().dueTick, now);
        EXPECT_EQ(gf_lalo(ac.samples.front()), gf_lalo(ac.simPosition));
        EXPECT_EQ(gf_lalo(ac.samples[1]), gf_lalo(front));
    }
}

// Far behind, it passes over the samples already due and flies from where it is to the first one
// still to come; with none to come, it is placed at the newest record.
TEST_F(LagBound, FarBehindItPassesOverTheSamplesAlreadyDue) {
    const PositionSample at = gf_sample(50, 8, now, kSpeedKt, 3000);
    const PositionSample overdue = lf_eastOf(at, 3000, now - 3000);
    const PositionSample due = lf_eastOf(overdue, 1000, now - 1000);
    const PositionSample coming = lf_eastOf(due, 1000, now + 1000);
    LiveAc ac = lf_laggingAircraft(now, {overdue, due, coming}, 2 * kLagBoundTicks);
    const Lalo here = gf_lalo(ac.simPosition);
    ac.keepUpWithRecords();
    EXPECT_EQ(ac.placedAgain, 0);
    ASSERT_EQ(ac.samples.size(), 2U);
    EXPECT_EQ(gf_lalo(ac.samples.front()), here);
    EXPECT_EQ(gf_lalo(ac.samples[1]), gf_lalo(coming));

    LiveAc last = lf_laggingAircraft(now, {overdue, due}, 2 * kLagBoundTicks);
    last.keepUpWithRecords();
    EXPECT_EQ(last.placedAgain, 1);
    ASSERT_EQ(last.samples.size(), 1U);
    EXPECT_LT(gf_distanceNm(gf_lalo(last.simPosition), gf_lalo(due)) * kMetresPerNm, 0.01);
}

// Where its records are on the ground already (a landing flown without an approach, or late), the
// aircraft is not placed onto them from the air: a ground record's altitude field put it under the
// runway. It still passes over due samples in the air to fly from where it is to a ground record still
// to come.
TEST_F(LagBound, RecordsOnTheGroundAreNotJumpedOntoFromTheAir) {
    const PositionSample at = gf_sample(50, 8, now, kSpeedKt, 3000);
    const PositionSample overdue = lf_eastOf(at, 3000, now - 3000);
    PositionSample dueOnGround = lf_eastOf(overdue, 1000, now - 1000);
    dueOnGround.airborne = false;
    dueOnGround.altitudeFt = 0;
    PositionSample comingOnGround = lf_eastOf(overdue, 1000, now + 1000);
    comingOnGround.airborne = false;
    comingOnGround.altitudeFt = 0;
    const struct {
        const char* what;
        std::vector<PositionSample> samples;
        std::size_t samplesAfter;
    } cases[] = {
        {"the front on the ground", {comingOnGround}, 1},
        {"a due record on the ground", {overdue, dueOnGround}, 2},
        {"on the ground still to come", {overdue, comingOnGround}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = lf_laggingAircraft(now, c.samples, 2 * kLagBoundTicks);
        ac.keepUpWithRecords();
        EXPECT_EQ(ac.placedAgain, 0);
        EXPECT_DOUBLE_EQ(ac.simPosition.altitudeFt, 3000);
        EXPECT_EQ(ac.samples.size(), c.samplesAfter);
    }
}

// In the air a leg ends where its way does: an early aircraft goes on to the next leg instead of flying
// past the sample, a late one flies on to the sample ahead of it (a way that has turned it away from
// the sample is cut when the sample falls due). On the ground, or with no airborne leg to go on to, the
// leg ends when its sample falls due.
TEST_F(LagBound, InTheAirALegEndsWhereItsWayDoes) {
    const PositionSample at = gf_sample(50, 8, now, kSpeedKt, 3000);
    const PositionSample front = lf_eastOf(at, 2000, now + 500);
    const PositionSample next = lf_eastOf(front, 2000, now + 1500);
    PositionSample ground = next;
    ground.airborne = false;
    const struct {
        const char* what;
        std::int32_t frontDue;
        double legLeftM;
        bool nextAirborne;
        bool onGround;
        bool facesAway;
        bool ends;
    } cases[] = {
        {"early, way flown", now + 500, 0, true, false, false, true},
        {"early, way left", now + 500, 1, true, false, false, false},
        {"early, a ground sample next", now + 500, 0, false, false, false, false},
        {"late, way left", now - 500, 1, true, false, false, false},
        {"late, way left, turned away from the sample", now - 500, 1, true, false, true, true},
        {"early, way left, turned away from the sample", now + 500, 1, true, false, true, false},
        {"late, way flown", now - 500, -1, true, false, false, true},
        {"on time, way flown", now, 0, true, false, false, true},
        {"on the ground, due", now, 1, true, true, false, true},
        {"on the ground, way flown early", now + 500, 0, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PositionSample f = front;
        f.dueTick = c.frontDue;
        LiveAc ac = lf_laggingAircraft(now, {f, c.nextAirborne ? next : ground}, 0);
        ac.legLeftM = c.legLeftM;
        ac.onGroundInSim = c.onGround;
        if (c.facesAway) ac.simPosition.heading = 3 * kPi / 2;
        EXPECT_EQ(ac.legEnds(), c.ends);
    }
    // A leg laid on the ground that lifts off ends where its way does as well, once in the air.
    PositionSample f = front;
    f.dueTick = now - 500;
    LiveAc liftingOff = lf_laggingAircraft(now, {f, next}, 0);
    liftingOff.airLegTicks = 0;
    liftingOff.legRecordStepM = 0;
    liftingOff.legLeftM = 1;
    EXPECT_FALSE(liftingOff.legEnds());
}

// Rolling out beyond its leg's ground record (it touched down past its records' touchdown), a landing
// has flown that leg: it ends at once, though the record falls due later (the aircraft braked to a
// stop on the runway to wait for its time). Short of the record, taxiing, a helicopter on its pad, or
// records that turn back (a taxi back along the runway), the leg ends when the record falls due.
TEST_F(LagBound, ALandingRolledPastItsGroundRecordEndsItsLegAtOnce) {
    const struct {
        const char* what;
        double pastM;     // beyond the record along the heading; short of it when negative
        double trackDeg;  // the record's; 0 none
        bool landingRoll;
        AcCategory category;
        bool ends;
    } cases[] = {
        {"rolled past", 180, 0, true, AcCategory::Large, true},
        {"rolled past its track", 180, 80, true, AcCategory::Large, true},
        {"short of it", -180, 0, true, AcCategory::Large, false},
        {"taxiing past it", 180, 0, false, AcCategory::Large, false},
        {"a helicopter past it", 180, 0, true, AcCategory::Rotorcraft, false},
        {"records turning back", 180, 260, true, AcCategory::Large, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PositionSample record = gf_sample(50, 8, now + 1500, 56);
        record.trackDeg = c.trackDeg;
        LiveAc ac = test::gf_rollingOutPast(c.category, record, 90, c.pastM);
        ac.landingRoll = c.landingRoll;
        EXPECT_EQ(ac.legEnds(), c.ends);
    }
}

// Placed again, or passed over to a leg that starts where it is, the aircraft is at its front sample:
// that leg ends at once.
TEST_F(LagBound, AfterTheBoundTheLegFromWhereItIsEndsAtOnce) {
    const PositionSample at = gf_sample(50, 8, now, kSpeedKt, 3000);
    const PositionSample front = lf_eastOf(at, 20000, now + 1000);
    const PositionSample next = lf_eastOf(front, 1000, now + 2000);
    LiveAc ac = lf_laggingAircraft(now, {front, next}, kLagBoundTicks + 500);
    ac.keepUpWithRecords();
    ASSERT_EQ(ac.placedAgain, 1);
    EXPECT_TRUE(ac.legEnds());
}

// A late aircraft catches up with its records at up to a quarter above their pace, its share coming up
// and down slowly. On samples made up after its stream ran out (each goes on at a little less than the
// pace flown to it) the share comes down to the one that keeps the next as fast: left at a quarter
// above, each made-up sample would go on faster than the last.
TEST_F(LagBound, OnMadeUpSamplesTheCatchUpShareComesDownToOneThatKeepsTheirSpeed) {
    const PositionSample at = gf_sample(50, 8, now, kSpeedKt, 3000);
    const PositionSample front = lf_eastOf(at, 20000, now + 1000);
    const struct {
        const char* what;
        std::int32_t streamEndState;
        int ticks;
        double wantShare;
    } cases[] = {
        {"on its records", 0, 4000, 1.25},
        {"on made-up samples, a while", 5, 1000, 1.20},
        {"on made-up samples, long", 5, 5000, 1 / 0.95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = lf_laggingAircraft(now, {front}, 20000);
        ac.phase = FlightPhase::Flying;
        ac.legFastestStepM = 2 * kStepM;
        ac.streamEndState = c.streamEndState;
        for (int i = 0; i < c.ticks; ++i)
            ac.stepTick();
        EXPECT_NEAR(ac.paceFactor, c.wantShare, 1e-6);
    }
}

}  // namespace
}  // namespace mrw
