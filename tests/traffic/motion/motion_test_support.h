#pragma once
// Live aircraft records and samples for the motion tests, and a reset of the engine state they use.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "traffic/model/aircraft_records.h"
#include "traffic/motion/air_way_walk.h"

namespace mrw::test {

inline constexpr double kKlaxLat = 33.9425;
inline constexpr double kKlaxLon = -118.408;
inline constexpr double kKlaxElevationFt = 125.0;

// An "active" live aircraft of the category with the per-category profile values, at the position,
// heading north, on the ground or in the air by the altitude (0 = on the ground).
LiveAc gf_activeAircraft(AcCategory category, double lat, double lon, double altitudeFt = 0.0);

// An aircraft rolling out after its landing, `pastM` beyond its only sample `record` along `headingDeg`
// (short of it where negative), heading that way.
LiveAc gf_rollingOutPast(AcCategory category, const PositionSample& record, double headingDeg, double pastM);

// A sample at the position; airborne when the altitude is above 0.
PositionSample gf_sample(double lat, double lon, std::int32_t dueTick, double groundSpeedKt = 0.0,
                         double altitudeFt = 0.0, double verticalRateFpm = 0.0);

// The point at a distance (metres) and bearing (degrees) from a position.
PositionSample gf_sampleAt(const PositionSample& from, double bearingDeg, double metres, std::int32_t dueTick,
                           double groundSpeedKt = 0.0, double altitudeFt = 0.0, double verticalRateFpm = 0.0);

// A straight line of `count` ADS-B records from `first` (its speed and vertical rate kept),
// `legTicks` apart, each with level wings and its true heading `crabDeg` off the track.
std::vector<PositionSample> gf_crabbedRecords(const PositionSample& first, double trackDeg,
                                              std::int32_t legTicks, int count, double crabDeg);

// One tick of a crabbed flight from `before` to `after`: the nose held `heldDeg` off the track
// flown, the track `trackDeg`, the wings level.
void gf_expectCrabHeld(const SimPosition& before, const SimPosition& after, double trackDeg, double heldDeg);

// Empties the engine containers, stands and park airport, sets the engine tick and the parameters
// the motion code reads back to their defaults.
void gf_resetMotionState(std::int32_t tick = 100000);

// One engine tick of an active aircraft with samples, by the engine's own update (the next sample
// when the front one is due, the speeds, a step unless the front sample is stationary); its position
// update is dropped. The engine logs an exception thrown inside rather than passing it on.
void gf_updateActive(LiveAc& ac);

// Where a way passes at a distance (metres) along it, in metres east and north of `origin` as a way
// laid from there lays it out, with the way's track there.
FlatPoint gf_wayPointAt(const AirPath& way, double metres, Lalo origin);

// How far a way's direction turns (radians, signed: positive to the right) over its first `toM`
// metres, metre by metre.
double gf_wayTurnRad(const AirPath& way, double toM);

// Adds a stand to the park airport's list (number = its place) and returns its number.
std::int32_t gf_addParkStand(double lat, double lon, double headingDeg, double radiusMetres);

// Makes KLAX the park airport (elevation 125 ft).
void gf_setKlaxParkAirport();

// A motion test: the engine state reset to the tick `now`, and reset again after the test.
class MotionTest : public ::testing::Test {
  protected:
    void SetUp() override { gf_resetMotionState(now); }
    void TearDown() override { gf_resetMotionState(); }
    const std::int32_t now = 100000;
};

// A motion test at KLAX: KLAX is the park airport as well.
class KlaxMotionTest : public MotionTest {
  protected:
    void SetUp() override {
        MotionTest::SetUp();
        gf_setKlaxParkAirport();
    }
};

}  // namespace mrw::test
