/*
 * Learns from each real parking which half-hours of which weekday a registration uses a stand, and
 * finds option callsigns for a live aircraft from those learned uses. lf_addRealStandOption
 * resolves the registration and the stand. lf_learn then either ignores the parking, marks the
 * current use as cpl, stretches an existing learned option back to now through lf_addStandOption,
 * or adds a fresh option. The weekday and half-hour are read once per learning call from
 * g_weekSlotNow, so one call works on a single slot throughout.
 */
#include "traffic/parking/stand_use_learning.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "aircraft/ac_category_record.h"
#include "aircraft/dbase_lookups.h"
#include "foundation/log.h"
#include "traffic/model/main_loop_state.h"
#include "traffic/model/park_stands.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// Half-hour slots per day, numbered 0 to 47; a week of seven days holds 336.
constexpr int kSlotsPerDay = 48;
constexpr int kSlotsPerWeek = 7 * kSlotsPerDay;

WeekdayHalfHour lf_pair(WeekSlot slot) {
    return {slot.weekday, slot.slot};
}

// A learned option has a nonzero sequence, origin 0 and real 1, and is for this weekday and
// registration; lf_learn grows only such options, while origin 1 ones can block learning.
bool lf_isLearnedReal(const StandOption& option, int weekday, const std::string& registration) {
    return option.sequence != 0 && option.day == weekday && option.registration == registration &&
           option.origin == 0 && option.real == 1;
}

StandOption* lf_option(Stand& stand, std::int32_t sequence) {
    const auto found = std::find_if(stand.options.begin(), stand.options.end(),
                                    [&](const StandOption& option) { return option.sequence == sequence; });
    return found == stand.options.end() ? nullptr : &*found;
}

// Scans down from slot 47, so the first set bit found is the latest half-hour used; an empty set
// gives nullopt, and lf_learn then learns nothing.
std::optional<int> lf_highestSlot(const HalfHourSet& halfHours) {
    for (int slot = kSlotsPerDay - 1; slot >= 0; --slot)
        if (halfHours.test(static_cast<std::size_t>(slot))) return slot;
    return std::nullopt;
}

// Longest gap, in half-hours, over which a new use still extends an earlier one: 12 for cargo, 8
// for wide bodies, 6 otherwise. lf_addStandOption refuses a gap of this size or more.
int lf_learningSpan(const LiveAc& aircraft) {
    if (aircraft.designation.isCargo != 0) return 12;
    return gf_acCategoryRecord(aircraft.category).wideBody ? 8 : 6;
}

void lf_markCpl(Stand& stand, std::int32_t sequence, bool cpl) {
    if (!cpl) return;
    if (StandOption* option = lf_option(stand, sequence)) option->cpl = true;
}

void lf_learn(Stand& stand, LiveAc& aircraft, const std::string& reg, WeekSlot now, bool cpl) {
    const auto s = static_cast<std::size_t>(now.slot);
    // A real origin 1 option for this registration and day that does not cover the current
    // half-hour means the stand is listed for it at another time, so nothing is learned.
    const bool listedElsewhen =
        std::any_of(stand.options.begin(), stand.options.end(), [&](const StandOption& o) {
            return o.sequence != 0 && o.day == now.weekday && o.registration == reg && o.origin == 1 &&
                   o.real == 1 && !o.halfHours.test(s);
        });
    if (listedElsewhen) return;
    const auto learned = std::find_if(stand.options.begin(), stand.options.end(), [&](const StandOption& o) {
        return lf_isLearnedReal(o, now.weekday, reg);
    });
    const auto addNew = [&] {
        stand.addOption(aircraft.designation, lf_pair(now), aircraft.callsign, reg, cpl);
    };
    // No learned option exists yet, so the use starts a new one.
    if (learned == stand.options.end()) return addNew();
    const bool seenNow = learned->halfHours.test(s);
    // A cpl option that does not cover now is never stretched; the use gets an option of its own.
    if (learned->cpl && !seenNow) return addNew();
    const std::int32_t sequence = learned->sequence;
    // The current half-hour is already covered, so only the cpl mark may change.
    if (seenNow) return lf_markCpl(stand, sequence, cpl);
    const auto last = lf_highestSlot(learned->halfHours);
    if (!last) return;
    // The option is looked up again by its sequence afterwards: adding one may move the list.
    if (lf_addStandOption(now, stand, sequence, {learned->day, *last}, aircraft, reg, cpl))
        gf_countRecordedUse();
    else
        addNew();
    // Runs after either branch, so a cpl use also marks the older option, which is found anew by
    // its sequence.
    lf_markCpl(stand, sequence, cpl);
}

}  // namespace

// The low 32 bits hold the weekday and the high 32 bits the half-hour slot, so both are read
// together in one atomic load.
WeekSlot gf_currentWeekSlot() {
    const auto packed = static_cast<std::uint64_t>(g_weekSlotNow.load());
    return {static_cast<std::int32_t>(packed & 0xFFFFFFFFu), static_cast<std::int32_t>(packed >> 32)};
}

