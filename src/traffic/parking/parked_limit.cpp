/*
 * Enforces the parked limit from MainWindow::maxPark. It counts the active parked live aircraft
 * and the static aircraft that are active or being removed. Over the limit, it removes the
 * longest-parked live aircraft and the earliest-parked static aircraft from the sim.
 * lf_collectParkedLive gives the longest-first order that both the enforcement and
 * lf_removeLiveParkedAt rely on.
 */
#include "traffic/parking/parked_limit.h"

#include <algorithm>

#include <fmt/format.h>

#include "aircraft/aircraft_texts.h"
#include "config/parameter_catalogue.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/window_model.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/engine_lookups.h"
#include "traffic/parking/stand_use_learning.h"

namespace mrw {

namespace {

bool lf_activeParked(const LiveAc& aircraft) {
    return aircraft.simState == SimState::Active && aircraft.phase == FlightPhase::Parked;
}

int lf_weekOrder(WeekSlot slot) {
    // With weekdays counted from 1, the week order starts at 0: weekday 2, slot 3 gives 48 + 3 =
    // 51. The order does not wrap, so a slot late in the week ranks after an early one.
    return (slot.weekday - 1) * 48 + slot.slot;
}

void lf_enforceLiveMaxPark() REQUIRES(g_mainWorkerRole) {
    std::vector<ParkedLive> parked;
    lf_collectParkedLive(parked);
    if (parked.empty()) return;
    // The front of the list is the longest-parked live aircraft.
    LiveAc* aircraft = gf_liveAcOfHexid(parked.front().hexid);
    if (aircraft == nullptr || aircraft->simState != SimState::Active) return;
    gf_logLine(fmt::format("{:8}: {} live max park exceeded, removed", gf_standName(aircraft->standNumber),
                           aircraft->callsign));
    aircraft->removeAircraftFromSim();
}

void lf_enforceStaticMaxPark() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    const auto earliest =
        std::min_element(g_staticAcs.begin(), g_staticAcs.end(), [](const auto& a, const auto& b) {
            return lf_weekOrder(a.parkedSince) < lf_weekOrder(b.parkedSince);
        });
    // The earliest entry is taken among statics of any state, and nothing is removed when that one
    // is not Active.
    if (earliest == g_staticAcs.end() || earliest->simState != SimState::Active) return;
    gf_logLine(fmt::format("{:8}: {} static max park exceeded, removed", gf_standName(earliest->standNumber),
                           earliest->callsign));
    earliest->removeAircraftFromSim();
}

}  // namespace

void lf_collectParkedLive(std::vector<ParkedLive>& list) {
    gf_assertMainWorker();
    list.clear();
    list.reserve(128);
    const std::int64_t now = gf_wallClock100ns();
    for (const LiveAc& aircraft : g_liveAcs)
        if (lf_activeParked(aircraft))
            list.push_back({aircraft.hexid, (now - aircraft.parkedAt) / 10'000'000});
    // The sort is stable, so aircraft parked equally long keep their g_liveAcs order.
    std::stable_sort(list.begin(), list.end(), [](const ParkedLive& a, const ParkedLive& b) {
        return a.secondsParked > b.secondsParked;
    });
}

void lf_enforceMaxPark(bool extra) {
    gf_assertMainWorker();
    const auto p =
        static_cast<std::int32_t>(std::count_if(g_liveAcs.begin(), g_liveAcs.end(), lf_activeParked));
    const std::int32_t max = g_mainWindow().maxPark.load();
    // A limit of zero or below means no limit.
    if (max <= 0) return;
    const std::int32_t n = extra ? p + 1 : p;
    // n is counted before the live removal, so one call can remove both a live and a static
    // aircraft. With max 10, 10 parked live aircraft and extra, n is 11 and one live aircraft
    // goes; with 2 statics, 2 + 11 > 10 removes one static as well.
    if (!g_parameters().INITIAL_LOAD_ONLY.current && n > max) lf_enforceLiveMaxPark();
    const auto s =
        static_cast<std::int32_t>(std::count_if(g_staticAcs.begin(), g_staticAcs.end(), [](const auto& a) {
            // Statics still being removed count toward the limit.
            return a.simState == SimState::Active || a.simState == SimState::RemovingFromSim;
        }));
    if (s + n > max) lf_enforceStaticMaxPark();
}

void lf_removeLiveParkedAt(std::int32_t n) {
    gf_assertMainWorker();
    std::vector<ParkedLive> parked;
    lf_collectParkedLive(parked);
    // n is clamped to the range from 0 to the list size, so a negative n removes nothing.
    parked.resize(std::min(parked.size(), static_cast<std::size_t>(std::max(n, 0))));
    for (LiveAc& aircraft : g_liveAcs) {
        const bool chosen = std::any_of(parked.begin(), parked.end(), [&](const ParkedLive& entry) {
            return entry.hexid == aircraft.hexid;
        });
        if (!chosen) continue;
        gf_logLine(fmt::format("live parked {} at {} removed", gf_aircraftText(aircraft),
                               gf_standName(aircraft.standNumber)));
        aircraft.removeAircraftFromSim();
    }
}

}  // namespace mrw
