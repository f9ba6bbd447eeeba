/*
 * Picks a stand for a live aircraft and clears it, either while it taxis in (LiveAc::claimStand)
 * or when it first appears on the ground (LiveAc::standForGroundBirth). Both search the nearest
 * fitting stand with lf_findStand, refuse the user's stand, then clear the way: live aircraft on
 * the stand and on overlapping stands, and statics on the stand and its overlaps through
 * lf_makeWay. claimStand removes a parked live occupant outright, while a ground birth first asks
 * lf_resolveStandConflict and lf_checkStand and gives up, marking itself eraseNeverCreated, when
 * it may not take the stand. Distances are in nautical miles.
 */
#include "traffic/parking/stand_choice_internal.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "aircraft/ac_category_record.h"
#include "aircraft/wingspans.h"
#include "airports/stand.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/park_stands.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/parking/stand_lookup.h"
#include "traffic/parking/stand_use_learning.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// Start distance larger than any search radius, so the first candidate in range always wins.
constexpr double kNoDistance = 900.0;
constexpr double kSmallStandNm = 0.010799136069114472;     // 20 m: taken even when too small
constexpr double kRealUseSearchNm = 0.0458963282937365;    // 85 m
constexpr double kUntypedFitNm = 0.0009719222462203025;    // 1.8 m
constexpr double kShrinkMarginNm = 0.0005399568034557236;  // 1 m
// A ground birth must start within 5 nm of the park airport.
constexpr double kBirthAirportNm = 5.0;
// A moving ground birth is accepted only when its second sample is at most 5 kt and its last
// sample lies within 35 m of its first.
constexpr double kBirthMovingNm = 0.018898488120950324;  // 35 m
constexpr double kBirthMovingSpeedKt = 5.0;
// Two aircraft collide when their summed half spans plus 10 percent reach the distance between
// their stands.
constexpr double kCollisionFactor = 1.1;
constexpr double kSamePositionDegrees = 1e-8;

double lf_halfSpan(const StaticAc& aircraft) {
    return gf_halfWingspanNm(aircraft.designation.model);
}

Lalo lf_standLalo(const Stand& stand) {
    return {stand.latitude, stand.longitude};
}

Lalo lf_sampleLalo(const PositionSample& sample) {
    return {sample.lat, sample.lon};
}

bool lf_fits(const Stand& stand, const LiveAc& aircraft) {
    // An untyped stand (type 0) fits when the aircraft's half span exceeds the stand radius by at
    // most 1.8 m; typed stands decide by aircraft class.
    if (stand.type == 0) return aircraft.halfSpanNm - stand.radius <= kUntypedFitNm;
    return stand.acceptsClass(aircraft.category);
}

bool lf_sameDesignation(const AcDesignation& a, const AcDesignation& b) {
    return a.airline == b.airline && a.operatorAirline == b.operatorAirline && a.model == b.model;
}

// An active real use of the stand belongs to this aircraft: its callsign or its designation.
bool lf_hasOwnRealUse(const Stand& stand, const LiveAc& aircraft) {
    if (aircraft.callsign.empty()) return false;
    return std::any_of(stand.options.begin(), stand.options.end(), [&aircraft](const StandOption& use) {
        // A use with positive sequence and nonzero real flag counts; an aircraft without callsign
        // never matches, even by designation.
        return use.sequence > 0 && use.real != 0 &&
               (use.callsign == aircraft.callsign || use.secondCallsign == aircraft.callsign ||
                lf_sameDesignation(use.designation, aircraft.designation));
    });
}

// The stand the user stands on, or the one kept free for the user.
bool lf_isUserStand(const Stand& stand) {
    const std::string reserved = g_userStandName.get();
    if (!reserved.empty() && reserved == stand.id) return true;
    // Both the reserved name and the user's position are read anew on each call.
    const UserAcData user = gf_userAcDataRecv();
    const std::string under = gf_standNameAt({user.latitude, user.longitude});
    return !under.empty() && under == stand.id;
}

bool lf_isStanding(FlightPhase phase) {
    // Pushed-back aircraft count as standing here; lf_adjacentLive drops them for adjacent stands.
    return phase == FlightPhase::Parked || phase == FlightPhase::PushingBack ||
           phase == FlightPhase::PushedBack;
}

