// When a live aircraft's stream runs out: it arrives at its stand, holds while taxiing, or goes on
// along extrapolated samples for a while before it is removed.

#include <algorithm>
#include <cmath>

#include "config/parameter_catalogue.h"
#include "foundation/geometry.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/category_wanted.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/motion/leg_pacing.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

constexpr std::int32_t kTicksPerWeek = 60480000;

// The steepest descent of samples made up on an approach: its rate, and the height it gives up a second.
constexpr double kMadeUpDescentFpm = -667;
constexpr double kMadeUpDescentFtPerSec = 10.005;

// The user position is known once its latitude or longitude lies more than 0.0001 from 0.
bool lf_userPositionKnown(const UserAcData& user) {
    return std::fabs(user.latitude) > 1e-4 || std::fabs(user.longitude) > 1e-4;
}

// Another taxiing aircraft close enough to collide with a holding one.
bool lf_blockedByTaxiingAircraft(const LiveAc& ac) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    return std::any_of(g_liveAcs.begin(), g_liveAcs.end(), [&ac](const LiveAc& other) {
        return &other != &ac && other.onGroundInSim && other.phase == FlightPhase::Taxi &&
               other.simState == SimState::Active && other.objectId != ac.objectId &&
               gf_distanceNm(gf_lalo(ac.simPosition), gf_lalo(other.simPosition)) <=
                   1.2 * (ac.halfSpanNm + other.halfSpanNm);
    });
}

bool lf_hold(LiveAc& ac) REQUIRES(g_mainWorkerRole) {
    if (lf_blockedByTaxiingAircraft(ac)) {
        ac.holding = false;
        ac.holdStartTick = 0;
        return false;
    }
    const std::int32_t now = g_engineTick.load();
    const std::int32_t maxMinutes = g_parameters().MAX_HOLDING_MINUTES.current.load();
    if (ac.holding) {
        if (g_parameters().AIRBORNE_ONLY.current.load()) return false;
        if ((now - ac.holdStartTick) / 6000 > maxMinutes) return false;
    } else {
        ac.holdStartTick = now;
    }
    ac.holding = true;
    PositionSample wait = ac.samples.front();
    // Waits of 300 ticks counted from the start of the hold, so that the last one ends when the
    // holding time is up rather than up to a wait later.
    const std::int64_t held = static_cast<std::int64_t>(now) - ac.holdStartTick;
    const std::int64_t holdEnd = static_cast<std::int64_t>(ac.holdStartTick) + (maxMinutes + 1) * 6000;
    const std::int64_t nextWait = ac.holdStartTick + (held / 300 + 1) * 300;
    wait.dueTick = gf_tickAfter(std::min(nextWait, holdEnd), 0);
    wait.groundSpeedKt = 0;
    wait.stationary = true;
    ac.samples.push_back(wait);
    ac.streamEndState = 1;
    return true;
}

// The countdown at the first run-out: how many extrapolated samples the aircraft gets; 0 = none.
std::int32_t lf_firstCountdown(const LiveAc& ac) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    if (!gf_categoryWanted(ac.category)) return 0;
    if (ac.onGroundInSim) return ac.phase == FlightPhase::Parked ? 1 : 10;
    const UserAcData user = g_userAcData;
    if (lf_userPositionKnown(user) &&
        gf_distanceNm({user.latitude, user.longitude}, gf_lalo(ac.simPosition)) >= g_rangeNm.load() - 0.5) {
        return 0;
    }
    if (g_parameters().AIRBORNE_ONLY.current.load()) {
        const double field = g_parkAirport.code.empty() ? 0.0 : g_parkAirport.altitude;
        if (std::fabs(ac.simPosition.altitudeFt - field) <= 1000) return 0;
    }
    return 8;
}

double lf_landingRollSpeedKt(double g) {
    if (g >= 140) return 100;
    if (g >= 100) return 80;
    if (g >= 80) return 60;
    if (g >= 60) return 30;
    return 20;
}