std::string gf_standName(std::int32_t standNumber) {
    if (standNumber == 0) return "sid==0?";
    const Stand* stand = gf_findParkStand(standNumber);
    return stand == nullptr ? "sid==?" : stand->id;
}

// Only registrations found in the aircraft database are learned, after one trailing '_' is
// dropped; the found record also replaces the aircraft's designation. Modes 2 and 3 learn the use
// as cpl.
void lf_addRealStandOption(std::int32_t standNumber, LiveAc& aircraft, int mode) {
    std::string reg = aircraft.registration;
    if (reg.empty()) return;
    if (reg.back() == '_') reg.pop_back();
    const WeekSlot now = gf_currentWeekSlot();
    const auto listed = gf_findDbaseRecord(reg);
    if (!listed) return;
    aircraft.designation = *listed;
    Stand* stand = gf_findParkStand(standNumber);
    if (stand == nullptr) return;
    // An exception while learning is logged with the half-hour and goes no further, so it does not
    // reach the caller.
    try {
        lf_learn(*stand, aircraft, reg, now, mode == 2 || mode == 3);
    } catch (const std::exception& e) {
        gf_logError(fmt::format("{}: hh_now: {}, {}", "lf_addRealStandOption", now.slot, e.what()));
    }
}

// Stretches option sequence from lastUse up to now and returns true, or returns false when the
// caller should add a fresh option. Sequence 0, or lastUse equal to now, succeeds with no change.
bool lf_addStandOption(WeekSlot now, Stand& stand, std::int32_t sequence, WeekSlot lastUse, LiveAc& aircraft,
                       const std::string& registration, bool cpl) {
    if (sequence == 0 || lastUse == now) return true;
    // Gap in half-hours, wrapped across the week: from day 7 slot 46 to day 1 slot 2 it is 50 -
    // 382 = -332, plus 336 gives 4.
    int gap = (now.weekday * kSlotsPerDay + now.slot) - (lastUse.weekday * kSlotsPerDay + lastUse.slot);
    if (gap < 0) gap += kSlotsPerWeek;
    if (gap <= 0 || gap >= lf_learningSpan(aircraft)) return false;
    HalfHourList slots = gf_halfHoursBack(lf_pair(now), gap);
    // On the same day the half-hours join the existing option, whose callsign is then renewed if
    // that option still exists.
    if (now.weekday == lastUse.weekday) {
        stand.updateOptions(slots, sequence);
        if (lf_option(stand, sequence) != nullptr) stand.updateOptionCallsign(sequence, aircraft.callsign);
        return true;
    }
    // Across midnight a second option is added for today, the slots are spread over both options,
    // and each option gets the current callsign.
    const auto added =
        stand.addOption(aircraft.designation, lf_pair(now), aircraft.callsign, registration, cpl);
    if (!added) return false;
    stand.updateOptionsWrapped(slots, sequence, *added);
    stand.updateOptionCallsign(sequence, aircraft.callsign);
    stand.updateOptionCallsign(*added, aircraft.callsign);
    return true;
}

// Takes both callsigns from the first option, on any stand, that matches the aircraft's weekday
// and airline, has a second callsign, and uses a half-hour within k of now. Either of its
// callsigns must equal the aircraft's callsign, with or without one trailing '_'.
void lf_takeOptionCallsigns(WeekSlot now, LiveAc& aircraft) {
    const int k = gf_acCategoryRecord(aircraft.category).wideBody ? 14 : 10;
    // The window is clamped to the day: slot 5 with k = 10 spans slots 0 to 15 and never reaches
    // into the previous or next day.
    const int first = std::max(0, now.slot - k);
    const int last = std::min(kSlotsPerDay - 1, now.slot + k);
    const std::string& c = aircraft.callsign;
    std::string trimmed = c;
    if (!trimmed.empty() && trimmed.back() == '_') trimmed.pop_back();
    // A callsign that is empty or only '_' matches nothing, and no option callsign is set.
    if (trimmed.empty()) return;
    const auto inWindow = [&](const HalfHourSet& halfHours) {
        for (int slot = first; slot <= last; ++slot)
            if (halfHours.test(static_cast<std::size_t>(slot))) return true;
        return false;
    };
    for (const Stand& stand : g_parkStands) {
        for (const StandOption& option : stand.options) {
            if (option.sequence == 0 || option.day != now.weekday ||
                option.designation.airline != aircraft.designation.airline || option.secondCallsign.empty() ||
                !inWindow(option.halfHours))
                continue;
            if (option.callsign == c || option.callsign == trimmed || option.secondCallsign == c ||
                option.secondCallsign == trimmed) {
                aircraft.optionCallsign = option.callsign;
                aircraft.optionCallsign2 = option.secondCallsign;
                return;
            }
        }
    }
}

}  // namespace mrw
