/*
 * Tests two LiveAc behaviours against the motion state that the MotionTest fixture sets up.
 * liveryRespawn rebuilds an aircraft's sample stream and queues its object for removal, or buffers
 * it again at once when it has no object. removeIfInUserPath decides from g_userAcData whether an
 * aircraft moving away along the user's line is removed. Each case sets the globals, calls one
 * method and checks the samples, simState and g_removeQueue.
 */
#include <gtest/gtest.h>

#include "traffic/model/engine_containers.h"
#include "traffic/model/selected_aircraft.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

using LiveryRespawn = test::MotionTest;

// A parked aircraft's stream becomes two stationary samples at its stand, the first due on the
// next tick rather than at now + 500.
TEST_F(LiveryRespawn, AParkedAircraftRespawnsAtItsStand) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
    ac.phase = FlightPhase::Parked;
    ac.simPosition.heading = kPi / 2;
    ac.samples = {gf_sample(50, 8, now + 500), gf_sample(50.001, 8, now + 900, 5)};
    // Selecting the object lets the test see the respawn clear the selection.
    g_selectedObjectId = ac.objectId;
    ac.liveryRespawn();
    ASSERT_EQ(ac.samples.size(), 2U);
    EXPECT_EQ(ac.samples[0].dueTick, now + 1);
    EXPECT_TRUE(ac.samples[0].stationary);
    EXPECT_TRUE(ac.samples[1].stationary);
    // The stand sample's track comes from the sim heading: pi/2 rad gives 90 degrees.
    EXPECT_DOUBLE_EQ(ac.samples[1].trackDeg, 90);
    EXPECT_EQ(ac.simState, SimState::LiveryRespawn);
    EXPECT_EQ(ac.respawnHeading, kPi / 2);
    EXPECT_EQ(g_removeQueue, std::deque<std::uint32_t>{ac.objectId});
    EXPECT_EQ(g_selectedObjectId, 0U);
}

TEST_F(LiveryRespawn, AMovingAircraftRespawnsWhereTheSimulatorShowsIt) {
    // In flight the first rebuilt sample takes the sim position, altitude and bank (50.01, 4000
    // ft, 0.2), not the queued sample at 50.03.
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50.01, 8.02, 4000);
    ac.simPosition.bank = 0.2;
    ac.samples = {gf_sample(50.03, 8.02, now + 500, 200, 4200)};
    ac.liveryRespawn();
    ASSERT_EQ(ac.samples.size(), 2U);
    EXPECT_DOUBLE_EQ(ac.samples[0].lat, 50.01);
    EXPECT_DOUBLE_EQ(ac.samples[0].altitudeFt, 4000);
    EXPECT_EQ(ac.samples[0].rollRad, 0.2);
    EXPECT_FALSE(ac.samples[1].stationary);
}

// With objectId 0 nothing is queued for removal; the state goes straight to Buffer and the
// throttle and flaps indices are reset to 5 and 4.
TEST_F(LiveryRespawn, WithoutAnObjectTheRecordIsBufferedAgainAtOnce) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
    ac.objectId = 0;
    ac.throttleIndex = 2;
    ac.samples = {gf_sample(50, 8, now + 500, 10)};
    ac.liveryRespawn();
    EXPECT_EQ(ac.simState, SimState::Buffer);
    EXPECT_EQ(ac.throttleIndex, 5);
    EXPECT_EQ(ac.flapsIndex, 4);
    EXPECT_TRUE(g_removeQueue.empty());
    EXPECT_EQ(ac.samples.size(), 2U);
}

// With no samples the respawn does nothing and the state stays Active.
TEST_F(LiveryRespawn, AnEmptyStreamIsNoRespawn) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8);
    ac.liveryRespawn();
    EXPECT_EQ(ac.simState, SimState::Active);
    EXPECT_TRUE(ac.samples.empty());
    EXPECT_TRUE(g_removeQueue.empty());
}

TEST_F(LiveryRespawn, TheUserPathRuleRemovesOnlyAircraftMovingAwayAlongTheUsersLine) {
    g_userAcData.latitude = 50;
    g_userAcData.longitude = 8;
    g_userAcData.altitudeFt = 5000;
    const PositionSample user = gf_sample(50, 8, 0);
    const struct {
        int kind;
        double bearingDeg, metres, headingDeg, altitudeFt;
        bool removed;
    } cases[] = {
        {0, 0, 4 * kMetresPerNm - 1, 0, 5000, true},  // just within 4 nm, straight ahead moving away
        {0, 0, 4 * kMetresPerNm + 5, 0, 5000, false},
        {1, 0, 5.9 * kMetresPerNm, 0, 5000, true},
        {0, 0, 2000, 180, 5000, false},  // heading towards the user, however close
        {0, 0, 2000, 90, 5000, false},   // crossing: not moving away
        {0, 0, 2000, 0, 6000, false},    // exactly 1000 ft apart fails
        {0, 0, 2000, 0, 5999, true},
        {0, 0, 2000, 5, 5000, true},    // the user 572 ft off its track line
        {0, 0, 2000, 10, 5000, false},  // 1140 ft off
        // The same on the other side: the user left of the track line, the aircraft below, behind.
        {0, 0, 2000, -5, 5000, true},
        {0, 0, 2000, -10, 5000, false},
        {0, 0, 2000, -90, 5000, false},
        {0, 0, 2000, 0, 4000, false},
        {0, 0, 2000, 0, 4001, true},
        {0, 180, 2000, 180, 5000, true},  // behind the user, moving away behind it
        {0, 180, 2000, 0, 5000, false},
        {1, 180, 5.9 * kMetresPerNm, 185, 5000, true},
        {1, 180, 2000, 175, 2000, false},  // exactly 3000 ft apart fails
    };
    // Each case starts from a reset and the same user position, so the cases do not affect each
    // other.
    for (const auto& c : cases) {
        test::gf_resetMotionState(now);
        g_userAcData.latitude = 50;
        g_userAcData.longitude = 8;
        g_userAcData.altitudeFt = 5000;
        // The aircraft is placed at the case's bearing and distance from the user; bearing 0 with
        // heading 0 means ahead and moving away.
        const PositionSample at = gf_sampleAt(user, c.bearingDeg, c.metres, 0);
        LiveAc ac = gf_activeAircraft(AcCategory::Large, at.lat, at.lon, c.altitudeFt);
        ac.simPosition.heading = c.headingDeg * kRadPerDeg;
        // The cases show kind 0 removes within 4 nm and less than 1000 ft apart; kind 1 still
        // removes at 5.9 nm but not at 3000 ft apart.
        EXPECT_EQ(ac.removeIfInUserPath(c.kind), c.removed) << c.metres << " " << c.headingDeg;
        EXPECT_EQ(ac.simState == SimState::RemovingFromSim, c.removed);
    }
}

}  // namespace
}  // namespace mrw
