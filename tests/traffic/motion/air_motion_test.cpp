#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

using AirMotion = test::MotionTest;

TEST(AirTables, HoldEveryCategoryAndRefuseOthers) {
    EXPECT_EQ(liftOffSpeedKt(AcCategory::Rotorcraft), 0);
    EXPECT_EQ(liftOffSpeedKt(AcCategory::Heavy), 150);
    EXPECT_DOUBLE_EQ(maxBankRad(AcCategory::HighPerf), kPi / 2);
    EXPECT_NEAR(maxPitchRatePerTick(AcCategory::HighPerf) / maxPitchRatePerTick(AcCategory::Heavy), 6, 1e-12);
    EXPECT_NEAR(maxBankRatePerTick(AcCategory::Light), 0.035 * kRadPerDeg, 1e-15);
    EXPECT_THROW(liftOffSpeedKt(static_cast<AcCategory>(6)), std::out_of_range);
}

// A leg in the air from s0 at the aircraft to s1, 2 km north.
LiveAc lf_airLeg(std::int32_t now, AcCategory category, double altitude, double s1Altitude,
                 double s1Rate = 0) {
    LiveAc ac = gf_activeAircraft(category, 34.2, -118.4, altitude);
    const PositionSample s0 = gf_sample(34.2, -118.4, now, 160, altitude, s1Rate);
    ac.samples = {s0, gf_sampleAt(s0, 180, 2000, now + 2500, 160, s1Altitude, s1Rate)};
    return ac;
}

TEST_F(AirMotion, AnAircraftClimbsOnlyWhenItsSamplesClimb) {
    const struct {
        double altitude, s1Altitude, s0Altitude, heightAboveGround;
        bool climbs, descends;
    } cases[] = {
        {900, 700, 900, 775, false, true},  // low, not approaching: follows its samples down
        {5000, 4000, 5000, 2500, false, true},
        {600, 800, 900, 500, false, false},  // below its descending samples: holds its height
        {600, 700, 700, 500, false, false},  // below level samples: holds its height
        {450, 700, 700, 350, true, false},   // far below them (left behind): climbs back
        {600, 800, 700, 500, true, false},   // samples that climb are followed up
        {900, 800, 700, 775, false, false},  // above its climbing samples: holds its height
        {1600, 1500, 1000, 1475, false, false},
        {1000, 1400, 1600, 875, false, false},   // far below descending samples, low: holds its height
        {9000, 9400, 9600, 2500, true, false},   // far below them aloft (left behind): climbs back
        {1600, 1400, 1200, 1475, false, false},  // far above climbing samples, low: holds its height
        {9600, 9400, 9200, 2500, false, true},   // far above them aloft: descends back
    };
    for (const auto& c : cases) {
        LiveAc ac = lf_airLeg(now, AcCategory::Large, c.altitude, c.s1Altitude);
        ac.samples[0].altitudeFt = c.s0Altitude;
        ac.heightAboveGround = c.heightAboveGround;
        ac.nextPosMain();
        EXPECT_EQ(ac.altStep > 0, c.climbs) << c.altitude << " to " << c.s1Altitude;
        EXPECT_EQ(ac.altStep < 0, c.descends) << c.altitude << " to " << c.s1Altitude;
    }
}

