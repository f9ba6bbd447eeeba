// The motion harness over generated streams whose records the intake must read right before the motion
// takes them: a late take-off roll, a position resent in cruise, a track field stuck while circling, a
// low pass under the field's elevation, a cruise handed on in bunches, a speed field stuck above the
// pace of its positions, a track field stuck far off a straight course, a racetrack without tracks.
// Every watched property holds at every tick, and each pattern's own expectation besides.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "support/logged_program_folder.h"
#include "traffic/model/engine_containers.h"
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
using test::MotionWorld;
using test::StreamWriter;
using test::Watched;

constexpr double kField = test::kKlaxElevationFt;
using test::kRunOnTicks;
using test::kStartTick;

class RecordReadingStreams : public test::StreamTest {};

// A PA32 taxies onto the runway, stands, rolls and climbs away into a left-hand circuit at 90 kt,
// reported every 2 to 8 s as the feed takes its records. However late it lifts off, it follows its
// circuit: no record of it is refused, and it is never far above them.
TEST_F(RecordReadingStreams, ACircuitAfterALateTakeOffRollIsFlownAsRecorded) {
    for (const std::uint32_t seed : {1U, 2U, 3U}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SetUp();
        std::mt19937 random(seed);
        std::vector<FedSample> feed;
        StreamWriter w(random, feed, 0x610001, AcCategory::Light, kStartTick, gf_offset(kKlax, 250, 1), 70,
                       10, kField);
        w.setNoise(5, 1, 1);
        w.setAsTheFeedTakesThem(true);
        w.setReportPeriod(4, 6);
        w.leg(20, 0, 10, 0, kField);
        w.stand(20, kField);
        w.setStaleReports(4);
        w.leg(22, 0, 70, 0, kField);
        w.leg(60, 0, 85, 700, kField);
        w.leg(30, -3, 90, 300, kField);
        w.leg(40, 0, 90, 0, kField);
        w.leg(30, -3, 90, 0, kField);
        w.leg(90, 0, 90, 0, kField);
        run(feed);
        std::printf("%s", world().worstCasesText().c_str());
    }
}

// An airliner cruising at 450 kt, new to the feed, whose feed resends its second position with new
// times for two and a half minutes, then reports where it has got to, 19 km on (the positions stall
// while the stamps run, as in a recording with time faults). The resent position says where the
// aircraft was, not where it is: going on past it, the aircraft is neither ahead of a resent record
// nor far from it, nor does the speed of the way it makes up meanwhile swing against the records'.
TEST_F(RecordReadingStreams, AStalePositionResentInCruiseIsFlownPast) {
    for (const std::uint32_t seed : {1U, 2U}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SetUp();
        std::mt19937 random(seed);
        std::vector<FedSample> feed;
        StreamWriter w(random, feed, 0x610101, AcCategory::Large, kStartTick, gf_offset(kKlax, 270, 30), 30,
                       450, 36000);
        w.setNoise(5, 1, 1);
        w.setReportPeriod(5, 8);
        w.leg(12, 0, 450, 0);
        w.setStaleReports(25);
        w.leg(150, 0, 450, 0);
        w.leg(120, 0, 450, 0);
        run(feed);
        for (const Watched what : {Watched::AheadOfSamples, Watched::FarFromNewestRecord})
            EXPECT_EQ(measured(what).ticksBeyond, 0) << test::gf_watchedName(what);
        std::printf("%s", world().worstCasesText().c_str());
    }
}

// A light aircraft circling at 100 kt, 600 m round, for eight laps, whose track field is stuck at 90
// degrees while its positions go round: the records turn as their positions do, and the aircraft
// turns as they do, never judged to turn beyond them.
TEST_F(RecordReadingStreams, ATrackFieldStuckWhileThePositionsCircleIsNoTurnOfTheRecords) {
    constexpr double kRadiusNm = 600 / kMetresPerNm;
    constexpr double kKt = 100;
    const double degPerS = kKt / 3600 / (2 * kPi * kRadiusNm) * 360;
    const Lalo centre = gf_offset(kKlax, 0, 8);
    std::vector<FedSample> feed;
    for (double t = 0; t < 8 * 360 / degPerS; t += 7) {
        const Lalo at = gf_offset(centre, 270 + t * degPerS, kRadiusNm);
        feed.push_back(
            test::gf_streamRecord(0x610301, AcCategory::Light, t, at, kKt, kField + 3000, 0, 90, "C"));
    }
    run(feed);
    EXPECT_EQ(measured(Watched::TurnBeyondSamples).ticksBeyond, 0);
}

