#include <gtest/gtest.h>

#include <cmath>

#include "config/parameter_catalogue.h"
#include "foundation/geometry.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/parking/static_parking.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

using StreamEnd = test::MotionTest;

TEST_F(StreamEnd, AHeldAircraftGoesWhenItsHoldingTimeHasPassed) {
    const struct {
        int minutes;
        bool airborneOnly;
        bool kept;
    } cases[] = {{20, false, true}, {21, false, false}, {5, true, false}};
    for (const auto& c : cases) {
        test::gf_resetMotionState(now);
        g_parameters().AIRBORNE_ONLY.current = c.airborneOnly;
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
        ac.samples = {gf_sample(50, 8, now, 5)};
        ASSERT_TRUE(ac.onStreamEnd());  // the first run-out starts the hold
        EXPECT_TRUE(ac.holding);
        EXPECT_EQ(ac.holdStartTick, now);
        EXPECT_TRUE(ac.samples.back().stationary);
        EXPECT_EQ(ac.samples.back().dueTick, now + 300);
        ac.samples.pop_front();
        g_engineTick = now + c.minutes * 6000 + 5999;
        EXPECT_EQ(ac.onStreamEnd(), c.kept) << c.minutes;
    }
}

TEST_F(StreamEnd, AHoldingAircraftInAnotherTaxiingAircraftsWayIsRemoved) {
    g_liveAcs.push_back(gf_activeAircraft(AcCategory::Large, 50, 8));
    LiveAc& other = g_liveAcs.back();
    other.objectId = 99;
    const PositionSample at = gf_sampleAt(gf_sample(50, 8, 0), 90, 40, 0);  // 40 m < 1.2 x 35.8 m
    LiveAc ac = gf_activeAircraft(AcCategory::Large, at.lat, at.lon);
    ac.samples = {gf_sample(at.lat, at.lon, now, 5)};
    EXPECT_FALSE(ac.onStreamEnd());
    other.simPosition.lon -= 0.001;  // 110 m away
    EXPECT_TRUE(ac.onStreamEnd());
}

TEST_F(StreamEnd, AnAircraftInTheAirFliesOnUnlessOutOfRangeOrNearTheField) {
    test::gf_setKlaxParkAirport();
    const struct {
        double userLat;  // 0: user position unknown
        double altitudeFt;
        bool airborneOnly;
        bool goesOn;
    } cases[] = {
        {0, 3000, false, true},
        {33.9425 + 39.5 / 60, 3000, false, false},  // the aircraft 0.5 nm inside the 40 nm range
        {33.9425 + 39.4 / 60, 3000, false, true},
        {33.9425, 1100, true, false},  // within 1000 ft of the field elevation
        {33.9425, 1200, true, true},
    };
    for (const auto& c : cases) {
        test::gf_resetMotionState(now);
        test::gf_setKlaxParkAirport();
        g_parameters().AIRBORNE_ONLY.current = c.airborneOnly;
        g_userAcData.latitude = c.userLat;
        g_userAcData.longitude = c.userLat == 0 ? 0 : test::kKlaxLon;
        LiveAc ac = gf_activeAircraft(AcCategory::Large, test::kKlaxLat, test::kKlaxLon, c.altitudeFt);
        ac.samples = {gf_sample(test::kKlaxLat, test::kKlaxLon, now, 200, c.altitudeFt)};
        EXPECT_EQ(ac.onStreamEnd(), c.goesOn) << c.userLat << " " << c.altitudeFt;
        if (c.goesOn) {
            EXPECT_EQ(ac.streamEndState, 8);
            EXPECT_EQ(ac.samples.back().dueTick, now + 800);
        }
    }
}

