/*
 * Turns RealTraffic reports into live aircraft records. A report for a known hexid is thinned out
 * and filtered by state and altitude before the record takes its sample. A report for an unknown
 * hexid is checked for duplicates, the database designation, the model, the category and the
 * altitude before a new record is appended and indexed.
 */
#include "traffic/engine/traffic_intake.h"

#include <algorithm>
#include <cmath>

#include "aircraft/ac_category.h"
#include "aircraft/code_tables.h"
#include "aircraft/dbase_lookups.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/category_wanted.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/engine_lookups.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// 450 m and 20 m in nautical miles, the distances used to thin out straight-moving samples.
constexpr double k450mInNm = 0.2429805615550756;
constexpr double k20mInNm = 0.010799136069114472;

double lf_parkElevationFt() REQUIRES(g_mainWorkerRole) {
    // With no park airport the elevation is -1000 ft. No altitude above 0 lies within 120 ft of
    // it, so nothing is filtered.
    return g_parkAirport.code.empty() ? -1000.0 : static_cast<double>(g_parkAirport.altitude);
}

// Below 10000 ft and within 120 ft of the park airport: a low aircraft the park airport's own
// traffic already covers.
bool lf_nearParkElevation(double altitudeFt) REQUIRES(g_mainWorkerRole) {
    return altitudeFt > 0.0 && altitudeFt < 10000.0 && std::abs(altitudeFt - lf_parkElevationFt()) <= 120.0;
}

// True drops the report. Reports 1 s or less after the last are dropped, as are tenfold speed
// jumps either way and jumps between 5 kt or less and 80 kt or more. While streamEndState is above
// 0 nothing else is dropped.
bool lf_tooCloseToLast(const LiveAc& aircraft, const TrafficReport& report) {
    const PositionSample& last = aircraft.samples.back();
    const double t = report.reportTime - aircraft.lastReportTime;
    const double v = report.sample.groundSpeedKt;
    const double w = last.groundSpeedKt;
    if (report.reportTime == aircraft.lastReportTime || t <= 1.0) return true;
    if (w > 5.0 && v >= 10.0 * w) return true;
    if (v > 5.0 && w >= 10.0 * v) return true;
    if (w <= 5.0 && v >= 80.0) return true;
    if (v <= 5.0 && w >= 80.0) return true;
    if (aircraft.streamEndState > 0) return false;
    const double d = std::abs(report.sample.trackDeg - last.trackDeg);
    // Fast straight flight keeps a sample only once it has moved about 450 m. At 300 kt that is
    // 0.243 / (300 / 3600) = 2.9 s. Slow straight taxi waits for 20 m, capped at 15 s, so 10 kt
    // gives 3.9 s and a standstill 15 s.
    if (report.sample.airborne && v > 120.0 && d <= 1.0) return t <= k450mInNm / (v / 3600.0);
    if (!report.sample.airborne && v <= 30.0 && d <= 2.0) {
        const double m = v == 0.0 ? 15.0 : std::min(k20mInNm / (v / 3600.0), 15.0);
        return t <= m;
    }
    return false;
}

bool lf_sameAircraftUnderOtherHexid(const TrafficReport& report) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    // An empty callsign never matches, so such a report is never taken as a duplicate.
    if (report.identity.callsign.empty()) return false;
    return std::any_of(g_liveAcs.begin(), g_liveAcs.end(), [&](const LiveAc& ac) {
        return ac.callsign == report.identity.callsign &&
               ac.designation.model == report.identity.designation.model;
    });
}

}  // namespace

void lf_takeTrafficReport(TrafficReport& report) {
    gf_assertMainWorker();
    LiveAc* aircraft = gf_liveAcOfHexid(report.hexid);
    if (aircraft == nullptr) {
        if (!lf_sameAircraftUnderOtherHexid(report)) lf_checkNewModel(report);
        return;
    }
    if (aircraft->simState == SimState::LiveryRespawn || aircraft->simState == SimState::RemovingFromSim)
        return;
    if (!aircraft->samples.empty() && lf_tooCloseToLast(*aircraft, report)) return;
    // A buffered aircraft skips low reports near the park airport, the same altitude test that
    // stops new aircraft.
    if (aircraft->simState == SimState::Buffer && lf_nearParkElevation(report.sample.altitudeFt)) return;
    if (!aircraft->respawnOnChange(report)) return;
    aircraft->takeRecord(report.sample, report.reportTime);
}

void lf_checkNewModel(TrafficReport& report) {
    // A registration found in the database overrides the reported designation before the model
    // check.
    if (const auto listed = gf_findDbaseRecord(report.identity.registration))
        report.identity.designation = *listed;
    if (!gf_isKnownModel(g_modelCodes().text(report.identity.designation.model))) return;
    lf_newLiveAc(report);
}

void lf_newLiveAc(TrafficReport& report) {
    gf_assertMainWorker();
    const AcCategory category =
        gf_acCategory(gf_modelIndex(g_modelCodes().text(report.identity.designation.model)));
    if (!gf_categoryWanted(category)) return;
    if (lf_nearParkElevation(report.sample.altitudeFt)) return;
    report.identity.optionCallsign = report.identity.callsign;
    report.identity.optionCallsign2.clear();
    report.identity.optionCallsignsTaken = false;
    AcProfile profile = gf_makeAcProfile(report.identity);
    profile.hexid = report.hexid;
    profile.turnStep = profile.turnRatePerTick;
    const CategoryPerformance& performance = gf_categoryPerformance(profile.category);
    // Converts feet per minute to feet per tick. For example, 3000 fpm at 20 ticks per second
    // would give 2.5 ft per tick.
    profile.maxVerticalStepFt = performance.maxVerticalSpeedFpm / (60 * kEngineTicksPerSecond);
    profile.manoeuvreSpeedKt = performance.manoeuvreSpeedKt;
    g_liveAcs.emplace_back(report.sample, std::move(profile), report.reportTime);
    gf_indexAppendedLiveAc();
}

}  // namespace mrw
