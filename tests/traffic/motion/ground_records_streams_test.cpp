// Generated streams whose records lie on the ground, or end there: whatever their speed and
// vertical-rate fields say, they never lift the aircraft off, nor do the samples made up after them.
// Every watched property holds at every tick.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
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
using test::kStartTick;
using test::StreamWriter;

constexpr double kField = test::kKlaxElevationFt;
constexpr double kRunwayDeg = 250;

using GroundRecordsStreams = test::StreamTest;

// Neither a take-off nor a flight: the aircraft never left the ground.
bool lf_neverLeftTheGround(const test::MotionWorld& world) {
    const auto& phases = world.phasesSeen();
    return !phases.contains(FlightPhase::TakeOff) && !phases.contains(FlightPhase::Flying);
}

// An aircraft taxiing across the apron at `taxiKt` for four minutes, its records on the ground every
// 5 s, but their speed fields `fieldKt` and their vertical rates `fpm` (a transponder on the apron
// sending garbage); first standing for `standS` seconds.
struct ApronTaxi {
    AcCategory category;
    double taxiKt, fieldKt, fpm, standS;
};

std::vector<FedSample> lf_apronTaxi(std::uint32_t hexid, const ApronTaxi& t) {
    constexpr double kRecordS = 5;
    std::vector<FedSample> records;
    Lalo at = gf_offset(kKlax, 0, 0.3);
    for (double s = 0; s <= t.standS + 240; s += kRecordS) {
        const bool moving = s > t.standS;
        if (moving) at = gf_offset(at, 90 + (s - t.standS) / 4, t.taxiKt * kRecordS / 3600);
        records.push_back(test::gf_streamRecord(hexid, t.category, s, at, moving ? t.fieldKt : 0, 0,
                                                moving ? t.fpm : 0, 90, "G"));
    }
    return records;
}

// Records on the ground never lift the aircraft off, however fast and steeply climbing their fields
// say it goes (an airliner on the apron once lifted off and climbed to 15,000 ft on them).
TEST_F(GroundRecordsStreams, RecordsOnTheGroundNeverLiftItOff) {
    const ApronTaxi cases[] = {
        {AcCategory::Large, 12, 113, 21248, 0},
        {AcCategory::Large, 15, 160, 1500, 30},
        {AcCategory::Light, 10, 113, 21248, 30},
        {AcCategory::Heavy, 18, 200, 3000, 0},
    };
    std::uint32_t hexid = 0x630101;
    for (const ApronTaxi& c : cases) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(c.category) << ", fields "
                                          << c.fieldKt << " kt, " << c.fpm << " fpm");
        SetUp();
        run(lf_apronTaxi(hexid, c));
        EXPECT_TRUE(lf_neverLeftTheGround(world())) << world().worstCasesText();
        const std::optional<test::Leaving> leaving = world().leaving(hexid++);
        ASSERT_TRUE(leaving);
        EXPECT_TRUE(leaving->onGround);
    }
}

// A light aircraft's short hop from a standing start: it rolls to 70 kt, climbs at 600 fpm to 400 ft
// above the field (lower than a take-off is over by its height), descends onto the runway again and
// rolls out to `lastKt`, where its records end. Records every 3 to 6 s.
std::vector<FedSample> lf_shortHop(std::uint32_t hexid, double lastKt, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, hexid, AcCategory::Light, kStartTick, gf_offset(kKlax, kRunwayDeg + 180, 1),
                   kRunwayDeg, 0, kField);
    w.setNoise(2, 1, 0.5);
    w.setReportPeriod(3, 6);
    w.stand(20, kField);
    w.leg(30, 0, 70, 0, kField);
    w.leg(40, 0, 80, 600, kField);
    w.leg(40, 0, 75, -600, kField);
    w.leg(25, 0, lastKt, 0, kField);
    return feed;
}

// A short hop that lands and rolls out to its last record stays on the ground when its records end:
// its take-off was over when its records came down again (samples made up after them once took it for
// a take-off roll, and it lifted off again at 52-74 kt with no record).
TEST_F(GroundRecordsStreams, AShortHopThatLandedStaysDownWhenItsRecordsEnd) {
    std::uint32_t hexid = 0x630201;
    for (const double lastKt : {15.0, 25.0}) {
        for (const unsigned seed : {1U, 2U}) {
            SCOPED_TRACE(::testing::Message() << "last record " << lastKt << " kt, seed " << seed);
            SetUp();
            run(lf_shortHop(hexid, lastKt, seed));
            EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
            const std::optional<test::Leaving> leaving = world().leaving(hexid++);
            ASSERT_TRUE(leaving);
            EXPECT_TRUE(leaving->onGround);
        }
    }
}

}  // namespace
}  // namespace mrw
