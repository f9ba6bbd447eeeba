#pragma once
// The callsigns the Traffic Reader collects for static parking: a bounded set in which the callsign
// seen most recently always has a place. When the set is full, a new callsign pushes out the one
// seen longest ago, so that made-up callsigns sent early give way to the traffic that is still
// being reported. The owner guards it (TrafficReader::callsignsMutex).

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mrw {

class CollectedCallsigns {
  public:
    explicit CollectedCallsigns(std::size_t bound) : m_bound(bound) {}
    CollectedCallsigns(const CollectedCallsigns&) = delete;
    CollectedCallsigns& operator=(const CollectedCallsigns&) = delete;

    // Takes the callsign in as the one seen most recently.
    void insert(std::string_view callsign);
    void clear();
    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    bool contains(std::string_view callsign) const { return m_places.contains(callsign); }
    // From the one seen longest ago to the one seen most recently.
    auto begin() const { return m_order.begin(); }
    auto end() const { return m_order.end(); }

  private:
    std::size_t m_bound;
    std::list<std::string> m_order;
    // Keys view the strings of m_order, whose nodes never move.
    std::unordered_map<std::string_view, std::list<std::string>::iterator> m_places;
};

}  // namespace mrw
