// The points a way in the air is laid through, as the way laid from them shows them: a record's track
// where it has one (a track field of 0 is none), and a first way no longer than its share of what the
// record's speed flies in the time left.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "foundation/geometry.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

constexpr std::int32_t kNow = 100000;

// A light aircraft at 90 kt and 3,000 ft heading east, its next record `metres` away at `bearingDeg`
// with the track field `trackDeg`, due when its speed has flown `dueShare` of the straight line there,
// and one more record on along that bearing; the way laid to them.
AirPath lf_wayTo(double bearingDeg, double metres, double trackDeg, double dueShare) {
    constexpr double kKt = 90;
    test::gf_resetMotionState(kNow);
    LiveAc ac = gf_activeAircraft(AcCategory::Light, 34.2, -118.4, 3000);
    ac.heightAboveGround = 2500;
    ac.phase = FlightPhase::Flying;
    ac.simPosition.heading = 90 * kRadPerDeg;
    ac.stepNowM = gf_stepOfKt(kKt);
    const auto legTicks = static_cast<std::int32_t>(dueShare * metres / gf_stepOfKt(kKt));
    PositionSample s0 = gf_sample(34.2, -118.4, kNow, kKt, 3000);
    s0.trackDeg = 90;
    PositionSample s1 = gf_sampleAt(s0, bearingDeg, metres, kNow + legTicks, kKt, 3000);
    s1.trackDeg = trackDeg;
    PositionSample s2 = gf_sampleAt(s1, bearingDeg, metres, kNow + 2 * legTicks, kKt, 3000);
    s2.trackDeg = trackDeg;
    ac.samples = {s0, s1, s2};
    ac.nextPosMain();
    return ac.airPath;
}

// A record straight ahead: with no track (a field of 0, the feed's "none") the way runs straight to
// it, as it does to one whose track is the way's; a track of north or 45 degrees left turns the way
// towards it. Read as north, a missing track turned every way through a record without one to the north.
TEST(AirWayPoints, ARecordWithoutATrackTurnsTheWayNowhere) {
    const struct {
        double trackDeg;
        double leastTurnDeg, mostTurnDeg;  // the way's turn to its record, signed: to the right positive
    } cases[] = {
        {0, -3, 3},       // no track
        {90, -3, 3},      // the way's own
        {360, -60, -15},  // north, written as 360: turned towards it, to the left
        {45, -30, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "track field " << c.trackDeg);
        const AirPath way = lf_wayTo(90, 1500, c.trackDeg, 1);
        ASSERT_TRUE(way.exists());
        const double turnDeg = test::gf_wayTurnRad(way, way.lengthM()) * kDegPerRad;
        EXPECT_GE(turnDeg, c.leastTurnDeg);
        EXPECT_LE(turnDeg, c.mostTurnDeg);
    }
}

// A record abeam that needs a half circle to meet its track: the first way runs no longer than 1.3
// times what the record's speed flies in the time left, cutting across rather than looping, and never
// shorter than the line to it, however little time is left.
TEST(AirWayPoints, TheFirstWayRunsNoLongerThanItsShareOfTheTimeLeft) {
    constexpr double kMetres = 600;
    const struct {
        double dueShare;  // of the straight line's time at the record's speed
        double longestShare;
    } cases[] = {
        {0.5, 1.0},  // the time left flies half the line: the line
        {1.0, 1.3},
        {1.2, 1.3 * 1.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "due at " << c.dueShare << " of the line's time");
        const AirPath way = lf_wayTo(180, kMetres, 270, c.dueShare);
        ASSERT_TRUE(way.exists());
        EXPECT_GE(way.lengthM(), kMetres - 1);
        EXPECT_LE(way.lengthM(), c.longestShare * kMetres + 1);
    }
}

}  // namespace
}  // namespace mrw
