// The client thread for real: lf_simClient on its own thread against the free-running world.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/clock.h"
#include "foundation/run_state.h"
#include "foundation/simulator_choice.h"
#include "foundation/user_error_exception.h"
#include "foundation/window_model.h"
#include "platform/system/timer_period.h"
#include "traffic/model/sim_events.h"
#include "traffic/model/sim_queues.h"
#include "traffic/sim/aircraft_commands.h"
#include "traffic/sim/sim_client.h"
#include "traffic/sim/sim_client_internal.h"
#include "traffic/sim/sim_definitions.h"
#include "traffic/sim/sim_dispatch.h"
#include "traffic/sim/sim_test_support.h"

namespace mrw {
namespace {

using namespace std::chrono_literals;
// Upper bound for every waitFor below; the client runs on a real thread against a world advancing
// on its own, so each condition is polled until it holds, and a wait that runs out fails its
// assertion instead of blocking the test.
constexpr auto kBound = 20s;

// Counts the journal entries for one SimConnect function, so a test can check how often the client
// called it; count_if yields a signed count, hence the cast.
std::size_t countOf(const std::vector<standin::JournalEntry>& journal, std::string_view function) {
    return static_cast<std::size_t>(
        std::count_if(journal.begin(), journal.end(), [&](const auto& e) { return e.function == function; }));
}

// Each test starts from reset client state and a world set up but not started, so the simulator
// looks absent until startWorld. TearDown joins the client thread before it resets the world and
// the globals, so no client runs while they change.
class SimClientThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mrwtest::resetSimClientState();
        standin::SimWorldConfig config;
        config.frameRate = 60;
        standin::resetWorld(config);
    }
    // g_msfs2020 is put back to true because one test switches it, and the event queue is renewed
    // under its mutex so no later test sees events left behind.
    void TearDown() override {
        stopClient();
        standin::resetWorld();
        g_msfs2020 = true;
        mrwtest::resetSimClientState();
        std::lock_guard lock(g_simEventMutex);
        g_simEventQueue.renew();
    }
    // The frame rate is forced to 60 whatever the caller passes; once started, the world advances
    // frames by itself, so the client dispatches without the test stepping frames.
    void startWorld(const standin::SimWorldConfig& config = {}) {
        standin::SimWorldConfig running = config;
        running.frameRate = 60;
        standin::resetWorld(running);
        standin::startSimulator();
        standin::startFreeRunning();
    }
    // Assigning to a std::jthread that still holds a thread first requests that thread's stop and
    // joins it, so a second start ends the previous client before the new one begins.
    void startClient() { g_simClientThread = std::jthread(lf_simClient); }
    // Does nothing when no thread runs; otherwise the stop request reaches lf_simClient through
    // its stop token, and the join waits until the thread has exited.
    void stopClient() {
        if (!g_simClientThread.joinable()) return;
        g_simClientThread.request_stop();
        g_simClientThread.join();
    }
    // Connected means all three hold at once: the run flag, a simulator description in the window
    // and a published handle.
    static bool connected() {
        return g_simRunning.load() && !g_mainWindow().simulatorText.empty() && g_simConnect.load() != nullptr;
    }
    static bool waitFor(const std::function<bool()>& condition) {
        return standin::waitUntil(condition, kBound);
    }

    // Collects the program's log, which the tests search for the client's messages.
    mrwtest::LoggedProgramFolder folder;
};