// The active live aircraft that stands on the stand with that number. A record that only passed the
// stand (a taxiing aircraft keeps its old stand number) is no aircraft on it.
LiveAc* lf_liveStandingOn(std::int32_t standNumber, const LiveAc* except) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    const auto found = std::find_if(g_liveAcs.begin(), g_liveAcs.end(), [&](const LiveAc& ac) {
        return &ac != except && ac.standNumber == standNumber && lf_isStanding(ac.phase) &&
               ac.simState == SimState::Active;
    });
    return found == g_liveAcs.end() ? nullptr : &*found;
}

bool lf_endsInUnderscore(const std::string& callsign) {
    return !callsign.empty() && callsign.back() == '_';
}

// The callsign without its last character; a callsign of one character or none has no stem.
std::string lf_stem(const std::string& callsign) {
    return callsign.size() > 1 ? callsign.substr(0, callsign.size() - 1) : std::string{};
}

// The live aircraft on the adjacent stand and the distance between the two stands; none when
// nobody stands there or the stand is unknown. Pushed-back aircraft have left their stand.
LiveAc* lf_adjacentLive(std::int32_t adjacentNumber, const LiveAc& aircraft, const Stand& stand,
                        double& distanceNm) REQUIRES(g_mainWorkerRole) {
    LiveAc* other = lf_liveStandingOn(adjacentNumber, &aircraft);
    if (other == nullptr || other->phase == FlightPhase::PushedBack) return nullptr;
    const Stand* adjacent = gf_findParkStand(adjacentNumber);
    if (adjacent == nullptr) return nullptr;
    distanceNm = gf_distanceNm(lf_standLalo(*adjacent), lf_standLalo(stand));
    return other;
}

bool lf_collide(double halfSpanA, double halfSpanB, double distanceNm) {
    return kCollisionFactor * (halfSpanA + halfSpanB) >= distanceNm;
}

}  // namespace

Stand* lf_findStand(const Lalo& position, const LiveAc& aircraft, double searchRadiusNm, bool wide) {
    Stand* best = nullptr;
    Stand* wideBest = nullptr;
    Stand* small = nullptr;
    double bestDistance = kNoDistance;
    double wideDistance = kNoDistance;
    for (Stand& stand : g_parkStands) {
        const double distance = gf_distanceNm(position, lf_standLalo(stand));
        // Within the search radius the closest fitting stand wins, or a too-small one within 20 m,
        // remembered in small. When wide is passed, stands beyond the radius but within 85 m that
        // fit and hold a real use of this aircraft compete as wideBest until the first in-radius
        // candidate clears wide; wideBest is used only without such a candidate.
        if (distance <= searchRadiusNm && distance < bestDistance) {
            if (lf_fits(stand, aircraft)) {
                best = &stand;
                bestDistance = distance;
                wide = false;
            } else if (distance <= kSmallStandNm) {
                best = small = &stand;
                bestDistance = distance;
                wide = false;
            }
        } else if (wide && distance <= kRealUseSearchNm && distance < wideDistance &&
                   lf_fits(stand, aircraft) && lf_hasOwnRealUse(stand, aircraft)) {
            wideBest = &stand;
            wideDistance = distance;
        }
    }
    Stand* result = best != nullptr ? best : wideBest;
    // A heli mismatch of the chosen stand returns nothing; there is no fall-back to another stand.
    if (result == nullptr || result->heli != gf_acCategoryRecord(aircraft.category).heliStands)
        return nullptr;
    // Only when the small stand is the final choice is its radius grown and gf_countRecordedUse
    // called: half span 0.02 nm on radius 0.015 nm becomes 0.02 - 0.00054 = 0.01946 nm.
    if (result == small) {
        result->radiusChanged = true;
        // Never below its own radius: a smaller aircraft must not shrink the stand for good.
        result->radius = std::max(result->radius, aircraft.halfSpanNm - kShrinkMarginNm);
        gf_countRecordedUse();
    }
    return result;
}