// In the air the way passes near its samples, not always through them: a sample made up when the
// stream has run out lies ahead of the aircraft itself, along the direction it flies (its nose less
// its crab), 8 s away at the front sample's speed, and that direction is its track. On the ground it
// is still made from the front sample.
TEST_F(StreamEnd, AnExtrapolatedSampleInTheAirGoesOnFromWhereTheAircraftIs) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 3000);
    const PositionSample front = gf_sample(50, 8, now, 200, 3000);
    const PositionSample beside = gf_sampleAt(front, 90, 300, now, 200, 3000);  // 300 m east of it
    ac.simPosition.lat = beside.lat;
    ac.simPosition.lon = beside.lon;
    ac.simPosition.heading = 40 * kRadPerDeg;
    ac.crabRad = 10 * kRadPerDeg;  // flying 30 degrees
    ac.samples = {front};
    ac.extrapolateSample(7);
    const PositionSample& made = ac.samples.back();
    const double speedKt = 0.95 * 200;
    const double metres = 8 * speedKt * kMetresPerNm / 3600;
    EXPECT_NEAR(gf_distanceNm(gf_lalo(ac.simPosition), gf_lalo(made)) * kMetresPerNm, metres, 1);
    EXPECT_NEAR(gf_bearingRad(gf_lalo(ac.simPosition), gf_lalo(made)) * kDegPerRad, 30, 0.01);
    EXPECT_NEAR(made.trackDeg, 30, 1e-9);

    LiveAc taxiing = gf_activeAircraft(AcCategory::Large, beside.lat, beside.lon);
    taxiing.landingRoll = true;
    taxiing.samples = {gf_sample(50, 8, now + 500, 60)};
    taxiing.extrapolateSample(7);
    EXPECT_LT(gf_distanceNm(gf_lalo(front), gf_lalo(taxiing.samples.back())) * kMetresPerNm, 100);
}

// Landed beyond its records' touchdown (it floated past its last record on the runway, ahead of the
// record's time): the made-up roll-out goes on from where and when the aircraft is, along its heading,
// not from the record behind it (it turned off the runway at 80 kt to roll back to them). One that has
// not passed its record, a helicopter, or one whose records turn back (a taxi back along the runway)
// goes on from the record, unless the record has fallen due before the aircraft got there (records
// far apart): then it rolls out from where and when it is too, rather than chasing made-up samples
// already due that lie ahead of it.
TEST_F(StreamEnd, AnAircraftThatLandedPastItsLastRecordRollsOnFromWhereItIs) {
    const struct {
        const char* what;
        double pastM;
        double trackDeg;  // the record's; 0 none
        AcCategory category;
        std::int32_t dueInTicks;  // the record's, from now
        bool fromAircraft;
    } cases[] = {
        {"540 m past it", 540, 0, AcCategory::Large, 1500, true},
        {"540 m past it, along its track", 540, 262, AcCategory::Large, 1500, true},
        {"200 m short of it", -200, 0, AcCategory::Large, 1500, false},
        {"200 m short of it, the record due", -200, 0, AcCategory::Large, 0, true},
        {"a helicopter past it", 540, 0, AcCategory::Rotorcraft, 1500, false},
        {"a helicopter short of it, the record due", -200, 0, AcCategory::Rotorcraft, 0, true},
        {"its records turning back", 540, 83, AcCategory::Large, 1500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PositionSample record = gf_sample(50, 8, now + c.dueInTicks, 119);
        record.trackDeg = c.trackDeg;
        LiveAc ac = test::gf_rollingOutPast(c.category, record, 263, c.pastM);
        ac.stepNowM = 70 * kMetresPerNm / 3600 * kSecondsPerTick;  // it may brake to the table's 80 kt
        ac.extrapolateSample(10);
        const PositionSample& made = ac.samples.back();
        const Lalo from = c.fromAircraft ? gf_lalo(ac.simPosition) : gf_lalo(record);
        const double rollM = 3 * 80 * kMetresPerNm / 3600;  // 3 s at the roll-out's 80 kt
        EXPECT_NEAR(gf_distanceNm(from, gf_lalo(made)) * kMetresPerNm, rollM, 1);
        EXPECT_EQ(made.dueTick, (c.fromAircraft ? now : record.dueTick) + 300);
    }
}

// On an approach every made-up sample keeps the records' speed: the stream may only pause, and a
// pause is no slow-down (slowed by a tenth on each of the first four, an airliner pausing 40 s on its
// final was down from 160 to 137 kt when its records came again). Elsewhere in the air a made-up
// sample slows a little from the pace flown.
TEST_F(StreamEnd, AnApproachingAircraftKeepsItsSpeedOnEveryMadeUpSample) {
    const struct {
        std::int32_t count;
        bool approaching;
        double wantKt;
    } cases[] = {{7, true, 200}, {4, true, 200}, {3, true, 200}, {7, false, 190}};
    for (const auto& c : cases) {
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 3000);
        ac.approaching = c.approaching;
        ac.samples = {gf_sample(50, 8, now, 200, 3000)};
        ac.extrapolateSample(c.count);
        const PositionSample& s = ac.samples.back();
        EXPECT_DOUBLE_EQ(s.groundSpeedKt, c.wantKt) << c.count;
        EXPECT_NEAR(gf_distanceNm({50, 8}, gf_lalo(s)), c.wantKt * 8 / 3600, 1e-6);
    }
}