// A tanker flying a racetrack at 420 kt at FL230 (legs of 5 minutes, half circles at 1.5 degrees a
// second), reported every 3 to 9 s and handed on up to 20 s late, with their own stamps or stamped on
// receipt, whose speed field sticks at 536 kt after 8 minutes while its positions go on at 420 kt. Once
// the way of its positions over 5 minutes says the field is broken whatever the hand-over did, the
// aircraft flies at their pace and keeps near its records' track; before that its ways are laid for the
// pace of its positions, so that its speed holds steady. Still broken: its half circles need 30 degrees
// of bank, beyond the 20 its category banks, so that it swings wide of them, falls behind and is
// placed again.
std::vector<FedSample> lf_racetrackWithAStuckSpeedField(bool stampedOnReceipt) {
    constexpr double kStuckFromS = 480;
    constexpr double kStuckKt = 536;
    std::mt19937 random(7);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, 0x610401, AcCategory::Heavy, kStartTick, gf_offset(kKlax, 180, 60), 90, 420,
                   23000);
    w.setNoise(5, 1, 1);
    w.setReportPeriod(3, 9);
    for (int lap = 0; lap < 3; ++lap) {
        w.leg(300, 0, 420, 0);
        w.leg(120, 1.5, 420, 0);
    }
    // Handed on late by a lateness that wanders, never after the record that follows it.
    std::uniform_real_distribution<double> step(-3, 3);
    double lateS = 0;
    for (FedSample& fed : feed) {
        if (fed.tick - kStartTick >= kStuckFromS * 100) fed.sample.groundSpeedKt = kStuckKt;
        lateS = std::clamp(lateS + step(random), 0.0, 20.0);
        const auto late = static_cast<std::int32_t>(std::lround(lateS * 100));
        fed.ownStampTick = fed.tick;
        fed.tick += late;
        fed.lateTicks = stampedOnReceipt ? 0 : late;
    }
    return feed;
}

TEST_F(RecordReadingStreams, ASpeedFieldStuckAboveThePaceOfItsPositionsGivesWayToIt) {
    test::MotionFigures figures;
    for (const bool stampedOnReceipt : {false, true}) {
        SCOPED_TRACE(stampedOnReceipt ? "stamped on receipt" : "stamped with their own times");
        SetUp();
        const MotionWorld& world = runJudgedByFigures(lf_racetrackWithAStuckSpeedField(stampedOnReceipt));
        std::printf("%s", world.worstCasesText().c_str());
        // Flying the field, it ran a median 176-356 m off its records' track, under half of it within 100 m.
        const test::Fidelity fit = world.fidelity();
        EXPECT_LE(fit.medianOffTrackM, 25);
        EXPECT_GE(fit.shareOffTrackWithin100M, 0.55);
        figures.add(world);
    }
    test::gf_expectFiguresKept(test::gf_testRow(), figures);
}

// One aircraft's records along a straight course from `from`, each at its time (s) with its speed (kt)
// and height above the field (ft; at or below 0 on the ground, as the feed takes a record under the
// field's elevation), handed on `lateS` after it; stamped with its own time, or on receipt.
struct Recorded {
    double s;
    double kt;
    double aboveFieldFt;
    double lateS = 0;
};

std::vector<FedSample> lf_straightRecords(std::uint32_t hexid, AcCategory category, Lalo from,
                                          double courseDeg, const std::vector<Recorded>& records,
                                          bool stampedOnReceipt) {
    std::vector<FedSample> feed;
    double nm = 0;
    double lastS = records.front().s;
    double lastKt = records.front().kt;
    for (const Recorded& r : records) {
        nm += (lastKt + r.kt) / 2 * (r.s - lastS) / 3600;
        lastS = r.s;
        lastKt = r.kt;
        const Lalo at = gf_offset(from, courseDeg, nm);
        const bool airborne = r.aboveFieldFt > 0;
        FedSample fed;
        fed.tick = kStartTick + static_cast<std::int32_t>(std::lround((r.s + r.lateS) * 100));
        fed.ownStampTick = kStartTick + static_cast<std::int32_t>(std::lround(r.s * 100));
        fed.lateTicks = stampedOnReceipt ? 0 : static_cast<std::int32_t>(std::lround(r.lateS * 100));
        fed.hexid = hexid;
        fed.category = category;
        fed.callsign = "T" + std::to_string(hexid);
        fed.sample =
            test::gf_sample(at.latitude, at.longitude, 0, r.kt, airborne ? kField + r.aboveFieldFt : 0);
        fed.sample.trackDeg = courseDeg;
        feed.push_back(fed);
    }
    return feed;
}

