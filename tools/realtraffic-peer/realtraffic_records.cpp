#include "tools/realtraffic-peer/realtraffic_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "traffic/feed/traffic_record_fields.h"

namespace rtpeer {

namespace {

using mrw::RecordField;

// RealTraffic's current form: more fields than the program reads.
constexpr std::size_t kCurrentFieldCount = 44;
static_assert(kCurrentFieldCount >= mrw::kRecordFieldCount);
constexpr std::size_t kTimestampField = mrw::gf_recordFieldIndex(RecordField::Timestamp);
// A recording's own field after the older form's last (the time stamp): when the record was handed on.
// It is no field of RealTraffic's record, and never sent.
constexpr std::size_t kHandedOnField = kTimestampField + 1;
// Field 6, "1" in the air and "0" on the ground; the program takes that from the altitude.
constexpr std::size_t kAirborneFlagField = 6;
constexpr double kEarthRadiusNm = 10800.0 / std::numbers::pi;

std::vector<std::string> lf_split(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start)) {
        fields.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    fields.emplace_back(text.substr(start));
    return fields;
}

std::string& lf_at(std::vector<std::string>& fields, RecordField which) {
    return fields.at(mrw::gf_recordFieldIndex(which));
}

// The text by which a record says that it does not know the field's value ("-1").
std::string lf_unknown(RecordField which) {
    return fmt::format("{}", mrw::gf_recordField(which).unknown.value());
}

std::string lf_join(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ',';
        text += fields[i];
    }
    return text;
}

double lf_number(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw std::invalid_argument(fmt::format("not a number: '{}'", text));
    }
    return value;
}

// A record of the older form (RealTraffic's "AITFC", shorter than the current form): its fields after
// the time stamp are the recording's own, not RealTraffic's.
bool lf_olderForm(const std::vector<std::string>& fields) {
    return fields.size() < kCurrentFieldCount;
}

// When the record was handed on: the recording's own field where the line has it, else its stamp.
double lf_handedOn(const std::vector<std::string>& fields, double stamp) {
    if (!lf_olderForm(fields) || fields.size() <= kHandedOnField) return stamp;
    try {
        return lf_number(fields[kHandedOnField]);
    } catch (const std::invalid_argument&) {
        return stamp;
    }
}

}  // namespace

std::vector<RecordingEntry> readRecording(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(fmt::format("cannot read the recording {}", path.string()));
    // Each line's stamp and time of hand-over (NaN for a weather line), as recorded.
    std::vector<RecordingEntry> entries;
    std::vector<std::pair<double, double>> times;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("AITFC,") || line.starts_with("RTTFC,")) {
            const std::vector<std::string> fields = lf_split(line);
            if (fields.size() <= kTimestampField) continue;
            double time = 0.0;
            try {
                time = lf_number(fields[kTimestampField]);
            } catch (const std::invalid_argument&) {
                continue;
            }
            entries.push_back({false, 0.0, 0.0, line});
            times.emplace_back(time, lf_handedOn(fields, time));
        } else if (line.starts_with("{")) {
            entries.push_back({true, 0.0, 0.0, line});
            times.emplace_back(std::nan(""), std::nan(""));
        }
    }
    // A stamp far newer than every one after it is left over from another recording: it came with the
    // records after it and moves the recording's clock no further than they do.
    constexpr double kStraySeconds = 300;
    std::vector<double> handedOn(times.size(), std::nan(""));
    double laterLeast = std::numeric_limits<double>::infinity();
    for (std::size_t i = times.size(); i-- > 0;) {
        const auto [stamp, at] = times[i];
        if (std::isnan(stamp)) continue;
        handedOn[i] = at > laterLeast + kStraySeconds ? laterLeast : at;
        laterLeast = std::min(laterLeast, stamp);
    }
    // A late record is sent in file order: at its time of hand-over where the line has one, else as
    // soon as the recording reaches it; times are after the first traffic record's.
    const auto first =
        std::find_if(handedOn.begin(), handedOn.end(), [](double t) { return !std::isnan(t); });
    if (first == handedOn.end()) return entries;
    const double origin = std::min(*first, times[static_cast<std::size_t>(first - handedOn.begin())].first);
    double offset = 0.0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].weather) {
            entries[i].offsetSeconds = offset;
            continue;
        }
        offset = std::max(offset, handedOn[i] - origin);
        entries[i].offsetSeconds = offset;
        entries[i].stampSeconds = times[i].first - origin;
    }
    return entries;
}

