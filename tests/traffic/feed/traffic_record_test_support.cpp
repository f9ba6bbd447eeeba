/*
 * Builds the default traffic record from the reader's table of fields, joins it into one
 * comma-separated datagram, and puts the traffic reader's shared globals back to a known start
 * around each test. A TrafficReaderState runs reset when it is built and again when it is
 * destroyed. parseRecord feeds one datagram to a single process-wide reader. It then takes the
 * first report the reader queued, under the traffic mutex that guards the report queue.
 */
#include "traffic/feed/traffic_record_test_support.h"

#include <mutex>

#include "aircraft/code_tables.h"
#include "config/parameter_catalogue.h"
#include "traffic/feed/traffic_reader.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/main_loop_state.h"

namespace mrwtest {

namespace {

// The value of each field the reader reads in the default record.
std::string lf_defaultValue(mrw::RecordField which) {
    using mrw::RecordField;
    switch (which) {
        case RecordField::Hexid:
            return "11260357";
        case RecordField::Lat:
            return "33.9500";
        case RecordField::Lon:
            return "-118.3000";
        case RecordField::Altitude:
            return "5000";
        case RecordField::VerticalRate:
            return "-500";
        case RecordField::Track:
            return "250";
        case RecordField::GroundSpeed:
            return "180";
        case RecordField::Callsign:
            return "SWA962";
        case RecordField::Type:
            return "B738";
        case RecordField::Registration:
            return "N8604K";
        case RecordField::Origin:
            return "SFO";
        case RecordField::Destination:
            return "LAX";
        case RecordField::Timestamp:
            return "1592423555";
        case RecordField::Source:
            return "";
        case RecordField::TrueAirspeed:
            return "-1";
        case RecordField::Roll:
            return "-1";
        case RecordField::TrueHeading:
            return "";
        case RecordField::EmitterCategory:
            return "A3";
    }
    // Reached only for a value outside the listed enumerators, since the switch has no default;
    // that field stays empty.
    return {};
}

// One reader serves every test in the process, so the resets of its start values and error lines
// are what keep one test's state out of the next.
mrw::TrafficReader& lf_reader() {
    static mrw::TrafficReader reader;
    return reader;
}

}  // namespace

TrafficRecord::TrafficRecord() {
    // Fields 0 and 6 are set first, and the loop then writes every index in kRecordFields, so a
    // listed index 0 or 6 would overwrite them.
    field[0] = "RTTFC";
    field[6] = "1";  // airborne; the reader takes that from the altitude
    // at() throws std::out_of_range if a table index reaches kRecordFieldCount.
    for (const mrw::RecordFieldEntry& entry : mrw::kRecordFields)
        field.at(entry.index) = lf_defaultValue(entry.field);
}

// No quoting: a field that holds a comma shifts every later field, and an empty field gives two
// commas in a row, e.g. "a", "", "b" gives "a,,b".
std::string TrafficRecord::text() const {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (i > 0) text += ',';
        text += field[i];
    }
    return text;
}

TrafficReaderState::TrafficReaderState() {
    reset();
}

TrafficReaderState::~TrafficReaderState() {
    reset();
}

void TrafficReaderState::reset() {
    using mrw::TrafficReader;
    // The code tables are emptied before the empty model is registered, so it is the first model
    // any test sees.
    mrw::g_modelCodes().resetForTests();
    mrw::gf_modelIndex("");
    {
        // The intake and the injection flag change under g_trafficMutex, the same lock parseRecord
        // takes to reach the report queue.
        const std::lock_guard lock(mrw::g_trafficMutex);
        mrw::g_trafficIntake.renew();
        mrw::g_injectionActive = true;
    }
    mrw::g_rangeNm = 40.0;
    mrw::g_parameters().AIRBORNE_ONLY.current = false;
    TrafficReader::referencePosition.store(mrw::Lalo{kKlaxLat, kKlaxLon});
    TrafficReader::parkAirport.store(std::nullopt);
    TrafficReader::groundElevation.reset();
    TrafficReader::userAltitudes.store({});
    TrafficReader::collectCallsigns = false;
    mrw::g_liveCallsigns.clear();
    lf_reader().resetStartValues();
}

// The park airport and the ground elevation both take kKlaxElevationFt, so the two never disagree.
void TrafficReaderState::setKlaxParkAirport() {
    mrw::TrafficReader::parkAirport.store(mrw::ParkAirportRef{{kKlaxLat, kKlaxLon}, kKlaxElevationFt});
    mrw::TrafficReader::groundElevation.store(kKlaxElevationFt);
}

std::optional<mrw::TrafficReport> parseRecord(const std::string& datagram) {
    // Clearing the error lines before each record keeps its log line from being held back by the
    // once-a-second limit.
    lf_reader().resetErrorLines();
    lf_reader().onDatagram(datagram);
    // The lock is taken only after onDatagram returns. Only the front report is removed, and any
    // other reports stay queued for the test to see.
    const std::lock_guard lock(mrw::g_trafficMutex);
    if (mrw::g_trafficReports.empty()) return std::nullopt;
    mrw::TrafficReport report = std::move(mrw::g_trafficReports.front());
    mrw::g_trafficReports.pop_front();
    return report;
}

}  // namespace mrwtest
