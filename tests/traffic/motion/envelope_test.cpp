// The envelope every tick's step is kept in, whatever phase or rule produced the step.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/model/category_performance.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using Envelope = test::MotionTest;

constexpr double kGroundFt = 125;
constexpr double kCgFt = 8;

// A light aircraft 35 ft above the ground (125 ft), descending half a foot a tick on a leg to a record
// (`legFt`, 0 on the ground) and those after it, at the speed, banked.
LiveAc lf_lowOverTheGround(double speedKt, double legFt, const std::vector<double>& laterFt, double bankDeg,
                           AcCategory category = AcCategory::Light) {
    LiveAc ac = gf_activeAircraft(category, 50, 8, kGroundFt + kCgFt + 35);
    ac.phase = FlightPhase::Flying;
    ac.groundFt = kGroundFt;
    ac.staticCgFt = kCgFt;
    ac.heightAboveGround = 35;
    ac.simPosition.bank = bankDeg * kRadPerDeg;
    ac.samples.push_back(test::gf_sample(50, 8.1, 100000, speedKt, legFt, -1000));
    for (const double ft : laterFt)
        ac.samples.push_back(test::gf_sample(50, 8.2, 200000, speedKt, ft, 1500));
    ac.stepNowM = speedKt * kMetresPerNm / kTicksPerHour;
    ac.legFastestStepM = ac.legEndStepM = ac.stepNowM;
    ac.legLeftM = ac.stepNowM * 100000;
    ac.altStep = -0.5;
    return ac;
}

// In the air an aircraft comes down onto the ground only on a leg to a record there or at the ground's
// height (not a low pass at flying speed whose records climb again), at no more than about its landing
// speed and with its wings about level; elsewhere it keeps a clearance above the ground, and it is never
// under the ground.
TEST_F(Envelope, TheAircraftComesDownOnlyOnALegToTheGroundAtALandingsSpeedAndLevel) {
    const struct {
        const char* what;
        double speedKt;
        double legFt;  // the leg's record, 0 on the ground
        std::vector<double> laterFt;
        double bankDeg;
        AcCategory category;
        bool touchesDown;
    } cases[] = {
        {"a low pass whose records climb again", 160, 108, {108, 300}, 0, AcCategory::Light, false},
        {"records below the field that stay there", 100, 108, {110}, 0, AcCategory::Light, true},
        {"the last record below the field", 100, 108, {}, 0, AcCategory::Light, true},
        {"a low pass slower than it lifts off", 80, 130, {300}, 0, AcCategory::Light, true},
        {"records above the ground's height", 80, 150, {140}, 0, AcCategory::Light, false},
        {"the leg's record on the ground", 80, 0, {0}, 0, AcCategory::Light, true},
        {"on the ground at 1.3 times the lift-off speed", 116, 0, {}, 0, AcCategory::Light, true},
        {"on the ground, faster", 119, 0, {}, 0, AcCategory::Light, false},
        {"on the ground, banked 20 degrees", 80, 0, {}, 20, AcCategory::Light, false},
        {"on the ground, banked 4 degrees", 80, 0, {}, 4, AcCategory::Light, true},
        {"a helicopter on the ground at 1.3 times a hover taxi's speed",
         45,
         0,
         {},
         0,
         AcCategory::Rotorcraft,
         true},
        {"a helicopter on the ground, faster", 47, 0, {}, 0, AcCategory::Rotorcraft, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = lf_lowOverTheGround(c.speedKt, c.legFt, c.laterFt, c.bankDeg, c.category);
        double lowest = ac.simPosition.altitudeFt;
        for (int i = 0; i < 200; ++i) {
            ac.stepTick();
            lowest = std::min(lowest, ac.simPosition.altitudeFt);
        }
        EXPECT_DOUBLE_EQ(lowest, kGroundFt + kCgFt + (c.touchesDown ? 0 : kLowPassClearanceFt));
    }
}

// A take-off lifts off from the ground (it is not held at a clearance above it as it rotates), and
// never sinks under it, whatever its vertical step says.
TEST_F(Envelope, ATakeOffNeverSinksUnderTheGround) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
    ac.groundFt = kGroundFt;
    ac.staticCgFt = kCgFt;
    ac.simPosition.altitudeFt = kGroundFt + kCgFt;
    ac.heightAboveGround = 0;
    ac.samples.push_back(test::gf_sample(50, 8, 100000, 150, 0));
    ac.samples.push_back(test::gf_sample(50, 8.1, 100000, 150, 0));
    ac.startTakeOff();
    ac.altStep = -0.5;
    double lowest = ac.simPosition.altitudeFt;
    double highest = lowest;
    for (int i = 0; i < 1000; ++i) {
        ac.stepTick();
        lowest = std::min(lowest, ac.simPosition.altitudeFt);
        highest = std::max(highest, ac.simPosition.altitudeFt);
    }
    EXPECT_EQ(ac.phase, FlightPhase::TakeOff);
    EXPECT_DOUBLE_EQ(lowest, kGroundFt + kCgFt);
    EXPECT_DOUBLE_EQ(highest, kGroundFt + kCgFt);
}

