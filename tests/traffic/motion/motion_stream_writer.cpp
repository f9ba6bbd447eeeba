/*
 * Writes one aircraft's records into a shared feed vector and provides the small geometry and
 * failure helpers the motion tests use. StreamWriter's leg() advances the aircraft in 0.1 s steps
 * and calls report() once the time reaches m_nextReport. report() turns the current state into at
 * most one FedSample. Every period, jitter and noise value is drawn from the one shared random
 * engine, so the order of the calls fixes the whole stream.
 */
#include "traffic/motion/motion_stream_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "traffic/feed/traffic_record_checks.h"
#include "traffic/parking/static_parking.h"

namespace mrw::test {

// gf_destinationPoint takes radians and feet, so the degrees and nautical miles are converted
// here.
Lalo gf_offset(Lalo from, double bearingDeg, double nm) {
    return gf_destinationPoint(from, bearingDeg * kRadPerDeg, nm * kFeetPerNm);
}

// This is a plain shift by the difference in degrees, not a great-circle move: a point at latitude
// 34.0, moved from 33.9 to 35.9, ends at 36.0.
Lalo gf_moved(Lalo at, Lalo from, Lalo to) {
    return {at.latitude - from.latitude + to.latitude, at.longitude - from.longitude + to.longitude};
}

void gf_expectNoFailures(const MotionWorld& world, const std::string& log) {
    for (const std::string& failure : world.failures())
        ADD_FAILURE() << failure;
    // Each search starts one character past the last match, so the same match is not reported
    // twice. A match with no newline after it is reported up to the end of the log.
    for (std::size_t at = log.find("updateLiveAc: "); at != std::string::npos;
         at = log.find("updateLiveAc: ", at + 1)) {
        ADD_FAILURE() << log.substr(at, log.find('\n', at) - at);
    }
}

// Where the feed puts the aircraft: where it is, or while coasting straight on from where it began.
Lalo StreamWriter::reportedPosition() const {
    if (!m_coastFrom) return m_at;
    // Distance is speed times elapsed seconds over 3600: 120 kt coasting for 30 s gives 1 nm.
    const double nm = m_coastSpeed * (m_time - m_coastStart) / 3600;
    return gf_destinationPoint(*m_coastFrom, m_coastHeading * kRadPerDeg, nm * kFeetPerNm);
}

void StreamWriter::report(double fpm, bool onGround) {
    // Seconds become ticks of 0.01 s: at m_time 2.35 with a start tick of 1000 the tick is 1235.
    const std::int32_t tick = m_startTick + static_cast<std::int32_t>(std::lround(m_time * 100));
    std::uniform_real_distribution<double> period(m_minPeriod, m_maxPeriod);
    // A repeat is written only when the feed's last entry is this aircraft's; otherwise the count
    // stays and a fresh record is written.
    if (m_staleLeft > 0 && !m_feed.empty() && m_feed.back().hexid == m_hexid) {
        --m_staleLeft;
        FedSample stale = m_feed.back();
        stale.tick = tick;
        m_feed.push_back(stale);
        m_nextReport = m_time + period(m_random);
        return;
    }
    std::uniform_real_distribution<double> unit(-1, 1);
    // The jitter's size and its bearing (0 to 2 pi) come from separate draws. An aircraft at or
    // below 1 kt gets none.
    const double jitterM = m_speed > 1 ? m_noiseM * std::fabs(unit(m_random)) : 0;
    const Lalo at = gf_destinationPoint(reportedPosition(), (unit(m_random) + 1) * kPi,
                                        jitterM / kMetresPerNm * kFeetPerNm);
    FedSample fed;
    fed.tick = tick;
    fed.hexid = m_hexid;
    fed.category = m_category;
    fed.callsign = "T" + std::to_string(m_hexid);
    // Noise can't push the speed below 0, and the scale applies after the noise.
    double speed = m_speed > 1 ? std::max(0.0, m_speed + unit(m_random) * m_noiseKt) * m_speedFieldScale : 0;
    Quirk quirk;
    // A quirk is used up even when the record is then dropped under the feed's ground rules below.
    if (!m_quirks.empty()) {
        quirk = m_quirks.front();
        m_quirks.pop_front();
    }
    if (quirk.speedKt) speed = *quirk.speedKt;
    if (m_asTheFeedTakesThem) {
        // At taxi speed a record is on the ground unless it lies well above the park airport near it,
        // and on the ground it is kept only near the park airport.
        const bool nearPark = gf_distanceNm(at, g_parkAirport.lalo()) <= kFeedGroundRadiusNm;
        if (gf_taxiingAt(m_altitude, speed, nearPark ? std::optional(kKlaxElevationFt) : std::nullopt))
            onGround = true;
        // A dropped record still sets the next report time but adds nothing to the feed.
        if (onGround && !nearPark) {
            m_nextReport = m_time + period(m_random);
            return;
        }
    }
    fed.sample = gf_sample(at.latitude, at.longitude, 0, speed, onGround ? 0 : m_altitude, fpm);
    const double headingDeg = (m_coastFrom ? m_coastHeading : m_heading) + m_trackOffsetDeg;
    // Noise is added in degrees before the track is wrapped.
    fed.sample.trackDeg = gf_wrap2pi((headingDeg + unit(m_random) * m_noiseDeg) * kRadPerDeg) * kDegPerRad;
    if (m_crab) {
        fed.sample.headingFromAdsb = true;
        fed.sample.rollRad = 0.0;
        fed.sample.headingRad = gf_wrap2pi((m_heading + *m_crab) * kRadPerDeg);
    }
    m_nextReport = m_time + period(m_random);
    // Lateness is capped at half a second before the next report: a 5 s quirk with the next report
    // 3 s away gives 2.5 s, that is 250 ticks.
    const double lateSeconds = std::min(quirk.lateSeconds, m_nextReport - m_time - 0.5);
    fed.lateTicks = static_cast<std::int32_t>(std::lround(std::max(lateSeconds, 0.0) * 100));
    fed.tick += fed.lateTicks;
    m_feed.push_back(fed);
}

}  // namespace mrw::test