// In the air on a leg between two records on the ground whose vertical-rate fields climb (a transponder
// on the apron sending +21,248 fpm), the aircraft comes down onto them; only an airborne record queued
// after them (a take-off whose first records the feed still puts on the ground) takes it up, towards
// that record.
TEST_F(AirMotion, GroundRecordsThatClimbByTheirFieldsClimbOnlyTowardsAnAirborneOne) {
    const struct {
        const char* what;
        std::vector<double> laterFt;
        bool climbs;
    } cases[] = {
        {"no record after them", {}, false},
        {"ground records after them", {0, 0}, false},
        {"an airborne record queued last", {0, 600}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = lf_airLeg(now, AcCategory::Large, 300, 0, 21248);
        ac.samples[0].altitudeFt = 0;
        ac.samples[0].airborne = false;
        ac.heightAboveGround = 300;
        for (const double ft : c.laterFt)
            ac.samples.push_back(
                gf_sampleAt(ac.samples.back(), 180, 1000, ac.samples.back().dueTick + 500, 160, ft, 21248));
        ac.nextPosMain();
        EXPECT_EQ(ac.altStep > 0, c.climbs);
        EXPECT_EQ(ac.altStep < 0, !c.climbs);
    }
}

// The last leg to the ground comes down at the field the flare's time before its ground record, whatever
// the QNH: a touchdown rate would put it down far short of where its records touch down, or float it
// past. Above 1013 hPa the QNH sets the vertical rate it reports.
TEST_F(AirMotion, TheLastLegToTheGroundIsDownAtTheFieldByItsFlare) {
    test::gf_setKlaxParkAirport();
    const struct {
        std::int32_t qnh;
        double altitudeFt, heightAboveGround;
        bool reportsTouchdownRate;
    } cases[] = {{1013, 300, 150, false},
                 {1014, 300, 150, true},
                 {1014, 300, 90, true},
                 {1020, 300, 400, true},
                 // low with the whole leg to go: the touchdown rate would be down after a third of it
                 {1020, 160, 35, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.qnh << " hPa, " << c.heightAboveGround << " ft");
        g_qnh = c.qnh;
        LiveAc ac = lf_airLeg(now, AcCategory::Large, c.altitudeFt, 0, -700);
        ac.heightAboveGround = c.heightAboveGround;
        ac.nextPosMain();
        ASSERT_EQ(ac.samples.size(), 1U);
        const std::int32_t n = ac.legTicks();
        // reached the flare's 500 ticks before the ground sample
        EXPECT_NEAR(ac.altStep, (test::kKlaxElevationFt - c.altitudeFt) / (n - 500), 1e-12);
        if (c.reportsTouchdownRate) {
            const double mean = -700 - (c.qnh - 1013.25) * 6;
            EXPECT_DOUBLE_EQ(ac.targetVsFpm, c.heightAboveGround <= 100 ? -600 : std::min(mean, -601.0));
        }
    }
}

// Its way to the ground record laid anew longer than the leg's time (a record after it bent it), the
// aircraft comes down along the way it has left, not by the clock: at the field only the flare's way
// short of the record, never kilometres short of it.
TEST_F(AirMotion, OnTheLastLegTheHeightFollowsTheWayLeft) {
    test::gf_setKlaxParkAirport();
    for (const double longer : {1.0, 3.0}) {
        SCOPED_TRACE(::testing::Message() << "way " << longer << " times as long as laid");
        LiveAc ac = lf_airLeg(now, AcCategory::Large, 300, 0, -700);
        ac.heightAboveGround = 175;
        ac.nextPosMain();
        ac.legLeftM *= longer;
        double wayLeftAtFieldM = -1;
        for (int i = 0; i < 100000 && ac.legLeftM > 0 && wayLeftAtFieldM < 0; ++i) {
            ac.stepTick();
            if (ac.simPosition.altitudeFt <= test::kKlaxElevationFt + 1e-6) wayLeftAtFieldM = ac.legLeftM;
        }
        EXPECT_NEAR(wayLeftAtFieldM, kFlareTicksToGround * ac.stepNowM, 2 * ac.stepNowM);
    }
}

TEST_F(AirMotion, CrossingTenThousandFeetSendsEachConfigurationAgain) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 34.2, -118.4, 11000);
    ac.heightAboveGround = 2500;
    const double altitudes[] = {11000, 9000, 11000, 9000};
    for (const double altitude : altitudes) {
        const PositionSample s0 =
            gf_sample(ac.simPosition.lat, ac.simPosition.lon, g_engineTick, 250, altitude);
        ac.samples = {s0, gf_sampleAt(s0, 0, 3000, g_engineTick + 2500, 250, altitude)};
        ac.nextPosMain();
        EXPECT_EQ(ac.cruiseConfigured, altitude >= 10000) << altitude;
        EXPECT_EQ(ac.lowConfigured, altitude < 10000) << altitude;
        EXPECT_EQ(ac.flapsIndex, 0);
        g_engineTick += 3000;
    }
}

TEST_F(AirMotion, TheHeadingRateNeverExceedsTheTurnRate) {
    LiveAc ac = gf_activeAircraft(AcCategory::Heavy, 34.2, -118.4, 5000);
    ac.heightAboveGround = 2500;
    const PositionSample s0 = gf_sample(34.2, -118.4, now, 200, 5000);
    const PositionSample s1 = gf_sampleAt(s0, 0, 300, now + 10, 200, 5000);
    ac.samples = {s0, s1, gf_sampleAt(s1, 180, 500, now + 400, 200, 5000)};  // a reversal
    ac.nextPosMain();
    EXPECT_DOUBLE_EQ(std::fabs(ac.headingRate), ac.turnRatePerTick);
    EXPECT_LE(std::fabs(ac.bankStep), maxBankRatePerTick(AcCategory::Heavy));
}

