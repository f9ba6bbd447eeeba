// The climb from the lift-off to the first airborne sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/engine/sim_event_drain.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/engine_lookups.h"
#include "traffic/model/sim_events.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/leg_pacing.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

using TakeOff = test::KlaxMotionTest;

// An aircraft at KLAX as the engine keeps it, in g_liveAcs under an object: on the runway, or in the air
// at the altitude.
LiveAc& lf_aircraftAtKlax(AcCategory category, double altitudeFt = 0) {
    LiveAc ac = gf_activeAircraft(category, test::kKlaxLat, test::kKlaxLon, altitudeFt);
    if (ac.onGroundInSim) ac.simPosition.altitudeFt = test::kKlaxElevationFt + ac.staticCgFt;
    g_liveAcs.push_back(ac);
    LiveAc& live = g_liveAcs.back();
    gf_setLiveObjectId(live, 4321);
    return live;
}

// The simulator's report of the aircraft's height above the ground at KLAX, drained as the engine
// drains it: on the ground at or below half a foot, or where the simulator puts it down.
void lf_reportInRange(const LiveAc& ac, bool putDown = false) {
    const double height = ac.simPosition.altitudeFt - test::kKlaxElevationFt - ac.staticCgFt;
    gf_postSimEvent({ac.objectId, putDown || height <= 0.5 ? 1 : 0, 0, SimEventType::InRange,
                     test::kKlaxElevationFt, std::max(height, 0.0)});
    lf_processSimEvents();
}

// Flies the aircraft tick by tick, with the simulator's reports every 20 ticks, up to the tick; returns
// its altitude there.
double lf_altitudeAt(LiveAc& ac, std::int32_t tick) {
    while (g_engineTick < tick) {
        ++g_engineTick;
        if (g_engineTick % 20 == 0) lf_reportInRange(ac);
        test::gf_updateActive(ac);
    }
    return ac.simPosition.altitudeFt;
}

// The climb from the lift-off aims at the first airborne sample by the time it falls due: the ticks the
// rotation and the climb's soft start lose are made up, so it arrives there, not low under it.
TEST_F(TakeOff, TheLiftOffArrivesAtItsFirstAirborneSample) {
    const struct {
        AcCategory category;
        double speedKt;
        double aboveFieldFt;
        std::int32_t ticks;  // from the lift-off to the first airborne sample
    } cases[] = {
        {AcCategory::Light, 70, 200, 2000},     {AcCategory::Buzjets, 140, 500, 2500},
        {AcCategory::Large, 160, 500, 3000},    {AcCategory::Heavy, 170, 600, 4000},
        {AcCategory::HighPerf, 150, 700, 2500}, {AcCategory::Rotorcraft, 40, 300, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(c.category));
        SetUp();
        LiveAc& ac = lf_aircraftAtKlax(c.category);
        ac.takeOffRoll = true;
        const PositionSample s0 = gf_sample(ac.simPosition.lat, ac.simPosition.lon, now, c.speedKt);
        const double legM = c.speedKt * kMetresPerNm / kTicksPerHour * c.ticks;
        const double targetFt = test::kKlaxElevationFt + c.aboveFieldFt;
        const PositionSample s1 =
            gf_sampleAt(s0, 0, legM, now + c.ticks, c.speedKt, targetFt, c.aboveFieldFt / c.ticks * 6000);
        ac.samples = {s0, s1, gf_sampleAt(s1, 0, legM, now + 2 * c.ticks, c.speedKt, targetFt + 300)};
        const double altitude = lf_altitudeAt(ac, s1.dueTick);
        EXPECT_EQ(ac.phase, FlightPhase::TakeOff);
        EXPECT_NEAR(altitude, targetFt, 10);
    }
}