// A made-up sample on an approach goes down only as its records came down, and no steeper than an
// approach descends (600 ft a minute of height, its rate field -667 fpm): a record that is level or
// climbs gives made-up samples that hold its height, since the stream may only pause. Off the approach
// they hold it whatever the records did.
TEST_F(StreamEnd, AMadeUpSampleOnAnApproachDescendsOnlyAsItsRecordsDid) {
    const struct {
        bool approaching;
        double recordFpm;
        double wantFpm;
        double wantFt;
    } cases[] = {
        {true, 0, 0, 3000},          {true, 400, 0, 3000},         {true, -300, -300, 3000 - 36},
        {true, -667, -667, 2919.96}, {true, -1500, -667, 2919.96}, {false, -1500, -1500, 3000},
    };
    for (const auto& c : cases) {
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 3000);
        ac.approaching = c.approaching;
        ac.samples = {gf_sample(50, 8, now, 200, 3000, c.recordFpm)};
        // Each goes on from the one made up before: the rate keeps, the height falls by it each time.
        for (int i = 1; i <= 3; ++i) {
            ac.extrapolateSample(8 - i);
            ac.samples.pop_front();
            const PositionSample& s = ac.samples.front();
            EXPECT_NEAR(s.verticalRateFpm, c.wantFpm, 1e-9) << c.recordFpm;
            EXPECT_NEAR(s.altitudeFt, 3000 - i * (3000 - c.wantFt), 0.01) << c.recordFpm << " " << i;
        }
    }
}

// Off an approach a made-up sample slows a little from the pace flown, but goes no faster than the
// sample it goes on from: a late aircraft flies a quarter above its samples to make up its lag, and
// samples made up from that pace went on faster one after another (a helicopter's from 80 to 130 kt
// within a minute). Flying that fast, every one of the samples made up keeps its record's speed.
TEST_F(StreamEnd, AMadeUpSampleGoesNoFasterThanTheSampleBeforeIt) {
    const struct { double flownKt, wantKt; } cases[] = {{250, 200}, {205, 194.75}, {150, 142.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flying " << c.flownKt << " kt");
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 3000);
        ac.stepNowM = gf_stepOfKt(c.flownKt);
        ac.samples = {gf_sample(50, 8, now, 200, 3000)};
        for (std::int32_t count = 7; count > 4; --count) {
            ac.extrapolateSample(count);
            ac.samples.pop_front();
            EXPECT_NEAR(ac.samples.front().groundSpeedKt, c.wantKt, 1e-9) << count;
        }
    }
}

// A record that feeds a run-out stream again in the air gives the speed to fly on to it: the samples
// made up meanwhile slowed only by a guess (a cruise's records pausing for 40 s would otherwise dip to
// the made-up speed and catch up beyond its records'). On an approach, or from a ground record, they
// keep theirs.
TEST_F(StreamEnd, ARecordAfterARunOutInTheAirGivesTheMadeUpSamplesItsSpeed) {
    const struct {
        const char* what;
        bool approaching;
        double recordFt;
        double wantKt;
    } cases[] = {
        {"cruising", false, 3000, 200},
        {"approaching", true, 3000, 200},
        {"a ground record", false, 0, 190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::gf_resetMotionState(now);
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 3000);
        ac.phase = FlightPhase::Flying;
        ac.approaching = c.approaching;
        ac.stepNowM = 200 * kMetresPerNm / kTicksPerHour;
        ac.samples = {gf_sample(50, 8, now, 200, 3000)};
        ac.onStreamEnd();
        ac.extrapolateSample(6);
        ASSERT_EQ(ac.samples.size(), 3U);
        PositionSample record = gf_sampleAt(ac.samples.back(), 0, 1000, now + 3000, 200, c.recordFt);
        ASSERT_TRUE(ac.checkExtendingSituations(record) || c.approaching);
        for (std::size_t i = 1; i < ac.samples.size(); ++i)
            EXPECT_NEAR(ac.samples[i].groundSpeedKt, c.wantKt, 1) << "made-up sample " << i;
    }
}

