#include "traffic/motion/motion_world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

#include "config/parameter_catalogue.h"
#include "foundation/geometry.h"
#include "traffic/engine/live_spawn.h"
#include "traffic/engine/sim_event_drain.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/engine_lookups.h"
#include "traffic/model/sim_events.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/parking/static_parking.h"

namespace mrw::test {

namespace {

constexpr std::int32_t kInRangePeriod = 20;
constexpr double kAirportGroundNm = 5;  // the park airport's ground reaches this far, and then slopes
constexpr double kSlopeNm = 1;
constexpr std::int32_t kDueAfterIntake = 3000;
// A record in the air this fast stands nowhere: a position it repeats is stale.
constexpr double kStaleRepeatKt = 40;

// The speed of a leg's records: the faster of their speed fields, or the pace of their positions by
// their due ticks where that is faster still (a speed field may lag the positions it comes with).
double lf_legSpeedKt(const PositionSample& s0, const PositionSample& s1) {
    const double fieldsKt = std::max(s0.groundSpeedKt, s1.groundSpeedKt);
    const std::int32_t gap = s1.dueTick - s0.dueTick;
    if (gap < 100) return fieldsKt;
    return std::max(fieldsKt, gf_distanceNm(gf_lalo(s0), gf_lalo(s1)) * kTicksPerHour / gap);
}

// A fed record's time stamp as fed (s): the tick it was made at, before it was handed on late.
double lf_recordTime(const FedSample& fed) {
    return (fed.tick - fed.lateTicks) / 100.0;
}

// The tick of a record's own time stamp, however it was stamped when fed.
std::int32_t lf_ownStampTick(const FedSample& fed) {
    return fed.ownStampTick.value_or(fed.tick - fed.lateTicks);
}

constexpr std::size_t kMaxFailures = 40;

// Every row of the phase table: the phases each phase may change to.
bool lf_phaseChangeAllowed(FlightPhase from, FlightPhase to) {
    using P = FlightPhase;
    switch (to) {
        case P::TakeOff:
        case P::Flying:
            return true;
        case P::Taxi:
            return from == P::Birth || from == P::Flying || from == P::Parked || from == P::PushedBack ||
                   from == P::Parking;
        case P::Parked:
            return from == P::Birth || from == P::Parking;
        case P::PushingBack:
            return from == P::Parked;
        case P::PushedBack:
            return from == P::PushingBack;
        case P::Parking:
            return from == P::Taxi;
        case P::Birth:
            return false;
    }
    return false;
}

bool lf_finite(const SimPosition& p) {
    return std::isfinite(p.lat) && std::isfinite(p.lon) && std::isfinite(p.pitch) && std::isfinite(p.bank) &&
           std::isfinite(p.heading) && std::isfinite(p.altitudeFt) && std::isfinite(p.verticalSpeedFps) &&
           std::isfinite(p.trueAirspeedKt);
}

std::string lf_sampleText(const PositionSample& s) {
    return fmt::format("[{:.6f},{:.6f} alt {:.0f} gs {:.1f} vr {:.0f} due {}{}{}]", s.lat, s.lon,
                       s.altitudeFt, s.groundSpeedKt, s.verticalRateFpm, s.dueTick, s.airborne ? " air" : "",
                       s.stationary ? " stat" : "");
}

constexpr double kGravity = 9.80665;  // m/s2
constexpr double kSecondsPerTick = 0.01;

// The nearest point of a segment to a point, on a plane around the point: its distance in metres and
// its place along the segment (0 at a, 1 at b).
std::pair<double, double> lf_nearestOnSegment(Lalo p, Lalo a, Lalo b) {
    const double east = std::cos(p.latitude * kRadPerDeg) * kMetresPerDegree;
    const double ax = (a.longitude - p.longitude) * east;
    const double ay = (a.latitude - p.latitude) * kMetresPerDegree;
    const double bx = (b.longitude - p.longitude) * east;
    const double by = (b.latitude - p.latitude) * kMetresPerDegree;
    const double dx = bx - ax;
    const double dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(-(ax * dx + ay * dy) / length2, 0.0, 1.0) : 0.0;
    return {std::hypot(ax + t * dx, ay + t * dy), t};
}

double lf_metresToSegment(Lalo p, Lalo a, Lalo b) {
    return lf_nearestOnSegment(p, a, b).first;
}

// The pace from the record before to a record by their own times; 0 for the first.
double lf_paceMps(const FedSample* before, const FedSample& fed) {
    if (before == nullptr) return 0;
    const double seconds =
        ((fed.tick - fed.lateTicks) - (before->tick - before->lateTicks)) * kSecondsPerTick;
    const double metres = gf_distanceNm(gf_lalo(before->sample), gf_lalo(fed.sample)) * kMetresPerNm;
    return seconds > 0 ? metres / seconds : 0.0;
}

// The speed of a record: its own, or its pace where that is faster (a record's speed field may be
// broken).
double lf_speedMps(const FedSample* before, const FedSample& fed) {
    return std::max(fed.sample.groundSpeedKt * kMetresPerNm / 3600, lf_paceMps(before, fed));
}

// The largest bank change per tick the motion allows the aircraft, its records' turn included.
double lf_bankRateLimit(const LiveAc& ac) {
    return gf_bankRateLimitPerTick(ac.category, ac.recordsBankRad);
}

// The time the aircraft takes to turn half a circle at the speed: at its largest bank in a
// coordinated turn, or its turn rate, whichever is slower.
double lf_halfCircleSeconds(const LiveAc& ac, double mps) {
    const double banked = kGravity * std::tan(maxBankRad(ac.category)) / std::max(mps, 1.0);
    const double rate = std::min(banked, ac.turnRatePerTick / kSecondsPerTick);
    return kPi / rate;
}

// The way to a record from the last record a way was taken to (`from`, which it then becomes), and
// that record's due tick; none (NaN) while it lies too near that record for the positions' noise not
// to turn the way.
std::pair<double, std::int32_t> lf_wayTo(const FedSample*& from, const FedSample& fed) {
    constexpr double kLeastWayM = 100;
    const FedSample* const before = from;
    if (before != nullptr &&
        gf_distanceNm(gf_lalo(before->sample), gf_lalo(fed.sample)) * kMetresPerNm < kLeastWayM)
        return {std::numeric_limits<double>::quiet_NaN(), 0};
    from = &fed;
    if (before == nullptr) return {std::numeric_limits<double>::quiet_NaN(), 0};
    return {gf_bearingRad(gf_lalo(before->sample), gf_lalo(fed.sample)), before->tick + kDueAfterIntake};
}

}  // namespace

double gf_watchedBound(Watched what) {
    switch (what) {
        case Watched::HeadingOffTrack:
            return 30;
        case Watched::BankOffTurn:
            return 5;
        case Watched::BankBeyondLimit:
        case Watched::GroundSpeedExcess:
        case Watched::BankKeptInHover:
            return 0;
        case Watched::AgainstHeading:
            return 90;
        case Watched::AirSpeedRatio:
            return 1.3;
        case Watched::ClimbInDescent:
        case Watched::DescentInClimb:
            return 30;
        case Watched::TouchdownMiss:
            return 300;
        case Watched::HeightOffSamples:
            return 150;
        case Watched::SpeedStepExcess:
        case Watched::BankRateExcess:
            return 0;
        case Watched::TurnBeyondSamples:
            return 360;
        case Watched::BehindSamples:
            return 120;
        case Watched::AheadOfSamples:
            return 60;
        case Watched::GroundUnderAirborne:
            return 300;
        case Watched::BackwardsInAir:
            return 90;
        case Watched::AirborneAfterFinal:
            return 60;
        case Watched::SpeedSwing:
            return 0.10;
        case Watched::FarFromNewestRecord:
            return 3;
        case Watched::StillAfterRecords:
            // The lag bound to reach the last record, then eight made-up legs of 8 s, each up to a
            // quarter longer where its way turns.
            return gf_watchedBound(Watched::BehindSamples) + 100;
        case Watched::UnderGround:
        case Watched::PaceExcess:
        case Watched::PlacementJump:
        case Watched::StepBeyondRecords:
            return 0;
        case Watched::TouchdownSpeed:
            return 1.3;
        case Watched::TouchdownBank:
            // A wing held low into a crosswind.
            return 5;
    }
    return 0;
}

const char* gf_watchedName(Watched what) {
    static const char* const names[kWatchedCount] = {
        "heading off track (deg)",     "bank off the turn's (deg)",  "bank beyond limit (deg)",
        "ground: off heading (deg)",   "ground: speed excess (kt)",  "air: speed ratio",
        "climb in a descent (ft)",     "touchdown miss (m)",         "descent in a climb (ft)",
        "hover: bank kept (deg)",      "height off samples (ft)",    "speed step excess (m/s2)",
        "bank rate excess (deg/tick)", "turn beyond samples (deg)",  "behind samples (s)",
        "ahead of samples (s)",        "ground under airborne (ft)", "backwards in the air (deg)",
        "airborne after final (s)",    "air: speed swing",           "far from newest record (km)",
        "still after records (s)",     "under the ground (ft)",      "pace excess (kt)",
        "placed again: jump (m)",      "touchdown: speed ratio",     "touchdown: bank (deg)",
        "step beyond records (kt)"};
    return names[static_cast<std::size_t>(what)];
}

const char* gf_watchedKey(Watched what) {
    static const char* const keys[kWatchedCount] = {
        "heading_off_track", "bank_off_turn",       "bank_beyond_limit",    "ground_off_heading",
        "ground_speed",      "air_speed_ratio",     "climb_in_descent",     "touchdown_miss",
        "descent_in_climb",  "hover_bank",          "height_off_records",   "speed_step",
        "bank_rate",         "turn_beyond",         "behind_records",       "ahead_of_records",
        "ground_under_air",  "backwards_in_air",    "airborne_after_final", "speed_swing",
        "far_from_newest",   "still_after_records", "under_ground",         "pace_excess",
        "placement_jump",    "touchdown_speed",     "touchdown_bank",       "step_beyond_records"};
    return keys[static_cast<std::size_t>(what)];
}

MotionWorld::MotionWorld(double groundFt) : m_groundFt(groundFt) {
    for (std::size_t i = 0; i < kWatchedCount; ++i)
        m_bounds[i] = gf_watchedBound(static_cast<Watched>(i));
}

double MotionWorld::groundAt(const SimPosition& p) const {
    return groundAt(gf_lalo(p));
}

double MotionWorld::groundAt(Lalo at) const {
    // A slope rather than a cliff, so that an aircraft landing near its edge is seen on the ground.
    if (g_parkAirport.code.empty()) return 0.0;
    const double beyondNm = gf_distanceNm(at, g_parkAirport.lalo()) - kAirportGroundNm;
    return m_groundFt * (1 - std::clamp(beyondNm / kSlopeNm, 0.0, 1.0));
}

void MotionWorld::intake(const FedSample& fed, std::int32_t tick) {
    PositionSample sample = fed.sample;
    sample.dueTick = tick + kDueAfterIntake;
    m_lastFed[fed.hexid] = sample;
    auto it = std::find_if(g_liveAcs.begin(), g_liveAcs.end(),
                           [&](const LiveAc& ac) { return ac.hexid == fed.hexid; });
    if (it == g_liveAcs.end()) {
        LiveAc ac = gf_activeAircraft(fed.category, sample.lat, sample.lon);
        ac.hexid = fed.hexid;
        ac.callsign = fed.callsign;
        ac.objectId = 0;
        ac.simState = SimState::Buffer;
        ac.phase = FlightPhase::Birth;
        ac.onGroundInSim = false;
        ac.simPosition = SimPosition{};
        ac.samples = {sample};
        ac.lastRecord = sample;
        ac.lastFedTrackDeg = sample.trackDeg;
        ac.lastReportTime = lf_recordTime(fed);
        g_liveAcs.push_back(std::move(ac));
        return;
    }
    if (it->simState == SimState::RemovingFromSim || it->simState == SimState::LiveryRespawn) return;
    it->takeRecord(sample, lf_recordTime(fed));
}

void MotionWorld::spawn(LiveAc& ac, std::int32_t tick) {
    auto& samples = ac.samples;
    if (!gf_streamReadyToSpawn(ac, tick)) return;
    if (gf_mixesAirAndGround(samples)) {
        samples.pop_front();
        return;
    }
    PositionSample& first = samples.front();
    if (samples[1].stationary) {
        first.stationary = true;
        first.groundSpeedKt = 0;
        samples[1].groundSpeedKt = 0;
    } else {
        first.stationary = false;
    }
    SimPosition& pos = ac.simPosition;
    pos.lat = first.lat;
    pos.lon = first.lon;
    if (first.airborne) {
        ac.setPhase(FlightPhase::Flying);
        pos.altitudeFt = first.altitudeFt;
        const double v = first.verticalRateFpm;
        const double k = v < 0 ? std::max(v, -3000.0) * 0.5 : std::min(v, 2400.0);
        pos.pitch = -0.05235987755982989 - k / 600 * 2.2 * kRadPerDeg;
        ac.heightAboveGround = std::min(first.altitudeFt - groundAt(pos), 2500.0);
    } else {
        // A stand where the aircraft stands still; else it is born taxiing.
        const auto stand = std::find_if(g_parkStands.begin(), g_parkStands.end(), [&](const Stand& s) {
            return gf_distanceNm({s.latitude, s.longitude}, gf_lalo(first)) * kMetresPerNm < 35;
        });
        if (first.stationary && stand != g_parkStands.end() && !stand->occupied) {
            ac.setPhase(FlightPhase::Parked);
            ac.standNumber = stand->number;
            ac.standPosition = {stand->latitude, stand->longitude};
            ac.standHeadingRad = stand->heading;
            samples.resize(1);
            first.lat = stand->latitude;
            first.lon = stand->longitude;
            first.trackDeg = stand->heading * kDegPerRad;
            pos.lat = first.lat;
            pos.lon = first.lon;
            stand->occupied = true;
        } else if (samples[1].stationary) {
            samples.pop_front();
            return;
        } else {
            ac.setPhase(FlightPhase::Taxi);
        }
        pos.altitudeFt = groundAt(pos) + ac.staticCgFt;
        pos.pitch = 0.010471975511965976;
        ac.onGroundInSim = true;
        ac.heightAboveGround = 0;
    }
    double heading = 0;
    if (ac.phase == FlightPhase::Parked) {
        heading = ac.standHeadingRad;
    } else if (samples[1].stationary) {
        heading = first.trackDeg * kRadPerDeg;
    } else {
        heading = gf_bearingRad(gf_lalo(first), gf_lalo(samples[1]));
    }
    pos.heading = gf_wrap2pi(heading);
    pos.bank = first.rollRad.value_or(0.0);
    ac.headingRate = first.airborne ? 0 : pos.heading;
    gf_setLiveObjectId(ac, ac.hexid);
    ac.simState = SimState::Active;
    ++m_created;
    // A re-created aircraft answers for the finals of its own records, not for its earlier life's.
    Watch& w = m_watches[ac.hexid] = Watch{};
    const std::vector<Final>& finals = m_finals[ac.hexid];
    w.finalsMet = static_cast<std::size_t>(
        std::find_if(finals.begin(), finals.end(), [tick](const Final& f) { return f.groundDue >= tick; }) -
        finals.begin());
}

void MotionWorld::reportInRange(const LiveAc& ac) const {
    const double ground = groundAt(ac.simPosition);
    const double height = ac.simPosition.altitudeFt - ground - ac.staticCgFt;
    if (height > 2500) return;
    const std::int32_t onGround = height <= 0.5 ? 1 : 0;
    gf_postSimEvent({ac.objectId, onGround, 0, SimEventType::InRange, ground, std::max(height, 0.0)});
}

void MotionWorld::fail(const LiveAc& ac, std::int32_t tick, const std::string& what) {
    if (m_failures.size() >= kMaxFailures) return;
    std::string text = fmt::format(
        "tick {} {} hexid {} phase {} ({}): {}; pos {:.6f},{:.6f} alt {:.1f} hdg {:.2f};", tick, ac.callsign,
        ac.hexid, gf_phaseName(ac.phase), gf_phaseName(ac.previousPhase), what, ac.simPosition.lat,
        ac.simPosition.lon, ac.simPosition.altitudeFt, ac.simPosition.heading * kDegPerRad);
    for (std::size_t i = 0; i < std::min<std::size_t>(ac.samples.size(), 4); ++i)
        text += " " + lf_sampleText(ac.samples[i]);
    m_failures.push_back(text);
}

void MotionWorld::note(const LiveAc& ac, std::int32_t tick, Watched what, double value,
                       const std::string& detail) {
    WorstCase& worst = m_worst[static_cast<std::size_t>(what)];
    ++worst.ticksMeasured;
    if (value > bound(what) + 1e-9) {
        ++worst.ticksBeyond;
        if (!m_countOnly[static_cast<std::size_t>(what)])
            fail(ac, tick, fmt::format("{} {:.3f} ({})", gf_watchedName(what), value, detail));
    }
    if (value <= worst.value) return;
    worst = WorstCase{value, ac.callsign, tick, detail, worst.ticksBeyond, worst.ticksMeasured};
}

std::string MotionWorld::worstCasesText() const {
    const Fidelity f = fidelity();
    std::string text = fmt::format(
        "{} samples at their due ticks: aircraft off the track median {:.1f} m, {:.1f} % within 100 m; "
        "from the sample median {:.1f} m, {:.1f} % within 100 m\n"
        "{} landings, {} where the samples never touch the ground\n",
        f.samples, f.medianOffTrackM, 100 * f.shareOffTrackWithin100M, f.medianFromSampleM,
        100 * f.shareFromSampleWithin100M, m_landings, m_landingsWithoutSampleTouchdown);
    for (std::size_t i = 0; i < kWatchedCount; ++i) {
        const WorstCase& w = m_worst[i];
        text += fmt::format("{:28} {:9.2f}  {:8} tick {:6}  {} ({} ticks beyond the bound)\n",
                            gf_watchedName(static_cast<Watched>(i)), w.value, w.callsign, w.tick, w.detail,
                            w.ticksBeyond);
    }
    return text;
}

// A touchdown is measured against the legs on which the samples touch down; one whose samples never
// reach the ground (a helicopter low over the flat ground of this world) is only counted.
void MotionWorld::noteTouchdown(const LiveAc& ac, const Watch& w, std::int32_t tick, double speedKt) {
    ++m_landings;
    // It touches down near its category's landing speed, its wings near level.
    const CategoryPerformance& limits = gf_categoryPerformance(ac.category);
    const double landingKt = limits.liftOffSpeedKt > 0 ? limits.liftOffSpeedKt : kFeedTaxiSpeedKt;
    note(ac, tick, Watched::TouchdownSpeed, speedKt / landingKt,
         fmt::format("{:.0f} kt, landing speed {:.0f} kt", speedKt, landingKt));
    const double bankDeg = std::max(std::fabs(w.before.bank), std::fabs(ac.simPosition.bank)) * kDegPerRad;
    note(ac, tick, Watched::TouchdownBank, bankDeg, fmt::format("bank {:.1f}", bankDeg));
    const auto found = m_sampleTouchdowns.find(ac.hexid);
    if (found == m_sampleTouchdowns.end()) {
        ++m_landingsWithoutSampleTouchdown;
        return;
    }
    double nearest = 1e9;
    for (const Segment& segment : found->second)
        nearest =
            std::min(nearest, lf_metresToSegment(gf_lalo(ac.simPosition), segment.first, segment.second));
    note(ac, tick, Watched::TouchdownMiss, nearest, "from the samples' touchdown");
}

// The speed changes over the last ticks by no more than the category's limits allow over them: on the
// ground (before or after a tick) its ground acceleration or braking, else its acceleration or
// deceleration in the air. A pushback reverses at its ends (a pushed-back aircraft stands until it
// taxies), and the creation has no speed before it: the ticks are counted from after them.
void MotionWorld::noteSpeedStep(const LiveAc& ac, Watch& w, std::int32_t tick, double speedMps,
                                bool onGround) {
    if (ac.phase == FlightPhase::PushingBack || ac.phase == FlightPhase::PushedBack) {
        w.speeds = 0;
        return;
    }
    const CategoryPerformance& limits = gf_categoryPerformance(ac.category);
    const std::size_t slot = w.speeds % kSpeedWindowTicks;
    const double before = w.speedMps[slot];  // kSpeedWindowTicks ago, once as many are known
    w.speedMps[slot] = speedMps;
    w.accelLimit[slot] = (onGround ? limits.groundAccelMps2 : limits.airAccelMps2) * kSecondsPerTick;
    w.decelLimit[slot] = (onGround ? limits.groundBrakeMps2 : limits.airDecelMps2) * kSecondsPerTick;
    ++w.speeds;
    if (w.speeds <= kSpeedWindowTicks) return;
    const double change = speedMps - before;
    const auto& limit = change >= 0 ? w.accelLimit : w.decelLimit;
    double allowed = 0;
    for (const double l : limit)
        allowed += l;
    const double windowSeconds = kSpeedWindowTicks * kSecondsPerTick;
    note(ac, tick, Watched::SpeedStepExcess, (std::fabs(change) - allowed) / windowSeconds,
         fmt::format("{:.2f} to {:.2f} m/s in {} ticks{}", before, speedMps, kSpeedWindowTicks,
                     onGround ? " on the ground" : ""));
}

// The direction of flight turns with its samples' tracks: the gap between the two may swing by a leg's
// turn either way, but an orbit the samples do not fly widens it by a whole circle which the aircraft
// itself turns (one that cuts its samples' circles short widens it too, turning less).
void MotionWorld::noteTurnBeyondSamples(const LiveAc& ac, Watch& w, std::int32_t tick) {
    const double gap = w.turnedRad - w.samplesTurnedRad;
    if (gap < w.turnGapLowRad) {
        w.turnGapLowRad = gap;
        w.turnedAtLowRad = w.turnedRad;
    }
    if (gap > w.turnGapHighRad) {
        w.turnGapHighRad = gap;
        w.turnedAtHighRad = w.turnedRad;
    }
    const double right = std::min(gap - w.turnGapLowRad, w.turnedRad - w.turnedAtLowRad);
    const double left = std::min(w.turnGapHighRad - gap, w.turnedAtHighRad - w.turnedRad);
    note(ac, tick, Watched::TurnBeyondSamples, std::max(right, left) * kDegPerRad,
         fmt::format("turned {:.0f} deg, its samples {:.0f}", w.turnedRad * kDegPerRad,
                     w.samplesTurnedRad * kDegPerRad));
}

// The gap is measured afresh from now.
void MotionWorld::restartTurnGap(Watch& w) {
    w.turnGapLowRad = w.turnGapHighRad = w.turnedRad - w.samplesTurnedRad;
    w.turnedAtLowRad = w.turnedAtHighRad = w.turnedRad;
}

// Whether its records taken in jump, from the leg it was on last to the newest: two records farther
// apart than the category flies at its highest pace between their own stamps (and beyond the noise of
// a position), however the hand-over squeezed their gap.
bool MotionWorld::recordsJump(const LiveAc& ac, const Watch& w, std::int32_t tick) const {
    constexpr double kNoiseM = 100;
    const auto found = m_fedSamples.find(ac.hexid);
    if (found == m_fedSamples.end()) return false;
    const std::vector<DueSample>& records = found->second;
    const double highestMps = gf_categoryPerformance(ac.category).highestGroundSpeedKt * kMetresPerNm / 3600;
    for (std::size_t i = w.fedLeg + 1; i < takenIn(ac.hexid, tick); ++i) {
        const double seconds = (records[i].ownStampTick - records[i - 1].ownStampTick) * kSecondsPerTick;
        const double metres = gf_distanceNm(records[i - 1].position, records[i].position) * kMetresPerNm;
        if (metres > highestMps * std::max(seconds, 0.0) + kNoiseM) return true;
    }
    return false;
}

// A placement at its records is a jump a watcher sees: counted with its metres, and acceptable only
// where the records themselves jump.
void MotionWorld::notePlacement(const LiveAc& ac, Watch& w, std::int32_t tick) {
    const double metres = gf_distanceNm(gf_lalo(w.before), gf_lalo(ac.simPosition)) * kMetresPerNm;
    m_placedAgain += ac.placedAgain - w.placedAgain;
    m_placedAgainM += metres;
    w.placedAgain = ac.placedAgain;
    const double tickM =
        gf_categoryPerformance(ac.category).highestGroundSpeedKt * kMetresPerNm / kTicksPerHour;
    const bool jumping = recordsJump(ac, w, tick);
    note(ac, tick, Watched::PlacementJump, jumping ? 0.0 : metres - tickM,
         fmt::format("{:.0f} m{}", metres, jumping ? ", its records jump" : ""));
}

// The speed of its records as fed where it is and where they are now, the fastest of: the leg it is on,
// the two records due either side of now (a late aircraft makes up time at their pace), and the record
// after each (it may already be speeding up or slowing down into the next leg); of the newest record
// beyond them. Of the motion's own leg while no leg of its records is known.
double MotionWorld::fedLegSpeedKt(const LiveAc& ac, const Watch& w, std::int32_t tick) const {
    if (!w.legKnown) return w.legSpeedKt;
    const std::vector<DueSample>& records = m_fedSamples.at(ac.hexid);
    const std::size_t count = takenIn(ac.hexid, tick);
    if (w.beyondRecords) return records[count - 1].speedMps * 3600 / kMetresPerNm;
    const auto dueNow = static_cast<std::size_t>(
        std::upper_bound(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(count), tick,
                         [](std::int32_t t, const DueSample& r) { return t < r.tick; }) -
        records.begin());
    double mps = 0;
    for (std::size_t i = w.fedLeg; i < std::min(w.fedLeg + 3, count); ++i)
        mps = std::max(mps, records[i].speedMps);
    for (std::size_t i = dueNow > 0 ? dueNow - 1 : 0; i < std::min(dueNow + 2, count); ++i)
        mps = std::max(mps, records[i].speedMps);
    return mps * 3600 / kMetresPerNm;
}

// Landed under samples that fly on: the records never said it was on the ground there. A take-off
// rolls under its first airborne samples.
bool MotionWorld::flyingMadeUpEnd(const LiveAc& ac, std::int32_t tick) {
    return ac.streamEndState != 0 && takenIn(ac.hexid, tick) == m_fedSamples[ac.hexid].size();
}

void MotionWorld::noteGroundUnderAirborne(const LiveAc& ac, const Watch& w, std::int32_t tick) {
    if (!ac.onGroundInSim || !w.legKnown || !w.legAirborne[0] || !w.legAirborne[1]) return;
    if (ac.takeOffRoll || ac.phase == FlightPhase::TakeOff) return;
    // Its records ended in the air and its stream ran out: a landing the motion made up, which no
    // record judges.
    if (flyingMadeUpEnd(ac, tick)) return;
    const double groundFt = groundAt(ac.simPosition);
    note(ac, tick, Watched::GroundUnderAirborne, std::min(w.legAltitudeFt[0], w.legAltitudeFt[1]) - groundFt,
         fmt::format("samples at {:.0f} and {:.0f} ft", w.legAltitudeFt[0], w.legAltitudeFt[1]));
}

// The fed sample the aircraft flies to: the latest fed at its front sample's position, not after the
// due tick that sample has now, or else the first after it (records handed on late together are due
// by their stamps' spacing, before the due tick they were fed with); none while it flies to a sample
// made up after its stream ran out.
void MotionWorld::lookUpFrontRecord(const LiveAc& ac, Watch& w) {
    if (ac.samples.empty()) return;
    const PositionSample& front = ac.samples.front();
    const Lalo at = gf_lalo(front);
    if (at == w.frontAt) return;
    w.frontAt = at;
    w.frontRecord = -1;
    const std::vector<DueSample>& records = m_fedSamples[ac.hexid];
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].position != at) continue;
        if (records[i].tick > front.dueTick && w.frontRecord >= 0) break;
        w.frontRecord = static_cast<std::ptrdiff_t>(i);
        if (records[i].tick > front.dueTick) break;
    }
}

