/*
 * Plans parked aircraft for one week slot by walking the stands and choosing, per stand, one of
 * its uses (options) that is active at the target half hour. lf_searchAllModes runs up to four
 * modes (real or soft uses, today only or any weekday) while the plan stays short of the target.
 * Each mode calls lf_findParkingPositions, which widens the fit offset step by step and runs one
 * lf_searchStands pass per offset. SearchScope is counted: the outermost scope builds
 * g_searchIndex and the last one to close clears it, so nested calls share one set of lookups.
 * Candidates are noted in the index as soon as they are taken, and uses found already taken go
 * into g_skippedUses.
 */
#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "aircraft/code_tables.h"
#include "aircraft/wingspans.h"
#include "config/parameter_catalogue.h"
#include "config/random_helpers.h"
#include "config/traffic_range.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "foundation/text_helpers.h"
#include "foundation/window_model.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/park_stands.h"
#include "traffic/parking/parking_calculation.h"
#include "traffic/parking/stand_search_internal.h"
#include "traffic/parking/stand_use_learning.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// Half hours of a day, indexed 0 to 47, so a day's half hours fit in one 64-bit mask.
constexpr int kHalfHoursPerDay = 48;
// Weekdays are numbered 1 to 7; index 0 of a StandHalfHours row is the any-day mask.
constexpr int kWeekdays = 7;

// Texts with a count each; the empty text is never counted, so it never matches.
class NameCounts {
  public:
    void add(const std::string& name) {
        if (!name.empty()) ++m_counts[name];
    }
    // The entry is erased when its count reaches zero, so contains turns false. A name added twice
    // and removed once is still contained, and removing a name that was never added does nothing.
    void remove(const std::string& name) {
        const auto found = m_counts.find(name);
        if (found != m_counts.end() && --found->second == 0) m_counts.erase(found);
    }
    bool contains(const std::string& name) const { return !name.empty() && m_counts.contains(name); }
    void clear() { m_counts.clear(); }

  private:
    std::unordered_map<std::string, int> m_counts;
};

// Position and half wingspan of a static aircraft, which matches measures against a use's own half
// span.
struct StaticOnStand {
    Lalo position;
    double halfSpanNm = 0.0;
};

// [real flag][weekday 1 to 7, 0 for any day]: the half hours of the stand's active uses.
using StandHalfHours = std::array<std::array<std::uint64_t, kWeekdays + 1>, 2>;

// What a search looks up again and again, built once when it begins. The half hours are a superset
// while the search passes uses over; every use is still tested in full.
struct SearchIndex {
    // Number of open SearchScopes. At 0 the index is empty and lookups fall back to scanning the
    // global lists.
    int depth = 0;
    std::vector<StandHalfHours> halfHours;                   // by position in g_parkStands
    // Sized from the number of the last stand in g_parkStands plus one, so it is indexed by stand
    // number directly; statics on higher numbers are left out.
    std::vector<std::optional<StaticOnStand>> activeStatic;  // by stand number: the first active one
    NameCounts plannedRegistrations;                         // plan entries and this search's candidates
    NameCounts plannedCallsigns;                             // their use callsigns
    std::unordered_set<std::string> staticCallsigns;         // use callsigns of the static aircraft
    std::unordered_set<std::string> staticRegistrations;
    std::unordered_set<std::string> liveParkedCallsigns;
};

SearchIndex g_searchIndex GUARDED_BY(g_mainWorkerRole);

// Stand number in the high 32 bits and option position in the low bits; the number passes through
// uint32 so a negative value does not sign-extend. Example: stand 12, position 3 gives
// 0x0000000C00000003.
std::uint64_t lf_useKey(std::int32_t standNumber, std::size_t position) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(standNumber)) << 32) | position;
}

bool lf_isSkipped(const Stand& stand, std::size_t position) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    return !g_skippedUses.empty() && g_skippedUses.contains(lf_useKey(stand.number, position));
}

bool lf_inSet(const std::unordered_set<std::string>& set, const std::string& name) {
    return !name.empty() && set.contains(name);
}

