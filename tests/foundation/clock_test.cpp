/*
 * These tests cover the steady-clock seam. While a SteadyClockForTests object is alive,
 * gf_steadyNow and the gf_sleep functions read and move its manual time instead of the computer's
 * clock, and each sleep's requested wait is added to a list kept by the clock object. In Real mode
 * the sleeps really pass, but the list still records them. Once the object is destroyed, the
 * computer's steady clock returns. A last group measures thread CPU time to check that short
 * pauses sleep rather than spin.
 */
#include "foundation/clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <functional>
#include <thread>

namespace mrw {
namespace {

using namespace std::chrono_literals;

// Manual time only moves: 100 + 1 from the sleeps and 9 from advance give 110 ms before the
// deadline sleeps run.
TEST(SteadyClockSeam, ManualSleepsMoveTimeToTheirDeadlineAndAreRecorded) {
    SteadyClockForTests clock;
    const SteadyTime start = SteadyClockForTests::steadyEpochForTests();
    EXPECT_EQ(gf_steadyNow(), start);

    gf_sleepMs(100);
    EXPECT_EQ(gf_steadyNow(), start + 100ms);
    gf_sleepFor(1ms);
    EXPECT_EQ(gf_steadyNow(), start + 101ms);
    clock.advance(9ms);
    EXPECT_EQ(clock.now(), start + 110ms);
    gf_sleepUntil(start + 120ms);
    EXPECT_EQ(gf_steadyNow(), start + 120ms);
    gf_sleepUntil(start + 115ms);  // a past deadline: time stays
    EXPECT_EQ(gf_steadyNow(), start + 120ms);

    // A deadline sleep records its deadline minus the time at the call: 120 - 110 = 10 ms, and 115
    // - 120 = -5 ms even though time stays put. advance(9ms) is not a wait, so it is absent from
    // the list.
    const std::vector<SteadyDuration> expected = {100ms, 1ms, 10ms, -5ms};
    EXPECT_EQ(clock.waits(), expected);
    EXPECT_EQ(clock.waitCount(1ms), 1u);
    clock.clearWaits();
    EXPECT_TRUE(clock.waits().empty());
}

// Sleeps by length with zero or negative values are dropped before recording, unlike a past
// deadline above. A negative advance leaves time where it was.
TEST(SteadyClockSeam, NothingToWaitIsNotRecordedAndNegativeStepsAreIgnored) {
    SteadyClockForTests clock;
    const SteadyTime start = clock.now();
    for (std::int64_t ms : {0, -1, -100})
        gf_sleepMs(ms);
    gf_sleepFor(-3ms);
    clock.advance(-1s);
    EXPECT_EQ(clock.now(), start);
    EXPECT_TRUE(clock.waits().empty());
}

TEST(SteadyClockSeam, SleepHookSeesEachManualSleepAndMayUseTheSeam) {
    SteadyClockForTests clock;
    std::vector<std::pair<SteadyTime, SteadyTime>> seen;
    // The hook gets each sleep's start and deadline. The 5 ms it adds on the first call is kept,
    // so the second 10 ms sleep runs from start + 15 to start + 25.
    clock.setSleepHook([&](SteadyTime from, SteadyTime to) {
        seen.emplace_back(from, to);
        if (seen.size() == 1) clock.advance(5ms);  // a hook may step time itself
    });
    const SteadyTime start = clock.now();
    gf_sleepMs(10);
    gf_sleepMs(10);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(start, start + 10ms));
    EXPECT_EQ(seen[1], std::make_pair(start + 15ms, start + 25ms));
}

TEST(SteadyClockSeam, RealModeSleepsTheRealTimeAndRecordsWhatWasAsked) {
    // In Real mode gf_steadyNow follows the real steady clock, so it has moved at least as far as
    // the real sleep.
    SteadyClockForTests recorder(SteadyClockForTests::Mode::Real);
    const auto before = std::chrono::steady_clock::now();
    gf_sleepMs(2);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 2ms);
    EXPECT_GE(gf_steadyNow(), before + 2ms);
    EXPECT_EQ(recorder.waitCount(2ms), 1u);
}

TEST(SteadyClockSeam, WaitsOfOtherThreadsAreRecordedAndTheComputerClockComesBack) {
    {
        SteadyClockForTests clock;
        // The other thread's sleeps go into the same record as this thread's. Only the count for
        // each duration is checked, not their interleaving.
        std::thread other([] {
            for (int i = 0; i < 50; ++i)
                gf_sleepMs(1);
        });
        for (int i = 0; i < 50; ++i)
            gf_sleepMs(100);
        other.join();
        EXPECT_EQ(clock.waitCount(1ms), 50u);
        EXPECT_EQ(clock.waitCount(100ms), 50u);
    }
    // Without a test clock, now is the computer's steady clock again.
    const auto real = std::chrono::steady_clock::now();
    // The lower bound rules out a time frozen before the real reading. The one-hour bound rules
    // out a manual time left far from the real clock.
    EXPECT_GE(gf_steadyNow(), real);
    EXPECT_LT(gf_steadyNow() - real, 1h);
}

// The CPU time the calling thread has used so far.
std::chrono::nanoseconds lf_threadCpuTime() {
    // Zero-initialised, so a failed clock_gettime yields zero. The clock counts only the calling
    // thread's CPU, so work on other threads does not inflate it.
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

// Short pauses, as the SimConnect client's 1 ms beat makes them, sleep the thread: a pause that
// waits on the clock by spinning costs about its wall time in CPU.
TEST(SteadyClockSleeps, ShortPausesSleepInsteadOfSpinning) {
    const struct {
        const char* name;
        std::function<void()> pause;
    } cases[] = {
        {"1 ms", [] { gf_sleepMs(1); }},
        {"a fraction of 1 ms", [] { gf_sleepFor(300us); }},
        {"to a deadline 1.5 ms on", [] { gf_sleepUntil(gf_steadyNow() + 1500us); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto wallStart = std::chrono::steady_clock::now();
        const auto cpuStart = lf_threadCpuTime();
        // 200 pauses of at least 0.3 ms each give at least 60 ms of wall time, which is the bound
        // checked below.
        for (int i = 0; i < 200; ++i)
            test.pause();
        const auto cpu = lf_threadCpuTime() - cpuStart;
        const auto wall = std::chrono::steady_clock::now() - wallStart;
        EXPECT_GE(wall, 60ms);
        // CPU must stay under a quarter of the wall time. A pause that spins would use about all
        // of it.
        EXPECT_LT(cpu * 4, wall) << "CPU "
                                 << std::chrono::duration_cast<std::chrono::milliseconds>(cpu).count()
                                 << " ms in a wall time of "
                                 << std::chrono::duration_cast<std::chrono::milliseconds>(wall).count()
                                 << " ms";
    }
}

}  // namespace
}  // namespace mrw
