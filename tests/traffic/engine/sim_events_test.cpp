/*
 * Tests of the simulator-event drain. Each test builds records straight in the engine's global
 * containers, posts events through `gf_postSimEvent`, and then calls `lf_processSimEvents` once
 * per engine tick. It then checks what the drain changed: the live and static records, the client
 * events queued for the simulator, the stand flags, `g_createdObjects` and `g_removeQueue`.
 * Because the containers are global, every test relies on the harness, or on `renew` /
 * `resetEngineThroughOwners` inside a loop, to start from empty. A record has to exist before an
 * event naming its object or hexid is drained.
 */
#include "traffic/engine/sim_event_drain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "aircraft/ac_category.h"
#include "engine_harness.h"
#include "foundation/window_model.h"
#include "support/test_support.h"
#include "traffic/engine/engine_tick.h"
#include "traffic/engine/livery_cache.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/engine_lookups.h"
#include "traffic/model/park_stands.h"
#include "traffic/model/selected_aircraft.h"
#include "traffic/model/sim_events.h"
#include "traffic/model/sim_queues.h"
#include "traffic/parking/stand_use_learning.h"
#include "traffic/parking/static_parking.h"
#include "traffic/sim/flight_plan_files.h"
#include "traffic/sim/sim_definitions.h"

namespace mrwtest {
namespace {

class SimEventsTest : public EngineHarness {
  protected:
    // Builds the event with its third field fixed at 0, so only the object id, hexid and the two
    // values vary between tests.
    static void post(mrw::SimEventType type, std::uint32_t objectId, std::int32_t hexid, double value1 = 0,
                     double value2 = 0) {
        mrw::gf_postSimEvent({objectId, hexid, 0, type, value1, value2});
    }

    // Swaps the list out under `g_simConnectMutex`, so each call returns only the events queued
    // since the last call and leaves the list empty. A call whose result is ignored just discards
    // earlier events.
    static std::vector<mrw::ClientEventRequest> takeClientEvents() {
        // The same mutex guards `g_clientEvents` while the drain adds to it.
        std::lock_guard lock(mrw::g_simConnectMutex);
        std::vector<mrw::ClientEventRequest> events;
        events.swap(mrw::g_clientEvents);
        return events;
    }

    // Every stand shares the same position and size; only the id and the `number` field differ.
    // `number` is set after construction.
    static mrw::Stand stand(std::int32_t number, const std::string& id) {
        mrw::Stand s({}, id, 50.0, 8.5, 0.0, 30.0, 9, false, false, false);
        s.number = number;
        return s;
    }