// Empty registrations or callsigns are ignored by NameCounts, so they never count as planned.
void lf_notePlanned(const ParkingPlanEntry& entry) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    g_searchIndex.plannedRegistrations.add(entry.registration);
    g_searchIndex.plannedCallsigns.add(entry.optionCallsign);
}

void lf_forgetPlanned(const ParkingPlanEntry& entry) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    g_searchIndex.plannedRegistrations.remove(entry.registration);
    g_searchIndex.plannedCallsigns.remove(entry.optionCallsign);
}

// Pops `count` entries from the end of g_parkingPlan, forgetting each in the index first; the
// caller keeps `count` within the plan's size.
void lf_dropPlanBack(std::size_t count) REQUIRES(g_mainWorkerRole) {
    for (std::size_t i = 0; i < count; ++i) {
        gf_assertMainWorker();
        lf_forgetPlanned(g_parkingPlan.back());
        g_parkingPlan.pop_back();
    }
}

// For each stand, ORs the half-hour bits of its active uses into [real][0] and [real][day].
// Example: a real use on day 3 at half hours 16 and 17 adds 0x30000 to both [1][0] and [1][3].
void lf_buildSearchIndex() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    SearchIndex& index = g_searchIndex;
    index.halfHours.assign(g_parkStands.size(), {});
    for (std::size_t i = 0; i < g_parkStands.size(); ++i) {
        const Stand& stand = g_parkStands[i];
        for (std::size_t k = 0; k < stand.options.size(); ++k) {
            const StandOption& use = stand.options[k];
            // Sequence 0 marks an inactive use; matches rejects these too.
            if (use.sequence == 0 || lf_isSkipped(stand, k)) continue;
            auto& byDay = index.halfHours[i][use.real != 0 ? 1 : 0];
            const std::uint64_t bits = use.halfHours.to_ullong();
            byDay[0] |= bits;
            // A day outside 1 to 7 goes only into the any-day mask.
            if (use.day >= 1 && use.day <= kWeekdays) byDay[static_cast<std::size_t>(use.day)] |= bits;
        }
    }
    const std::int32_t highest = g_parkStands.empty() ? 0 : g_parkStands.back().number;
    index.activeStatic.assign(static_cast<std::size_t>(std::max(highest, 0)) + 1, std::nullopt);
    for (const StaticAc& ac : g_staticAcs) {
        // Callsigns and registrations are recorded for every static aircraft, whatever its state.
        // Only active ones on a valid stand number fill activeStatic.
        index.staticCallsigns.insert(ac.optionCallsign);
        index.staticRegistrations.insert(ac.registration);
        if (ac.simState != SimState::Active || ac.standNumber <= 0 || ac.standNumber > highest) continue;
        auto& slot = index.activeStatic[static_cast<std::size_t>(ac.standNumber)];
        // The first active static on a stand is kept, as in the scan in lf_activeStaticOn.
        if (!slot) slot = StaticOnStand{ac.standPosition, gf_halfWingspanNm(ac.designation.model)};
    }
    // Plan entries from earlier searches are counted, so that lf_isPlannedOrParked sees them.
    for (const ParkingPlanEntry& entry : g_parkingPlan)
        lf_notePlanned(entry);
    for (const LiveParkedEntry& entry : g_liveParked)
        index.liveParkedCallsigns.insert(entry.callsign);
}

// Leaves depth and g_skippedUses as they are; the SearchScope destructor handles depth.
void lf_clearSearchIndex() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    SearchIndex& index = g_searchIndex;
    index.halfHours.clear();
    index.activeStatic.clear();
    index.plannedRegistrations.clear();
    index.plannedCallsigns.clear();
    index.staticCallsigns.clear();
    index.staticRegistrations.clear();
    index.liveParkedCallsigns.clear();
}

