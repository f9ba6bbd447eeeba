// The motion harness over generated streams, one pattern of real traffic each that a fault of the
// motion was once traced to: every watched property holds at every tick, and each pattern's own
// expectation besides.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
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

class GeneratedStreams : public test::StreamTest {};

FedSample lf_record(std::uint32_t hexid, AcCategory category, double seconds, Lalo at, double speedKt,
                    double altitudeFt, double fpm, double trackDeg) {
    return test::gf_streamRecord(hexid, category, seconds, at, speedKt, altitudeFt, fpm, trackDeg, "T");
}

// An airliner on a straight final at 145 kt and 800 fpm down from 2,225 ft, reported every 8 s to its
// last airborne record 325 ft above the field; its first ground record comes `gapS` after that one,
// as it rolls out from its touchdown (at the park airport, 24 s after the last airborne record) to
// 15 kt, then records every 5 s for 90 s. Its speed fields are `fieldScale` times the pace of its
// positions.
struct LateFinal {
    AcCategory category;
    double fieldScale;
    double gapS;
};

void lf_lateFinal(std::vector<FedSample>& feed, std::uint32_t hexid, const LateFinal& c) {
    constexpr double kPaceKt = 145;
    constexpr double kCourseDeg = 250;
    constexpr double kFpm = 800;
    constexpr double kBrakingKtPerS = 3.5;
    constexpr double kTaxiKt = 15;
    const double lastAirborneFt = kField + 325;
    const double lastAirborneS = (2225 - lastAirborneFt) / kFpm * 60;
    const double touchdownS = lastAirborneS + 24;
    // Nautical miles past the touchdown point, and the pace, at a time.
    const auto paceKt = [&](double s) {
        return s <= touchdownS ? kPaceKt : std::max(kPaceKt - kBrakingKtPerS * (s - touchdownS), kTaxiKt);
    };
    const auto pastNm = [&](double s) {
        if (s <= touchdownS) return -(touchdownS - s) * kPaceKt / 3600;
        const double brakingS = std::min(s - touchdownS, (kPaceKt - kTaxiKt) / kBrakingKtPerS);
        const double brakingNm = (kPaceKt + paceKt(touchdownS + brakingS)) / 2 * brakingS / 3600;
        return brakingNm + (s - touchdownS - brakingS) * kTaxiKt / 3600;
    };
    const auto add = [&](double s, bool airborne) {
        const Lalo at = gf_offset(kKlax, kCourseDeg, pastNm(s));
        feed.push_back(lf_record(hexid, c.category, s, at, c.fieldScale * paceKt(s),
                                 airborne ? 2225 - kFpm * s / 60 : 0, airborne ? -kFpm : 0, kCourseDeg));
    };
    for (double s = std::fmod(lastAirborneS, 8); s <= lastAirborneS + 1e-9; s += 8)
        add(s, true);
    for (double s = lastAirborneS + c.gapS; s <= lastAirborneS + c.gapS + 90; s += 5)
        add(s, false);
}

// Coverage often ends low on final, and the records' speed fields may say far less than their
// positions' pace: the aircraft lands where its records touch down, soon after them, and stays down.
TEST_F(GeneratedStreams, ALateFinalLandsWhereItsRecordsTouchDown) {
    const LateFinal cases[] = {
        {AcCategory::Heavy, 0.5, 15},   // ground records at half the pace, soon after the last airborne
        {AcCategory::Large, 0.75, 43},  // three quarters of the pace, 43 s later
        {AcCategory::Large, 1.0, 43},
    };
    for (const LateFinal& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed fields at " << c.fieldScale << " of the pace, ground "
                                          << c.gapS << " s after the last airborne record");
        SetUp();
        std::vector<FedSample> feed;
        lf_lateFinal(feed, 0x600001, c);
        run(feed);
        EXPECT_EQ(world().landings(), 1);
        EXPECT_LE(measured(Watched::TouchdownMiss).value, 300) << world().worstCasesText();
        EXPECT_EQ(world().phasesSeen().count(FlightPhase::TakeOff), 0U) << "it took off again";
        const std::optional<test::Leaving> left = world().leaving(0x600001);
        ASSERT_TRUE(left.has_value());
        EXPECT_TRUE(left->onGround);
    }
}

