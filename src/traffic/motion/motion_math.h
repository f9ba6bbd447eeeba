#pragma once
// Small numeric helpers of the motion code: angle wraps, tick counts, sample positions.

#include <cmath>
#include <cstdint>
#include <optional>

#include "foundation/geometry.h"
#include "foundation/lalo.h"
#include "traffic/model/aircraft_records.h"
#include "traffic/model/angles_and_positions.h"

namespace mrw {

inline constexpr double kDegPerRad = 57.29577951308232;
inline constexpr double kRadPerDeg = 0.017453292519943295;
inline constexpr double kMetresPerNm = 1852.0;
inline constexpr double kMetresPerDegree = 111132.95;
// The metres of a ground curve (laid at kMetresPerDegree) per metre over the ground as the great-circle
// distance measures it (a minute of latitude is a mile).
inline constexpr double kCurveMetresPerMetre = kMetresPerDegree / (60 * kMetresPerNm);
// Ticks per hour: a distance in nm over a speed in kt, times this, is a tick count.
inline constexpr double kTicksPerHour = 360000.0;
inline constexpr double kGravityMps2 = 9.80665;
inline constexpr double kSecondsPerTick = 0.01;
// In the air the heading error is flown out over about this many ticks, as far as bank allows.
inline constexpr double kTurnTicks = 300;
// Two positions closer than this in latitude and longitude are the same position.
inline constexpr double kSamePositionDeg = 1e-8;

// A speed in knots as metres a second.
constexpr double gf_mpsOfKt(double kt) {
    return kt * kMetresPerNm / 3600;
}
// A speed in knots as a step per tick (metres).
constexpr double gf_stepOfKt(double kt) {
    return kt * kMetresPerNm / kTicksPerHour;
}
// The speed (m/s) reached from `fromMps` after `metres`, speeding up at `accelMps2` all the way.
inline double gf_speedAfterMps(double fromMps, double accelMps2, double metres) {
    return std::sqrt(fromMps * fromMps + 2 * accelMps2 * metres);
}

// A record's track (radians); none for a track field of 0, which the feed sends where it has none.
inline std::optional<double> gf_recordTrackRad(const PositionSample& sample) {
    if (sample.trackDeg == 0) return std::nullopt;
    return sample.trackDeg * kRadPerDeg;
}

// A tick count rounded to the nearest integer; gsl::narrowing_error when it does not convert
// exactly to int32 (a NaN or infinity from a zero speed, for instance).
std::int32_t gf_roundTicks(double ticks);
// now + ticks, kept within the int32 range of due ticks.
std::int32_t gf_tickAfter(std::int64_t now, std::int64_t ticks);

// Within kSamePositionDeg in both latitude and longitude.
bool gf_samePosition(Lalo a, Lalo b);

// The arc tangent to within 2e-8 radians (Hastings' polynomial on [0, 1], the reciprocal beyond): a
// coordinated bank is worked out for every aircraft in the air at every tick.
inline double gf_fastAtan(double x) {
    const double ax = std::fabs(x);
    const bool inverted = ax > 1;
    const double t = inverted ? 1 / ax : ax;
    const double t2 = t * t;
    double r = 0.0028662257;
    for (const double a : {-0.0161657367, 0.0429096138, -0.0752896400, 0.1065626393, -0.1420889944,
                           0.1999355085, -0.3333314528, 1.0})
        r = r * t2 + a;
    r *= t;
    if (inverted) r = kPi / 2 - r;
    return x < 0 ? -r : r;
}
// Below this angle (radians) a turn's sine and cosine are taken from their series: a tick's step
// turns by far less (every aircraft in the air turns its direction twice a tick), and the series is
// then exact to the last bit or two; at the limit it is within 2e-13 of the library's.
inline constexpr double kSeriesLimitRad = 0.05;

// The sine and cosine of an angle, from their series below kSeriesLimitRad. The series multiply by
// the reciprocals of their divisors: g++ keeps a division by a constant (without -ffast-math), and a
// division costs several multiplications.
inline void gf_sinCos(double angle, double& sinA, double& cosA) {
    if (std::fabs(angle) >= kSeriesLimitRad) {
        sinA = std::sin(angle);
        cosA = std::cos(angle);
        return;
    }
    const double a2 = angle * angle;
    sinA = angle * (1 - a2 * (1.0 / 6) * (1 - a2 * (1.0 / 20)));
    cosA = 1 - a2 * 0.5 * (1 - a2 * (1.0 / 12) * (1 - a2 * (1.0 / 30)));
}

// Turns a direction (the sine and cosine of its heading: east and north) by an angle, positive
// clockwise. Inline: twice in every step in the air, and the direction would pass through memory.
inline void gf_turnDirection(double& dirEast, double& dirNorth, double angle) {
    double sinA = 0;
    double cosA = 0;
    gf_sinCos(angle, sinA, cosA);
    const double east = dirEast * cosA + dirNorth * sinA;
    dirNorth = dirNorth * cosA - dirEast * sinA;
    dirEast = east;
}

// The chord of an arc over its length, sin(x/2) / (x/2), x the angle the arc turns by; from its
// series below kSeriesLimitRad, as gf_sinCos.
inline double gf_chordShare(double angle) {
    if (std::fabs(angle) >= kSeriesLimitRad) return std::sin(angle / 2) / (angle / 2);
    const double h2 = angle * angle * 0.25;
    return 1 - h2 * (1.0 / 6) * (1 - h2 * (1.0 / 20));
}

// The direction the aircraft moves in the air: its nose less its crab into the wind.
inline double gf_airTrackRad(const LiveAc& ac) {
    return gf_wrap2pi(ac.simPosition.heading - ac.crabRad);
}
// The speed over the ground (m/s) flown in the aircraft's last tick.
double gf_stepSpeedMps(const LiveAc& ac);
// The direction of the aircraft's straight step per tick (radians), kept for the step in
// ac.stepTrack; its heading when it does not move. Inline: asked at every tick on the ground.
inline double gf_stepTrackRad(LiveAc& ac) {
    if (ac.latStep == 0 && ac.lonStep == 0) return ac.simPosition.heading;
    return ac.stepTrack.of(ac.latStep, ac.lonStep, ac.simPosition.lat);
}

// Brings a position onto the globe: longitude into [-180, 180), a latitude beyond a pole folded back
// with the longitude turned half round.
inline void gf_normalisePosition(double& lat, double& lon) {
    lon = gf_normaliseLongitude(lon);
    if (lat > 90.0) {
        lat = 180.0 - lat;
        lon = gf_normaliseLongitude(lon + 180.0);
    } else if (lat < -90.0) {
        lat = -180.0 - lat;
        lon = gf_normaliseLongitude(lon + 180.0);
    }
}

}  // namespace mrw