// A late leg keeps its records' time: the aircraft flies it at their pace (the mean of their speed
// fields) by the share its lag asks for, which grows slowly (a twentieth in ten seconds) to no more
// than a quarter above it. The leg after it is faster still, so that no slowing into it caps the step.
TEST_F(AirMotion, ALateLegKeepsItsRecordsTimeAndIsCaughtUpAtAQuarterAboveTheirPace) {
    for (const auto& [fromKt, toKt] : {std::pair{100.0, 200.0}, std::pair{200.0, 100.0}}) {
        SCOPED_TRACE(::testing::Message() << fromKt << " to " << toKt << " kt");
        test::gf_resetMotionState(now);
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 34.2, -118.4, 5000);
        ac.heightAboveGround = 2500;
        const PositionSample s0 = gf_sample(34.2, -118.4, now, fromKt, 5000);
        const PositionSample late = gf_sampleAt(s0, 0, 12000, now - 2000, toKt, 5000);  // long overdue
        ac.samples = {s0, late, gf_sampleAt(late, 0, 8000, now + 2000, 400, 5000)};
        ac.nextPosMain();
        EXPECT_EQ(ac.samples.front().dueTick, late.dueTick);
        const double paceStepM = (fromKt + toKt) / 2 * kMetresPerNm / kTicksPerHour;
        EXPECT_NEAR(ac.legRecordStepM, paceStepM, 1e-9);
        double fastestStepM = 0;
        for (int tick = 0; tick < 6000; ++tick) {
            ac.stepTick();
            fastestStepM = std::max(fastestStepM, ac.stepNowM);
            ++g_engineTick;
            if (tick == 1000) {
                EXPECT_LE(ac.stepNowM, 1.051 * paceStepM);
            }
        }
        EXPECT_LE(fastestStepM, 1.25 * paceStepM + 1e-9);
        EXPECT_GT(fastestStepM, 1.2 * paceStepM);
    }
}

// An air leg ends at the pace of the leg after it (by the aircraft's share of it) where that is below
// the leg's fastest step (a quarter above its own pace), so that the aircraft slows into it as its
// records do; before a faster one it keeps the leg's fastest step to the sample.
TEST_F(AirMotion, ALegEndsAtThePaceOfASlowerLegAfterIt) {
    const struct {
        double nextKt;
        bool slowsInto;
    } cases[] = {{100, true}, {200, true}, {400, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nextKt);
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 34.2, -118.4, 5000);
        ac.heightAboveGround = 2500;
        const PositionSample s0 = gf_sample(34.2, -118.4, now, 200, 5000);
        // Positions closer than their fields say: the fields are the pace.
        const PositionSample s1 = gf_sampleAt(s0, 0, 3000, now + 3000, 200, 5000);
        ac.samples = {s0, s1, gf_sampleAt(s1, 0, 1500, now + 6000, c.nextKt, 5000)};
        ac.nextPosMain();
        const double nextStepM = (200 + c.nextKt) / 2 * kMetresPerNm / kTicksPerHour;
        EXPECT_NEAR(ac.legFastestStepM, 1.25 * 200 * kMetresPerNm / kTicksPerHour, 1e-9);
        if (c.slowsInto) {
            EXPECT_NEAR(ac.legEndStepM, nextStepM, 1e-9);
        } else {
            EXPECT_DOUBLE_EQ(ac.legEndStepM, ac.legFastestStepM);
        }
    }
}

// A turning stream in the air: samples every 4 s along a circle flown at the turn rate.
std::vector<PositionSample> lf_turningStream(std::int32_t now, double turnDegPerS, double speedKt) {
    std::vector<PositionSample> samples;
    Lalo at{34.2, -118.4};
    double heading = 0;
    for (int i = 0; i < 8; ++i) {
        samples.push_back(gf_sample(at.latitude, at.longitude, now + i * 400, speedKt, 5000));
        for (int step = 0; step < 40; ++step) {
            heading += turnDegPerS * 0.1;
            at = gf_destinationPoint(at, heading * kRadPerDeg, speedKt * 0.1 / 3600 * kFeetPerNm);
        }
    }
    return samples;
}

