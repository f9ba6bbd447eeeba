// The way in the air down to the touchdown, on approaches that line up with the runway only at the
// last moment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/engine/sim_event_drain.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/engine_lookups.h"
#include "traffic/model/sim_events.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_sample;
using test::gf_sampleAt;

using TouchdownWay = test::KlaxMotionTest;

// An approach whose records come every `seconds` along `approachDeg`, descending at 750 fpm, down to
// the touchdown record at KLAX; the runway (the ground records after it, slowing) runs along
// `runwayDeg`, so the aircraft lines up between its last airborne record and the touchdown.
struct LateLineUp {
    AcCategory category;
    double speedKt;
    double approachDeg, runwayDeg;
    int airborneRecords;
    double seconds;
};

std::vector<PositionSample> lf_lateLineUp(const LateLineUp& a, std::int32_t now) {
    constexpr double kFpm = -750;
    const double legM = a.speedKt * kMetresPerNm / 3600 * a.seconds;
    const auto legTicks = static_cast<std::int32_t>(a.seconds * 100);
    const std::int32_t touchdownDue = now + a.airborneRecords * legTicks;
    PositionSample touchdown = gf_sample(test::kKlaxLat, test::kKlaxLon, touchdownDue, a.speedKt - 10);
    touchdown.trackDeg = a.runwayDeg;
    // Back from the touchdown: the last airborne record on the runway's line, the others on the approach.
    std::vector<PositionSample> samples;
    PositionSample at = gf_sampleAt(touchdown, a.runwayDeg + 180, legM, 0);
    for (int i = 1; i <= a.airborneRecords; ++i) {
        const double aboveFieldFt = -kFpm * i * a.seconds / 60;
        PositionSample s = gf_sample(at.lat, at.lon, touchdownDue - i * legTicks, a.speedKt,
                                     test::kKlaxElevationFt + aboveFieldFt, kFpm);
        s.trackDeg = a.approachDeg;
        samples.push_back(s);
        at = gf_sampleAt(at, a.approachDeg + 180, legM, 0);
    }
    std::reverse(samples.begin(), samples.end());
    samples.push_back(touchdown);
    double speedKt = touchdown.groundSpeedKt;
    for (int i = 1; i <= 5; ++i) {
        speedKt -= 15;
        samples.push_back(gf_sampleAt(samples.back(), a.runwayDeg, speedKt * kMetresPerNm / 3600 * a.seconds,
                                      touchdownDue + i * legTicks, speedKt));
    }
    return samples;
}

// The simulator's report of the aircraft's height above the ground at KLAX (on the ground at or below
// half a foot), drained as the engine drains it.
void lf_reportInRange(const LiveAc& ac) {
    const double height = ac.simPosition.altitudeFt - test::kKlaxElevationFt - ac.staticCgFt;
    gf_postSimEvent({ac.objectId, height <= 0.5 ? 1 : 0, 0, SimEventType::InRange, test::kKlaxElevationFt,
                     std::max(height, 0.0)});
    lf_processSimEvents();
}

// Lined up with the runway at the touchdown: the nose within 10 degrees of the runway's track, and on it,
// within 50 m of its centre line (the line of the ground records through the touchdown record).
TEST_F(TouchdownWay, AnApproachLiningUpLateTouchesDownOnTheRunway) {
    const LateLineUp cases[] = {
        {AcCategory::Large, 140, 260, 250, 30, 4}, {AcCategory::Large, 140, 270, 250, 30, 4},
        {AcCategory::Large, 140, 270, 250, 15, 8}, {AcCategory::Heavy, 150, 235, 250, 30, 4},
        {AcCategory::Light, 80, 270, 250, 30, 4},  {AcCategory::Light, 80, 280, 250, 20, 8},
        {AcCategory::Light, 80, 220, 250, 15, 12},
    };
    for (const LateLineUp& c : cases) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(c.category) << ", approach "
                                          << c.approachDeg << ", records every " << c.seconds << " s");
        SetUp();
        const std::vector<PositionSample> stream = lf_lateLineUp(c, now);
        const PositionSample& touchdown = stream[static_cast<std::size_t>(c.airborneRecords)];
        LiveAc first =
            test::gf_activeAircraft(c.category, stream[0].lat, stream[0].lon, stream[0].altitudeFt);
        first.simPosition.heading = c.approachDeg * kRadPerDeg;
        g_liveAcs.push_back(first);
        LiveAc& ac = g_liveAcs.back();
        gf_setLiveObjectId(ac, 4321);
        ac.samples.assign(stream.begin(), stream.end());
        while (g_engineTick < stream.back().dueTick) {
            ++g_engineTick;
            if (g_engineTick % 20 == 0) lf_reportInRange(ac);
            if (ac.onGroundInSim) break;
            test::gf_updateActive(ac);
        }
        ASSERT_TRUE(ac.onGroundInSim) << "touched down";
        const double offRunwayDeg = gf_wrapPi(ac.simPosition.heading - c.runwayDeg * kRadPerDeg) * kDegPerRad;
        EXPECT_LT(std::fabs(offRunwayDeg), 10.0);
        const Lalo at = gf_lalo(ac.simPosition);
        const double offCentreLineM =
            gf_distanceNm(gf_lalo(touchdown), at) * kMetresPerNm *
            std::sin(gf_bearingRad(gf_lalo(touchdown), at) - c.runwayDeg * kRadPerDeg);
        EXPECT_LT(std::fabs(offCentreLineM), 50.0);
    }
}

}  // namespace
}  // namespace mrw
