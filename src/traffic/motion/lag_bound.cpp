// The bounds on how far a live aircraft in the air may fall behind its records (beyond it, it passes
// over the samples already due, and else it is placed again where its records are now) and run ahead
// of them (it never flies on past a sample it reached early).

#include <algorithm>
#include <cmath>
#include <optional>

#include "aircraft/ac_category_record.h"
#include "foundation/geometry.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"

namespace mrw {

namespace {

// Records slower than this (a helicopter slowing to a hover) give no measure of a lag.
constexpr double kSlowestPacedKt = 20;

// The records' pace over the leg is known, and so the aircraft's lag on them.
bool lf_lagKnown(const LiveAc& ac) {
    return !ac.onGroundInSim && ac.airLegTicks > 0 &&
           ac.legRecordStepM * kTicksPerHour / kMetresPerNm >= kSlowestPacedKt && !ac.samples.empty() &&
           !ac.samples.front().stationary;
}

// The records the aircraft would be placed at, the front one and those already due, are in the air.
bool lf_recordsAloft(const LiveAc& ac) {
    const std::int32_t now = g_engineTick.load();
    for (std::size_t i = 0; i < ac.samples.size(); ++i) {
        const PositionSample& s = ac.samples[i];
        if (i > 0 && s.dueTick > now) break;
        if (!s.airborne) return false;
    }
    return true;
}

// The lag is made up by pace alone while the aircraft rotates and starts its climb, or approaches
// and lands: a jump there would be seen on the runway. So it is where its records are on the ground
// (a landing flown without an approach, away from the park airport or late): placed at them, it would
// be set down onto the runway from the air.
constexpr std::int32_t kClimbStartedCounter = -300;

bool lf_mayJump(const LiveAc& ac) {
    const bool climbing = ac.phase == FlightPhase::Flying ||
                          (ac.phase == FlightPhase::TakeOff && ac.rotationCounter <= kClimbStartedCounter);
    return climbing && gf_offTheApproach(ac) && lf_recordsAloft(ac);
}

// The leg starts anew at the next tick from a sample at the aircraft (the way it flew so far is left
// behind), to the front sample.
void lf_startLegHere(LiveAc& ac) {
    PositionSample here = ac.samples.front();
    here.lat = ac.simPosition.lat;
    here.lon = ac.simPosition.lon;
    here.altitudeFt = ac.simPosition.altitudeFt;
    here.stationary = false;
    here.dueTick = g_engineTick.load();
    ac.samples.push_front(here);
}

// Passes over every sample already due but the newest of them, and that one too when a sample after
// it is there to fly to. False when none was due.
bool lf_passOverDueSamples(LiveAc& ac) {
    SampleStream& samples = ac.samples;
    const std::int32_t now = g_engineTick.load();
    bool passed = false;
    while (samples.size() >= 2 && samples.front().dueTick <= now) {
        samples.pop_front();
        passed = true;
    }
    return passed;
}

// The way the records fly at the front sample: its track field, or where it has none (a field of 0)
// the line from it to the next record at another position, else the line to it from the aircraft.
double lf_recordsTrackRad(const LiveAc& ac) {
    const PositionSample& front = ac.samples.front();
    if (const std::optional<double> track = gf_recordTrackRad(front)) return *track;
    for (std::size_t i = 1; i < ac.samples.size(); ++i) {
        if (!gf_samePosition(gf_lalo(front), gf_lalo(ac.samples[i])))
            return gf_bearingRad(gf_lalo(front), gf_lalo(ac.samples[i]));
    }
    return gf_bearingRad(gf_lalo(ac.simPosition), gf_lalo(front));
}

// Where the records put the aircraft now: on the records' way into the front sample, short of it by
// the time left to its due tick at its speed, or at it when it is due.
Lalo lf_recordsPositionNow(const LiveAc& ac, double trackRad) {
    const PositionSample& front = ac.samples.front();
    const std::int64_t left =
        std::max<std::int64_t>(static_cast<std::int64_t>(front.dueTick) - g_engineTick.load(), 0);
    const double feet = static_cast<double>(left) * front.groundSpeedKt * kFeetPerNm / kTicksPerHour;
    return gf_destinationPoint(gf_lalo(front), trackRad + kPi, feet);
}

void lf_placeAtRecords(LiveAc& ac) {
    const PositionSample& front = ac.samples.front();
    const double trackRad = lf_recordsTrackRad(ac);
    const Lalo at = lf_recordsPositionNow(ac, trackRad);
    SimPosition& pos = ac.simPosition;
    pos.lat = at.latitude;
    pos.lon = at.longitude;
    pos.altitudeFt = front.altitudeFt;
    pos.heading = gf_wrap2pi(trackRad);
    ac.crabRad = 0;
    ac.airPath = AirPath{};
    ac.curve.clear();
    ++ac.placedAgain;
}

}  // namespace

bool gf_offTheApproach(const LiveAc& ac) {
    return !ac.approaching && ac.flareStage == 0;
}

bool gf_aheadOfTheNose(const LiveAc& ac, const PositionSample& sample) {
    // Asked at every tick of a late aircraft: the arc tangent only where the cheap test cannot tell.
    const Lalo at = gf_lalo(ac.simPosition);
    if (const std::optional<bool> sure =
            gf_surelyWithinQuarterTurn(at, ac.simPosition.heading, gf_lalo(sample)))
        return *sure;
    const double bearing = gf_bearingRad(at, gf_lalo(sample));
    return std::fabs(gf_wrapPi(bearing - ac.simPosition.heading)) < kPi / 2;
}

bool gf_landedPastRecord(const LiveAc& ac, const PositionSample& record) {
    if (!ac.onGroundInSim || !ac.landed || gf_acCategoryRecord(ac.category).hovers) return false;
    if (record.airborne || record.stationary || gf_aheadOfTheNose(ac, record)) return false;
    const std::optional<double> track = gf_recordTrackRad(record);
    return !track || std::cos(*track - ac.simPosition.heading) > 0;
}

bool LiveAc::legEnds() const {
    const bool due = samples.front().dueTick <= g_engineTick.load();
    const PositionSample& front = samples.front();
    // Rolling out beyond its leg's ground record (it touched down past its records' touchdown), it has
    // flown that leg: it rolls on, rather than braking to a stop on the runway for the record's time.
    const bool rollingOut = landingRoll && !derotating && flareStage == 0 && streamEndState <= 0;
    if (rollingOut && gf_landedPastRecord(*this, front)) return true;
    if (onGroundInSim || !front.airborne || front.stationary || flareStage != 0) return due;
    // Beyond the sample, an early aircraft goes on to the next leg rather than past it, on an approach
    // too (ahead of records handed on late it held the height of the record it had passed and floated
    // down the runway to touch down far beyond theirs).
    if (legLeftM <= 0) return due || (samples.size() >= 2 && samples[1].airborne);
    // Short of the sample ahead of it, a late aircraft flies on to it (the lag bound sees that it is
    // not too late) rather than cutting across to the next one, off its records' way and their
    // heights; a way that turns it away from the sample (a loop laid to meet the sample's track) is
    // cut when the sample falls due. An approach's is not: it takes records behind its nose (a
    // helicopter circling down to its pad).
    return due && (approaching || !gf_aheadOfTheNose(*this, front));
}

double LiveAc::lagTicks() const {
    const double left = static_cast<double>(samples.front().dueTick) - g_engineTick.load();
    return legLeftM / legRecordStepM - left;
}

void LiveAc::keepUpWithRecords() {
    gf_assertMainWorker();
    // The lag first: the phase's checks walk the stream.
    if (!lf_lagKnown(*this) || lagTicks() <= kLagBoundTicks || !lf_mayJump(*this)) return;
    const std::int32_t now = g_engineTick.load();
    // Passed over to the newest record, or with no sample to pass over, it is placed at its records.
    if (!lf_passOverDueSamples(*this) || samples.front().dueTick <= now) lf_placeAtRecords(*this);
    paceFactor = 1;
    // A due front is where it is now: the next leg starts from it.
    if (samples.front().dueTick > now) lf_startLegHere(*this);
    // It is at its front sample: that leg is flown.
    legLeftM = 0;
}

}  // namespace mrw
