/*
 * Checks how a live aircraft takes a new report that changes its identity: route, callsign,
 * registration, or a callsign that is really the registration. Most tests build the aircraft with
 * the harness helpers (addActive, makeReport, feed, runTicks, live), call respawnOnChange
 * directly, and then check its boolean result together with the simState it leaves and the fields
 * it merged. The result alone does not tell whether a respawn happened, so both are always
 * checked. The engine state is global (g_liveAcs, g_parameters, g_parkAirport, g_dbaseRecords,
 * g_parkStands), so tests that loop over cases clear it before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "aircraft/aircraft_database.h"
#include "aircraft/code_tables.h"
#include "config/parameter_catalogue.h"
#include "engine_harness.h"
#include "foundation/network_text.h"
#include "traffic/engine/livery_cache.h"
#include "traffic/engine/traffic_intake.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/sim_events.h"
#include "traffic/model/sim_queues.h"
#include "traffic/parking/static_parking.h"

namespace mrwtest {
namespace {

// Adds a teardown and a helper for an aircraft already in flight to the engine harness.
class IdentityChangesTest : public EngineHarness {
  protected:
    // Clears the aircraft database before the harness teardown, because one test fills
    // g_dbaseRecords and would otherwise leak it into later tests.
    void TearDown() override {
        mrw::g_dbaseRecords().clear();
        EngineHarness::TearDown();
    }

    // Adds an active aircraft with object id 321 that already wears a livery title, so a respawn
    // or a livery reset has something to act on.
    mrw::LiveAc& flying(const ReportSpec& spec) {
        mrw::LiveAc& aircraft = addActive(spec, 321);
        aircraft.liveryTitle = "American Airlines A321 N101AA";
        return aircraft;
    }
};

// One row of the route table: the aircraft's route, the report's route, the park airport IATA (""
// for none), the GUID_CHANGES setting, whether a LiveryRespawn is expected, and the route the
// aircraft is left with.
struct RouteCase {
    const char* name;
    const char* origin;
    const char* destination;
    const char* reportOrigin;
    const char* reportDestination;
    const char* parkIata;
    bool guidChanges;
    bool respawns;
    const char* finalOrigin;
    const char* finalDestination;
};

TEST_F(IdentityChangesTest, RouteChanges) {
    // Traced rows: JFK-LAX reported as LAX-JFK respawns with GUID_CHANGES on and only takes the
    // new route with it off; a missing destination is filled in (JFK-"" plus ""-LAX gives JFK-LAX)
    // and respawns; with the park airport LAX, SFO-LAX against LAX-JFK keeps the route; an
    // unchanged origin keeps the route whatever the destination says.
    const std::vector<RouteCase> cases{
        {"new route", "JFK", "LAX", "LAX", "JFK", "", true, true, "LAX", "JFK"},
        {"new route, GUID_CHANGES off", "JFK", "LAX", "LAX", "JFK", "", false, false, "LAX", "JFK"},
        {"filled in destination", "JFK", "", "", "LAX", "", true, true, "JFK", "LAX"},
        {"return to the park airport", "LAX", "JFK", "SFO", "LAX", "LAX", true, false, "LAX", "JFK"},
        {"same route", "JFK", "LAX", "JFK", "LAX", "", true, false, "JFK", "LAX"},
        {"only the destination differs", "JFK", "LAX", "JFK", "SFO", "", true, false, "JFK", "LAX"},
    };
    for (const RouteCase& c : cases) {
        // Each row starts from an empty table so that flying() creates a fresh aircraft under the
        // same hexid.
        mrw::g_liveAcs.clear();
        mrw::g_parameters().GUID_CHANGES.current.store(c.guidChanges);
        // An empty parkIata leaves a default-constructed code, so the park-airport rule cannot
        // apply.
        mrw::g_parkAirport.iata = c.parkIata[0] ? mrw::FixedCode<3>(c.parkIata) : mrw::FixedCode<3>();
        mrw::LiveAc& aircraft = flying({.hexid = 0x560001,
                                        .callsign = "AAL100",
                                        .origin = c.origin,
                                        .destination = c.destination,
                                        .altitudeFt = 20000});
        const mrw::TrafficReport report = makeReport({.hexid = 0x560001,
                                                      .callsign = "AAL100",
                                                      .origin = c.reportOrigin,
                                                      .destination = c.reportDestination,
                                                      .altitudeFt = 20000});
        // In every row the result is the opposite of whether a respawn is expected.
        EXPECT_EQ(aircraft.respawnOnChange(report), !c.respawns) << c.name;
        EXPECT_EQ(aircraft.simState == mrw::SimState::LiveryRespawn, c.respawns) << c.name;
        EXPECT_EQ(aircraft.origin.view(), std::string_view(c.finalOrigin)) << c.name;
        EXPECT_EQ(aircraft.destination.view(), std::string_view(c.finalDestination)) << c.name;
    }
}

// A callsign with a trailing underscore is treated as a ghost: nothing is merged. Renaming to a
// callsign whose ghost is live removes that ghost and records it.
TEST_F(IdentityChangesTest, CallsignChangesAndGhosts) {
    mrw::LiveAc& aircraft = flying({.hexid = 0x560010, .callsign = "AAL100", .altitudeFt = 20000});
    // Set so the rename below can be seen to clear the second option callsign.
    aircraft.optionCallsign2 = "AA100";
    const mrw::TrafficReport ghost = makeReport({.hexid = 0x560010,
                                                 .callsign = "AAL100_",
                                                 .origin = "JFK",
                                                 .destination = "LAX",
                                                 .altitudeFt = 20000});
    EXPECT_FALSE(aircraft.respawnOnChange(ghost)) << "a ghost of a live aircraft";
    EXPECT_EQ(aircraft.simState, mrw::SimState::Active);
    EXPECT_TRUE(aircraft.origin.empty()) << "the ghost's route is not merged";
    EXPECT_EQ(aircraft.callsign, "AAL100");

    // A second live aircraft under the ghost form "ABC12_" of the callsign the first one takes
    // next.
    mrw::LiveAc& liveGhost = addActive({.hexid = 0x560011, .callsign = "ABC12_", .altitudeFt = 20000}, 322);
    // Only its existence matters; the cast keeps the variable from being flagged as unused.
    static_cast<void>(liveGhost);
    const mrw::TrafficReport renamed =
        makeReport({.hexid = 0x560010, .callsign = "ABC12", .altitudeFt = 20000});
    EXPECT_FALSE(live(0x560010)->respawnOnChange(renamed));
    const mrw::LiveAc& after = *live(0x560010);
    EXPECT_EQ(after.callsign, "ABC12");
    EXPECT_EQ(after.optionCallsign, "ABC12");
    // The rename rewrites optionCallsign to the new callsign and empties optionCallsign2.
    EXPECT_TRUE(after.optionCallsign2.empty());
    EXPECT_EQ(after.simState, mrw::SimState::LiveryRespawn);
    EXPECT_EQ(live(0x560011)->simState, mrw::SimState::RemovingFromSim) << "the live ghost ABC12_ goes";
    EXPECT_EQ(mrw::g_removedGhosts, (std::vector<std::string>{"ABC12_"}));
}

// Feeds that have no callsign for a while send the registration in its place: a report whose
// callsign is the aircraft's registration is no new callsign, however often the two alternate.
TEST_F(IdentityChangesTest, ACallsignThatIsTheRegistrationIsNoCallsignChange) {
    mrw::LiveAc& aircraft =
        flying({.hexid = 0x560015, .callsign = "AAL100", .registration = "N101AA", .altitudeFt = 20000});
    // Alternating between the registration and the real callsign must not change anything on any
    // of the four reports.
    for (const char* callsign : {"N101AA", "AAL100", "N101AA", "AAL100"}) {
        SCOPED_TRACE(callsign);
        const mrw::TrafficReport report = makeReport(
            {.hexid = 0x560015, .callsign = callsign, .registration = "N101AA", .altitudeFt = 20000});
        EXPECT_TRUE(aircraft.respawnOnChange(report));
        EXPECT_EQ(aircraft.simState, mrw::SimState::Active);
        EXPECT_EQ(aircraft.callsign, "AAL100");
        EXPECT_EQ(aircraft.registration, "N101AA");
    }
    // No respawn was logged across the whole sequence.
    EXPECT_EQ(folder.logText().find(" respawns"), std::string::npos);
}

// Each of the four situations is set alone on a fresh aircraft: take-off roll, approach, pushback,
// and streamEndState 2. In every case the report's callsign and route are not taken, and the
// result is true.
TEST_F(IdentityChangesTest, NothingChangesDuringTakeOffApproachOrPushback) {
    const mrw::TrafficReport report = makeReport(
        {.hexid = 0x560020, .callsign = "NEW1", .origin = "AAA", .destination = "BBB", .altitudeFt = 2000});
    for (int situation = 0; situation < 4; ++situation) {
        mrw::g_liveAcs.clear();
        mrw::LiveAc& aircraft = flying({.hexid = 0x560020, .callsign = "AAL5", .altitudeFt = 2000});
        if (situation == 0) aircraft.takeOffRoll = true;
        if (situation == 1) aircraft.approaching = true;
        if (situation == 2) aircraft.phase = mrw::FlightPhase::PushingBack;
        if (situation == 3) aircraft.streamEndState = 2;
        EXPECT_TRUE(aircraft.respawnOnChange(report)) << situation;
        EXPECT_EQ(aircraft.callsign, "AAL5") << situation;
        EXPECT_TRUE(aircraft.origin.empty()) << situation;
    }
}

TEST_F(IdentityChangesTest, BufferedAircraftMergesTheReport) {
    // The first report goes through the intake with no callsign and only an origin, which leaves a
    // buffered entry for this hexid.
    mrw::TrafficReport first = makeReport({.hexid = 0x560030, .callsign = "", .origin = "FRA"});
    mrw::lf_takeTrafficReport(first);
    const mrw::TrafficReport second =
        makeReport({.hexid = 0x560030, .callsign = "DLH9", .registration = "D-AIZB", .destination = "MUC"});
    // The buffered entry keeps FRA from the first report and takes the callsign, registration and
    // MUC from the second.
    EXPECT_TRUE(live(0x560030)->respawnOnChange(second));
    const mrw::LiveAc& merged = *live(0x560030);
    EXPECT_EQ(merged.callsign, "DLH9");
    EXPECT_EQ(merged.registration, "D-AIZB");
    EXPECT_EQ(merged.origin.view(), "FRA");
    EXPECT_EQ(merged.destination.view(), "MUC");
}

// A parked aircraft whose report brings a registration that the database lists under another
// airline takes that designation, drops its livery and its cached livery, and its stand learns the
// new registration.
TEST_F(IdentityChangesTest, NewRegistrationOfAnotherAirlineResetsTheLiveryAndLearnsUnderTheNewRegistration) {
    const mrw::AcDesignation klm{mrw::gf_airlineIndex("KLM"), 0, mrw::gf_modelIndex("B738"), 0, 1};
    // The database maps PH-BXA to a KLM B738 designation built from the code tables.
    mrw::g_dbaseRecords() = {{"PH-BXA", klm}};
    mrw::Stand stand({}, "D4", 50.05, 8.6, 0, 40, 9, false, false, false);
    // The stand number must equal the aircraft's standNumber below for the stand's options to be
    // updated.
    stand.number = 1;
    mrw::g_parkStands = {stand};
    mrw::LiveAc& aircraft = addActive({.hexid = 0x560040,
                                       .callsign = "TRA123",
                                       .registration = "PH-HZA",
                                       .airline = "TRA",
                                       .model = "B738"},
                                      323);
    aircraft.phase = mrw::FlightPhase::Parked;
    aircraft.standNumber = 1;
    aircraft.liveryTitle = "Generic B738";
    // The per-hexid livery cache is seeded so its removal can be checked.
    mrw::g_liveryOfHexid[0x560040] = "Generic B738";
    const mrw::TrafficReport report =
        makeReport({.hexid = 0x560040, .callsign = "KLM1234", .registration = "PH-BXA", .model = "B738"});
    EXPECT_FALSE(aircraft.respawnOnChange(report));
    EXPECT_EQ(aircraft.designation, klm);
    EXPECT_EQ(aircraft.registration, "PH-BXA");
    EXPECT_TRUE(aircraft.liveryTitle.empty());
    EXPECT_FALSE(mrw::g_liveryOfHexid.contains(0x560040));
    // Exactly one option is learned, and it is under the new registration rather than the old
    // PH-HZA.
    ASSERT_EQ(mrw::g_parkStands[0].options.size(), 1u);
    EXPECT_EQ(mrw::g_parkStands[0].options[0].registration, "PH-BXA");
    EXPECT_EQ(mrw::g_parkStands[0].options[0].designation, klm);
}

TEST_F(IdentityChangesTest, RegistrationFillsInAndChecksTheRegcodeLivery) {
    // The database is empty here, so any registration the report brings is unlisted.
    mrw::LiveAc& aircraft = flying(
        {.hexid = 0x560050, .callsign = "AAL100", .airline = "AAL", .model = "A321", .altitudeFt = 20000});
    const mrw::TrafficReport same =
        makeReport({.hexid = 0x560050, .callsign = "AAL100", .registration = "", .altitudeFt = 20000});
    // An empty registration in the report is not treated as a change.
    EXPECT_TRUE(aircraft.respawnOnChange(same)) << "nothing new";
    const mrw::TrafficReport withRegistration =
        makeReport({.hexid = 0x560050, .callsign = "AAL100", .registration = "N999XX", .altitudeFt = 20000});
    EXPECT_TRUE(aircraft.respawnOnChange(withRegistration)) << "an unlisted registration keeps the livery";
    EXPECT_EQ(aircraft.registration, "N999XX");
    EXPECT_EQ(aircraft.simState, mrw::SimState::Active);
}

// An aircraft whose callsign cannot be used (longer than eight characters) is created under its
// registration; the reports that go on carrying that callsign change nothing: no respawn, and no log
// line holds the long callsign whole.
TEST_F(IdentityChangesTest, AnUnusableCallsignFliesUnderTheRegistrationWithoutRespawns) {
    // objectId starts the simulator's object ids and also derives the hexid. The first callsign
    // gets 0x570000 + 800; one creation raises objectId to 801, so the second callsign gets a new
    // hexid.
    std::uint32_t objectId = 800;
    // A nine-character callsign, and a 10000-character one that also tests how long log lines can
    // grow.
    for (const std::string& callsign : {std::string("DLH4ABCDE"), std::string(10000, 'Q')}) {
        SCOPED_TRACE(callsign.size());
        const std::uint32_t hexid = 0x570000 + objectId;
        std::vector<std::string> created;
        ReportSpec spec{.hexid = hexid,
                        .callsign = callsign,
                        .registration = "D-AIZA",
                        .altitudeFt = 12000,
                        .groundSpeedKt = 300,
                        .trackDeg = 90};
        // Sixty reports 3 s apart. Each step of 0.0065° of longitude is about 0.25 nm at latitude
        // 50°, which matches 300 kt over 3 s, so the aircraft moves plausibly.
        for (int report = 0; report < 60; ++report) {
            feed(spec);
            for (int tick = 0; tick < 300; ++tick) {  // 3 s: 0.25 nm at 300 kt
                runTicks(1);
                std::vector<mrw::CreateRequest> requests;
                {
                    // Swapping under the SimConnect mutex takes every request made so far and
                    // leaves the queue empty, so each request is answered once.
                    std::lock_guard lock(mrw::g_simConnectMutex);
                    requests.swap(mrw::g_createRequests);
                }
                // The simulator creates what is asked for.
                for (const mrw::CreateRequest& request : requests) {
                    created.push_back(request.callsign);
                    // Answers the request with a LiveCreated event under the next object id, as
                    // the simulator would.
                    mrw::gf_postSimEvent({++objectId, static_cast<std::int32_t>(hexid), 0,
                                          mrw::SimEventType::LiveCreated, 0, 12000});
                }
            }
            spec.lon += 0.0065;
            spec.reportTime += 3;
        }
        // Only one object was ever created over three minutes of reports, and it was created under
        // the registration.
        EXPECT_EQ(created, std::vector<std::string>{"D-AIZA"});
        ASSERT_NE(live(hexid), nullptr);
        EXPECT_EQ(live(hexid)->simState, mrw::SimState::Active);
        EXPECT_EQ(live(hexid)->callsign, "D-AIZA");
        const std::string log = folder.logText();
        EXPECT_EQ(log.find(" respawns"), std::string::npos) << log.substr(0, 3000);
        std::size_t longest = 0;
        // end is clamped with min because find returns npos for a last line without a newline, and
        // npos is larger than the log size.
        for (std::size_t start = 0, end = 0; start < log.size(); start = end + 1) {
            end = std::min(log.find('\n', start), log.size());
            longest = std::max(longest, end - start);
        }
        // A line under twice kMaxQuotedBytes cannot hold the 10000-character callsign whole.
        EXPECT_LT(longest, 2 * mrw::kMaxQuotedBytes);
    }
}

}  // namespace
}  // namespace mrwtest