// A glider thermalling in circles of 180 m at 50 kt, climbing, reported every 8 s; a hole in the
// coverage is coasted straight on for 150 s, and the next record corrects the position by 4 km.
TEST_F(GeneratedStreams, AThermallingGliderStaysNearItsNewestRecord) {
    for (const std::uint32_t seed : {1U, 2U}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SetUp();
        std::mt19937 random(seed);
        std::vector<FedSample> feed;
        constexpr double kKt = 50;
        const double turnDegPerS = kKt * kMetresPerNm / 3600 / 180 * kDegPerRad;
        StreamWriter w(random, feed, 0x600101, AcCategory::Light, kStartTick, gf_offset(kKlax, 40, 12), 90,
                       kKt, 4000);
        w.setNoise(15, 2, 3);
        w.setReportPeriod(8, 8);
        w.leg(180, turnDegPerS, kKt, 300);
        w.setCoasting(true);
        w.leg(150, turnDegPerS, kKt, 300);
        w.setCoasting(false);
        w.leg(120, turnDegPerS, kKt, 300);
        w.leg(60, 0, kKt, -300);
        run(feed);
        EXPECT_LE(measured(Watched::FarFromNewestRecord).value, 3) << world().worstCasesText();
        EXPECT_EQ(world().landings(), 0);
    }
}

// An airliner at FL380 and 450 kt whose next record jumps 16 nm in one second and says 50 kt (a
// spoofed position); its records go on from there at 450 kt.
TEST_F(GeneratedStreams, AJumpOfSixteenMilesInOneSecondLeavesNoAircraftBehind) {
    std::mt19937 random(3);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, 0x600201, AcCategory::Large, kStartTick, gf_offset(kKlax, 120, 30), 300, 450,
                   38000);
    w.setNoise(20, 2, 1);
    w.setReportPeriod(4, 8);
    w.leg(120, 0, 450, 0);
    w.jump(30, 16);
    w.setQuirks({StreamWriter::speed(50)});
    w.leg(180, 0, 450, 0);
    run(feed);
    EXPECT_LE(measured(Watched::BehindSamples).value, 120) << world().worstCasesText();
    EXPECT_LE(measured(Watched::FarFromNewestRecord).value, 3) << world().worstCasesText();
}

// An SR22 cruising at a steady 178 kt, reported every 20 s, every other record handed on 6 s late.
TEST_F(GeneratedStreams, ASteadyCruiseIsFlownAtASteadySpeed) {
    for (const std::uint32_t seed : {1U, 2U}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SetUp();
        std::mt19937 random(seed);
        std::vector<FedSample> feed;
        StreamWriter w(random, feed, 0x600301, AcCategory::Light, kStartTick, gf_offset(kKlax, 200, 20), 30,
                       178, 6500);
        w.setNoise(15, 1, 1);
        w.setReportPeriod(20, 20);
        std::vector<StreamWriter::Quirk> quirks;
        for (int i = 0; i < 40; ++i)
            quirks.push_back(i % 2 == 1 ? StreamWriter::late(6) : StreamWriter::Quirk{});
        w.setQuirks(quirks);
        w.leg(600, 0, 178, 0);
        run(feed);
        EXPECT_LT(measured(Watched::SpeedSwing).value, 0.10) << world().worstCasesText();
    }
}

// Fast types the aircraft data does not name (taken as light aircraft), their speed fields matching
// their positions' pace: a BE20 at 285 kt and a PA46 at 330 kt, straight, a gentle turn, straight.
TEST_F(GeneratedStreams, FastLightTypesKeepPaceWithTheirRecords) {
    for (const double kt : {285.0, 330.0}) {
        SCOPED_TRACE(::testing::Message() << kt << " kt");
        SetUp();
        std::mt19937 random(4);
        std::vector<FedSample> feed;
        StreamWriter w(random, feed, 0x600401, AcCategory::Light, kStartTick, gf_offset(kKlax, 300, 25), 120,
                       kt, 25000);
        w.setNoise(15, 2, 1);
        w.setReportPeriod(4, 8);
        w.leg(120, 0, kt, 0);
        w.leg(60, 0.5, kt, 0);
        w.leg(120, 0, kt, 0);
        run(feed);
        EXPECT_LT(world().fidelity().medianFromSampleM, 300) << world().worstCasesText();
        EXPECT_LE(measured(Watched::AirSpeedRatio).value, 1.3) << world().worstCasesText();
    }
}

