// The scripting and observation API of the simulated simulator.
#include "platform/simconnect/sim_world.h"

#include <cmath>

#include "platform/simconnect/name_compare.h"
#include "platform/simconnect/world_state.h"

namespace standin {
namespace {

// Runs a change under the world's lock.
template <class Change>
auto lf_locked(Change change) {
    // Every function below runs its whole read or change as one hold of the world's mutex; the
    // lambda's result is returned, so readers hand back copies taken under the lock.
    World& world = gf_world();
    std::lock_guard lock(world.mutex);
    return change(world);
}

}  // namespace

void resetWorld(const SimWorldConfig& config) {
    // Free running is stopped first, before the lock is taken for the reset.
    stopFreeRunning();
    lf_locked([&](World& w) { w.reset(config); });
}

void startSimulator() {
    lf_locked([](World& w) { w.simulatorRunning = true; });
}

void quitSimulator() {
    lf_locked([](World& w) {
        w.simulatorRunning = false;
        for (auto& connection : w.connections) {
            // Only open connections not yet sent QUIT get one, and each is then marked, so a
            // second call sends nothing more.
            if (!connection->open || connection->quit) continue;
            w.send(*connection, SimRecord::make<SIMCONNECT_RECV_QUIT>(SIMCONNECT_RECV_ID_QUIT));
            connection->quit = true;
        }
    });
}

void setFlightRunning(bool running) {
    lf_locked([&](World& w) {
        w.flightRunning = running;
        // The "Sim" event carries 1 for running and 0 for stopped.
        w.broadcastEvent("Sim", running ? 1 : 0);
    });
}

void loadFlight(const std::string& flightFile, bool asFilename) {
    lf_locked([&](World& w) { w.broadcastFlightLoaded(flightFile, asFilename); });
}

void setGroundElevation(double feet) {
    lf_locked([&](World& w) {
        w.groundFeet = feet;
        // Each object is settled against the new ground height.
        for (auto& [id, object] : w.objects)
            w.settle(object);
    });
}

void modifyUser(const std::function<void(SimObject&)>& change) {
    lf_locked([&](World& w) {
        SimObject& user = w.userObject();
        change(user);
        // The id and kind are restored after the caller's change, so it cannot turn the user
        // object into another object.
        user.id = w.config.userObjectId;
        user.kind = ObjectKind::User;
    });
}

void setUserRoute(std::vector<RoutePoint> route) {
    lf_locked([&](World& w) { w.route = std::move(route); });
}

DWORD addForeignObject(SimObject object) {
    return lf_locked([&](World& w) {
        // The kind is forced to Foreign whatever the caller set; the id returned comes from
        // addObject.
        object.kind = ObjectKind::Foreign;
        return w.addObject(std::move(object));
    });
}

void removeObjectNow(DWORD objectId) {
    lf_locked([&](World& w) {
        // The user object's id is ignored, so the user object is never removed this way.
        if (objectId != w.config.userObjectId) w.removeObject(objectId);
    });
}

void refuseTitle(const std::string& title) {
    lf_locked([&](World& w) { w.refusedTitles.insert(title); });
}

void refuseFlightPlans(bool refuse) {
    lf_locked([&](World& w) { w.refuseFlightPlans = refuse; });
}

SimObject user() {
    return lf_locked([](World& w) { return w.userObject(); });
}

std::optional<SimObject> object(DWORD objectId) {
    return lf_locked([&](World& w) -> std::optional<SimObject> {
        const SimObject* found = w.findObject(objectId);
        return found != nullptr ? std::optional(*found) : std::nullopt;
    });
}

std::vector<SimObject> objects() {
    return lf_locked([](World& w) {
        std::vector<SimObject> all;
        for (const auto& [id, object] : w.objects)
            all.push_back(object);
        return all;
    });
}

void addAirport(FacilityAirport airport) {
    // Stored under gf_upperName of the ICAO code; an airport with the same key replaces the
    // earlier one.
    lf_locked([&](World& w) { w.airports[gf_upperName(airport.icao)] = std::move(airport); });
}

void holdFacilityAnswers(bool hold) {
    lf_locked([&](World& w) { w.holdFacilities = hold; });
}

void failNext(std::string_view function, HRESULT hr, int times) {
    lf_locked([&](World& w) {
        auto& results = w.failures[std::string(function)];
        // Appends times copies of hr to the function's queue, after any already there; zero or
        // fewer appends nothing.
        for (int i = 0; i < times; ++i)
            results.push_back(hr);
    });
}

bool injectRecord(std::string_view clientName, const void* record, std::size_t size) {
    // A null record, or one shorter than a SIMCONNECT_RECV header, fails before the lock is taken.
    if (record == nullptr || size < sizeof(SIMCONNECT_RECV)) return false;
    return lf_locked([&](World& w) {
        // Searched newest first: of several connections with this name, the latest open one gets a
        // copy of the record.
        for (auto it = w.connections.rbegin(); it != w.connections.rend(); ++it) {
            Connection& connection = **it;
            if (connection.name != clientName || !connection.open) continue;
            w.send(connection, SimRecord::copyOf(record, size));
            return true;
        }
        return false;
    });
}

std::vector<JournalEntry> journal(std::string_view clientName) {
    return lf_locked([&](World& w) {
        // The latest connection with this name, open or closed; an empty list when none has it.
        for (auto it = w.connections.rbegin(); it != w.connections.rend(); ++it) {
            if ((*it)->name != clientName) continue;
            std::vector<JournalEntry> entries;
            entries.reserve((*it)->journal.size());
            for (const JournalRecord& record : (*it)->journal)
                entries.push_back(record.entry());
            return entries;
        }
        return std::vector<JournalEntry>{};
    });
}

std::uint64_t dispatchCount(std::string_view clientName) {
    return lf_locked([&](World& w) {
        for (auto it = w.connections.rbegin(); it != w.connections.rend(); ++it) {
            if ((*it)->name == clientName) return (*it)->dispatchCount;
        }
        // 0 when no connection has this name.
        return std::uint64_t{0};
    });
}

std::size_t openConnectionCount() {
    return lf_locked([](World& w) {
        std::size_t count = 0;
        // Closed connections stay in the list, so only open ones are counted.
        for (const auto& connection : w.connections)
            count += connection->open ? 1 : 0;
        return count;
    });
}

}  // namespace standin
