// Generated streams of landings that once touched down in a bank, far from their records or at a low
// pass's speed. Every watched property holds at every tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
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
using test::kStartTick;
using test::StreamWriter;
using test::Watched;

constexpr double kField = test::kKlaxElevationFt;
constexpr double kRunwayDeg = 250;

using TouchdownStreams = test::StreamTest;

FedSample lf_record(std::uint32_t hexid, AcCategory category, double seconds, Lalo at, double speedKt,
                    double altitudeFt, double fpm, double trackDeg) {
    return test::gf_streamRecord(hexid, category, seconds, at, speedKt, altitudeFt, fpm, trackDeg, "T");
}

// A final that turns onto its touchdown at the last moment: the aircraft flies straight for a minute,
// turns left by `turnDeg` at `turnDegPerS` onto the runway's course, and is lined up only `linedUpS`
// seconds before its touchdown record on the threshold, descending at `fpm` all the way; records every
// `recordS` seconds, then the roll-out along the runway, slowing to taxi speed; each record's track
// field `trackOffsetDeg` off the track flown (a broken feed's). The way is worked back from the
// touchdown, a second at a time.
struct TurningFinal {
    AcCategory category;
    double speedKt, turnDegPerS, turnDeg, linedUpS, fpm, recordS;
    double trackOffsetDeg = 0;
};

std::vector<FedSample> lf_turningFinal(std::uint32_t hexid, const TurningFinal& f) {
    const double airborneS = 60 + f.turnDeg / f.turnDegPerS + f.linedUpS;
    const auto everyS = static_cast<int>(f.recordS);
    std::vector<FedSample> records;
    Lalo at = kKlax;
    for (int before = 0; before <= static_cast<int>(airborneS); ++before) {
        // The track flown `before` seconds ahead of the touchdown.
        const double trackDeg =
            kRunwayDeg + std::clamp((before - f.linedUpS) * f.turnDegPerS, 0.0, f.turnDeg);
        if (before > 0 && before % everyS == 0) {
            records.push_back(lf_record(hexid, f.category, airborneS - before, at, f.speedKt,
                                        kField - f.fpm * before / 60, f.fpm, trackDeg + f.trackOffsetDeg));
        }
        at = gf_offset(at, trackDeg + 180, f.speedKt / 3600);
    }
    std::reverse(records.begin(), records.end());
    double rollKt = f.speedKt - 10;
    Lalo runway = kKlax;
    for (double s = 0; s <= 40; s += f.recordS) {
        records.push_back(
            lf_record(hexid, f.category, airborneS + s, runway, rollKt, 0, 0, kRunwayDeg + f.trackOffsetDeg));
        runway = gf_offset(runway, kRunwayDeg, rollKt * f.recordS / 3600);
        rollKt = std::max(rollKt - 12, 20.0);
    }
    return records;
}

// However late the final turns, the wings roll level for the touchdown (within the harness's bound of
// a wing held low), each turn flown coordinated (a flare once held its bank while the way turned on).
TEST_F(TouchdownStreams, AFinalTurningLateTouchesDownWingsLevel) {
    const TurningFinal cases[] = {
        {AcCategory::Large, 140, 3, 90, 0, -750, 4}, {AcCategory::Large, 140, 1.5, 90, 0, -750, 4},
        {AcCategory::Large, 140, 3, 90, 2, -750, 4}, {AcCategory::Light, 75, 6, 90, 0, -750, 4},
        {AcCategory::Light, 75, 3, 90, 0, -750, 4},  {AcCategory::Heavy, 150, 2, 90, 0, -750, 4},
    };
    std::uint32_t hexid = 0x620101;
    for (const TurningFinal& c : cases) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(c.category) << ", turning at "
                                          << c.turnDegPerS << " deg/s, lined up " << c.linedUpS << " s");
        SetUp();
        run(lf_turningFinal(hexid++, c));
        EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
        EXPECT_LE(measured(Watched::TouchdownBank).value, test::gf_watchedBound(Watched::TouchdownBank));
    }
}

// An approach that turns on after it is set up (a helicopter circling down to its pad) flies to its
// records behind the nose and touches down where they do: none is dropped as though the aircraft had
// passed it rolling on a runway.
TEST_F(TouchdownStreams, AHelicopterCirclingDownToItsPadLandsOnIt) {
    run(lf_turningFinal(0x620201, {AcCategory::Rotorcraft, 45, 6, 300, 10, -600, 7}));
    EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
    EXPECT_LE(measured(Watched::TouchdownMiss).value, 150) << world().worstCasesText();
}