// The first active static aircraft on the stand with that number.
std::optional<StaticOnStand> lf_activeStaticOn(std::int32_t standNumber) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    // With a scope open, the prebuilt slot answers; a number outside the table means no static.
    if (g_searchIndex.depth > 0) {
        if (standNumber <= 0 || static_cast<std::size_t>(standNumber) >= g_searchIndex.activeStatic.size())
            return std::nullopt;
        return g_searchIndex.activeStatic[static_cast<std::size_t>(standNumber)];
    }
    for (const StaticAc& ac : g_staticAcs) {
        if (ac.standNumber == standNumber && ac.simState == SimState::Active)
            return StaticOnStand{ac.standPosition, gf_halfWingspanNm(ac.designation.model)};
    }
    return std::nullopt;
}

// Whether a use of the stand may cover the target at all (a quick test before the full one).
bool lf_mayHaveUse(std::size_t standIndex, bool real, bool today, int weekday, int halfHour)
    REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    // Without an index, or for a stand beyond it, the answer is true and StandOption::matches
    // decides.
    if (g_searchIndex.depth == 0 || standIndex >= g_searchIndex.halfHours.size()) return true;
    if (halfHour < 0 || halfHour >= kHalfHoursPerDay || (today && (weekday < 1 || weekday > kWeekdays)))
        return true;  // the full test reports it
    const auto day = static_cast<std::size_t>(today ? weekday : 0);
    // Example: a target at half hour 20, today, weekday 2, with bit 20 clear in [real][2] gives
    // false, so the stand is skipped without testing its uses.
    return ((g_searchIndex.halfHours[standIndex][real ? 1 : 0][day] >> halfHour) & 1U) != 0;
}

// The half span of the use's model, its code looked up and interned again.
double lf_useHalfSpan(const StandOption& use) {
    CodeTable& models = g_modelCodes();
    // A model code outside the table falls back to index 0.
    const CodeIndex model =
        use.designation.model < models.size() ? gf_modelIndex(models.text(use.designation.model)) : 0;
    return gf_halfWingspanNm(model);
}

bool lf_sameDesignation(const AcDesignation& a, const AcDesignation& b) {
    return a.airline == b.airline && a.operatorAirline == b.operatorAirline && a.model == b.model;
}

// Example: 7 gives 1, 3 gives 4.
int lf_nextWeekday(int weekday) {
    return weekday >= kWeekdays ? 1 : weekday + 1;
}

// The first active, not passed-over use of the stand with that sequence number.
const StandOption* lf_useOfSequence(const Stand& stand, std::int32_t sequence,
                                    std::size_t* position = nullptr) REQUIRES(g_mainWorkerRole) {
    // Only uses with sequence above 0 qualify; `position`, when given, receives the option's index
    // for lf_useKey.
    for (std::size_t k = 0; k < stand.options.size(); ++k) {
        if (stand.options[k].sequence > 0 && stand.options[k].sequence == sequence &&
            !lf_isSkipped(stand, k)) {
            if (position != nullptr) *position = k;
            return &stand.options[k];
        }
    }
    return nullptr;
}

// A use of a turnaround pair goes on under its first callsign only while it holds in the next half
// hour (at 23:30, while the next day's equal use holds at 00:00).
bool lf_useFirstCallsign(const StandOption& use, const Stand& stand, WeekSlot now) {
    if (use.secondCallsign.empty()) return true;
    // Example: at slot 20 the result is bit 21 of the same use; at slot 47 a use of the next
    // weekday with the same designation must hold bit 0.
    if (now.slot + 1 < kHalfHoursPerDay) return use.halfHours.test(static_cast<std::size_t>(now.slot + 1));
    const int next = lf_nextWeekday(now.weekday);
    return std::any_of(stand.options.begin(), stand.options.end(), [&](const StandOption& other) {
        return other.sequence > 0 && other.day == next &&
               lf_sameDesignation(other.designation, use.designation) && other.halfHours.test(0);
    });
}

std::string_view lf_modeName(bool real, bool today) {
    if (real) return today ? "real" : "week/real";
    return today ? "soft" : "week/soft";
}

// Counts every stand flagged planned, including those planned before the current call.
int lf_plannedStands() {
    return static_cast<int>(std::count_if(g_parkStands.begin(), g_parkStands.end(),
                                          [](const Stand& stand) { return stand.planned; }));
}

}  // namespace

