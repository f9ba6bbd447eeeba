// The motion harness over a generated stream whose records come a minute or two apart (a feed that
// reports seldom): the aircraft is created and flies along them. The watched properties are judged by
// the test's row of the figures' table; every other property holds at every tick.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "traffic/motion/motion_figures.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_world.h"
#include "traffic/motion/stream_test_fixture.h"

namespace mrw {
namespace {

using test::FedSample;
using test::gf_offset;
using test::kKlax;
using test::kStartTick;
using test::MotionWorld;
using test::StreamWriter;

using SparseRecordsStreams = test::StreamTest;

// An airliner at 250 kt and 12,000 ft, 30 nm east of KLAX heading north, reported every `minS` to
// `maxS` seconds: six minutes straight, a quarter circle at 1.5 degrees a second, six minutes
// straight. Each record falls due 30 s after it came, before the next one comes: only a lone record
// that waits for the next creates the aircraft.
std::vector<FedSample> lf_sparseRecords(std::uint32_t seed, double minS, double maxS) {
    std::mt19937 random(seed);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, 0x630001, AcCategory::Large, kStartTick, gf_offset(kKlax, 90, 30), 0, 250,
                   12000);
    w.setNoise(10, 2, 1);
    w.setReportPeriod(minS, maxS);
    w.leg(360, 0, 250, 0);
    w.leg(60, 1.5, 250, 0);
    w.leg(360, 0, 250, 0);
    return feed;
}

// Records up to 90 s apart keep it in the simulator from one to the next (its samples made up after
// each runs out last 64 s); further apart, it is removed when they end and created again at the next
// pair. How near it keeps to them (the line between records a minute apart cuts across the turn) is
// the figures'.
TEST_F(SparseRecordsStreams, RecordsMinutesApartCreateTheAircraftAndItFliesAlongThem) {
    const struct {
        double minS, maxS;
        int mostCreated;
    } cases[] = {{60, 90, 1}, {75, 135, 4}};
    test::MotionFigures figures;
    for (const auto& c : cases) {
        for (const std::uint32_t seed : {1U, 2U, 3U}) {
            SCOPED_TRACE(::testing::Message()
                         << "every " << c.minS << " to " << c.maxS << " s, seed " << seed);
            SetUp();
            const MotionWorld& world = runJudgedByFigures(lf_sparseRecords(seed, c.minS, c.maxS));
            figures.add(world);
            EXPECT_GE(world.created(), 1);
            EXPECT_LE(world.created(), c.mostCreated);
            EXPECT_EQ(world.placedAgain(), 0) << world.worstCasesText();
        }
    }
    test::gf_expectFiguresKept(test::gf_testRow(), figures);
}

}  // namespace
}  // namespace mrw
