// A fixed-wing aircraft circling over one spot (a fire-fighter over its fire) whose stream runs out
// when one record is handed on late: the samples made up meanwhile fly straight on where the records
// go on circling.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "support/logged_program_folder.h"
#include "traffic/motion/motion_figures.h"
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

class CirclingRunOutStreams : public test::StreamTest {};

// A fire-fighter's records over its fire (a BE20, flown as a light aircraft): circling at 115-155 kt
// at 8,000 ft, one record every 15-34 s, the track turning 60-120 degrees from one to the next; the
// sixth is handed on 26 s late, the others on time. Seconds from the first record, latitude and
// longitude moved from over the fire to some 20 nm north-east of the park airport.
struct Recorded {
    double s;
    double handedOnS;
    double lat;
    double lon;
    double altitudeFt;
    double speedKt;
    double trackDeg;
};
constexpr Recorded kOverTheFire[] = {
    {1, 1, 34.11492, -116.97178, 8100, 159, 167},     {17, 17, 34.10505, -116.97762, 8000, 151, 247},
    {34, 34, 34.11069, -116.98299, 8100, 113, 38},    {56, 56, 34.10710, -116.97172, 8100, 129, 174},
    {77, 77, 34.10049, -116.98254, 8100, 125, 276},   {111, 137, 34.11621, -116.98870, 8100, 120, 23},
    {140, 140, 34.11301, -116.97384, 8100, 133, 167}, {156, 156, 34.10504, -116.97760, 8200, 122, 251},
    {171, 171, 34.10976, -116.98304, 8000, 114, 16},  {197, 197, 34.10641, -116.97267, 8000, 131, 183},
    {219, 219, 34.09721, -116.98304, 8000, 134, 258}, {236, 236, 34.10042, -116.99453, 8000, 132, 318},
    {253, 253, 34.11036, -116.99764, 8000, 131, 9},   {274, 274, 34.11800, -116.98683, 8100, 136, 85},
    {297, 297, 34.11058, -116.97295, 8200, 146, 145}, {322, 322, 34.09672, -116.98391, 8100, 156, 194},
};

std::vector<FedSample> lf_overTheFireFeed(std::uint32_t hexid) {
    const Lalo from{34.11, -116.98};
    const Lalo to = gf_offset(kKlax, 45, 20);
    std::vector<FedSample> feed;
    for (const Recorded& r : kOverTheFire) {
        const Lalo at = test::gf_moved({r.lat, r.lon}, from, to);
        FedSample fed = test::gf_streamRecord(hexid, AcCategory::Light, r.handedOnS, at, r.speedKt,
                                              r.altitudeFt, 0, r.trackDeg, "F");
        fed.lateTicks = static_cast<std::int32_t>(std::lround((r.handedOnS - r.s) * 100));
        feed.push_back(fed);
    }
    return feed;
}

// Its stream run out when that record comes late, the aircraft flies straight on along made-up
// samples; the late record and every one after it lie behind that way, and the aircraft, which does
// not turn back to a record behind its made-up way, flies on away from its circling records until its
// stream expires (here 4.2 km past a due record; on the whole recording 6 km past one and 4-7 km
// beyond the newest). Taking those records instead leaves it so far behind them that the lag bound
// places it again (4.5 km here; more placements on the gliders' and the KLAX recordings too), and so
// do made-up samples that turn on as the records turned (3.4 km). Until the lag on records circling
// this tightly is kept without a jump, this property breaks: its row of the figures counts how far.
TEST_F(CirclingRunOutStreams, AnOrbitWhoseStreamRunsOutKeepsNearItsRecords) {
    const mrwtest::LoggedProgramFolder folder;
    test::MotionWorld world(test::kKlaxElevationFt);
    test::gf_judgeByFigures(world);
    world.run(lf_overTheFireFeed(0x7C0101), test::kRunOnTicks);
    test::gf_expectNoFailures(world, folder.logText());
    EXPECT_EQ(world.removed(), world.created()) << "every aircraft leaves when its stream has ended";
    std::printf("%s", world.worstCasesText().c_str());
    test::gf_expectFiguresKept(test::gf_testRow(), test::gf_figuresOf(world));
}

}  // namespace
}  // namespace mrw