SearchScope::SearchScope() {
    // Only the outermost scope builds the index. lf_searchAllModes, lf_searchParkingMode,
    // lf_findParkingPositions, lf_searchStands and lf_isPlannedOrParked each open a scope, and all
    // of them share the first one's data.
    if (g_searchIndex.depth++ == 0) lf_buildSearchIndex();
}

SearchScope::~SearchScope() {
    if (--g_searchIndex.depth == 0) lf_clearSearchIndex();
}

// Blocks every overlapping stand, so matches rejects those stands for the rest of this pass and
// for later ones.
void Stand::markPlanned() {
    planned = true;
    for (const std::int32_t number : overlaps) {
        if (Stand* other = gf_findParkStand(number)) other->blocked = true;
    }
}

// Tests in this order: active, weekday (when today), real flag, half hour, helicopter setting,
// blocked, then clearance from active statics on overlapping stands. A negative half hour throws,
// and bitset::test throws for 48 or more; lf_searchStands catches and logs these.
bool StandOption::matches(bool real, bool today, int weekday, int halfHour, const Stand& stand) const {
    if (sequence == 0) return false;
    if (today && day != weekday) return false;
    if ((this->real != 0) != real) return false;
    if (halfHour < 0) throw std::out_of_range("StandOption::matches: half hour below 0");
    if (!halfHours.test(static_cast<std::size_t>(halfHour))) return false;
    if (stand.heli && !g_parameters().HELICOPTERS.current.load()) return false;
    if (stand.blocked) return false;
    // The use's own half span is computed once, and only after an overlapping static is found.
    std::optional<double> ownHalfSpan;
    for (const std::int32_t number : stand.overlaps) {
        const std::optional<StaticOnStand> other = lf_activeStaticOn(number);
        if (!other) continue;
        if (!ownHalfSpan) ownHalfSpan = lf_useHalfSpan(*this);
        // Example: half spans of 0.010 and 0.012 nm against 0.020 nm between the static and the
        // stand give 0.022 > 0.020, so the use is rejected.
        if (*ownHalfSpan + other->halfSpanNm >
            gf_distanceNm(other->position, {stand.latitude, stand.longitude}))
            return false;
    }
    return true;
}

// A callsign also counts as live when it is listed with a trailing underscore.
bool lf_isLiveCallsign(const std::string& callsign) {
    gf_assertMainWorker();
    return g_liveCallsigns.contains(callsign) || g_liveCallsigns.contains(callsign + "_");
}

// Opens its own scope so it also works when called alone. Empty names never match in any of these
// tests.
bool lf_isPlannedOrParked(const StandOption& use) {
    gf_assertMainWorker();
    const SearchScope scope;
    const SearchIndex& index = g_searchIndex;
    if (index.plannedRegistrations.contains(use.registration)) return true;
    if ((!use.callsign.empty() && lf_isLiveCallsign(use.callsign)) ||
        (!use.secondCallsign.empty() && lf_isLiveCallsign(use.secondCallsign)))
        return true;
    if (lf_inSet(index.staticCallsigns, use.callsign) ||
        lf_inSet(index.staticCallsigns, use.secondCallsign) ||
        lf_inSet(index.staticRegistrations, use.registration))
        return true;
    if (index.plannedCallsigns.contains(use.callsign) || index.plannedCallsigns.contains(use.secondCallsign))
        return true;
    return lf_inSet(index.liveParkedCallsigns, use.callsign) ||
           lf_inSet(index.liveParkedCallsigns, use.secondCallsign);
}

// When a static aircraft on this stand has the same designation and one of the use's callsigns
// (compared with gf_equalsWithStar), that use's sequence is written to the front. The entry that
// was at the front is overwritten, which is harmless because the caller uses only the front.
void lf_pickUse(std::vector<std::int32_t>& uses, const Stand& stand) {
    gf_assertMainWorker();
    for (const StaticAc& ac : g_staticAcs) {
        if (ac.standNumber != stand.number) continue;
        for (const std::int32_t sequence : uses) {
            const StandOption* use = lf_useOfSequence(stand, sequence);
            if (use != nullptr && lf_sameDesignation(use->designation, ac.designation) &&
                (gf_equalsWithStar(use->callsign, ac.callsign) ||
                 gf_equalsWithStar(use->secondCallsign, ac.callsign))) {
                uses[0] = sequence;
                return;
            }
        }
    }
    std::shuffle(uses.begin(), uses.end(), g_threadRandomEngine());
}

