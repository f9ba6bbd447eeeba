/*
 * Gives each exit reason its log name and holds the one wake-up that raising a stop flag calls.
 * The wake-up sits in a never-destroyed StopWaiter under its own mutex.
 */
#include "foundation/run_state.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "foundation/thread_safety.h"

namespace mrw {

namespace {

constexpr std::array<std::string_view, 9> kExitReasonNames{
    "NOT YET SET",      "SIM WAS CLOSED", "NEW FLIGHT",   "NEW SETTINGS", "USER CLOSED SIM",
    "SIMCONNECT ERROR", "READER ERROR",   "SYSTEM ERROR", "NEW VERSION"};

// The wake-up and its lock, never destroyed: a detached thread may raise a flag at the exit.
struct StopWaiter {
    Mutex mutex;
    std::function<void()> wake GUARDED_BY(mutex);
};

StopWaiter& lf_stopWaiter() {
    static auto* waiter = new StopWaiter;
    return *waiter;
}

}  // namespace

void gf_setStopWaiter(std::function<void()> wake) {
    StopWaiter& waiter = lf_stopWaiter();
    MutexLock lock(waiter.mutex);
    waiter.wake = std::move(wake);
}

void gf_wakeStopWaiter() {
    StopWaiter& waiter = lf_stopWaiter();
    MutexLock lock(waiter.mutex);
    // The wake-up runs under the lock, so gf_setStopWaiter cannot withdraw it while it runs. A
    // wake-up must not call gf_setStopWaiter itself.
    if (waiter.wake) waiter.wake();
}

std::string_view gf_exitReasonName(ExitReason reason) {
    const auto index = static_cast<std::size_t>(reason);
    // Values outside the nine enumerators throw rather than read beyond the array.
    if (index >= kExitReasonNames.size()) throw std::out_of_range("invalid unordered_map<K, T> key");
    return kExitReasonNames[index];
}

}  // namespace mrw
