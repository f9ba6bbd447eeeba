#include "traffic/model/air_path.h"

#include <algorithm>
#include <cmath>

#include "traffic/motion/motion_math.h"

namespace mrw {

namespace {

// Metres per degree of latitude on the globe of the great-circle functions (a minute is a mile), and
// its reciprocal: a point of the way is turned into degrees by a multiplication, as below.
constexpr double kPathMetresPerDegree = 60 * kMetresPerNm;
constexpr double kPathDegreesPerMetre = 1 / kPathMetresPerDegree;

// The bounds of a step's stretch along a way (AirPath::advance).
constexpr double kLeastStretch = 0.5;
constexpr double kMostStretch = 2.0;

double lf_metresPerDegreeEast(double latitude) {
    return std::cos(latitude * kRadPerDeg) * kPathMetresPerDegree;
}

// The point a distance along a piece, in metres east and north of the way's origin: the integral of
// the direction of flight, by five-point Gauss-Legendre rule over stretches that turn by no more
// than a fifth of a radian (exact there far below a micrometre).
void lf_pointAlong(const AirPiece& piece, double alongM, double& eastM, double& northM) {
    static constexpr std::array<double, 5> kNodes{0.0, -0.5384693101056831, 0.5384693101056831,
                                                  -0.9061798459386640, 0.9061798459386640};
    static constexpr std::array<double, 5> kWeights{
        0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891, 0.2369268850561891};
    constexpr double kMostTurnRad = 0.2;
    eastM = piece.startEastM;
    northM = piece.startNorthM;
    if (alongM <= 0) return;
    const double turn = std::fabs(piece.curvature) * alongM + std::fabs(piece.slope) * alongM * alongM / 2;
    const int stretches = std::max(1, static_cast<int>(std::ceil(turn / kMostTurnRad)));
    const double length = alongM / stretches;
    for (int i = 0; i < stretches; ++i) {
        const double middle = (i + 0.5) * length;
        for (std::size_t n = 0; n < kNodes.size(); ++n) {
            const double heading = piece.headingAt(middle + kNodes[n] * length / 2);
            eastM += kWeights[n] * length / 2 * std::sin(heading);
            northM += kWeights[n] * length / 2 * std::cos(heading);
        }
    }
}

}  // namespace

AirPiece::AirPiece(double eastM, double northM, double heading, double curvatureInvM, double slopeInvM2,
                   double length)
    : startEastM(eastM),
      startNorthM(northM),
      startHeading(heading),
      startSin(std::sin(heading)),
      startCos(std::cos(heading)),
      curvature(curvatureInvM),
      slope(slopeInvM2),
      lengthM(length) {}

void AirPath::offsetM(Lalo origin, Lalo point, double& eastM, double& northM) {
    eastM = gf_wrapPi((point.longitude - origin.longitude) * kRadPerDeg) * kDegPerRad *
            lf_metresPerDegreeEast(origin.latitude);
    northM = (point.latitude - origin.latitude) * kPathMetresPerDegree;
}

AirPath AirPath::through(Lalo from, double headingRad, std::span<const AirKnot> knots, double legM,
                         double rollOutSlope) {
    AirPath path;
    if (knots.empty() || knots.size() > kMostKnots) return path;
    path.m_origin = from;
    path.m_degreesEastPerMetre = 1 / lf_metresPerDegreeEast(from.latitude);
    path.m_eastShrinkPerNorthM = std::tan(from.latitude * kRadPerDeg) / (kPathMetresPerDegree * kDegPerRad);
    path.m_legM = legM;
    path.m_pieces[0] = AirPiece(0.0, 0.0, headingRad, knots[0].curvature, 0.0, 0.0);
    path.m_pieceCount = 1;
    for (std::size_t i = 1; i < knots.size(); ++i) {
        const double length = knots[i].alongM - knots[i - 1].alongM;
        if (!(length > 0)) return AirPath{};
        const double slope = (knots[i].curvature - knots[i - 1].curvature) / length;
        if (i == 1) {
            path.m_pieces[0] = AirPiece(0.0, 0.0, headingRad, knots[0].curvature, slope, length);
        } else {
            path.append(knots[i - 1].curvature, slope, length);
        }
    }
    const double last = knots.back().curvature;
    if (last != 0 && rollOutSlope > 0)
        path.append(last, last > 0 ? -rollOutSlope : rollOutSlope, std::fabs(last) / rollOutSlope);
    path.append(0.0, 0.0, std::numeric_limits<double>::infinity());
    path.m_exists = true;
    path.enterPiece(0);
    return path;
}

void AirPath::append(double curvature, double slope, double lengthM) {
    const AirPiece& before = m_pieces[m_pieceCount - 1];
    double east = 0;
    double north = 0;
    lf_pointAlong(before, before.lengthM, east, north);
    m_pieces[m_pieceCount++] =
        AirPiece(east, north, before.headingAt(before.lengthM), curvature, slope, lengthM);
}

double AirPath::sharpestCurvature() const {
    // The curvature changes evenly along a piece: the largest lies at one of its ends on the leg.
    double sharpest = 0;
    double startM = 0;
    for (std::size_t i = 0; i < m_pieceCount && startM < m_legM; ++i) {
        const AirPiece& piece = m_pieces[i];
        const double endM = std::min(piece.lengthM, m_legM - startM);
        sharpest = std::max({sharpest, std::fabs(piece.curvature), std::fabs(piece.curvatureAt(endM))});
        startM += piece.lengthM;
    }
    return sharpest;
}

double AirPath::steepestSlope() const {
    double steepest = 0;
    double startM = 0;
    for (std::size_t i = 0; i < m_pieceCount && startM < m_legM; ++i) {
        steepest = std::max(steepest, std::fabs(m_pieces[i].slope));
        startM += m_pieces[i].lengthM;
    }
    return steepest;
}

const AirPiece& AirPath::pieceAt(double metres, double& alongM) const {
    std::size_t i = 0;
    while (i + 1 < m_pieceCount && metres > m_pieces[i].lengthM) {
        metres -= m_pieces[i].lengthM;
        ++i;
    }
    alongM = std::max(metres, 0.0);
    return m_pieces[i];
}

double AirPath::curvatureAt(double metres) const {
    double along = 0;
    return pieceAt(metres, along).curvatureAt(along);
}

void AirPath::positionAt(double metres, Lalo& position, double& headingRad) const {
    double along = 0;
    const AirPiece& piece = pieceAt(metres, along);
    double east = 0;
    double north = 0;
    lf_pointAlong(piece, along, east, north);
    headingRad = gf_wrap2pi(piece.headingAt(along));
    position.latitude = m_origin.latitude + north * kPathDegreesPerMetre;
    position.longitude = m_origin.longitude + east * m_degreesEastPerMetre;
}

Lalo AirPath::legEnd() const {
    Lalo end;
    double heading = 0;
    positionAt(m_legM, end, heading);
    return end;
}

void AirPath::enterPiece(std::size_t piece) {
    m_piece = piece;
    m_alongM = 0;
    const AirPiece& p = m_pieces[piece];
    m_eastM = p.startEastM;
    m_northM = p.startNorthM;
    m_dirEast = p.startSin;
    m_dirNorth = p.startCos;
}

void AirPath::advance(double groundM, Lalo& position, double& trackRad, double& turnedRad) {
    // The way's metres are the map's: a step over the ground takes more of them where a metre east
    // spans less, so that the speed flown stays the step's however far the way runs from its origin
    // (a way laid afresh at the next leg would otherwise change it at once). Within a few kilometres of
    // a pole the first order no longer holds: the stretch is kept within halving and doubling, so that
    // a step never runs backwards along the way.
    const double eastShrink = m_eastShrinkPerNorthM * m_northM;
    const double stretch = std::clamp(1 + eastShrink * m_dirEast * m_dirEast, kLeastStretch, kMostStretch);
    const double metres = groundM * stretch;
    flownM += metres;
    double turned = 0;
    double left = metres;
    while (left >= m_pieces[m_piece].lengthM - m_alongM) {
        // The rest of this piece, then the next from its own exact start, so no rounding carries over.
        const AirPiece& piece = m_pieces[m_piece];
        left -= piece.lengthM - m_alongM;
        turned += piece.headingAt(piece.lengthM) - piece.headingAt(m_alongM);
        enterPiece(m_piece + 1);
    }
    const AirPiece& piece = m_pieces[m_piece];
    // The step turns by its mean curvature; the change of curvature along it bends it a little to the
    // side of the change (by slope l^3 / 24).
    const double curvature = piece.curvatureAt(m_alongM);
    const double angle = left * (curvature + piece.slope * left / 2);
    const double toMiddle = left * (curvature / 2 + piece.slope * left / 8);
    // Worked out in locals and stored once: the position read back as a pair from two stores just
    // made waits until they have reached the cache.
    double dirEast = m_dirEast;
    double dirNorth = m_dirNorth;
    gf_turnDirection(dirEast, dirNorth, toMiddle);
    const double chord = left * gf_chordShare(angle);
    const double bend = piece.slope * left * left * left * (1.0 / 24);
    const double east = m_eastM + (dirEast * chord + dirNorth * bend);
    const double north = m_northM + (dirNorth * chord - dirEast * bend);
    gf_turnDirection(dirEast, dirNorth, angle - toMiddle);
    m_eastM = east;
    m_northM = north;
    m_dirEast = dirEast;
    m_dirNorth = dirNorth;
    m_alongM += left;
    turnedRad = turned + angle;
    trackRad = gf_wrap2pi(piece.headingAt(m_alongM));
    position.latitude = m_origin.latitude + north * kPathDegreesPerMetre;
    position.longitude = m_origin.longitude + east * m_degreesEastPerMetre;
}

}  // namespace mrw
