/*
 * Tests of the removal rules, each on a small scene built with the shared parking helpers: statics
 * duplicating a live flight, ghosts of spawning aircraft, aircraft on the user's stand or in the
 * user's path, statics in a taxiing aircraft's way, and the removal of every static. Positions are
 * given in nautical miles north and feet east of a fixed base point and turned into latitude and
 * longitude by simAt and userAt. A rule's effect is read back through removed(), which lists
 * callsigns in the RemovingFromSim state, live aircraft first. The table-driven test resets the
 * whole parking state before each case, so every case starts from only the two stands.
 */
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parking_test_support.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/parking/removal_rules.h"
#include "traffic/parking/static_parking.h"

namespace mrwtest {
namespace {

using mrw::FlightPhase;
using mrw::g_liveAcs;
using mrw::g_staticAcs;
using mrw::SimState;

constexpr double kBaseLat = 52.3;
constexpr double kBaseLon = 4.76;
// Feet in one international nautical mile.
constexpr double kFeetPerNm = 6076.11549;

// The position `nmNorth` nautical miles north and `feetEast` feet east of the base.
mrw::SimPosition simAt(double nmNorth, double feetEast) {
    mrw::SimPosition position;
    // One nautical mile north is one minute, that is 1/60 of a degree, of latitude.
    position.lat = kBaseLat + nmNorth / 60.0;
    // Feet are turned into nautical miles and then degrees, and divided by the cosine of the
    // latitude because a degree of longitude shrinks away from the equator: at about 52.3 degrees,
    // 30 ft east is 0.00494 nm, 0.0000823 degrees of latitude, and about 0.000135 degrees of
    // longitude.
    position.lon =
        kBaseLon + feetEast / kFeetPerNm / 60.0 / std::cos(position.lat * std::numbers::pi / 180.0);
    return position;
}

mrw::LiveAc& onGround(std::uint32_t hexid, const std::string& callsign, FlightPhase phase, double nmNorth,
                      double feetEast) {
    mrw::LiveAc& ac = addLive(hexid, callsign, phase);
    // Marked on the ground in the simulator; the in-the-air case switches this off again after the
    // call.
    ac.onGroundInSim = true;
    ac.simPosition = simAt(nmNorth, feetEast);
    ac.simPosition.heading = std::numbers::pi;  // south
    return ac;
}

// The callsigns of the aircraft on their way out of the simulator, live ones first.
std::vector<std::string> removed() {
    std::vector<std::string> result;
    for (const mrw::LiveAc& ac : g_liveAcs)
        if (ac.simState == SimState::RemovingFromSim) result.push_back(ac.callsign);
    for (const mrw::StaticAc& ac : g_staticAcs)
        if (ac.simState == SimState::RemovingFromSim) result.push_back(ac.callsign);
    return result;
}

// The user sits on the base meridian facing north, so the user's line runs along that meridian and
// aircraft north of the base are ahead.
void userAt(double nmNorth, double aboveGroundFt) {
    mrw::g_userAcData.latitude = kBaseLat + nmNorth / 60.0;
    mrw::g_userAcData.longitude = kBaseLon;
    mrw::g_userAcData.heading = 0.0;  // north
    mrw::g_userAcData.altitudeAboveGroundFt = aboveGroundFt;
}

class RemovalRulesTest : public ParkingTest {
  protected:
    // S1 on the base, S2 100 m north.
    static void twoStands() {
        setParkStands({makeStand("S1", kBaseLat, kBaseLon), makeStand("S2", kBaseLat + 0.0009, kBaseLon)});
    }
};

// Each rule finds the one aircraft it is about and removes it, and leaves the look-alikes alone.
TEST_F(RemovalRulesTest, EachRuleRemovesOnlyTheAircraftItIsAbout) {
    // arrange builds the scene, rule runs one removal function, and removed lists the expected
    // callsigns in removed() order.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> rule;
        std::vector<std::string> removed;
    };
    // Builds the identity of the live flight a rule compares statics against; the second callsign
    // is empty unless given.
    const auto identity = [](const char* callsign, const char* registration, const char* second = "") {
        mrw::AircraftIdentity live;
        live.callsign = callsign;
        live.registration = registration;
        live.optionCallsign2 = second;
        return live;
    };
    const Case cases[] = {
        {"a duplicate by registration",
         [] {
             // Only PH-BBB matches the live registration, so BBB* goes and AAA* stays.
             addStatic(1, "AAA*", "AAA", "PH-AAA");
             addStatic(2, "BBB*", "BBB", "PH-BBB");
         },
         [&] { mrw::lf_removeStaticDuplicate(identity("KLM1", "PH-BBB")); },
         {"BBB*"}},
        {"no duplicate by an empty registration",
         [] { addStatic(1, "AAA*", "AAA", ""); },
         [&] { mrw::lf_removeStaticDuplicate(identity("KLM1", "")); },
         {}},
        {"a duplicate of the ghost's callsign",
         [] { addStatic(1, "ABC123*", "ABC123", "PH-X"); },
         [&] { mrw::lf_removeStaticDuplicate(identity("ABC123_", "")); },
         {"ABC123*"}},
        {"a duplicate by the second callsign",
         [] { addStatic(1, "IN1*", "IN1", "").optionCallsign2 = "OUT1"; },
         [&] { mrw::lf_removeStaticDuplicate(identity("XYZ", "", "OUT1")); },
         {"IN1*"}},
        {"one duplicate a call",
         [] {
             // Both statics carry option callsign AAA, yet only the first is expected to go: one
             // call removes one duplicate.
             addStatic(1, "AAA*", "AAA", "PH-AAA");
             addStatic(2, "AAB*", "AAA", "PH-AAB");
         },
         [&] { mrw::lf_removeStaticDuplicate(identity("AAA", "")); },
         {"AAA*"}},
        {"a static twin of a live aircraft on the ground",
         [] {
             addStatic(1, "ABC123*", "ABC123", "");
             // Taxiing 0.1 nm north of the base with the static's option callsign as its own
             // callsign.
             onGround(20001, "ABC123", FlightPhase::Taxi, 0.1, 0);
         },
         mrw::lf_removeStaticTwins,
         {"ABC123*"}},
        {"no twin of a live aircraft in the air",
         [] {
             addStatic(1, "ABC123*", "ABC123", "");
             // Flying and not on the ground in the simulator, so the equal callsign does not make
             // a twin.
             onGround(20001, "ABC123", FlightPhase::Flying, 0.1, 0).onGroundInSim = false;
         },
         mrw::lf_removeStaticTwins,
         {}},
        {"no twin by an empty callsign",
         [] {
             // An empty callsign on both sides must not count as a match.
             addStatic(1, "*", "", "");
             onGround(20001, "", FlightPhase::Taxi, 0.1, 0);
         },
         mrw::lf_removeStaticTwins,
         {}},
        {"the static on the user's stand",
         [] {
             // Stand 2 holds both a static and a parked live aircraft; only the static is expected
             // to go, while the next case shows the live one goes when no static is there.
             addStatic(2, "ON2*", "ON2", "");
             addLive(20001, "LIVE2", FlightPhase::Parked, 2);
         },
         [] { mrw::lf_clearUserStand("S2"); },
         {"ON2*"}},
        {"else the live aircraft parked on it",
         [] { addLive(20001, "LIVE2", FlightPhase::Parked, 2); },
         [] { mrw::lf_clearUserStand("S2"); },
         {"LIVE2"}},
        {"no user's stand", [] { addStatic(2, "ON2*", "ON2", ""); }, [] { mrw::lf_clearUserStand(""); }, {}},
        {"a static in the way of a taxiing aircraft",
         [] {
             // The static and the taxiing aircraft 0.005 nm north each have a half span of 0.01
             // nm, so their spans overlap.
             addStatic(1, "ON1*", "ON1", "").halfSpanNm = 0.01;
             onGround(20001, "TAXI1", FlightPhase::Taxi, 0.005, 0).halfSpanNm = 0.01;
         },
         mrw::lf_clearStaticsInLivePaths,
         {"ON1*"}},
        {"no check where the aircraft was checked last",
         [] {
             addStatic(1, "ON1*", "ON1", "").halfSpanNm = 0.01;
             mrw::LiveAc& ac = onGround(20001, "TAXI1", FlightPhase::Taxi, 0.005, 0);
             ac.halfSpanNm = 0.01;
             // A check position equal to the current position means the aircraft has not moved
             // since its last check, so the rule skips it.
             ac.clearCheckPosition = {ac.simPosition.lat, ac.simPosition.lon};
         },
         mrw::lf_clearStaticsInLivePaths,
         {}},
        {"no check for a parked aircraft",
         [] {
             addStatic(1, "ON1*", "ON1", "").halfSpanNm = 0.01;
             // Same overlap as the taxiing case, but a parked aircraft is not checked.
             onGround(20001, "PARK1", FlightPhase::Parked, 0.005, 0).halfSpanNm = 0.01;
         },
         mrw::lf_clearStaticsInLivePaths,
         {}},
        {"a live aircraft on the user's line below 500 ft",
         [] {
             userAt(0, 400);
             // 0.5 nm ahead and 30 ft east of the user's line, heading south toward the user.
             onGround(20001, "AHEAD", FlightPhase::Taxi, 0.5, 30);
         },
         mrw::lf_removeLiveInUserPath,
         {"AHEAD"}},
        {"a live aircraft behind the user on the line",
         [] {
             userAt(0, 400);
             // Behind the user and 30 ft west, which still counts as on the line.
             onGround(20001, "BEHIND", FlightPhase::Taxi, -0.5, -30);
         },
         mrw::lf_removeLiveInUserPath,
         {"BEHIND"}},
        {"at 600 ft above the ground, one moving away ahead of the user",
         [] {
             userAt(0, 600);
             // Heading north, away from the user, so it goes even at 600 ft, unlike the same
             // aircraft heading south in the next case.
             onGround(20001, "AWAY", FlightPhase::Taxi, 0.5, 30).simPosition.heading = 0.0;
         },
         mrw::lf_removeLiveInUserPath,
         {"AWAY"}},
        {"at 600 ft above the ground",
         [] {
             userAt(0, 600);
             onGround(20001, "AHEAD", FlightPhase::Taxi, 0.5, 30);
         },
         mrw::lf_removeLiveInUserPath,
         {}},
        {"70 ft off the line on its right",
         [] {
             userAt(0, 400);
             // At 70 ft off the line on either side nothing goes, so the line's width lies between
             // 30 and 70 ft.
             onGround(20001, "ASIDE", FlightPhase::Taxi, 0.5, 70);
         },
         mrw::lf_removeLiveInUserPath,
         {}},
        {"70 ft off the line on its left",
         [] {
             userAt(0, 400);
             onGround(20001, "ASIDE", FlightPhase::Taxi, 0.5, -70);
         },
         mrw::lf_removeLiveInUserPath,
         {}},
        {"beyond 1 nm",
         [] {
             userAt(0, 400);
             // 1.2 nm ahead, beyond the 1 nm reach.
             onGround(20001, "FAR", FlightPhase::Taxi, 1.2, 0);
         },
         mrw::lf_removeLiveInUserPath,
         {}},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole table, so each case resets the state itself and then
        // rebuilds the stands.
        resetParkingState();
        twoStands();
        c.arrange();
        c.rule();
        EXPECT_EQ(removed(), c.removed) << c.name;
    }
}

TEST_F(RemovalRulesTest, TheGhostOfASpawningAircraftIsRemovedAndRemembered) {
    twoStands();
    // Parked on stand 1, so its log line starts with the padded stand name; the taxiing one has no
    // stand and its line starts with blanks.
    addLive(20001, "ABC123_", FlightPhase::Parked, 1);
    addLive(20002, "DEF456_", FlightPhase::Taxi);
    mrw::lf_removeGhost("ABC123");
    mrw::lf_removeGhost("DEF456");
    // The third call adds nothing to either the removed list or g_removedGhosts.
    mrw::lf_removeGhost("DEF456");  // already on its way out
    EXPECT_EQ(removed(), (std::vector<std::string>{"ABC123_", "DEF456_"}));
    // The remembered names keep the trailing underscore of the ghost's callsign.
    EXPECT_EQ(mrw::g_removedGhosts, (std::vector<std::string>{"ABC123_", "DEF456_"}));
    EXPECT_NE(log().find("S1      : ABC123_  is a ghost and will be removed, continue with ABC123"),
              std::string::npos);
    EXPECT_NE(log().find("          DEF456_  is a ghost and will be removed, continue with DEF456"),
              std::string::npos);
    EXPECT_FALSE(mrw::lf_isGhostOfLive("ABC123__"));  // ABC123_ is on its way out
    addLive(20003, "XYZ", FlightPhase::Taxi);
    EXPECT_TRUE(mrw::lf_isGhostOfLive("XYZ_"));
    EXPECT_FALSE(mrw::lf_isGhostOfLive(""));
}

// On the ground a live aircraft touching the user goes whether or not the user moved; a static one
// only once the user moved onto it.
TEST_F(RemovalRulesTest, OnTheGroundTheUserMovesStaticsAsideOnlyWhenMoving) {
    twoStands();
    mrw::g_userHalfSpanNm = 0.01;
    userAt(0, 0);
    // Setting the check position to the user's own position makes the user count as not having
    // moved.
    mrw::g_staticsCheckPosition = {mrw::g_userAcData.latitude, mrw::g_userAcData.longitude};
    addStatic(1, "ON1*", "ON1", "").halfSpanNm = 0.01;
    onGround(20001, "NEAR", FlightPhase::Parked, 0.02, 0).halfSpanNm = 0.01;  // 0.02 <= 1.15 x 0.02
    onGround(20002, "NEAR2", FlightPhase::Parked, 0.02, 0).halfSpanNm = 0.01;

    // One call removes one live aircraft: NEAR first, NEAR2 on the next call, while the static
    // stays put.
    mrw::lf_removeStaticsNearUser();
    EXPECT_EQ(removed(), (std::vector<std::string>{"NEAR"}));
    mrw::lf_removeStaticsNearUser();
    EXPECT_EQ(removed(), (std::vector<std::string>{"NEAR", "NEAR2"}));
    mrw::lf_removeStaticsNearUser();
    EXPECT_EQ(removed(), (std::vector<std::string>{"NEAR", "NEAR2"})) << "the user has not moved";

    // Moving 0.001 nm north makes the user's position differ from the check position, so the
    // static under the user now goes.
    userAt(0.001, 0);
    mrw::lf_removeStaticsNearUser();
    EXPECT_EQ(removed(), (std::vector<std::string>{"NEAR", "NEAR2", "ON1*"}));
}

// Every static aircraft goes: active ones through the simulator, a queued creation withdrawn and its
// record erased, a creation already sent removed once it is reported.
TEST_F(RemovalRulesTest, AllStaticsGoWhateverTheirState) {
    twoStands();
    addStatic(1, "ACT*", "ACT", "");
    addStatic(2, "QUE*", "QUE", "").simState = SimState::Adding2Sim;
    addStatic(2, "SENT*", "SENT", "").simState = SimState::Adding2Sim;
    addStatic(1, "BUF*", "BUF", "").simState = SimState::Buffer;
    mrw::CreateRequest request;
    request.callsign = "QUE*";
    // Only QUE* is in the creation queue, which is what tells it apart from SENT*, whose creation
    // was already sent.
    mrw::g_staticCreateQueue.push_back(request);

    mrw::lf_removeAllStatics();
    // Three records remain because the queued creation's record was erased.
    ASSERT_EQ(g_staticAcs.size(), 3u);
    EXPECT_EQ(g_staticAcs[0].simState, SimState::RemovingFromSim);
    // With QUE* erased, SENT* moves up to index 1 and is only marked for removal once created.
    EXPECT_EQ(g_staticAcs[1].callsign, "SENT*");
    EXPECT_TRUE(g_staticAcs[1].removeWhenCreated);
    // The Buffer static keeps its state after the call.
    EXPECT_EQ(g_staticAcs[2].simState, SimState::Buffer);
    EXPECT_TRUE(mrw::g_staticCreateQueue.empty());
}

}  // namespace
}  // namespace mrwtest
