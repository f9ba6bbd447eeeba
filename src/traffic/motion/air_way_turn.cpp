#include "traffic/motion/air_way_turn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "foundation/geometry.h"
#include "traffic/model/angles_and_positions.h"
#include "traffic/motion/motion_math.h"

namespace mrw {

namespace {

// The turn that heads for the point is found by scanning the turns tried (lf_turnAt) in these steps
// for each unit of u, then halving the step it lies in this often.
constexpr int kScanSteps = 48;
constexpr int kHalvings = 30;
// A way whose leg ends farther than this from the point (metres) missed it.
constexpr double kReachedM = 5;
// A shorter roll-in than this (metres) is none: the knots must lie apart.
constexpr double kShortestRollM = 0.5;

// The way turning to one side: it rolls from the turn flown into a turn of `curvature` (signed), holds
// that for `holdM` and rolls out, each as fast as the aircraft may; the roll-out is the path's own.
struct TurnWay {
    Lalo here;
    double headingRad;
    double startCurvature;
    double slope;
    double curvature;
    double holdM;

    double rollInM() const { return std::max(std::fabs(curvature - startCurvature) / slope, kShortestRollM); }
    double rollOutM() const { return std::fabs(curvature) / slope; }
    // How far along the way it is straight again.
    double rolledOutM() const { return rollInM() + holdM + rollOutM(); }
    // The direction turned from the start to the end of the roll-out (radians: the knots' mean
    // curvatures over their stretches).
    double turnedRad() const {
        return (startCurvature + curvature) / 2 * rollInM() + curvature * (holdM + rollOutM() / 2);
    }

    AirPath path(double legM) const {
        const double in = rollInM();
        const std::array<AirKnot, 3> knots{{{0, startCurvature}, {in, curvature}, {in + holdM, curvature}}};
        return AirPath::through(here, headingRad, std::span(knots).first(holdM > 0 ? 3 : 2), legM, slope);
    }

    // The turn still to go once rolled out to head for the point (radians, positive while the point
    // lies farther round to the turn's side), and the straight line left to it.
    double toGo(Lalo point, double side, double& straightM) const {
        Lalo end;
        double heading = 0;
        path(0.0).positionAt(rolledOutM(), end, heading);
        straightM = gf_distanceNm(end, point) * kMetresPerNm;
        return side * gf_wrapPi(gf_bearingRad(end, point) - heading);
    }
};

// The turns tried, by one number u: up to 1 a turn rolled into and straight out of, its curvature
// growing to the hardest; beyond it the hardest held, for up to a circle at u = 2.
TurnWay lf_turnAt(TurnWay turn, double hardest, double side, double u) {
    turn.curvature = side * hardest * std::min(u, 1.0);
    turn.holdM = std::max(u - 1, 0.0) * 2 * kPi / hardest;
    return turn;
}

// The first turn after which the point lies dead ahead once rolled out: where the turn to go comes
// down through none as u grows (not where it jumps across half a circle), pinned by halving; none if
// there is none.
std::optional<TurnWay> lf_turnToHeadFor(const TurnWay& start, double hardest, double side, Lalo point) {
    double straightM = 0;
    double before = lf_turnAt(start, hardest, side, 0).toGo(point, side, straightM);
    for (int i = 1; i <= 2 * kScanSteps; ++i) {
        double low = static_cast<double>(i - 1) / kScanSteps;
        double high = static_cast<double>(i) / kScanSteps;
        const double now = lf_turnAt(start, hardest, side, high).toGo(point, side, straightM);
        if (before > 0 && now <= 0 && before - now < kPi) {
            for (int j = 0; j < kHalvings; ++j) {
                const double mid = (low + high) / 2;
                if (lf_turnAt(start, hardest, side, mid).toGo(point, side, straightM) > 0) {
                    low = mid;
                } else {
                    high = mid;
                }
            }
            return lf_turnAt(start, hardest, side, high);
        }
        before = now;
    }
    return std::nullopt;
}

}  // namespace

std::optional<AirPath> gf_turnToPoint(Lalo here, double headingRad, double startCurvature, Lalo point,
                                      const AirWayLimits& limits) {
    const double hardest = std::min(limits.curvatureNow, limits.curvature);
    if (!(hardest > 0) || !(limits.slope > 0)) return std::nullopt;
    const TurnWay start{here, headingRad, startCurvature, limits.slope, 0.0, 0.0};
    std::optional<AirPath> best;
    for (const double side : {1.0, -1.0}) {
        const std::optional<TurnWay> turn = lf_turnToHeadFor(start, hardest, side, point);
        if (!turn || std::fabs(turn->turnedRad()) > kPi) continue;
        double straightM = 0;
        turn->toGo(point, side, straightM);
        const double legM = turn->rolledOutM() + straightM;
        if (best && best->lengthM() <= legM) continue;
        AirPath way = turn->path(legM);
        if (gf_distanceNm(way.legEnd(), point) * kMetresPerNm <= kReachedM) best = way;
    }
    return best;
}

}  // namespace mrw