// A calibration King Air at 164 kt descending over the park airport to two records just below the
// field's elevation (still airborne), then climbing away, turning back and on, reported every 5 s,
// its track fields rotated from the bearing of its positions. It flies a low pass, not a touchdown.
TEST_F(GeneratedStreams, ALowPassWithRotatedTracksStaysNearItsRecordsAndNeverTouchesDown) {
    for (const double rotationDeg : {0.0, 100.0, -100.0}) {
        SCOPED_TRACE(::testing::Message() << "tracks rotated " << rotationDeg << " deg");
        SetUp();
        std::mt19937 random(5);
        std::vector<FedSample> feed;
        constexpr double kKt = 164;
        StreamWriter w(random, feed, 0x600501, AcCategory::Light, kStartTick, gf_offset(kKlax, 70, 4.5), 250,
                       kKt, kField + 1500);
        w.setNoise(10, 2, 1);
        w.setReportPeriod(5, 5);
        w.setTrackOffset(rotationDeg);
        w.leg(1515.0 / 1000 * 60, 0, kKt, -1000);  // to 15 ft below the field
        w.leg(10, 0, kKt, 0);
        w.leg(60, 0, kKt, 1500);
        w.leg(60, 3, kKt, 0);
        w.leg(60, 0, kKt, 0);
        run(feed);
        EXPECT_EQ(world().landings(), 0);
        EXPECT_LT(world().fidelity().medianOffTrackM, 100) << world().worstCasesText();
    }
}

// Records that end as the aircraft climbs away from the runway: made-up samples climb on, whether the
// aircraft is still on the ground in its rotation or has lifted off; it leaves in the air.
TEST_F(GeneratedStreams, RecordsEndingInAClimbFromTheRunwayAreFlownOnUpwards) {
    enum class Pattern { TouchAndGo, TakeOff };
    const struct {
        Pattern pattern;
        double climbS;  // from the runway to the end of its records, reported every 2 s
    } cases[] = {{Pattern::TouchAndGo, 9}, {Pattern::TakeOff, 3}, {Pattern::TakeOff, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.pattern == Pattern::TakeOff ? "take-off" : "touch-and-go")
                                          << ", " << c.climbS << " s of climb");
        SetUp();
        std::mt19937 random(6);
        std::vector<FedSample> feed;
        const bool takeOff = c.pattern == Pattern::TakeOff;
        StreamWriter w(random, feed, 0x600601, AcCategory::Large, kStartTick,
                       takeOff ? gf_offset(kKlax, 250, 1) : gf_offset(kKlax, 70, 140 * 85.0 / 3600),
                       takeOff ? 70 : 250, takeOff ? 0 : 140, takeOff ? 0 : kField + 1000);
        w.setNoise(5, 1, 1);
        w.setReportPeriod(2, 2);
        if (takeOff) {
            w.stand(10, kField);
            w.leg(40, 0, 150, 0, kField);
        } else {
            w.leg(85, 0, 135, -700, kField);
            w.leg(10, 0, 130, 0, kField);
        }
        w.leg(c.climbS, 0, 155, 1500, kField);
        ASSERT_TRUE(feed.back().sample.airborne);
        const double lastRecordFt = feed.back().sample.altitudeFt - kField;
        run(feed);
        const std::optional<test::Leaving> left = world().leaving(0x600601);
        ASSERT_TRUE(left.has_value());
        EXPECT_FALSE(left->onGround) << "it rolled on instead of climbing out";
        EXPECT_GT(left->heightFt, lastRecordFt);
    }
}

// A light aircraft taxies onto the runway at 15 kt and stands there (its last two ground records at
// one spot, their speed fields `standingKt`: the feed may leave a taxi speed in them); the feed's next
// record is already airborne, `gapS` later and `rollM` on, 300 ft or more above the field at 65 kt,
// and it climbs on at 70 to 80 kt, reported every 10 to 20 s. It rolls to its lift-off speed and
// climbs to its records, keeping near their times; it does not crawl into the air.
struct StandingStart {
    double gapS;
    double rollM;
    double firstAboveFieldFt;
    double standingKt;
};