// A helicopter's final straight onto its pad at `kt`, down 750 fpm from 600 ft to 30 ft above it,
// then on the ground from `groundKt` slowing evenly to 9 kt over `slowingS` seconds (the feed takes
// records that low and slow for ones on the ground), then standing. Records every 2 to 5 s.
std::vector<FedSample> lf_helicopterFinal(std::uint32_t hexid, double kt, double groundKt, double slowingS) {
    constexpr double kDescentS = 570.0 / 750 * 60;
    std::mt19937 random(hexid);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, hexid, AcCategory::Rotorcraft, kStartTick,
                   gf_offset(kKlax, kRunwayDeg + 180, kt * kDescentS / 3600), kRunwayDeg, kt, kField + 600);
    w.setNoise(2, 1, 0.5);
    w.setReportPeriod(2, 5);
    w.leg(kDescentS, 0, kt, -750);
    w.leg(1, 0, groundKt, -1800, kField);
    w.leg(slowingS, 0, 9, 0, kField);
    w.stand(30, kField);
    return feed;
}

// A helicopter touches down no faster than it hover-taxies, however fast its records come onto the
// pad: a rescue helicopter once touched down at 68-72 kt and slid 280 m, an R44 at 77-84 kt (a
// rotorcraft lifts off at no speed, and its touchdown had no bound).
TEST_F(TouchdownStreams, AHelicopterTouchesDownNoFasterThanItHoverTaxies) {
    const struct { double kt, groundKt, slowingS; } cases[] = {{76, 56, 12}, {76, 56, 25}, {84, 70, 20}};
    std::uint32_t hexid = 0x620501;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kt << " kt, on the ground from " << c.groundKt
                                          << " kt, slowing over " << c.slowingS << " s");
        SetUp();
        run(lf_helicopterFinal(hexid++, c.kt, c.groundKt, c.slowingS));
        EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
        EXPECT_LE(measured(Watched::TouchdownSpeed).value, test::gf_watchedBound(Watched::TouchdownSpeed));
    }
}

// A slow final whose track fields all lie some 100 degrees off the way its records move (a calibration
// King Air's feed), its records closer together than a few hundred metres: the broken fields are
// found on them too, and the final is flown as the records lie, to touch down where they do (a way
// bent to meet a broken field at the first of its points once swung 600 m wide of the runway).
TEST_F(TouchdownStreams, AFinalWhoseTrackFieldsAreBrokenTouchesDownOnItsRecords) {
    std::uint32_t hexid = 0x620401;
    for (const double offsetDeg : {100.0, -110.0}) {
        for (const double recordS : {5.0, 7.0}) {
            SCOPED_TRACE(::testing::Message()
                         << "tracks " << offsetDeg << " degrees off, records every " << recordS << " s");
            SetUp();
            run(lf_turningFinal(hexid++, {AcCategory::Light, 90, 3, 110, 8, -600, recordS, offsetDeg}));
            EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
            EXPECT_LE(measured(Watched::TouchdownMiss).value, 150) << world().worstCasesText();
        }
    }
}

// A low pass: a light aircraft (a calibration King Air) descends along the runway at `kt` to records
// on the ground for `groundS` seconds (the feed takes records just under the field's elevation for
// ground ones), then climbs away; records every 5 s.
std::vector<FedSample> lf_lowPass(std::uint32_t hexid, double kt, double groundS) {
    constexpr double kDescentS = 60;
    constexpr double kRecordS = 5;
    std::vector<FedSample> records;
    const Lalo start = gf_offset(kKlax, kRunwayDeg + 180, kt * kDescentS / 3600);
    for (double s = 0; s <= kDescentS + groundS + 60; s += kRecordS) {
        double aboveFt = 0;
        double fpm = 0;
        if (s < kDescentS) {
            aboveFt = 800 * (kDescentS - s) / kDescentS;
            fpm = -800;
        } else if (s > kDescentS + groundS) {
            aboveFt = 1500 * (s - kDescentS - groundS) / 60;
            fpm = 1500;
        }
        const Lalo at = gf_offset(start, kRunwayDeg, kt * s / 3600);
        const double altitudeFt = aboveFt > 0 ? kField + aboveFt : 0;
        records.push_back(lf_record(hexid, AcCategory::Light, s, at, kt, altitudeFt, fpm, kRunwayDeg));
    }
    return records;
}