// A roll-out's made-up sample, `secs` on: its speed slows by the table's steps, but no faster than the
// aircraft brakes from the speed it has (slowing faster, the samples fell behind an airliner, which
// steered back towards them off the runway); records that stopped stop it.
double lf_rollOutSpeedKt(const LiveAc& ac, double kt, double secs) {
    const double tableKt = std::min(kt, lf_landingRollSpeedKt(kt));
    if (tableKt <= 0) return tableKt;
    const double brakedMps = gf_speedNowMps(ac) - gf_categoryPerformance(ac.category).groundBrakeMps2 * secs;
    return std::max(tableKt, brakedMps * 3600 / kMetresPerNm);
}

// The take-off roll's speed (and from 100 kt its climb rate).
void lf_takeOffRollSpeed(PositionSample& s) {
    const double g = s.groundSpeedKt;
    if (g <= 30) {
        s.groundSpeedKt = 40;
    } else if (g <= 60) {
        s.groundSpeedKt = 80;
    } else if (g <= 100) {
        s.groundSpeedKt = 110;
    } else if (g <= 140) {
        s.groundSpeedKt = 150;
        s.verticalRateFpm = 600;
    } else if (g <= 160) {
        s.groundSpeedKt = 170;
        s.verticalRateFpm = 1200;
    } else {
        s.groundSpeedKt = 180;
        s.verticalRateFpm = 2400;
    }
}

// A made-up sample in the air slows a little from the pace flown, which follows the records'
// positions, but goes no faster than the sample it goes on from (checked against its positions when it
// came; before the aircraft has flown a step, it slows from that sample's speed). A late aircraft
// flies a quarter above its samples to make up its lag: made up from that pace, each sample went on
// faster than the one before, an 80-kt helicopter's to 130 kt within a minute.
double lf_madeUpAirSpeedKt(const LiveAc& ac, double frontKt) {
    const double flownKt = gf_stepSpeedMps(ac) * 3600 / kMetresPerNm;
    const double kt =
        flownKt >= 1 ? std::min(kMadeUpPaceShare * flownKt, frontKt) : kMadeUpPaceShare * frontKt;
    return std::max(kt, 1.0);
}

// The record (or the sample made up from it) a run-out goes on from lifts off.
bool lf_recordClimbs(const PositionSample& s) {
    return s.airborne && s.verticalRateFpm > 0;
}

void lf_makeStationary(PositionSample& s) {
    s.groundSpeedKt = 0;
    s.stationary = true;
}

}  // namespace

std::optional<double> gf_glidePastSampleFt(const LiveAc& ac) {
    if (!ac.approaching || ac.flareStage != 0 || ac.samples.size() != 1 || !gf_pastLegSample(ac))
        return std::nullopt;
    const PositionSample& s = ac.samples.front();
    if (!s.airborne || s.groundSpeedKt <= 0) return std::nullopt;
    const double descentFtPerM =
        -std::clamp(s.verticalRateFpm, kMadeUpDescentFpm, 0.0) / (gf_mpsOfKt(s.groundSpeedKt) * 60);
    const double pastM = gf_distanceNm(gf_lalo(s), gf_lalo(ac.simPosition)) * kMetresPerNm;
    return s.altitudeFt - descentFtPerM * pastM;
}

bool LiveAc::onStreamEnd() {
    gf_assertMainWorker();
    // A take-off roll whose records end on the ground is none the samples made up could go on with: the
    // aircraft holds as a taxiing one does (fast fields from a transponder on the apron start such rolls).
    const bool rollEndsOnGround = takeOffRoll && !lf_recordClimbs(samples.front());
    if (phase == FlightPhase::Parking) {
        arriveAtStand();
    } else if ((phase == FlightPhase::Taxi && (!takeOffRoll || rollEndsOnGround) && !landingRoll) ||
               phase == FlightPhase::PushedBack) {
        return lf_hold(*this);
    }
    const std::int32_t b = streamEndState;
    if (b < 0) return false;
    if (b == 1) {
        streamEndState = -1;
        return false;
    }
    if (b > 1) {
        // A countdown begun on the ground (a take-off roll) that goes on in the air, where each sample
        // lasts 8 s rather than 3 s, keeps to the air's eight samples.
        extrapolateSample(onGroundInSim ? b - 1 : std::min(b - 1, 7));
        return true;
    }
    const std::int32_t count = lf_firstCountdown(*this);
    if (count == 0) return false;
    extrapolateSample(count);
    return true;
}

