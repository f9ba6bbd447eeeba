/*
 * Decides how many static aircraft the park airport gets, fills the parking plan for them, and
 * reports parked counts and average fit to the main window. lf_calculateStaticParking clears the
 * plan and review state, resets stand flags, excludes the user's stands, runs the mode searches,
 * then keeps only the best-fitting entries. Fit is counted in half hours over a 336-slot week that
 * wraps from Sunday back to Monday.
 */
#include "traffic/parking/parking_calculation.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>
#include <gsl/narrow>

#include "config/parameter_catalogue.h"
#include "config/traffic_range.h"
#include "foundation/log.h"
#include "foundation/text_helpers.h"
#include "foundation/time_texts.h"
#include "foundation/window_model.h"
#include "traffic/feed/traffic_reader.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/park_stands.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/parking/parking_controls.h"
#include "traffic/parking/parking_plan.h"
#include "traffic/parking/stand_lookup.h"
#include "traffic/parking/stand_use_learning.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// Seven days of 48 half hours; a negative difference across the week's end is wrapped by this
// amount.
constexpr int kWeekSlots = 336;

std::string_view lf_weekdayName(int weekday) {
    static constexpr std::string_view names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : "???";
}

void lf_excludeStandNamed(const std::string& name) {
    const auto stand = std::find_if(g_parkStands.begin(), g_parkStands.end(),
                                    [&name](const Stand& s) { return s.id == name; });
    if (stand != g_parkStands.end()) stand->excluded = true;
}

void lf_setAverageFit(std::atomic<float>& shown, float value) {
    // exchange returns the old value, so the info band is redrawn only when the shown average
    // really changes.
    if (shown.exchange(value) != value) gf_invalidateInfoBand();
}

int lf_weekSlotIndex(WeekSlot slot) {
    // Weekday is 1-based, so Monday slot 0 maps to 0 and Tuesday slot 3 to 48 + 3 = 51.
    return slot.weekday * 48 + slot.slot - 48;
}

// Half hours from the parked-since slot forward to now over the week.
int lf_fit(WeekSlot parkedSince, WeekSlot now) {
    // Example: parked Sunday slot 46 (index 334), now Monday slot 2 (index 2): 2 - 334 = -332,
    // plus 336 gives 4 half hours.
    int fit = lf_weekSlotIndex(now) - lf_weekSlotIndex(parkedSince);
    if (fit < 0) fit += kWeekSlots;
    return fit;
}

float lf_averageFitHours(int sum, int count) {
    // Mean half hours divided by two gives hours, plus half an hour: a sum of 6 over 2 aircraft
    // gives 1.5 + 0.5 = 2.0. No aircraft gives 0.
    return count == 0 ? 0.0F : static_cast<float>(sum) / static_cast<float>(2 * count) + 0.5F;
}

void lf_sortPlan(bool descending) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    std::stable_sort(g_parkingPlan.begin(), g_parkingPlan.end(),
                     [descending](const ParkingPlanEntry& a, const ParkingPlanEntry& b) {
                         return descending ? a.fitOffset > b.fitOffset : a.fitOffset < b.fitOffset;
                     });
}

}  // namespace

int lf_wantedStaticCount() {
    const auto& settings = g_parameters();
    MainWindow& window = g_mainWindow();
    const std::int32_t maxParkSel = settings.MAX_PARK_SEL.current.load();
    // A max park setting of zero or less switches static parking off and shows the plain parking
    // percentage.
    if (maxParkSel <= 0) {
        window.maxPark = 0;
        window.maxParkPercent = settings.parking_percentage.current.load();
        gf_invalidateInfoBand();
        return 0;
    }
    const std::int32_t custom = settings.CUSTOM_PARKING_PERCENTAGE.current.load();
    // A custom percentage of 0 or more overrides the parking percentage; a negative one falls back
    // to it.
    const std::int32_t percentage = custom >= 0 ? custom : settings.parking_percentage.current.load();
    const auto stands = static_cast<std::int64_t>(g_parkStands.size());
    // Fewer than 2 stands (even none), or fewer than 4 at under 50 percent, still yield 1;
    // otherwise 120 stands at 35 percent round to 42, and a max park of 30 then caps the result at
    // 30.
    const int count = stands < 2 || (stands < 4 && percentage < 50)
                          ? 1
                          : gsl::narrow<int>(std::llround(static_cast<double>(stands) * percentage / 100.0));
    const int result = std::min<int>(maxParkSel, count);
    window.maxPark = result;
    window.maxParkPercent = gf_percent(result, stands);
    gf_invalidateInfoBand();
    return result;
}

