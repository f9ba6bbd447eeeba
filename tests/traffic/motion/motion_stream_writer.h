#pragma once
// Generated record streams for the motion harness: one aircraft's records written as the feed hands
// them on, with the quirks real feeds show, and the checks every run of the harness makes.

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/lalo.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/motion/motion_world.h"

namespace mrw::test {

inline const Lalo kKlax{kKlaxLat, kKlaxLon};

// The point `nm` from `from` along the bearing.
Lalo gf_offset(Lalo from, double bearingDeg, double nm);
// A recorded position moved as its recording is moved from `from` to `to` (the same degrees apart).
Lalo gf_moved(Lalo at, Lalo from, Lalo to);

// Prints every broken property, and every exception the engine caught in an aircraft's update; a
// property test fails on the first of them.
void gf_expectNoFailures(const MotionWorld& world, const std::string& log);

// Writes the samples of one aircraft moving along legs of constant turn rate, acceleration and
// vertical rate, reported every 2 to 8 seconds with some noise.
class StreamWriter {
  public:
    StreamWriter(std::mt19937& random, std::vector<FedSample>& feed, std::uint32_t hexid, AcCategory category,
                 std::int32_t startTick, Lalo start, double headingDeg, double speedKt, double altitudeFt)
        : m_random(random),
          m_feed(feed),
          m_hexid(hexid),
          m_category(category),
          m_startTick(startTick),
          m_at(start),
          m_heading(headingDeg),
          m_speed(speedKt),
          m_altitude(altitudeFt) {}

    // Position jitter in metres while moving, speed jitter in knots, track jitter in degrees.
    void setNoise(double metres, double knots, double degrees) {
        m_noiseM = metres;
        m_noiseKt = knots;
        m_noiseDeg = degrees;
    }

    // Moves for `seconds`, turning at `turnDegPerS`, changing speed evenly to `toSpeedKt` and climbing
    // at `fpm`; at or below `groundFt` the aircraft reports altitude 0 (on the ground).
    void leg(double seconds, double turnDegPerS, double toSpeedKt, double fpm, double groundFt = 0) {
        constexpr double dt = 0.1;
        const double accel = (toSpeedKt - m_speed) / seconds;
        for (double t = 0; t < seconds; t += dt) {
            m_heading += turnDegPerS * dt;
            m_speed = std::max(m_speed + accel * dt, 0.0);
            m_altitude = std::max(m_altitude + fpm / 60 * dt, groundFt);
            m_at = gf_destinationPoint(m_at, m_heading * kRadPerDeg, m_speed * dt / 3600 * kFeetPerNm);
            m_time += dt;
            if (m_time >= m_nextReport)
                report(m_altitude <= groundFt || !m_rateReported ? 0 : fpm, m_altitude <= groundFt);
        }
    }

    // Stands still for `seconds`.
    void stand(double seconds, double groundFt = 0) {
        m_speed = 0;
        leg(seconds, 0, 0, 0, groundFt);
    }

    // Reports every `minSeconds` to `maxSeconds` (2 to 8 s unless set).
    void setReportPeriod(double minSeconds, double maxSeconds) {
        m_minPeriod = minSeconds;
        m_maxPeriod = maxSeconds;
    }

    // Reports from here on carry an ADS-B roll and a true heading `crabDeg` off the direction of
    // travel (a crab into a crosswind), or neither.
    void setCrab(std::optional<double> crabDeg) { m_crab = crabDeg; }

    // Reports from here on carry no vertical rate (0), as older feeds send them, or the rate flown.
    void setVerticalRateReported(bool reported) { m_rateReported = reported; }

    // Points the aircraft (its direction of travel) at once.
    void setHeading(double headingDeg) { m_heading = headingDeg; }

    // The next `count` reports repeat the last one with new times (a stale position resent).
    void setStaleReports(int count) { m_staleLeft = count; }

    // The next reports, one quirk each: a broken speed field, or a hand-over late by some seconds
    // (never after the report that follows it: the intake drops a record older than the last).
    struct Quirk {
        std::optional<double> speedKt;
        double lateSeconds = 0;
    };
    void setQuirks(std::vector<Quirk> quirks) { m_quirks.assign(quirks.begin(), quirks.end()); }
    static Quirk speed(double kt, double lateSeconds = 0) { return Quirk{kt, lateSeconds}; }
    static Quirk late(double seconds) { return Quirk{std::nullopt, seconds}; }

    // Reports from here on are taken as the feed takes records (below), or as they are written.
    void setAsTheFeedTakesThem(bool feedRules) { m_asTheFeedTakesThem = feedRules; }

    // Reports from here on carry track fields `degrees` off the direction of travel (a broken feed).
    void setTrackOffset(double degrees) { m_trackOffsetDeg = degrees; }

    // Reports from here on carry speed fields of `scale` times the speed flown (a broken feed).
    void setSpeedFieldScale(double scale) { m_speedFieldScale = scale; }

    // Moves the aircraft at once `nm` along the bearing (a spoofed position); its next report is a
    // second later.
    void jump(double bearingDeg, double nm) {
        m_at = gf_destinationPoint(m_at, bearingDeg * kRadPerDeg, nm * kFeetPerNm);
        m_nextReport = m_time + 1;
    }

    // While coasting the reports go on straight ahead from where the aircraft was when it began, at
    // its speed then (the feed's dead reckoning through a hole in its coverage), wherever it flies.
    void setCoasting(bool coasting) {
        m_coastFrom = coasting ? std::optional<Lalo>(m_at) : std::nullopt;
        m_coastStart = m_time;
        m_coastHeading = m_heading;
        m_coastSpeed = m_speed;
    }

    // Moves for `seconds` round a circle of `radiusM` on the right at the speed, level.
    void circle(double seconds, double radiusM) {
        leg(seconds, m_speed / (radiusM / kMetresPerNm * 3600) * kDegPerRad, m_speed, 0);
    }

  private:
    void report(double fpm, bool onGround);
    Lalo reportedPosition() const;

    std::mt19937& m_random;
    std::vector<FedSample>& m_feed;
    std::uint32_t m_hexid;
    AcCategory m_category;
    std::int32_t m_startTick;
    Lalo m_at;
    double m_heading, m_speed, m_altitude;
    double m_noiseM = 0, m_noiseKt = 0, m_noiseDeg = 0;
    double m_time = 0, m_nextReport = 0;
    double m_minPeriod = 2, m_maxPeriod = 8;
    std::optional<double> m_crab;
    bool m_rateReported = true;
    int m_staleLeft = 0;
    std::deque<Quirk> m_quirks;
    bool m_asTheFeedTakesThem = false;
    double m_trackOffsetDeg = 0;
    double m_speedFieldScale = 1;
    std::optional<Lalo> m_coastFrom;
    double m_coastStart = 0, m_coastHeading = 0, m_coastSpeed = 0;
};

}  // namespace mrw::test
