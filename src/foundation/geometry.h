#pragma once
// Great-circle functions on a spherical earth of radius 10800/pi nautical miles.

#include <cmath>
#include <optional>

#include "foundation/lalo.h"

namespace mrw {

// Nautical miles in one metre.
inline constexpr double kNmPerMetre = 0.0005399568034557236;

// A longitude in [-180, 180); fmod is needed only beyond one turn.
inline double gf_normaliseLongitude(double lon) {
    const double shifted = lon + 180.0;
    if (shifted >= 0 && shifted < 360.0) return shifted - 180.0;  // most longitudes: one range test
    double r = std::fabs(shifted) < 360.0 ? shifted : std::fmod(shifted, 360.0);
    if (r < 0) r += 360.0;
    return r - 180.0;
}

// Great-circle distance in nautical miles (haversine).
double gf_distanceNm(Lalo a, Lalo b);
// Initial bearing from `from` towards `to`, radians clockwise from true north, in [0, 2 pi).
double gf_bearingRad(Lalo from, Lalo to);
// Whether `to` lies less than a quarter turn off `headingRad` (clockwise from true north) as seen from
// `from`, by the initial bearing, told from a few multiplications: none where the points lie too
// close together, or `to` too near abeam, for that to be sure (gf_bearingRad tells it there).
std::optional<bool> gf_surelyWithinQuarterTurn(Lalo from, double headingRad, Lalo to);
// The point reached from `start` along `bearingRad` over `distanceFeet`.
Lalo gf_destinationPoint(Lalo start, double bearingRad, double distanceFeet);

}  // namespace mrw