// While every record queued lies on the ground, the aircraft rises off it no more, whatever its step
// says (a take-off started on ground records whose vertical-rate fields climb; a leg between two ground
// records in the air): on the ground it stays there, in the air it holds its height. An airborne
// record queued after them lets it climb.
TEST_F(Envelope, RecordsOnTheGroundLiftNothingOff) {
    const struct {
        const char* what;
        double aboveGroundFt;
        std::vector<double> laterFt;
        bool rises;
    } cases[] = {
        {"on the ground, every record on it", 0, {0, 0}, false},
        {"in the air, every record on the ground", 35, {0}, false},
        {"on the ground, an airborne record queued last", 0, {0, 400}, true},
        {"in the air, an airborne record queued last", 35, {0, 400}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = lf_lowOverTheGround(80, 0, c.laterFt, 0);
        ac.onGroundInSim = c.aboveGroundFt == 0;
        ac.simPosition.altitudeFt = kGroundFt + kCgFt + c.aboveGroundFt;
        const SimPosition before = ac.simPosition;
        ac.simPosition.altitudeFt += 5;
        gf_keepInEnvelope(ac, before);
        EXPECT_DOUBLE_EQ(ac.simPosition.altitudeFt, before.altitudeFt + (c.rises ? 5 : 0));
    }
}

// On an approach, the aircraft descends no more than a little below its leg's airborne record, and one
// left below its records descends no further.
TEST_F(Envelope, AnApproachKeepsNearItsRecordsHeight) {
    const struct {
        double altitudeFt;
        double lowestFt;
    } cases[] = {{1100, 950}, {900, 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altitudeFt);
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, c.altitudeFt);
        ac.phase = FlightPhase::Flying;
        ac.approaching = true;
        ac.samples.push_back(test::gf_sample(50, 8.1, 100000, 140, 1000, -700));
        ac.samples.push_back(test::gf_sample(50, 8.2, 200000, 140, 0));
        ac.stepNowM = ac.legFastestStepM = ac.legEndStepM = 0.7;
        ac.legLeftM = 100000;
        ac.altStep = -0.5;
        double lowest = ac.simPosition.altitudeFt;
        for (int i = 0; i < 600; ++i) {
            ac.stepTick();
            lowest = std::min(lowest, ac.simPosition.altitudeFt);
        }
        EXPECT_DOUBLE_EQ(lowest, c.lowestFt);
    }
}

// Where a step would move the aircraft farther than its category flies at its highest pace, it is cut
// back along its line to that; a leg whose records fly faster keeps their catch-up limit, and an
// aircraft slowing from a faster leg the step it flies.
TEST_F(Envelope, AStepGoesNoFartherThanTheCategoryFliesAtItsHighestPace) {
    const double highestM =
        gf_categoryPerformance(AcCategory::Large).highestGroundSpeedKt * kMetresPerNm / kTicksPerHour;
    const struct {
        double legFastestStepM;
        double stepNowM;
        double movedM;
    } cases[] = {{1, 1, highestM}, {4 * highestM, 1, 10}, {1, 1.2 * highestM, 1.2 * highestM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.legFastestStepM << " " << c.stepNowM);
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
        ac.phase = FlightPhase::Taxi;
        ac.samples.push_back(test::gf_sample(50.1, 8.1, 100000, 20, 0));
        ac.latStep = ac.lonStep = 1e-6;
        // A step laid out ten times as long, to the north-east.
        ac.latPerM = ac.lonPerM = 10 / std::sqrt(2.0) / (60 * kMetresPerNm);
        ac.lonPerM /= std::cos(50 * kRadPerDeg);
        ac.stepNowM = c.stepNowM;
        ac.legFastestStepM = c.legFastestStepM;
        ac.legEndStepM = 1;
        ac.legLeftM = 1000;
        ac.simPosition.heading = kPi / 4;
        const Lalo before = gf_lalo(ac.simPosition);
        ac.stepTick();
        const Lalo after = gf_lalo(ac.simPosition);
        EXPECT_NEAR(gf_distanceNm(before, after) * kMetresPerNm, c.movedM, 0.01 * c.movedM);
        EXPECT_NEAR(gf_bearingRad(before, after) * kDegPerRad, 45, 0.1);
    }
}

}  // namespace
}  // namespace mrw