TEST_F(AirMotion, TheBankLeansIntoTheTurnThatIsFlown) {
    for (const double turnDegPerS : {3.0, -3.0}) {
        SCOPED_TRACE(turnDegPerS);
        test::gf_resetMotionState(now);
        constexpr double speedKt = 160;
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 34.2, -118.4, 5000);
        ac.heightAboveGround = 2500;
        const std::vector<PositionSample> stream = lf_turningStream(now, turnDegPerS, speedKt);
        ac.samples.assign(stream.begin(), stream.end());
        const double startHeading = ac.simPosition.heading;
        for (int tick = 0; tick < 2000; ++tick) {
            test::gf_updateActive(ac);
            ++g_engineTick;
        }
        // A turn of 3 degrees a second at 160 kt is flown with about 14 degrees of bank, into the turn
        // (a turn to the right banks to the right, negative). Rolled in at its roll rate, the aircraft
        // is behind the samples' turn, and turns at least as hard to catch up with it.
        const double coordinated =
            std::atan(speedKt / 3600 * kMetresPerNm * turnDegPerS * kRadPerDeg / 9.80665);
        EXPECT_GT(-ac.simPosition.bank * coordinated, 0) << "banked into the turn";
        EXPECT_GT(std::fabs(ac.simPosition.bank), std::fabs(coordinated) - 5 * kRadPerDeg);
        EXPECT_LE(std::fabs(ac.simPosition.bank), maxBankRad(AcCategory::Large));
        const double turned = gf_wrapPi(ac.simPosition.heading - startHeading) * kDegPerRad;
        EXPECT_GT(turned * turnDegPerS, 0) << "turned " << turned;
    }
}

// Many legs starting in one tick do not make it long: two ways are fitted, the others laid roughly and
// fitted in the tick after, like the fitted ones; a new sample that comes when the tick's fits are
// spent waits likewise.
TEST_F(AirMotion, ATickFitsTwoWaysAndTheOthersTheTickAfter) {
    const std::vector<PositionSample> stream = lf_turningStream(now, 3.0, 160);
    const auto onTheTurn = [&stream](std::size_t samples) {
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 34.2, -118.4, 5000);
        ac.heightAboveGround = 2500;
        ac.samples.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(samples));
        return ac;
    };
    std::vector<LiveAc> fleet(4, onTheTurn(stream.size()));
    for (LiveAc& ac : fleet)
        test::gf_updateActive(ac);
    const std::vector<bool> waiting{false, false, true, true};
    for (std::size_t i = 0; i < fleet.size(); ++i)
        EXPECT_EQ(fleet[i].airWayToFit, waiting[i]) << "aircraft " << i;
    ++g_engineTick;
    for (LiveAc& ac : fleet)
        test::gf_updateActive(ac);
    // Each way passes the leg's sample where the first does.
    for (std::size_t i = 2; i < fleet.size(); ++i) {
        EXPECT_FALSE(fleet[i].airWayToFit) << "aircraft " << i;
        EXPECT_LT(gf_distanceNm(fleet[i].airPath.legEnd(), fleet[0].airPath.legEnd()) * kMetresPerNm, 1.0);
    }

    // A leg under way with two samples left is shown a third when two legs starting in the same
    // tick have spent its fits.
    LiveAc shown = fleet[0];
    shown.samples.resize(2);
    std::vector<LiveAc> starting(2, onTheTurn(stream.size()));
    ++g_engineTick;
    for (LiveAc& ac : starting)
        test::gf_updateActive(ac);
    const AirPath before = shown.airPath;
    PositionSample third = stream[3];
    shown.decodeExisting(third);
    EXPECT_TRUE(shown.airWayToFit);
    EXPECT_EQ(shown.airPath.lengthM(), before.lengthM()) << "the way it flies is kept";
    ++g_engineTick;
    test::gf_updateActive(shown);
    EXPECT_FALSE(shown.airWayToFit);
    EXPECT_NE(shown.airPath.lengthM(), before.lengthM()) << "laid anew";

    // A sample beyond those the way is laid through changes nothing of it, fits left or not.
    const AirPath laid = shown.airPath;
    PositionSample beyond = stream[4];
    ++g_engineTick;
    shown.decodeExisting(beyond);
    EXPECT_FALSE(shown.airWayToFit);
    EXPECT_EQ(shown.airPath.lengthM(), laid.lengthM()) << "the way it flies is kept";
}

