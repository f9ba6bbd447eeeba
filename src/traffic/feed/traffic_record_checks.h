#pragma once
// The checks of a traffic record that decide what kind of object it is, whether it is on the ground
// and whether its numbers are those of a real aircraft.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "aircraft/aircraft_texts.h"
#include "traffic/feed/traffic_record_fields.h"
#include "traffic/model/aircraft_records.h"

namespace mrw {

// The record is an aircraft: a type that is neither empty nor "null" nor a pseudo type, and an
// emitter category other than "B1", "B2", "B4", "C1", "C2".
bool gf_isRealAircraft(std::string_view type, std::string_view emitterCategory);
// A type longer than 4 characters, or one of the ground-object and balloon types.
bool gf_isPseudoType(std::string_view type);
// A ground record is kept only this near the park airport, and only this near is its elevation the
// ground under a record.
inline constexpr double kParkAirportRadiusNm = 5.0;

// A record at taxi speed (35 kt or less) is taken to be on the ground, unless it lies 300 ft or more
// above the known ground (`groundElevationFt`, the park airport's near it) and under 14,000 ft, where
// it is in the air.
bool gf_taxiingAt(double altitudeFt, double groundSpeedKt, std::optional<double> groundElevationFt);
// Corrects the sample's altitude (towards the user's altimeter above 17,000 ft; 0 on the ground) and
// returns whether the record is kept under AIRBORNE_ONLY.
bool gf_checkAirborne(PositionSample& sample, std::optional<double> groundElevationFt, std::int32_t qnh);

// The longest callsign a record may carry: the transponder's eight characters and the '_' with
// which RealTraffic marks a second report of one flight (a ghost). A longer text was not sent for
// an aircraft; kept, it would make each report's memory depend on the sender.
inline constexpr std::size_t kMaxRecordCallsignLength = kMaxCallsignLength + 1;

// The value when it lies within the limit; else throws std::runtime_error "{} out of range: {}" with
// the limit's name and the value.
double gf_withinLimit(double value, const PhysicalLimit& limit);

}  // namespace mrw