// A calibration King Air's low pass at 160 kt: down from 1,000 ft above the field to a record under
// its elevation (the feed takes it on the ground), then climbing away, reported every 5 s; the
// ground record is handed on 15 s late and those after it 24 s late at first, so that on the records'
// own clock the aircraft is on its way to the ground record before the airborne one after it has come. It
// flies the pass, never touching down, however the records are stamped.
TEST_F(RecordReadingStreams, ALowPassUnderTheFieldsElevationIsFlownNotLanded) {
    for (const bool stampedOnReceipt : {false, true}) {
        SCOPED_TRACE(stampedOnReceipt ? "stamped on receipt" : "stamped with their own times");
        SetUp();
        std::vector<Recorded> records;
        for (double s = 0; s <= 60; s += 5)
            records.push_back({s, 160, 1000 - s * 1000 / 65});
        records.push_back({65, 160, 0, 15});
        double lateS = 24;
        for (double s = 70; s <= 200; s += 5) {
            records.push_back({s, 160, std::min((s - 65) * 20, 1500.0), lateS});
            lateS = std::max(lateS - 1, 0.0);
        }
        run(lf_straightRecords(0x610101, AcCategory::Light, gf_offset(kKlax, 250, 4), 70, records,
                               stampedOnReceipt));
        EXPECT_EQ(world().landings(), 0) << world().worstCasesText();
        EXPECT_GT(world().lowestHeightFt(), 0) << world().worstCasesText();
    }
}

// An airliner cruising at 439 kt at FL360, reported every 5 s, three records in a row handed on late
// (12, 8 and 4 s) every minute, as a stalled feed hands them on. Stamped on receipt, the first of them
// seems to have moved at a third of its speed from the record before and at half of it from the one
// before that: every field is kept as it is taken in (the hand-over may have done that), and the
// aircraft flies at its records' speed.
TEST_F(RecordReadingStreams, RecordsHandedOnLateKeepTheirTrueSpeedFields) {
    for (const bool stampedOnReceipt : {false, true}) {
        SCOPED_TRACE(stampedOnReceipt ? "stamped on receipt" : "stamped with their own times");
        SetUp();
        std::vector<Recorded> records;
        for (double s = 0; s <= 400; s += 5) {
            const int inMinute = static_cast<int>(std::lround(s)) % 60;
            const double lateS = inMinute == 15 ? 12 : inMinute == 20 ? 8 : inMinute == 25 ? 4 : 0;
            records.push_back({s, 439, 36000 - kField, lateS});
        }
        const std::vector<FedSample> feed = lf_straightRecords(
            0x610201, AcCategory::Large, gf_offset(kKlax, 200, 30), 20, records, stampedOnReceipt);
        LiveAc ac = test::gf_activeAircraft(AcCategory::Large, feed.front().sample.lat,
                                            feed.front().sample.lon, feed.front().sample.altitudeFt);
        ac.samples = {feed.front().sample};
        ac.lastRecord = feed.front().sample;
        ac.lastReportTime = (feed.front().tick - feed.front().lateTicks) / 100.0;
        for (std::size_t i = 1; i < feed.size(); ++i) {
            PositionSample record = feed[i].sample;
            record.dueTick = feed[i].tick + 3000;
            ac.takeRecord(record, (feed[i].tick - feed[i].lateTicks) / 100.0);
            EXPECT_EQ(ac.lastRecord.groundSpeedKt, 439) << "record " << i;
        }
        SetUp();
        run(feed);
        EXPECT_LE(world().worst(Watched::AirSpeedRatio).value, 1.1) << world().worstCasesText();
    }
}