// A helicopter turning, then hovering: its records repeat the last position with new time stamps.
// It slows to its hover no faster than it may, and from there stands still.
TEST_F(AirMotion, AHoveringHelicopterLevelsItsBankAtItsRollRate) {
    LiveAc ac = gf_activeAircraft(AcCategory::Rotorcraft, 34.2, -118.4, 5000);
    ac.heightAboveGround = 2500;
    std::vector<PositionSample> stream = lf_turningStream(now, 6, 80);
    stream.resize(6);
    for (int i = 1; i <= 3; ++i) {
        PositionSample repeated = stream[5];
        repeated.dueTick += i * 1500;
        stream.push_back(repeated);
    }
    ac.samples.assign(stream.begin(), stream.end());
    const double rate = maxBankRatePerTick(AcCategory::Rotorcraft);
    const double decel = gf_categoryPerformance(AcCategory::Rotorcraft).airDecelMps2;
    double bankWhenStopped = 0;
    double stepBefore = -1;
    int standingTicks = 0;
    while (g_engineTick < stream.back().dueTick - 500) {
        const SimPosition before = ac.simPosition;
        test::gf_updateActive(ac);
        ++g_engineTick;
        const double stepM = gf_distanceNm(gf_lalo(before), gf_lalo(ac.simPosition)) * kMetresPerNm;
        if (stepBefore >= 0) {
            ASSERT_LE(stepBefore - stepM, decel * kSecondsPerTick * kSecondsPerTick + 1e-9)
                << "tick " << g_engineTick;
        }
        stepBefore = stepM;
        if (!ac.samples.front().stationary) continue;
        if (bankWhenStopped == 0) bankWhenStopped = before.bank;
        if (gf_samePosition(gf_lalo(before), gf_lalo(ac.simPosition))) ++standingTicks;
        ASSERT_LE(std::fabs(ac.simPosition.bank - before.bank), rate + 1e-12) << "tick " << g_engineTick;
    }
    EXPECT_GT(std::fabs(bankWhenStopped), 5 * kRadPerDeg) << "it stopped in its turn";
    EXPECT_GT(standingTicks, 1000) << "it came to rest";
    EXPECT_EQ(ac.simPosition.bank, 0);
}

// Flies the aircraft to the tick before its target falls due; every tick its nose points along the
// track flown, it turns no faster than its turn rate, banks no more than its category allows, in the
// coordinated bank of the turn, and rolls no faster than its category may. Returns how near it came
// to the target (metres).
double lf_flyLegWatchingTheNose(LiveAc& ac) {
    ac.nextPosMain();
    const PositionSample target = ac.samples.front();
    double closestM = 1e9;
    const std::int32_t due = target.dueTick;
    while (g_engineTick + 1 < due) {
        ++g_engineTick;
        const SimPosition before = ac.simPosition;
        test::gf_updateActive(ac);
        const SimPosition& p = ac.simPosition;
        closestM = std::min(closestM, gf_distanceNm(gf_lalo(p), gf_lalo(target)) * kMetresPerNm);
        const double track = gf_bearingRad(gf_lalo(before), gf_lalo(p));
        EXPECT_LT(std::fabs(gf_wrapPi(track - p.heading)), 0.5 * kRadPerDeg) << "tick " << g_engineTick;
        const double turn = gf_wrapPi(p.heading - before.heading);
        EXPECT_LE(std::fabs(turn), ac.turnRatePerTick + 1e-12) << "tick " << g_engineTick;
        EXPECT_LE(std::fabs(p.bank), maxBankRad(ac.category)) << "tick " << g_engineTick;
        EXPECT_LE(std::fabs(p.bank - before.bank), maxBankRatePerTick(ac.category) + 1e-12)
            << "tick " << g_engineTick;
        const double mps = gf_distanceNm(gf_lalo(before), gf_lalo(p)) * kMetresPerNm / kSecondsPerTick;
        EXPECT_NEAR(p.bank, -std::atan(mps * turn / kSecondsPerTick / 9.80665), 0.5 * kRadPerDeg)
            << "tick " << g_engineTick;
    }
    return closestM;
}

TEST_F(AirMotion, AtACornerTheNoseFollowsTheTrackAndTheAircraftTurnsTowardsTheSample) {
    const struct {
        AcCategory category;
        double cornerDeg, metres;
    } cases[] = {
        {AcCategory::Large, 10, 2000},  // a gentle turn at the leg's pace
        {AcCategory::Light, 60, 800},
        {AcCategory::Light, 120, 800},  // too sharp for its bank and roll
                                        // at 100 kt
        {AcCategory::Rotorcraft, 60, 800},
        {AcCategory::Rotorcraft, 120, 800},
        {AcCategory::Heavy, 90, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.category) << ", " << c.cornerDeg << " deg");
        test::gf_resetMotionState(now);
        LiveAc ac = gf_activeAircraft(c.category, 34.2, -118.4, 5000);
        ac.heightAboveGround = 2500;
        constexpr double speedKt = 100;
        const PositionSample s0 = gf_sample(34.2, -118.4, now, speedKt, 5000);
        const std::int32_t ticks =
            static_cast<std::int32_t>(c.metres / kMetresPerNm * kTicksPerHour / speedKt);
        const PositionSample s1 = gf_sampleAt(s0, c.cornerDeg, c.metres, now + ticks, speedKt, 5000);
        ac.samples = {s0, s1, gf_sampleAt(s1, c.cornerDeg, c.metres, now + 2 * ticks, speedKt, 5000)};
        const double closestM = lf_flyLegWatchingTheNose(ac);
        const double turnedDeg = gf_wrapPi(ac.simPosition.heading) * kDegPerRad;
        // Towards the sample: at least half of a corner it can turn onto, at least 20 degrees of
        // one it cannot (a sample inside its hardest turn is passed over for the one after it).
        EXPECT_GT(turnedDeg, std::min(c.cornerDeg / 2, 20.0)) << "turned towards the sample";
        if (c.cornerDeg <= 10) {
            EXPECT_LT(closestM, 50);
        }
    }
}