bool lf_resolveStandConflict(std::int32_t standNumber, const std::string& callsign) {
    // Returns whether the new aircraft may take the stand, removing the live occupant when it
    // loses. No occupant, or the same nonempty callsign, means take it.
    LiveAc* other = lf_liveStandingOn(standNumber, nullptr);
    if (other == nullptr) return true;
    const std::string& theirs = other->callsign;
    const std::string name = gf_standName(standNumber);
    if (!callsign.empty() && theirs == callsign) {
        gf_logLine(fmt::format("{:8}: {:8} ac with same callsign {} wants it, remove existing ... ", name,
                               theirs, callsign));
        other->removeAircraftFromSim();
        return true;
    }
    // The newcomer is the occupant plus one character (new "ABC_" against "ABC"): keep the
    // occupant.
    if (!theirs.empty() && lf_stem(callsign) == theirs) return false;
    // The occupant is the newcomer plus one character, or only the occupant ends in '_': the
    // occupant is a ghost and goes.
    if ((!callsign.empty() && lf_stem(theirs) == callsign) ||
        (lf_endsInUnderscore(theirs) && !lf_endsInUnderscore(callsign))) {
        gf_logLine(fmt::format("{:8}: {:8} ghost, replace by {}", name, theirs, callsign));
        other->removeAircraftFromSim();
        return true;
    }
    // A ghost newcomer never displaces a non-ghost, and an occupant exempt from the parked-time
    // limit stays; any other occupant is removed.
    if (lf_endsInUnderscore(callsign) && !lf_endsInUnderscore(theirs)) return false;
    if (other->parkedTimeExempt) return false;
    gf_logLine(fmt::format("{:8}: {:8} removed because another live {} wants the stand ...", name, theirs,
                           callsign));
    other->removeAircraftFromSim();
    return true;
}

void lf_removeAdjacentColliders(std::int32_t adjacentNumber, const LiveAc& aircraft, const Stand& stand) {
    double distance = 0.0;
    LiveAc* other = lf_adjacentLive(adjacentNumber, aircraft, stand, distance);
    // Half spans come from each designation's model: 0.02 + 0.018 nm times 1.1 = 0.0418 nm reaches
    // a 0.04 nm stand distance, so the neighbour goes.
    if (other == nullptr || !lf_collide(lf_halfSpan(*other), lf_halfSpan(aircraft), distance)) return;
    gf_logLine(fmt::format("{:8}: {:8} removed by parking {} at adjacent and possibly colliding stand {}",
                           gf_standName(adjacentNumber), other->callsign, aircraft.callsign, stand.id));
    other->removeAircraftFromSim();
}

bool lf_checkStand(std::int32_t adjacentNumber, const LiveAc& aircraft, const Stand& stand) {
    double distance = 0.0;
    const LiveAc* other = lf_adjacentLive(adjacentNumber, aircraft, stand, distance);
    // Free when nobody stands on the adjacent stand, the neighbour has the same callsign, or the
    // two would not collide.
    if (other == nullptr || other->callsign == aircraft.callsign) return true;
    return !lf_collide(lf_halfSpan(*other), lf_halfSpan(aircraft), distance);
}

void lf_makeWayAtExcludedStand(const LiveAc& aircraft, std::int32_t adjacentNumber, const Stand& stand) {
    gf_assertMainWorker();
    const Stand* adjacent = gf_findParkStand(adjacentNumber);
    if (adjacent == nullptr) return;
    const double distance = gf_distanceNm(lf_standLalo(*adjacent), lf_standLalo(stand));
    // Only the first active static on the adjacent stand that would collide is removed.
    for (StaticAc& ac : g_staticAcs) {
        if (ac.simState != SimState::Active || ac.standNumber != adjacentNumber ||
            !lf_collide(lf_halfSpan(ac), lf_halfSpan(aircraft), distance))
            continue;
        gf_logLine(fmt::format("{:8}: {:8} makes way for {} parking at excluded stand {}",
                               gf_standName(adjacentNumber), ac.callsign, aircraft.callsign, stand.id));
        ac.removeAircraftFromSim();
        return;
    }
}

void lf_makeWay(const LiveAc& aircraft, const Stand& stand) {
    gf_assertMainWorker();
    // A static on its way out may share the stand with its queued successor: the successor is the one
    // in the way.
    const auto inWay = std::find_if(g_staticAcs.begin(), g_staticAcs.end(), [&stand](const StaticAc& ac) {
        return ac.standNumber == stand.number &&
               (ac.simState == SimState::Active || ac.simState == SimState::Adding2Sim);
    });
    if (inWay != g_staticAcs.end()) {
        StaticAc& ac = *inWay;
        const bool sameAircraft = ac.optionCallsign == aircraft.callsign ||
                                  (!ac.registration.empty() && ac.registration == aircraft.registration);
        const std::string text = fmt::format("{:8}: {:8} {} makes way for{} {} {}", stand.id, ac.callsign,
                                             ac.registration, sameAircraft ? " the same live version" : "",
                                             aircraft.callsign, aircraft.registration);
        // The active one is removed; a queued one is withdrawn and erased, or, if the request can
        // no longer be withdrawn, flagged to go once created, without a log line.
        if (ac.simState == SimState::Active) {
            gf_logLine(text);
            ac.removeAircraftFromSim();
        } else if (gf_withdrawCreateRequest(g_staticCreateQueue, ac.callsign)) {
            ac.eraseWithdrawn = true;
            gf_logLine("queued " + text);
        } else {
            ac.removeWhenCreated = true;
        }
        // The erase runs after the last use of ac, since it may move or drop the record.
        std::erase_if(g_staticAcs, [](const StaticAc& s) { return s.eraseWithdrawn; });
    }
    // Statics on overlapping stands that would collide make way too.
    for (const std::int32_t number : stand.overlaps)
        lf_makeWayAtExcludedStand(aircraft, number, stand);
}