// Three phases against one client. With the simulator absent, the client only waits in 100 ms
// steps and opens nothing. Once the world starts, it connects and registers. After the stop, it
// has closed the connection, cleared the handle and the window flag, and ended its timer period.
TEST_F(SimClientThreadTest, WaitsForTheSimulatorThenConnectsDispatchesAndClosesOnStop) {
    SteadyClockForTests recorder(SteadyClockForTests::Mode::Real);
    platform::TimerPeriodRecorder timer;
    startClient();
    // At least three 100 ms waits show the client keeps retrying while no simulator answers.
    ASSERT_TRUE(waitFor([&] { return recorder.waitCount(100ms) >= 3; }));
    EXPECT_EQ(standin::openConnectionCount(), 0u);
    EXPECT_TRUE(folder.logText().find("Waiting for MSFS 2020 ...") != std::string::npos);

    startWorld();
    ASSERT_TRUE(waitFor(connected));
    EXPECT_EQ(g_mainWindow().simulatorText.get(), "MSFS 2020 (11.0.282174.999)");
    EXPECT_TRUE(g_mainWindow().simConnected.load());
    const auto journal = standin::journal(mrwtest::kClientName);
    // Exact call counts, so a registration added to or dropped from the client fails this check.
    EXPECT_EQ(countOf(journal, "SimConnect_AddToDataDefinition"), 34u);
    EXPECT_EQ(countOf(journal, "SimConnect_AddClientEventToNotificationGroup"), 16u);
    // Exactly one timer period has begun by the time the client is connected; its end is checked
    // after the stop.
    EXPECT_EQ(timer.begins(), 1);

    stopClient();
    const std::uint64_t dispatches = standin::dispatchCount(mrwtest::kClientName);
    EXPECT_GT(dispatches, 0u);
    EXPECT_EQ(recorder.waitCount(1ms), dispatches);  // one 1 ms wait after each dispatch
    // Ten more frames after the join add no dispatch, which shows the thread no longer dispatches.
    standin::stepFrames(10);
    EXPECT_EQ(standin::dispatchCount(mrwtest::kClientName), dispatches);
    EXPECT_EQ(standin::openConnectionCount(), 0u);
    EXPECT_EQ(g_simConnect.load(), nullptr);
    EXPECT_FALSE(g_mainWindow().simConnected.load());
    EXPECT_EQ(timer.ends(), 1);
    EXPECT_NE(folder.logText().find("\nSimConnect closed ok\n"), std::string::npos);
    // The stop alone sets no exit reason.
    EXPECT_EQ(g_exitReason.load(), ExitReason::NotYetSet);
}

// Three failed opens give exactly three 100 ms waits, one after each failure; the fourth open
// succeeds and needs no wait.
TEST_F(SimClientThreadTest, EveryFailedOpenWaits100Milliseconds) {
    SteadyClockForTests recorder(SteadyClockForTests::Mode::Real);
    startWorld();
    standin::failNext("SimConnect_Open", E_FAIL, 3);
    startClient();
    ASSERT_TRUE(waitFor(connected));
    EXPECT_EQ(recorder.waitCount(100ms), 3u);
}

// The message line becoming non-empty shows the client has reached its waiting state before the
// stop. With nothing opened, no close is logged and no connection remains.
TEST_F(SimClientThreadTest, AStopWhileTheSimulatorIsAbsentClosesNothing) {
    startClient();
    ASSERT_TRUE(waitFor([] { return !mrwtest::messageLine().empty(); }));
    stopClient();
    EXPECT_EQ(folder.logText().find("SimConnect closed ok"), std::string::npos);
    EXPECT_EQ(standin::openConnectionCount(), 0u);
}

TEST_F(SimClientThreadTest, TheWaitNamesTheChosenSimulatorAndEndsWithTheRun) {
    struct Case {
        bool msfs2020;
        std::atomic<bool>* stopFlag;
        const char* waiting;
    };
    // Each case pairs a simulator choice with a different flag that ends the run, so both ways of
    // ending are covered.
    for (const Case& c : {Case{true, &g_stopRequested, "Waiting for MSFS 2020 ..."},
                          Case{false, &g_windowClosing, "Waiting for MSFS 2024 ..."}}) {
        SCOPED_TRACE(c.waiting);
        mrwtest::resetSimClientState();
        // g_msfs2020 decides which simulator the waiting message names.
        g_msfs2020 = c.msfs2020;
        startClient();
        ASSERT_TRUE(waitFor([] { return !mrwtest::messageLine().empty(); }));
        EXPECT_EQ(mrwtest::messageLine(), c.waiting);
        // Only the client's end clears the flag while the simulator is absent.
        g_mainWindow().simConnected = true;
        *c.stopFlag = true;
        EXPECT_TRUE(waitFor([] { return !g_mainWindow().simConnected.load(); }))
            << "the client goes on waiting after the run ended";
        // The flag is cleared after the join, so the next case starts with the run not ended.
        stopClient();
        *c.stopFlag = false;
    }
}