TEST_F(StreamEnd, AParkedAircraftKeepsItsStandOccupiedAWeekAhead) {
    const std::int32_t stand = test::gf_addParkStand(50, 8, 0, 30);
    g_parkStands[0].occupied = true;
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
    ac.phase = FlightPhase::Parked;
    ac.standNumber = stand;
    ac.parkedTimeExempt = true;
    ac.samples = {gf_sample(50, 8, now)};
    ASSERT_TRUE(ac.onStreamEnd());
    EXPECT_EQ(ac.streamEndState, 1);
    EXPECT_EQ(ac.samples.back().dueTick, now + 60480000);
    EXPECT_TRUE(ac.samples.back().stationary);
    EXPECT_FALSE(ac.parkedTimeExempt);
    EXPECT_TRUE(g_parkStands[0].occupied);
}

TEST_F(StreamEnd, LeavingSoonAfterLandingIsAQuickTurnaround) {
    const struct {
        AcCategory category;
        std::int32_t parkedTicks;
        bool quick;
    } cases[] = {{AcCategory::Large, 149999, true},
                 {AcCategory::Large, 150000, false},
                 {AcCategory::Heavy, 300000, true},
                 {AcCategory::Heavy, 400000, false},
                 {AcCategory::Light, 1000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.category) << ", " << c.parkedTicks);
        test::gf_resetMotionState(now);
        const std::int32_t stand = test::gf_addParkStand(50, 8, 0, 30);
        LiveAc ac = gf_activeAircraft(c.category, 50, 8);
        ac.phase = FlightPhase::Parked;
        ac.previousPhase = FlightPhase::Parking;
        ac.standNumber = stand;
        ac.landed = true;
        ac.streamEndState = 1;
        ac.samples = {gf_sample(50, 8, now - c.parkedTicks + 60480000)};
        PositionSample away = gf_sampleAt(ac.samples.front(), 180, 60, now + 3000, 5);
        ac.prepareDeparture(away);
        EXPECT_EQ(ac.quickTurnaround, c.quick);
        EXPECT_FALSE(ac.landed);
        EXPECT_EQ(ac.samples.front().dueTick, now + 1);
    }
}

// A landing roll slows by the table, and never speeds up: records that have slowed below its last
// step, or stopped, keep their speed. It slows no faster than the aircraft brakes (3 m/s2 for an
// airliner) from the speed it has: the table's steps fell behind an aircraft still rolling fast. A
// take-off roll speeds up by its table only where its last record climbs away; one whose records end
// on the ground slows as a landing roll does (made up faster, it once took off with no record).
TEST_F(StreamEnd, RollsExtrapolateAtTheTablesSpeeds) {
    constexpr double kMpsPerKt = kMetresPerNm / 3600;
    const struct {
        bool landing;
        double g;
        double nowKt;  // the aircraft's speed
        double wantKt;
        bool recordClimbs = false;  // the last record lies 300 ft up, climbing
    } cases[] = {{true, 150, 0, 100},
                 {true, 100, 0, 80},
                 {true, 59, 0, 20},
                 {true, 12, 0, 12},
                 {true, 0, 0, 0},
                 {false, 30, 0, 40, true},
                 {false, 150, 0, 170, true},
                 {false, 200, 0, 180, true},
                 {false, 150, 0, 100},
                 {false, 30, 0, 20},
                 {true, 150, 150, 150 - 9 / kMpsPerKt},
                 {true, 59, 30, 20},
                 {true, 0, 40, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.landing ? "landing" : "take-off") << " roll, " << c.g << " kt, the aircraft at "
                     << c.nowKt << " kt" << (c.recordClimbs ? ", its last record climbing" : ""));
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
        ac.landingRoll = c.landing;
        ac.takeOffRoll = !c.landing;
        ac.stepNowM = c.nowKt * kMpsPerKt * kSecondsPerTick;
        ac.samples = {gf_sample(50, 8, now, c.g, c.recordClimbs ? 300 : 0, c.recordClimbs ? 1200 : 0)};
        ac.extrapolateSample(10);
        EXPECT_NEAR(ac.samples.back().groundSpeedKt, c.wantKt, 1e-9);
        EXPECT_EQ(ac.samples.back().stationary, c.wantKt == 0);
        EXPECT_EQ(ac.samples.back().dueTick, now + 300);
    }
}

