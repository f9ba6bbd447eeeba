#pragma once
// Helpers shared by the motion files.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/thread_roles.h"
#include "traffic/model/aircraft_records.h"

namespace mrw {

// In the air an aircraft catches up with its records at no more than this share of their pace.
inline constexpr double kFastestPaceShare = 1.25;
// A sample made up in the air after a stream ran out goes on at this share of the pace flown to it;
// on such a leg the share a late aircraft catches up at comes down to the one that keeps the next as
// fast, so that made-up samples do not go on speeding up one after another.
inline constexpr double kMadeUpPaceShare = 0.95;

// The lag (ticks) that is not made up by pace any more (lag_bound.cpp): beyond it the aircraft passes
// over the samples already due, and else it is placed again at its records. A placement is a jump the
// watcher sees at once, while a lag of a minute and a half is made up at the catch-up pace within
// minutes (at 45 s, most of the aircraft placed would have caught up). Records that jump farther than
// their pace flies in that time put it beyond the bound at once.
inline constexpr double kLagBoundTicks = 9000;

// The speed of a leg by its samples' speed fields: their mean, or where neither has one the pace of
// their positions by their due ticks (at least 1 kt).
double gf_legSpeedKt(const PositionSample& s0, const PositionSample& s1);

// Neither approaching nor in the flare: the legs are the records' way, not the way to the runway.
bool gf_offTheApproach(const LiveAc& ac);
// The sample lies ahead of the aircraft's nose rather than abeam or behind it.
bool gf_aheadOfTheNose(const LiveAc& ac, const PositionSample& sample);
// On the ground after a fixed-wing landing, a ground record behind the nose that moves the way the
// aircraft rolls: it touched down past it (beyond its records' touchdown), rather than the records
// turning back (a taxi back along the runway).
bool gf_landedPastRecord(const LiveAc& ac, const PositionSample& record);

// Writes definition 401 (spoilers handle and both throttle levers, percent) on the object at once,
// under g_simConnectMutex. Nothing without an object.
void gf_writeSpoilersThrottle(std::uint32_t objectId, double spoilersPercent, double throttlePercent);

// Lays the way in the air from the aircraft through its next sample (samples[1]) and those after it
// into ac.airPath, and returns the fastest speed (kt) at which the leg may be flown: fastestKt, or
// slower where a turn on the way would need more bank, turn rate or roll rate than the aircraft has.
// `flown` is the way flown on the leg before, if there was one.
double gf_planAirPath(LiveAc& ac, double fastestKt, const AirPath& flown) REQUIRES(g_mainWorkerRole);
// Lays the way of the leg flown now anew from where the aircraft is, to the leg's sample (the front)
// and those after it: a new sample shows the way ahead sooner than the leg's end would.
void gf_replanAirLeg(LiveAc& ac) REQUIRES(g_mainWorkerRole);
// Fits the way of an aircraft whose way waits for a fit (airWayToFit), when the tick has one left.
void gf_fitWaitingAirWay(LiveAc& ac) REQUIRES(g_mainWorkerRole);
// The records queued, and `then` after them where given (one not queued yet), climb again: an
// airborne one lies more than kClimbsAgainFt above the lowest before it, a record on the ground
// counting at the ground's height (a low pass, or a touch-and-go).
inline constexpr double kClimbsAgainFt = 50;
bool gf_recordsClimbAgain(const SampleStream& samples, double groundFt, const PositionSample* then = nullptr);
// The aircraft on the ground takes off towards its next record (samples[1], or `then` where given):
// it is airborne, and after a landing the records climb again (a touch-and-go), where those of the
// final handed on after the aircraft touched down ahead of them do not.
bool gf_recordsLiftOffAgain(const LiveAc& ac, const PositionSample* then = nullptr);

// Where it may not touch down, an aircraft in the air keeps at least this above the ground (a low pass
// over records below the field's height, its altimetry).
inline constexpr double kLowPassClearanceFt = 10;
// A touchdown is flown with the wings within this bank of level: a flare on a way rolls them level,
// one off a way rolls towards it.
inline constexpr double kTouchdownBankRad = 12 * 0.017453292519943295;
// Keeps the tick's step, from the position `before` it, within what the aircraft may do in any phase:
// no step beyond its highest pace; never rising off the ground while every record queued lies on it; in
// the air never under the ground, down onto it only on a leg to a record there at a landing's speed
// (a helicopter's a hover taxi's) and wings level, and on an approach never far below its records.
void gf_keepInEnvelope(LiveAc& ac, const SimPosition& before);
// An approach ahead of its records may pass its leg's sample before that falls due (the way to it
// flown, or the sample behind the nose): it flies on towards the sample after it, the record ahead
// (past none, the leg's sample).
bool gf_pastLegSample(const LiveAc& ac);
const PositionSample& gf_approachRecordAhead(const LiveAc& ac);
// The flare's stages take about this long from their start, 30 ft above the ground, to the touchdown.
inline constexpr std::int32_t kFlareTicksToGround = 500;
// On an approach, past its last airborne sample before that falls due (ahead of its records), the
// height the records' glide path has come down to where the aircraft is: the sample's descent over its
// ground speed, as the samples made up after it will go on down. None elsewhere.
std::optional<double> gf_glidePastSampleFt(const LiveAc& ac);
// The take-off is over: the aircraft flies on by the rules of the air.
void gf_endTakeOff(LiveAc& ac);
// Of the samples of a leg between two on the ground (samples[0] and samples[1]), the k of the first
// airborne one a take-off may skip to (samples[k - 1], k from 3 to kFarthestSkippedTo); 0 where there
// is none: records on the ground alone never lift an aircraft off.
inline constexpr std::size_t kFarthestSkippedTo = 10;
std::size_t gf_airborneSampleToSkipTo(const SampleStream& samples);

}  // namespace mrw