// Flown at well beyond the speed the aircraft touches down at, for longer than the airborne record
// after them takes to come, the ground records are a low pass at once (and the envelope lets nothing
// touch down that fast): the aircraft flies over the runway and climbs away without touching down (it
// once touched down at 150-190 kt).
TEST_F(TouchdownStreams, ALowPassOverGroundRecordsNeverTouchesDown) {
    std::uint32_t hexid = 0x620301;
    for (const double kt : {190.0, 164.0, 125.0}) {
        SCOPED_TRACE(::testing::Message() << kt << " kt");
        SetUp();
        run(lf_lowPass(hexid++, kt, 40));
        EXPECT_EQ(world().landings(), 0) << world().worstCasesText();
    }
}

// An airliner's final as the project's peer hands it on: stamped when received, its records handed on
// late by a lateness that wanders by up to 6 s a record between none and 20 s (never after the record
// that follows), so that the stamps of some lie seconds apart and of others twice as far apart as
// their positions' times; from 30 s before the touchdown on, `endLateS` later still. From `aboveFt`
// over the field at `kt` down 750 fpm onto the runway, slowing to 130 kt, then rolling out.
struct LateFinal {
    AcCategory category;
    double kt;
    double aboveFt;
    unsigned seed;
    double endLateS = 0;
    double periodS = 8;  // records `periodS` to 6 s more apart
};

std::vector<FedSample> lf_lateFinal(std::uint32_t hexid, const LateFinal& f) {
    constexpr double kFpm = -750;
    const double descentS = f.aboveFt / -kFpm * 60;
    std::mt19937 random(f.seed);
    std::vector<FedSample> feed;
    StreamWriter w(random, feed, hexid, f.category, kStartTick,
                   gf_offset(kKlax, kRunwayDeg + 180, (f.kt + 130) / 2 * descentS / 3600), kRunwayDeg, f.kt,
                   kField + f.aboveFt);
    w.setNoise(3, 1, 0.5);
    w.setReportPeriod(f.periodS, f.periodS + 6);
    w.leg(descentS, 0, 130, kFpm, kField);
    w.leg(40, 0, 30, 0, kField);
    std::uniform_real_distribution<double> step(-6, 6);
    double lateS = 0;
    const auto endFrom = kStartTick + static_cast<std::int32_t>(std::lround((descentS - 30) * 100));
    for (FedSample& fed : feed) {
        lateS = std::clamp(lateS + step(random), 0.0, 20.0);
        const double endS = fed.tick >= endFrom ? f.endLateS : 0.0;
        fed.tick += static_cast<std::int32_t>(std::lround((lateS + endS) * 100));
        fed.lateTicks = 0;
    }
    return feed;
}

// Ahead of records that come late, the aircraft flies past each before the next is there: it goes on
// down the records' glide path by its way, and flares so that it touches down between its last record
// in the air and its first on the ground. (It held each passed record's height, then dived at the
// runway and floated up to 500 m past their touchdown; and a way laid anew, as a record came, back to
// the one it had passed turned it off the final, to touch down 200-300 m from their touchdown.)
TEST_F(TouchdownStreams, AFinalHandedOnLateKeepsTheGlidePathOntoItsRecordsTouchdown) {
    const LateFinal cases[] = {
        {AcCategory::Large, 160, 1500, 1},          {AcCategory::Large, 160, 1500, 2},
        {AcCategory::Large, 150, 1800, 3},          {AcCategory::Large, 150, 1800, 4},
        {AcCategory::Heavy, 165, 1500, 5},          {AcCategory::Heavy, 165, 1800, 6},
        {AcCategory::Large, 160, 1500, 7},          {AcCategory::Large, 160, 1500, 8},
        {AcCategory::Large, 160, 1500, 1, 15},      {AcCategory::Large, 150, 1800, 4, 20},
        {AcCategory::Heavy, 165, 1500, 5, 15},      {AcCategory::Large, 160, 1500, 1, 15, 16},
        {AcCategory::Large, 150, 1800, 2, 10, 16},  {AcCategory::Large, 150, 1800, 3, 0, 16},
        {AcCategory::Heavy, 165, 1500, 4, 15, 18},  {AcCategory::Large, 160, 1500, 11, 20, 20},
        {AcCategory::Large, 160, 1500, 12, 20, 20}, {AcCategory::Large, 160, 1500, 13, 25, 22},
        {AcCategory::Large, 150, 1800, 5, 15},      {AcCategory::Large, 150, 1800, 15, 15},
        {AcCategory::Large, 150, 1800, 34, 15},
    };
    std::uint32_t hexid = 0x620501;
    for (const LateFinal& c : cases) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(c.category) << ", lateness "
                                          << c.seed << ", at the end " << c.endLateS << " s more");
        SetUp();
        run(lf_lateFinal(hexid++, c));
        EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
        EXPECT_LE(measured(Watched::TouchdownMiss).value, 200) << world().worstCasesText();
    }
}