// How late the aircraft is for the fed sample it flies to: from that sample's due tick as it was fed.
void MotionWorld::noteBehindSamples(const LiveAc& ac, const Watch& w, std::int32_t tick) {
    if (ac.onGroundInSim || ac.samples.empty() || w.frontRecord < 0) return;
    const std::int32_t frontDue = m_fedSamples[ac.hexid][static_cast<std::size_t>(w.frontRecord)].tick;
    note(ac, tick, Watched::BehindSamples, std::max(tick - frontDue, 0) / 100.0,
         fmt::format("flying to its sample due at tick {}", frontDue));
}

// At a fed sample's due tick an aircraft on time is at it, a late one short of it; flying its legs at
// its samples' speeds, it may reach a sample up to 30 s before it falls due, and a stream that runs out
// meanwhile (a pause in the feed) carries it on along made-up samples.
void MotionWorld::noteAheadOfSample(const DueSample& due, const LiveAc& ac) {
    if (!due.airborne || ac.onGroundInSim) return;
    const Lalo at = gf_lalo(ac.simPosition);
    const double metres = gf_distanceNm(due.position, at) * kMetresPerNm;
    if (metres < 1) return;
    // The time the sample's speed takes over the way it is past it; on time for a record handed on
    // late, it is past it by that lateness.
    const double along = metres * std::cos(gf_bearingRad(due.position, at) - due.trackRad);
    const double aheadS =
        along / std::max(due.speedMps, 1.0) - (due.lateTicks + due.tick - due.positionTick) * kSecondsPerTick;
    note(ac, due.tick, Watched::AheadOfSamples, aheadS,
         fmt::format("{:.0f} m past its sample, handed on {} ticks late", along, due.lateTicks));
}

