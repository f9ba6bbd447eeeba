// Identity changes of a known live aircraft and the decision to re-create it with another livery.

#include <fmt/format.h>

#include "aircraft/aircraft_texts.h"
#include "aircraft/code_tables.h"
#include "aircraft/dbase_lookups.h"
#include "aircraft/regcode_store.h"
#include "config/parameter_catalogue.h"
#include "foundation/log.h"
#include "traffic/engine/livery_cache.h"
#include "traffic/model/traffic_report.h"
#include "traffic/parking/removal_rules.h"
#include "traffic/parking/stand_use_learning.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// Airline, operator and model; the cargo and database bytes are not compared.
bool lf_sameDesignation(const AcDesignation& a, const AcDesignation& b) {
    return a.airline == b.airline && a.operatorAirline == b.operatorAirline && a.model == b.model;
}

bool lf_endsWithUnderscore(const std::string& text) {
    return !text.empty() && text.back() == '_';
}

}  // namespace

// Returns false when the report is taken as a ghost of a live aircraft, or when the aircraft is
// re-created with a new livery; true in every other case, with the changes merged or ignored as
// the state allows.
bool LiveAc::respawnOnChange(const TrafficReport& report) {
    gf_assertMainWorker();
    // While taking off or approaching, and further down while pushing back or with streamEndState
    // above zero, the report changes nothing.
    if (takeOffRoll || approaching) return true;
    if (simState == SimState::Buffer) {
        mergeIdentity(report);
        return true;
    }
    if (simState != SimState::Active) return true;
    if (phase == FlightPhase::PushingBack || streamEndState > 0) return true;
    const std::string& newCallsign = report.identity.callsign;
    // A callsign the aircraft cannot fly under (too long) changes nothing: it was created under its
    // registration for that, and re-creating it would give the same aircraft at every report.
    const bool callsignChanged =
        hasUsableCallsign(report.identity) && newCallsign != callsign && newCallsign != registration;
    // A ghost report of a live aircraft is spotted before its route or registration is merged.
    if (callsignChanged && lf_endsWithUnderscore(newCallsign) && lf_isGhostOfLive(newCallsign)) return false;
    // Both run, route first, whatever the other finds. Each returns true when nothing changed, so
    // a new registration alone decides a respawn, and without one a new route does.
    const bool routeChanged = !updateRoute(report);
    const bool unchanged = updateRegistration(report);
    bool respawn = unchanged ? routeChanged : true;
    if (callsignChanged) {
        if (!lf_endsWithUnderscore(newCallsign)) lf_removeGhost(newCallsign);
        callsign = newCallsign;
        optionCallsign = callsign;
        optionCallsign2.clear();
        respawn = true;
    }
    // With GUID_CHANGES off the new identity stays on the record, but the aircraft is not
    // re-created.
    if (!respawn || !g_parameters().GUID_CHANGES.current) return true;
    gf_logLine(fmt::format("          {} respawns", gf_callsignRegRouteText(*this)));
    liveryRespawn();
    return false;
}

// Only non-empty report fields overwrite; an empty one never clears what the buffered record
// holds.
void LiveAc::mergeIdentity(const TrafficReport& report) {
    const AircraftIdentity& r = report.identity;
    if (!r.destination.empty() && r.destination != destination) destination = r.destination;
    if (!r.origin.empty() && r.origin != origin) origin = r.origin;
    if (!r.callsign.empty() && r.callsign != callsign) callsign = r.callsign;
    if (!r.registration.empty() && r.registration != registration) registration = r.registration;
}

// Empty route fields are filled from the report; a known route is replaced only when origin and
// destination both differ. Example with park airport LHR: a known LHR-JFK and a reported JFK-LHR
// is a return to the park airport and is kept; a reported CDG-FRA replaces it. Returns true when
// nothing changed.
bool LiveAc::updateRoute(const TrafficReport& report) {
    const AircraftIdentity& r = report.identity;
    bool changed = false;
    if (!r.destination.empty() && destination.empty()) {
        destination = r.destination;
        changed = true;
    }
    if (!r.origin.empty() && origin.empty()) {
        origin = r.origin;
        changed = true;
    }
    const bool bothDestinationsDiffer =
        !r.destination.empty() && !destination.empty() && r.destination != destination;
    const bool bothOriginsDiffer = !r.origin.empty() && !origin.empty() && r.origin != origin;
    if (bothDestinationsDiffer && bothOriginsDiffer) {
        const bool returnToPark = origin == g_parkAirport.iata && r.destination == origin;
        if (!returnToPark) {
            origin = r.origin;
            destination = r.destination;
            changed = true;
            // On the ground but not parking or parked, the new route starts a taxi on the current
            // heading.
            if (onGroundInSim && phase != FlightPhase::Parking && phase != FlightPhase::Parked) {
                setPhase(FlightPhase::Taxi);
                targetHeading = simPosition.heading;
            }
        }
    }
    return !changed;
}

// Returns false when the designation changed and the livery was reset. With a non-empty report
// registration, the record always ends up holding it.
bool LiveAc::updateRegistration(const TrafficReport& report) {
    const std::string& n = report.identity.registration;
    if (n.empty()) return true;
    bool result = true;
    if (registration.empty() || (registration == callsign && registration != n)) {
        result = !checkRegistrationLivery(report);
    } else if (registration != n) {
        const auto listed = gf_findDbaseRecord(n);
        const auto airline = gf_airlineFromCallsign(report.identity.callsign);
        // A database record with another designation is taken only when the airline from the
        // report's callsign is its airline or operator, so a new registration alone does not
        // switch airlines.
        if (listed && !lf_sameDesignation(*listed, designation) && airline) {
            const CodeIndex reportAirline = gf_airlineIndex(*airline);
            if (reportAirline == listed->airline || reportAirline == listed->operatorAirline) {
                designation = *listed;
                // The use is learned under the new registration, which must be in place first.
                registration = n;
                if (standNumber > 0 && phase == FlightPhase::Parked)
                    lf_addRealStandOption(standNumber, *this, 0);
                resetLivery();
                result = false;
            }
        }
    }
    registration = n;
    return result;
}

// True when the livery was reset: a registration-specific title that differs from the current
// livery wins, with its database designation when there is one; otherwise a database record with
// another designation does.
bool LiveAc::checkRegistrationLivery(const TrafficReport& report) {
    const std::string& n = report.identity.registration;
    const auto& titles = g_regcodeTitles();
    if (const auto found = titles.find(n); found != titles.end() && !found->second.empty()) {
        if (found->second == liveryTitle) return false;
        if (const auto listed = gf_findDbaseRecord(n)) designation = *listed;
        resetLivery();
        return true;
    }
    if (n == registration) return false;
    const auto listed = gf_findDbaseRecord(n);
    if (!listed || lf_sameDesignation(*listed, designation)) return false;
    designation = *listed;
    resetLivery();
    return true;
}

// Dropping the cached livery and going back to Birth makes the next spawn match a livery afresh,
// since lf_chooseLivery reads the cache first.
void LiveAc::resetLivery() {
    gf_assertMainWorker();
    g_liveryOfHexid.erase(hexid);
    liveryTitle = {};
    setPhase(FlightPhase::Birth);
}

}  // namespace mrw
