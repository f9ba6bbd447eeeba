#pragma once
// The computer's own sleep behind the clock's seam (foundation/clock.h), one file per platform: it
// sleeps the thread until the deadline and never spins on the clock.

#include <chrono>

namespace mrw {

// Returns when the steady clock has reached the deadline (at once for a past one).
void gf_systemSleepUntil(std::chrono::steady_clock::time_point deadline);

}  // namespace mrw