// Mimics a run end followed by a new run. The old client is only asked to stop, and the new start
// joins it before the new thread opens its own connection.
TEST_F(SimClientThreadTest, ANewRunsClientJoinsTheOldOneAndRegistersAgain) {
    startWorld();
    startClient();
    ASSERT_TRUE(waitFor(connected));
    g_simClientThread.request_stop();  // as the run end does
    // Cleared so that connected() can only turn true again once the new client has connected.
    g_mainWindow().simulatorText.set({});
    startClient();  // the old thread is joined here
    // At most one connection is open right after the start: the old client's has closed during the
    // join, and the new one may already be open.
    EXPECT_EQ(standin::openConnectionCount() <= 1, true);
    ASSERT_TRUE(waitFor(connected));
    // The new client registers its data definitions again, with the same count a first connection
    // gives.
    EXPECT_EQ(countOf(standin::journal(mrwtest::kClientName), "SimConnect_AddToDataDefinition"), 34u);
}

TEST_F(SimClientThreadTest, ALoadedFlightEndsTheRunAndAQuitOnlyStopsTheFlight) {
    startWorld();
    startClient();
    ASSERT_TRUE(waitFor(connected));
    standin::loadFlight("first.FLT", false);  // the first flight of the session: only logged
    ASSERT_TRUE(waitFor(
        [&] { return folder.logText().find("SimConnect: flight loaded event") != std::string::npos; }));
    EXPECT_EQ(g_exitReason.load(), ExitReason::NotYetSet);

    // With user data already received, the next load ends the run with NewFlight.
    g_userDataReceived = true;
    standin::loadFlight("second.FLT", true);
    ASSERT_TRUE(waitFor([] { return g_exitReason.load() == ExitReason::NewFlight; }));
    EXPECT_NE(folder.logText().find("SimConnect: New file event"), std::string::npos);

    standin::quitSimulator();
    ASSERT_TRUE(waitFor([] { return !g_simRunning.load() && !g_mainWindow().simRunning.load(); }));
    // The client keeps dispatching until the run stops it.
    const std::uint64_t dispatches = standin::dispatchCount(mrwtest::kClientName);
    // More than five further dispatches within the bound show the thread still runs after the
    // quit.
    EXPECT_TRUE(waitFor([&] { return standin::dispatchCount(mrwtest::kClientName) > dispatches + 5; }));
    EXPECT_TRUE(g_mainWindow().simConnected.load());
    EXPECT_EQ(g_exitReason.load(), ExitReason::NewFlight);
}

// The world refuses to create an object with this title. The request goes through the client's
// queue and comes back to the engine as a CreateFailed event with the request's hexid.
TEST_F(SimClientThreadTest, ARefusedLiveryReachesTheEngineAsAFailedCreation) {
    startWorld();
    standin::refuseTitle("Broken Livery");
    startClient();
    ASSERT_TRUE(waitFor(connected));
    CreateRequest request;
    request.initPosition.Latitude = 52.0;
    request.initPosition.Longitude = 4.5;
    request.callsign = "BAD1";
    request.title = "Broken Livery";
    request.hexid = 20077;
    request.queue();
    ASSERT_TRUE(waitFor([] {
        std::lock_guard lock(g_simEventMutex);
        return std::any_of(g_simEvents.begin(), g_simEvents.end(), [](const SimEvent& e) {
            return e.type == SimEventType::CreateFailed && e.hexid == 20077;
        });
    }));
    stopClient();
    // After the stop no create is left pending, so the refused request is not kept for another
    // attempt.
    EXPECT_TRUE(g_pendingCreates.empty());
}

