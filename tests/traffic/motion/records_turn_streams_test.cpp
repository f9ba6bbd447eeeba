// The motion harness over generated streams whose records turn harder than their category's bank lets
// it turn at their speed, within what any aircraft flies: the bank gives way to their turn, and the
// aircraft keeps near its records instead of falling behind to be placed again.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "traffic/motion/air_tables.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_world.h"
#include "traffic/motion/stream_test_fixture.h"

namespace mrw {
namespace {

using test::FedSample;
using test::gf_offset;
using test::kKlax;
using test::StreamWriter;

class RecordsTurnStreams : public test::StreamTest {};

// A straight minute, a turn at a steady rate for `turnSeconds`, and a straight minute, reported every
// `period` seconds with a little noise, level at `altitudeFt`.
struct TurnCase {
    const char* name;
    AcCategory category;
    double speedKt;
    double altitudeFt;
    double turnDegPerS;
    double turnSeconds;
    double period;
    // The bank the turn asks for (degrees), beyond the category's.
    double bankDeg;
};

std::vector<FedSample> lf_turnFeed(const TurnCase& c) {
    std::mt19937 random(1);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, 0x7a0001, c.category, test::kStartTick, gf_offset(kKlax, 90, 40), 0,
                   c.speedKt, c.altitudeFt);
    w.setNoise(5, 1, 1);
    w.setReportPeriod(c.period, c.period);
    w.leg(60, 0, c.speedKt, 0);
    w.leg(c.turnSeconds, c.turnDegPerS, c.speedKt, 0);
    w.leg(60, 0, c.speedKt, 0);
    return feed;
}

// It is never placed again, it keeps near its records' line, and its bank and roll keep within the limit
// the motion flies within (judged by the harness). Without the bank giving way, the heavy aircraft fell
// kilometres behind its records and was placed again at them, and the light one circled wide of its
// records, behind them, and was placed again.
TEST_F(RecordsTurnStreams, RecordsTurningBeyondTheCategorysBankAreFollowed) {
    const TurnCase cases[] = {
        // A wide-body at FL400 turning 1.4 degrees a second at 520 kt: 34 degrees of bank, its
        // category's 20 turn 0.77 degrees a second there.
        {"heavy", AcCategory::Heavy, 520, 40000, 1.4, 120, 4, 34},
        // A light aircraft circling twice at 120 kt, 10 degrees a second: 48 degrees of bank, beyond its 40.
        {"light circling", AcCategory::Light, 120, 3000, 10, 72, 3, 48},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bankDeg * kRadPerDeg, maxBankRad(c.category))
            << "the case asks for more than the category";
        runOnly(lf_turnFeed(c));
        EXPECT_EQ(world().placedAgain(), 0) << world().worstCasesText();
        const test::Fidelity fidelity = world().fidelity();
        EXPECT_GE(fidelity.shareOffTrackWithin100M, 0.65) << world().worstCasesText();
        EXPECT_LE(fidelity.medianOffTrackM, 10) << world().worstCasesText();
        EXPECT_LE(measured(test::Watched::BankBeyondLimit).value, 0) << world().worstCasesText();
        EXPECT_LE(measured(test::Watched::BankRateExcess).value, 1e-9) << world().worstCasesText();
    }
}

// The widened limit: the category's where the records ask for less, theirs where they ask for more, and
// never beyond what any aircraft flies; the roll rate rises with it.
TEST(RecordsTurnLimits, TheBankLimitGivesWayToTheRecordsUpToAnyAircrafts) {
    const double heavy = maxBankRad(AcCategory::Heavy);
    const double roll = maxBankRatePerTick(AcCategory::Heavy);
    struct Row {
        double recordsBankRad;
        double limitRad;
    };
    const Row rows[] = {
        {0, heavy},
        {heavy / 2, heavy},
        {heavy, heavy},
        {35 * kRadPerDeg, 35 * kRadPerDeg},
        {kAnyAircraftBankRad, kAnyAircraftBankRad},
        {80 * kRadPerDeg, kAnyAircraftBankRad},
    };
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(gf_bankLimitRad(AcCategory::Heavy, r.recordsBankRad), r.limitRad)
            << r.recordsBankRad;
        EXPECT_DOUBLE_EQ(gf_bankRateLimitPerTick(AcCategory::Heavy, r.recordsBankRad),
                         roll * r.limitRad / heavy)
            << r.recordsBankRad;
    }
    // A category that banks beyond any aircraft's widened limit keeps its own.
    EXPECT_DOUBLE_EQ(gf_bankLimitRad(AcCategory::HighPerf, kAnyAircraftBankRad),
                     maxBankRad(AcCategory::HighPerf));
}

}  // namespace
}  // namespace mrw
