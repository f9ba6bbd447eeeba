/*
 * Builds the demo's AI-object line by comparing the world's AI objects now with the places
 * remembered at the previous report. Ids new since then add to the created count, ids gone add to
 * removed, and the remembered map is then replaced, so a first report counts every AI object as
 * created and none as moving.
 */
#include "platform/simconnect/ai_object_counts.h"

#include <cmath>
#include <cstdio>

namespace standin {

std::string AiObjectCounts::report(long elapsedSeconds) {
    int moving = 0;
    int parked = 0;
    std::map<DWORD, std::pair<double, double>> places;
    for (const SimObject& object : objects()) {
        if (object.kind != ObjectKind::Ai) continue;
        places[object.id] = {object.latitudeDeg, object.longitudeDeg};
        const auto last = m_lastPlace.find(object.id);
        if (last == m_lastPlace.end()) ++m_created;
        // 1e-5 degrees is about a metre: anything less is standing still.
        const bool moved = last == m_lastPlace.end() ||
                           std::abs(last->second.first - object.latitudeDeg) > 1e-5 ||
                           std::abs(last->second.second - object.longitudeDeg) > 1e-5;
        if (moved && last != m_lastPlace.end()) ++moving;
        // A new object counts as moved but as neither moving nor parked.
        if (!moved && object.onGround) ++parked;
    }
    for (const auto& [id, place] : m_lastPlace) {
        if (!places.contains(id)) ++m_removed;
    }
    m_lastPlace = std::move(places);
    char line[160];
    std::snprintf(line, sizeof line,
                  "%5lds  AI objects: %zu in the simulator, %zu created, %zu removed, %d moving, %d parked",
                  elapsedSeconds, m_lastPlace.size(), m_created, m_removed, moving, parked);
    return line;
}

}  // namespace standin
