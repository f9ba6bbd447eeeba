#pragma once
// How a live aircraft's legs are timed and paced (the steps in order: leg_pacing.cpp): the positions'
// pace between two records, the due ticks that keep the records' spacing when a leg runs late, and
// the timing of a leg as it starts.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/thread_roles.h"
#include "traffic/model/aircraft_records.h"
#include "traffic/model/category_performance.h"

namespace mrw {

// RealTraffic hands records on 0 to 25 s after their time stamps, unevenly from record to record: a
// record's due tick by its stamp keeps within this of the tick it was received with (a stamp beyond is
// broken, or the feed stalled).
inline constexpr std::int64_t kHandOverSpreadTicks = 2500;

// The shortest a leg, or a climb or descent over one, is timed at.
inline constexpr std::int32_t kShortestLegTicks = 25;

// Positions less than this apart in time are paced over this (the stamps' resolution).
inline constexpr std::int64_t kLeastPacedTicks = 100;

// The pace (kt) of the positions of two samples by their due ticks, a gap under a second counted as
// one (the stamps' resolution); none when the second is not due after the first, or beyond the
// fastest anything flies (a jumped position).
std::optional<double> gf_positionsPaceKt(const PositionSample& from, const PositionSample& to);

// Positions closer together than this carry more of their noise than of the pace: they give none.
inline constexpr double kLeastMeasuredM = 150;

// The seconds the category takes to turn half a circle at the speed: at its largest bank in a
// coordinated turn, or its turn rate, whichever turns slower.
double gf_halfCircleSeconds(const CategoryPerformance& performance, double mps);

// Whether the line between two positions `metres` apart, `seconds` after one another, is about the way
// flown between them: over the gap the category turns no more than a third of a half circle, in which
// the line falls no more than 5 % short of the way.
bool gf_lineIsTheWay(const CategoryPerformance& performance, double metres, double seconds);

// The pace (kt) of two airborne samples' positions where it measures the way flown between them: they
// lie far enough apart for their noise to say little, and the line between them is about the way;
// none elsewhere.
std::optional<double> gf_wayPaceKt(const PositionSample& from, const PositionSample& to,
                                   const CategoryPerformance& performance);

// The earliest due tick of a sample `spacingTicks` after the one before it by their records' clock,
// that one now due at beforeDue: a late leg may take a share of the spacing, as the aircraft makes
// up time at its catch-up pace, never the whole of it.
std::int32_t gf_dueAfter(std::int32_t beforeDue, std::int64_t spacingTicks);

// After the due tick of samples[pushed] was put later (its due tick before was oldDue), the samples
// after it keep their spacing as gf_dueAfter does.
void gf_keepSpacingAfter(SampleStream& samples, std::size_t pushed, std::int32_t oldDue);

// The span between two samples' due ticks, at least a leg's shortest (25 ticks; so when the second is
// earlier).
std::int64_t gf_dueSpanTicks(const PositionSample& s0, const PositionSample& s1);
// The aircraft's speed now (m/s); a new aircraft takes the pace of its first leg at once.
double gf_speedNowMps(const LiveAc& ac);
// The fewest ticks in which the aircraft goes `metres` on the ground from `fromMps`, speeding up as
// fast as its category may.
double gf_leastGroundTicks(const LiveAc& ac, double metres, double fromMps);

// The leg's pace for the tick's step, set here wherever a leg is laid or laid anew: the way left to
// its sample (samples[target]), its fastest step (the catch-up limit) and the step to be down to there.
void gf_setLegPace(LiveAc& ac, double wayM, double fastestKt, std::size_t target);

// Times the leg to samples[1] as it starts (a moving one): its due tick on the ground, its ticks at
// the records' pace in the air, the direction of its even step, its fastest step and the step it is
// to end at.
void gf_startLegTiming(LiveAc& ac, const AirPath& flown) REQUIRES(g_mainWorkerRole);

}  // namespace mrw
