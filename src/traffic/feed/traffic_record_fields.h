#pragma once
// The fields of a RealTraffic traffic record that the program reads, in one table: where each
// stands, its name in error texts, the bounds no real aircraft exceeds and the value that means "not
// known". The reader, our peer and the tests take their indexes from it, and the length a record
// needs follows from it: a field added here is one the reader waits for.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace mrw {

// What no real aircraft exceeds, each with a wide margin. A record beyond one of them was not sent
// by an aircraft, and its numbers would overflow the engine's arithmetic.
struct PhysicalLimit {
    std::string_view name;  // the field's name in the error text
    double lowest;
    double highest;
};
// The fastest aircraft ever flown made about 1,900 kt (ground speed and true airspeed; the sign is
// left free, as a feed may mark an unknown speed with -1).
inline constexpr double kMaxSpeedKt = 2500.0;
inline constexpr PhysicalLimit kGroundSpeedLimit{"gs", -kMaxSpeedKt, kMaxSpeedKt};
inline constexpr PhysicalLimit kTrueAirspeedLimit{"TAS", -kMaxSpeedKt, kMaxSpeedKt};
// The lowest ground lies about 1,400 ft below the sea, and no aircraft climbs above 90,000 ft; the
// floor leaves room for a pressure altitude read on a high-pressure day.
inline constexpr PhysicalLimit kAltitudeLimit{"altitude", -5000.0, 150000.0};
// The fastest climbs recorded are about 50,000 ft/min.
inline constexpr PhysicalLimit kVerticalRateLimit{"vs", -100000.0, 100000.0};
// A direction in degrees, either way round.
inline constexpr PhysicalLimit kTrackLimit{"track", -360.0, 360.0};
// A bank angle in degrees, either way round.
inline constexpr PhysicalLimit kRollLimit{"roll", -360.0, 360.0};

// The fields the program reads, in the table's order.
enum class RecordField : std::size_t {
    Hexid,
    Lat,
    Lon,
    Altitude,
    VerticalRate,
    Track,
    GroundSpeed,
    Callsign,
    Type,
    Registration,
    Origin,
    Destination,
    Timestamp,
    Source,
    TrueAirspeed,
    Roll,
    TrueHeading,
    EmitterCategory,
};
inline constexpr std::size_t kRecordFieldKinds = 18;

struct RecordFieldEntry {
    RecordField field;
    std::size_t index;                   // in the record; field 0 names the record's kind
    std::string_view name;               // a number's in its format error and its bounds
    std::optional<PhysicalLimit> limit;  // a number's bounds; none for a text or an unbounded number
    std::optional<double> unknown;       // the number a feed sends when it does not know the value
};

inline constexpr std::array<RecordFieldEntry, kRecordFieldKinds> kRecordFields{{
    {RecordField::Hexid, 1, "hexid", std::nullopt, std::nullopt},
    {RecordField::Lat, 2, "lat", std::nullopt, std::nullopt},
    {RecordField::Lon, 3, "lon", std::nullopt, std::nullopt},
    {RecordField::Altitude, 4, "altitude", kAltitudeLimit, std::nullopt},
    {RecordField::VerticalRate, 5, "vs", kVerticalRateLimit, std::nullopt},
    {RecordField::Track, 7, "track", kTrackLimit, std::nullopt},
    {RecordField::GroundSpeed, 8, "gs", kGroundSpeedLimit, std::nullopt},
    {RecordField::Callsign, 9, "callsign", std::nullopt, std::nullopt},
    {RecordField::Type, 10, "type", std::nullopt, std::nullopt},
    {RecordField::Registration, 11, "registration", std::nullopt, std::nullopt},
    {RecordField::Origin, 12, "origin", std::nullopt, std::nullopt},
    {RecordField::Destination, 13, "destination", std::nullopt, std::nullopt},
    {RecordField::Timestamp, 14, "timestamp", std::nullopt, std::nullopt},
    {RecordField::Source, 17, "source", std::nullopt, std::nullopt},
    {RecordField::TrueAirspeed, 20, "TAS", kTrueAirspeedLimit, -1.0},
    {RecordField::Roll, 23, "roll", kRollLimit, -1.0},
    {RecordField::TrueHeading, 25, "trueheading", std::nullopt, std::nullopt},
    {RecordField::EmitterCategory, 28, "category", std::nullopt, std::nullopt},
}};

constexpr const RecordFieldEntry& gf_recordField(RecordField field) {
    return kRecordFields[static_cast<std::size_t>(field)];
}
constexpr std::size_t gf_recordFieldIndex(RecordField field) {
    return gf_recordField(field).index;
}

// A record is read up to its last field in the table.
constexpr std::size_t gf_lastRecordFieldIndex() {
    std::size_t last = 0;
    for (const RecordFieldEntry& entry : kRecordFields)
        last = std::max(last, entry.index);
    return last;
}
inline constexpr std::size_t kRecordFieldCount = gf_lastRecordFieldIndex() + 1;

// Each field's entry stands at its own place in the table (so that gf_recordField finds it), names
// a field of its own, and a bounded field's name is its bounds' name.
constexpr bool gf_recordFieldsAreSound() {
    for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
        const RecordFieldEntry& entry = kRecordFields[i];
        if (static_cast<std::size_t>(entry.field) != i || entry.index == 0) return false;
        if (entry.limit && entry.limit->name != entry.name) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (kRecordFields[j].index == entry.index) return false;
        }
    }
    return true;
}
static_assert(static_cast<std::size_t>(RecordField::EmitterCategory) + 1 == kRecordFieldKinds,
              "an entry for every field");
static_assert(gf_recordFieldsAreSound(), "every field in its place, at an index of its own");

}  // namespace mrw