// Standing or taxiing slower than it lifts off, an aircraft whose next sample is airborne rolls first:
// to a ground sample on the way where its category's ground acceleration takes it to the lift-off speed
// (the category's, or the airborne sample's where slower), due when it gets there, at most two thirds
// of the way on. Within a tenth of that speed, by its own or its sample's speed, it lifts off from where
// it is; a helicopter lifts off standing.
TEST_F(TakeOff, AnAircraftSlowerThanItLiftsOffRollsToItsLiftOffSpeedFirst) {
    const struct {
        AcCategory category;
        double nowKt, sampleKt, airborneKt, wayM;
        bool rolls;
        double liftOffKt;
    } cases[] = {
        {AcCategory::Light, 0, 0, 65, 800, true, 65},       // standing; its record flies slower
        {AcCategory::Light, 15, 15, 120, 1500, true, 90},   // taxiing; the category's lift-off speed
        {AcCategory::Large, 0, 0, 160, 1000, true, 140},    // the roll cut to two thirds of the way
        {AcCategory::Light, 0, 41, 65, 800, true, 65},      // its sample's field says more than it moves
        {AcCategory::Light, 59, 62, 65, 800, false, 0},     // within a tenth of it
        {AcCategory::Light, 0, 62, 65, 800, false, 0},      // its sample within a tenth of it
        {AcCategory::Rotorcraft, 0, 0, 40, 800, false, 0},  // lifts off standing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(c.category) << ", at " << c.nowKt
                                          << " kt, its sample " << c.sampleKt << " kt, the airborne one "
                                          << c.airborneKt << " kt");
        SetUp();
        LiveAc& ac = lf_aircraftAtKlax(c.category);
        ac.stepNowM = c.nowKt * kMetresPerNm / kTicksPerHour;
        const PositionSample s0 = gf_sample(ac.simPosition.lat, ac.simPosition.lon, now, c.sampleKt);
        const PositionSample s1 =
            gf_sampleAt(s0, 0, c.wayM, now + 2500, c.airborneKt, test::kKlaxElevationFt + 300, 1000);
        ac.samples = {s0, s1,
                      gf_sampleAt(s1, 0, 500, now + 3500, c.airborneKt, test::kKlaxElevationFt + 500)};
        ac.nextPosGround();
        EXPECT_EQ(ac.phase, FlightPhase::Taxi);
        ASSERT_EQ(ac.samples[1].airborne, !c.rolls) << "a ground sample where the roll ends";
        if (!c.rolls) continue;
        const PositionSample& end = ac.samples[1];
        EXPECT_TRUE(ac.takeOffRoll);
        EXPECT_DOUBLE_EQ(end.groundSpeedKt, c.liftOffKt);
        const double accel = gf_categoryPerformance(c.category).groundAccelMps2;
        const double fromMps = c.nowKt * kMetresPerNm / 3600;
        const double liftOffMps = c.liftOffKt * kMetresPerNm / 3600;
        const double rollM =
            std::min((liftOffMps * liftOffMps - fromMps * fromMps) / (2 * accel), 2.0 / 3 * c.wayM);
        EXPECT_NEAR(gf_distanceNm(gf_lalo(s0), gf_lalo(end)) * kMetresPerNm, rollM, 0.5);
        EXPECT_NEAR(gf_bearingRad(gf_lalo(s0), gf_lalo(end)), 0, 1e-6);
        const double rollS = (std::sqrt(fromMps * fromMps + 2 * accel * rollM) - fromMps) / accel;
        EXPECT_NEAR(end.dueTick - now, rollS * 100, 2);
    }
}

// Standing at the runway's end, its next record already rolling fast off to one side and the one after
// that in the air, both handed on late (due at once): the aircraft rolls through the ground record and
// lifts off near its lift-off speed, not where it stands (a taxi curve through the ground record to the
// airborne one left the roll out, and it climbed away at 9 kt).
TEST_F(TakeOff, ARollingRecordBeforeTheFirstAirborneOneIsRolledThrough) {
    for (const AcCategory category : {AcCategory::Light, AcCategory::Large}) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(category));
        SetUp();
        LiveAc& ac = lf_aircraftAtKlax(category);
        const double headingDeg = ac.simPosition.heading * kDegPerRad;
        const PositionSample s0 = gf_sample(ac.simPosition.lat, ac.simPosition.lon, now);
        const PositionSample s1 = gf_sampleAt(s0, headingDeg + 30, 430, now + 1, 89);
        const PositionSample s2 =
            gf_sampleAt(s1, headingDeg + 30, 1400, now + 2000, 149, test::kKlaxElevationFt + 700, 3000);
        ac.samples = {s0, s1, s2,
                      gf_sampleAt(s2, headingDeg + 30, 1500, now + 3000, 160, test::kKlaxElevationFt + 1200)};
        ac.stepNowM = 0;
        const double liftOffKt = std::min(liftOffSpeedKt(category), s2.groundSpeedKt);
        while (ac.phase != FlightPhase::TakeOff && g_engineTick < now + 6000)
            lf_altitudeAt(ac, g_engineTick + 1);
        ASSERT_EQ(ac.phase, FlightPhase::TakeOff);
        EXPECT_GE(gf_speedNowMps(ac) * 3600 / kMetresPerNm, 0.75 * liftOffKt);
    }
}