// Samples whose speed fields say far more than the aircraft flies (fields taken from positions that
// bunched up) lay no wider a way than the aircraft turns at the speed it can reach along it: laid for
// their speed, the way to an airliner's samples 12 and 24 degrees to the right passed the second one
// 580 m wide.
TEST_F(AirMotion, AWayIsLaidForNoMoreThanTheSpeedTheAircraftReachesAlongIt) {
    constexpr double kFlownKt = 180, kFieldsKt = 320, kLegM = 1200;
    test::gf_resetMotionState(now);
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 34.2, -118.4, 5000);
    ac.heightAboveGround = 4500;
    ac.phase = FlightPhase::Flying;
    ac.stepNowM = kFlownKt * kMetresPerNm / kTicksPerHour;
    const auto ticks = static_cast<std::int32_t>(kLegM / kMetresPerNm * kTicksPerHour / kFlownKt);
    const PositionSample s0 = gf_sample(34.2, -118.4, now, kFieldsKt, 5000);
    const PositionSample s1 = gf_sampleAt(s0, 12, kLegM, now + ticks, kFieldsKt, 5000);
    const PositionSample s2 = gf_sampleAt(s1, 24, kLegM, now + 2 * ticks, kFieldsKt, 5000);
    ac.samples = {s0, s1, s2};
    ac.nextPosMain();
    ASSERT_TRUE(ac.airPath.exists());
    for (const PositionSample& s : {s1, s2}) {
        double closestM = 1e9;
        for (double m = 0; m <= 4 * kLegM; m += 2) {
            Lalo at;
            double heading = 0;
            ac.airPath.positionAt(m, at, heading);
            closestM = std::min(closestM, gf_distanceNm(at, gf_lalo(s)) * kMetresPerNm);
        }
        EXPECT_LT(closestM, 400) << "how near the way passes the sample due at " << s.dueTick - now;
    }
}

// In a crosswind the nose holds the crab of ADS-B samples that report a roll and a true heading
// (their true heading less their track over the ground), up to a limit that keeps it near the track,
// but only below 1,000 ft above the ground, 2,000 ft while approaching.
TEST_F(AirMotion, LowDownTheNoseHoldsTheSamplesCrabOffTheTrack) {
    const struct {
        AcCategory category;
        double heightAboveGround;
        bool approaching;
        double crabDeg, heldDeg;
    } cases[] = {
        {AcCategory::Light, 950, false, 12, 12}, {AcCategory::Light, 950, false, -12, -12},
        {AcCategory::Light, 950, false, 40, 25}, {AcCategory::Light, 950, false, -40, -25},
        {AcCategory::Light, 1050, false, 12, 0}, {AcCategory::Large, 1950, true, -12, -12},
        {AcCategory::Large, 2040, true, -12, 0},
    };
    test::gf_setKlaxParkAirport();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.heightAboveGround << " ft, crab " << c.crabDeg);
        test::gf_resetMotionState(now);
        test::gf_setKlaxParkAirport();
        constexpr double trackDeg = 250, speedKt = 130, altitude = 2000, fpm = -700;
        LiveAc ac = gf_activeAircraft(c.category, test::kKlaxLat + 0.05, test::kKlaxLon + 0.05, altitude);
        ac.simPosition.heading = trackDeg * kRadPerDeg;
        ac.heightAboveGround = c.heightAboveGround;
        ac.approaching = c.approaching;
        constexpr std::int32_t kLegTicks = 400;
        const std::vector<PositionSample> stream = test::gf_crabbedRecords(
            gf_sample(ac.simPosition.lat, ac.simPosition.lon, now, speedKt, altitude, fpm), trackDeg,
            kLegTicks, 10, c.crabDeg);
        ac.samples.assign(stream.begin(), stream.end());
        // After three legs to settle, the nose stays the crab off the track flown, the wings level.
        for (int tick = 0; tick < 7 * kLegTicks; ++tick) {
            ++g_engineTick;
            const SimPosition before = ac.simPosition;
            test::gf_updateActive(ac);
            if (tick < 3 * kLegTicks) continue;
            ASSERT_NO_FATAL_FAILURE(test::gf_expectCrabHeld(before, ac.simPosition, trackDeg, c.heldDeg))
                << "tick " << tick;
        }
    }
}

