#pragma once
// Everything a category decides, in one record per category: which list of the data file makes it,
// the stands it fits, the switches the motion, the parking and the livery matching read, and what it
// can do in the air and on the ground. A category added to AcCategory needs a row here, and a row
// needs every field (-Wmissing-field-initializers), so no decision is left to a default.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "aircraft/ac_category.h"

namespace mrw {

// The simulator's taxi-parking types, as stands carry them.
enum class ParkingType : std::uint8_t {
    None = 0,  // judged by size
    GaRamp,
    SmallGaRamp,
    MediumGaRamp,
    LargeGaRamp,
    CargoRamp,
    MilitaryCargoRamp,
    MilitaryCombatRamp,
    SmallGate,
    MediumGate,
    HeavyGate,
    GaDock,
    Fuel,
    Vehicles,
    ExtraGaRamp,
    ExtraGate
};
inline constexpr int kParkingTypeCount = 16;

// A set of parking types, a bit per type.
using ParkingTypes = std::uint16_t;

constexpr ParkingTypes gf_parkingTypes(std::initializer_list<ParkingType> types) {
    ParkingTypes set = 0;
    for (const ParkingType type : types)
        set = static_cast<ParkingTypes>(set | (1U << static_cast<unsigned>(type)));
    return set;
}

// The list of the livery matching's random stand-in models a category's models go to.
enum class ModelPool : std::uint8_t { None, Light, Buzjets, Rotorcraft };

// What each aircraft category can do, in degrees, seconds, feet a minute, knots and m/s2 as people
// read them. The profile of a new aircraft, the intake and the motion read it and convert once to the
// radians and ticks they work in. Pitch angles are negative nose up. The speed limits: accelerating
// and decelerating in the air, accelerating on the ground (taxi and take-off roll) and braking on the
// ground (roll-out and stops).
struct CategoryPerformance {
    double turnRateDegPerS;
    double maxBankDeg;
    double rollRateDegPerS;
    double pitchRateDegPerS;
    double rotationPitchDeg;
    double climbPitchDeg;
    double rotationSeconds;    // from the ground to the rotation pitch
    double climbPitchSeconds;  // from the rotation pitch to the climb pitch
    double flareSeconds;       // to the flare pitch
    double touchdownSeconds;
    double liftOffSpeedKt;  // ground speed; 0: a rotorcraft lifts off standing
    double maxVerticalSpeedFpm;
    double manoeuvreSpeedKt;  // pushback, towing, driving onto a stand
    // The highest ground speed the category makes, with a strong tail wind: a record faster than
    // that carries a broken speed field.
    double highestGroundSpeedKt;
    double airAccelMps2;
    double airDecelMps2;
    double groundAccelMps2;
    double groundBrakeMps2;
};

struct AcCategoryRecord {
    AcCategory category;    // the row's own key: rows stand in the order of the enumeration
    std::string_view name;  // as log lines show it
    // The data file's section listing the category's models, the element of its lines and the set
    // the reader fills; no section: the category of every model that no section lists.
    std::string_view dataSection;
    const char* dataElement;
    ModelSet& (*modelSet)();    // none without a section
    ParkingTypes parkingTypes;  // the taxi-parking types it may park at
    bool heliStands;            // parks at helipads, and only there
    // Stands still in the air: a stationary record aloft is a hover, not noise, and it turns back to
    // a record behind it.
    bool hovers;
    // Flown by its rotor: the throttle stays at index 4, and it has no flaps, gear or spoilers to set.
    bool rotorControls;
    bool spoilersThrottleData;  // the simulator takes its spoilers and throttle as data at touchdown
    bool bigJet;                // sets up for the approach from 2050 ft above the ground, not 625
    // A wide-body airliner: never a private aircraft, its stand uses span longer and it stays longer
    // at a stand.
    bool wideBody;
    ModelPool modelPool;
    CategoryPerformance performance;
};

// Indexed by AcCategory.
inline constexpr auto g_acCategoryRecords = std::to_array<AcCategoryRecord>({
    {.category = AcCategory::Light,
     .name = "Light",
     .dataSection = "",
     .dataElement = nullptr,
     .modelSet = nullptr,
     .parkingTypes =
         gf_parkingTypes({ParkingType::GaRamp, ParkingType::SmallGaRamp, ParkingType::MediumGaRamp,
                          ParkingType::GaDock, ParkingType::Fuel, ParkingType::ExtraGaRamp}),
     .heliStands = false,
     .hovers = false,
     .rotorControls = false,
     .spoilersThrottleData = false,
     .bigJet = false,
     .wideBody = false,
     .modelPool = ModelPool::Light,
     // A piston single, 0 to 60 kt in about 15 s on the runway.
     .performance = {.turnRateDegPerS = 15,
                     .maxBankDeg = 40,
                     .rollRateDegPerS = 3.5,
                     .pitchRateDegPerS = 1,
                     .rotationPitchDeg = -9,
                     .climbPitchDeg = -15,
                     .rotationSeconds = 1,
                     .climbPitchSeconds = 2,
                     .flareSeconds = 2.5,
                     .touchdownSeconds = 2.5,
                     .liftOffSpeedKt = 90,
                     .maxVerticalSpeedFpm = 3000,
                     .manoeuvreSpeedKt = 5,
                     .highestGroundSpeedKt = 250,
                     .airAccelMps2 = 1.0,
                     .airDecelMps2 = 1.5,
                     .groundAccelMps2 = 2.0,
                     .groundBrakeMps2 = 3.0}},
    {.category = AcCategory::Buzjets,
     .name = "Buzjets",
     .dataSection = "buzjet",
     .dataElement = "bzj",
     .modelSet = &g_buzjetModelSet,
     .parkingTypes = gf_parkingTypes(
         {ParkingType::MediumGaRamp, ParkingType::LargeGaRamp, ParkingType::SmallGate, ParkingType::Fuel}),
     .heliStands = false,
     .hovers = false,
     .rotorControls = false,
     .spoilersThrottleData = true,
     .bigJet = true,
     .wideBody = false,
     .modelPool = ModelPool::Buzjets,
     // A business jet, light and powerful, speed brakes.
     .performance = {.turnRateDegPerS = 10,
                     .maxBankDeg = 35,
                     .rollRateDegPerS = 2.75,
                     .pitchRateDegPerS = 0.85,
                     .rotationPitchDeg = -8,
                     .climbPitchDeg = -18,
                     .rotationSeconds = 2,
                     .climbPitchSeconds = 2.5,
                     .flareSeconds = 3,
                     .touchdownSeconds = 3,
                     .liftOffSpeedKt = 110,
                     .maxVerticalSpeedFpm = 4500,
                     .manoeuvreSpeedKt = 4.5,
                     .highestGroundSpeedKt = 650,
                     .airAccelMps2 = 1.5,
                     .airDecelMps2 = 2.0,
                     .groundAccelMps2 = 2.5,
                     .groundBrakeMps2 = 3.0}},
    {.category = AcCategory::Large,
     .name = "Large",
     .dataSection = "large",
     .dataElement = "lar",
     .modelSet = &g_largeModelSet,
     .parkingTypes = gf_parkingTypes({ParkingType::LargeGaRamp, ParkingType::CargoRamp,
                                      ParkingType::MilitaryCargoRamp, ParkingType::SmallGate,
                                      ParkingType::MediumGate, ParkingType::Fuel, ParkingType::ExtraGate}),
     .heliStands = false,
     .hovers = false,
     .rotorControls = false,
     .spoilersThrottleData = true,
     .bigJet = true,
     .wideBody = false,
     .modelPool = ModelPool::None,
     // A narrow-body airliner, speed brakes, autobrake high.
     .performance = {.turnRateDegPerS = 7,
                     .maxBankDeg = 30,
                     .rollRateDegPerS = 2,
                     .pitchRateDegPerS = 0.75,
                     .rotationPitchDeg = -6,
                     .climbPitchDeg = -16.5,
                     .rotationSeconds = 2,
                     .climbPitchSeconds = 3,
                     .flareSeconds = 4,
                     .touchdownSeconds = 3.5,
                     .liftOffSpeedKt = 140,
                     .maxVerticalSpeedFpm = 3600,
                     .manoeuvreSpeedKt = 4,
                     .highestGroundSpeedKt = 700,
                     .airAccelMps2 = 1.2,
                     .airDecelMps2 = 1.5,
                     .groundAccelMps2 = 2.2,
                     .groundBrakeMps2 = 3.0}},
    {.category = AcCategory::Heavy,
     .name = "Heavy",
     .dataSection = "heavy",
     .dataElement = "hvy",
     .modelSet = &g_heavyModelSet,
     .parkingTypes = gf_parkingTypes({ParkingType::CargoRamp, ParkingType::MilitaryCargoRamp,
                                      ParkingType::HeavyGate, ParkingType::Fuel, ParkingType::ExtraGate}),
     .heliStands = false,
     .hovers = false,
     .rotorControls = false,
     .spoilersThrottleData = true,
     .bigJet = true,
     .wideBody = true,
     .modelPool = ModelPool::None,
     // A wide-body airliner, slower to speed up and stop.
     .performance = {.turnRateDegPerS = 5,
                     .maxBankDeg = 20,
                     .rollRateDegPerS = 1.5,
                     .pitchRateDegPerS = 0.5,
                     .rotationPitchDeg = -5,
                     .climbPitchDeg = -12.5,
                     .rotationSeconds = 2.5,
                     .climbPitchSeconds = 4,
                     .flareSeconds = 4.5,
                     .touchdownSeconds = 4.5,
                     .liftOffSpeedKt = 150,
                     .maxVerticalSpeedFpm = 3000,
                     .manoeuvreSpeedKt = 3,
                     .highestGroundSpeedKt = 700,
                     .airAccelMps2 = 1.0,
                     .airDecelMps2 = 1.2,
                     .groundAccelMps2 = 1.8,
                     .groundBrakeMps2 = 2.5}},
    {.category = AcCategory::HighPerf,
     .name = "HighPerf",
     .dataSection = "high_performance",
     .dataElement = "hpf",
     .modelSet = &g_highPerfModelSet,
     .parkingTypes = gf_parkingTypes({ParkingType::MediumGaRamp, ParkingType::MilitaryCombatRamp,
                                      ParkingType::Fuel, ParkingType::ExtraGaRamp}),
     .heliStands = false,
     .hovers = false,
     .rotorControls = false,
     .spoilersThrottleData = true,
     .bigJet = false,
     .wideBody = false,
     .modelPool = ModelPool::None,
     // A fighter or aerobatic aircraft, thrust near its weight.
     .performance = {.turnRateDegPerS = 10,
                     .maxBankDeg = 90,
                     .rollRateDegPerS = 10,
                     .pitchRateDegPerS = 3,
                     .rotationPitchDeg = -6,
                     .climbPitchDeg = -20,
                     .rotationSeconds = 1,
                     .climbPitchSeconds = 2,
                     .flareSeconds = 1.5,
                     .touchdownSeconds = 1.5,
                     .liftOffSpeedKt = 220,
                     .maxVerticalSpeedFpm = 6000,
                     .manoeuvreSpeedKt = 4.5,
                     .highestGroundSpeedKt = 1500,
                     .airAccelMps2 = 5.0,
                     .airDecelMps2 = 5.0,
                     .groundAccelMps2 = 5.0,
                     .groundBrakeMps2 = 4.0}},
    {.category = AcCategory::Rotorcraft,
     .name = "Rotorcraft",
     .dataSection = "rotorcraft",
     .dataElement = "rot",
     .modelSet = &g_rotorcraftModelSet,
     .parkingTypes = gf_parkingTypes({ParkingType::GaDock, ParkingType::Fuel}),
     .heliStands = true,
     .hovers = true,
     .rotorControls = true,
     .spoilersThrottleData = true,
     .bigJet = false,
     .wideBody = false,
     .modelPool = ModelPool::Rotorcraft,
     // A helicopter tilts its rotor to speed up or slow down.
     .performance = {.turnRateDegPerS = 20,
                     .maxBankDeg = 75,
                     .rollRateDegPerS = 6,
                     .pitchRateDegPerS = 3,
                     .rotationPitchDeg = -20,
                     .climbPitchDeg = -30,
                     .rotationSeconds = 1,
                     .climbPitchSeconds = 1,
                     .flareSeconds = 1,
                     .touchdownSeconds = 1,
                     .liftOffSpeedKt = 0,
                     .maxVerticalSpeedFpm = 4500,
                     .manoeuvreSpeedKt = 5,
                     .highestGroundSpeedKt = 200,
                     .airAccelMps2 = 2.0,
                     .airDecelMps2 = 2.5,
                     .groundAccelMps2 = 2.0,
                     .groundBrakeMps2 = 2.5}},
});

// The order the reader takes the data file's category sections in, which numbers their models not
// yet in the model table.
inline constexpr std::array kCategorySectionReadOrder{
    AcCategory::Heavy, AcCategory::Large, AcCategory::Buzjets, AcCategory::HighPerf, AcCategory::Rotorcraft};
// The order a model's category is looked for in the sets: a model in two sections takes the first.
inline constexpr std::array kCategorySetLookupOrder{AcCategory::Large, AcCategory::Heavy, AcCategory::Buzjets,
                                                    AcCategory::Rotorcraft, AcCategory::HighPerf};

// Whether the data file lists the category's models (else it takes the models no section lists).
constexpr bool gf_hasDataSection(const AcCategoryRecord& record) {
    return !record.dataSection.empty() && record.dataElement != nullptr;
}

// Whether the order names each category with a data section once, and no other.
constexpr bool gf_namesEverySectionOnce(const auto& order) {
    for (const AcCategoryRecord& record : g_acCategoryRecords) {
        std::size_t seen = 0;
        for (const AcCategory category : order)
            seen += category == record.category ? 1 : 0;
        if (seen != (gf_hasDataSection(record) ? 1U : 0U)) return false;
    }
    return true;
}

// The category of every model that no section lists.
inline constexpr AcCategory kUnlistedCategory = [] {
    for (const AcCategoryRecord& record : g_acCategoryRecords)
        if (!gf_hasDataSection(record)) return record.category;
    throw "a category must take the models no section lists";  // a compile error: constexpr
}();

static_assert(g_acCategoryRecords.size() == kAcCategoryCount, "a record for every category");
static_assert(
    [] {
        for (std::size_t slot = 0; slot < g_acCategoryRecords.size(); ++slot)
            if (static_cast<std::size_t>(g_acCategoryRecords[slot].category) != slot) return false;
        return true;
    }(),
    "the records stand in the order of the enumeration");
static_assert(kCategorySectionReadOrder.size() + 1 == g_acCategoryRecords.size() &&
                  gf_namesEverySectionOnce(kCategorySectionReadOrder),
              "the reader takes every category section once, and one category has none");
static_assert(gf_namesEverySectionOnce(kCategorySetLookupOrder), "the lookup asks every category set once");

// Throws std::out_of_range for a value that is no category: out of line, off the tick's path.
[[noreturn]] void gf_throwNoAcCategoryRecord(AcCategory category);

// The record of the category; std::out_of_range for a value that is no category. Inline: the tick
// asks for the limits of every moving aircraft.
inline const AcCategoryRecord& gf_acCategoryRecord(AcCategory category) {
    const auto slot = static_cast<std::size_t>(category);
    if (slot >= g_acCategoryRecords.size()) [[unlikely]]
        gf_throwNoAcCategoryRecord(category);
    return g_acCategoryRecords[slot];
}

}  // namespace mrw
