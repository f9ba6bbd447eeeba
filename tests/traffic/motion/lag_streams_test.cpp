// The motion harness over generated streams that leave an aircraft behind its records: records that
// circle tighter than its category turns, then run out between bursts, or fly a circuit tighter than
// it turns down to the runway. Every other watched property holds at every tick; the ones the motion
// still breaks on them are listed, counted and must still break (when the motion is mended, they come
// off the list).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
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
using test::kRunOnTicks;
using test::kStartTick;
using test::MotionWorld;
using test::StreamWriter;
using test::Watched;

// Runs the stream each of three seeds make through the harness, judged by their figures together
// against the test's row of the figures' table: every other property holds at every tick, and the
// aircraft leaves when its stream has ended. Gives the highest share of its records' speed flown, over
// the three.
class LagStreams : public test::StreamTest {
  protected:
    double runSeeds(std::vector<FedSample> (*feedOf)(std::uint32_t)) {
        test::MotionFigures figures;
        double highestRatio = 0;
        for (const std::uint32_t seed : {1U, 2U, 3U}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed);
            SetUp();
            const MotionWorld& world = runJudgedByFigures(feedOf(seed));
            std::printf("%s", world.worstCasesText().c_str());
            figures.add(world);
            highestRatio = std::max(highestRatio, world.worst(Watched::AirSpeedRatio).value);
        }
        test::gf_expectFiguresKept(test::gf_testRow(), figures);
        return highestRatio;
    }
};

// A stream flown at 240 kt from 25 nm east of KLAX, heading north, reported every 3 to 5 s with a
// little noise: `fly` writes its legs.
template <typename Fly>
std::vector<FedSample> lf_at240Kt(std::uint32_t seed, std::uint32_t hexid, AcCategory category,
                                  double altitudeFt, Fly fly) {
    std::mt19937 random(seed);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, hexid, category, kStartTick, gf_offset(kKlax, 90, 25), 0, 240, altitudeFt);
    w.setNoise(10, 2, 1);
    w.setReportPeriod(3, 5);
    fly(w);
    return feed;
}

// An airliner at 240 kt, reported every 3 to 5 s, circles for a minute on a radius of 2.5 km (a turn of
// 2.8 degrees a second, more than it turns at that speed), which leaves it 20 to 30 s behind; then its
// records come gapSeconds apart for legSeconds (its stream runs out, and it flies on along made-up
// samples until the next record), and again every few seconds for afterSeconds.
std::vector<FedSample> lf_circleThenGaps(std::uint32_t seed, std::uint32_t hexid, double gapSeconds,
                                         double legSeconds, double afterSeconds) {
    return lf_at240Kt(seed, hexid, AcCategory::Large, 12000, [&](StreamWriter& w) {
        w.leg(40, 0, 240, 0);
        w.circle(60, 2500);
        w.setReportPeriod(gapSeconds, gapSeconds);
        w.leg(legSeconds, 0, 240, 0);
        w.setReportPeriod(3, 5);
        w.leg(afterSeconds, 0, 240, 0);
    });
}

// Records 70 s apart for 200 s: bursts between run-outs.
std::vector<FedSample> lf_circleThenBursts(std::uint32_t seed) {
    return lf_circleThenGaps(seed, 0x620001, 70, 200, 60);
}

// One record handed on a minute after the last: a single run-out.
std::vector<FedSample> lf_circleThenOneRunOut(std::uint32_t seed) {
    return lf_circleThenGaps(seed, 0x620002, 60, 60, 90);
}

// Made up after the stream of a late aircraft ran out, each sample took a little less than the pace
// flown while the catch-up share eased down slowly from a quarter above the records': each sample
// went on faster than the last, to well over 1.3 times the records' speed. The share flown on them
// now comes down at once, and the speed keeps within the bound on the made-up samples and after them.
// Still broken on it, as on the stream below: the speed swings as the lag is made up, and where the
// lag passes its bound it is placed again kilometres ahead.
TEST_F(LagStreams, ALateAircraftFliesOnAtItsRecordsSpeedWhereItsStreamRunsOutAndIsFedAgain) {
    const double highestRatio = runSeeds(lf_circleThenOneRunOut);
    EXPECT_GT(highestRatio, 1.1) << "it catches up on its records";
}

// Still broken: each made-up sample went on at a little less than the pace flown, which for a late
// aircraft was a quarter above its records', so that the samples sped up one after another; the share
// now comes down on them, but a late aircraft still speeds up to 1.4 times its records' speed within a
// minute where its records come again after a run-out. It was placed again kilometres ahead where its
// way looped round to meet a record's track in less time than the loop took; it cuts across now.
TEST_F(LagStreams, ALateAircraftWhoseStreamRunsOutBetweenBurstsKeepsEveryOtherLimit) {
    runSeeds(lf_circleThenBursts);
}