// Ahead of such records the aircraft passes each before it falls due: it goes on to the next (it once
// held the height of one it had passed and floated down the runway, to touch down up to 700 m beyond
// their touchdown), lands where they do, and stays down: the records' own roll-out coming fast after
// its landing roll is no take-off roll (it once sped up along samples made up after them and took off
// again), records of the final that come after it touched down are no touch-and-go, and a ground
// record it has rolled past is passed over (it once stopped on the runway and pivoted back to it).
// Their lateness wanders as above, for sixteen finals of an airliner and of a wide-body.
TEST_F(TouchdownStreams, AFinalHandedOnLateLandsOnItsRecordsAndStaysDown) {
    std::uint32_t hexid = 0x620601;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        for (const auto& [category, kt, endLateS] :
             {std::tuple{AcCategory::Large, 150.0, 0.0}, std::tuple{AcCategory::Large, 150.0, 15.0},
              std::tuple{AcCategory::Heavy, 165.0, 0.0}, std::tuple{AcCategory::Heavy, 165.0, 15.0}}) {
            SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(category) << ", lateness "
                                              << seed << ", at the end " << endLateS << " s more");
            SetUp();
            run(lf_lateFinal(hexid++, {category, kt, 1800, seed, endLateS}));
            EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
            EXPECT_LE(measured(Watched::TouchdownMiss).value, 150) << world().worstCasesText();
            EXPECT_EQ(world().phasesSeen().count(FlightPhase::TakeOff), 0u) << world().worstCasesText();
        }
    }
}

// A final whose positions go back to an older fix for a while: from `fromS` seconds on, for `forS`
// seconds, each record carries the position of the record `agedS` seconds older (its time, track and
// speed its own), as a feed switching to a lagging source sends them; records every 2 s.
std::vector<FedSample> lf_finalFromAnOlderFix(std::uint32_t hexid, AcCategory category, double agedS,
                                              double fromS, double forS) {
    std::vector<FedSample> feed = lf_lateFinal(hexid, {category, 150, 1800, 1, 0, 2});
    std::vector<FedSample> aged = feed;
    for (std::size_t i = 0; i < feed.size(); ++i) {
        const double seconds = (feed[i].tick - kStartTick) / 100.0;
        if (seconds < fromS || seconds >= fromS + forS) continue;
        for (std::size_t j = i; j-- > 0;) {
            if ((feed[i].tick - feed[j].tick) / 100.0 < agedS) continue;
            aged[i].sample.lat = feed[j].sample.lat;
            aged[i].sample.lon = feed[j].sample.lon;
            break;
        }
    }
    return aged;
}

// Positions that go back against their own tracks a few seconds after the record before are from an
// older fix: the aircraft flies on along its final and lands where its records touch down (it once
// turned back to them in a loop at 1,500 ft and touched down kilometres from them).
TEST_F(TouchdownStreams, AFinalWhosePositionsGoBackToAnOlderFixLandsOnItsRecords) {
    std::uint32_t hexid = 0x620701;
    for (const AcCategory category : {AcCategory::Large, AcCategory::Heavy}) {
        for (const double agedS : {10.0, 18.0}) {
            SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(category) << ", positions "
                                              << agedS << " s old");
            SetUp();
            runOnly(lf_finalFromAnOlderFix(hexid++, category, agedS, 60, 30));
            EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
            EXPECT_LE(measured(Watched::TouchdownMiss).value, 150) << world().worstCasesText();
            EXPECT_EQ(world().placedAgain(), 0) << world().worstCasesText();
        }
    }
}

}  // namespace
}  // namespace mrw
