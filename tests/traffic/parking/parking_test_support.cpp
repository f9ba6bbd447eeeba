/*
 * Helpers shared by the parking tests to put the engine's global state into a known shape and to
 * build stands, stand uses, static aircraft and live aircraft. resetParkingState clears settings,
 * airports, callsign collection, stands, plans, queues, user aircraft data and the main window,
 * and ParkingTest runs it in both SetUp and TearDown so that no test sees another's leftovers.
 * setParkStands numbers stands from 1 in list order and publishes them, and addStatic finds its
 * stand through that published list, so stands should be set before statics are added. setNow
 * packs a weekday and a half-hour slot into the single week-slot value the engine reads.
 */
#include "parking_test_support.h"

#include <algorithm>
#include <mutex>

#include "aircraft/wingspans.h"
#include "airports/airports_database.h"
#include "airports/airports_database_internal.h"
#include "airports/park_airport_file.h"
#include "foundation/window_model.h"
#include "support/settings_reset.h"
#include "traffic/feed/traffic_reader.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/engine_lookups.h"
#include "traffic/model/main_loop_state.h"
#include "traffic/model/park_stands.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/parking/park_airport_pass.h"
#include "traffic/parking/park_airports_list.h"
#include "traffic/parking/parking_controls.h"
#include "traffic/parking/parking_plan.h"
#include "traffic/parking/removal_rules.h"
#include "traffic/parking/stand_lookup.h"
#include "traffic/parking/stand_use_learning.h"
#include "traffic/parking/static_parking.h"

namespace mrwtest {

void resetParkingState() {
    using namespace mrw;
    resetSettings();
    gf_resetAirportsDatabase();  // read again by the next test that reads it
    gf_setParkAirport({});
    TrafficReader::collectCallsigns = false;
    {
        // The callsign set is shared behind callsignsMutex; the lock is held only while the set is
        // cleared.
        std::lock_guard callsignsLock(TrafficReader::callsignsMutex);
        TrafficReader::callsigns.clear();
    }
    g_readParkFilePending = false;
    g_optionCount = 0;
    g_parkFileLoaded = false;
    g_parkStands.clear();
    // Published again after clearing, as setParkStands does after filling, so the published stands
    // match the emptied g_parkStands.
    gf_publishParkStands();
    g_userStandName.set("");
    g_engineContainers.renew();
    g_parkingPlan.clear();
    g_liveParked.clear();
    g_staticReview.clear();
    g_staticRemovals.clear();
    g_skippedUses.clear();
    g_fitOffsetReal = 0;
    g_fitOffsetSoft = -1;
    g_staticNumber = 0;
    g_weekSlotNow = 0;
    g_halfWingspans.fill(0.0);
    g_parkAirports.clear();
    g_lastParkSortPosition = {};
    g_staticsCheckPosition = {};
    g_userAcData = {};
    g_userAcDataRecv = {};
    g_userOnGround = false;
    g_userDataReceived = false;
    g_userHalfSpanNm = 0.0;
    g_parkingUpdateRunning = false;
    mrw::gf_renewMainWindow();  // week and soft parking, averages, counters, texts, message line
}

void addAirport(const std::string& code, double latitude, double longitude) {
    mrw::Airport airport;
    airport.code = mrw::FixedCode<4>(code);
    airport.latitude = latitude;
    airport.longitude = longitude;
    // Inserting at the upper bound by code keeps g_airports sorted by code; a second airport with
    // the same code goes after the first instead of replacing it.
    const auto at = std::upper_bound(mrw::g_airports.begin(), mrw::g_airports.end(), airport.code,
                                     [](const auto& c, const mrw::Airport& a) { return c < a.code; });
    mrw::g_airports.insert(at, airport);
    mrw::g_knownAirportCodes.insert(airport.code);
}

mrw::Stand makeStand(const std::string& id, double latitude, double longitude) {
    // Only the id and position differ between test stands; every other constructor argument is the
    // same for each.
    return mrw::Stand({}, id, latitude, longitude, 0.0, 20.0, 12, false, false, false);
}

void setParkStands(std::vector<mrw::Stand> stands) {
    // Numbers run from 1 in list order, which the tests' stand numbers rely on: stands(3) gives
    // S1, S2 and S3 the numbers 1, 2 and 3.
    std::int32_t number = 0;
    for (mrw::Stand& stand : stands)
        stand.number = ++number;
    mrw::g_parkStands = std::move(stands);
    mrw::gf_publishParkStands();
}

void setNow(int weekday, int slot) {
    // Weekday in the low 32 bits, slot in the high 32 bits: setNow(3, 20) gives 3 | (20 << 32) =
    // 85 899 345 923.
    mrw::g_weekSlotNow = static_cast<std::int64_t>(weekday) | (static_cast<std::int64_t>(slot) << 32);
}

void addUse(mrw::Stand& stand, const UseSpec& spec) {
    mrw::StandOption use;
    use.designation.airline = spec.airline;
    use.designation.model = spec.model;
    use.registration = spec.registration;
    use.callsign = spec.callsign;
    use.secondCallsign = spec.secondCallsign;
    // Each listed slot sets its bit in the use's half-hour bitset, so slot 20 sets bit 20.
    for (int slot : spec.halfHours)
        use.halfHours.set(static_cast<std::size_t>(slot));
    // Sequences count from 1 in the order uses are added, so a stand's second use gets 2; tests
    // that need a sequence of 0 overwrite it after addUse.
    use.sequence = static_cast<std::int32_t>(stand.options.size()) + 1;
    use.day = spec.day;
    use.origin = 1;
    use.real = spec.real ? 1 : 0;
    stand.options.push_back(std::move(use));
}

mrw::StaticAc& addStatic(std::int32_t standNumber, const std::string& callsign,
                         const std::string& optionCallsign, const std::string& registration,
                         mrw::CodeIndex model) {
    mrw::StaticAc& ac = mrw::g_staticAcs.emplace_back();
    ac.callsign = callsign;
    ac.optionCallsign = optionCallsign;
    ac.registration = registration;
    ac.designation.airline = 1;
    ac.designation.model = model;
    ac.standNumber = standNumber;
    // The position is filled only if the stand number is already published; a static added before
    // setParkStands keeps the default position.
    if (const mrw::Stand* stand = mrw::gf_findParkStand(standNumber))
        ac.standPosition = {stand->latitude, stand->longitude};
    ac.simState = mrw::SimState::Active;
    // Both ids follow the count after emplace_back, so the first static gets hexid 1 and objectId
    // 501, the second hexid 2 and objectId 502.
    ac.objectId = 500 + static_cast<std::uint32_t>(mrw::g_staticAcs.size());
    ac.hexid = static_cast<std::uint32_t>(mrw::g_staticAcs.size());
    return ac;
}

mrw::LiveAc& addLive(std::uint32_t hexid, const std::string& callsign, mrw::FlightPhase phase,
                     std::int32_t standNumber) {
    mrw::LiveAc& ac = mrw::g_liveAcs.emplace_back();
    ac.hexid = hexid;
    ac.callsign = callsign;
    ac.phase = phase;
    ac.standNumber = standNumber;
    ac.simState = mrw::SimState::Active;
    mrw::gf_setLiveObjectId(ac, hexid);
    return ac;
}

// Resetting before and after each test means a test may leave any global state behind.
void ParkingTest::SetUp() {
    resetParkingState();
}

void ParkingTest::TearDown() {
    resetParkingState();
}

}  // namespace mrwtest