// An airliner at 240 kt, reported every 3 to 5 s, circles for four minutes on a radius of 1.5 km (a
// turn of 4.7 degrees a second, far more than it turns at that speed), then flies straight on: its
// records never jump. Still broken: it falls behind lap by lap, ends up kilometres off their circle
// with the samples it flies to behind it, and is placed again at its records once or more on each; its
// speed swings as it makes up the lag.
std::vector<FedSample> lf_longTightCircle(std::uint32_t seed) {
    return lf_at240Kt(seed, 0x620003, AcCategory::Large, 12000, [](StreamWriter& w) {
        w.leg(40, 0, 240, 0);
        w.circle(240, 1500);
        w.leg(90, 0, 240, 0);
    });
}

TEST_F(LagStreams, ALateAircraftOnRecordsCirclingTighterThanItTurnsKeepsEveryOtherLimit) {
    runSeeds(lf_longTightCircle);
}

// A glider replayed as a light aircraft: 45 kt in thermals of 20 s a lap (a radius of 74 m, a turn of
// 18 degrees a second, more than its category turns), climbing 200 ft a minute for two and a half
// minutes in each of two, 20 s apart, its records thinned to one every 8 to 12 s (half a lap or more
// apart), then straight on, reported every 3 to 5 s. Its records never jump. Its way to each one
// behind it looped wide, so that it fell behind and was placed again at its records (on one seed); it
// cuts across now where the time left allows no loop. Still broken: it cannot follow records half a
// lap apart on a circle tighter than it turns, and its speed swings as it makes up the lag.
std::vector<FedSample> lf_thinnedThermal(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, 0x620004, AcCategory::Light, kStartTick, gf_offset(kKlax, 90, 25), 0, 45,
                   5000);
    w.setNoise(5, 1, 2);
    w.setReportPeriod(3, 5);
    w.leg(30, 0, 45, 0);
    w.setReportPeriod(8, 12);
    w.leg(150, 18, 45, 200);
    w.leg(20, 0, 45, 0);
    w.leg(150, 18, 45, 200);
    w.setReportPeriod(3, 5);
    w.leg(60, 0, 45, 0);
    return feed;
}

TEST_F(LagStreams, AThermalCircledTighterThanTheCategoryTurnsWithThinnedRecordsKeepsEveryOtherLimit) {
    runSeeds(lf_thinnedThermal);
}

// A light aircraft at 140 kt flying a low circuit over the park airport: downwind at 1,000 ft above the
// field, then round half a circle in 15 s (12 degrees a second; at 40 degrees of bank it turns 7),
// down a final onto the field and a roll-out to a stop, reported every 15 to 25 s. It falls 30 to
// 40 s behind. Where the lag passed its bound with its records already rolling on the runway, it was
// placed again onto them from the air, 1.8 km: at the altitude field of a ground record (0), 130 ft
// under the ground, then touching down at 1.4 times its landing speed in a 25-degree bank. Landing,
// it now makes up the lag by its pace, and cutting across where the time left allows no loop it lands
// near their touchdown. Still broken: left behind in the turn, it is 200 ft below them.
std::vector<FedSample> lf_lateCircuit(std::uint32_t seed) {
    constexpr double kField = test::kKlaxElevationFt;
    std::mt19937 random(seed);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, 0x620005, AcCategory::Light, kStartTick, gf_offset(kKlax, 340, 1.5), 70, 140,
                   kField + 1000);
    w.setReportPeriod(15, 25);
    w.leg(40, 0, 140, 0);
    w.leg(15, 12, 130, -800);
    w.leg(50, 0, 110, -1000, kField);
    w.leg(40, 0, 30, 0, kField);
    w.stand(30, kField);
    return feed;
}

TEST_F(LagStreams, ALightAircraftLateOnACircuitLandsByItsPaceRatherThanBeingPlacedOntoTheRunway) {
    runSeeds(lf_lateCircuit);
}

// A light aircraft whose records fly 240 kt, near the fastest its category is known to fly (250 kt):
// it circles for a minute on a radius of 1.5 km (at 40 degrees of bank it turns on 2 km), which leaves
// it behind, makes the lag up on the straight beyond at up to a quarter above its records' pace, then
// turns on a radius of 2 km. Into the turn it slows at its deceleration; the step it flew was cut to
// the turn's fastest speed, which left it behind its own way, and it dropped from 250 kt to its step
// at once where it met the way again (3 m/s2 beyond its deceleration). Still broken, as on the streams
// above: its speed swings as it makes up the lag.
std::vector<FedSample> lf_fastLateThenTurn(std::uint32_t seed) {
    return lf_at240Kt(seed, 0x620006, AcCategory::Light, 9000, [](StreamWriter& w) {
        w.leg(30, 0, 240, 0);
        w.circle(60, 1500);
        w.leg(40, 0, 240, 0);
        w.circle(40, 2000);
        w.leg(60, 0, 240, 0);
    });
}

TEST_F(LagStreams, AFastLateAircraftSlowsIntoATurnAtItsDeceleration) {
    runSeeds(lf_fastLateThenTurn);
}

}  // namespace
}  // namespace mrw
