// Flights across the 180th meridian, where the longitude jumps from east to west.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;

using Antimeridian = test::MotionTest;

constexpr double kSpeedKt = 250;
constexpr double kAltitudeFt = 11000;
constexpr std::int32_t kSampleTicks = 800;

// Samples every 8 s of a flight at 250 kt from `start`, turning steadily.
std::vector<PositionSample> lf_flight(std::int32_t now, Lalo start, double headingDeg, double turnDegPerS,
                                      int count) {
    std::vector<PositionSample> samples;
    Lalo at = start;
    double heading = headingDeg;
    for (int i = 0; i < count; ++i) {
        PositionSample s =
            gf_sample(at.latitude, at.longitude, now + i * kSampleTicks, kSpeedKt, kAltitudeFt);
        s.trackDeg = gf_wrap2pi(heading * kRadPerDeg) * kDegPerRad;
        samples.push_back(s);
        for (int step = 0; step < kSampleTicks / 10; ++step) {
            heading += turnDegPerS * 0.1;
            at = gf_destinationPoint(at, heading * kRadPerDeg, kSpeedKt * 0.1 / 3600 * kFeetPerNm);
        }
    }
    return samples;
}

// How an aircraft flew a stream: how far it was from each sample after the first when that fell due,
// and at its worst tick how far its step was off the samples' speed (metres) and its nose off its track
// (degrees), and whether it left the globe's longitudes.
struct Flown {
    std::vector<double> missesM;
    double worstStepOffM = 0;
    double worstNoseOffDeg = 0;
    bool offTheGlobe = false;
};

// Flies a large aircraft along the stream from its first sample, heading `headingDeg`, up to its last
// sample.
Flown lf_fly(const std::vector<PositionSample>& stream, double headingDeg) {
    const PositionSample& first = stream.front();
    LiveAc ac = gf_activeAircraft(AcCategory::Large, first.lat, first.lon, kAltitudeFt);
    ac.simPosition.heading = headingDeg * kRadPerDeg;
    ac.heightAboveGround = 2500;
    ac.samples.assign(stream.begin(), stream.end());
    const double stepM = kSpeedKt * kMetresPerNm / kTicksPerHour;
    Flown flown;
    for (std::size_t next = 1; next + 1 < stream.size();) {
        ++g_engineTick;
        const SimPosition before = ac.simPosition;
        test::gf_updateActive(ac);
        const SimPosition& p = ac.simPosition;
        flown.offTheGlobe |= !(std::fabs(p.lon) <= 180.0);
        const double movedM = gf_distanceNm(gf_lalo(before), gf_lalo(p)) * kMetresPerNm;
        flown.worstStepOffM = std::max(flown.worstStepOffM, std::fabs(movedM - stepM));
        const double track = gf_bearingRad(gf_lalo(before), gf_lalo(p));
        flown.worstNoseOffDeg =
            std::max(flown.worstNoseOffDeg, std::fabs(gf_wrapPi(p.heading - track)) * kDegPerRad);
        if (g_engineTick == stream[next].dueTick) {
            flown.missesM.push_back(gf_distanceNm(gf_lalo(p), gf_lalo(stream[next])) * kMetresPerNm);
            ++next;
        }
    }
    return flown;
}

// Across the meridian the aircraft flies as it does anywhere else: as near its samples as the same
// flight half way round the globe (its longitudes 180 degrees off), which never crosses it; a
// straight flight passes each within a few metres.
TEST_F(Antimeridian, AFlightAcrossItFliesAsAnywhereElse) {
    const struct {
        const char* what;
        Lalo start;
        double headingDeg, turnDegPerS;
    } cases[] = {
        {"eastbound", {52.0, 179.94}, 90, 0},
        {"westbound", {52.0, -179.94}, 270, 0},
        {"turning north-west across it", {-41.0, -179.96}, 240, 1.0},
        {"turning south-east across it", {-41.0, 179.95}, 60, 1.5},
    };
    constexpr int kSamples = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::vector<PositionSample> across =
            lf_flight(now, c.start, c.headingDeg, c.turnDegPerS, kSamples);
        ASSERT_GT(std::fabs(across.back().lon - across.front().lon), 180)
            << "the flight crosses the meridian";
        std::vector<PositionSample> elsewhere = across;
        for (PositionSample& s : elsewhere)
            s.lon = s.lon > 0 ? s.lon - 180 : s.lon + 180;
        const Flown flown = lf_fly(across, c.headingDeg);
        SetUp();
        const Flown reference = lf_fly(elsewhere, c.headingDeg);
        EXPECT_FALSE(flown.offTheGlobe);
        // Each tick's step as long as the same flight's elsewhere (a pace retimed to the records
        // varies it alike in both).
        EXPECT_NEAR(flown.worstStepOffM, reference.worstStepOffM,
                    0.05 * kSpeedKt * kMetresPerNm / kTicksPerHour);
        EXPECT_LT(flown.worstNoseOffDeg, 0.5);
        ASSERT_EQ(flown.missesM.size(), reference.missesM.size());
        for (std::size_t i = 0; i < flown.missesM.size(); ++i)
            EXPECT_NEAR(flown.missesM[i], reference.missesM[i], 0.5) << "sample " << i + 1;
        if (c.turnDegPerS == 0) {
            EXPECT_LT(*std::max_element(flown.missesM.begin(), flown.missesM.end()), 5.0);
        }
    }
}

}  // namespace
}  // namespace mrw
