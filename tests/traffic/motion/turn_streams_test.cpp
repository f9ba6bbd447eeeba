// The motion harness over generated streams of aircraft turning: the turns flown are those of the
// records, and the harness charges an aircraft only with the turns its records do not fly.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/logged_program_folder.h"
#include "traffic/motion/motion_figures.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_world.h"
#include "traffic/motion/stream_test_fixture.h"

namespace mrw {
namespace {

using test::FedSample;
using test::gf_offset;
using test::kKlax;
using test::StreamWriter;
using test::Watched;

class TurnStreams : public test::StreamTest {};

// Runs the feed in `world`, judged by its figures: no watched property is worse than the figures' table
// holds for the test, every other property holds, and every aircraft leaves.
void lf_runJudgedByFigures(test::MotionWorld& world, const std::vector<FedSample>& feed) {
    const mrwtest::LoggedProgramFolder folder;
    test::gf_judgeByFigures(world);
    world.run(feed, test::kRunOnTicks);
    test::gf_expectNoFailures(world, folder.logText());
    EXPECT_EQ(world.removed(), world.created()) << "every aircraft leaves when its stream has ended";
    test::gf_expectFiguresKept(test::gf_testRow(), test::gf_figuresOf(world));
}

// A King Air (a light aircraft here) at 150 kt and 2,000 ft circling three times and more round a 1,500-m
// circle, reported every 8 to 10 s, its track fields broken: 100 degrees off its direction of flight,
// one way for 40 s, then the other (as a calibration flight's records are, for minutes on end). A
// turn counted from one track field to the next then loses a whole circle at every change from the
// left to the right, while its positions, and the aircraft, circle on.
void lf_circlingWithBrokenTracks(std::mt19937& random, std::vector<FedSample>& feed) {
    StreamWriter w(random, feed, 0x700001, AcCategory::Light, test::kStartTick, gf_offset(kKlax, 140, 12), 20,
                   150, 2000);
    w.setNoise(10, 2, 1);
    w.setReportPeriod(8, 10);
    w.leg(60, 0, 150, 0);
    for (int i = 0; i < 10; ++i) {
        w.setTrackOffset(i % 2 == 0 ? -100 : 100);
        w.circle(40, 1500);
    }
    w.setTrackOffset(0);
    w.leg(60, 0, 150, 0);
}

TEST_F(TurnStreams, BrokenTrackFieldsInACircleChargeNoOrbit) {
    std::mt19937 random(1);
    std::vector<FedSample> feed;
    lf_circlingWithBrokenTracks(random, feed);
    run(feed);
    EXPECT_LE(measured(Watched::TurnBeyondSamples).value, test::gf_watchedBound(Watched::TurnBeyondSamples))
        << world().worstCasesText();
}

// A King Air (a light aircraft here) at 120 kt turning onto final, 4 degrees a second for 180
// degrees, reported every 9 to 11 s, every track field 100 degrees right of its direction of flight.
// Where the record before had its broken track set to the way between the two, in a turn a broken
// track looks sound beside it, and a way bent to meet it swung wide of the records.
void lf_turnWithBrokenTracks(std::mt19937& random, std::vector<FedSample>& feed) {
    StreamWriter w(random, feed, 0x700002, AcCategory::Light, test::kStartTick, gf_offset(kKlax, 200, 10), 90,
                   120, 1800);
    w.setNoise(10, 2, 1);
    w.setReportPeriod(9, 11);
    w.setTrackOffset(100);
    w.leg(60, 0, 120, 0);
    w.leg(45, 4, 120, 0);
    w.leg(90, 0, 120, 0);
}

TEST_F(TurnStreams, BrokenTrackFieldsInATurnAreNotFlown) {
    std::mt19937 random(1);
    std::vector<FedSample> feed;
    lf_turnWithBrokenTracks(random, feed);
    run(feed);
    const test::Fidelity fidelity = world().fidelity();
    EXPECT_GE(fidelity.shareOffTrackWithin100M, 0.9) << world().worstCasesText();
    EXPECT_LE(fidelity.medianOffTrackM, 10) << world().worstCasesText();
}

// An airliner whose positions are spoofed (a slow ground speed at FL380): its records go west at 51 kt
// for two minutes, turn round in 10 s (18 degrees a second, far tighter than it turns), then go east
// for three minutes, reported every 9 to 11 s. The aircraft flies round the tightest loop it may,
// which leaves it some 15 s behind its records, and every property but one holds. Still broken: it
// makes the lag up at up to a quarter above its records' steady speed, and the share it flies at
// changes by more in a minute than a watcher takes for a steady speed.
TEST_F(TurnStreams, RecordsTurnedRoundTighterThanTheCategoryTurnsAreFlownRoundALoop) {
    std::mt19937 random(1);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, 0x700003, AcCategory::Large, test::kStartTick, gf_offset(kKlax, 90, 30), 270,
                   51, 38000);
    w.setReportPeriod(9, 11);
    w.leg(120, 0, 51, 0);
    w.leg(10, 18, 51, 0);
    w.leg(180, 0, 51, 0);
    test::MotionWorld world(test::kKlaxElevationFt);
    lf_runJudgedByFigures(world, feed);
}

// A wide-body at FL230 turning half a circle at 0.9 degrees a second between straight minutes, its
// positions at 400 kt, reported every 3 to 9 s, while its feed repeats a speed field of 536 kt from the
// start (a long span of its positions finds the field broken only after the turn). At its positions'
// pace the turn needs 18 degrees of bank, within the 20 its category banks; at the field's speed it
// would need 26. A way laid for the field's speed swung kilometres wide of the half circle, and the
// aircraft fell behind and was placed again. Still broken: until the field is found broken the aircraft
// speeds up towards it on the straight, and then slows into the turn.
TEST_F(TurnStreams, AHalfCircleUnderAStuckFastSpeedFieldIsFlownAtItsPositionsPace) {
    std::mt19937 random(1);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, 0x700005, AcCategory::Heavy, test::kStartTick, gf_offset(kKlax, 180, 60), 90,
                   400, 23000);
    w.setNoise(5, 1, 1);
    w.setReportPeriod(3, 9);
    w.setSpeedFieldScale(536.0 / 400);
    w.leg(60, 0, 400, 0);
    w.leg(200, 0.9, 400, 0);
    w.leg(60, 0, 400, 0);
    test::MotionWorld world(test::kKlaxElevationFt);
    lf_runJudgedByFigures(world, feed);
    // Laid for the field's speed, it kept a median 1.9 km off its records' track, a fifth within 100 m.
    const test::Fidelity fidelity = world.fidelity();
    EXPECT_LE(fidelity.medianOffTrackM, 25) << world.worstCasesText();
    EXPECT_GE(fidelity.shareOffTrackWithin100M, 0.5) << world.worstCasesText();
    EXPECT_EQ(world.placedAgain(), 0) << world.worstCasesText();
}

// A glider thermalling (a light aircraft here) at 45 kt for ten minutes on a circle of 60 m, 22 degrees
// a second, tighter than the 15 its category turns, reported every 9 to 11 s (each report some 0.6 of
// a circle on from the one before), between straight minutes. Still broken: the aircraft turns some
// 2,900 degrees in the ten minutes, where at its category's 15 degrees a second it could turn 9,000,
// passing wide of its records, and its turn parts from the way from each of its samples to the next
// by more than a circle (that way, a chord of 216 degrees of the circle, seems to turn 144 degrees
// back at each report).
TEST_F(TurnStreams, AThermalTighterThanTheCategoryTurnsIsFlownRoundIt) {
    std::mt19937 random(1);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, 0x700004, AcCategory::Light, test::kStartTick, gf_offset(kKlax, 90, 30), 270,
                   45, 6000);
    w.setNoise(10, 2, 1);
    w.setReportPeriod(9, 11);
    w.leg(60, 0, 45, 0);
    w.circle(600, 60);
    w.leg(60, 0, 45, 0);
    test::MotionWorld world(test::kKlaxElevationFt);
    lf_runJudgedByFigures(world, feed);
}

}  // namespace
}  // namespace mrw
