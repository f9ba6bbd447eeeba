/*
 * Gives the program its wall clock and steady clock, and its sleeps, with a seam that tests can
 * take over. One process-wide ClockSeam under one mutex holds an optional wall-clock override and
 * an optional shared TestSteadyClock. Every read and sleep first looks at the seam and falls back
 * to the computer's clocks when it is empty. Constructing a SteadyClockForTests installs a fresh
 * TestSteadyClock and destroying one empties the seam, so one test clock is in force at a time. In
 * Manual mode a sleep moves the stored time at once and returns; in Real mode it truly sleeps. In
 * both modes each wait is recorded for the test.
 */
#include "foundation/clock.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "foundation/clock_sleep.h"

namespace mrw {

namespace {

// The state of one SteadyClockForTests; shared, so a thread still inside a sleep keeps it alive
// when the test object goes.
struct TestSteadyClock {
    // Manual: reads return `now`, and sleeps move it instead of blocking. Real: the computer's
    // clock and real sleeps, with the waits still recorded.
    SteadyClockForTests::Mode mode = SteadyClockForTests::Mode::Manual;
    SteadyTime now = SteadyClockForTests::steadyEpochForTests();
    // Each wait asked for while this clock is installed, in order. Only clearWaits empties it.
    std::vector<SteadyDuration> waits;
    // Called after a manual sleep with the time before and after it, outside the seam's lock.
    SteadyClockForTests::SleepHook hook;
};

// Both wall-clock reads are replaced by `override` when it is set. The steady reads and sleeps are
// replaced by `steady`.
struct ClockSeam {
    std::mutex mutex;
    std::function<std::int64_t()> override;
    std::shared_ptr<TestSteadyClock> steady;  // null: the computer's steady clock
};

ClockSeam& lf_seam() {
    static auto* seam = new ClockSeam();  // never destroyed: read by threads during process exit
    return *seam;
}

}  // namespace

std::int64_t gf_wallClockSeconds() {
    ClockSeam& seam = lf_seam();
    {
        std::lock_guard lock(seam.mutex);
        // The override runs under the seam's mutex, which is not recursive, so it must not call
        // back into these clock functions.
        if (seam.override) return seam.override();
    }
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t gf_wallClock100ns() {
    ClockSeam& seam = lf_seam();
    {
        std::lock_guard lock(seam.mutex);
        // The override gives whole seconds, scaled to 100 ns units: 5 s becomes 50'000'000.
        if (seam.override) return seam.override() * 10'000'000;
    }
    using namespace std::chrono;
    return duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(
               system_clock::now().time_since_epoch())
        .count();
}

void gf_setWallClockForTests(std::function<std::int64_t()> clock) {
    ClockSeam& seam = lf_seam();
    std::lock_guard lock(seam.mutex);
    seam.override = std::move(clock);
}

SteadyTime gf_steadyNow() {
    ClockSeam& seam = lf_seam();
    {
        std::lock_guard lock(seam.mutex);
        // A Real-mode test clock falls through to the computer's steady clock.
        if (seam.steady && seam.steady->mode == SteadyClockForTests::Mode::Manual) return seam.steady->now;
    }
    return std::chrono::steady_clock::now();
}

namespace {

// One wait: either until a deadline, or for a duration from now (recorded as asked, so a test
// in real mode sees exactly the duration the code asked for).
struct Wait {
    std::optional<SteadyTime> deadline;
    SteadyDuration duration{};

    SteadyTime deadlineFrom(SteadyTime now) const { return deadline ? *deadline : now + duration; }
    // A deadline already past gives a negative recorded wait, for example -1 h for a deadline one
    // hour behind `now`.
    SteadyDuration recordedFrom(SteadyTime now) const { return deadline ? *deadline - now : duration; }
};

void lf_sleep(const Wait& wait) {
    ClockSeam& seam = lf_seam();
    std::unique_lock lock(seam.mutex);
    // The shared_ptr copy keeps the state alive through this call even if the test object is
    // destroyed meanwhile.
    const std::shared_ptr<TestSteadyClock> test = seam.steady;
    if (!test || test->mode == SteadyClockForTests::Mode::Real) {
        const SteadyTime now = std::chrono::steady_clock::now();
        if (test) test->waits.push_back(wait.recordedFrom(now));
        // The lock is released before the real sleep, so other threads can read the clock and
        // sleep meanwhile.
        lock.unlock();
        gf_systemSleepUntil(wait.deadlineFrom(now));
        return;
    }
    const SteadyTime from = test->now;
    test->waits.push_back(wait.recordedFrom(from));
    // A past deadline leaves manual time where it is, so it never runs backwards. With now at 1000
    // h and a deadline at 999 h, time stays at 1000 h and -1 h is recorded.
    test->now = std::max(from, wait.deadlineFrom(from));
    const SteadyTime to = test->now;
    // The hook is copied under the lock and called after it is released, so the hook may call
    // advance, now or sleep without deadlocking.
    const SteadyClockForTests::SleepHook hook = test->hook;
    lock.unlock();
    if (hook) hook(from, to);
}

}  // namespace

void gf_sleepUntil(SteadyTime deadline) {
    lf_sleep(Wait{deadline, {}});
}

void gf_sleepFor(SteadyDuration duration) {
    // A zero or negative duration neither sleeps nor is recorded. A past deadline given to
    // gf_sleepUntil is still recorded.
    if (duration <= SteadyDuration::zero()) return;
    lf_sleep(Wait{std::nullopt, duration});
}

void gf_sleepMs(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    gf_sleepFor(std::chrono::milliseconds(milliseconds));
}

// Replaces any test clock already installed, and with it that clock's time, waits and hook.
SteadyClockForTests::SteadyClockForTests(Mode mode) {
    auto state = std::make_shared<TestSteadyClock>();
    state->mode = mode;
    ClockSeam& seam = lf_seam();
    std::lock_guard lock(seam.mutex);
    seam.steady = std::move(state);
}

// Empties the seam whichever test clock it holds, handing the steady clock back to the computer.
SteadyClockForTests::~SteadyClockForTests() {
    ClockSeam& seam = lf_seam();
    std::lock_guard lock(seam.mutex);
    seam.steady.reset();
}

SteadyTime SteadyClockForTests::steadyEpochForTests() {
    return SteadyTime(std::chrono::hours(1000));
}

SteadyTime SteadyClockForTests::now() const {
    return gf_steadyNow();
}

void SteadyClockForTests::advance(SteadyDuration step) {
    // Ignored for zero or negative steps, in Real mode and with no test clock installed.
    if (step <= SteadyDuration::zero()) return;
    ClockSeam& seam = lf_seam();
    std::lock_guard lock(seam.mutex);
    if (seam.steady && seam.steady->mode == Mode::Manual) seam.steady->now += step;
}

void SteadyClockForTests::setSleepHook(SleepHook hook) {
    ClockSeam& seam = lf_seam();
    std::lock_guard lock(seam.mutex);
    if (seam.steady) seam.steady->hook = std::move(hook);
}

std::vector<SteadyDuration> SteadyClockForTests::waits() const {
    ClockSeam& seam = lf_seam();
    std::lock_guard lock(seam.mutex);
    return seam.steady ? seam.steady->waits : std::vector<SteadyDuration>{};
}

std::size_t SteadyClockForTests::waitCount(SteadyDuration duration) const {
    // Counts exact matches only. A wait given as a deadline records deadline minus now, so it
    // matches only if that difference is exactly `duration`.
    const std::vector<SteadyDuration> all = waits();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), duration));
}

void SteadyClockForTests::clearWaits() {
    ClockSeam& seam = lf_seam();
    std::lock_guard lock(seam.mutex);
    if (seam.steady) seam.steady->waits.clear();
}

}  // namespace mrw
