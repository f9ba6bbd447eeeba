#include "foundation/clock_sleep.h"

#include <algorithm>
#include <cstdint>

#include "platform/windows_types.h"

namespace mrw {

void gf_systemSleepUntil(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    // Whole milliseconds, rounded up: the runtime's sleep_until and sleep_for return at once for what
    // is left below a millisecond, so the last fraction of every pause would be spun through.
    constexpr std::int64_t kLongestMs = 3'600'000;
    for (auto now = steady_clock::now(); now < deadline; now = steady_clock::now()) {
        const std::int64_t milliseconds = ceil<std::chrono::milliseconds>(deadline - now).count();
        Sleep(static_cast<DWORD>(std::min(milliseconds, kLongestMs)));
    }
}

}  // namespace mrw