// A simulator reporting a different application name is treated as the other version. The client
// closes the connection and ends the run with NewSettings, leaving no sticky error and clearing
// the simulator text.
TEST_F(SimClientThreadTest, TheOtherSimulatorVersionRestartsTheRunWithASwitch) {
    standin::SimWorldConfig config;
    config.applicationName = "SunRise";
    startWorld(config);
    startClient();
    ASSERT_TRUE(waitFor(
        [] { return standin::openConnectionCount() == 0 && g_exitReason.load() != ExitReason::NotYetSet; }));
    EXPECT_NE(folder.logText().find("MSFS and Merrowvale do not match, restarting ..."), std::string::npos);
    EXPECT_EQ(g_exitReason.load(), ExitReason::NewSettings);
    EXPECT_TRUE(mrwtest::stickyError().empty());
    EXPECT_TRUE(g_mainWindow().simulatorText.empty());
}

// An application name the client does not know ends only the client: it closes the connection and
// leaves a sticky error with code 77.
TEST_F(SimClientThreadTest, AnUnknownSimulatorEndsTheClientWithItsError) {
    standin::SimWorldConfig config;
    config.applicationName = "Flight Sim X";
    startWorld(config);
    // Set beforehand, so the later check shows the client leaves the run flag as it was.
    g_simRunning = true;
    startClient();
    ASSERT_TRUE(waitFor([] {
        return standin::openConnectionCount() == 0 && g_simConnect.load() == nullptr &&
               !mrwtest::stickyError().empty();
    }));
    EXPECT_TRUE(mrwtest::stickyError().starts_with("77: 'Flight Sim X' not being"));
    EXPECT_TRUE(g_simRunning.load());  // the client does not end the run
    EXPECT_EQ(g_exitReason.load(), ExitReason::NotYetSet);
}

