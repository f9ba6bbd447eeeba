// The stop flags wake the one wait that sleeps until they are raised.

#include "foundation/run_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class StopFlagsTest : public ::testing::Test {
  protected:
    std::atomic<int> wakes{0};

    void SetUp() override {
        mrw::gf_setStopWaiter([this] { ++wakes; });
    }
    void TearDown() override {
        mrw::gf_setStopWaiter({});
        mrw::g_stopRequested = false;
        mrw::g_windowClosing = false;
        mrw::g_exitReason = mrw::ExitReason::NotYetSet;
    }
};

// Each way of raising a stop flag wakes the waiter once, from any thread; clearing a flag wakes
// nobody; a withdrawn waiter is not called.
TEST_F(StopFlagsTest, EveryRaiseWakesTheWaiterAndNothingElseDoes) {
    struct Raise {
        const char* name;
        void (*raise)();
    };
    const Raise raises[] = {
        {"the window closes", [] { mrw::g_windowClosing = true; }},
        {"the stop request", [] { mrw::g_stopRequested = true; }},
        {"a stored raise", [] { mrw::g_stopRequested.store(true); }},
        {"a reason wins the latch", [] { mrw::gf_stopWithReason(mrw::ExitReason::ReaderError, 9); }},
    };
    for (const Raise& r : raises) {
        SCOPED_TRACE(r.name);
        wakes = 0;
        std::thread(r.raise).join();
        EXPECT_TRUE(mrw::gf_stopping());
        EXPECT_EQ(wakes.load(), 1);
        mrw::g_stopRequested = false;
        mrw::g_windowClosing = false;
        mrw::g_exitReason = mrw::ExitReason::NotYetSet;
        EXPECT_EQ(wakes.load(), 1) << "clearing the flags wakes nobody";
    }
    mrw::gf_setStopWaiter({});
    mrw::g_windowClosing = true;
    EXPECT_EQ(wakes.load(), 1) << "withdrawn";
}

}  // namespace