void lf_standingStart(std::vector<FedSample>& feed, std::uint32_t hexid, const StandingStart& c) {
    constexpr double kCourseDeg = 250;
    constexpr double kTaxiKt = 15;
    const AcCategory light = AcCategory::Light;
    const Lalo entry = gf_offset(kKlax, kCourseDeg + 180, 0.8);
    const auto along = [&](double nm) { return gf_offset(entry, kCourseDeg, nm); };
    // Onto the runway, 15 kt for 30 s, to its holding spot, where it stands for 20 s.
    for (double s = 0; s <= 30; s += 6)
        feed.push_back(lf_record(hexid, light, s, along(kTaxiKt * s / 3600), s < 30 ? kTaxiKt : c.standingKt,
                                 0, 0, kCourseDeg));
    const double standNm = kTaxiKt * 30 / 3600;
    feed.push_back(lf_record(hexid, light, 50, along(standNm), c.standingKt, 0, 0, kCourseDeg));
    // Airborne from the first record on: seconds after the standing record, metres on, ft above the
    // field, kt.
    const struct {
        double s, m, ft, kt;
    } climb[] = {{c.gapS, c.rollM, c.firstAboveFieldFt, 65},
                 {c.gapS + 10, c.rollM + 10 * 69 * kMetresPerNm / 3600, c.firstAboveFieldFt + 175, 69},
                 {c.gapS + 30, c.rollM + 30 * 72 * kMetresPerNm / 3600, c.firstAboveFieldFt + 350, 75},
                 {c.gapS + 50, c.rollM + 50 * 73 * kMetresPerNm / 3600, c.firstAboveFieldFt + 625, 74},
                 {c.gapS + 70, c.rollM + 70 * 75 * kMetresPerNm / 3600, c.firstAboveFieldFt + 975, 80},
                 {c.gapS + 90, c.rollM + 90 * 77 * kMetresPerNm / 3600, c.firstAboveFieldFt + 1300, 80}};
    for (const auto& r : climb)
        feed.push_back(lf_record(hexid, light, 50 + r.s, along(standNm + r.m / kMetresPerNm), r.kt,
                                 kField + r.ft, 1000, kCourseDeg));
}

TEST_F(GeneratedStreams, AStandingLightAircraftWhoseNextRecordIsAirborneRollsToLiftOff) {
    const StandingStart cases[] = {
        {23, 800, 300, 0}, {20, 800, 325, 0}, {25, 900, 350, 0}, {23, 800, 300, 19}};
    for (const StandingStart& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "airborne " << c.gapS << " s and " << c.rollM << " m on, " << c.firstAboveFieldFt
                     << " ft up, standing at " << c.standingKt << " kt");
        SetUp();
        std::vector<FedSample> feed;
        lf_standingStart(feed, 0x600801, c);
        run(feed);
        EXPECT_LE(measured(Watched::AirSpeedRatio).value, 1.3) << world().worstCasesText();
        EXPECT_LE(measured(Watched::BehindSamples).value, 20) << world().worstCasesText();
    }
}

// A zero-g flight's parabolas: pulled up at 19,000 fpm from 20,000 to 27,600 ft slowing from 480 to
// 190 kt, pushed over and down again at 19,000 fpm to 480 kt, four times, reported every 4 to 8 s.
TEST_F(GeneratedStreams, ParabolasAtNineteenThousandFeetAMinuteKeepTheLagAndTheSpeedBounded) {
    std::mt19937 random(7);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, 0x600701, AcCategory::Heavy, kStartTick, gf_offset(kKlax, 180, 30), 180, 480,
                   20000);
    w.setNoise(20, 3, 1);
    w.setReportPeriod(4, 8);
    w.leg(30, 0, 480, 0);
    for (int i = 0; i < 4; ++i) {
        w.leg(24, 0, 190, 19000);
        w.leg(24, 0, 480, -19000);
        w.leg(40, 0, 480, 0);
    }
    run(feed);
    EXPECT_LE(measured(Watched::BehindSamples).value, 120) << world().worstCasesText();
    EXPECT_LE(measured(Watched::AirSpeedRatio).value, 1.3) << world().worstCasesText();
}

}  // namespace
}  // namespace mrw
