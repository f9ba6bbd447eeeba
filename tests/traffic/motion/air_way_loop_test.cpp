#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

// A helicopter flying north whose next record lies behind it to one side with a track across its way,
// and the record after it farther on (a helicopter circling between records 10 to 20 s apart): the way
// laid to meet that track would turn through a whole circle and more on the leg. It is laid without
// looping back over itself, turning either way: each case is flown as written (to the right) and as
// its mirror image (to the left).
TEST(AirWayLoop, AWayToASampleItCannotTurnOntoNeverLoops) {
    constexpr std::int32_t now = 100000;
    struct Case {
        double speedKt, bearingDeg, trackDeg, afterDeg, metres;
    };
    const Case cases[] = {
        {40, 150, 270, 180, 700},  // 418 degrees to the right
        {60, 150, 270, 180, 700},
        {40, 210, 90, 180, 700},   // to the left
        {30, 150, 225, 360, 400},  // a hard turn one way and back: its ends point alike
    };
    const auto mirrored = [](double deg, double side) { return side > 0 ? deg : 360 - deg; };
    for (const auto& row : cases) {
        for (const double side : {1.0, -1.0}) {
            const Case c{row.speedKt, mirrored(row.bearingDeg, side), mirrored(row.trackDeg, side),
                         mirrored(row.afterDeg, side), row.metres};
            SCOPED_TRACE(::testing::Message() << c.speedKt << " kt, sample at " << c.bearingDeg
                                              << " deg, track " << c.trackDeg << ", then " << c.afterDeg);
            test::gf_resetMotionState(now);
            LiveAc ac = gf_activeAircraft(AcCategory::Rotorcraft, 34.2, -118.4, 3000);
            ac.heightAboveGround = 2500;
            ac.phase = FlightPhase::Flying;
            ac.stepNowM = c.speedKt * kMetresPerNm / kTicksPerHour;
            const auto legTicks =
                static_cast<std::int32_t>(c.metres / kMetresPerNm * kTicksPerHour / c.speedKt);
            PositionSample s0 = gf_sample(34.2, -118.4, now, c.speedKt, 3000);
            s0.trackDeg = 360;
            PositionSample s1 = gf_sampleAt(s0, c.bearingDeg, c.metres, now + legTicks, c.speedKt, 3000);
            s1.trackDeg = c.trackDeg;
            PositionSample s2 = gf_sampleAt(s1, c.afterDeg, c.metres, now + 2 * legTicks, c.speedKt, 3000);
            s2.trackDeg = c.afterDeg;
            ac.samples = {s0, s1, s2};
            ac.nextPosMain();
            ASSERT_TRUE(ac.airPath.exists());
            EXPECT_LT(std::fabs(test::gf_wayTurnRad(ac.airPath, ac.airPath.lengthM()) * kDegPerRad), 360);
        }
    }
}

// A light aircraft flying north whose leg's sample lies 1.5 km behind it (records circling tighter than
// it turns), with the sample after it ahead: late by more than the 40 s it may be, it cuts across to
// the one ahead rather than turning back; on time, or where the sample behind holds a climb the one
// ahead does not, it flies to the sample. Each case to the right and mirrored to the left.
TEST(AirWayLoop, ALateAircraftCutsAcrossToTheSampleAheadRatherThanTurningBack) {
    constexpr std::int32_t now = 100000;
    constexpr double kSpeedKt = 60;
    struct Case {
        std::int32_t dueInTicks;  // the leg's sample
        double climbFt;           // the leg's sample above the aircraft and the sample after it
        bool cutsAcross;
    };
    const Case cases[] = {
        {100, 0, true},      // due in a second, 49 s away at the records' pace
        {100, 40, true},     // a height within its noise is no climb left out
        {100, 500, false},   // a climb of the records is not left out
        {3000, 0, false},    // due in 30 s: 19 s late, it turns back to the sample
    };
    for (const Case& c : cases) {
        for (const double side : {1.0, -1.0}) {
            SCOPED_TRACE(::testing::Message() << "due in " << c.dueInTicks << " ticks, " << c.climbFt
                                              << " ft up, side " << side);
            test::gf_resetMotionState(now);
            LiveAc ac = gf_activeAircraft(AcCategory::Light, 34.2, -118.4, 3000);
            ac.heightAboveGround = 2500;
            ac.phase = FlightPhase::Flying;
            ac.stepNowM = kSpeedKt * kMetresPerNm / kTicksPerHour;
            PositionSample s0 = gf_sample(34.2, -118.4, now, kSpeedKt, 3000);
            s0.trackDeg = 360;
            PositionSample s1 =
                gf_sampleAt(s0, side > 0 ? 150 : 210, 1500, now + c.dueInTicks, kSpeedKt, 3000 + c.climbFt);
            s1.trackDeg = side > 0 ? 270 : 90;
            PositionSample s2 = gf_sampleAt(s0, 0, 1500, now + c.dueInTicks + 6000, kSpeedKt, 3000);
            s2.trackDeg = 360;
            ac.samples = {s0, s1, s2};
            ac.nextPosMain();
            ASSERT_TRUE(ac.airPath.exists());
            // Its way turns little, straight on to the sample ahead, or round towards the one behind.
            const double turnDeg =
                std::fabs(test::gf_wayTurnRad(ac.airPath, ac.airPath.lengthM()) * kDegPerRad);
            if (c.cutsAcross) {
                EXPECT_LT(turnDeg, 20);
            } else {
                EXPECT_GT(turnDeg, 60);
            }
        }
    }
}

// A light aircraft on an approach at 139 kt, flying 76 degrees, whose leg's sample lies 3.6 km behind it
// to the left with a track of 341 (records circling tighter than it turns left it there): the fitted
// way ends kilometres from the sample, and flown on along it the aircraft came down on the approach
// far from the runway. Its way turns towards the sample and goes straight to it. Each case to the left
// as written and mirrored to the right.
TEST(AirWayLoop, AnApproachsWayToASampleFarBehindEndsAtTheSample) {
    constexpr std::int32_t now = 100000;
    constexpr double kSpeedKt = 139;
    for (const double side : {1.0, -1.0}) {
        SCOPED_TRACE(::testing::Message() << "side " << side);
        test::gf_resetMotionState(now);
        LiveAc ac = gf_activeAircraft(AcCategory::Light, 34.2, -118.4, 1000);
        ac.heightAboveGround = 600;
        ac.phase = FlightPhase::Flying;
        ac.approaching = true;
        ac.stepNowM = kSpeedKt * kMetresPerNm / kTicksPerHour;
        const auto mirrored = [side](double deg) { return side > 0 ? deg : 360 - deg; };
        ac.simPosition.heading = mirrored(76) * kRadPerDeg;
        PositionSample s0 = gf_sample(34.2, -118.4, now, kSpeedKt, 1000);
        s0.trackDeg = mirrored(76);
        PositionSample s1 = gf_sampleAt(s0, mirrored(209.4), 3621, now + 3000, kSpeedKt, 900);
        s1.trackDeg = mirrored(341);
        ac.samples = {s0, s1};
        ac.nextPosMain();
        ASSERT_TRUE(ac.airPath.exists());
        EXPECT_LT(gf_distanceNm(ac.airPath.legEnd(), gf_lalo(s1)) * kMetresPerNm, 5);
        EXPECT_LT(std::fabs(test::gf_wayTurnRad(ac.airPath, ac.airPath.lengthM()) * kDegPerRad), 180);
    }
}

}  // namespace
}  // namespace mrw
