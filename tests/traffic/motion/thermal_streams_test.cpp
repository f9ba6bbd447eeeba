// Generated streams of records that climb in circles tighter than the aircraft's category turns (a
// glider in a thermal, a fire-fighter climbing over its drop): the aircraft flies wider circles than
// its records, and far outside them it lies nearest a record, as near the leg to it as the leg from it.
// Its height is judged on the leg it flies, and keeps to that leg's records.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "traffic/model/angles_and_positions.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/motion/motion_world.h"
#include "traffic/motion/stream_test_fixture.h"

namespace mrw {
namespace {

using test::FedSample;
using test::gf_offset;
using test::kKlax;
using test::Watched;

struct Thermal {
    double speedKt;
    double lapSeconds;
    int recordsPerLap;
    double fpm;
    int laps;
};

// A case is shown by its circle.
void PrintTo(const Thermal& thermal, std::ostream* out) {
    *out << thermal.speedKt << " kt, " << thermal.lapSeconds << " s a lap, " << thermal.laps << " laps";
}

class ThermalStreams : public test::StreamTest, public ::testing::WithParamInterface<Thermal> {};

// Records round a circle far from the park airport that drifts east with the wind, evenly spaced,
// climbing steadily from 5,000 ft for its laps, then flying on straight and level for a minute.
std::vector<FedSample> lf_thermalFeed(std::uint32_t hexid, const Thermal& thermal) {
    std::vector<FedSample> feed;
    constexpr double kWindKt = 8;
    const Lalo start = gf_offset(kKlax, 90, 40);
    const double circumferenceNm = thermal.speedKt * thermal.lapSeconds / 3600;
    const double radiusNm = circumferenceNm / (2 * kPi);
    const double stepSeconds = thermal.lapSeconds / thermal.recordsPerLap;
    const int count = thermal.laps * thermal.recordsPerLap;
    double altitudeFt = 5000;
    for (int i = 0; i <= count; ++i) {
        const double seconds = stepSeconds * i;
        const double bearingDeg = 360.0 * i / thermal.recordsPerLap;
        const Lalo centre = gf_offset(start, 90, kWindKt * seconds / 3600);
        altitudeFt = 5000 + thermal.fpm * seconds / 60;
        // Flying clockwise round the centre, the track is the bearing from it turned a right angle.
        feed.push_back(test::gf_streamRecord(hexid, AcCategory::Light, seconds,
                                             gf_offset(centre, bearingDeg, radiusNm), thermal.speedKt,
                                             altitudeFt, thermal.fpm, bearingDeg + 90, "T"));
    }
    const Lalo from = gf_lalo(feed.back().sample);
    const double trackDeg = 360.0 * count / thermal.recordsPerLap + 90;
    for (int i = 1; i <= 6; ++i) {
        const double seconds = stepSeconds * count + 10.0 * i;
        feed.push_back(test::gf_streamRecord(hexid, AcCategory::Light, seconds,
                                             gf_offset(from, trackDeg, thermal.speedKt * 10.0 * i / 3600),
                                             thermal.speedKt, altitudeFt, 0, trackDeg, "T"));
    }
    return feed;
}

// Climbing turns of 60 s a lap at fire-fighters' speeds, 3 records a lap, climbing 500 to 670 ft from
// record to record: the aircraft turns wider than its records, and passing wide of a record it climbs
// on towards the next one. Judged on the leg to that record it was charged with up to 300 ft above its
// records for up to 7 s. The stream's speed along its circles is another property's concern: only
// the height is judged here.
TEST_P(ThermalStreams, AClimbInCirclesTighterThanTheCategoryTurnsIsJudgedOnTheLegFlown) {
    runOnly(lf_thermalFeed(0x7C0001, GetParam()));
    EXPECT_LE(measured(Watched::HeightOffSamples).ticksBeyond, 0) << world().worstCasesText();
    EXPECT_LE(measured(Watched::DescentInClimb).ticksBeyond, 0) << world().worstCasesText();
}

INSTANTIATE_TEST_SUITE_P(Circles, ThermalStreams,
                         ::testing::Values(Thermal{150, 60, 3, 2000, 1}, Thermal{140, 60, 3, 1500, 1},
                                           Thermal{120, 60, 3, 1500, 2}));

}  // namespace
}  // namespace mrw