// Calls the exception handler directly with one exception of each kind. A UserErrorException with
// code 2024 ends the run with NewSettings and no sticky error. Codes 77 and 73 leave the run
// going, with the sticky error "code: text". A std::exception ends the run with SimWasClosed and
// its message, and anything else does the same with a fixed message.
TEST_F(SimClientThreadTest, ExceptionsEndingTheConnection) {
    struct Case {
        const char* name;
        std::exception_ptr exception;
        const char* error;  // the sticky error
        ExitReason reason;
        bool runningAfter;
    };
    const Case cases[] = {
        {"2024", std::make_exception_ptr(UserErrorException(2024, "")), "", ExitReason::NewSettings, false},
        {"77", std::make_exception_ptr(UserErrorException(77, "odd")), "77: odd", ExitReason::NotYetSet,
         true},
        {"73", std::make_exception_ptr(UserErrorException(73, "no aircraft")), "73: no aircraft",
         ExitReason::NotYetSet, true},
        {"std::exception", std::make_exception_ptr(std::runtime_error("boom")), "boom",
         ExitReason::SimWasClosed, false},
        {"other", std::make_exception_ptr(42), "Exception in SimClient", ExitReason::SimWasClosed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mrwtest::resetSimClientState();
        g_simRunning = true;
        bool disconnected = false;
        gf_handleClientException(c.exception, disconnected);
        EXPECT_EQ(mrwtest::stickyError(), c.error);
        EXPECT_EQ(g_exitReason.load(), c.reason);
        EXPECT_EQ(g_simRunning.load(), c.runningAfter);
        // The disconnect runs at most once per thread.
        g_simRunning = true;
        gf_handleClientException(c.exception, disconnected);
        // For the cases that end the run, the second call must leave the flag true. That holds
        // only if the first call set disconnected, so the flag records that the disconnect has run
        // and keeps it from running again.
        EXPECT_EQ(g_simRunning.load(), c.runningAfter || disconnected);
    }
}

// lf_simClientExit clears g_simConnect only while it still holds the exiting client's own handle,
// so a client ending late cannot wipe the handle a newer client has published. Two local ints give
// two distinct addresses.
TEST_F(SimClientThreadTest, TheExitZeroesOnlyItsOwnHandle) {
    int own = 0;
    int later = 0;
    g_simConnect = &later;  // a later run's client has published its own
    lf_simClientExit(&own);
    EXPECT_EQ(g_simConnect.load(), &later);
    g_simConnect = &own;
    lf_simClientExit(&own);
    EXPECT_EQ(g_simConnect.load(), nullptr);
}

// Nav-light events for a created object come from a second thread while the client thread flushes
// them frame by frame. All 300 must reach the simulator, each once and in order, and the object
// must end with the newest of them.
TEST_F(SimClientThreadTest, ASecondThreadQueuesWhileFramesFlush) {
    startWorld();
    standin::modifyUser([](standin::SimObject& user) {
        user.latitudeDeg = 52.0;
        user.longitudeDeg = 4.5;
    });
    g_userObjectId = 1;
    startClient();
    ASSERT_TRUE(waitFor(connected));

    CreateRequest request;
    request.initPosition.Latitude = 52.0;
    request.initPosition.Longitude = 4.5;
    request.initPosition.OnGround = 1;
    request.callsign = "KLM42";
    request.title = "Airliner Blue";
    request.hexid = 20042;
    request.queue();
    // The engine asks for the aircraft in range until the new object is recognised.
    std::uint32_t objectId = 0;
    // Requests go out under g_simConnectMutex because they share the handle the client thread
    // uses. The object id is taken from the LiveCreated event carrying the request's hexid.
    ASSERT_TRUE(waitFor([&] {
        {
            std::lock_guard lock(g_simConnectMutex);
            SimConnect_RequestDataOnSimObjectType(g_simConnect.load(), 101, 404, 100000,
                                                  SIMCONNECT_SIMOBJECT_TYPE_AIRCRAFT);
        }
        std::lock_guard lock(g_simEventMutex);
        for (const SimEvent& e : g_simEvents) {
            if (e.type == SimEventType::LiveCreated && e.hexid == 20042) objectId = e.objectId;
        }
        return objectId != 0;
    }));
    const auto frozen = standin::object(objectId);
    ASSERT_TRUE(frozen);
    // Waits until the world reports the new object's attitude frozen before any nav-light event is
    // sent.
    EXPECT_TRUE(waitFor([&] { return standin::object(objectId)->frozenAttitude; }));

    constexpr int kEvents = 300;
    // The producer is joined before any check, so all 300 calls have returned; their events may
    // not all have been sent yet, hence the wait below.
    std::thread producer([&] {
        for (int i = 0; i < kEvents; ++i)
            gf_setNavLights(objectId, static_cast<std::uint32_t>(i % 2));
    });
    producer.join();
    // What reached the simulator, in order: its journal keeps every call, an object only its newest
    // events.
    const auto navLightsSent = [&] {
        std::vector<DWORD> values;
        for (const standin::JournalEntry& entry : standin::journal("Merrowvale")) {
            if (entry.function == "SimConnect_TransmitClientEvent" && entry.result == S_OK &&
                entry.arguments.at(0) == std::to_string(objectId) &&
                entry.arguments.at(1) == std::to_string(NAV_LIGHTS_SET)) {
                values.push_back(static_cast<DWORD>(std::stoul(entry.arguments.at(2))));
            }
        }
        return values;
    };
    // Only successful transmits to this object with NAV_LIGHTS_SET count, so the wait ends once
    // all 300 are in the journal.
    ASSERT_TRUE(waitFor([&] { return navLightsSent().size() == kEvents; }));
    const std::vector<DWORD> values = navLightsSent();
    // ... and was applied: the object's newest nav-light events are the last ones sent.
    std::vector<DWORD> applied;
    const auto object = standin::object(objectId);
    ASSERT_TRUE(object);
    for (const standin::ClientEventRecord& e : object->events) {
        if (e.simEvent == "NAV_LIGHTS_SET") applied.push_back(e.data);
    }
    ASSERT_FALSE(applied.empty());
    // The object keeps only its newest events, so the comparison runs from the back. If it holds
    // four, they must equal the last four sent, 0, 1, 0, 1, since positions 296 to 299 give i % 2.
    EXPECT_TRUE(std::equal(applied.rbegin(), applied.rend(), values.rbegin()));
    // Position i must hold i % 2, so the journal shows the events in the order the producer made
    // them.
    for (int i = 0; i < kEvents; ++i)
        EXPECT_EQ(values[static_cast<std::size_t>(i)], static_cast<DWORD>(i % 2));
}

}  // namespace
}  // namespace mrw