WeekSlot lf_logParkingDay() {
    const WeekSlot now = gf_currentWeekSlot();
    gf_logLine(fmt::format("\n{} (utc) It is day {} ({}), {:.1F} hours", gf_clockTimeOfDay(), now.weekday,
                           lf_weekdayName(now.weekday), gf_fitHoursOfIndex(now.slot)));
    return now;
}

void lf_excludeUserStand() {
    const std::string userStand = g_userStandName.get();
    if (!userStand.empty()) lf_excludeStandNamed(userStand);
    const UserAcData user = gf_userAcDataRecv();
    const std::string under = gf_standNameAt({user.latitude, user.longitude});
    if (!under.empty() && under != userStand) lf_excludeStandNamed(under);
}

void lf_calculateStaticParking() {
    gf_assertMainWorker();
    const WeekSlot slot = lf_logParkingDay();
    gf_disableParkingControls();
    g_parkingPlan.clear();
    g_staticReview.clear();
    g_liveParked.clear();
    MainWindow& window = g_mainWindow();
    lf_setAverageFit(window.averageFitLive, -1.0F);
    lf_setAverageFit(window.averageFitStatic, -1.0F);
    window.softParking = false;
    window.weekParking = false;
    lf_takeCollectedCallsigns();
    // Flags from the previous calculation are reset first, so the user's stands excluded next stay
    // excluded through the search.
    for (Stand& stand : g_parkStands)
        stand.planned = stand.excluded = stand.blocked = false;
    lf_excludeUserStand();

    const int wanted = lf_wantedStaticCount();
    // The plan was just cleared, so the search runs whenever at least one aircraft is wanted, with
    // no existing parked aircraft counted.
    if (wanted > static_cast<int>(g_parkingPlan.size())) lf_searchAllModes(slot, wanted, 0);
    // Sorting by ascending fit offset before truncating keeps the entries that fit now or most
    // recently and drops the worst.
    lf_sortPlan(false);
    if (static_cast<int>(g_parkingPlan.size()) > wanted)
        g_parkingPlan.resize(static_cast<std::size_t>(wanted));
    if (g_parkingPlan.empty()) {
        gf_logLine("no parking positions found");
        gf_enableParkingControls();
        return;
    }
    const auto& settings = g_parameters();
    gf_logLine(fmt::format("{} positions ({}% vs wanted {}%, with Max fit={:.1F} hours)\n",
                           g_parkingPlan.size(),
                           gf_percent(static_cast<std::int64_t>(g_parkingPlan.size()),
                                      static_cast<std::int64_t>(g_parkStands.size())),
                           settings.parking_percentage.current.load(), settings.MAX_FIT_FL.current.load()));
    // Descending order leaves the best fit at the back, where entries are taken from.
    lf_sortPlan(true);
}

std::uint64_t gf_countStaticParked(bool withAverage) {
    gf_assertMainWorker();
    const WeekSlot now = gf_currentWeekSlot();
    std::uint64_t count = 0;
    int sum = 0;
    for (const StaticAc& ac : g_staticAcs) {
        // Aircraft already being removed still count and add their fit.
        if (ac.simState != SimState::Active && ac.simState != SimState::RemovingFromSim) continue;
        ++count;
        sum += lf_fit(ac.parkedSince, now);
    }
    MainWindow& window = g_mainWindow();
    if (withAverage && !window.weekParking.load())
        lf_setAverageFit(window.averageFitStatic, lf_averageFitHours(sum, static_cast<int>(count)));
    return count;
}

std::uint64_t gf_countLiveParked(bool withAverage) {
    gf_assertMainWorker();
    const WeekSlot now = gf_currentWeekSlot();
    std::uint64_t count = 0;
    int sum = 0;
    for (const LiveAc& ac : g_liveAcs) {
        if (ac.phase != FlightPhase::Parked || ac.simState != SimState::Active) continue;
        ++count;
        // An aircraft with unknown parked-since weekday (0) adds to the count but no half hours to
        // the sum, lowering the average.
        if (ac.parkedSince.weekday > 0) sum += lf_fit(ac.parkedSince, now);
    }
    if (withAverage)
        lf_setAverageFit(g_mainWindow().averageFitLive, lf_averageFitHours(sum, static_cast<int>(count)));
    return count;
}

}  // namespace mrw
