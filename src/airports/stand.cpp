/*
 * Keeps a stand's uses (StandOption) and records new ones while running. addOption appends a use
 * for one weekday half hour and returns its sequence; updateOptionCallsign, updateOptions and
 * updateOptionsWrapped later find that use by sequence to add callsigns and earlier half hours.
 * gf_halfHoursBack lists those half hours newest first. Each recorded use bumps g_optionCount and
 * repaints the status band when the window model's count differs.
 */
#include "airports/stand.h"

#include <stdexcept>

#include <fmt/format.h>

#include "aircraft/ac_category_record.h"
#include "aircraft/dbase_lookups.h"
#include "airports/park_airport_data.h"
#include "foundation/log.h"
#include "foundation/window_model.h"

namespace mrw {

namespace {

// Only one underscore goes: "AB1__" becomes "AB1_".
void lf_dropTrailingUnderscore(std::string& callsign) {
    if (!callsign.empty() && callsign.back() == '_') callsign.pop_back();
}

StandOption* lf_findOption(std::vector<StandOption>& options, std::int32_t sequence) {
    for (auto& option : options) {
        if (option.sequence == sequence) return &option;
    }
    return nullptr;
}

// Sets the slot's bit; std::bitset throws std::out_of_range for a slot outside
// 0 to 47 (negative slots wrap to huge positions and are refused the same way).
void lf_setSlot(HalfHourSet& set, int slot) {
    set.set(static_cast<std::size_t>(slot));
}

}  // namespace

// g_optionCount grows by one on each call. The window model's atomic updatesCount follows it, and
// the status band is invalidated only when the stored count differed.
void gf_countRecordedUse() {
    ++g_optionCount;
    auto& window = g_mainWindow();
    if (window.updatesCount.load() == g_optionCount) return;
    window.updatesCount.store(g_optionCount);
    gf_invalidateStatusBand();
}

// The heading is kept in radians, and the radius is converted from metres to nautical miles by
// kNmPerMetre.
Stand::Stand(std::vector<StandOption> options, std::string id, double latitude, double longitude,
             double headingRad, double radiusMetres, std::int16_t type, bool cargo, bool ramp, bool heli)
    : options(std::move(options)),
      id(std::move(id)),
      latitude(latitude),
      longitude(longitude),
      heading(headingRad),
      radius(radiusMetres * kNmPerMetre),
      type(type),
      cargo(cargo),
      ramp(ramp),
      heli(heli) {
    // Room for eight overlapping stands before the list reallocates.
    overlaps.reserve(8);
}

// A type outside the simulator's, or a value that is no category, fits nothing.
bool Stand::acceptsClass(AcCategory category) const {
    if (type < 0 || type >= kParkingTypeCount || !gf_isAcCategory(category)) return false;
    // Tests bit `type` of the category's parkingTypes mask: with the mask 0b0101, type 2 fits and
    // type 1 does not.
    return ((gf_acCategoryRecord(category).parkingTypes >> type) & 1U) != 0;
}

std::optional<std::int32_t> Stand::addOption(AcDesignation designation, WeekdayHalfHour slot,
                                             std::string callsign, std::string registration, bool cpl) {
    // A use without a registration is not recorded; an empty callsign is allowed.
    if (registration.empty()) return std::nullopt;
    lf_dropTrailingUnderscore(callsign);
    HalfHourSet halfHours;
    if (slot.second < 0 || slot.second >= static_cast<int>(halfHours.size())) {
        throw std::out_of_range(fmt::format("half hour {} outside 0 to 47", slot.second));
    }
    lf_setSlot(halfHours, slot.second);
    // Sequences start at 1 while uses are only appended: a stand with three uses gives the new one
    // 4.
    const auto sequence = static_cast<std::int32_t>(options.size() + 1);
    // A designation not from the database is replaced by the database record for the registration,
    // when there is one.
    if (designation.fromDbase == 0) {
        if (auto listed = gf_findDbaseRecord(registration)) designation = *listed;
    }
    // Only a use with the same registration and weekday, whose half hours are exactly this one
    // slot, counts as a duplicate. A duplicate adds nothing and returns no sequence.
    for (const auto& option : options) {
        if (option.registration == registration && option.day == slot.first &&
            option.halfHours == halfHours) {
            return std::nullopt;
        }
    }
    options.push_back(StandOption{designation,
                                  std::move(registration),
                                  std::move(callsign),
                                  {},
                                  halfHours,
                                  sequence,
                                  slot.first,
                                  0,
                                  1,
                                  cpl});
    gf_countRecordedUse();
    return sequence;
}

void Stand::updateOptionCallsign(std::int32_t sequence, std::string callsign) {
    lf_dropTrailingUnderscore(callsign);
    // An empty callsign changes nothing, and so does one that was only "_". The inactive sequence
    // 0 also changes nothing.
    if (callsign.empty() || sequence == 0) return;
    StandOption* option = lf_findOption(options, sequence);
    if (option == nullptr) return;
    // The first callsign fills callsign. A later different one goes to secondCallsign and replaces
    // any earlier second one: with "ABC" and "DEF" kept, "GHI" replaces "DEF".
    if (option->callsign.empty()) {
        option->callsign = std::move(callsign);
    } else if (callsign != option->callsign &&
               (option->secondCallsign.empty() || callsign != option->secondCallsign)) {
        option->secondCallsign = std::move(callsign);
    }
}

bool Stand::updateOptions(HalfHourList& slots, std::int32_t sequence) {
    StandOption* option = lf_findOption(options, sequence);
    if (option == nullptr) return false;
    try {
        // Slots are taken from the back. On a bad slot, the ones already set stay set and the bad
        // slot stays in the list.
        while (!slots.empty()) {
            lf_setSlot(option->halfHours, slots.back());
            slots.pop_back();
        }
    } catch (const std::out_of_range& e) {
        gf_logError(fmt::format("{} exception:{}", "updateOptions", e.what()));
        return false;
    }
    return true;
}

bool Stand::updateOptionsWrapped(HalfHourList& slots, std::int32_t firstSequence,
                                 std::int32_t secondSequence) {
    StandOption* yesterday = lf_findOption(options, firstSequence);
    if (yesterday == nullptr) return false;
    try {
        // A list whose oldest slot is 0 began at midnight: yesterday gets nothing.
        if (!slots.empty() && slots.back() != 0) {
            // Slots come newest first, so the back is the oldest. From [1, 0, 47, 46], yesterday
            // gets 46 and 47, and the loop stops after 47. A list without 47 goes to yesterday
            // entirely.
            while (!slots.empty()) {
                const int slot = slots.back();
                lf_setSlot(yesterday->halfHours, slot);
                slots.pop_back();
                if (slot == 47) break;
            }
        }
        StandOption* today = lf_findOption(options, secondSequence);
        // Yesterday's half hours are already set when today's use is not found.
        if (today == nullptr) return false;
        // The current half hour stays in the list: today's use holds it already.
        while (slots.size() >= 2) {
            lf_setSlot(today->halfHours, slots.back());
            slots.pop_back();
        }
    } catch (const std::out_of_range& e) {
        gf_logError(fmt::format("{} exception:{}", "updateOptionsWrapped", e.what()));
        return false;
    }
    return true;
}

HalfHourList gf_halfHoursBack(WeekdayHalfHour slot, int count) {
    HalfHourList slots;
    slots.reserve(12);
    gf_appendHalfHoursBack(slots, count, slot);
    return slots;
}

// Appends count slots from slot.second backwards, wrapping 0 to 47: slot 1 with count 4 gives 1,
// 0, 47, 46. The weekday is not used, and a count of 0 or less adds nothing.
void gf_appendHalfHoursBack(HalfHourList& slots, int count, WeekdayHalfHour slot) {
    int halfHour = slot.second;
    for (int i = 0; i < count; ++i) {
        slots.push_back(halfHour);
        halfHour = halfHour == 0 ? 47 : halfHour - 1;
    }
}

}  // namespace mrw