// An airliner cruising at 420 kt at FL230 on a straight course of 10 degrees, reported every 10 s,
// whose track field is stuck at 281 degrees (a feed that repeats a field it has lost). A track field
// read as broken gives way to its line; the record after it is judged against the field as fed
// before, not against that line (which would halve how far it lies off and keep every other stuck
// field, laying the way in S-bends more than 100 m off the records' track). Every record's track is
// its line, and the aircraft flies straight along it.
TEST_F(RecordReadingStreams, ATrackFieldStuckFarOffAStraightCourseGivesWayAtEveryRecord) {
    constexpr double kCourseDeg = 10;
    std::vector<Recorded> records;
    for (double s = 0; s <= 600; s += 10)
        records.push_back({s, 420, 23000 - kField});
    std::vector<FedSample> feed = lf_straightRecords(0x610501, AcCategory::Large, gf_offset(kKlax, 200, 40),
                                                     kCourseDeg, records, false);
    for (FedSample& fed : feed)
        fed.sample.trackDeg = 281;
    LiveAc ac = test::gf_activeAircraft(AcCategory::Large, feed.front().sample.lat, feed.front().sample.lon,
                                        feed.front().sample.altitudeFt);
    ac.samples = {feed.front().sample};
    ac.lastRecord = feed.front().sample;
    ac.lastFedTrackDeg = feed.front().sample.trackDeg;
    ac.lastReportTime = feed.front().tick / 100.0;
    for (std::size_t i = 1; i < feed.size(); ++i) {
        PositionSample record = feed[i].sample;
        record.dueTick = feed[i].tick;
        ac.takeRecord(record, feed[i].tick / 100.0);
        EXPECT_NEAR(ac.lastRecord.trackDeg, kCourseDeg, 1) << "record " << i;
    }
    SetUp();
    run(feed);
    const test::Fidelity fidelity = world().fidelity();
    EXPECT_EQ(fidelity.shareOffTrackWithin100M, 1.0) << world().worstCasesText();
    EXPECT_LE(fidelity.medianOffTrackM, 5) << world().worstCasesText();
    EXPECT_LE(world().worst(Watched::TurnBeyondSamples).value, 5) << world().worstCasesText();
}

// A wide-body at 420 kt at FL230 on a long left turn at 0.8 degrees a second (a bank the category
// flies), reported every 6 to 10 s, whose track fields are 0 (none) or stuck at 281 degrees. Each
// record taken in carries the track its positions give where it is (the circle through it and the two
// before it): the line from the record before lags half the turn over the gap, 2.4-4 degrees, and a
// way laid to meet it swings wide of the turn. A stuck field the aircraft cannot have turned from is
// broken, also within 60 degrees of the line.
TEST_F(RecordReadingStreams, RecordsInATurnTakeTheTrackOfTheirPositions) {
    constexpr double kStraightS = 30;
    const struct {
        const char* what;
        double fedTrackDeg;
    } cases[] = {{"no track", 0}, {"a stuck track", 281}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(5);
        std::vector<FedSample> feed;
        StreamWriter w(random, feed, 0x610601, AcCategory::Heavy, kStartTick, gf_offset(kKlax, 200, 40), 90,
                       420, 23000);
        w.setNoise(5, 1, 0);
        w.setReportPeriod(6, 10);
        w.leg(kStraightS, 0, 420, 0);
        w.leg(600, -0.8, 420, 0);
        LiveAc ac = test::gf_activeAircraft(AcCategory::Heavy, feed.front().sample.lat,
                                            feed.front().sample.lon, feed.front().sample.altitudeFt);
        ac.samples = {feed.front().sample};
        ac.lastRecord = feed.front().sample;
        ac.lastFedTrackDeg = c.fedTrackDeg;
        ac.lastRecord.trackDeg = c.fedTrackDeg;
        ac.lastReportTime = feed.front().tick / 100.0;
        int judged = 0;
        for (std::size_t i = 1; i < feed.size(); ++i) {
            PositionSample record = feed[i].sample;
            const double flownDeg = record.trackDeg;
            record.trackDeg = c.fedTrackDeg;
            record.dueTick = feed[i].tick;
            ac.takeRecord(record, feed[i].tick / 100.0);
            // Two gaps into the turn, and where a stuck field lies farther off than the turn allows.
            const bool inTurn = feed[i].tick - kStartTick > (kStraightS + 20) * 100;
            const double fedOffDeg =
                std::fabs(gf_wrapPi((c.fedTrackDeg - flownDeg) * kRadPerDeg)) * kDegPerRad;
            if (!inTurn || (c.fedTrackDeg != 0 && fedOffDeg < 25)) continue;
            ++judged;
            const double offDeg =
                std::fabs(gf_wrapPi((ac.lastRecord.trackDeg - flownDeg) * kRadPerDeg)) * kDegPerRad;
            EXPECT_LT(offDeg, 1.5) << "record " << i << " flown " << flownDeg << ", taken as "
                                   << ac.lastRecord.trackDeg;
        }
        EXPECT_GT(judged, 40);
    }
}

