#pragma once
// Angle wraps and the positions of the records, shared by the sub-floors that move aircraft and those
// that check where they are (the motion's own helpers: traffic/motion/motion_math.h).

#include <cmath>

#include "foundation/lalo.h"
#include "traffic/model/aircraft_records.h"

namespace mrw {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kFeetPerNm = 6076.11549;

// An angle in [0, 2 pi): fmod, a negative rest plus 2 pi, a rest rounded up to 2 pi becomes 0.
// Inline, as the two below: every aircraft calls them several times a tick.
inline double gf_wrap2pi(double radians) {
    constexpr double kFullTurn = 2 * kPi;
    constexpr double kLargest = 6.283185307178586;  // above it, a rest rounded up to 2 pi
    // Most angles are in the turn already: one range test returns them as they are.
    if (radians >= 0 && radians <= kLargest) return radians;
    // fmod returns an angle within one turn either way as it is: most angles skip its cost.
    double r = std::fabs(radians) < kFullTurn ? radians : std::fmod(radians, kFullTurn);
    if (r < 0) r += kFullTurn;
    if (r > kLargest) r = 0;
    return r;
}
// An angle in [-pi, pi].
inline double gf_wrapPi(double radians) {
    const double r = gf_wrap2pi(radians);
    return r > kPi ? r - 2 * kPi : r;
}

inline Lalo gf_lalo(const PositionSample& sample) {
    return {sample.lat, sample.lon};
}
inline Lalo gf_lalo(const SimPosition& position) {
    return {position.lat, position.lon};
}

}  // namespace mrw