// The target half hour is the slot minus the fit offset, wrapped once into the previous day.
// Example: weekday 1, slot 1, offset 3 gives half hour 46 of weekday 7.
void lf_searchStands(WeekSlot slot, bool real, bool today, int fitOffset,
                     std::vector<ParkingPlanEntry>& candidates) {
    const SearchScope scope;
    int halfHour = slot.slot - fitOffset;
    int weekday = slot.weekday;
    if (halfHour < 0) {
        halfHour += kHalfHoursPerDay;
        weekday = weekday <= 1 ? kWeekdays : weekday - 1;
    }
    const bool random = g_parameters().RANDOM.current.load();
    std::vector<std::int32_t> uses;
    try {
        for (std::size_t i = 0; i < g_parkStands.size(); ++i) {
            gf_assertMainWorker();
            Stand& stand = g_parkStands[i];
            // lf_mayHaveUse is the cheap bitmask test that lets most stands be skipped before
            // their uses are matched.
            if (stand.excluded || stand.planned || !lf_mayHaveUse(i, real, today, weekday, halfHour))
                continue;
            uses.clear();
            for (std::size_t k = 0; k < stand.options.size(); ++k) {
                if (!lf_isSkipped(stand, k) &&
                    stand.options[k].matches(real, today, weekday, halfHour, stand))
                    uses.push_back(stand.options[k].sequence);
            }
            if (uses.empty()) continue;
            // With a single matching use, or with RANDOM off, the first matching use in option
            // order is taken.
            if (uses.size() >= 2 && random) lf_pickUse(uses, stand);
            std::size_t position = 0;
            const StandOption* use = lf_useOfSequence(stand, uses.front(), &position);
            if (use == nullptr) continue;
            if (lf_isPlannedOrParked(*use)) {
                // The key keeps this use out of later passes, including any index rebuilt while
                // the key is still present.
                g_skippedUses.insert(lf_useKey(stand.number, position));
                continue;
            }
            candidates.push_back({stand.number, fitOffset, use->designation, use->callsign,
                                  use->secondCallsign, use->registration,
                                  lf_useFirstCallsign(*use, stand, slot)});
            // Noting the candidate at once stops later stands in this same pass from taking the
            // same registration or callsign, and markPlanned blocks the stands that overlap this
            // one.
            lf_notePlanned(candidates.back());
            stand.markPlanned();
        }
    } catch (const std::exception& e) {
        gf_logError(fmt::format("{}: day: {}, offset {}: {}", "lf_searchStands",
                                fmt::format("[{},{}]", weekday, halfHour), fitOffset, e.what()));
    }
}

// The list is shuffled whenever RANDOM is on, even when nothing is dropped. A surplus larger than
// the list drops nothing, and dropped entries are forgotten in the index.
void lf_thinCandidates(int surplus, std::vector<ParkingPlanEntry>& candidates) {
    if (g_parameters().RANDOM.current.load())
        std::shuffle(candidates.begin(), candidates.end(), g_threadRandomEngine());
    if (surplus <= 0 || static_cast<std::size_t>(surplus) > candidates.size()) return;
    for (int i = 0; i < surplus; ++i) {
        lf_forgetPlanned(candidates.back());
        candidates.pop_back();
    }
}