void LiveAc::extrapolateSample(std::int32_t count) {
    const bool fromRecord = streamEndState <= 0;
    streamEndState = count;
    PositionSample s = samples.front();
    const bool recordClimbs = lf_recordClimbs(s);
    const double secs = onGroundInSim ? 3 : 8;
    const bool parked = phase == FlightPhase::Parked;
    if (s.stationary || parked) {
        lf_makeStationary(s);
    } else if (onGroundInSim) {
        // A roll whose last record lifts off is a take-off's (or a touch-and-go's). One whose records end
        // on the ground only slows, a take-off roll too: made-up samples never take an aircraft off the
        // ground its records stayed on (a transponder on the apron may send any speed). Records that
        // have slowed to a stop, or stand, stop it where they did.
        if (recordClimbs) {
            lf_takeOffRollSpeed(s);
        } else if (landingRoll || takeOffRoll) {
            s.groundSpeedKt = lf_rollOutSpeedKt(*this, s.groundSpeedKt, secs);
            s.verticalRateFpm = 0;
            if (s.groundSpeedKt <= 0) lf_makeStationary(s);
        } else {
            lf_makeStationary(s);
        }
    } else if (!approaching) {
        // (On an approach it keeps the records' speed: a pause in the stream is no slow-down.)
        s.groundSpeedKt = lf_madeUpAirSpeedKt(*this, s.groundSpeedKt);
    }
    if (s.groundSpeedKt > 0) {
        // In the air it goes on straight ahead from where the aircraft is (its way passes near its
        // samples, not always through them) along the direction flown, which is then its track. On the
        // ground it goes on from its sample along its heading; rolling out from a landing, from where
        // and when it is: past its last record, or late for it (it rolls out from its speed there, and
        // is gone when the roll-out's samples are, not that much later).
        const bool inAir = !onGroundInSim;
        const double direction = inAir ? gf_airTrackRad(*this) : simPosition.heading;
        const double feet = secs * 100 * s.groundSpeedKt * kFeetPerNm / kTicksPerHour;
        const bool lateOnRollOut =
            onGroundInSim && landingRoll && !recordClimbs && s.dueTick <= g_engineTick.load();
        const bool rollsOutHere = fromRecord && (gf_landedPastRecord(*this, s) || lateOnRollOut);
        const Lalo from = inAir || rollsOutHere ? gf_lalo(simPosition) : gf_lalo(s);
        const Lalo ahead = gf_destinationPoint(from, direction, feet);
        if (rollsOutHere) s.dueTick = g_engineTick.load();
        s.stationary = gf_samePosition(from, ahead);
        s.lat = ahead.latitude;
        s.lon = ahead.longitude;
        if (inAir) s.trackDeg = direction * kDegPerRad;
        if (approaching && flareStage == 0) {
            // It goes on down only as its records came down, no faster than an approach descends: the
            // stream may only pause, and a gap between records is no descent.
            s.verticalRateFpm = std::clamp(s.verticalRateFpm, kMadeUpDescentFpm, 0.0);
            s.altitudeFt -= secs * kMadeUpDescentFtPerSec * s.verticalRateFpm / kMadeUpDescentFpm;
        } else if (phase == FlightPhase::TakeOff) {
            s.verticalRateFpm = 1500;
            s.altitudeFt += secs * 25;
        }
        s.airborne = s.altitudeFt > 0;
    }
    // On the ground with no record after it, the aircraft stays there: it rolls out and stops; a
    // take-off, or a touch-and-go, whose last record climbs goes on into the air. A sample made up on
    // an approach that reaches the ground (which lies above the sea) stays on it too.
    const bool reachesGround =
        !onGroundInSim && approaching && s.altitudeFt - simPosition.altitudeFt + heightAboveGround <= 0;
    if ((onGroundInSim && !recordClimbs) || reachesGround) s.airborne = false;
    if (!s.airborne) s.altitudeFt = 0;
    s.dueTick = gf_tickAfter(s.dueTick, parked ? kTicksPerWeek : static_cast<std::int64_t>(secs * 100));
    // The stand stays occupied: it is given up only when the aircraft departs or is removed.
    if (parked) parkedTimeExempt = false;
    samples.push_back(s);
}

}  // namespace mrw