// The samples' turn, from the way between one pair of fed samples to the way between the next. Ground
// records count as well: a low pass's, flown in the air, turn with the rest, and on the ground the gap
// is measured afresh at every tick.
void MotionWorld::noteSamplesTurn(const DueSample& due, const LiveAc& ac) {
    if (std::isnan(due.wayRad)) return;
    const auto last = m_lastWay.find(due.hexid);
    if (last != m_lastWay.end()) {
        Watch& w = m_watches[ac.hexid];
        w.samplesTurnedRad += gf_wrapPi(due.wayRad - last->second.wayRad);
        // Records farther apart than the aircraft takes to turn half a circle at their speed (a
        // helicopter circling between its reports) may have turned either way between the two ways:
        // the gap is measured afresh from here.
        const double seconds = (due.tick - last->second.wayFromTick) * kSecondsPerTick;
        if (lf_halfCircleSeconds(ac, due.speedMps) <= seconds) restartTurnGap(w);
    }
    m_lastWay[due.hexid] = due;
}

// The records of an aircraft taken in by the tick.
std::size_t MotionWorld::takenIn(std::uint32_t hexid, std::int32_t tick) const {
    const auto found = m_fedSamples.find(hexid);
    if (found == m_fedSamples.end()) return 0;
    const std::vector<DueSample>& records = found->second;
    const auto after = std::upper_bound(records.begin(), records.end(), tick + kDueAfterIntake,
                                        [](std::int32_t due, const DueSample& r) { return due < r.tick; });
    return static_cast<std::size_t>(after - records.begin());
}

