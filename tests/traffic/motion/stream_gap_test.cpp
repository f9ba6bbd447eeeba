// Generated streams whose records pause and then come again: the samples made up meanwhile hold what
// the records flew, since the stream may only pause, and every watched property holds at every tick.

#include <gtest/gtest.h>

#include <cstdint>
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

class StreamGaps : public test::StreamTest {};

constexpr double kRecordSeconds = 5;

// An airliner flying west towards the park airport at 160 kt from 9.5 nm east of it, a record every
// 5 s: it descends at 800 fpm from 2,600 to 1,700 ft (which makes it an approach), then holds 1,700 ft;
// after `levelBefore` level records its records pause for `gapSeconds` and then come on, level, for a
// minute.
std::vector<FedSample> lf_levelGapFeed(std::uint32_t hexid, int levelBefore, double gapSeconds) {
    constexpr double kSpeedKt = 160;
    constexpr double kTrackDeg = 270;
    const Lalo start = gf_offset(kKlax, 90, 9.5);
    std::vector<FedSample> feed;
    const auto record = [&](double seconds, double altitudeFt, double fpm) {
        const Lalo at = gf_offset(start, kTrackDeg, kSpeedKt * seconds / 3600);
        feed.push_back(
            test::gf_streamRecord(hexid, AcCategory::Large, seconds, at, kSpeedKt, altitudeFt, fpm, kTrackDeg, "G"));
    };
    double seconds = 0;
    for (int i = 0; i < 14; ++i, seconds += kRecordSeconds)
        record(seconds, 2600 - 800 * seconds / 60, -800);
    for (int i = 0; i < levelBefore; ++i, seconds += kRecordSeconds)
        record(seconds, 1700, 0);
    seconds += gapSeconds - kRecordSeconds;
    for (int i = 0; i < 12; ++i, seconds += kRecordSeconds)
        record(seconds, 1700, 0);
    return feed;
}

// On an approach whose records have levelled off, a 42-s pause in them is no descent: the samples made
// up meanwhile hold the records' height, and the aircraft meets the next record at it (made up at an
// approach's descent, it was 350 ft under the level records when they came again).
TEST_F(StreamGaps, APauseInLevelRecordsOnAnApproachHoldsTheirHeight) {
    run(lf_levelGapFeed(0x7B0001, 6, 42));
    EXPECT_LE(measured(test::Watched::HeightOffSamples).value, 150);
}

}  // namespace
}  // namespace mrw
