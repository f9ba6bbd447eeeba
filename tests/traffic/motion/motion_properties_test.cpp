#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "config/parameter_catalogue.h"
#include "foundation/geometry.h"
#include "support/logged_program_folder.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/motion_figures.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/motion/motion_world.h"
#include "traffic/parking/static_parking.h"

namespace mrw {
namespace {

using test::FedSample;
using test::MotionWorld;

using test::gf_expectNoFailures;
using test::gf_offset;
using test::kKlax;
using test::StreamWriter;

constexpr double kField = test::kKlaxElevationFt;

AcCategory lf_category(std::mt19937& random) {
    return static_cast<AcCategory>(std::uniform_int_distribution<int>(0, 5)(random));
}

// The speed a leg of the seconds may change to from speedKt towards toSpeedKt at 70 percent of the
// category's acceleration or deceleration in the air (an aircraft catching up a quarter above them
// follows samples that slow so).
double lf_reachableKt(AcCategory category, double speedKt, double toSpeedKt, double seconds) {
    const CategoryPerformance& limits = gf_categoryPerformance(category);
    const double mpsToKt = 3600 / kMetresPerNm;
    return std::clamp(toSpeedKt, speedKt - 0.7 * limits.airDecelMps2 * seconds * mpsToKt,
                      speedKt + 0.7 * limits.airAccelMps2 * seconds * mpsToKt);
}

// Cruising and turning, the stream ending in the air; no turn steeper than 80 percent of the
// category's largest bank flies at its speed, and no speed changes faster than 70 percent of what
// the category may.
void lf_flight(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid, std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    const AcCategory category = lf_category(r);
    double speedKt = 150 + 300 * u(r);
    StreamWriter w(r, feed, hexid, category, tick, gf_offset(kKlax, u(r) * 360, 5 + 20 * u(r)), u(r) * 360,
                   speedKt, 3000 + 30000 * u(r));
    w.setNoise(30, 5, 2);
    for (int i = 0; i < 4; ++i) {
        const double seconds = 30 + 60 * u(r);
        const double wantedDegPerS = (u(r) - 0.5) * 4;
        const double toSpeedKt = lf_reachableKt(category, speedKt, 150 + 300 * u(r), seconds);
        const double fastestMps = std::max(speedKt, toSpeedKt) * kMetresPerNm / 3600;
        const double steepest = 9.80665 * std::tan(0.8 * maxBankRad(category)) / fastestMps * kDegPerRad;
        w.leg(seconds, std::clamp(wantedDegPerS, -steepest, steepest), toSpeedKt, (u(r) - 0.5) * 4000,
              kField);
        speedKt = toSpeedKt;
    }
}

// A light aircraft (odd hexid) or a helicopter reported every 15 s or so, zig-zagging 90 to 120 degrees
// between straight stretches as long as a report period: every corner lies between two reports.
void lf_sparseZigZag(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid, std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    const AcCategory category = hexid % 2 == 1 ? AcCategory::Light : AcCategory::Rotorcraft;
    double heading = u(r) * 360;
    const double speedKt = 90 + 40 * u(r);
    StreamWriter w(r, feed, hexid, category, tick, gf_offset(kKlax, u(r) * 360, 8 + 10 * u(r)), heading,
                   speedKt, 1500 + 2000 * u(r));
    w.setNoise(30, 5, 2);
    w.setReportPeriod(14, 16);
    for (int i = 0; i < 8; ++i) {
        w.leg(13 + 4 * u(r), 0, speedKt, 0, kField);
        heading += (i % 2 == 0 ? 1 : -1) * (90 + 30 * u(r));
        w.setHeading(heading);
    }
}

// A light aircraft (odd hexid) or a helicopter in a level turn, one to three of its reports in the
// turn resending the position before (a stale record: it seems to stand still in the air).
void lf_staleRecordInTurn(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                          std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    const AcCategory category = hexid % 2 == 1 ? AcCategory::Light : AcCategory::Rotorcraft;
    const double speedKt = 80 + 40 * u(r);
    StreamWriter w(r, feed, hexid, category, tick, gf_offset(kKlax, u(r) * 360, 12 + 10 * u(r)), u(r) * 360,
                   speedKt, 1500 + 1000 * u(r));
    w.setNoise(20, 3, 1);
    w.setReportPeriod(4, 8);
    w.leg(30, 0, speedKt, 0);
    const double turnDegPerS = (u(r) < 0.5 ? 1 : -1) * (3 + 2 * u(r));
    w.leg(20, turnDegPerS, speedKt, 0);
    w.setStaleReports(1 + static_cast<int>(3 * u(r)));
    w.leg(40, turnDegPerS, speedKt, 0);
    w.leg(40, 0, speedKt, 0);
}

// A light aircraft (odd hexid) or a helicopter low over the ground, far from the park airport,
// reported every 10 s or so without vertical rates: climbing, level in a turn, descending and
// climbing again in a turn.
void lf_climbsWithoutVerticalRates(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                                   std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    const AcCategory category = hexid % 2 == 1 ? AcCategory::Light : AcCategory::Rotorcraft;
    const double speedKt = 80 + 40 * u(r);
    StreamWriter w(r, feed, hexid, category, tick, gf_offset(kKlax, u(r) * 360, 12 + 10 * u(r)), u(r) * 360,
                   speedKt, 800 + 500 * u(r));
    w.setNoise(30, 5, 2);
    w.setReportPeriod(9, 11);
    w.setVerticalRateReported(false);
    w.leg(60, 0, speedKt, 800);
    w.leg(40, 1.5, speedKt, 0);
    w.leg(60, 0, speedKt, -600);
    w.leg(60, -1.5, speedKt, 700);
}

// A light aircraft taking off and climbing slowly, reported every 10 s or so without vertical rates.
void lf_takeOffWithoutVerticalRates(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                                    std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    StreamWriter w(r, feed, hexid, AcCategory::Light, tick, gf_offset(kKlax, 250, 1), 70, 10, 0);
    w.setNoise(8, 2, 1);
    w.setReportPeriod(9, 11);
    w.setVerticalRateReported(false);
    w.leg(30, 0, 95, 0, kField);
    w.leg(120, 0, 100, 300 + 300 * u(r), kField);
    w.leg(60, 1.5, 100, 300, kField);
}

// A light aircraft (odd hexid) or a helicopter lifting off and staying low, its samples 200 to 300 ft
// above the field, reported every 10 s or so with or without vertical rates; the helicopter climbs
// at 35 kt.
void lf_lowAfterLiftOff(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                        std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    const bool helicopter = hexid % 2 == 0;
    StreamWriter w(r, feed, hexid, helicopter ? AcCategory::Rotorcraft : AcCategory::Light, tick,
                   gf_offset(kKlax, 250, 1), 70, 10, 0);
    w.setNoise(8, 2, 1);
    w.setReportPeriod(9, 11);
    w.setVerticalRateReported(u(r) < 0.5);
    const double speedKt = helicopter ? 60 + 30 * u(r) : 90 + 20 * u(r);
    w.leg(30, 0, helicopter ? 30 : 70, 0, kField);
    w.leg(20, 0, helicopter ? 35 : speedKt, 600 + 300 * u(r), kField);  // up to 200-300 ft
    w.leg(60, 0, speedKt, 80, kField);
    w.leg(60, 1.5, speedKt, -80, kField);
    w.leg(60, 0, speedKt, 0, kField);
}

// Any category, its samples climbing and then descending at 5,000 fpm (faster than any profile may)
// between level stretches, reported every 4 to 8 s.
void lf_steepClimbAndDescent(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                             std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    const double speedKt = 200 + 100 * u(r);
    StreamWriter w(r, feed, hexid, lf_category(r), tick, gf_offset(kKlax, u(r) * 360, 15 + 10 * u(r)),
                   u(r) * 360, speedKt, 6000 + 4000 * u(r));
    w.setNoise(20, 3, 1);
    w.setReportPeriod(4, 8);
    w.leg(30 + 20 * u(r), 0, speedKt, 5000);
    w.leg(60, 0.5, speedKt, 0);
    w.leg(30 + 20 * u(r), 0, speedKt, -5000);
    w.leg(60, -0.5, speedKt, 0);
}

// An approach to a field down to the roll-out, a turn off the runway and a taxi to a stop, in the air
// crabbing into a crosswind by `crabDeg` if given.
void lf_approachTo(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid, std::int32_t tick,
                   Lalo field, double fieldFt, std::optional<double> crabDeg = std::nullopt) {
    std::uniform_real_distribution<double> u(0, 1);
    const AcCategory category = u(r) < 0.5 ? AcCategory::Large : AcCategory::Heavy;
    const double approachKt = 140 + 20 * u(r);
    const double minutes = 2500 / 750.0;
    const Lalo start = gf_offset(field, 70, approachKt * minutes / 60);
    StreamWriter w(r, feed, hexid, category, tick, start, 250, approachKt, fieldFt + 2500);
    w.setNoise(10, 3, 1);
    w.setCrab(crabDeg);
    w.leg(minutes * 60 + 10, 0, approachKt - 10, -750, fieldFt);  // down to the runway
    w.setCrab(std::nullopt);
    w.leg(35, 0, 20, 0, fieldFt);  // roll-out
    w.leg(15, 6, 15, 0, fieldFt);  // turn off 90 degrees
    w.leg(30 + 30 * u(r), 0, 12, 0, fieldFt);
    w.leg(10, 0, 0, 0, fieldFt);
    w.stand(20, fieldFt);
}

// Crabbing up to 40 degrees either way, beyond what the nose may hold off its track.
void lf_crabbedApproach(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid, std::int32_t tick,
                        std::mt19937& crabRandom) {
    const double crabDeg = std::uniform_real_distribution<double>(-40, 40)(crabRandom);
    lf_approachTo(r, feed, hexid, tick, kKlax, kField, crabDeg);
}

// The crab drawn apart, so that the other streams stay as they were.
void lf_approach(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid, std::int32_t tick) {
    std::mt19937 crabRandom(hexid);
    lf_crabbedApproach(r, feed, hexid, tick, crabRandom);
}

// The crab drawn from the streams' own draws, which changes every stream after it.
void lf_approachSharingDraws(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                             std::int32_t tick) {
    lf_crabbedApproach(r, feed, hexid, tick, r);
}

// Lining up, a take-off roll, lift-off and the climb.
void lf_takeOff(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid, std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    const AcCategory category = lf_category(r);
    StreamWriter w(r, feed, hexid, category, tick, gf_offset(kKlax, 250, 1), 70, 10, 0);
    w.setNoise(8, 2, 1);
    w.leg(20, 4.5, 5, 0, kField);  // onto the runway
    w.stand(15, kField);
    const double rotate = category == AcCategory::Rotorcraft ? 40 : 120 + 50 * u(r);
    w.leg(40, 0, rotate, 0, kField);
    w.leg(60, 0, rotate + 40, 1500 + 1500 * u(r), kField);
    w.leg(60, 1.5, rotate + 80, 2000, kField);
}

// Taxiing with 90 and 170 degree turns, stopping at the end.
void lf_taxi(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid, std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    StreamWriter w(r, feed, hexid, lf_category(r), tick, gf_offset(kKlax, u(r) * 360, 1 + u(r)), u(r) * 360,
                   15, 0);
    w.setNoise(6, 2, 3);
    w.leg(30, 0, 15, 0, kField);
    w.leg(10, 9, 12, 0, kField);  // 90 degrees
    w.leg(40, 0, 18, 0, kField);
    w.leg(10, -17, 8, 0, kField);  // 170 degrees
    w.leg(30, 0, 15, 0, kField);
    w.leg(8, 0, 0, 0, kField);
    w.stand(30, kField);
}

// Parked at a stand, pushed back, then taxiing away.
void lf_pushback(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid, std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    const double standHeading = std::floor(u(r) * 360);
    const Lalo at = gf_offset(kKlax, u(r) * 360, 0.5 + u(r));
    test::gf_addParkStand(at.latitude, at.longitude, standHeading, 20 + 15 * u(r));
    StreamWriter w(r, feed, hexid, u(r) < 0.5 ? AcCategory::Large : AcCategory::Buzjets, tick, at,
                   standHeading, 0, 0);
    w.setNoise(2, 0.5, 5);
    w.stand(60, kField);
    w.setHeading(standHeading + 180);  // backwards
    w.leg(30, 0, 3, 0, kField);
    w.leg(15, u(r) < 0.5 ? 6 : -6, 3, 0, kField);
    w.stand(30, kField);
    w.setHeading(standHeading + (u(r) < 0.5 ? 90 : -90));
    w.leg(20, 0, 12, 0, kField);
    w.leg(60, 0, 15, 0, kField);
    w.leg(8, 0, 0, 0, kField);
    w.stand(20, kField);
}

using StreamWriterFn = void (*)(std::mt19937&, std::vector<FedSample>&, std::uint32_t, std::int32_t);

class MotionProperties : public ::testing::Test {
  protected:
    // Runs the writers' streams under each of the seeds, the world set up afresh for each; returns
    // the ticks spent in each phase. Judged by figures, the watched properties (over all the seeds) are
    // held against the test's row of the figures' table rather than failed at their first break.
    std::map<FlightPhase, int> runSeeds(std::initializer_list<std::uint32_t> seeds,
                                        const std::vector<StreamWriterFn>& writers,
                                        bool judgedByFigures = false);
    void SetUp() override {
        test::gf_resetMotionState(1000);
        test::gf_setKlaxParkAirport();
        g_parameters().MAX_HOLDING_MINUTES.current = 2;
    }
    void TearDown() override { test::gf_resetMotionState(); }
};

// Two streams of each writer, drawn from the seed, run together; every property holds for every
// aircraft and every aircraft leaves. Adds the ticks spent in each phase to `phases`. Given figures, the
// watched properties are counted into them rather than failed.
void lf_runGeneratedStreams(std::uint32_t seed, const std::vector<StreamWriterFn>& writers,
                            std::map<FlightPhase, int>& phases, test::MotionFigures* figures) {
    std::mt19937 random(seed);
    std::vector<FedSample> feed;
    std::uint32_t hexid = 0x100000 + seed * 100;
    for (const StreamWriterFn writer : writers) {
        for (int i = 0; i < 2; ++i) {
            ++hexid;
            writer(random, feed, hexid, 1000 + 700 * static_cast<std::int32_t>(hexid % 7));
        }
    }
    const mrwtest::LoggedProgramFolder folder;
    MotionWorld world(kField);
    if (figures != nullptr) test::gf_judgeByFigures(world);
    world.run(feed, 30000);
    gf_expectNoFailures(world, folder.logText());
    if (figures != nullptr) figures->add(world);
    EXPECT_EQ(world.created(), static_cast<int>(2 * writers.size()));
    EXPECT_EQ(world.removed(), world.created()) << "every aircraft leaves when its stream has ended";
    for (const auto& [phase, count] : world.phasesSeen())
        phases[phase] += count;
}

std::map<FlightPhase, int> MotionProperties::runSeeds(std::initializer_list<std::uint32_t> seeds,
                                                      const std::vector<StreamWriterFn>& writers,
                                                      bool judgedByFigures) {
    std::map<FlightPhase, int> phases;
    test::MotionFigures figures;
    for (const std::uint32_t seed : seeds) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SetUp();
        lf_runGeneratedStreams(seed, writers, phases, judgedByFigures ? &figures : nullptr);
    }
    if (judgedByFigures) test::gf_expectFiguresKept(test::gf_testRow(), figures);
    return phases;
}

TEST_F(MotionProperties, GeneratedStreamsKeepEveryAircraftWithinItsLimits) {
    const std::vector<StreamWriterFn> writers{lf_flight, lf_approach, lf_takeOff,
                                              lf_taxi,   lf_pushback, lf_sparseZigZag};
    std::map<FlightPhase, int> phases = runSeeds({1, 2, 3, 4, 5, 6}, writers, true);
    // The streams did take the aircraft through every phase of their flights.
    for (const FlightPhase phase : {FlightPhase::Flying, FlightPhase::Taxi, FlightPhase::TakeOff,
                                    FlightPhase::PushingBack, FlightPhase::PushedBack}) {
        EXPECT_GT(phases[phase], 0) << gf_phaseName(phase);
    }
}

TEST_F(MotionProperties, StreamsWithoutVerticalRatesKeepEveryAircraftWithinItsLimits) {
    std::map<FlightPhase, int> phases =
        runSeeds({1, 2, 3, 4}, {lf_climbsWithoutVerticalRates, lf_takeOffWithoutVerticalRates});
    EXPECT_GT(phases[FlightPhase::TakeOff], 0);
    EXPECT_GT(phases[FlightPhase::Flying], 0);
}

TEST_F(MotionProperties, LowFlightsAfterLiftOffKeepNearTheirSamples) {
    std::map<FlightPhase, int> phases = runSeeds({1, 2, 3, 4}, {lf_lowAfterLiftOff, lf_lowAfterLiftOff});
    EXPECT_GT(phases[FlightPhase::TakeOff], 0);
    EXPECT_GT(phases[FlightPhase::Flying], 0);
}

// A stale record makes the aircraft stand still in the air for a moment, banked in its turn: it rolls
// level there, and takes up its turn again afterwards.
TEST_F(MotionProperties, StaleRecordsInATurnKeepEveryAircraftWithinItsLimits) {
    std::map<FlightPhase, int> phases = runSeeds({1, 2, 3, 4}, {lf_staleRecordInTurn, lf_staleRecordInTurn});
    EXPECT_GT(phases[FlightPhase::Flying], 0);
}

// The aircraft falls behind such samples and closes on them at its full step, never beyond them.
TEST_F(MotionProperties, SamplesClimbingFasterThanTheProfileAreCaughtUpWithoutOvershooting) {
    std::map<FlightPhase, int> phases =
        runSeeds({1, 2, 3}, {lf_steepClimbAndDescent, lf_steepClimbAndDescent});
    EXPECT_GT(phases[FlightPhase::Flying], 0);
}

// With these draws two take-off streams begin with a slow curve to a first sample off the nose, in
// steps too small to take a bearing of; the aircraft crept sideways there. Still broken on seed 5: a
// zig-zag's corner lies behind the light aircraft, further round a loop than the way to it may run, so
// the way misses it; the aircraft flies on straight past it, slowed as if early, and the samples made
// up when its stream runs out slow from that pace (111 to 72 kt within a minute on 115-kt records).
TEST_F(MotionProperties, StreamsStartingOnASlowCurveOffTheNoseKeepWithinTheirLimits) {
    const std::vector<StreamWriterFn> writers{lf_flight,   lf_approachSharingDraws, lf_takeOff, lf_taxi,
                                              lf_pushback, lf_sparseZigZag};
    std::map<FlightPhase, int> phases = runSeeds({1U, 5U}, writers, true);
    EXPECT_GT(phases[FlightPhase::TakeOff], 0);
}

// A field at 2,000 ft made the park airport; the ground of the world lies at its elevation.
constexpr double kHighField = 2000;
Lalo lf_setHighParkAirport() {
    const Lalo field{47.0, 11.0};
    g_parkAirport.code = FixedCode<4>("LXHI");
    g_parkAirport.latitude = field.latitude;
    g_parkAirport.longitude = field.longitude;
    g_parkAirport.altitude = static_cast<float>(kHighField);
    return field;
}

TEST_F(MotionProperties, LandingsAtAFieldAboveTheSeaTouchDownWhereTheirSamplesDo) {
    const Lalo field = lf_setHighParkAirport();
    std::mt19937 random(7);
    std::vector<FedSample> feed;
    for (std::uint32_t hexid = 0x200001; hexid <= 0x200004; ++hexid)
        lf_approachTo(random, feed, hexid, 1000 + 900 * static_cast<std::int32_t>(hexid % 4), field,
                      kHighField);
    const mrwtest::LoggedProgramFolder folder;
    MotionWorld world(kHighField);
    world.run(feed, 30000);
    gf_expectNoFailures(world, folder.logText());
    EXPECT_EQ(world.landings(), 4);
    EXPECT_EQ(world.removed(), world.created());
}

// A heavy on final at 133 kt, -700 fpm from 2,000 ft, reported every 19 s, whose records end with two
// at 225 ft over the runway of a field above the sea (coverage often ends low over a runway).
void lf_landingEndingOverTheRunway(std::vector<FedSample>& feed, std::uint32_t hexid, std::int32_t tick,
                                   Lalo runway) {
    constexpr double kKt = 133;
    constexpr double kPeriodS = 19;
    constexpr double kCourseDeg = 250;
    for (int i = 0; i < 10; ++i) {
        const double seconds = kPeriodS * i;
        const double fromRunwayNm = kKt * (seconds - 8 * kPeriodS) / 3600;
        const Lalo at = gf_offset(runway, kCourseDeg, fromRunwayNm);
        FedSample fed;
        fed.tick = tick + static_cast<std::int32_t>(seconds * 100);
        fed.hexid = hexid;
        fed.category = AcCategory::Heavy;
        fed.callsign = "T" + std::to_string(hexid);
        const double altitudeFt = std::max(2000 - 700 * seconds / 60, 225.0);
        fed.sample =
            test::gf_sample(at.latitude, at.longitude, 0, kKt, altitudeFt, altitudeFt > 225 ? -700 : 0);
        fed.sample.trackDeg = kCourseDeg;
        feed.push_back(fed);
    }
}

TEST_F(MotionProperties, AnAircraftWhoseRecordsEndOverTheRunwayStaysOnTheGround) {
    std::vector<FedSample> feed;
    lf_landingEndingOverTheRunway(feed, 0x300001, 1000, kKlax);
    const mrwtest::LoggedProgramFolder folder;
    MotionWorld world(kField);
    world.run(feed, 30000);
    gf_expectNoFailures(world, folder.logText());
    EXPECT_EQ(world.landings(), 1);
    EXPECT_EQ(world.phasesSeen().count(FlightPhase::TakeOff), 0U) << "it took off again";
    EXPECT_EQ(world.removed(), world.created());
}

// An airliner lands and its stream ends; ten minutes later records of the same aircraft come again, in
// the air far from the field (its next flight): created again, it answers for its new records only, not
// for the landing of its earlier life.
TEST_F(MotionProperties, AnAircraftCreatedAgainInTheAirAnswersOnlyForItsNewRecords) {
    std::mt19937 random(3);
    std::vector<FedSample> feed;
    lf_approach(random, feed, 0x600001, 1000);
    lf_flight(random, feed, 0x600001, 1000 + 60000);
    const mrwtest::LoggedProgramFolder folder;
    MotionWorld world(kField);
    world.run(feed, 30000);
    gf_expectNoFailures(world, folder.logText());
    EXPECT_EQ(world.created(), 2);
    EXPECT_EQ(world.landings(), 1);
    EXPECT_LE(world.worst(test::Watched::AirborneAfterFinal).value,
              test::gf_watchedBound(test::Watched::AirborneAfterFinal))
        << world.worstCasesText();
    EXPECT_EQ(world.removed(), world.created());
}

// A BE35 at 2,500 ft and 140-150 kt turning from 352 to 33 degrees, reported every 20 s, some records
// handed on 15-25 s late; one record says 520 kt, the next 43 kt (a broken speed field), and the
// stream runs out after the first.
void lf_speedGlitches(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid, std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    StreamWriter w(r, feed, hexid, AcCategory::Light, tick, gf_offset(kKlax, u(r) * 360, 8 + 8 * u(r)), 352,
                   145, 2500);
    w.setNoise(30, 3, 2);
    w.setReportPeriod(19, 21);
    w.setQuirks({{},
                 {},
                 StreamWriter::late(15),
                 {},
                 StreamWriter::speed(520),
                 StreamWriter::speed(43, 25),
                 StreamWriter::late(20),
                 {},
                 StreamWriter::late(25)});
    w.leg(50, 0, 145, 0);
    w.leg(40, 37.0 / 40, 150, 0);  // to 29 degrees
    w.leg(40, 0.1, 140, 0);        // to 33
    w.leg(200, 0, 145, 0);
}

TEST_F(MotionProperties, SpeedGlitchesAndLateRecordsMakeNoOrbit) {
    runSeeds({1, 2, 3, 4}, {lf_speedGlitches});
}

// A C172 2 to 4 nm from the park airport, at the speed (kt) and height above the field (ft), its
// records taken as the feed takes them.
StreamWriter lf_c172OverTheHouses(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                                  std::int32_t tick, double speedKt, double heightFt) {
    std::uniform_real_distribution<double> u(0, 1);
    StreamWriter w(r, feed, hexid, AcCategory::Light, tick, gf_offset(kKlax, u(r) * 360, 2 + 2 * u(r)),
                   u(r) * 360, speedKt, kField + heightFt);
    w.setAsTheFeedTakesThem(true);
    w.setNoise(20, 3, 2);
    return w;
}

// A C172 over the houses 2 to 4 nm from the park airport, its records taken as the feed takes them:
// at 700 ft, a stale repeat, then 1 kt at 1,000 ft, 36 kt at 1,200 ft and 3 kt at 1,300 ft, a 41-s gap,
// and on at 1,800-2,000 ft and 100 kt.
void lf_slowRecordsInAClimb(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                            std::int32_t tick) {
    StreamWriter w = lf_c172OverTheHouses(r, feed, hexid, tick, 90, 700);
    w.setReportPeriod(12, 16);
    w.leg(40, 0, 90, 0);
    w.setStaleReports(1);
    w.setQuirks({{}, StreamWriter::speed(1), StreamWriter::speed(36), StreamWriter::speed(3)});
    w.leg(56, 0.5, 95, 700);
    w.setReportPeriod(41, 41);
    w.leg(14, 0, 100, 1200);
    w.setReportPeriod(12, 16);
    w.leg(150, 0, 100, 200);
}

// A C172 at 1,300 ft with earlier records of 217 and 448 kt, then a 42-s gap (its stream runs out), one
// 4-kt record, a 30-s gap and on.
void lf_slowRecordAfterAGap(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                            std::int32_t tick) {
    StreamWriter w = lf_c172OverTheHouses(r, feed, hexid, tick, 100, 1300);
    w.setReportPeriod(10, 14);
    w.setQuirks({{}, {}, StreamWriter::speed(217), {}, StreamWriter::speed(448)});
    w.leg(80, 0, 100, 0);
    w.setReportPeriod(42, 42);
    w.leg(10, 0, 100, 0);
    w.setReportPeriod(30, 30);
    w.setQuirks({StreamWriter::speed(4)});
    w.leg(40, 0, 100, 0);
    w.setReportPeriod(10, 14);
    w.leg(120, 1, 100, 0);
}

// A C172 575 ft above the ground, reported every 20 s, with one slow record and then two in a row.
void lf_slowRecordsLow(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                       std::int32_t tick) {
    StreamWriter w = lf_c172OverTheHouses(r, feed, hexid, tick, 95, 575);
    w.setReportPeriod(19, 21);
    w.setQuirks({{}, {}, StreamWriter::speed(12), {}, {}, StreamWriter::speed(5), StreamWriter::speed(20)});
    w.leg(200, 0, 95, 0);
    w.leg(120, 0.5, 95, 0);
}

TEST_F(MotionProperties, SlowRecordsAmidAirborneOnesMakeNoLanding) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SetUp();
        const mrwtest::LoggedProgramFolder folder;
        std::mt19937 random(seed);
        std::vector<FedSample> feed;
        lf_slowRecordsInAClimb(random, feed, 0x400001, 1000);
        lf_slowRecordAfterAGap(random, feed, 0x400002, 1500);
        lf_slowRecordsLow(random, feed, 0x400003, 2000);
        MotionWorld world(kField);
        world.run(feed, 30000);
        gf_expectNoFailures(world, folder.logText());
        EXPECT_EQ(world.landings(), 0);
        EXPECT_EQ(world.removed(), world.created());
    }
}