// The leg of the records as fed that the aircraft is on: the nearest to it of the legs taken in, from
// the one it was on last (so that circles over one spot are matched lap by lap), passing over every
// leg that ended longer ago than the lag bound and half a minute. Of legs alike near the earliest, but
// in the air the one it flies: nearest a record, off the outside of a turn or of a circle, the leg to
// that record and the leg from it are alike near, and only the sample it flies to tells whether it has
// passed the record.
void MotionWorld::matchFedLeg(const LiveAc& ac, Watch& w, std::int32_t tick) {
    constexpr double kAlikeNearM = 30;
    lookUpFrontRecord(ac, w);
    const std::vector<DueSample>& records = m_fedSamples[ac.hexid];
    const std::size_t count = takenIn(ac.hexid, tick);
    w.legKnown = count >= 2;
    w.beyondRecords = false;
    if (!w.legKnown) return;
    const auto oldest = tick - static_cast<std::int32_t>((bound(Watched::BehindSamples) + 30) * 100);
    std::size_t leg = std::min(w.fedLeg, count - 2);
    while (leg + 2 < count && records[leg + 1].tick < oldest)
        ++leg;
    const Lalo at = gf_lalo(ac.simPosition);
    double nearestM = 1e18;
    double place = 0;
    for (std::size_t i = leg; i + 1 < count; ++i) {
        const auto [metres, t] = lf_nearestOnSegment(at, records[i].position, records[i + 1].position);
        if (metres >= nearestM - kAlikeNearM) continue;
        w.fedLeg = i;
        nearestM = metres;
        place = t;
    }
    // As near the leg it flies, to the fed sample it flies to. A take-off skips to its first airborne
    // sample: the sample it flies to there may lie a leg beyond the one it is on.
    const std::ptrdiff_t flown = w.frontRecord - 1;
    if (!ac.onGroundInSim && ac.phase != FlightPhase::TakeOff &&
        flown > static_cast<std::ptrdiff_t>(w.fedLeg) && w.frontRecord < static_cast<std::ptrdiff_t>(count)) {
        const auto i = static_cast<std::size_t>(flown);
        const auto [metres, t] = lf_nearestOnSegment(at, records[i].position, records[i + 1].position);
        if (metres < nearestM + kAlikeNearM) {
            w.fedLeg = i;
            place = t;
        }
    }
    const DueSample& from = records[w.fedLeg];
    const DueSample& to = records[w.fedLeg + 1];
    // Past the newest position: records that only resent it (stale) put none farther on.
    w.beyondRecords = place >= 1 && records[count - 1].positionTick == to.positionTick;
    w.legAltitudeFt = {from.altitudeFt, to.altitudeFt};
    w.legAirborne = {from.airborne, to.airborne};
    w.legFlyingGround = {from.flyingGround, to.flyingGround};
    w.legStandInFt = {from.standInFt, to.standInFt};
    w.legClimbFtPerTick = from.airborne && to.airborne && to.tick > from.tick
                              ? (to.altitudeFt - from.altitudeFt) / (to.tick - from.tick)
                              : 0.0;
}