bool LiveAc::claimStand(bool wide) {
    gf_assertMainWorker();
    if (samples.empty()) {
        gf_logError(fmt::format("{} empty sz?", "try2Park"));
        return false;
    }
    const Lalo position = lf_sampleLalo(samples.back());
    // Returns at once if the aircraft has not moved since the last try; the position is stored
    // even when no stand is found, so the same spot is not searched again.
    if (std::abs(position.latitude - lastParkTryPosition.latitude) < kSamePositionDegrees &&
        std::abs(position.longitude - lastParkTryPosition.longitude) < kSamePositionDegrees)
        return false;
    lastParkTryPosition = position;
    // Wide mode uses the birth search radius and allows the 85 m search for the aircraft's own
    // real uses.
    Stand* stand = lf_findStand(position, *this, wide ? kBirthSearchNm : kTaxiSearchNm, wide);
    if (stand == nullptr || lf_isUserStand(*stand)) return false;
    // Only a parked live occupant is removed; one pushing back or pushed back is left.
    if (LiveAc* other = lf_liveStandingOn(stand->number, this);
        other != nullptr && other->phase == FlightPhase::Parked) {
        gf_logLine(fmt::format("{:8}: {:8} removed, {} wants to park there", gf_standName(stand->number),
                               other->callsign, callsign));
        other->removeAircraftFromSim();
    }
    for (const std::int32_t number : stand->overlaps)
        lf_removeAdjacentColliders(number, *this, *stand);
    lf_makeWay(*this, *stand);
    standPosition = lf_standLalo(*stand);
    standHeadingRad = stand->heading;
    standNumber = stand->number;
    standCargo = stand->cargo;
    return true;
}

std::optional<Stand> LiveAc::standForGroundBirth() {
    gf_assertMainWorker();
    if (g_parkStands.empty() || g_parkAirport.code.empty() || samples.empty()) return std::nullopt;
    PositionSample& first = samples.front();
    if (gf_distanceNm(lf_sampleLalo(first), g_parkAirport.lalo()) > kBirthAirportNm) return std::nullopt;
    Lalo position = lf_sampleLalo(first);
    // A stationary first sample is searched from where it stands with the wide search; a moving
    // one from its last sample without it.
    if (!first.stationary) {
        if (samples.size() < 2 || samples[1].groundSpeedKt > kBirthMovingSpeedKt) return std::nullopt;
        position = lf_sampleLalo(samples.back());
        if (gf_distanceNm(lf_sampleLalo(first), position) > kBirthMovingNm) return std::nullopt;
    }
    const Stand* stand = lf_findStand(position, *this, kBirthSearchNm, first.stationary);
    if (stand == nullptr || lf_isUserStand(*stand)) return std::nullopt;
    // lf_resolveStandConflict may already remove the occupant before the overlap checks run, and
    // all_of stops at the first colliding neighbour.
    const bool free = lf_resolveStandConflict(stand->number, callsign) &&
                      std::all_of(stand->overlaps.begin(), stand->overlaps.end(),
                                  [&](std::int32_t number) REQUIRES(g_mainWorkerRole) {
                                      return lf_checkStand(number, *this, *stand);
                                  });
    if (!free) {
        // The newcomer is flagged eraseNeverCreated and gets no stand.
        eraseNeverCreated = true;
        return std::nullopt;
    }
    lf_makeWay(*this, *stand);
    // A moving birth is fixed as stationary with zero ground speed once it has its stand.
    if (!first.stationary) {
        first.stationary = true;
        first.groundSpeedKt = 0.0;
    }
    return *stand;
}

}  // namespace mrw
