// Generated streams of the traffic that once took aircraft out of their envelope in one phase or
// another: under the ground, down short of the runway, onto the ground in a dive and a bank. Every
// watched property holds at every tick, and the aircraft never goes under the ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/motion/motion_world.h"
#include "traffic/motion/stream_test_fixture.h"

namespace mrw {
namespace {

using test::FedSample;
using test::gf_offset;
using test::kKlax;
using test::MotionWorld;
using test::StreamWriter;
using test::Watched;

constexpr double kField = test::kKlaxElevationFt;
using test::kRunOnTicks;
using test::kStartTick;
// The deepest an aircraft may be under the ground while the simulator has not yet reported it there
// (its in-range reports come every 20 ticks).
constexpr double kDeepestUnderGroundFt = 1;

class EnvelopeStreams : public test::StreamTest {
  protected:
    // Runs the feed over the park airport's ground: every property holds, the aircraft never goes under
    // the ground and leaves when its stream has ended.
    const MotionWorld& run(const std::vector<FedSample>& feed) {
        const MotionWorld& world = runOverTheGround(feed);
        test::gf_expectNoFailures(world, log());
        EXPECT_EQ(world.removed(), world.created());
        return world;
    }
    // Runs the feed and holds the aircraft only to the ground: records whose fields or heights the
    // feed broke are read elsewhere, and until that reading mends them the other properties may fail.
    const MotionWorld& runOverTheGround(const std::vector<FedSample>& feed) {
        const MotionWorld& world = runOnly(feed);
        EXPECT_EQ(log().find("updateLiveAc: "), std::string::npos) << log();
        EXPECT_EQ(world.worst(Watched::UnderGround).ticksBeyond, 0) << world.worstCasesText();
        EXPECT_GE(world.lowestHeightFt(), -kDeepestUnderGroundFt) << world.worstCasesText();
        EXPECT_GT(world.created(), 0);
        return world;
    }
};

FedSample lf_record(std::uint32_t hexid, AcCategory category, double seconds, Lalo at, double speedKt,
                    double altitudeFt, double fpm, double trackDeg) {
    return test::gf_streamRecord(hexid, category, seconds, at, speedKt, altitudeFt, fpm, trackDeg, "E");
}

// An airliner landed and parked, whose records go on creeping 2 to 30 m apart every 5 s with the
// speed field of its roll-out left in them (135 kt): whatever its take-off from there makes of them, it
// never goes under the ground.
TEST_F(EnvelopeStreams, AParkedAirlinerWithAStaleSpeedFieldStaysOnTheGround) {
    for (const bool straight : {false, true}) {
        for (const int count : {40, 120}) {
            SCOPED_TRACE(::testing::Message() << count << " records" << (straight ? " in a line" : ""));
            SetUp();
            std::mt19937 random(11);
            std::uniform_real_distribution<double> creep(2, 30);
            std::uniform_real_distribution<double> bearing(0, 360);
            std::vector<FedSample> feed;
            Lalo at = gf_offset(kKlax, 200, 0.6);
            for (int i = 0; i < count; ++i) {
                feed.push_back(lf_record(0x610001, AcCategory::Large, 5.0 * i, at, 135, 0, 0, 0));
                at = gf_offset(at, straight ? 250 : bearing(random), creep(random) / kMetresPerNm);
            }
            runOverTheGround(feed);
        }
    }
}

// A twin circling 650 ft above the field into a strong wind, its speed over the ground swinging
// between 20 and 70 kt, its records taken as the feed takes them: that high, its records under 35 kt
// stay in the air, and every property holds.
TEST_F(EnvelopeStreams, ATwinCirclingSlowlyOverTheFieldStaysAboveTheGround) {
    for (const std::uint32_t seed : {1U, 2U}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SetUp();
        std::mt19937 random(seed);
        std::vector<FedSample> feed;
        StreamWriter w(random, feed, 0x610101, AcCategory::Light, kStartTick, gf_offset(kKlax, 30, 2), 0, 80,
                       kField + 650);
        w.setNoise(10, 2, 2);
        w.setReportPeriod(4, 8);
        w.setAsTheFeedTakesThem(true);
        for (int turn = 0; turn < 8; ++turn) {
            w.leg(40, 4.5, 20, 0);
            w.leg(40, 4.5, 70, 0);
        }
        run(feed);
    }
}

// An airliner on a 3-degree final at 140 kt (750 fpm), reported every 4 s down to 275 ft above the
// field, touching down at the park airport's point 22 s later and braking to taxi speed, reported every
// 5 s from 4 s after its touchdown. Its records are handed on later and later, up to `lateS`, and
// stamped on receipt (as a peer that hands RealTraffic's records on stamps them).
void lf_finalStampedOnReceipt(std::vector<FedSample>& feed, std::uint32_t hexid, double lateS) {
    constexpr double kKt = 140;
    constexpr double kCourseDeg = 250;
    constexpr double kFpm = 750;
    constexpr double kTouchdownS = 160;
    constexpr double kBrakingKtPerS = 3;
    constexpr double kTaxiKt = 15;
    const auto paceKt = [&](double s) {
        return s <= kTouchdownS ? kKt : std::max(kKt - kBrakingKtPerS * (s - kTouchdownS), kTaxiKt);
    };
    const auto pastNm = [&](double s) {
        if (s <= kTouchdownS) return -(kTouchdownS - s) * kKt / 3600;
        const double brakingS = std::min(s - kTouchdownS, (kKt - kTaxiKt) / kBrakingKtPerS);
        return (kKt + paceKt(kTouchdownS + brakingS)) / 2 * brakingS / 3600 +
               (s - kTouchdownS - brakingS) * kTaxiKt / 3600;
    };
    const auto add = [&](double s) {
        const bool airborne = s < kTouchdownS;
        const double late = lateS * std::min(s / kTouchdownS, 1.0);
        feed.push_back(lf_record(hexid, AcCategory::Large, s + late, gf_offset(kKlax, kCourseDeg, pastNm(s)),
                                 paceKt(s), airborne ? kField + kFpm * (kTouchdownS - s) / 60 : 0,
                                 airborne ? -kFpm : 0, kCourseDeg));
    };
    const double lastAirborneS = kTouchdownS - 275 / kFpm * 60;
    for (double s = std::fmod(lastAirborneS, 4); s <= lastAirborneS + 1e-9; s += 4)
        add(s);
    for (double s = kTouchdownS + 4; s <= kTouchdownS + 90; s += 5)
        add(s);
}

// Ahead of records handed on late, an approach holds the height of its records, down to the last
// airborne one, rather than descending into the ground short of the runway: it touches down where its
// records do.
TEST_F(EnvelopeStreams, AnApproachAheadOfLateRecordsTouchesDownWhereTheyDo) {
    for (const double lateS : {0.0, 10.0, 18.0}) {
        SCOPED_TRACE(::testing::Message() << "handed on up to " << lateS << " s late");
        SetUp();
        std::vector<FedSample> feed;
        lf_finalStampedOnReceipt(feed, 0x610201, lateS);
        const MotionWorld& world = run(feed);
        EXPECT_EQ(world.landings(), 1) << world.worstCasesText();
        EXPECT_LE(world.worst(Watched::TouchdownMiss).value, 150) << world.worstCasesText();
    }
}

// Records without a runway position: an airliner's last airborne record 400 ft above the field on its
// final at 140 kt, then none for 40 s, then records at 15 kt on a taxiway 150 m beside the runway, 1.2
// km past the touchdown point, every 5 s along it. The aircraft comes down once, near where its records
// say it did, and never under the ground.
TEST_F(EnvelopeStreams, ALandingWithoutRunwayRecordsComesDownOnceAndNeverUnderTheGround) {
    constexpr double kCourseDeg = 250;
    std::vector<FedSample> feed;
    const std::uint32_t hexid = 0x610301;
    for (double s = 0; s <= 60; s += 4) {
        const double aboveFt = 400 + 750 * (60 - s) / 60;
        const Lalo at = gf_offset(kKlax, kCourseDeg + 180, 140 * (92 - s) / 3600);
        feed.push_back(lf_record(hexid, AcCategory::Large, s, at, 140, kField + aboveFt, -750, kCourseDeg));
    }
    const Lalo taxiway = gf_offset(gf_offset(kKlax, kCourseDeg, 1.2 / 1.852), kCourseDeg - 90, 0.15 / 1.852);
    for (double s = 100; s <= 180; s += 5)
        feed.push_back(lf_record(hexid, AcCategory::Large, s,
                                 gf_offset(taxiway, kCourseDeg, 15 * (s - 100) / 3600), 15, 0, 0,
                                 kCourseDeg));
    const MotionWorld& world = runOverTheGround(feed);
    EXPECT_EQ(world.landings(), 1);
}

}  // namespace
}  // namespace mrw
