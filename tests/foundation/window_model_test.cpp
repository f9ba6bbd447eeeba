/*
 * Tests the window model. Each invalidation function and gf_setMessage tell the one registered
 * observer which WindowChange part to redraw, and with no observer the state still changes without
 * any call. gf_renewMainWindow puts every field of the shared MainWindow back at its start value
 * in place, so references that readers hold stay valid. Because g_mainWindow and the observer are
 * process-wide, the fixture clears the recorded changes when it is built and, when it is
 * destroyed, detaches the observer and empties the message fields under their mutex, so no test
 * sees another's state.
 */
#include "foundation/window_model.h"

#include "foundation/message_line.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace mrw {
namespace {

// Global because the observer is a plain function pointer with no context argument; lf_record
// appends each change in the order it arrives.
std::vector<WindowChange> g_seen;

void lf_record(WindowChange change) {
    g_seen.push_back(change);
}

class WindowModelTest : public ::testing::Test {
  protected:
    WindowModelTest() { g_seen.clear(); }
    ~WindowModelTest() override {
        gf_observeWindowModel(nullptr);
        // The message fields are guarded by messageMutex, so they are cleared under it as the
        // tests read them.
        std::lock_guard lock(g_mainWindow().messageMutex);
        g_mainWindow().message.clear();
        g_mainWindow().messageSecond = 0;
    }
    mrwtest::ProgramFolder folder;  // the message line may log
};

TEST_F(WindowModelTest, EveryChangeReachesTheObserverAsItsPart) {
    gf_observeWindowModel(&lf_record);
    gf_invalidateStatusBand();
    gf_invalidateControlPanel();
    gf_invalidateInfoBand();
    gf_setMessage("Loading airports", false);
    // One change arrives per call, in the order of the calls.
    EXPECT_EQ(g_seen, (std::vector<WindowChange>{WindowChange::StatusBand, WindowChange::ControlPanel,
                                                 WindowChange::InfoBand, WindowChange::MessageLine}));
}

TEST_F(WindowModelTest, WithoutAnObserverTheStateChangesAndNothingIsCalled) {
    gf_observeWindowModel(&lf_record);
    // Passing nullptr detaches the observer registered just before.
    gf_observeWindowModel(nullptr);
    gf_setMessage("no window yet", false);
    gf_invalidateInfoBand();
    EXPECT_TRUE(g_seen.empty());
    std::lock_guard lock(g_mainWindow().messageMutex);
    EXPECT_EQ(g_mainWindow().message, "no window yet");
}

// The renewal puts every kind of field back at its start value, in the same object that every
// reader holds.
TEST_F(WindowModelTest, RenewPutsTheFieldsBackInTheSameObject) {
    // The reference is taken before the renewal, so the test can then check that the renewal kept
    // the same object.
    MainWindow& window = g_mainWindow();
    {
        // The message fields are set under their mutex; the other fields are set through their own
        // set or atomic stores.
        MutexLock lock(window.messageMutex);
        window.message = "Loading airports";
        window.errorMessage = "150: no packages folder";
        window.messageSecond = 7;
    }
    window.userAircraftText.set("B738");
    window.parkAirportCode = FixedCode<4>("KLAX");
    window.averageFitLive = 2.5f;
    window.liveCount = 40;
    window.standsCount = 12;
    window.secondsCounter = 99;
    window.parkHandmade = 1;
    window.realTrafficNotStarted = false;
    window.simConnected = true;
    window.trafficReaderStatus = ReaderStatus::Receiving;

    gf_renewMainWindow();

    EXPECT_EQ(&g_mainWindow(), &window);
    {
        MutexLock lock(window.messageMutex);
        EXPECT_EQ(window.message, "");
        EXPECT_EQ(window.errorMessage, "");
        EXPECT_EQ(window.messageSecond, 0);
    }
    EXPECT_EQ(window.userAircraftText.get(), "");
    EXPECT_TRUE(window.parkAirportCode.load().empty());
    EXPECT_EQ(window.averageFitLive.load(), -1.0f);
    EXPECT_EQ(window.liveCount.load(), 0u);
    EXPECT_EQ(window.standsCount.load(), 0);
    EXPECT_EQ(window.secondsCounter.load(), 0);
    EXPECT_EQ(window.parkHandmade.load(), 0);
    EXPECT_TRUE(window.realTrafficNotStarted.load());
    EXPECT_FALSE(window.simConnected.load());
    EXPECT_EQ(window.trafficReaderStatus.load(), ReaderStatus::Stopped);
    // The renewal leaves the window marked as initialised.
    EXPECT_TRUE(window.initialised.load());
}

}  // namespace
}  // namespace mrw
