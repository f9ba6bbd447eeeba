/*
 * Builds a new aircraft's profile from its identity, converting its category's performance into
 * engine ticks and radians and jittering its pitch targets per aircraft. The StaticAc and LiveAc
 * constructors move such a profile into place. Table lookups name phases and simulator states for
 * the log.
 */
#include "traffic/model/aircraft_records.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "aircraft/code_tables.h"
#include "aircraft/wingspans.h"
#include "config/random_helpers.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/engine_lookups.h"

namespace mrw {

namespace {

// Pitch values of a profile vary by +/- these percentages, so aircraft of one type do not move in step.
constexpr double kRotationPitchJitterPercent = 2.5;
constexpr double kClimbPitchJitterPercent = 5.0;
constexpr double kDegToRad = std::numbers::pi / 180.0;

// Rounds to the nearest tick: at 100 ticks a second, 1.234 s gives 123.4, so 123 ticks.
std::int32_t lf_ticks(double seconds) {
    return static_cast<std::int32_t>(std::lround(seconds * kEngineTicksPerSecond));
}

template <std::size_t N>
std::string_view lf_nameAt(const std::array<std::string_view, N>& names, std::int32_t value,
                           const char* what) {
    // The enumerator value is the table index; a negative value or one past the table, such as 8
    // for the eight phase names, throws out_of_range naming the caller.
    if (value < 0 || static_cast<std::size_t>(value) >= N) {
        throw std::out_of_range(fmt::format("{}: no name for {}", what, value));
    }
    return names[static_cast<std::size_t>(value)];
}

AcCategory lf_categoryOfModel(CodeIndex model) {
    // Copy the text: the table may grow on another thread while gf_modelIndex looks it up.
    const std::string code = g_modelCodes().text(model);
    // A model index with no code text falls back to the light category.
    if (code.empty()) return AcCategory::Light;
    return gf_acCategory(gf_modelIndex(code));
}

}  // namespace

StaticAc::StaticAc(AcProfile&& profile, std::int32_t standNumber, Lalo standPosition, double standHeadingRad,
                   bool standCargo)
    : AcProfile(std::move(profile)),
      standPosition(standPosition),
      standHeadingRad(standHeadingRad),
      standNumber(standNumber),
      standCargo(standCargo) {}

// Starts with no stand (number 0) and seeds lastRecord and lastFedTrackDeg from the first sample.
LiveAc::LiveAc(const PositionSample& firstSample, AcProfile&& profile, double reportTime)
    : StaticAc(std::move(profile), 0, Lalo{}, 0.0, false),
      samples{firstSample},
      lastReportTime(reportTime),
      lastRecord(firstSample),
      lastFedTrackDeg(firstSample.trackDeg) {}

AcProfile gf_makeAcProfile(const AircraftIdentity& identity) {
    AcProfile profile;
    // Assigns only the AircraftIdentity base of the profile; the fields below keep their defaults
    // until they are set.
    static_cast<AircraftIdentity&>(profile) = identity;
    profile.halfSpanNm = gf_halfWingspanNm(identity.designation.model);
    profile.category = lf_categoryOfModel(identity.designation.model);
    const CategoryPerformance& performance = gf_categoryPerformance(profile.category);
    profile.flareTicks = lf_ticks(performance.flareSeconds);
    profile.touchdownTicks = lf_ticks(performance.touchdownSeconds);
    profile.rotationTicks = lf_ticks(performance.rotationSeconds);
    profile.climbPitchTicks = lf_ticks(performance.climbPitchSeconds);
    profile.rotationPitchRad =
        gf_randomJitter(performance.rotationPitchDeg, kRotationPitchJitterPercent) * kDegToRad;
    profile.climbPitchRad = gf_randomJitter(performance.climbPitchDeg, kClimbPitchJitterPercent) * kDegToRad;
    // Degrees a tick, then radians.
    profile.turnRatePerTick = performance.turnRateDegPerS / kEngineTicksPerSecond * kDegToRad;
    return profile;
}

std::string_view gf_phaseName(FlightPhase phase) {
    // The order must match the FlightPhase values 0 to 7, because each value indexes this table.
    static const std::array<std::string_view, 8> names = {"pushing_back", "pushed_back", "taxi",   "take_off",
                                                          "flying",       "parking",     "parked", "birth"};
    return lf_nameAt(names, static_cast<std::int32_t>(phase), "gf_phaseName");
}

std::string_view gf_simStateName(SimState state) {
    static const std::array<std::string_view, 5> names = {"buffer", "adding2sim", "active", "liveryrespawn",
                                                          "removingfromsim"};
    return lf_nameAt(names, static_cast<std::int32_t>(state), "gf_simStateName");
}

void LiveAc::setPhase(FlightPhase newPhase) {
    // Setting the current phase again is ignored, so previousPhase keeps the phase from before the
    // last real change.
    if (newPhase == phase) return;
    previousPhase = phase;
    phase = newPhase;
}

void LiveAc::returnToBuffer() {
    gf_assertMainWorker();
    simState = SimState::Buffer;
    gf_setLiveObjectId(*this, 0);
    // Index 5 differs from every valid index 0 to 4, so the next setThrottle is never skipped as
    // unchanged.
    throttleIndex = 5;  // as after a creation
    flapsIndex = 4;
}

}  // namespace mrw