// Born in the air just above the runway and put down there by the simulator during its first leg, an
// aircraft whose samples then climb takes off: it climbs past the altitude of the leg it flew before,
// up to its samples.
TEST_F(TakeOff, ATakeOffClimbsPastTheAltitudeOfTheLegBeforeIt) {
    for (const AcCategory category : {AcCategory::Light, AcCategory::Large}) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(category));
        SetUp();
        const double field = test::kKlaxElevationFt;
        LiveAc& ac = lf_aircraftAtKlax(category, field + 40);
        constexpr double kSpeedKt = 100;
        constexpr std::int32_t kLegTicks = 2500;
        const double legM = kSpeedKt * kMetresPerNm / kTicksPerHour * kLegTicks;
        const PositionSample s0 =
            gf_sample(ac.simPosition.lat, ac.simPosition.lon, now, kSpeedKt, field + 40);
        const PositionSample s1 = gf_sampleAt(s0, 0, legM, now + kLegTicks, kSpeedKt, field + 60, 300);
        const PositionSample s2 = gf_sampleAt(s1, 0, legM, now + 2 * kLegTicks, kSpeedKt, field + 500, 1000);
        ac.samples = {s0, s1, s2, gf_sampleAt(s2, 0, legM, now + 3 * kLegTicks, kSpeedKt, field + 900, 1000)};
        lf_altitudeAt(ac, now + 100);
        lf_reportInRange(ac, true);
        ASSERT_TRUE(ac.onGroundInSim);
        lf_altitudeAt(ac, s1.dueTick + 10);
        ASSERT_EQ(ac.phase, FlightPhase::TakeOff);
        EXPECT_NEAR(lf_altitudeAt(ac, s2.dueTick), s2.altitudeFt, 10);
    }
}

// Climbing out, an aircraft whose records come down again (to the ground, or lower in the air) is no
// longer taking off, nor on its take-off roll: it flies on by the rules of the air, with their flare and
// their floor; one whose records climb goes on with its take-off.
TEST_F(TakeOff, ATakeOffWhoseRecordsDescendIsOver) {
    const struct {
        const char* what;
        double s1AboveFieldFt;  // 0: on the ground
        bool takesOff;
    } cases[] = {
        {"a record on the ground", 0, false}, {"a lower record", 200, false}, {"a higher one", 600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const double field = test::kKlaxElevationFt;
        LiveAc& ac = lf_aircraftAtKlax(AcCategory::Large, field + 400);
        ac.setPhase(FlightPhase::TakeOff);
        ac.takeOffRoll = true;
        ac.rotationCounter = -1000;
        ac.heightAboveGround = 400;
        const PositionSample s0 =
            gf_sample(ac.simPosition.lat, ac.simPosition.lon, now, 160, field + 400, 1500);
        ac.samples = {
            s0, gf_sampleAt(s0, 0, 3000, now + 3000, 160, c.s1AboveFieldFt > 0 ? field + c.s1AboveFieldFt : 0,
                            c.s1AboveFieldFt > 400 ? 1500 : -800)};
        ac.nextPosMain();
        EXPECT_EQ(ac.phase == FlightPhase::TakeOff, c.takesOff);
        EXPECT_EQ(ac.rotationCounter == 1, !c.takesOff);
        // Its roll is over too: samples made up after records that end on the ground roll it out.
        EXPECT_EQ(ac.takeOffRoll, c.takesOff);
    }
}

// On the ground, airborne records lift the aircraft off; after a landing only where they climb again
// (a touch-and-go): records of the final handed on after the aircraft touched down ahead of them,
// still descending, are none (they once took it up again at 7 kt). The records queued lie 300 and
// 250 ft above the field; the next is queued, or a new one not yet queued.
TEST_F(TakeOff, AfterALandingOnlyRecordsThatClimbAgainLiftItOff) {
    const struct {
        const char* what;
        bool landed;
        bool landingRoll;
        double newAboveFieldFt;  // 0: no new record, the queued ones are asked about
        bool liftsOff;
    } cases[] = {
        {"taxiing, never landed", false, false, 0, true},
        {"landed", true, false, 0, false},
        {"on the landing roll", false, true, 0, false},
        {"landed, a new record lower still", true, false, 200, false},
        {"landed, a new record 100 ft above the lowest", true, false, 350, true},
        {"on the landing roll, a new record on the ground", false, true, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const double field = test::kKlaxElevationFt;
        LiveAc& ac = lf_aircraftAtKlax(AcCategory::Large);
        ac.landed = c.landed;
        ac.landingRoll = c.landingRoll;
        ac.groundFt = field;
        const PositionSample s0 =
            gf_sample(ac.simPosition.lat, ac.simPosition.lon, now, 140, field + 300, -700);
        ac.samples = {s0, gf_sampleAt(s0, 250, 500, now + 500, 140, field + 250, -700)};
        if (c.newAboveFieldFt == 0) {
            EXPECT_EQ(gf_recordsLiftOffAgain(ac), c.liftsOff);
            continue;
        }
        const double newFt = c.newAboveFieldFt > 0 ? field + c.newAboveFieldFt : 0;
        const PositionSample next = gf_sampleAt(ac.samples.back(), 250, 500, now + 1000, 140, newFt, 0);
        EXPECT_EQ(gf_recordsLiftOffAgain(ac, &next), c.liftsOff);
    }
}

}  // namespace
}  // namespace mrw