// Outside a touchdown the height keeps near the records of its leg as fed: between them, give or take
// the bound; an aircraft left on the ground under airborne records is below them too, and so is one
// on an approach that descends under its leg's airborne records. A landing may lag its records'
// descent on the leg to their ground record: from there a ground record is the ground.
// Beyond the newest record it flies made-up samples, which no record judges.
void MotionWorld::noteHeightOffSamples(const LiveAc& ac, const Watch& w, std::int32_t tick) {
    if (!w.legKnown || w.beyondRecords || flyingMadeUpEnd(ac, tick)) return;
    if (w.legAirborne[0] && !w.legAirborne[1]) return;
    // Records that climb or descend faster than the profile may leave it behind in height; its lag
    // on them is bounded by the lag's own properties.
    if (ac.maxVerticalStepFt > 0 && std::fabs(w.legClimbFtPerTick) > ac.maxVerticalStepFt) return;
    const SimPosition& p = ac.simPosition;
    // A ground record at flying pace that the records fly on from says nothing of the height: it lies
    // between the airborne records either side of it.
    const auto recordFt = [&](std::size_t i) {
        if (w.legFlyingGround[i]) return w.legStandInFt[i];
        const double ft = w.legAirborne[i] ? w.legAltitudeFt[i] : groundAt(p);
        return std::pair{ft, ft};
    };
    const double highFt = std::max(recordFt(0).second, recordFt(1).second);
    const double lowFt = std::min(recordFt(0).first, recordFt(1).first);
    // Records that climb or descend faster than the profile allows leave it behind: away from them,
    // it closes at its full step.
    const double above = p.altitudeFt - highFt;
    // Lifting off (the rotation and the climb's soft start) it may lag a steep climb, as a touchdown
    // may lag a descent; it never climbs away from the records.
    const bool liftingOff = ac.phase == FlightPhase::TakeOff && ac.rotationCounter > -300;
    const double below = liftingOff ? 0.0 : lowFt - p.altitudeFt;
    const double closed = (above > 0 ? -1 : 1) * (p.altitudeFt - w.before.altitudeFt);
    const bool closing = ac.maxVerticalStepFt > 0 && closed >= ac.maxVerticalStepFt - 1e-9;
    note(ac, tick, Watched::HeightOffSamples, closing ? 0.0 : std::max(above, below),
         fmt::format("at {:.0f} ft, records between {:.0f} and {:.0f} ft", p.altitudeFt, lowFt, highFt));
}

// Ground records at flying pace (from the record before, by their own times: at least the category's
// lift-off speed and the feed's taxi speed) followed later by an airborne record: a speed field the feed
// took for a taxi speed, or a touch-and-go.
void MotionWorld::markFlyingGround(std::vector<DueSample>& records) const {
    std::optional<double> airborneLaterFt;
    for (std::size_t i = records.size(); i-- > 1;) {
        DueSample& r = records[i];
        const double flyingMps =
            std::max(gf_categoryPerformance(r.category).liftOffSpeedKt, kFeedTaxiSpeedKt) * kMetresPerNm /
            3600;
        r.flyingGround = !r.airborne && airborneLaterFt && r.paceMps >= flyingMps;
        if (r.airborne) airborneLaterFt = r.altitudeFt;
        if (r.flyingGround) r.standInFt = {*airborneLaterFt, *airborneLaterFt};
    }
    std::optional<double> airborneBeforeFt;
    for (DueSample& r : records) {
        if (r.airborne) airborneBeforeFt = r.altitudeFt;
        if (!r.flyingGround || !airborneBeforeFt) continue;
        r.standInFt = {std::min(r.standInFt.first, *airborneBeforeFt),
                       std::max(r.standInFt.second, *airborneBeforeFt)};
    }
}

// The ground records that end a final: near the park airport, after an airborne record no higher than
// 1,500 ft above the ground that descends from the one before, and followed by none airborne; with the
// due tick of the first airborne record after them, if any (a low pass or a touch-and-go).
std::vector<MotionWorld::Final> MotionWorld::finalsOf(const std::vector<DueSample>& records) const {
    constexpr double kFinalHeightFt = 1500;
    std::vector<Final> finals;
    if (g_parkAirport.code.empty()) return finals;
    for (std::size_t i = 2; i < records.size(); ++i) {
        const DueSample& ground = records[i];
        const DueSample& last = records[i - 1];
        const DueSample& before = records[i - 2];
        const bool airborneNext = i + 1 < records.size() && records[i + 1].airborne;
        if (ground.airborne || !last.airborne || !before.airborne || airborneNext) continue;
        if (last.altitudeFt >= before.altitudeFt ||
            last.altitudeFt - groundAt(last.position) > kFinalHeightFt)
            continue;
        if (gf_distanceNm(ground.position, g_parkAirport.lalo()) > kAirportGroundNm) continue;
        const auto airborneAgain = std::find_if(records.begin() + static_cast<std::ptrdiff_t>(i),
                                                records.end(), [](const DueSample& r) { return r.airborne; });
        finals.push_back({ground.tick, airborneAgain == records.end()
                                           ? std::numeric_limits<std::int32_t>::max()
                                           : airborneAgain->tick});
    }
    return finals;
}

// Records on final that reach the ground bring the aircraft down soon after them, until its records
// fly on (a low pass: no landing is owed once they do).
void MotionWorld::noteAirborneAfterFinal(const LiveAc& ac, Watch& w, std::int32_t tick) {
    const std::vector<Final>& finals = m_finals[ac.hexid];
    while (w.finalsMet < finals.size() &&
           ((ac.onGroundInSim && finals[w.finalsMet].groundDue - kDueAfterIntake <= tick) ||
            finals[w.finalsMet].airborneAgainDue <= tick))
        ++w.finalsMet;
    if (w.finalsMet == finals.size() || ac.onGroundInSim || finals[w.finalsMet].groundDue > tick) return;
    const std::int32_t groundDue = finals[w.finalsMet].groundDue;
    note(ac, tick, Watched::AirborneAfterFinal, (tick - groundDue) / 100.0,
         fmt::format("its records on the ground from tick {}", groundDue));
}

