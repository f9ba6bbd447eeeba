/*
 * Builds fed records for generated streams and runs each feed through a new motion world, starting
 * from a reset motion state at the park airport with a two-minute holding limit. Each run replaces
 * the previous world and keeps the log written during it. run and runJudgedByFigures also expect
 * no failures and that every aircraft created was removed. measured reads the last run's world, so
 * it must follow a run.
 */
#include "traffic/motion/stream_test_fixture.h"

#include <cmath>

#include "config/parameter_catalogue.h"
#include "support/logged_program_folder.h"
#include "traffic/motion/motion_figures.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw::test {

FedSample gf_streamRecord(std::uint32_t hexid, AcCategory category, double seconds, Lalo at, double speedKt,
                          double altitudeFt, double fpm, double trackDeg, const char* callsignPrefix) {
    FedSample fed;
    // Seconds become ticks at 100 per second, rounded: a record at 2.5 s is fed 250 ticks after
    // kStartTick.
    fed.tick = kStartTick + static_cast<std::int32_t>(std::lround(seconds * 100));
    fed.hexid = hexid;
    fed.category = category;
    // The hexid is written in decimal, so prefix "G" with 0x7B0001 gives "G8060929".
    fed.callsign = callsignPrefix + std::to_string(hexid);
    fed.sample = gf_sample(at.latitude, at.longitude, 0, speedKt, altitudeFt, fpm);
    fed.sample.trackDeg = trackDeg;
    return fed;
}

void StreamTest::SetUp() {
    gf_resetMotionState(kStartTick);
    gf_setKlaxParkAirport();
    g_parameters().MAX_HOLDING_MINUTES.current = 2;
}

void StreamTest::TearDown() {
    gf_resetMotionState();
}

void StreamTest::run(const std::vector<FedSample>& feed) {
    const MotionWorld& world = runOnly(feed);
    gf_expectNoFailures(world, m_log);
    EXPECT_GT(world.created(), 0);
    EXPECT_EQ(world.removed(), world.created()) << "every aircraft leaves when its stream has ended";
}

const MotionWorld& StreamTest::runOnly(const std::vector<FedSample>& feed) {
    return runIn(feed, false);
}

const MotionWorld& StreamTest::runJudgedByFigures(const std::vector<FedSample>& feed) {
    const MotionWorld& world = runIn(feed, true);
    gf_expectNoFailures(world, m_log);
    EXPECT_GT(world.created(), 0);
    EXPECT_EQ(world.removed(), world.created()) << "every aircraft leaves when its stream has ended";
    return world;
}

const MotionWorld& StreamTest::runIn(const std::vector<FedSample>& feed, bool judgedByFigures) {
    const mrwtest::LoggedProgramFolder folder;
    // Emplacing destroys the previous world, so a reference returned by an earlier run no longer
    // holds.
    m_world.emplace(kKlaxElevationFt);
    if (judgedByFigures) gf_judgeByFigures(*m_world);
    m_world->run(feed, kRunOnTicks);
    m_log = folder.logText();
    return *m_world;
}

const WorstCase& StreamTest::measured(Watched what) const {
    const WorstCase& worst = m_world->worst(what);
    // A quantity never measured would report a worst case of nothing, so this counts as a failure.
    EXPECT_GT(worst.ticksMeasured, 0) << gf_watchedName(what);
    return worst;
}

}  // namespace mrw::test