// On the ground in the simulator, samples made up after the last record stay on the ground unless
// that record lifts off: a touch-and-go or a take-off whose records end in the climb goes on into the
// air; an aircraft that touched down before its descending records did rolls out.
TEST_F(StreamEnd, MadeUpSamplesOnTheGroundStayThereUnlessTheLastRecordClimbsAway) {
    const struct {
        const char* what;
        bool landingRoll;
        double recordFt;
        double recordFpm;
        bool airborne;
    } cases[] = {
        {"a touch-and-go lifting off", true, 300, 800, true},
        {"touched down before its records", true, 60, -500, false},
        {"records level just above the runway", true, 40, 0, false},
        {"a take-off's last record climbing", false, 200, 1200, true},
        {"a take-off's last record on the ground", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
        ac.landingRoll = c.landingRoll;
        ac.phase = FlightPhase::Taxi;
        ac.samples = {gf_sample(50, 8, now, 140, c.recordFt, c.recordFpm)};
        ac.extrapolateSample(10);
        EXPECT_EQ(ac.samples.back().airborne, c.airborne);
    }
}

TEST_F(StreamEnd, APushedBackAircraftTaxiesOnlyOnceItsSamplesLeadAway) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);  // half span 17.9 m
    ac.phase = FlightPhase::PushedBack;
    ac.pushbackLastDistance = 900;
    ac.standNumber = 3;
    ac.samples = {gf_sample(50, 8, now)};
    const PositionSample here = gf_sample(50, 8, 0);
    PositionSample first = gf_sampleAt(here, 0, 3 * 17.9, now + 500, 2);
    EXPECT_FALSE(ac.checkExtendingSituations(first));  // beyond 2.75 half spans, but the first
    EXPECT_TRUE(ac.holding);
    PositionSample creep = gf_sampleAt(here, 0, 2.9 * 17.9, now + 1000, 2);
    EXPECT_FALSE(ac.checkExtendingSituations(creep));  // not farther than the one before
    PositionSample onwards = gf_sampleAt(here, 0, 3.5 * 17.9, now + 1500, 4);
    EXPECT_TRUE(ac.checkExtendingSituations(onwards));
    EXPECT_EQ(ac.phase, FlightPhase::Taxi);
    EXPECT_FALSE(ac.holding);
    EXPECT_EQ(ac.standNumber, 0);
    ac.phase = FlightPhase::PushedBack;
    ac.pushbackLastDistance = 900;
    PositionSample farSample = gf_sampleAt(here, 0, 6.2 * 17.9, now + 1500, 4);
    EXPECT_TRUE(ac.checkExtendingSituations(farSample));
}

TEST_F(StreamEnd, GroundNoiseIsSnappedOrDropped) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
    const PositionSample last = gf_sample(50, 8, now + 400, 3);
    ac.samples = {last};
    PositionSample nearSample = gf_sampleAt(last, 0, 16, now + 900, 4);  // 16 m: within 0.00015 degrees
    EXPECT_TRUE(ac.acceptGroundSample(nearSample));
    EXPECT_TRUE(nearSample.stationary);
    EXPECT_EQ(nearSample.groundSpeedKt, 0);
    EXPECT_EQ(nearSample.dueTick, last.dueTick);
    PositionSample airborneHere = gf_sample(50, 8, now + 900, 0, 100);
    EXPECT_FALSE(ac.acceptGroundSample(airborneHere));
    ac.takeOffRoll = true;
    ac.samples.back().groundSpeedKt = 60;
    PositionSample stop = gf_sampleAt(last, 0, 400, now + 900, 0);
    EXPECT_FALSE(ac.acceptGroundSample(stop));  // a stop during a fast take-off roll
}

TEST_F(StreamEnd, ATrackOfZeroLeavesThePushbackTurnUndecided) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
    ac.phase = FlightPhase::PushingBack;
    ac.pushbackCounter = 2;
    ac.simPosition.heading = kPi;
    PositionSample s = gf_sample(50.001, 8, now, 3);
    s.trackDeg = 0;
    EXPECT_FALSE(ac.checkExtendingSituations(s));
    EXPECT_FALSE(ac.pushbackTurnKnown);
    s.trackDeg = 200;
    EXPECT_FALSE(ac.checkExtendingSituations(s));
    EXPECT_TRUE(ac.pushbackTurnKnown);
    EXPECT_TRUE(ac.pushbackTurnsRight);
    s.headingRad = 170 * kRadPerDeg;  // a true heading counts before the track
    ac.checkExtendingSituations(s);
    EXPECT_FALSE(ac.pushbackTurnsRight);
}

}  // namespace
}  // namespace mrw