    // A live aircraft whose creation request has left: "adding2sim", no object yet.
    mrw::LiveAc& adding(const ReportSpec& spec) {
        // Starts from `addActive` with object id 0 and then overrides the state. A nonzero
        // altitude makes the aircraft Flying and zero makes it Taxi, so `altitudeFt = 3000` gives
        // Flying.
        mrw::LiveAc& aircraft = addActive(spec, 0);
        aircraft.simState = mrw::SimState::Adding2Sim;
        aircraft.phase = spec.altitudeFt > 0 ? mrw::FlightPhase::Flying : mrw::FlightPhase::Taxi;
        return aircraft;
    }
};

// After its creation is reported, an aircraft is counted one drain at a time. Its lights are
// toggled at the 50th and 100th drains, and it becomes Active at the 201st, after which its
// counting entry is gone.
TEST_F(SimEventsTest, LiveObjectTogglesItsLightsTwiceAndIsTakenOverAtThe201stTick) {
    adding({.hexid = 0x480001, .callsign = "DLH60", .altitudeFt = 3000});
    post(mrw::SimEventType::LiveCreated, 701, 0x480001, 0, 2500);
    std::vector<int> toggleTicks;
    int activeAt = -1;
    // `t` runs from 0 to 200, which is 201 drains. `activeAt` keeps the first `t` at which the
    // record was Active, so the expected value 200 means the last of these drains activated it.
    for (int t = 0; t <= 200; ++t) {
        mrw::lf_processSimEvents();
        for (const auto& e : takeClientEvents())
            if (e.eventId == mrw::ALL_LIGHTS_TOGGLE && e.objectId == 701) toggleTicks.push_back(t);
        if (activeAt < 0 && live(0x480001)->simState == mrw::SimState::Active) activeAt = t;
    }
    // Toggles are matched by event id and object, so events sent to other objects do not count.
    EXPECT_EQ(toggleTicks, (std::vector<int>{49, 99}));
    EXPECT_EQ(activeAt, 200);
    EXPECT_TRUE(mrw::g_createdObjects.empty());
}

// Each phase gets its own fixed sequence of set-up events on activation. Comparing the whole
// vector checks the order as well as the values.
TEST_F(SimEventsTest, ActivationSetsEnginesAndLightsByPhase) {
    struct Case {
        const char* name;
        double altitudeFt;
        double heightAboveGround;
        mrw::FlightPhase phase;
        // Laid out as id, data, id, data; for example `SPOILERS_SET, 0` is one event with data 0.
        std::vector<std::uint32_t> events;  // event id, data pairs flattened
    };
    using namespace mrw;
    // The two airborne cases differ only in altitude and height above ground. At 3000 ft the
    // landing, logo and cabin lights are set to 1; at 12000 ft they are set to 0.
    const std::vector<Case> cases{
        {"low airborne",
         3000,
         2500,
         FlightPhase::Flying,
         {ENGINE_AUTO_START, 0, SPOILERS_SET, 0, NAV_LIGHTS_SET, 1, BEACON_LIGHTS_SET, 1, LANDING_LIGHTS_SET,
          1, TAXI_LIGHTS_SET, 0, STROBES_SET, 1, LOGO_LIGHTS_SET, 1, CABIN_LIGHTS_SET, 1}},
        {"high airborne",
         12000,
         1500,
         FlightPhase::Flying,
         {ENGINE_AUTO_START, 0, SPOILERS_SET, 0, NAV_LIGHTS_SET, 1, BEACON_LIGHTS_SET, 1, LANDING_LIGHTS_SET,
          0, TAXI_LIGHTS_SET, 0, STROBES_SET, 1, LOGO_LIGHTS_SET, 0, CABIN_LIGHTS_SET, 0}},
        {"taxiing", 0, 0, FlightPhase::Taxi, {SPOILERS_SET,       0,   ENGINE_AUTO_START, 0,
                                              NAV_LIGHTS_SET,     1,   BEACON_LIGHTS_SET, 1,
                                              LANDING_LIGHTS_SET, 0,   TAXI_LIGHTS_SET,   1,
                                              STROBES_SET,        0,   LOGO_LIGHTS_SET,   1,
                                              CABIN_LIGHTS_SET,   1,   THROTTLE_SET,      0,
                                              FLAPS_SET,          3072}},
        {"parked", 0, 0, FlightPhase::Parked, {SPOILERS_SET,       0, ENGINE_AUTO_SHUTDOWN, 0,
                                               NAV_LIGHTS_SET,     1, BEACON_LIGHTS_SET,    0,
                                               LANDING_LIGHTS_SET, 0, TAXI_LIGHTS_SET,      0,
                                               STROBES_SET,        0, LOGO_LIGHTS_SET,      1,
                                               CABIN_LIGHTS_SET,   1, THROTTLE_SET,         0,
                                               FLAPS_SET,          0}},
    };
    // Incremented before each use, so the cases use objects 801 to 804 and no case can pick up an
    // event meant for an earlier one.
    std::uint32_t objectId = 800;
    for (const Case& c : cases) {
        // Clearing the live records leaves exactly one aircraft with hexid 0x480010 in each case.
        mrw::g_liveAcs.clear();
        mrw::LiveAc& aircraft = adding({.hexid = 0x480010, .callsign = "DLH61", .altitudeFt = c.altitudeFt});
        aircraft.phase = c.phase;
        mrw::gf_setLiveObjectId(aircraft, ++objectId);
        aircraft.heightAboveGround = c.heightAboveGround;
        // The counting entry is put in already at 200, so the single drain below activates the
        // aircraft.
        mrw::g_createdObjects.push_back({objectId, 0x480010, 200, 0});
        mrw::lf_processSimEvents();
        std::vector<std::uint32_t> seen;
        for (const auto& e : takeClientEvents()) {
            EXPECT_EQ(e.objectId, objectId) << c.name;
            seen.push_back(e.eventId);
            seen.push_back(e.data);
        }
        EXPECT_EQ(seen, c.events) << c.name;
        EXPECT_EQ(live(0x480010)->simState, mrw::SimState::Active) << c.name;
    }
}

// The entry of a record that went stays counted; it must never take over a later record of the same
// hexid, whose object is not the one created then.
TEST_F(SimEventsTest, CreatedEntryOfAGoneRecordIsDroppedAndNothingReachesTheUserAircraft) {
    // The first record gets a counting entry from `LiveCreated`. Its `Removed` event then erases
    // that record while the entry is still counting.
    adding({.hexid = 0x480020, .callsign = "DLH62", .altitudeFt = 3000});
    post(mrw::SimEventType::LiveCreated, 901, 0x480020);
    mrw::lf_processSimEvents();
    post(mrw::SimEventType::Removed, 901, 0);
    mrw::lf_processSimEvents();
    EXPECT_EQ(live(0x480020), nullptr);
    // The new record has the same hexid, so only the object id can tell the stale entry apart from
    // it.
    adding({.hexid = 0x480020, .callsign = "DLH62", .altitudeFt = 3000});
    // Discards any events already queued for the first record.
    takeClientEvents();
    // 300 drains is more than the 201 after which the stale entry would have activated its record.
    for (int t = 0; t < 300; ++t)
        mrw::lf_processSimEvents();
    EXPECT_TRUE(mrw::g_createdObjects.empty());
    // Still Adding2Sim, so the entry of the earlier record never activated this one.
    EXPECT_EQ(live(0x480020)->simState, mrw::SimState::Adding2Sim);
    for (const auto& e : takeClientEvents())
        EXPECT_NE(e.objectId, 0u) << e.eventId;
}

// A static aircraft is counted like a live one. It gets neither its object id nor any client event
// until the 201st drain, which parks it on its stand.
TEST_F(SimEventsTest, StaticObjectIsParkedAtThe201stTickWithoutToggles) {
    mrw::g_parkStands = {stand(1, "A1")};
    mrw::StaticAc parked;
    parked.hexid = 7;
    parked.callsign = "DLH7*";
    parked.standNumber = 1;
    parked.simState = mrw::SimState::Adding2Sim;
    mrw::g_staticAcs.push_back(parked);
    post(mrw::SimEventType::StaticCreated, 950, 7);
    // Exactly 200 drains, one short of activation.
    for (int t = 0; t < 200; ++t)
        mrw::lf_processSimEvents();
    EXPECT_EQ(mrw::g_staticAcs.front().objectId, 0u);
    EXPECT_TRUE(takeClientEvents().empty());
    mrw::lf_processSimEvents();
    EXPECT_EQ(mrw::g_staticAcs.front().simState, mrw::SimState::Active);
    EXPECT_EQ(mrw::g_staticAcs.front().objectId, 950u);
    EXPECT_FALSE(takeClientEvents().empty());
    // The log line names the stand by its id, which is looked up from `standNumber` 1.
    EXPECT_NE(folder.logText().find("A1      : DLH7*    parked"), std::string::npos);
}

// A CG value outside the accepted range leaves the previous CG in place. A pitch outside its range
// is replaced by 0.7°.
TEST_F(SimEventsTest, StaticCgIsKeptWithinItsBounds) {
    mrw::LiveAc& aircraft = addActive({.hexid = 0x480030}, 960);
    aircraft.staticCgFt = 7;
    // π/180, the number of radians in one degree.
    const double deg = 0.017453292519943295;
    struct Case {
        double cg, pitch, expectedCg, expectedPitch;
    };
    // Traced in order: 0.5 ft and 36 ft are rejected, so the initial 7 stays; 12 ft and 35 ft are
    // taken. A pitch of 2.6° or −1° becomes 0.7°; 2.5° and 0.5° are kept.
    for (const Case& c : std::vector<Case>{{0.5, 2.5 * deg, 7, 2.5 * deg},
                                           {36, 2.6 * deg, 7, 0.7 * deg},
                                           {12, -1 * deg, 12, 0.7 * deg},
                                           {35, 0.5 * deg, 35, 0.5 * deg}}) {
        post(mrw::SimEventType::StaticCg, 960, 0, c.cg, c.pitch);
        mrw::lf_processSimEvents();
        EXPECT_DOUBLE_EQ(live(0x480030)->staticCgFt, c.expectedCg) << c.cg;
        EXPECT_NEAR(live(0x480030)->staticPitchRad, c.expectedPitch, 1e-12) << c.pitch;
    }
}

// The same `InRange` event lands the approaching aircraft. The rotating one, which is still
// counting its rotation, keeps flying at the reported height.
TEST_F(SimEventsTest, InRangeOnTheGroundLandsAnApproachButNotARotation) {
    mrw::LiveAc& approach = addActive({.hexid = 0x480040, .callsign = "DLH63", .altitudeFt = 50}, 970);
    approach.approaching = true;
    approach.staticCgFt = 8;
    approach.staticPitchRad = 0.01;
    approach.simPosition.pitch = -0.05;
    // The derotation spreads over these ticks: (0.01 − (−0.05)) / 350 gives the expected
    // `pitchStep` of 0.06/350.
    approach.touchdownTicks = 350;
    mrw::LiveAc& rotating = addActive({.hexid = 0x480041, .callsign = "DLH64", .altitudeFt = 50}, 971);
    rotating.onGroundInSim = false;
    rotating.rotationCounter = 5;
    rotating.phase = mrw::FlightPhase::Flying;
    // The hexid argument is 1 for both aircraft. The drain identifies the aircraft by object id,
    // 970 and 971.
    post(mrw::SimEventType::InRange, 970, 1, 300, 0);
    post(mrw::SimEventType::InRange, 971, 1, 300, 40);
    mrw::lf_processSimEvents();
    const mrw::LiveAc& landed = *live(0x480040);
    EXPECT_TRUE(landed.landed && landed.landingRoll && landed.derotating && landed.onGroundInSim);
    EXPECT_FALSE(landed.approaching);
    EXPECT_NEAR(landed.pitchStep, 0.06 / 350, 1e-12);
    // 308 = the reported 300 + `staticCgFt` 8.
    EXPECT_DOUBLE_EQ(landed.simPosition.altitudeFt, 308);
    EXPECT_TRUE(mrw::g_inSimHexids.contains(0x480040));
    const mrw::LiveAc& stillRotating = *live(0x480041);
    EXPECT_FALSE(stillRotating.onGroundInSim);
    EXPECT_DOUBLE_EQ(stillRotating.heightAboveGround, 40);
    // The altitude is again the reported value plus the aircraft's static CG, while the second
    // value becomes its height above ground.
    EXPECT_DOUBLE_EQ(stillRotating.simPosition.altitudeFt, 300 + stillRotating.staticCgFt);
}

// A `Removed` event for a parked aircraft erases its record, deletes its flight plan file, frees
// stand 2 and clears the selection. A record that was respawning for a livery is kept and goes
// back to Buffer, with its control indices set as checked below.
TEST_F(SimEventsTest, RemovedObjectFreesItsRecordStandAndSelection) {
    mrw::g_parkStands = {stand(1, "A1"), stand(2, "A2")};
    mrw::g_parkStands[1].occupied = true;
    mrw::LiveAc& parked = addActive({.hexid = 0x480050, .callsign = "DLH65"}, 980);
    parked.standNumber = 2;
    parked.phase = mrw::FlightPhase::Parked;
    parked.hasFlightPlan = true;
    writeFile(mrw::gf_flightPlanPath(980), "plan");
    mrw::g_selectedObjectId.store(980);
    mrw::LiveAc& respawning = addActive({.hexid = 0x480051, .callsign = "DLH66"}, 981);
    respawning.simState = mrw::SimState::LiveryRespawn;
    // Set to 0 so that the check of 5 afterwards shows the drain reset it.
    respawning.throttleIndex = 0;
    post(mrw::SimEventType::Removed, 980, 0);
    post(mrw::SimEventType::Removed, 981, 0);
    mrw::lf_processSimEvents();
    EXPECT_EQ(live(0x480050), nullptr);
    EXPECT_FALSE(std::filesystem::exists(mrw::gf_flightPlanPath(980))) << "its flight plan deleted";
    EXPECT_FALSE(mrw::g_parkStands[1].occupied);
    EXPECT_EQ(mrw::g_selectedObjectId.load(), 0u);
    const mrw::LiveAc& back = *live(0x480051);
    EXPECT_EQ(back.simState, mrw::SimState::Buffer);
    EXPECT_EQ(back.objectId, 0u);
    EXPECT_EQ(back.throttleIndex, 5);
    EXPECT_EQ(back.flapsIndex, 4);
}

// Unlike the `Removed` event, `removeAircraftFromSim` frees the stand at once and queues the
// object id. It does this without waiting for the simulator.
TEST_F(SimEventsTest, RemovingALiveAircraftFreesItsStandAndQueuesItsObjectAtOnce) {
    mrw::g_parkStands = {stand(1, "A1"), stand(2, "A2")};
    mrw::g_parkStands[1].occupied = true;
    mrw::LiveAc& parked = addActive({.hexid = 0x480052, .callsign = "DLH68"}, 982);
    parked.standNumber = 2;
    parked.phase = mrw::FlightPhase::Parked;
    parked.removeAircraftFromSim();
    EXPECT_FALSE(mrw::g_parkStands[1].occupied) << "free before the simulator confirms the removal";
    EXPECT_EQ(mrw::g_removeQueue, (std::deque<std::uint32_t>{982}));
    EXPECT_EQ(parked.simState, mrw::SimState::RemovingFromSim);
}

TEST_F(SimEventsTest, RefusedCreationErasesTheRecordAndRemembersTheTitle) {
    mrw::LiveAc& aircraft = adding({.hexid = 0x480060, .callsign = "DLH67"});
    aircraft.liveryTitle = "Lufthansa A320 D-AIZA";
    post(mrw::SimEventType::CreateFailed, 0, 0x480060);
    mrw::lf_processSimEvents();
    EXPECT_EQ(live(0x480060), nullptr);
    EXPECT_TRUE(mrw::g_failedTitles().contains("Lufthansa A320 D-AIZA"));
}

// The fields down to `removeWhenCreated` set up the case; the rest are what
// `removeAircraftFromSim` is expected to leave behind.
struct RemovalCase {
    const char* name;
    mrw::SimState state;
    std::uint32_t objectId;
    bool requestQueued;
    bool removeWhenCreated;
    // Expected:
    mrw::SimState after;
    bool eraseNeverCreated;
    bool eraseWithdrawn;
    bool flagRemoveWhenCreated;
    bool queuedForRemoval;
};

// The outcome depends on how far the aircraft has got. In Buffer it is erased as never created;
// with its request still queued the request is withdrawn; with the request sent it is flagged for
// removal once created; and with an object id the object is queued for removal. An Active record
// without an object id is marked never created and nothing is queued.
TEST_F(SimEventsTest, RemoveAircraftFromSimInEveryState) {
    using S = mrw::SimState;
    const std::vector<RemovalCase> cases{
        {"buffer", S::Buffer, 0, false, false, S::Buffer, true, false, false, false},
        {"adding2sim, request queued", S::Adding2Sim, 0, true, false, S::Adding2Sim, false, true, false,
         false},
        {"adding2sim, request gone", S::Adding2Sim, 0, false, false, S::Adding2Sim, false, false, true,
         false},
        {"adding2sim, already arranged", S::Adding2Sim, 0, false, true, S::Adding2Sim, false, false, true,
         false},
        {"active", S::Active, 990, false, false, S::RemovingFromSim, false, false, false, true},
        {"liveryrespawn", S::LiveryRespawn, 990, false, false, S::RemovingFromSim, false, false, false, true},
        {"removingfromsim: queued again", S::RemovingFromSim, 990, false, false, S::RemovingFromSim, false,
         false, false, true},
        {"active without object id", S::Active, 0, false, false, S::RemovingFromSim, true, false, false,
         false},
    };
    for (const RemovalCase& c : cases) {
        // Renews the containers, so `g_removeQueue` and `g_liveCreateQueue` start each case empty.
        mrw::g_engineContainers.renew();
        mrw::LiveAc& aircraft = addActive({.hexid = 0x490001, .callsign = "DLH70"}, c.objectId);
        aircraft.simState = c.state;
        aircraft.removeWhenCreated = c.removeWhenCreated;
        if (c.requestQueued) {
            mrw::CreateRequest request;
            request.callsign = "DLH70";
            mrw::g_liveCreateQueue = {request, request};
        }
        aircraft.removeAircraftFromSim();
        EXPECT_EQ(aircraft.simState, c.after) << c.name;
        EXPECT_EQ(aircraft.eraseNeverCreated, c.eraseNeverCreated) << c.name;
        EXPECT_EQ(aircraft.eraseWithdrawn, c.eraseWithdrawn) << c.name;
        EXPECT_EQ(aircraft.removeWhenCreated, c.flagRemoveWhenCreated) << c.name;
        EXPECT_EQ(!mrw::g_removeQueue.empty(), c.queuedForRemoval) << c.name;
        EXPECT_TRUE(mrw::g_liveCreateQueue.empty()) << c.name << ": both requests of the callsign withdrawn";
    }
}

// An aircraft given up while its creation was under way leaves at the first drain that knows its
// object, whether it was given up before its creation was reported or while it was counted; nothing
// is set up on the object first.
TEST_F(SimEventsTest, RemovalArrangedBeforeActivationRemovesTheObjectOnceItExists) {
    // Covers both orders: the removal is arranged before `LiveCreated` is drained, or after it
    // while the aircraft is being counted.
    for (const bool whileCounted : {false, true}) {
        SCOPED_TRACE(whileCounted ? "given up while counted" : "given up before its creation was reported");
        mrw::g_engineContainers.renew();
        mrw::LiveAc& aircraft = adding({.hexid = 0x490010, .callsign = "DLH71", .altitudeFt = 3000});
        // No object is known yet, so this can only set `removeWhenCreated`.
        if (!whileCounted) aircraft.removeAircraftFromSim();
        post(mrw::SimEventType::LiveCreated, 995, 0x490010);
        mrw::lf_processSimEvents();
        if (whileCounted) {
            ASSERT_EQ(live(0x490010)->simState, mrw::SimState::Adding2Sim);
            live(0x490010)->removeAircraftFromSim();
            EXPECT_TRUE(live(0x490010)->removeWhenCreated);
            // This second drain is the first one that sees the flag with the object known.
            mrw::lf_processSimEvents();
        }
        EXPECT_EQ(live(0x490010)->simState, mrw::SimState::RemovingFromSim);
        EXPECT_EQ(live(0x490010)->objectId, 995u);
        EXPECT_EQ(mrw::g_removeQueue, (std::deque<std::uint32_t>{995}));
        EXPECT_TRUE(mrw::g_createdObjects.empty());
        // No activation events are sent to an object that is on its way out.
        EXPECT_TRUE(takeClientEvents().empty()) << "no lights nor engines for an object on its way out";
        post(mrw::SimEventType::Removed, 995, 0);
        mrw::lf_processSimEvents();
        EXPECT_EQ(live(0x490010), nullptr) << "its removal reported, the record goes";
    }
}

// The see-off of the aircraft dropped with RealTraffic's link drains the simulator's events only
// while a creation may still bring its object: not for one withdrawn before it left, nor for one
// the engine gave up before building its request (its record goes at the engine's next tick, which
// does not come while the link waits).
TEST_F(SimEventsTest, TheLinksWaitDrainsOnlyWhileADroppedCreationMayStillBringItsObject) {
    // `g_drainWhileLinkWaits` drains, and returns true, only when a sent creation could still
    // bring an object. `Removed` for object 4242 is the probe: it stays queued whenever the wait
    // did not drain.
    enum class Drop { Nothing, RequestLeft, RequestQueued, GivenUpByTheEngine, Active };
    struct Case {
        const char* name;
        Drop drop;
        bool awaited;
    };
    const std::vector<Case> cases{
        {"no live aircraft", Drop::Nothing, false},
        {"request sent, dropped", Drop::RequestLeft, true},
        {"request still queued, withdrawn", Drop::RequestQueued, false},
        {"creation given up by the engine, dropped", Drop::GivenUpByTheEngine, false},
        {"active, its removal sent", Drop::Active, false},
    };
    // The probe needs the hook installed; the test stops here if it is not.
    ASSERT_NE(mrw::g_drainWhileLinkWaits, nullptr);
    constexpr std::uint32_t kHexid = 0x490020;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the engine each case, so no record or request from the previous case remains.
        resetEngineThroughOwners();
        if (c.drop == Drop::Active) {
            addActive({.hexid = kHexid, .callsign = "DLH72", .altitudeFt = 3000}, 996);
        } else if (c.drop != Drop::Nothing) {
            mrw::LiveAc& aircraft = adding({.hexid = kHexid, .callsign = "DLH72", .altitudeFt = 3000});
            if (c.drop == Drop::RequestQueued) {
                mrw::CreateRequest request;
                request.callsign = "DLH72";
                mrw::g_liveCreateQueue = {request};
            } else if (c.drop == Drop::GivenUpByTheEngine) {
                // Without a callsign no request can be built: the engine's tick gives the creation up.
                aircraft.callsign.clear();
                // Handling the adding stack with an empty callsign leaves the record in Adding2Sim
                // but marked `eraseNeverCreated`.
                mrw::g_addingStack.push_back(static_cast<std::int32_t>(kHexid));
                mrw::lf_handleAddingStack();
                ASSERT_NE(live(kHexid), nullptr);
                ASSERT_TRUE(live(kHexid)->eraseNeverCreated);
                ASSERT_EQ(live(kHexid)->simState, mrw::SimState::Adding2Sim);
            }
        }
        // The link's loss drops every live aircraft, as lf_dropLiveTraffic does.
        if (mrw::LiveAc* aircraft = live(kHexid)) aircraft->removeAircraftFromSim();
        // An event of the simulator's, drained only by a wait that awaits a creation.
        post(mrw::SimEventType::Removed, 4242, 0);

        // True only for `RequestLeft`: no object is known, and neither a withdrawn request nor a
        // given-up creation can bring one.
        EXPECT_EQ(mrw::g_drainWhileLinkWaits(), c.awaited);

        // Held while reading `g_simEvents`, which the drain also guards with this mutex.
        std::lock_guard lock(mrw::g_simEventMutex);
        EXPECT_EQ(mrw::g_simEvents.empty(), c.awaited);
    }
}

// `lf_setStandOccupied` sets the stand whose number is 2, here at index 1, and does nothing for
// numbers 0 or 9, which no stand has. `gf_standName` gives separate texts for 0 and for other
// unknown numbers, negative ones included.
TEST_F(SimEventsTest, StandOccupiedFlagByNumber) {
    mrw::g_parkStands = {stand(1, "A1"), stand(2, "A2"), stand(3, "A3")};
    mrw::lf_setStandOccupied(2, true);
    mrw::lf_setStandOccupied(0, true);
    mrw::lf_setStandOccupied(9, true);
    EXPECT_FALSE(mrw::g_parkStands[0].occupied);
    EXPECT_TRUE(mrw::g_parkStands[1].occupied);
    EXPECT_FALSE(mrw::g_parkStands[2].occupied);
    EXPECT_EQ(mrw::gf_standName(3), "A3");
    EXPECT_EQ(mrw::gf_standName(0), "sid==0?");
    EXPECT_EQ(mrw::gf_standName(-3), "sid==?");
    EXPECT_EQ(mrw::gf_standName(4), "sid==?");
}

}  // namespace
}  // namespace mrwtest
