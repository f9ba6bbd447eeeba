#include "foundation/clock_sleep.h"

#include <thread>

namespace mrw {

void gf_systemSleepUntil(std::chrono::steady_clock::time_point deadline) {
    // The sleep itself is as fine as the deadline; the loop only sleeps again after an early wake-up.
    while (std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_until(deadline);
}

}  // namespace mrw
