// The 10 ms grid of the main loop, the duties of each beat, the not-running state and the stop flags.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "config/parameter_catalogue.h"
#include "foundation/message_line.h"
#include "platform/simconnect/sim_world.h"
#include "run/main_loop_internal.h"
#include "run/main_worker.h"
#include "run/run_end.h"
#include "run/run_test_support.h"
#include "traffic/feed/traffic_reader.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/engine_lookups.h"
#include "traffic/model/main_loop_state.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/parking/parking_controls.h"
#include "traffic/parking/removal_rules.h"
#include "traffic/parking/static_parking.h"
#include "traffic/sim/sim_client.h"
#include "traffic/sim/sim_dispatch.h"

using namespace mrw;
using namespace std::chrono_literals;

namespace {

// Fixture for the main-loop tests. It resets the loop's globals before and after each test and
// keeps one simulator connection open in g_simConnect, so every test starts with no flight running
// and an empty traffic intake.
class MainLoop : public mrwtest::RunTest {
  protected:
    // The engine's step asks the simulator for the aircraft in range: a connection to the world.
    MainLoop() {
        // The reset comes before the world starts, so flags left by an earlier test cannot reach
        // this one.
        lf_resetLoopState();
        standin::resetWorld();
        standin::startSimulator();
        EXPECT_EQ(SimConnect_Open(&m_handle, "Merrowvale", nullptr, 0, nullptr, 0), S_OK);
        // The loop code reaches the connection only through this global. The destructor clears it
        // before closing the handle.
        g_simConnect = m_handle;
    }
    // The destructor undoes the constructor in reverse order, then resets the loop state again for
    // the next test.
    ~MainLoop() override {
        g_simConnect = nullptr;
        SimConnect_Close(m_handle);
        standin::resetWorld();
        lf_resetLoopState();
    }

    // Each flag goes back to false or zero. Only the intake renewal takes g_trafficMutex, the same
    // lock intakeOpen and the tests use around g_injectionActive.
    static void lf_resetLoopState() {
        g_simRunning = false;
        g_simConnectError = false;
        g_newSimSecond = false;
        g_flightNotRunningLogged = false;
        g_runSeconds = 0;
        g_rereadRequest = false;
        // An announced static-parking update holds the parking controls until it has run.
        g_parkFileLoaded = false;
        g_parkingUpdateRequest = false;
        g_parkingUpdateRunning = false;
        std::lock_guard lock(g_trafficMutex);
        g_trafficIntake.renew();
    }
    // Reads the injection flag under the traffic mutex, the lock the tests take when they set it.
    static bool intakeOpen() {
        std::lock_guard lock(g_trafficMutex);
        return g_injectionActive;
    }