std::string currentTrafficRecord(std::string_view recorded, double timestamp) {
    std::vector<std::string> fields = lf_split(recorded);
    if (lf_olderForm(fields)) {
        fields.resize(kTimestampField + 1);  // the recording's own fields after it are not sent
        fields.resize(kCurrentFieldCount);
        for (const mrw::RecordFieldEntry& entry : mrw::kRecordFields) {
            if (entry.unknown) fields[entry.index] = lf_unknown(entry.field);
        }
    }
    fields[0] = "RTTFC";
    fields[kTimestampField] = fmt::format("{:.2f}", timestamp);
    return lf_join(fields);
}

GeneratedAircraft parseGeneratedAircraft(std::string_view text) {
    const std::vector<std::string> f = lf_split(text);
    if (f.size() != 12) {
        throw std::invalid_argument(fmt::format("an aircraft needs 12 fields, not {}: '{}'", f.size(), text));
    }
    GeneratedAircraft a;
    a.hexid = static_cast<std::uint32_t>(lf_number(f[0]));
    a.callsign = f[1];
    a.type = f[2];
    a.registration = f[3];
    a.origin = f[4];
    a.destination = f[5];
    a.lat = lf_number(f[6]);
    a.lon = lf_number(f[7]);
    a.altitudeFt = lf_number(f[8]);
    a.trackDeg = lf_number(f[9]);
    a.groundSpeedKt = lf_number(f[10]);
    a.verticalRateFpm = lf_number(f[11]);
    return a;
}

std::string generatedTrafficRecord(const GeneratedAircraft& aircraft, double elapsedSeconds,
                                   double timestamp) {
    // Great-circle destination from the start along the track.
    const double d = aircraft.groundSpeedKt * elapsedSeconds / 3600.0 / kEarthRadiusNm;
    const double track = aircraft.trackDeg * std::numbers::pi / 180.0;
    const double lat1 = aircraft.lat * std::numbers::pi / 180.0;
    const double lon1 = aircraft.lon * std::numbers::pi / 180.0;
    const double lat2 =
        std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(track));
    double lon2 = lon1 + std::atan2(std::sin(track) * std::sin(d) * std::cos(lat1),
                                    std::cos(d) - std::sin(lat1) * std::sin(lat2));
    lon2 = std::remainder(lon2, 2.0 * std::numbers::pi);
    const double altitude =
        std::max(0.0, aircraft.altitudeFt + aircraft.verticalRateFpm * elapsedSeconds / 60.0);

    std::vector<std::string> f(kCurrentFieldCount);
    f[0] = "RTTFC";
    lf_at(f, RecordField::Hexid) = std::to_string(aircraft.hexid);
    lf_at(f, RecordField::Lat) = fmt::format("{:.6f}", lat2 * 180.0 / std::numbers::pi);
    lf_at(f, RecordField::Lon) = fmt::format("{:.6f}", lon2 * 180.0 / std::numbers::pi);
    lf_at(f, RecordField::Altitude) = fmt::format("{:.0f}", altitude);
    lf_at(f, RecordField::VerticalRate) = fmt::format("{:.0f}", aircraft.verticalRateFpm);
    f[kAirborneFlagField] = altitude > 0.0 ? '1' : '0';  // a char: g++ 12 warns falsely on the literals
    lf_at(f, RecordField::Track) = fmt::format("{:.1f}", aircraft.trackDeg);
    lf_at(f, RecordField::GroundSpeed) = fmt::format("{:.1f}", aircraft.groundSpeedKt);
    lf_at(f, RecordField::Callsign) = aircraft.callsign;
    lf_at(f, RecordField::Type) = aircraft.type;
    lf_at(f, RecordField::Registration) = aircraft.registration;
    lf_at(f, RecordField::Origin) = aircraft.origin;
    lf_at(f, RecordField::Destination) = aircraft.destination;
    lf_at(f, RecordField::Timestamp) = fmt::format("{:.2f}", timestamp);
    lf_at(f, RecordField::Source) = "adsb_icao";
    lf_at(f, RecordField::TrueAirspeed) = lf_unknown(RecordField::TrueAirspeed);
    lf_at(f, RecordField::Roll) = lf_unknown(RecordField::Roll);
    lf_at(f, RecordField::TrueHeading) = fmt::format("{:.1f}", aircraft.trackDeg);
    lf_at(f, RecordField::EmitterCategory) = "A3";
    return lf_join(f);
}

}  // namespace rtpeer
