#include "foundation/geometry.h"

#include <array>
#include <cmath>

namespace mrw {

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDistanceFactorNm = 6875.493541569878;  // twice the earth radius in nm
constexpr double kFeetToRad = 4.787404208238998e-8;
constexpr double kFullTurn = 6.283185307179586;
}  // namespace

double gf_distanceNm(Lalo a, Lalo b) {
    const double lat1 = a.latitude * kDegToRad;
    const double lat2 = b.latitude * kDegToRad;
    const double dlat = lat2 - lat1;
    const double dlon = (b.longitude - a.longitude) * kDegToRad;
    const double sinLat = std::sin(dlat / 2);
    const double sinLon = std::sin(dlon / 2);
    const double h = sinLat * sinLat + std::cos(lat2) * std::cos(lat1) * sinLon * sinLon;
    return std::atan2(std::sqrt(h), std::sqrt(1 - h)) * kDistanceFactorNm;
}

double gf_bearingRad(Lalo from, Lalo to) {
    const double lat1 = from.latitude * kDegToRad;
    const double lat2 = to.latitude * kDegToRad;
    const double dlon = (to.longitude - from.longitude) * kDegToRad;
    const double y = std::sin(dlon) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon);
    double theta = std::atan2(y, x);
    if (theta < 0) theta += kFullTurn;
    return theta;
}

namespace {

// A sine and cosine within 1e-8 of the true ones, from their series within a quarter turn of north:
// a few multiplications, where each of the library's calls costs as much as a hundred (asked for a
// late aircraft at every engine tick). None for angles beyond a million radians.
struct RoughSinCos {
    double sin = 0;
    double cos = 0;
};

// The series of sin x / x and of cos x in x^2, to the terms whose leftover is under 1e-8 for
// |x| <= pi/2 ((pi/2)^15 / 15! and (pi/2)^14 / 14!).
constexpr std::array<double, 7> kSinOverXTerms{1.0,          -1.0 / 6,        1.0 / 120,       -1.0 / 5040,
                                               1.0 / 362880, -1.0 / 39916800, 1.0 / 6227020800};
constexpr std::array<double, 7> kCosTerms{1.0,         -1.0 / 2,       1.0 / 24,       -1.0 / 720,
                                          1.0 / 40320, -1.0 / 3628800, 1.0 / 479001600};

double lf_series(const std::array<double, 7>& terms, double x2) {
    double sum = 0;
    for (auto term = terms.rbegin(); term != terms.rend(); ++term)
        sum = sum * x2 + *term;
    return sum;
}

double lf_cosSeries(double x) {
    return lf_series(kCosTerms, x * x);
}

std::optional<RoughSinCos> lf_roughSinCos(double rad) {
    constexpr double kLargestRad = 1e6;
    constexpr double kHalfTurn = kFullTurn / 2;
    if (!(std::fabs(rad) < kLargestRad)) return std::nullopt;
    const double turns = rad / kFullTurn;
    double x =
        rad - kFullTurn * static_cast<double>(static_cast<long long>(turns + (turns >= 0 ? 0.5 : -0.5)));
    // Within half a turn of north; the far side mirrors onto the near one, its cosine turned over.
    double cosSign = 1;
    if (x > kHalfTurn / 2) {
        x = kHalfTurn - x;
        cosSign = -1;
    } else if (x < -kHalfTurn / 2) {
        x = -kHalfTurn - x;
        cosSign = -1;
    }
    return RoughSinCos{x * lf_series(kSinOverXTerms, x * x), cosSign * lf_cosSeries(x)};
}

// The bearing's direction against the heading, exactly cos h (cos lat1 sin lat2 - sin lat1 cos lat2
// cos dlon) + sin h sin dlon cos lat2, is dlat cos h + dlon cos lat2 sin h to within
// |dlat|^3/6 + dlon^2/2 + |dlon|^3/6 (the sines' and the cosine's series); a margin of a millionth of
// the separation on top takes the rough sines' and cosines' error (under three hundred-millionths of
// it) and keeps clear of the exact bearing's own rounding. Points closer together than
// kNearestToldRad are left to the exact bearing.
constexpr double kNearestToldRad = 1e-8;
constexpr double kToldMarginShare = 1e-6;

}  // namespace

std::optional<bool> gf_surelyWithinQuarterTurn(Lalo from, double headingRad, Lalo to) {
    const double lat2 = to.latitude * kDegToRad;
    const double dlat = lat2 - from.latitude * kDegToRad;
    const double dlon = gf_normaliseLongitude(to.longitude - from.longitude) * kDegToRad;
    const double along = std::fabs(dlat) + std::fabs(dlon);
    const std::optional<RoughSinCos> heading = lf_roughSinCos(headingRad);
    if (!(along >= kNearestToldRad) || !heading || !(std::fabs(lat2) <= kFullTurn / 4)) return std::nullopt;
    const double eastRad = dlon * lf_cosSeries(lat2);
    const double dot = dlat * heading->cos + eastRad * heading->sin;
    const double error =
        std::fabs(dlat * dlat * dlat) / 6 + dlon * dlon / 2 + std::fabs(dlon * dlon * dlon) / 6;
    if (std::fabs(dot) <= error + kToldMarginShare * along) return std::nullopt;
    return dot > 0;
}

Lalo gf_destinationPoint(Lalo start, double bearingRad, double distanceFeet) {
    const double lat1 = start.latitude * kDegToRad;
    const double d = distanceFeet * kFeetToRad;
    const double lat2 =
        std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(bearingRad));
    double lon2 =
        start.longitude * kDegToRad + std::atan2(std::sin(bearingRad) * std::sin(d) * std::cos(lat1),
                                                 std::cos(d) - std::sin(lat1) * std::sin(lat2));
    lon2 = std::remainder(lon2, kFullTurn);
    return {lat2 * kRadToDeg, lon2 * kRadToDeg};
}

}  // namespace mrw
