// Where an aircraft far behind its records is placed again: on the way its records fly into the sample
// it flies to, short of it by the time left, heading along that way. A track field of 0 is no track.

#include <gtest/gtest.h>

#include <optional>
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

using PlacementAtRecords = test::MotionTest;

constexpr double kSpeedKt = 420;
constexpr double kStepM = kSpeedKt * kMetresPerNm / kTicksPerHour;

// A wide-body 100 s behind its records flying 186 degrees at 420 kt, their front due in 1000 ticks, is
// placed again short of it by 1000 ticks at their speed, heading their way: along the front's track
// field, or where it has none (0) the line to the record after it, or with none after it the line to
// it from where the aircraft was. Read as a track due north, a field of 0 put the aircraft 9 km south
// of where its records were, heading north against them.
TEST_F(PlacementAtRecords, AFarLateAircraftIsPlacedOnItsRecordsWayHeadingAlongIt) {
    const PositionSample start = gf_sample(50, 8, now, kSpeedKt, 23000);
    const struct {
        const char* what;
        double frontTrackDeg;
        bool sampleAfter;
        double wantDeg;
    } cases[] = {
        {"no track, a record after it", 0, true, 186},
        {"no track, none after it", 0, false, 186},
        {"a track field", 180, true, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PositionSample front = gf_sampleAt(start, 186, 30000, now + 1000, kSpeedKt, 23000);
        front.trackDeg = c.frontTrackDeg;
        std::vector<PositionSample> samples{front};
        if (c.sampleAfter) {
            PositionSample after = gf_sampleAt(front, 186, 1000 * kStepM, now + 2000, kSpeedKt, 23000);
            after.trackDeg = 0;
            samples.push_back(after);
        }
        LiveAc ac = gf_activeAircraft(AcCategory::Heavy, start.lat, start.lon, 23000);
        ac.simPosition.heading = 186 * kRadPerDeg;
        ac.samples.assign(samples.begin(), samples.end());
        ac.airLegTicks = 1000;
        ac.legRecordStepM = kStepM;
        ac.legLeftM = (kLagBoundTicks + 1000 + 1000) * kStepM;
        ac.keepUpWithRecords();
        ASSERT_EQ(ac.placedAgain, 1);
        const Lalo want = gf_destinationPoint(gf_lalo(front), (c.wantDeg + 180) * kRadPerDeg,
                                              1000 * kStepM * kFeetPerNm / kMetresPerNm);
        EXPECT_LT(gf_distanceNm(gf_lalo(ac.simPosition), want) * kMetresPerNm, 1.0);
        EXPECT_NEAR(gf_wrapPi(ac.simPosition.heading - c.wantDeg * kRadPerDeg) * kDegPerRad, 0, 0.01);
    }
}

}  // namespace
}  // namespace mrw
