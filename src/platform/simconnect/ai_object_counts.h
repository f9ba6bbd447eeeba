#pragma once
// The demo's line about the simulator's AI objects: created and removed so far, moving and parked
// now. Shared by the Linux demo and the simulated simulator built as SimConnect.dll.

#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "platform/simconnect/sim_world.h"

namespace standin {

class AiObjectCounts {
  public:
    // One report over the world's objects now, compared with the report before.
    std::string report(long elapsedSeconds);
    // The objects remembered between reports: those present at the last one.
    std::size_t remembered() const { return m_lastPlace.size(); }

  private:
    // Object ids are never reused, so an id new since the last report was created and one gone was
    // removed: counting them keeps only the objects present, however long the demo runs.
    std::size_t m_created = 0;
    std::size_t m_removed = 0;
    std::map<DWORD, std::pair<double, double>> m_lastPlace;
};

}  // namespace standin