    HANDLE m_handle = nullptr;
};

// One row of the grid test: how far now lies past the deadline, whether the tick is a new
// simulator second, the sleep expected and how far the deadline should move.
struct GridCase {
    const char* name;
    std::chrono::microseconds lateness;  // of now behind the deadline; negative: before it
    bool beat;
    std::chrono::milliseconds sleep;      // asked for; 0: none
    std::chrono::milliseconds nextAfter;  // next deadline, from the deadline given
};

// Worked rows: 10 ms early sleeps 10 ms and moves the deadline 10 ms. Up to 100 ms late sleeps
// nothing and moves one 10 ms step, so the loop catches up. 150 ms late sleeps 10 ms and moves 170
// ms, to 20 ms after now. A beat 50 ms late moves 60 ms, to 10 ms after now.
TEST_F(MainLoop, TheGridCatchesUpSmallLagsAndDropsLargeOnes) {
    const std::vector<GridCase> cases{
        {"on time", -10ms, false, 10ms, 10ms},      {"less than 1 ms left", -900us, false, 0ms, 10ms},
        {"50 ms late", 50ms, false, 0ms, 10ms},     {"exactly 100 ms late", 100ms, false, 0ms, 10ms},
        {"150 ms late", 150ms, false, 10ms, 170ms}, {"beat on time", -10ms, true, 10ms, 10ms},
        {"beat 50 ms late", 50ms, true, 0ms, 60ms},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_clock.clearWaits();
        g_newSimSecond = c.beat;
        const SteadyTime now = gf_steadyNow();
        // A negative lateness puts the deadline in the future; for example, -10 ms gives a
        // deadline 10 ms ahead.
        SteadyTime deadline = now - c.lateness;
        // The copy is kept because gf_waitForNextTick moves the deadline through its reference.
        const SteadyTime given = deadline;
        gf_waitForNextTick(deadline);
        const std::vector<SteadyDuration> waits = m_clock.waits();
        // A zero sleep means no wait is recorded at all, not a wait of zero.
        if (c.sleep == 0ms) {
            EXPECT_TRUE(waits.empty());
        } else {
            ASSERT_EQ(waits.size(), 1u);
            EXPECT_EQ(waits[0], c.sleep);
        }
        EXPECT_EQ(deadline - given, c.nextAfter);
    }
}

// For counters 1 to 96, each duty bit from 1 up to kStaticTwinsDuty is tested, and the counters
// that carry it are gathered per bit.
TEST_F(MainLoop, DutiesFollowTheSecondsCounter) {
    std::map<unsigned, std::vector<int>> beatsOf;
    for (int c = 1; c <= 96; ++c) {
        const unsigned duties = gf_dutiesOfBeat(c);
        for (unsigned bit = 1; bit <= kStaticTwinsDuty; bit <<= 1) {
            if (duties & bit) beatsOf[bit].push_back(c);
        }
    }
    std::vector<int> fives;
    for (int c = 5; c <= 95; c += 5)
        fives.push_back(c);
    EXPECT_EQ(beatsOf[kFiveSecondDuties], fives);
    EXPECT_EQ(beatsOf[kFifteenSecondDuties], (std::vector<int>{15, 30, 45, 60, 75, 90}));
    EXPECT_EQ(beatsOf[kThirtySecondDuties], (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(beatsOf[kMinuteDuties], (std::vector<int>{60}));
    // 16, 32, 48 and 64, not 80 (a five-second beat), then 96.
    EXPECT_EQ(beatsOf[kParkAirportPassDuty], (std::vector<int>{16, 32, 48, 64, 96}));
    // The reader-lamp duty falls one beat before the minute and the static-twin duty one beat
    // after it, so neither shares beat 60.
    EXPECT_EQ(beatsOf[kReaderLampsDuty], (std::vector<int>{59}));
    EXPECT_EQ(beatsOf[kStaticTwinsDuty], (std::vector<int>{61}));
    EXPECT_EQ(beatsOf.count(kNoMatchListDuty), 0u);
    EXPECT_EQ(beatsOf.count(kDailyDuty), 0u);
    // 1200 is twenty minutes of beats.
    EXPECT_EQ(gf_dutiesOfBeat(1200) & kNoMatchListDuty, kNoMatchListDuty);
    // 86400 is a day of beats. It divides by 16, but as a multiple of 5 it carries no parking
    // pass, as at 80. The equality also shows that no other duty falls on it.
    EXPECT_EQ(gf_dutiesOfBeat(86400), kFiveSecondDuties | kFifteenSecondDuties | kThirtySecondDuties |
                                          kMinuteDuties | kNoMatchListDuty | kDailyDuty);
}

// Three ticks without a running flight close the intake, drop pending position updates and log the
// state once. Then one beat with the flight running reopens the intake.
TEST_F(MainLoop, AFlightThatStopsClosesIntakeUntilItResumes) {
    {
        std::lock_guard lock(g_trafficMutex);
        g_injectionActive = true;
    }
    // A pending update lets the test see that the not-running path discards buffer 0.
    g_positionUpdateBuffers[0].push_back(PositionUpdate{});
    for (int tick = 0; tick < 3; ++tick)
        ASSERT_TRUE(lf_mainLoopTick());
    EXPECT_FALSE(intakeOpen());
    EXPECT_TRUE(g_positionUpdateBuffers[0].empty());
    const std::string text = log();
    const auto first = text.find("Flight not running");
    ASSERT_NE(first, std::string::npos);
    // A search from just past the first hit finds nothing, so three ticks logged the line once.
    EXPECT_EQ(text.find("Flight not running", first + 1), std::string::npos);

    g_simRunning = true;
    g_newSimSecond = true;
    ASSERT_TRUE(lf_mainLoopTick());
    EXPECT_TRUE(intakeOpen());
    EXPECT_NE(log().find("Flight resumed"), std::string::npos);
    // The counter reads 1, so the three not-running ticks did not advance it; only the beat did.
    EXPECT_EQ(g_runSeconds, 1);
}

// A stop request ends the loop on a running tick. A closing window ends it even while the flight
// is not running.
TEST_F(MainLoop, APlainTickSeesAStopRequest) {
    g_simRunning = true;
    ASSERT_TRUE(lf_mainLoopTick());
    g_stopRequested = true;
    EXPECT_FALSE(lf_mainLoopTick());
    g_stopRequested = false;
    g_windowClosing = true;
    g_simRunning = false;
    EXPECT_FALSE(lf_mainLoopTick());
}

// With the counter set to 6, a message set after beat 7 survives beats 8 to 31 and clears on 32.
TEST_F(MainLoop, ANormalMessageStaysTwentyFiveBeats) {
    g_simRunning = true;
    MainWindow& window = g_mainWindow();
    window.secondsCounter = 6;
    g_newSimSecond = true;
    ASSERT_TRUE(lf_mainLoopTick());  // counter 7
    gf_setMessage("Hello", false);
    ASSERT_EQ(messageLine(), "Hello");
    for (int beat = 8; beat < 32; ++beat) {
        g_newSimSecond = true;
        ASSERT_TRUE(lf_mainLoopTick());
    }
    EXPECT_EQ(messageLine(), "Hello");
    g_newSimSecond = true;
    ASSERT_TRUE(lf_mainLoopTick());  // counter 32
    EXPECT_EQ(window.secondsCounter, 32);
    EXPECT_EQ(messageLine(), "");
}

// A notice set as the loop starts outlives the loop's own messages: they go on beneath it and the
// latest shows once the notice has had its 25 beats.
TEST_F(MainLoop, ANoticeStaysTwentyFiveBeatsOverTheLoopsMessages) {
    g_simRunning = true;
    MainWindow& window = g_mainWindow();
    window.secondsCounter = 6;
    gf_setNotice("Not all searched");
    // The notice is set at counter 6. Beats 7 to 30 each set a message beneath it, and beat 31 is
    // the notice's 25th, after which "beat 30" shows.
    for (int beat = 7; beat < 31; ++beat) {
        gf_setMessage(fmt::format("beat {}", beat), false);
        g_newSimSecond = true;
        ASSERT_TRUE(lf_mainLoopTick());
        ASSERT_EQ(gf_messageLineText().text, "Not all searched") << beat;
    }
    g_newSimSecond = true;
    ASSERT_TRUE(lf_mainLoopTick());  // counter 31
    EXPECT_EQ(gf_messageLineText().text, "beat 30");
}

TEST_F(MainLoop, TheFiveSecondBeatCentresTheTrafficRangeOnTheUser) {
    // The reference position is a shared static, so it is saved here and restored at the end.
    const Lalo before = TrafficReader::referencePosition.load();
    UserAcData user;
    user.latitude = 33.9425;
    user.longitude = -118.4081;
    // The engine's step refreshes its copy from the received record: both hold the user.
    gf_setUserAcDataRecv(user);
    g_userAcData = user;
    TrafficReader::referencePosition.store(Lalo{51.47, -0.46});
    g_simRunning = true;
    // Beats 1 to 4 leave the range where it was. Beat 5 carries the five-second duty that moves
    // it.
    for (int beat = 1; beat <= 4; ++beat) {
        g_newSimSecond = true;
        ASSERT_TRUE(lf_mainLoopTick());
    }
    EXPECT_EQ(TrafficReader::referencePosition.load(), (Lalo{51.47, -0.46})) << "moved before the fifth beat";
    g_newSimSecond = true;
    ASSERT_TRUE(lf_mainLoopTick());
    EXPECT_EQ(TrafficReader::referencePosition.load(), (Lalo{33.9425, -118.4081}));
    // The received record, the copy and the reference position are cleared or restored so later
    // tests start unchanged.
    gf_setUserAcDataRecv(UserAcData{});
    g_userAcData = UserAcData{};
    TrafficReader::referencePosition.store(before);
}

// The countdown is 1 at counter 59. The tick to 60 runs it out, reloads it to 20 and shows 20 in
// the window. Only the case with a park file and INITIAL_LOAD_ONLY off raises the update request.
TEST_F(MainLoop, TheParkingCountdownAnnouncesAnUpdateOnlyWithAParkFileAndNoInitialLoadOnly) {
    struct Case {
        const char* name;
        bool parkFileLoaded;
        bool initialLoadOnly;
        bool announced;
    };
    for (const Case& c :
         {Case{"park file loaded", true, false, true}, Case{"no park file", false, false, false},
          Case{"initial load only", true, true, false}}) {
        SCOPED_TRACE(c.name);
        g_parameters().INITIAL_LOAD_ONLY.current = c.initialLoadOnly;
        g_parkFileLoaded = c.parkFileLoaded;
        // The request is cleared each round because an earlier case may have raised it.
        g_parkingUpdateRequest = false;
        g_parkingCountdown = 1;
        g_runSeconds = 59;
        g_simRunning = true;
        g_newSimSecond = true;
        ASSERT_TRUE(lf_mainLoopTick());  // c = 60
        EXPECT_EQ(g_parkingCountdown, 20);
        EXPECT_EQ(g_parkingUpdateRequest.load(), c.announced);
        EXPECT_EQ(g_mainWindow().minutesToParkingUpdate, 20);
    }
}

// On the ground the beat moves statics aside from the user, in the air it takes live aircraft off the
// user's path: each rule only in its own state and only with its own setting.
TEST_F(MainLoop, EachCollisionRuleRunsInItsOwnStateWithItsOwnSetting) {
    // Expected results: whether the static or the live aircraft ends in RemovingFromSim after one
    // call.
    struct Case {
        const char* name;
        bool userOnGround;
        bool groundSetting;  // COLLISION_USER_GND
        bool airSetting;     // COLLISION_USER_AIR
        bool staticRemoved;
        bool liveRemoved;
    };
    const Case cases[] = {
        {"on the ground, ground setting", true, true, false, true, false},
        {"on the ground, air setting", true, false, true, false, false},
        {"on the ground, both settings", true, true, true, true, false},
        {"on the ground, no setting", true, false, false, false, false},
        {"in the air, air setting", false, false, true, false, true},
        {"in the air, ground setting", false, true, false, false, false},
        {"in the air, both settings", false, true, true, false, true},
        {"in the air, no setting", false, false, false, false, false},
    };
    constexpr double kLat = 50.0;
    constexpr double kLon = 8.5;
    ParameterCatalogue& p = g_parameters();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Containers, live index and statics check position are renewed so each case holds only
        // the two aircraft below.
        g_engineContainers.renew();
        gf_clearLiveObjectIndex();
        g_staticsCheckPosition = {};
        // The user low over its position, heading north: a static where it is, a live aircraft on
        // the ground half a mile ahead on its line; each rule finds its aircraft whatever the state.
        g_userAcData = UserAcData{};
        g_userAcData.latitude = kLat;
        g_userAcData.longitude = kLon;
        g_userAcData.altitudeAboveGroundFt = 400;
        StaticAc& parked = g_staticAcs.emplace_back();
        parked.callsign = "NEAR*";
        parked.standPosition = {kLat, kLon};
        parked.halfSpanNm = 0.01;
        parked.simState = SimState::Active;
        parked.objectId = 501;
        LiveAc& ahead = g_liveAcs.emplace_back();
        ahead.hexid = 0x3C0001;
        ahead.callsign = "AHEAD";
        ahead.phase = FlightPhase::Taxi;
        ahead.onGroundInSim = true;
        // One minute of latitude is one nautical mile, so 0.5/60 degree puts the aircraft half a
        // mile north of the user.
        ahead.simPosition.lat = kLat + 0.5 / 60.0;
        ahead.simPosition.lon = kLon;
        ahead.simState = SimState::Active;
        gf_setLiveObjectId(ahead, 601);
        p.COLLISION_USER_GND.current = c.groundSetting;
        p.COLLISION_USER_AIR.current = c.airSetting;
        // The rule for live aircraft among parked ones is off, so only the two user rules can
        // remove anything.
        p.COLLISION_LIVE_PARKED_GND.current = false;
        g_userOnGround = c.userOnGround;
        // lf_everySecond is called directly, without the tick or its grid.
        lf_everySecond();
        EXPECT_EQ(g_staticAcs.front().simState == SimState::RemovingFromSim, c.staticRemoved);
        EXPECT_EQ(g_liveAcs.front().simState == SimState::RemovingFromSim, c.liveRemoved);
    }
    // The engine data and the user's state are cleared so later tests see no leftover aircraft.
    g_engineContainers.renew();
    gf_clearLiveObjectIndex();
    g_userAcData = UserAcData{};
    g_userOnGround = true;
}

// 86399 becomes 86400 on this beat, which carries the daily duty that sets the counter back to 0.
TEST_F(MainLoop, TheDailyDutyRestartsTheCounter) {
    g_runSeconds = 86399;
    g_simRunning = true;
    g_newSimSecond = true;
    ASSERT_TRUE(lf_mainLoopTick());
    EXPECT_EQ(g_runSeconds, 0);
}

}  // namespace