// Records that hold their speed are flown at a steady speed: over a minute in the air in which every
// record the aircraft may fly (due from the lag bound and the minute before, to half a minute on)
// holds its speed within 5 %, the flown speed swings little.
void MotionWorld::noteSpeedSwing(const LiveAc& ac, Watch& w, std::int32_t tick, double movedNm,
                                 bool airborne) {
    w.secondNm += movedNm;
    // Beyond its newest record it flies made-up samples, which hold no speed of the records'.
    w.secondAirborne = w.secondAirborne && airborne && !w.beyondRecords;
    if (tick % 100 != 0) return;
    const double kt = w.secondNm * 3600;
    w.airSeconds = w.secondAirborne ? w.airSeconds + 1 : 0;
    w.secondKt[w.airSeconds % kSwingSeconds] = kt;
    w.secondNm = 0;
    w.secondAirborne = true;
    if (w.airSeconds <= kSwingSeconds) return;
    const std::vector<DueSample>& records = m_fedSamples[ac.hexid];
    const std::int32_t from =
        tick - static_cast<std::int32_t>((bound(Watched::BehindSamples) + kSwingSeconds) * 100);
    double slowest = 1e18;
    double fastest = 0;
    int held = 0;
    for (std::size_t i = 0; i < takenIn(ac.hexid, tick); ++i) {
        if (records[i].tick < from) continue;
        slowest = std::min(slowest, records[i].speedMps);
        fastest = std::max(fastest, records[i].speedMps);
        ++held;
    }
    if (held < 3 || fastest > 1.05 * slowest) return;
    const auto [low, high] = std::minmax_element(w.secondKt.begin(), w.secondKt.end());
    note(ac, tick, Watched::SpeedSwing, *high / std::max(*low, 1.0) - 1,
         fmt::format("{:.0f} to {:.0f} kt in a minute, its records {:.0f} to {:.0f} kt", *low, *high,
                     slowest * 3600 / kMetresPerNm, fastest * 3600 / kMetresPerNm));
}

// However late the aircraft is, it is no farther from its newest record than the way along its records
// from the one the lag bound lets it be at, and the way made-up samples go on after the newest.
void MotionWorld::noteFarFromNewestRecord(const LiveAc& ac, std::int32_t tick) {
    const std::size_t count = takenIn(ac.hexid, tick);
    if (count == 0) return;
    const std::vector<DueSample>& records = m_fedSamples[ac.hexid];
    const DueSample& newest = records[count - 1];
    const std::int32_t lagTicks = static_cast<std::int32_t>(bound(Watched::BehindSamples) * 100);
    std::size_t at = 0;
    while (at + 1 < count && records[at + 1].tick <= tick - lagTicks)
        ++at;
    const double madeUpM = newest.speedMps * std::max(tick - newest.positionTick, 0) * kSecondsPerTick;
    const double allowedM = newest.alongM - records[at].alongM + madeUpM;
    const double metres = gf_distanceNm(gf_lalo(ac.simPosition), newest.position) * kMetresPerNm;
    note(ac, tick, Watched::FarFromNewestRecord, (metres - allowedM) / 1000,
         fmt::format("{:.1f} km from its record due at tick {}", metres / 1000, newest.tick));
}

// An aircraft whose records have ended leaves, unless it is parked or holds for a while on the ground.
void MotionWorld::noteStillAfterRecords(const LiveAc& ac, std::int32_t tick) {
    if (ac.phase == FlightPhase::Parked || ac.holding) return;
    const std::vector<DueSample>& records = m_fedSamples[ac.hexid];
    if (records.empty() || takenIn(ac.hexid, tick) < records.size()) return;
    note(ac, tick, Watched::StillAfterRecords, std::max(tick - records.back().tick, 0) / 100.0,
         stillHereText(ac));
}

std::string MotionWorld::stillHereText(const LiveAc& ac) const {
    std::string text =
        fmt::format("still here, {}, stream end state {}, {} samples{}", gf_simStateName(ac.simState),
                    ac.streamEndState, ac.samples.size(), ac.holding ? ", holding" : "");
    if (!ac.samples.empty()) text += fmt::format(", the next due at tick {}", ac.samples.front().dueTick);
    return text;
}

// The bounds a person watching would accept, after the tick that moved the aircraft from w.before.
void MotionWorld::watch(const LiveAc& ac, Watch& w, std::int32_t tick, bool wasOnGround) {
    const SimPosition& p = ac.simPosition;
    const double movedNm = gf_distanceNm(gf_lalo(w.before), gf_lalo(p));
    const double speedKt = movedNm * kTicksPerHour;
    const double v = fedLegSpeedKt(ac, w, tick);
    const double height = p.altitudeFt - groundAt(p) - ac.staticCgFt;
    const bool airborne = !wasOnGround && !ac.onGroundInSim;
    const double track = movedNm > 0 ? gf_bearingRad(gf_lalo(w.before), gf_lalo(p)) : p.heading;
    const double offTrackDeg = std::fabs(gf_wrapPi(track - p.heading)) * kDegPerRad;
    // Samples that slow faster than the category may leave it faster than they are while it slows
    // as fast as it may (a tenth below its limit, which the motion keeps below): over the ticks of the
    // last second flown as now (in the air or on the ground), as the speed step judges it, for a
    // tick's own move, from position to position, reads the way bending where one leg's way meets the
    // next as a change of speed.
    const CategoryPerformance& limits = gf_categoryPerformance(ac.category);
    const double decelLimit = (airborne ? limits.airDecelMps2 : limits.groundBrakeMps2) * kSecondsPerTick;
    std::size_t judgedTicks = 0;
    while (judgedTicks < std::min(w.speeds, kSpeedWindowTicks) &&
           w.decelLimit[(w.speeds - 1 - judgedTicks) % kSpeedWindowTicks] == decelLimit)
        ++judgedTicks;
    judgedTicks = std::min(std::max<std::size_t>(judgedTicks, 1), w.speeds);
    const double speedBefore =
        judgedTicks > 0 ? w.speedMps[(w.speeds - judgedTicks) % kSpeedWindowTicks] : -1.0;
    const bool slowingAtLimit = speedBefore - movedNm * kMetresPerNm / kSecondsPerTick >=
                                0.9 * decelLimit * static_cast<double>(judgedTicks);
    // Records faster than the category (a type it does not name) are flown at their own pace, or a
    // little above it while catching up.
    const double highestKt = std::max(limits.highestGroundSpeedKt, bound(Watched::AirSpeedRatio) * v);
    note(ac, tick, Watched::PaceExcess, speedKt - highestKt,
         fmt::format("{:.0f} kt, the category's highest {:.0f} kt, its records {:.0f} kt", speedKt,
                     limits.highestGroundSpeedKt, v));
    if (airborne) {
        if (speedKt > 60)
            note(ac, tick, Watched::HeadingOffTrack, offTrackDeg, fmt::format("{:.0f} kt", speedKt));
        if (speedKt > 10)
            note(ac, tick, Watched::BackwardsInAir, offTrackDeg, fmt::format("{:.0f} kt", speedKt));
        // The turn flown is that of the direction of flight: a crab into the wind changing yaws the
        // nose without turning.
        const double turn =
            gf_wrapPi((p.heading - ac.crabRad) - (w.before.heading - w.crabBefore)) / kSecondsPerTick;
        w.turnedRad += turn * kSecondsPerTick;
        noteTurnBeyondSamples(ac, w, tick);
        if (movedNm > 0) {
            const double metresPerSecond = movedNm * kMetresPerNm / kSecondsPerTick;
            const double coordinated = -std::atan(metresPerSecond * turn / kGravity);
            note(ac, tick, Watched::BankOffTurn, std::fabs(p.bank - coordinated) * kDegPerRad,
                 fmt::format("bank {:.1f}, turn {:.2f} deg/s at {:.0f} kt", p.bank * kDegPerRad,
                             turn * kDegPerRad, speedKt));
        } else {
            // Hovering, no turn is flown: the wings roll level as fast as the category may.
            const double levelled = std::max(std::fabs(w.before.bank) - lf_bankRateLimit(ac), 0.0);
            note(ac, tick, Watched::BankKeptInHover, (std::fabs(p.bank) - levelled) * kDegPerRad,
                 fmt::format("bank {:.2f}, before {:.2f}", p.bank * kDegPerRad, w.before.bank * kDegPerRad));
        }
        note(ac, tick, Watched::BankBeyondLimit,
             (std::fabs(p.bank) - gf_bankLimitRad(ac.category, ac.recordsBankRad)) * kDegPerRad,
             fmt::format("bank {:.1f}", p.bank * kDegPerRad));
        note(ac, tick, Watched::AirSpeedRatio, slowingAtLimit ? 0.0 : speedKt / std::max(v, 1.0),
             fmt::format("{:.0f} kt against {:.0f} kt", speedKt, v));
    } else {
        restartTurnGap(w);
    }
    if (!airborne) noteGroundUnderAirborne(ac, w, tick);
    if (wasOnGround && ac.onGroundInSim && ac.phase != FlightPhase::PushingBack) {
        if (movedNm * kMetresPerNm > 1e-4)
            note(ac, tick, Watched::AgainstHeading, offTrackDeg, fmt::format("{:.1f} kt", speedKt));
        note(ac, tick, Watched::GroundSpeedExcess, slowingAtLimit ? 0.0 : speedKt - std::max(1.5 * v, v + 15),
             fmt::format("{:.0f} kt against {:.0f} kt", speedKt, v));
    }
    // Its records ended out of range, a climbing aircraft finishes its climb to the last of them, while
    // the samples made up after it stay level at that height.
    const PositionSample& lastFed = m_lastFed[ac.hexid];
    const bool closingOnLastFed = w.runOutTick >= 0 && lastFed.airborne &&
                                  p.altitudeFt <= lastFed.altitudeFt && p.altitudeFt > w.before.altitudeFt;
    if (!airborne || height >= 3000 || w.samplesClimb || w.lowestFt == -1e9 || closingOnLastFed) {
        w.lowestFt = p.altitudeFt;
    } else {
        w.lowestFt = std::min(w.lowestFt, p.altitudeFt);
        note(ac, tick, Watched::ClimbInDescent, p.altitudeFt - w.lowestFt,
             fmt::format("at {:.0f} ft above the ground", height));
    }
    // Left above both records of its leg (records that descended faster than it may), it closes on
    // them from above as the height's own property asks: that is no dip in a climb.
    const bool aboveFedLeg = w.legKnown && w.legAirborne[0] && w.legAirborne[1] &&
                             p.altitudeFt > std::max(w.legAltitudeFt[0], w.legAltitudeFt[1]);
    if (!airborne || !w.samplesClimb || w.highestFt == -1e9 || aboveFedLeg) {
        w.highestFt = p.altitudeFt;
    } else {
        w.highestFt = std::max(w.highestFt, p.altitudeFt);
        note(ac, tick, Watched::DescentInClimb, w.highestFt - p.altitudeFt,
             fmt::format("at {:.0f} ft above the ground", height));
    }
    noteHeightOffSamples(ac, w, tick);
    noteSpeedSwing(ac, w, tick, movedNm, airborne);
    if (!wasOnGround || !ac.onGroundInSim) {
        note(ac, tick, Watched::BankRateExcess,
             (std::fabs(p.bank - w.before.bank) - lf_bankRateLimit(ac)) * kDegPerRad,
             fmt::format("bank {:.3f} to {:.3f}", w.before.bank * kDegPerRad, p.bank * kDegPerRad));
    }
    // A touchdown in the tick its leg on the ground begins is one too.
    if (!w.onGroundSeen && ac.onGroundInSim && (ac.phase == FlightPhase::Flying || w.flyingBefore))
        noteTouchdown(ac, w, tick, speedKt);
    w.onGroundSeen = ac.onGroundInSim;
    noteSpeedStep(ac, w, tick, movedNm * kMetresPerNm / kSecondsPerTick, wasOnGround || ac.onGroundInSim);
}

