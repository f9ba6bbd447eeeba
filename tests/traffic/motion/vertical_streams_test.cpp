// Generated streams whose records climb or descend faster than the aircraft's category may, then turn
// or wobble: the aircraft, left thousands of feet off them, closes on them at its full step instead of
// holding its height off them, and every watched property holds at every tick.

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
using test::Watched;

class VerticalStreams : public test::StreamTest {};

constexpr double kRecordSeconds = 5;
constexpr double kSpeedKt = 250;
constexpr double kTrackDeg = 270;

// An aircraft flying west at a steady pace far from the park airport, a record every 5 s at each
// height in turn, then level at the last of them for two minutes.
std::vector<FedSample> lf_heightsFeed(std::uint32_t hexid, AcCategory category,
                                      const std::vector<double>& heights) {
    std::vector<FedSample> feed;
    const Lalo start = gf_offset(kKlax, 90, 40);
    const double nmPerRecord = kSpeedKt * kRecordSeconds / 3600;
    std::vector<double> all = heights;
    all.insert(all.end(), 24, heights.back());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const double fpm = i == 0 ? 0.0 : (all[i] - all[i - 1]) * 60 / kRecordSeconds;
        const Lalo at = gf_offset(start, kTrackDeg, nmPerRecord * static_cast<double>(i));
        feed.push_back(test::gf_streamRecord(hexid, category, kRecordSeconds * static_cast<double>(i), at,
                                             kSpeedKt, all[i], fpm, kTrackDeg, "V"));
    }
    return feed;
}

// Records that climb from `fromFt` by `ftPerRecord` for `count` records.
void lf_appendRamp(std::vector<double>& heights, double fromFt, double ftPerRecord, int count) {
    for (int i = 0; i < count; ++i)
        heights.push_back(fromFt + ftPerRecord * i);
}

// A climb-out at 6,000 fpm (an airliner's is 3,600 at most) for two minutes leaves the aircraft
// thousands of feet under its records; where they then dip 200 ft and climb on, it climbs on towards
// them rather than holding its height thousands of feet under them.
TEST_F(VerticalStreams, AClimbFasterThanTheCategoryThatDipsIsFollowedUpThroughTheDip) {
    std::vector<double> heights;
    lf_appendRamp(heights, 4000, 500, 24);  // 4,000 to 15,500 ft
    heights.push_back(heights.back() - 200);
    lf_appendRamp(heights, heights.back() + 150, 150, 6);
    run(lf_heightsFeed(0x7A0001, AcCategory::Large, heights));
    EXPECT_LE(measured(Watched::HeightOffSamples).ticksBeyond, 0) << world().worstCasesText();
}

// A parabola: records up at 12,000 fpm, over the top and down at 12,000 fpm to a slow climb, which an
// airliner at 3,000 fpm cannot follow; over the top it climbs on to the records still above it, and at
// the bottom it descends onto the slowly climbing records left below it, which is no dip in a climb.
TEST_F(VerticalStreams, AParabolaFasterThanTheCategoryIsClosedOnOverTheTopAndAtTheBottom) {
    std::vector<double> heights;
    lf_appendRamp(heights, 20000, 1000, 8);  // up to 27,000 ft
    heights.push_back(27000);
    heights.push_back(26900);
    lf_appendRamp(heights, 25900, -1000, 6);  // down to 20,900 ft
    lf_appendRamp(heights, 20000, 25, 12);    // a slow climb at 300 fpm
    run(lf_heightsFeed(0x7A0002, AcCategory::Heavy, heights));
    EXPECT_LE(measured(Watched::HeightOffSamples).ticksBeyond, 0) << world().worstCasesText();
    EXPECT_LE(measured(Watched::DescentInClimb).ticksBeyond, 0) << world().worstCasesText();
}

// A parabola whose records climb far faster than an airliner, hold their top for two records and drop
// at once: still thousands of feet under the top where it passes the top's record, the aircraft climbs
// on to it until it falls due, and does not turn down towards the next record while its records are
// still up there (it was charged with 4,750 ft under them).
TEST_F(VerticalStreams, ATopLeftBelowIsClosedOnUntilItFallsDue) {
    std::vector<double> heights;
    lf_appendRamp(heights, 20000, 1250, 6);  // up to 26,250 ft at 15,000 fpm
    heights.insert(heights.end(), 2, 26500);
    heights.push_back(21000);
    run(lf_heightsFeed(0x7A0003, AcCategory::Heavy, heights));
    EXPECT_LE(measured(Watched::HeightOffSamples).ticksBeyond, 0) << world().worstCasesText();
}

}  // namespace
}  // namespace mrw
