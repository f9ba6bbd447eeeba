/*
 * Orders callsigns by last sighting in a list, with a map from each string to its list node.
 */
#include "traffic/feed/collected_callsigns.h"

namespace mrw {

void CollectedCallsigns::insert(std::string_view callsign) {
    // A zero bound keeps nothing; without this return, the full check would pop from an empty
    // list.
    if (m_bound == 0) return;
    if (const auto place = m_places.find(callsign); place != m_places.end()) {
        m_order.splice(m_order.end(), m_order, place->second);
        return;
    }
    if (m_order.size() == m_bound) {
        // The map key views the front node's string, so the key is erased before the node is
        // freed.
        m_places.erase(m_order.front());
        m_order.pop_front();
    }
    const auto added = m_order.insert(m_order.end(), std::string(callsign));
    m_places.emplace(*added, added);
}

void CollectedCallsigns::clear() {
    m_places.clear();
    m_order.clear();
}

}  // namespace mrw
