// The bank the records' own turn asks for. Each record is the middle of a circle through the records
// at least a few seconds either side of it (or the farthest there are), so that the positions' noise
// over a second does not read as a turn; what noise may still bend the circle is taken off its
// curvature.

#include "traffic/motion/records_turn.h"

#include <algorithm>
#include <cmath>

#include "traffic/model/air_path.h"
#include "traffic/model/category_performance.h"
#include "traffic/motion/motion_math.h"

namespace mrw {

namespace {

// The records read: no farther ahead than a way is laid, and a record this far at least from the middle
// one either side of it where there are such.
constexpr std::int32_t kTurnAheadTicks = 4500;
constexpr std::int32_t kChordTicks = 500;
// How far (metres) a record's position may bend the circle through it off the way flown: far less than
// the feed's worst position error (the record checks' 25 m), which a smooth turn does not show.
constexpr double kTurnNoiseM = 5;
// The way eases into and out of a turn, so that it turns harder than the circle at its middle: the
// tangent of the bank asked for is this much that of the circle.
constexpr double kEasingShare = 1.2;

bool lf_readable(const PositionSample& s) {
    return s.airborne && !s.stationary;
}

// The curvature (1/m) of the circle through a, b and c, less what noise in b's position may bend it.
double lf_curvature(const PositionSample& a, const PositionSample& b, const PositionSample& c, double& wayM) {
    const Lalo origin = gf_lalo(b);
    double ae = 0, an = 0, ce = 0, cn = 0;
    AirPath::offsetM(origin, gf_lalo(a), ae, an);
    AirPath::offsetM(origin, gf_lalo(c), ce, cn);
    const double ab = std::hypot(ae, an);
    const double bc = std::hypot(ce, cn);
    const double ac = std::hypot(ce - ae, cn - an);
    wayM = ab + bc;
    if (ab <= 0 || bc <= 0 || ac <= 0) return 0;
    const double twiceArea = std::fabs(ae * cn - an * ce);
    return std::max(2 * twiceArea / (ab * bc * ac) - 8 * kTurnNoiseM / (ac * ac), 0.0);
}

}  // namespace

double gf_recordsTurnBankRad(const SampleStream& samples, std::size_t from, double flownMps) {
    std::size_t end = from;
    while (end < samples.size() && lf_readable(samples[end]) &&
           samples[end].dueTick - samples[from].dueTick <= kTurnAheadTicks)
        ++end;
    double tangent = 0;
    std::size_t first = from;
    std::size_t last = from;
    for (std::size_t middle = from + 1; middle + 1 < end; ++middle) {
        const std::int32_t due = samples[middle].dueTick;
        while (first + 1 < middle && samples[first + 1].dueTick <= due - kChordTicks)
            ++first;
        last = std::max(last, middle + 1);
        while (last + 1 < end && samples[last].dueTick < due + kChordTicks)
            ++last;
        double wayM = 0;
        const double curvature = lf_curvature(samples[first], samples[middle], samples[last], wayM);
        const double ticks = samples[last].dueTick - samples[first].dueTick;
        if (curvature <= 0 || ticks <= 0) continue;
        const double mps = std::max(wayM / (ticks * kSecondsPerTick), flownMps);
        tangent = std::max(tangent, mps * mps * curvature / kGravityMps2);
    }
    return std::atan(kEasingShare * tangent);
}

}  // namespace mrw
