// Driving a live aircraft onto the stand that was chosen for it, and its arrival there.

#include <fmt/format.h>

#include <algorithm>

#include "aircraft/aircraft_texts.h"
#include "foundation/clock.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/park_stands.h"
#include "traffic/motion/motion_math.h"
#include "traffic/parking/parked_limit.h"
#include "traffic/parking/stand_use_learning.h"
#include "traffic/sim/aircraft_commands.h"

namespace mrw {

namespace {
// Two metres in nautical miles (2 / 1852), the furthest arriveAtStand lets the aircraft be from
// its stand and still park it.
constexpr double kTwoMetresNm = 0.0010799136069114472;
}  // namespace

// Nothing changes if claimStand fails. Only the front sample is kept, so the drive to the stand is
// laid from it; in the Parking phase, the next stream end calls arriveAtStand.
void LiveAc::try2Park(bool wide) {
    gf_assertMainWorker();
    if (!claimStand(wide)) return;
    samples.resize(1);
    setPhase(FlightPhase::Parking);
    drive2Stand(standPosition, standHeadingRad);
}

void LiveAc::drive2Stand(Lalo standLalo, double standHeading) {
    if (samples.empty()) {
        gf_logError(fmt::format("{} empty sz?", "drive2Stand"));
        return;
    }
    PositionSample& last = samples.back();
    // Travel time in ticks at manoeuvre speed, never below 100, so even a stand the aircraft is
    // already on gets a short leg.
    const std::int32_t t = std::max(
        gf_roundTicks(gf_distanceNm(gf_lalo(last), standLalo) * kTicksPerHour / manoeuvreSpeedKt), 100);
    const PositionSample& front = samples.front();
    PositionSample atStand;
    atStand.lat = standLalo.latitude;
    atStand.lon = standLalo.longitude;
    atStand.altitudeFt = simPosition.altitudeFt;
    atStand.groundSpeedKt = manoeuvreSpeedKt;
    atStand.trueAirspeedKt = manoeuvreSpeedKt;
    atStand.trackDeg = standHeading * kDegPerRad;
    // Due ticks count from the front sample, not the last, because try2Park trims the queue to
    // that one sample.
    atStand.dueTick = gf_tickAfter(front.dueTick, t);
    // Already on the stand, this leg does not move.
    atStand.stationary = gf_samePosition(gf_lalo(last), standLalo);
    atStand.headingFromAdsb = front.headingFromAdsb;
    atStand.rollRad = simPosition.bank;
    last.groundSpeedKt = manoeuvreSpeedKt;

    PositionSample stop = atStand;
    stop.groundSpeedKt = 0;
    stop.trueAirspeedKt = 0;
    stop.stationary = true;
    // The stop falls due 50 ticks after the stand sample, so the aircraft rests there at zero
    // speed.
    stop.dueTick = gf_tickAfter(front.dueTick, 50 + static_cast<std::int64_t>(t));
    samples.push_back(atStand);
    samples.push_back(stop);

    targetHeading = standHeading;
    // A positive state means run-out samples were being made up; clearing it lets these samples
    // count as live ones.
    if (streamEndState > 0) {
        streamEndState = 0;
        resetTimingLimits();
    }
}

void LiveAc::arriveAtStand() {
    gf_assertMainWorker();
    const Stand* stand = gf_findParkStand(standNumber);
    if (stand != nullptr && stand->occupied) {
        // Another live aircraft stands there. This one gives the stand up, so that its removal (by
        // nextPosMain, once the countdown below ends) leaves the other aircraft's stand occupied.
        standNumber = 0;
        // With state 1, onStreamEnd sets it to -1 and returns false.
        streamEndState = 1;
        return;
    }
    // Short of the stand, the aircraft goes back to taxiing instead of parking.
    if (gf_distanceNm(gf_lalo(simPosition), standPosition) > kTwoMetresNm) {
        setPhase(FlightPhase::Taxi);
        return;
    }
    setPhase(FlightPhase::Parked);
    parkedSince = gf_currentWeekSlot();
    lf_setStandOccupied(standNumber, true);
    if (quickTurnaround) gf_logLine(fmt::format("          towed aircraft {} parks", gf_aircraftText(*this)));
    if (!samples.empty()) samples.front().stationary = true;
    parkedAt = gf_wallClock100ns();
    standMaxDistance = 0;
    moveCount = 0;
    updateStandCargoFlag();
    setUpParked();
    gf_logLine(fmt::format("{:8}: {:8} arrived at stand", gf_standName(standNumber), callsign));
    g_inSimHexids.insert(static_cast<std::int32_t>(hexid));
    lf_addRealStandOption(standNumber, *this, 0);
    lf_enforceMaxPark(false);
}

void LiveAc::updateStandCargoFlag() {
    // Acts only for an aircraft whose designation is cargo while standCargo is unset.
    if (standCargo || designation.isCargo == 0) return;
    Stand* stand = gf_findParkStand(standNumber);
    if (stand == nullptr || !stand->cargo) return;
    stand->cargo = false;
    stand->cargoChanged = true;
    gf_countRecordedUse();
}

}  // namespace mrw