// A news helicopter circling at 40-50 kt over one spot, 200 m round, reported every 20 s (its tracks
// scattered round the compass), some records handed on up to 15 s late so that its stream runs out.
void lf_circlingHelicopter(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                           std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    StreamWriter w(r, feed, hexid, AcCategory::Rotorcraft, tick, gf_offset(kKlax, u(r) * 360, 6 + 6 * u(r)),
                   u(r) * 360, 40 + 10 * u(r), 1000 + 500 * u(r));
    w.setNoise(20, 3, 5);
    w.setReportPeriod(19, 21);
    w.setQuirks({{},
                 StreamWriter::late(15),
                 {},
                 {},
                 StreamWriter::late(12),
                 StreamWriter::late(15),
                 {},
                 StreamWriter::late(15)});
    w.circle(300, 200);
}

// Its stream run out, the samples made up keep to its records' speed: made up from the pace of a late
// helicopter making up its lag, each went on faster than the one before, above 1.3 times its records'.
TEST_F(MotionProperties, ACirclingHelicopterFollowsItsRecordsWithoutBeingCreatedAgain) {
    runSeeds({1, 2, 3, 4}, {lf_circlingHelicopter});
}

// An E75L cruising at 291-296 kt, reported every 18 to 22 s, three records handed on 10 to 15 s late
// (each runs its stream out, and it flies on along made-up samples until the record comes).
void lf_lateRecordsInCruise(std::mt19937& r, std::vector<FedSample>& feed, std::uint32_t hexid,
                            std::int32_t tick) {
    std::uniform_real_distribution<double> u(0, 1);
    StreamWriter w(r, feed, hexid, AcCategory::Large, tick, gf_offset(kKlax, u(r) * 360, 20 + 10 * u(r)),
                   u(r) * 360, 293, 20000);
    w.setNoise(20, 2, 1);
    w.setReportPeriod(18, 22);
    w.setQuirks({{}, {}, StreamWriter::late(15), {}, StreamWriter::late(10), {}, StreamWriter::late(15)});
    w.leg(120, 0, 296, 0);
    w.leg(60, 0.5, 291, 0);
    w.leg(600, 0, 294, 0);
}

// Each late record leaves the aircraft ahead of or behind its records; it comes back to them at a
// pace near theirs, and stays with them, rather than keeping its lead (once 3 to 4 km for ten
// minutes at 310-375 kt against 291-296).
TEST_F(MotionProperties, LateRecordsMakeNoAircraftRunAhead) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SetUp();
        const mrwtest::LoggedProgramFolder folder;
        std::mt19937 random(seed);
        std::vector<FedSample> feed;
        lf_lateRecordsInCruise(random, feed, 0x500001, 1000);
        MotionWorld world(kField);
        world.run(feed, 30000);
        gf_expectNoFailures(world, folder.logText());
        EXPECT_LT(world.worst(test::Watched::AheadOfSamples).value, 10) << world.worstCasesText();
        EXPECT_LT(world.fidelity().medianFromSampleM, 300) << world.worstCasesText();
        EXPECT_EQ(world.removed(), world.created());
    }
}

}  // namespace
}  // namespace mrw