void MotionWorld::check(LiveAc& ac, Watch& w, std::int32_t tick, bool wasOnGround) {
    const SimPosition& p = ac.simPosition;
    w.flyingBefore = w.phase == FlightPhase::Flying;
    if (w.phase != ac.phase) {
        if (!lf_phaseChangeAllowed(w.phase, ac.phase)) {
            fail(ac, tick,
                 fmt::format("phase change {} -> {}", gf_phaseName(w.phase), gf_phaseName(ac.phase)));
        }
        ++m_phasesSeen[ac.phase];
        w.phase = ac.phase;
    }
    if (ac.streamEndState < -1 || ac.streamEndState > 10)
        fail(ac, tick, fmt::format("streamEndState {}", ac.streamEndState));
    if (ac.samples.size() > 201) fail(ac, tick, fmt::format("{} samples", ac.samples.size()));
    for (const PositionSample& s : ac.samples) {
        if (!(s.groundSpeedKt >= 0)) fail(ac, tick, "sample ground speed below 0");
    }
    if (ac.simState != SimState::Active) return;
    // Placed again at its records, the aircraft starts anew there, as from its creation; the jump
    // itself is judged.
    if (ac.placedAgain != w.placedAgain) {
        notePlacement(ac, w, tick);
        // The watch restarts where it was placed: its height's step is the placement's, not a climb
        // or a descent.
        w.lowestFt = -1e9;
        w.highestFt = -1e9;
        w.firstUpdate = true;
        w.speeds = 0;
        restartTurnGap(w);
    }
    if (w.firstUpdate) {
        w.firstUpdate = false;
        return;
    }
    if (!lf_finite(p)) fail(ac, tick, "a value that is not finite");
    m_lowestHeightFt = std::min(m_lowestHeightFt, p.altitudeFt - groundAt(p) - ac.staticCgFt);
    if (!(std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180)) fail(ac, tick, "position off the globe");
    if (!(p.heading >= 0 && p.heading <= 2 * kPi)) fail(ac, tick, "heading outside [0, 2 pi]");
    matchFedLeg(ac, w, tick);
    const double movedNm = gf_distanceNm(gf_lalo(w.before), gf_lalo(p));
    const double v = fedLegSpeedKt(ac, w, tick);
    const double allowedNm = std::max(3 * v, v + 100) / kTicksPerHour;
    if (movedNm > allowedNm * (1 + 1e-9) + 1e-12) {
        note(ac, tick, Watched::StepBeyondRecords, (movedNm - allowedNm) * kTicksPerHour,
             fmt::format("moved {:.2f} m, allowed {:.2f} m (v {:.1f} kt)", movedNm * kMetresPerNm,
                         allowedNm * kMetresPerNm, v));
    }
    const double turned = std::fabs(gf_wrapPi(p.heading - w.before.heading));
    const double turnLimit = (wasOnGround ? 3 : 1) * ac.turnRatePerTick;
    if (turned > turnLimit + 1e-12) {
        fail(ac, tick,
             fmt::format("turned {:.4f} deg, allowed {:.4f}", turned * kDegPerRad, turnLimit * kDegPerRad));
    }
    const double climbed = std::fabs(p.altitudeFt - w.before.altitudeFt);
    if (climbed > ac.maxVerticalStepFt + 1e-9)
        fail(ac, tick, fmt::format("altitude changed {:.3f} ft", climbed));
    if (p.trueAirspeedKt < 0 && ac.phase != FlightPhase::PushingBack) fail(ac, tick, "negative speed sent");
    const double height = p.altitudeFt - groundAt(p) - ac.staticCgFt;
    note(ac, tick, Watched::UnderGround, -height - 25 * ac.maxVerticalStepFt,
         fmt::format("{:.1f} ft under the ground", -height));
    if (!ac.onGroundInSim) {
        w.contactTicks = height <= 0.5 && ac.phase != FlightPhase::TakeOff ? w.contactTicks + 1 : 0;
        if (w.contactTicks > 25) fail(ac, tick, "touching the ground for 25 ticks but not on the ground");
    } else {
        w.contactTicks = 0;
    }
    if (ac.streamEndState == 0) {
        w.runOutTick = -1;
    } else if (w.runOutTick < 0) {
        w.runOutTick = tick;
        w.runOutOnGround = ac.onGroundInSim;
    } else if (w.runOutOnGround && !ac.onGroundInSim) {
        // Its take-off roll ran out and it lifted off: from now on the bound of the air counts.
        w.runOutTick = tick;
        w.runOutOnGround = false;
    }
    watch(ac, w, tick, wasOnGround);
    noteBehindSamples(ac, w, tick);
    noteAirborneAfterFinal(ac, w, tick);
    noteFarFromNewestRecord(ac, tick);
    noteStillAfterRecords(ac, tick);
    if (ac.holding && ac.streamEndState != 0) {
        const std::int32_t held = tick - ac.holdStartTick;
        if (held > (g_parameters().MAX_HOLDING_MINUTES.current.load() + 1) * 6000) {
            fail(ac, tick, fmt::format("still holding after {} ticks", held));
        }
    } else if (w.runOutTick >= 0 && ac.phase != FlightPhase::Parked) {
        // In the air eight extrapolated legs of 8 s, each up to a quarter longer where its way turns.
        const std::int32_t limit = w.runOutOnGround ? 3000 : 8000;
        if (tick - w.runOutTick > limit) {
            fail(ac, tick, fmt::format("still here {} ticks after its stream ended", tick - w.runOutTick));
        }
    }
}