TEST_F(AirMotion, ARotorcraftLiftsOffAtAnySpeed) {
    LiveAc ac = gf_activeAircraft(AcCategory::Rotorcraft, 34.2, -118.4);
    ac.samples = {gf_sample(34.2, -118.4, now, 0), gf_sample(34.2001, -118.4, now + 100, 0)};
    EXPECT_TRUE(ac.reachesLiftOffSpeed());
    LiveAc jet = gf_activeAircraft(AcCategory::Large, 34.2, -118.4);
    jet.samples = {gf_sample(34.2, -118.4, now, 130), gf_sample(34.21, -118.4, now + 100, 139)};
    EXPECT_FALSE(jet.reachesLiftOffSpeed());
    jet.samples.back().groundSpeedKt = 140;
    EXPECT_TRUE(jet.reachesLiftOffSpeed());
}

TEST_F(AirMotion, TheApproachConfigurationNeedsTheParkAirportWithinTenMiles) {
    test::gf_setKlaxParkAirport();
    for (const double lat : {34.05, 34.2}) {  // about 6 nm and 15 nm north of KLAX
        LiveAc ac = lf_airLeg(now, AcCategory::Large, 2000, 1600, -800);
        ac.simPosition.lat = lat;
        ac.samples[0].lat = lat;
        ac.heightAboveGround = 1900;
        ac.standNumber = 7;
        ac.nextPosMain();
        const bool nearStand = lat < 34.1;
        EXPECT_EQ(ac.approaching, nearStand) << lat;
        EXPECT_EQ(ac.flapsIndex, nearStand ? 3 : 4);
        EXPECT_EQ(ac.standNumber, nearStand ? 0 : 7);
    }
}

// Within 10 nm of the park airport (KLAX, 125 ft) a descent begins an approach only on a slope of at
// least 2 degrees down to it: a helicopter low along a beach is not landing there.
TEST_F(AirMotion, AnApproachBeginsOnlyOnAPlausibleSlopeToTheParkAirport) {
    test::gf_setKlaxParkAirport();
    const struct {
        AcCategory category;
        double distanceNm, altitudeFt;
        bool approaches;
    } cases[] = {
        {AcCategory::Rotorcraft, 3.5, 625, false},  // 500 ft above the field: 1.3 degrees
        {AcCategory::Rotorcraft, 1.5, 625, true},   // 3.1 degrees
        {AcCategory::Large, 6, 1100, false},        // 1.5 degrees
        {AcCategory::Large, 6, 1500, true},         // 2.2 degrees
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.category) << ", " << c.distanceNm << " nm, "
                                          << c.altitudeFt << " ft");
        test::gf_resetMotionState(now);
        test::gf_setKlaxParkAirport();
        const double lat = test::kKlaxLat + c.distanceNm / 60;
        LiveAc ac = gf_activeAircraft(c.category, lat, test::kKlaxLon, c.altitudeFt);
        const PositionSample s0 = gf_sample(lat, test::kKlaxLon, now, 100, c.altitudeFt, -400);
        ac.samples = {s0, gf_sampleAt(s0, 180, 2000, now + 2500, 100, c.altitudeFt - 100, -400)};
        ac.heightAboveGround = c.altitudeFt - test::kKlaxElevationFt;
        ac.nextPosMain();
        EXPECT_EQ(ac.approaching, c.approaches);
    }
}