bool lf_findParkingPositions(WeekSlot slot, bool real, bool today, int wanted,
                             std::vector<ParkingPlanEntry>& candidates) {
    gf_assertMainWorker();
    if (wanted == 0) return true;
    const SearchScope scope;
    const int before = lf_plannedStands();
    const int maxFit = g_parameters().MAX_FIT.current.load();
    int added = 0;  // stands this call planned in earlier offsets
    int offset = 0;
    bool found = false;
    // Each offset that falls short moves its candidates into g_parkingPlan, so `added` keeps them
    // counted. Example with MAX_FIT 2: offsets 0, 1 and 2 all short leaves offset at 3 and found
    // false.
    for (;; ++offset) {
        gf_assertMainWorker();
        lf_searchStands(slot, real, today, offset, candidates);
        // `before` already counts stands planned before this call, so the target includes them.
        if (before + added + static_cast<int>(candidates.size()) >= wanted) {
            found = true;
            break;
        }
        added += static_cast<int>(candidates.size());
        g_parkingPlan.insert(g_parkingPlan.end(), candidates.begin(), candidates.end());
        candidates.clear();
        if (offset + 1 > maxFit) {
            ++offset;
            break;
        }
    }
    if (real) {
        // A real mode resets the soft offset to -1, and a soft mode keeps the real offset.
        g_fitOffsetReal = offset;
        g_fitOffsetSoft = -1;
    } else {
        g_fitOffsetSoft = offset;
    }
    const int newlyPlanned = added + static_cast<int>(candidates.size());
    // The log line and the window's mode flags change only when this call planned something.
    if (newlyPlanned > 0) {
        gf_logLine(fmt::format("{} {} position{} found, Max fit={:.1F} hours{}{}", newlyPlanned,
                               lf_modeName(real, today), gf_pluralS(newlyPlanned),
                               g_parameters().MAX_FIT_FL.current.load(),
                               fmt::format(", day {}", slot.weekday),
                               fmt::format(", hh:{} or {:.1F} hrs, fit: {:.1F} hour", slot.slot,
                                           gf_fitHoursOfIndex(slot.slot), gf_fitHoursOfIndex(offset))));
        MainWindow& window = g_mainWindow();
        window.softParking = !real;
        window.weekParking = !today;
        gf_invalidateInfoBand();
    }
    return found;
}

void lf_searchParkingMode(WeekSlot slot, int wanted, int existing, bool real, bool today) {
    gf_assertMainWorker();
    const SearchScope scope;
    std::vector<ParkingPlanEntry> candidates;
    candidates.reserve(512);
    if (!lf_findParkingPositions(slot, real, today, wanted, candidates)) return;
    // Example: wanted 10, existing 3, plan 4, candidates 5 gives a surplus of 2. Two candidates
    // are dropped, the plan grows to 7, and 7 + 3 - 10 leaves nothing over.
    const int surplus = static_cast<int>(g_parkingPlan.size() + candidates.size()) + existing - wanted;
    if (surplus > 0) lf_thinCandidates(surplus, candidates);
    g_parkingPlan.insert(g_parkingPlan.end(), std::make_move_iterator(candidates.begin()),
                         std::make_move_iterator(candidates.end()));
    const int over = static_cast<int>(g_parkingPlan.size()) + existing - wanted;
    // Catches any excess that thinning left in place, for instance a surplus larger than the
    // candidate list, by trimming the end of the plan.
    if (over > 0 && static_cast<std::size_t>(over) <= g_parkingPlan.size())
        lf_dropPlanBack(static_cast<std::size_t>(over));
}

void lf_searchAllModes(WeekSlot slot, int wanted, int existing) {
    gf_assertMainWorker();
    const SearchScope scope;
    // Fit offsets start fresh for each slot.
    g_fitOffsetReal = 0;
    g_fitOffsetSoft = -1;
    const auto& settings = g_parameters();
    const auto below = [&]() REQUIRES(g_mainWorkerRole) {
        gf_assertMainWorker();
        return static_cast<int>(g_parkingPlan.size()) + existing < wanted;
    };
    // Real uses for today always run first. The week and soft modes follow in this order, each
    // only while the plan plus existing stays below wanted and its settings are on.
    lf_searchParkingMode(slot, wanted, existing, true, true);
    if (below() && settings.WEEK.current.load()) lf_searchParkingMode(slot, wanted, existing, true, false);
    if (below() && settings.PARK_SOFT.current.load())
        lf_searchParkingMode(slot, wanted, existing, false, true);
    if (below() && settings.PARK_SOFT.current.load() && settings.WEEK.current.load())
        lf_searchParkingMode(slot, wanted, existing, false, false);
}

}  // namespace mrw