namespace {

// The median and the share within 100 m of distances; both 0 when there are none.
std::pair<double, double> lf_medianAndShareWithin100(std::vector<double> metres) {
    if (metres.empty()) return {0.0, 0.0};
    std::sort(metres.begin(), metres.end());
    const auto within = std::upper_bound(metres.begin(), metres.end(), 100.0) - metres.begin();
    return {metres[metres.size() / 2], static_cast<double>(within) / static_cast<double>(metres.size())};
}

}  // namespace

std::optional<Leaving> MotionWorld::leaving(std::uint32_t hexid) const {
    const auto found = m_leavings.find(hexid);
    if (found == m_leavings.end()) return std::nullopt;
    return found->second;
}

Fidelity MotionWorld::fidelity() const {
    Fidelity result;
    result.samples = m_offTrackM.size();
    std::tie(result.medianOffTrackM, result.shareOffTrackWithin100M) =
        lf_medianAndShareWithin100(m_offTrackM);
    std::tie(result.medianFromSampleM, result.shareFromSampleWithin100M) =
        lf_medianAndShareWithin100(m_fromSampleM);
    return result;
}

void MotionWorld::measureDueSamples(std::int32_t tick) {
    for (; m_nextDue < m_dueSamples.size() && m_dueSamples[m_nextDue].tick <= tick; ++m_nextDue) {
        const DueSample& due = m_dueSamples[m_nextDue];
        const auto ac = std::find_if(g_liveAcs.begin(), g_liveAcs.end(), [&due](const LiveAc& a) {
            return a.hexid == due.hexid && a.simState == SimState::Active;
        });
        if (ac == g_liveAcs.end()) continue;
        noteSamplesTurn(due, *ac);
        noteAheadOfSample(due, *ac);
        const Lalo at = gf_lalo(ac->simPosition);
        m_fromSampleM.push_back(gf_distanceNm(at, due.position) * kMetresPerNm);
        const std::vector<Lalo>& track = m_tracks[due.hexid];
        double offTrack = gf_distanceNm(at, track.front()) * kMetresPerNm;
        for (std::size_t i = 1; i < track.size(); ++i)
            offTrack = std::min(offTrack, lf_metresToSegment(at, track[i - 1], track[i]));
        m_offTrackM.push_back(offTrack);
    }
}

void MotionWorld::run(std::vector<FedSample> feed, std::int32_t extraTicks) {
    std::stable_sort(feed.begin(), feed.end(),
                     [](const FedSample& a, const FedSample& b) { return a.tick < b.tick; });
    if (feed.empty()) return;
    std::map<std::uint32_t, const FedSample*> lastFed;
    std::map<std::uint32_t, const FedSample*> wayStart;
    for (const FedSample& fed : feed) {
        const FedSample*& last = lastFed[fed.hexid];
        if (last != nullptr && last->sample.airborne && !fed.sample.airborne)
            m_sampleTouchdowns[fed.hexid].emplace_back(gf_lalo(last->sample), gf_lalo(fed.sample));
        // A record without a track goes the way from the one before.
        double trackRad = fed.sample.trackDeg * kRadPerDeg;
        if (fed.sample.trackDeg == 0 && last != nullptr &&
            !gf_samePosition(gf_lalo(last->sample), gf_lalo(fed.sample)))
            trackRad = gf_bearingRad(gf_lalo(last->sample), gf_lalo(fed.sample));
        const auto [wayRad, wayFromTick] = lf_wayTo(wayStart[fed.hexid], fed);
        std::vector<DueSample>& records = m_fedSamples[fed.hexid];
        const double alongM =
            records.empty() ? 0.0
                            : records.back().alongM +
                                  gf_distanceNm(records.back().position, gf_lalo(fed.sample)) * kMetresPerNm;
        const bool staleRepeat = last != nullptr && fed.sample.airborne &&
                                 fed.sample.groundSpeedKt > kStaleRepeatKt && !records.empty() &&
                                 gf_samePosition(gf_lalo(last->sample), gf_lalo(fed.sample));
        const std::int32_t dueTick = fed.tick + kDueAfterIntake;
        const DueSample due{dueTick,
                            fed.hexid,
                            gf_lalo(fed.sample),
                            trackRad,
                            fed.sample.airborne,
                            fed.lateTicks,
                            lf_speedMps(last, fed),
                            lf_paceMps(last, fed),
                            fed.category,
                            false,
                            fed.sample.altitudeFt,
                            alongM,
                            {},
                            wayRad,
                            wayFromTick,
                            staleRepeat ? records.back().positionTick : dueTick,
                            lf_ownStampTick(fed)};
        last = &fed;
        m_dueSamples.push_back(due);
        records.push_back(due);
        m_tracks[fed.hexid].push_back(gf_lalo(fed.sample));
    }
    for (auto& [hexid, records] : m_fedSamples) {
        markFlyingGround(records);
        m_finals[hexid] = finalsOf(records);
    }
    const std::int32_t start = feed.front().tick;
    const std::int32_t end = feed.back().tick + kDueAfterIntake + extraTicks;
    std::size_t next = 0;
    for (std::int32_t tick = start; tick <= end; ++tick) {
        g_engineTick = tick;
        for (; next < feed.size() && feed[next].tick == tick; ++next)
            intake(feed[next], tick);
        // The simulator's reports come first in a tick, as the engine drains its events first.
        if (tick % kInRangePeriod == 0) {
            for (const LiveAc& ac : g_liveAcs) {
                if (ac.simState == SimState::Active) reportInRange(ac);
            }
            lf_processSimEvents();
        }
        for (LiveAc& ac : g_liveAcs) {
            if (ac.simState == SimState::Buffer) {
                spawn(ac, tick);
                continue;
            }
            if (ac.simState != SimState::Active) continue;
            Watch& w = m_watches[ac.hexid];
            w.before = ac.simPosition;
            w.crabBefore = ac.crabRad;
            const bool wasOnGround = ac.onGroundInSim;
            if (ac.samples.empty()) {
                ac.removeAircraftFromSim();
            } else if (ac.legEnds()) {
                const PositionSample s0 = ac.samples.front();
                gf_updateActive(ac);
                const PositionSample* s1 = ac.samples.empty() ? nullptr : &ac.samples.front();
                w.legSpeedKt = s1 != nullptr ? lf_legSpeedKt(s0, *s1) : s0.groundSpeedKt;
                w.samplesClimb = s1 != nullptr && s1->altitudeFt > s0.altitudeFt;
            } else {
                gf_updateActive(ac);
            }
            check(ac, w, tick, wasOnGround);
        }
        measureDueSamples(tick);
        g_removeQueue.clear();
        const auto gone = std::remove_if(g_liveAcs.begin(), g_liveAcs.end(), [this, tick](const LiveAc& ac) {
            const bool leaves = ac.simState == SimState::RemovingFromSim;
            if (leaves) {
                ++m_removed;
                const SimPosition& p = ac.simPosition;
                m_leavings[ac.hexid] = {tick, p.altitudeFt - groundAt(p) - ac.staticCgFt, ac.onGroundInSim,
                                        gf_lalo(p)};
            }
            return leaves || ac.eraseNeverCreated || ac.eraseWithdrawn;
        });
        g_liveAcs.erase(gone, g_liveAcs.end());
        if (next >= feed.size() && g_liveAcs.empty()) break;
    }
    for (const LiveAc& ac : g_liveAcs)
        fail(ac, end, stillHereText(ac));
}

}  // namespace mrw::test