TEST_F(AirMotion, SkippingGroundSamplesStopsAtTheFirstAirborneOne) {
    // Samples by altitude: 0 on the ground, else airborne; the front one is 0.
    const struct {
        std::vector<double> altitudes;
        std::size_t k;
        bool skips;
        std::vector<double> after;
    } cases[] = {
        {{0, 0, 300, 0}, 3, true, {0, 300, 0}},
        {{0, 0, 0, 300}, 3, false, {0, 0, 0, 300}},
        {{0, 0, 0, 300, 400}, 4, true, {0, 300, 400}},
        {{0, 0, 300}, 4, false, {0, 0, 300}},
        {{0, 0, 300}, 3, true, {0, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "k " << c.k << ", " << c.altitudes.size() << " samples");
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 34.2, -118.4);
        ac.takeOffRoll = true;
        PositionSample at = gf_sample(34.2, -118.4, now, 150);
        ac.samples.clear();
        for (const double altitude : c.altitudes) {
            at = gf_sampleAt(at, 0, ac.samples.empty() ? 0 : 300,
                             now + 200 * static_cast<int>(ac.samples.size()), 150, altitude, 1500);
            ac.samples.push_back(at);
        }
        EXPECT_EQ(ac.skipToAirborneSample(c.k), c.skips);
        std::vector<double> after;
        for (const PositionSample& s : ac.samples)
            after.push_back(s.altitudeFt);
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(AirMotion, ASampleBehindTheRollingAircraftStartsTheStreamAgainWhereItIs) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 33.94, -118.40);
    ac.landingRoll = true;
    ac.simPosition.heading = 0;
    const PositionSample s0 = gf_sample(33.941, -118.40, now + 200, 60);
    ac.samples = {s0};
    PositionSample behind = gf_sampleAt(gf_sample(33.94, -118.40, 0), 180, 300, now + 900, 20);
    ASSERT_TRUE(ac.checkNewPosDuringLanding(behind));
    ASSERT_EQ(ac.samples.size(), 1U);
    EXPECT_DOUBLE_EQ(ac.samples.front().lat, 33.94);
    EXPECT_EQ(ac.samples.front().dueTick, now + 1);
    ac.streamEndState = 3;  // a run-out stream drops it instead
    ac.samples = {s0};
    EXPECT_FALSE(ac.checkNewPosDuringLanding(behind));
    ac.landingRoll = false;
    ac.approaching = true;  // on the approach, anything 90 degrees off is dropped
    EXPECT_FALSE(ac.checkNewPosDuringLanding(behind));
}

// On an approach, past its leg's airborne record before that falls due (ahead of records handed on
// late), the aircraft's height is the records' glide path where it is: the record's descent over its
// ground speed by the way past it, no steeper than an approach's made-up samples descend (667 fpm),
// and never above the record (a climb is none). Short of the record, off an approach, or with a
// record after it to fly on to, there is none.
TEST_F(AirMotion, PastItsLegsRecordAnApproachHasTheRecordsGlidePath) {
    const double metresPerMinute = 160 * kMetresPerNm / 60;
    const struct {
        double fpm, pastM, legLeftM;
        bool approaching;
        int samples;
        std::optional<double> glideFt;
    } cases[] = {
        {-500, 600, -600, true, 1, 400 - 500 * 600 / metresPerMinute},
        {-1500, 600, -600, true, 1, 400 - 667 * 600 / metresPerMinute},  // no steeper than made-up samples
        {300, 600, -600, true, 1, 400.0},                                // climbing records: level
        {-500, 600, 300, true, 1, 400 - 500 * 600 / metresPerMinute},    // a way laid back to it
        {-500, -600, 600, true, 1, std::nullopt},                        // short of it
        {-500, 600, -600, false, 1, std::nullopt},                       // not approaching
        {-500, 600, -600, true, 2, std::nullopt},                        // a record after it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.fpm << " fpm, " << c.pastM << " m past, " << c.samples << " samples");
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 34.2, -118.4, 400);
        const PositionSample record =
            gf_sampleAt(gf_sample(34.2, -118.4, 0), 250, 0, now + 2000, 160, 400, c.fpm);
        ac.samples = {record};
        if (c.samples == 2) ac.samples.push_back(gf_sampleAt(record, 250, 1500, now + 3000, 160, 300, c.fpm));
        const Lalo at =
            gf_destinationPoint(gf_lalo(record), 250 * kRadPerDeg, c.pastM / kMetresPerNm * kFeetPerNm);
        ac.simPosition.lat = at.latitude;
        ac.simPosition.lon = at.longitude;
        ac.simPosition.heading = 250 * kRadPerDeg;
        ac.legLeftM = c.legLeftM;
        ac.approaching = c.approaching;
        const std::optional<double> glideFt = gf_glidePastSampleFt(ac);
        ASSERT_EQ(glideFt.has_value(), c.glideFt.has_value());
        if (glideFt) {
            EXPECT_NEAR(*glideFt, *c.glideFt, 0.5);
        }
    }
}

}  // namespace
}  // namespace mrw
