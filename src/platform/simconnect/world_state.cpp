/*
 * Holds the simulated world's helpers between frames: a spherical distance, the ground height
 * under a position, lookup of connections and objects by handle or id, and the queuing of records
 * and system events onto each connection's waiting list. None of these World methods locks
 * World::mutex, so callers hold it, as the header asks. Records reach a connection only through
 * send, which drops them once the connection is closed, and the broadcasts skip connections whose
 * simulator quit or that never subscribed. Objects enter through addObject, which assigns the id,
 * settles the object and announces it; removeObject first drops each connection's every-second
 * requests for it.
 */
#include "platform/simconnect/world_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/simconnect/name_compare.h"

namespace standin {

// Haversine formula. For one degree of latitude along a meridian it gives R times pi/180, which is
// 60 × 1852 = 111120 m, exactly 60 nautical miles.
double gf_distanceMeters(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kDegToRad = kPi / 180.0;
    // The sphere the program measures on (one minute of arc is one nautical mile), so that an
    // aircraft the program takes to be within its range is within the range asked for here too.
    constexpr double kEarthRadiusMeters = 10800.0 / kPi * 1852.0;
    const double lat1 = lat1Deg * kDegToRad;
    const double lat2 = lat2Deg * kDegToRad;
    const double dLat = lat2 - lat1;
    const double dLon = (lon2Deg - lon1Deg) * kDegToRad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push sqrt(h) just above 1 for nearly opposite points, and asin would then
    // return NaN; the clamp keeps the result at half the circumference.
    return 2.0 * kEarthRadiusMeters * std::asin(std::min(1.0, std::sqrt(h)));
}

// Built on first use, so the first caller from any thread creates it.
World& gf_world() {
    // Never destroyed: program threads may still call SimConnect while the process ends.
    static World* world = new World;
    return *world;
}

void World::reset(const SimWorldConfig& newConfig) {
    config = newConfig;
    // seconds() and the stepping divide by the frame rate, so a rate of 0 becomes 1 frame per
    // second.
    if (config.frameRate == 0) config.frameRate = 1;
    simulatorRunning = false;
    flightRunning = config.flightRunning;
    groundFeet = config.groundElevationFeet;
    frames = 0;
    pendingSeconds = 0.0;
    // nextConnectionId is left alone here, so handles from before the reset find no connection.
    connections.clear();
    objects.clear();
    creations.clear();
    removals.clear();
    tailNumbers.clear();
    refusedTitles.clear();
    refuseFlightPlans = false;
    route.clear();
    airports.clear();
    holdFacilities = false;
    nextFacilityRecordId = 1;
    failures.clear();
    nextObjectId = config.firstAiObjectId;

    // The user object is re-created on every reset; it is never settled and starts on the ground
    // at the flat ground's height.
    SimObject user;
    user.id = config.userObjectId;
    user.kind = ObjectKind::User;
    user.title = "Generic Airliner";
    user.atcId = "N12345";
    user.atcModel = "A320";
    user.onGround = true;
    user.staticCgFeet = config.staticCgFeet;
    user.staticPitchRad = config.staticPitchRad;
    user.altitudeFeet = groundFeet;
    user.indicatedAltitudeFeet = groundFeet;
    objects[user.id] = user;
}

JournalEntry JournalRecord::entry() const {
    JournalEntry entry{function, {}, result, packetId};
    entry.arguments.reserve(argumentCount);
    // Takes exactly argumentCount pieces, each ending at a '\0'. For "12\0abc\0\0" with a count of
    // 3 it yields "12", "abc" and an empty text; a count of 0 yields none.
    for (std::size_t start = 0; entry.arguments.size() < argumentCount;) {
        const std::size_t end = arguments.find('\0', start);
        entry.arguments.push_back(arguments.substr(start, end - start));
        start = end + 1;
    }
    return entry;
}

void Connection::journalCall(const char* function, const std::vector<std::string>& arguments, HRESULT result,
                             DWORD packetId) {
    constexpr std::size_t kJournalLimit = 50000;
    // At the limit the oldest record goes before the new one is added, so the journal never holds
    // more than 50000 calls.
    if (journal.size() == kJournalLimit) journal.pop_front();
    JournalRecord& record = journal.emplace_back();
    record.function = function;
    for (const std::string& argument : arguments) {
        record.arguments += argument;
        record.arguments += '\0';
    }
    record.argumentCount = arguments.size();
    record.result = result;
    record.packetId = packetId;
}

Connection* World::connectionById(DWORD id) {
    for (auto& connection : connections) {
        // Closed connections stay in the list but are never found.
        if (connection->id == id && connection->open) return connection.get();
    }
    return nullptr;
}

Connection* World::openConnection(HANDLE handle) {
    // The handle carries the connection id as its value; 0 and anything wider than 32 bits cannot
    // be an id.
    const auto id = reinterpret_cast<std::uintptr_t>(handle);
    return id == 0 || id > 0xFFFFFFFFu ? nullptr : connectionById(static_cast<DWORD>(id));
}

Connection* World::usable(HANDLE handle) {
    Connection* connection = openConnection(handle);
    return connection != nullptr && !connection->quit ? connection : nullptr;
}

HRESULT World::scriptedResult(const std::string& function) {
    const auto found = failures.find(function);
    // Each call takes the next scripted result from the front of its queue; a function with no
    // queue, or with its queue used up, succeeds.
    if (found == failures.end() || found->second.empty()) return S_OK;
    const HRESULT result = found->second.front();
    found->second.pop_front();
    return result;
}

SimObject* World::findObject(DWORD objectId) {
    // SIMCONNECT_OBJECT_ID_USER is accepted as a name for the user, whatever id the config gave
    // it.
    if (objectId == SIMCONNECT_OBJECT_ID_USER) objectId = config.userObjectId;
    const auto found = objects.find(objectId);
    return found == objects.end() ? nullptr : &found->second;
}

SimObject& World::userObject() {
    // std::map::at throws if the user object is gone.
    return objects.at(config.userObjectId);
}

double World::seconds() const {
    // For example 105 frames at 30 frames per second with 0.01 s pending give 3.51 s.
    return static_cast<double>(frames) / config.frameRate + pendingSeconds;
}

VariableContext World::variableContext(const SimObject& object) const {
    // The zulu clock advances in whole seconds: at 3.51 s it reads the epoch plus 3.
    return {groundFeetAt(object.latitudeDeg, object.longitudeDeg),
            config.zuluEpochSeconds + static_cast<std::int64_t>(std::floor(seconds()))};
}

double World::groundFeetAt(double latitudeDeg, double longitudeDeg) const {
    constexpr double kFeetPerMetre = 1.0 / 0.3048;
    // Starting at kAirportGroundNm means only airports within 5 NM count; with <= an equal
    // distance lets the later airport in code order win.
    double nearestNm = kAirportGroundNm;
    double ground = groundFeet;
    for (const auto& [code, airport] : airports) {
        const double nm =
            gf_distanceMeters(latitudeDeg, longitudeDeg, airport.latitudeDeg, airport.longitudeDeg) / 1852.0;
        if (nm <= nearestNm) {
            nearestNm = nm;
            // An airport at 100 m gives about 328.08 ft.
            ground = airport.altitudeM * kFeetPerMetre;
        }
    }
    return ground;
}

void World::settle(SimObject& object) const {
    constexpr double kContactFeet = 0.5;
    // The user object keeps whatever onGround it was given.
    if (object.kind != ObjectKind::User) {
        const double ground = groundFeetAt(object.latitudeDeg, object.longitudeDeg);
        // Within half a foot counts as contact: at 1005 ft over ground at 1000 ft with a static CG
        // of 4.6 ft the gap is 0.4 ft, so the object is on the ground.
        object.onGround = object.altitudeFeet - ground - object.staticCgFeet <= kContactFeet;
    }
}

void World::send(Connection& connection, SimRecord record) {
    if (connection.open) connection.waiting.push_back(std::move(record));
}

void World::sendException(Connection& connection, SIMCONNECT_EXCEPTION exception, DWORD sendId, DWORD index) {
    auto record = SimRecord::make<SIMCONNECT_RECV_EXCEPTION>(SIMCONNECT_RECV_ID_EXCEPTION);
    auto& data = record.as<SIMCONNECT_RECV_EXCEPTION>();
    data.dwException = exception;
    data.dwSendID = sendId;
    data.dwIndex = index;
    send(connection, std::move(record));
}

namespace {

// Fills the fields shared by the plain, add-remove and filename event records; the group is always
// SIMCONNECT_UNUSED.
template <class Record>
SimRecord lf_eventRecord(SIMCONNECT_RECV_ID id, DWORD eventId, DWORD data) {
    auto record = SimRecord::make<Record>(id);
    auto& event = record.template as<Record>();
    event.uGroupID = SIMCONNECT_UNUSED;
    event.uEventID = eventId;
    event.dwData = data;
    return record;
}

}  // namespace

void World::broadcastEvent(const std::string& systemEvent, DWORD data) {
    for (auto& connection : connections) {
        // Subscription keys are upper case, so the system event name is upper-cased before the
        // lookup.
        const auto found = connection->subscriptions.find(gf_upperName(systemEvent));
        if (connection->quit || found == connection->subscriptions.end()) continue;
        send(*connection,
             lf_eventRecord<SIMCONNECT_RECV_EVENT>(SIMCONNECT_RECV_ID_EVENT, found->second, data));
    }
}

void World::broadcastAddRemove(const std::string& systemEvent, DWORD objectId) {
    for (auto& connection : connections) {
        const auto found = connection->subscriptions.find(gf_upperName(systemEvent));
        if (connection->quit || found == connection->subscriptions.end()) continue;
        auto record = lf_eventRecord<SIMCONNECT_RECV_EVENT_OBJECT_ADDREMOVE>(
            SIMCONNECT_RECV_ID_EVENT_OBJECT_ADDREMOVE, found->second, objectId);
        // Every object announced here is reported as an aircraft.
        record.as<SIMCONNECT_RECV_EVENT_OBJECT_ADDREMOVE>().eObjType = SIMCONNECT_SIMOBJECT_TYPE_AIRCRAFT;
        send(*connection, std::move(record));
    }
}

void World::broadcastFlightLoaded(const std::string& flightFile, bool asFilename) {
    for (auto& connection : connections) {
        const auto found = connection->subscriptions.find("FLIGHTLOADED");
        if (connection->quit || found == connection->subscriptions.end()) continue;
        // asFilename picks the record kind: a plain event with data 0, or a filename event
        // carrying the flight file.
        if (!asFilename) {
            send(*connection,
                 lf_eventRecord<SIMCONNECT_RECV_EVENT>(SIMCONNECT_RECV_ID_EVENT, found->second, 0));
            continue;
        }
        auto record = lf_eventRecord<SIMCONNECT_RECV_EVENT_FILENAME>(SIMCONNECT_RECV_ID_EVENT_FILENAME,
                                                                     found->second, 0);
        auto& event = record.as<SIMCONNECT_RECV_EVENT_FILENAME>();
        // Copies at most one byte fewer than the field holds, so a longer name is cut short.
        std::strncpy(event.szFileName, flightFile.c_str(), sizeof event.szFileName - 1);
        send(*connection, std::move(record));
    }
}

DWORD World::addObject(SimObject object) {
    // Ids run on from config.firstAiObjectId and are not reused until a reset.
    object.id = nextObjectId++;
    settle(object);
    const DWORD id = object.id;
    objects[id] = std::move(object);
    broadcastAddRemove("ObjectAdded", id);
    return id;
}

void World::removeObject(DWORD objectId) {
    // An unknown id changes nothing and announces nothing.
    if (objects.erase(objectId) == 0) return;
    for (auto& connection : connections) {
        // Only the every-second requests are dropped here.
        std::erase_if(connection->everySecond,
                      [objectId](const DataRequest& r) { return r.objectId == objectId; });
    }
    broadcastAddRemove("ObjectRemoved", objectId);
}

}  // namespace standin
