// Records that slow far faster than the aircraft's category may (a zero-g flight pulling up): the
// aircraft slows as fast as it may, and is faster than its records meanwhile. Its speed is judged over
// the last second, as its speed step is: a tick's own move, from position to position, is micrometres
// shorter than its step where the way bends at the end of a leg, and read alone it would take the
// aircraft for slowing less than it does.

#include <gtest/gtest.h>

#include <vector>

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

class HardSlowingStreams : public test::StreamTest {};

// A zero-g flight's records (an A310, flown as a heavy airliner) over one parabola: level at 20,000 ft
// and 450 kt, pulled up to 27,200 ft slowing to 230 kt in 16 s (about six times a heavy airliner's
// deceleration), over the top and down to 450 kt again. Seconds, latitude and longitude moved from over
// the sea to some 30 nm south of the park airport.
struct Recorded {
    double s;
    double lat;
    double lon;
    double altitudeFt;
    double fpm;
    double speedKt;
    double trackDeg;
};
constexpr Recorded kParabola[] = {
    {0, 48.36337, -2.96272, 20025, 64, 453, 339},       {5, 48.37262, -2.96821, 20050, 64, 457, 338},
    {11, 48.38516, -2.97575, 26275, 2112, 468, 338},    {21, 48.40489, -2.98744, 26275, 19968, 424, 339},
    {28, 48.41572, -2.99377, 26275, 19968, 322, 339},   {37, 48.42599, -2.99913, 27200, 16640, 232, 342},
    {47, 48.43648, -3.00427, 26625, -3136, 232, 342},   {50, 48.43956, -3.00584, 26625, -8768, 230, 342},
    {57, 48.44645, -3.00924, 21350, -21312, 230, 342},  {60, 48.44971, -3.01082, 21350, -21312, 272, 342},
    {70, 48.46498, -3.01820, 20850, -14208, 417, 343},  {80, 48.48422, -3.02744, 20025, 704, 450, 342},
    {83, 48.49040, -3.03054, 20025, 768, 446, 342},     {88, 48.50017, -3.03519, 20025, 768, 446, 342},
    {96, 48.51581, -3.04292, 20025, 320, 444, 342},     {101, 48.52540, -3.04769, 20025, 192, 446, 342},
    {109, 48.54104, -3.05557, 20025, 192, 446, 340},
};

std::vector<FedSample> lf_parabolaFeed(std::uint32_t hexid) {
    const Lalo from{48.36337, -2.96272};
    const Lalo to = gf_offset(kKlax, 180, 30);
    std::vector<FedSample> feed;
    for (const Recorded& r : kParabola) {
        const Lalo at = test::gf_moved({r.lat, r.lon}, from, to);
        feed.push_back(test::gf_streamRecord(hexid, AcCategory::Heavy, r.s, at, r.speedKt, r.altitudeFt, r.fpm,
                                             r.trackDeg, "Z"));
    }
    return feed;
}

TEST_F(HardSlowingStreams, AnAircraftSlowingAsFastAsItMayIsNotChargedForItsRecordsSlowingFaster) {
    run(lf_parabolaFeed(0x600901));
    EXPECT_LE(measured(Watched::AirSpeedRatio).value, 1.3) << world().worstCasesText();
}

}  // namespace
}  // namespace mrw