// A wide-body flying a racetrack at 420 kt at FL230 (legs of 3 minutes, half circles at 0.8 degrees a
// second, a bank it flies), with no track in any record, reported every 2 to 10 s and handed on up to
// 15 s late, with their own stamps. The tracks its records take from their positions lay its way
// through the turns as on the legs: on its records' track, never placed again (a track made up from
// records out of order, or turned the wrong way, lays it hundreds of metres wide of them).
TEST_F(RecordReadingStreams, ARacetrackWithoutTracksIsFlownOnItsRecordsTrack) {
    for (const std::uint32_t seed : {2U, 4U}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SetUp();
        std::mt19937 random(seed);
        std::vector<FedSample> feed;
        StreamWriter w(random, feed, 0x610701, AcCategory::Heavy, kStartTick, gf_offset(kKlax, 180, 60), 186,
                       420, 23000);
        w.setNoise(5, 1, 0);
        w.setReportPeriod(2, 10);
        for (int lap = 0; lap < 3; ++lap) {
            w.leg(180, 0, 420, 0);
            w.leg(225, 0.8, 420, 0);
        }
        // Handed on late by a lateness that wanders, never after the record that follows it.
        std::uniform_real_distribution<double> step(-1.9, 1.9);
        double lateS = 0;
        for (FedSample& fed : feed) {
            fed.sample.trackDeg = 0;
            lateS = std::clamp(lateS + step(random), 0.0, 15.0);
            const auto late = static_cast<std::int32_t>(std::lround(lateS * 100));
            fed.tick += late;
            fed.lateTicks = late;
        }
        run(feed);
        const test::Fidelity fidelity = world().fidelity();
        EXPECT_LE(fidelity.medianOffTrackM, 10) << world().worstCasesText();
        EXPECT_GE(fidelity.shareOffTrackWithin100M, 0.9) << world().worstCasesText();
        EXPECT_EQ(world().placedAgain(), 0);
    }
}

// An airliner climbing out from 5,000 ft to FL250 while it speeds up from 250 to 450 kt and turns a
// quarter circle, then cruising, reported every 15 to 25 s, with speed fields 0.52 times the speed it
// flies (a feed whose fields are plainly broken), handed on up to 20 s late with their own stamps or
// stamped on receipt. Once its records' positions over a minute or two say the fields are far below
// what they flew, whatever the hand-over did to their times, it flies at their pace: it keeps to its
// records and is never placed again (flying its fields it fell behind and was placed again kilometres
// on, again and again).
TEST_F(RecordReadingStreams, SpeedFieldsFarBelowThePaceOfTheirPositionsGiveWayToIt) {
    for (const bool stampedOnReceipt : {false, true}) {
        SCOPED_TRACE(stampedOnReceipt ? "stamped on receipt" : "stamped with their own times");
        SetUp();
        std::mt19937 random(11);
        std::vector<FedSample> feed;
        StreamWriter w(random, feed, 0x610801, AcCategory::Large, kStartTick, gf_offset(kKlax, 250, 10), 250,
                       250, 5000);
        w.setNoise(5, 1, 1);
        w.setReportPeriod(15, 25);
        w.setSpeedFieldScale(0.52);
        w.leg(240, 0, 400, 3000);
        w.leg(120, 0.75, 450, 2500);
        w.leg(300, 0, 450, 0);
        std::uniform_real_distribution<double> step(-8, 8);
        double lateS = 0;
        for (FedSample& fed : feed) {
            lateS = std::clamp(lateS + step(random), 0.0, 20.0);
            const auto late = static_cast<std::int32_t>(std::lround(lateS * 100));
            fed.tick += late;
            fed.lateTicks = stampedOnReceipt ? 0 : late;
        }
        run(feed);
        const test::Fidelity fidelity = world().fidelity();
        EXPECT_EQ(world().placedAgain(), 0) << world().worstCasesText();
        EXPECT_GE(fidelity.shareOffTrackWithin100M, 0.8) << world().worstCasesText();
    }
}

}  // namespace
}  // namespace mrw
