// Exit reasons, the stop latch, the reason setters, the restart countdown and the run end.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "aircraft/livery_catalogue.h"
#include "app/edit_fields.h"
#include "app/main_window.h"
#include "app/window_procedure.h"
#include "config/parameter_catalogue.h"
#include "config/parameter_elements.h"
#include "config/parameters_xml.h"
#include "foundation/file_names.h"
#include "foundation/message_line.h"
#include "run/main_worker.h"
#include "run/run_end.h"
#include "run/run_end_internal.h"
#include "run/run_test_support.h"
#include "support/test_support.h"
#include "traffic/feed/reader_threads.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/traffic_reader.h"
#include "traffic/model/main_loop_state.h"
#include "traffic/model/sim_queues.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/sim/flight_plan_files.h"
#include "traffic/sim/sim_client.h"
#include "traffic/sim/sim_dispatch.h"
#include "traffic/sim/sim_version_switch.h"

namespace fs = std::filesystem;
using namespace mrw;
using namespace std::chrono_literals;

namespace {

using RunEnd = mrwtest::RunTest;

// The text parameters.xml holds for the setting.
std::string storedText(std::string_view name) {
    // Reads the saved file rather than the in-memory catalogue, so a check can tell whether a
    // value was also written to disk. A setting absent from the file comes back as "<missing>",
    // which no check expects, so an unsaved value fails.
    pugi::xml_document document;
    gf_loadParametersDocument(document);
    return gf_readStringParameter(document, name).value_or("<missing>");
}

// The reason's underlying value indexes the name table: ExitReason(0) is "NOT YET SET" and
// ExitReason(8) is "NEW VERSION". One past the last, 9, must throw std::out_of_range rather than
// yield a name.
TEST(ExitReasonNames, EveryReasonHasItsLogName) {
    const std::array<std::string_view, 9> names{"NOT YET SET",  "SIM WAS CLOSED",  "NEW FLIGHT",
                                                "NEW SETTINGS", "USER CLOSED SIM", "SIMCONNECT ERROR",
                                                "READER ERROR", "SYSTEM ERROR",    "NEW VERSION"};
    // Casting each index 0 to 8 to an ExitReason pins both the order of the enumerators and the
    // names the log shows.
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(gf_exitReasonName(static_cast<ExitReason>(i)), names[i]);
    }
    EXPECT_THROW(gf_exitReasonName(static_cast<ExitReason>(9)), std::out_of_range);
}

// Races two setters 200 times to show that gf_stopWithReason acts as a latch. Exactly one call
// returns true, and the stored delay is the one passed with the stored reason, never a mix of the
// two calls.
TEST_F(RunEnd, TheFirstSetterWinsAcrossThreads) {
    for (int round = 0; round < 200; ++round) {
        // Each round starts from a clear latch; without this only the first round could have a
        // winner.
        mrwtest::resetRunSettings();
        // Both setters wait at one start line. (Not std::barrier: MinGW's g++ 12 hangs in it.)
        std::atomic<bool> go{false};
        std::atomic<int> winners{0};
        // Spins until go is set, so both threads reach the setter as close together as possible.
        // Only calls the latch accepted are counted.
        auto setter = [&](ExitReason reason, std::int32_t delay) {
            while (!go.load())
                std::this_thread::yield();
            if (gf_stopWithReason(reason, delay)) ++winners;
        };
        std::thread reader(setter, ExitReason::ReaderError, 15);
        std::thread sim(setter, ExitReason::SimConnectError, 9);
        // Set only after both threads exist, so neither gains a head start from being created
        // first.
        go = true;
        reader.join();
        sim.join();
        ASSERT_EQ(winners, 1);
        ASSERT_TRUE(g_stopRequested);
        // The winner's delay goes with the winner's reason.
        const ExitReason reason = g_exitReason;
        // With ReaderError the delay must be 15, with SimConnectError 9. The loser's delay paired
        // with the winner's reason would fail here.
        ASSERT_EQ(g_restartDelay, reason == ExitReason::ReaderError ? 15 : 9);
    }
}

// gf_markClosing always sets the closing flag, but writes a reason only when none is latched yet.
// On a fresh run it records UserClosedSim with a delay of 0. After ReaderError with 15 it leaves
// both as they are and still sets g_windowClosing.
TEST_F(RunEnd, MarkClosingKeepsAnEarlierReasonAndWritesNoDelay) {
    gf_markClosing();
    EXPECT_EQ(g_exitReason, ExitReason::UserClosedSim);
    EXPECT_TRUE(g_stopRequested);
    EXPECT_TRUE(g_windowClosing);
    EXPECT_EQ(g_restartDelay, 0);

    mrwtest::resetRunSettings();
    ASSERT_TRUE(gf_stopWithReason(ExitReason::ReaderError, 15));
    gf_markClosing();
    EXPECT_EQ(g_exitReason, ExitReason::ReaderError);
    EXPECT_EQ(g_restartDelay, 15);
    EXPECT_TRUE(g_windowClosing);
    // No later setter overrides a window close either.
    EXPECT_FALSE(gf_stopWithReason(ExitReason::SimConnectError, 9));
    EXPECT_EQ(g_exitReason, ExitReason::ReaderError);
}

// gf_readerStopped puts the reader's name and error on the message line and in the log, and ends
// the run with ReaderError and a 15 s delay. The second call, from another reader, finds the latch
// taken and leaves the delay at 15.
TEST_F(RunEnd, AStoppedReaderEndsTheRunForARestart) {
    gf_readerStopped("Traffic Reader", "10054 connection reset");
    EXPECT_EQ(messageLine(), "The Traffic Reader has stopped with error: 10054 connection reset");
    EXPECT_NE(log().find("The Traffic Reader has stopped with error: 10054 connection reset"),
              std::string::npos);
    EXPECT_EQ(g_exitReason, ExitReason::ReaderError);
    EXPECT_EQ(g_restartDelay, 15);
    gf_readerStopped("QNH Reader", "later");
    EXPECT_EQ(g_restartDelay, 15);
}

// With a reason already latched (NewFlight), a disconnect changes nothing and logs no stop line.
// With the latch clear, the same call records SimWasClosed and logs the stop.
TEST_F(RunEnd, ALostSimulatorEndsTheRunUnlessItIsEndingAlready) {
    ASSERT_TRUE(gf_stopWithReason(ExitReason::NewFlight, 0));
    // false takes the plain-disconnect path; true, in the next test, takes the switch to the other
    // simulator version.
    gf_simDisconnected(false);
    EXPECT_EQ(g_exitReason, ExitReason::NewFlight);
    EXPECT_EQ(log().find("no longer connected"), std::string::npos);

    mrwtest::resetRunSettings();
    gf_simDisconnected(false);
    EXPECT_EQ(g_exitReason, ExitReason::SimWasClosed);
    EXPECT_NE(log().find("Flight Simulator no longer connected, Merrowvale will stop ..."),
              std::string::npos);
}

// With g_msfs2020 set, a disconnect with true switches the chosen simulator and prepares a fresh
// start. It deletes the scanned-liveries file, turns both scans back on and empties the install
// path. It then ends the run as NewSettings with a 3 s restart.
TEST_F(RunEnd, TheOtherSimulatorSwitchesTheVersionForARestart) {
    ParameterCatalogue& p = g_parameters();
    g_msfs2020 = true;
    p.SCAN_LIVERIES.current = false;
    p.SCAN_AIRPORTS.current = false;
    p.ALL_INSTALL_PATH.current.set("D:/MSFS");
    // The output folder must exist before writeFile can place the scanned-liveries file whose
    // deletion is checked after the switch.
    fs::create_directories(g_outputFolder);
    mrwtest::writeFile(g_liveriesScannedFile, "<root/>");

    gf_simDisconnected(true);

    EXPECT_EQ(p.SIM_CHOICE.current.get(), "MSFS 2024");
    EXPECT_FALSE(fs::exists(g_liveriesScannedFile));
    EXPECT_TRUE(p.SCAN_LIVERIES.current);
    EXPECT_TRUE(p.SCAN_AIRPORTS.current);
    EXPECT_TRUE(p.ALL_INSTALL_PATH.current.empty());
    // The catalogue is emptied by the run end, once the threads that read it are joined.
    EXPECT_TRUE(g_catalogueClearRequest);
    EXPECT_EQ(messageLine(), "Switching MSFS version in Merrowvale");
    EXPECT_EQ(g_exitReason, ExitReason::NewSettings);
    EXPECT_EQ(g_restartDelay, 3);
}

// The hook runs at each sleep, so it captures what the message line shows during that second. A
// delay of 3 gives three one-second waits, showing 3, 2 and then 1, with "second" in the singular
// for the last.
TEST_F(RunEnd, TheCountdownShowsEverySecond) {
    std::vector<std::string> shown;
    m_clock.setSleepHook([&](SteadyTime, SteadyTime) { shown.push_back(messageLine()); });
    g_restartDelay = 3;
    lf_restartCountdown();
    EXPECT_EQ(shown, (std::vector<std::string>{"Restarting after 3 seconds", "Restarting after 2 seconds",
                                               "Restarting after 1 second"}));
    EXPECT_EQ(m_clock.waitCount(1s), 3u);
    const std::string text = log();
    // The first countdown line is followed in the log by a separator of 48 dashes.
    EXPECT_NE(text.find("Restarting after 3 seconds\n" + std::string(48, '-') + "\n"), std::string::npos);
    EXPECT_NE(text.find("Restart countdown finished"), std::string::npos);

    // A delay of zero must skip the countdown without a single wait.
    m_clock.clearWaits();
    g_restartDelay = 0;
    lf_restartCountdown();
    EXPECT_TRUE(m_clock.waits().empty());
}

// The expected end for one reason: the delay given to the setter, the message posted to the
// window, and whether both scans are switched off.
struct ReasonEnd {
    ExitReason reason;
    std::int32_t delay;
    UINT posted;
    bool scansOff;
};

// Runs lf_closingDown once per reason. Only NewSettings, SimConnectError and ReaderError post
// WM_APP_START_RUN and leave g_restartPending set. The two error restarts also switch the scans
// off, while NewSettings leaves them on. Every end empties DESTINATION and BLOCK_CALLSIGN both in
// memory and in the saved file.
TEST_F(RunEnd, EachReasonEndsItsOwnWay) {
    const std::array<ReasonEnd, 8> cases{{
        {ExitReason::SimWasClosed, 0, WM_APP_QUIT, false},
        {ExitReason::NewFlight, 0, WM_APP_QUIT, false},
        {ExitReason::NewSettings, 2, WM_APP_START_RUN, false},
        {ExitReason::UserClosedSim, 0, WM_APP_QUIT, false},
        {ExitReason::SimConnectError, 9, WM_APP_START_RUN, true},
        {ExitReason::ReaderError, 15, WM_APP_START_RUN, true},
        {ExitReason::SystemError, 0, WM_APP_QUIT, false},
        {ExitReason::NewVersion, 0, WM_APP_QUIT, false},
    }};
    ParameterCatalogue& p = g_parameters();
    for (const ReasonEnd& c : cases) {
        SCOPED_TRACE(std::string(gf_exitReasonName(c.reason)));
        mrwtest::resetRunSettings();
        m_clock.clearWaits();
        p.SCAN_LIVERIES.current = true;
        p.SCAN_AIRPORTS.current = true;
        // Saved beforehand so the later checks show that the run end wrote the empty value back to
        // the file, not only to memory.
        p.DESTINATION.setAndSave("EHAM");
        ASSERT_EQ(storedText("DESTINATION"), "EHAM");
        p.BLOCK_CALLSIGN.setAndSave("KLM123");
        ASSERT_EQ(storedText("BLOCK_CALLSIGN"), "KLM123");
        ASSERT_TRUE(gf_stopWithReason(c.reason, c.delay));
        // A SYSTEM ERROR waits for the user to close the window.
        if (c.reason == ExitReason::SystemError) {
            // The first sleep of that wait sets the closing flag, so lf_closingDown can return.
            m_clock.setSleepHook([](SteadyTime, SteadyTime) { g_windowClosing = true; });
        }
        // Counting the messages already posted lets the check demand exactly one new one.
        const std::size_t before = postedRunMessages().size();

        lf_closingDown();

        // Clears the hook so a SystemError hook cannot carry into the next case.
        m_clock.setSleepHook({});
        const std::vector<UINT> posted = postedRunMessages();
        ASSERT_EQ(posted.size(), before + 1);
        EXPECT_EQ(posted.back(), c.posted);
        EXPECT_EQ(g_restartPending, c.posted == WM_APP_START_RUN);
        EXPECT_EQ(p.SCAN_LIVERIES.current, !c.scansOff);
        EXPECT_EQ(p.SCAN_AIRPORTS.current, !c.scansOff);
        EXPECT_TRUE(p.DESTINATION.current.empty());
        // Saved empty too: the next start must not bring the destination back.
        EXPECT_EQ(storedText("DESTINATION"), "");
        // A callsign blocked in one run is free again in the next, and at the next start.
        EXPECT_TRUE(p.BLOCK_CALLSIGN.current.empty());
        EXPECT_EQ(storedText("BLOCK_CALLSIGN"), "");
        EXPECT_NE(log().find(fmt::format("Exiting: {}", gf_exitReasonName(c.reason))), std::string::npos);
        // A restart waits one second per second of its delay, so ReaderError waits 15 times and
        // SimConnectError 9 times; an end that quits waits no full seconds.
        EXPECT_EQ(m_clock.waitCount(1s),
                  static_cast<std::size_t>(c.posted == WM_APP_START_RUN ? c.delay : 0));
        // Only the NewFlight end makes a single ten-second wait.
        EXPECT_EQ(m_clock.waitCount(10s), c.reason == ExitReason::NewFlight ? 1u : 0u);
        if (c.posted == WM_APP_START_RUN) {
            // The reset cleared the latch for the next run.
            EXPECT_FALSE(g_stopRequested);
            EXPECT_EQ(g_exitReason, ExitReason::NotYetSet);
        }
    }
}

// The restarts a user may give up on, each asked for as its cause asks for it.
struct CountdownRestart {
    const char* name;
    std::int32_t seconds;
    // Called to end the run; it must leave g_restartDelay equal to seconds, which causeThenClose
    // asserts.
    void (*cause)();
    // The run ended on error 150 and waits for the user, who then types the packages path.
    bool afterSystemError;
};

// When the window is closed, counted in the countdown's seconds: 0 is with the cause, before the run
// end has begun its countdown.
struct CloseMoment {
    const char* name;
    // 0 closes straight after the cause; any other value closes during that numbered one-second
    // wait of the countdown.
    std::size_t second;
};

// For every cause and every close moment, the end must post WM_APP_QUIT instead of restarting. The
// countdown must stop at the close, and the call-off line is logged only when the countdown had
// already begun.
TEST_F(RunEnd, AWindowClosedAtAnyMomentOfARestartCountdownEndsTheProgram) {
    const std::array<CountdownRestart, 4> restarts{{
        {"packages path typed", 3, &lf_communityPathFound, false},
        {"packages path typed after error 150", 3, &lf_communityPathFound, true},
        {"simulator error", 9, &gf_simRequestError, false},
        {"reader error", 15, [] { gf_readerStopped("Traffic Reader", "10054 connection reset"); }, false},
    }};
    const auto close = [this] { wndProc(m_window, WM_CLOSE, 0, 0); };
    ParameterCatalogue& p = g_parameters();
    for (const CountdownRestart& restart : restarts) {
        // For a 15 s restart the moments are 0, 1, 8 and 15; for 9 s they are 0, 1, 5 and 9; for 3
        // s they are 0, 1, 2 and 3 (n / 2 + 1 with integer division).
        const auto n = static_cast<std::size_t>(restart.seconds);
        const std::array<CloseMoment, 4> moments{{{"with its cause", 0},
                                                  {"in its first second", 1},
                                                  {"in its middle", n / 2 + 1},
                                                  {"in its last second", n}}};
        for (const CloseMoment& moment : moments) {
            SCOPED_TRACE(fmt::format("{}, closed {}", restart.name, moment.name));
            mrwtest::resetRunSettings();
            m_clock.clearWaits();
            p.SCAN_LIVERIES.current = true;
            p.SCAN_AIRPORTS.current = true;
            const std::size_t logBefore = log().size();
            const std::size_t postedBefore = postedRunMessages().size();
            // Runs the cause, checks the delay it set, and at moment 0 closes the window at once.
            const auto causeThenClose = [&] {
                restart.cause();
                ASSERT_EQ(g_restartDelay, restart.seconds);
                if (moment.second == 0) close();
            };
            // In the error-150 case the run first ends with SystemError. The cause then runs from
            // the sleep hook, inside lf_closingDown's wait for the window.
            if (restart.afterSystemError) {
                ASSERT_TRUE(gf_stopWithReason(ExitReason::SystemError, 0));
            } else {
                causeThenClose();
            }
            std::size_t seconds = 0;
            // While the reason is still SystemError, each sleep runs the cause. Otherwise only
            // one-second waits are counted, and the window closes on the wait whose count equals
            // moment.second.
            m_clock.setSleepHook([&](SteadyTime from, SteadyTime to) {
                if (g_exitReason == ExitReason::SystemError) {
                    causeThenClose();
                } else if (to - from == 1s && ++seconds == moment.second) {
                    close();
                }
            });

            lf_closingDown();

            m_clock.setSleepHook({});
            const std::vector<UINT> posted = postedRunMessages();
            ASSERT_EQ(posted.size(), postedBefore + 1);
            EXPECT_EQ(posted.back(), WM_APP_QUIT);
            // Not a second of the countdown after the close.
            EXPECT_EQ(m_clock.waitCount(1s), moment.second);
            EXPECT_FALSE(g_restartPending);
            EXPECT_TRUE(g_windowClosing);
            // Only the log written in this case is searched, because earlier cases wrote the same
            // lines.
            const std::string text = log().substr(logBefore);
            EXPECT_EQ(text.find("Restart countdown finished"), std::string::npos);
            EXPECT_EQ(text.find("Restart called off: the window was closed") != std::string::npos,
                      moment.second > 0);
            // A close before the countdown leaves the scans as the user set them.
            if (moment.second == 0) {
                EXPECT_EQ(text.find("Restarting after"), std::string::npos);
                EXPECT_TRUE(p.SCAN_LIVERIES.current);
                EXPECT_TRUE(p.SCAN_AIRPORTS.current);
            }
        }
    }
    // Set back to false after all cases so the flag does not carry into later tests.
    g_packagesFolderFound = false;
}

// Both a folder holding plans and an empty folder must be deleted at the run end, and no log line
// may name gf_removeFlightPlanFolder.
TEST_F(RunEnd, TheFlightPlanFolderGoesWithWhatItHolds) {
    const std::array<std::vector<std::string>, 2> holdings{{{"101.pln", "102.pln"}, {}}};
    for (const std::vector<std::string>& files : holdings) {
        SCOPED_TRACE(files.size());
        mrwtest::resetRunSettings();
        ASSERT_TRUE(gf_createFlightPlanFolder());
        for (const std::string& file : files)
            mrwtest::writeFile(g_flightPlanFolder / file, "<?xml version=\"1.0\"?>");
        ASSERT_TRUE(gf_stopWithReason(ExitReason::UserClosedSim, 0));
        lf_closingDown();
        EXPECT_FALSE(fs::exists(g_flightPlanFolder));
        EXPECT_EQ(log().find("gf_removeFlightPlanFolder"), std::string::npos);
    }
}

// The reason and latch are set by hand, so the error text written first is what a SystemError end
// must keep. The end waits in 500 ms steps until the fourth sleep closes the window, then posts
// WM_APP_QUIT alone.
TEST_F(RunEnd, ASystemErrorKeepsItsTextUntilTheWindowCloses) {
    {
        MainWindow& window = g_mainWindow();
        // Scoped so the lock is released before the run end runs.
        std::lock_guard lock(window.messageMutex);
        window.errorMessage = "41: Merrowvale must be run from the Merrowvale folder!";
    }
    g_exitReason = ExitReason::SystemError;
    g_stopRequested = true;
    int sleeps = 0;
    m_clock.setSleepHook([&](SteadyTime, SteadyTime) {
        if (++sleeps == 4) g_windowClosing = true;
    });
    lf_closingDown();
    EXPECT_GE(m_clock.waitCount(500ms), 4u);
    EXPECT_EQ(errorLine(), "41: Merrowvale must be run from the Merrowvale folder!");
    // Closing the window at the end of that wait must not be logged as a user close.
    EXPECT_EQ(log().find("User closed Merrowvale"), std::string::npos);
    EXPECT_EQ(postedRunMessages(), std::vector<UINT>{WM_APP_QUIT});
}

// An ExitReason of 42 has no entry, so looking up its name throws from an unordered_map.
// lf_closingDown catches the exception, shows it on the message line, still posts WM_APP_QUIT and
// drops the pending restart.
TEST_F(RunEnd, AnExceptionInTheClosingStepsStillQuits) {
    g_exitReason = static_cast<ExitReason>(42);
    g_stopRequested = true;
    g_restartPending = true;
    lf_closingDown();
    EXPECT_EQ(messageLine(), "lf_closingDown exception invalid unordered_map<K, T> key");
    EXPECT_EQ(postedRunMessages(), std::vector<UINT>{WM_APP_QUIT});
    EXPECT_FALSE(g_restartPending);
}

// The run end carries out a pending catalogue clear: it resets both g_liveriesProcessed and the
// request before posting WM_APP_START_RUN.
TEST_F(RunEnd, ARestartAfterASimulatorSwitchEmptiesTheCatalogue) {
    g_liveriesProcessed = true;
    g_catalogueClearRequest = true;
    ASSERT_TRUE(gf_stopWithReason(ExitReason::NewSettings, 3));
    lf_closingDown();
    EXPECT_FALSE(g_liveriesProcessed);
    EXPECT_FALSE(g_catalogueClearRequest);
    EXPECT_EQ(postedRunMessages(), std::vector<UINT>{WM_APP_START_RUN});
}

}  // namespace

namespace {

// Moves every per-run value away from its start value, then checks that lf_resetRunState puts each
// one back. g_windowClosing, g_restartDelay and g_restartPending survive the reset.
TEST_F(RunEnd, TheResetPutsEveryPerRunValueBack) {
    MainWindow& w = g_mainWindow();
    // Readers.
    TrafficReader::qnh = 998;
    TrafficReader::trafficTime = 1.6e9;
    {
        std::lock_guard lock(TrafficReader::callsignsMutex);
        TrafficReader::callsigns.insert("KLM123");
    }
    g_trafficReader().stopRequest = true;
    g_qnhReader().qnh = 1030;
    g_qnhReader().stopRequest = true;
    g_qnhReader().datagramCount = 7;
    g_qnhReader().countAtLastCheck = 5;
    // SimConnect client.
    g_userDataReceived = true;
    g_pendingCreates.push_back(PendingCreate{});
    g_justAddedObjects.push_back(101);
    g_simRunning = true;
    g_userObjectId = 7;
    g_simConnectError = true;
    g_positionUpdateBuffers[1].push_back(PositionUpdate{});
    // The swap lets the checks show that the reset makes buffer 0 the input again and buffer 1 the
    // output.
    std::swap(g_positionUpdatesIn, g_positionUpdatesOut);
    g_createRequests.push_back(CreateRequest{});
    g_removeRequests.push_back(101);
    g_clientEvents.push_back(ClientEventRequest{});
    g_userStandShown = "A12";
    g_userTitle = "Airbus A320neo";
    g_prevUserPosition = Lalo{52.3, 4.7};
    g_asGenLogged = true;
    g_simTimeEpoch = 1'592'430'720;
    // Main window.
    {
        std::lock_guard lock(w.messageMutex);
        w.message = "message";
        w.errorMessage = "error";
        w.messageSecond = 12;
        w.notice = "notice";
        w.noticeSecond = 12;
    }
    for (GuardedText* text : {&w.parkQualityText, &w.userStandText, &w.parkAirportText, &w.parkPublisherText,
                              &w.simulatorText, &w.realTrafficEditionText, &w.userAircraftText}) {
        text->set("text");
    }
    w.secondsCounter = 99;
    w.realTrafficNotStarted = false;
    for (std::atomic<bool>* flag : {&w.realTrafficReady, &w.parkFileOk, &w.simConnected, &w.simRunning,
                                    &w.softParking, &w.weekParking}) {
        *flag = true;
    }
    w.parkHandmade = 1;
    w.rtTrafficWeek = 3;
    w.userModelKnown = false;
    w.qnh = 1013;
    w.maxPark = 40;
    w.averageFitStatic = 2.5f;
    w.averageFitLive = 1.5f;
    w.updatesCount = 3;
    w.liveCount = 4;
    w.parkedLiveCount = 5;
    w.staticCount = 6;
    w.standsCount = 7;
    w.trafficReaderStatus = ReaderStatus::Receiving;
    w.weatherReaderStatus = ReaderStatus::NothingNew;
    g_hwndCurrent = m_window;
    // Run end, main loop, user data and link.
    gf_markClosing();
    g_restartDelay = 9;
    g_restartPending = true;
    g_newSimSecond = true;
    g_flightNotRunningLogged = true;
    g_runSeconds = 77;
    g_parkingUpdateRequest = true;
    g_parkingUpdatePhase = true;
    g_blockCallsignRequest = true;
    g_csToOidLookup = true;
    g_userAcData.latitude = 33.9;
    g_rtProfessional = true;
    g_awaitingRealTraffic = false;

    lf_resetRunState();

    EXPECT_EQ(TrafficReader::qnh, 1013);
    EXPECT_EQ(TrafficReader::trafficTime, 0.0);
    EXPECT_TRUE(TrafficReader::callsigns.empty());
    EXPECT_FALSE(g_trafficReader().stopRequest);
    EXPECT_EQ(g_qnhReader().qnh, 1013);
    EXPECT_FALSE(g_qnhReader().stopRequest);
    EXPECT_EQ(g_qnhReader().datagramCount, 0);
    EXPECT_EQ(g_qnhReader().countAtLastCheck, 0);

    EXPECT_FALSE(g_userDataReceived);
    EXPECT_TRUE(g_pendingCreates.empty());
    EXPECT_TRUE(g_justAddedObjects.empty());
    EXPECT_FALSE(g_simRunning);
    EXPECT_EQ(g_simConnect.load(), nullptr);
    // After the reset the user's object id is 2, not 0.
    EXPECT_EQ(g_userObjectId, 2u);
    EXPECT_FALSE(g_simConnectError);
    EXPECT_EQ(g_positionUpdatesIn, &g_positionUpdateBuffers[0]);
    EXPECT_EQ(g_positionUpdatesOut, &g_positionUpdateBuffers[1]);
    EXPECT_TRUE(g_positionUpdateBuffers[0].empty());
    EXPECT_TRUE(g_positionUpdateBuffers[1].empty());
    EXPECT_TRUE(g_createRequests.empty());
    EXPECT_TRUE(g_removeRequests.empty());
    EXPECT_TRUE(g_clientEvents.empty());
    EXPECT_TRUE(g_userStandShown.empty());
    EXPECT_TRUE(g_userTitle.empty());
    EXPECT_EQ(gf_userAcDataRecv().latitude, 0.0);
    EXPECT_EQ(g_prevUserPosition, Lalo{});
    EXPECT_FALSE(g_asGenLogged);
    EXPECT_EQ(g_simTimeEpoch, 0);

    EXPECT_EQ(messageLine(), "");
    EXPECT_EQ(errorLine(), "");
    EXPECT_EQ(gf_messageLineText().text, "");  // no notice either
    EXPECT_EQ(w.noticeSecond, 0);
    for (GuardedText* text : {&w.parkQualityText, &w.userStandText, &w.parkAirportText, &w.parkPublisherText,
                              &w.simulatorText, &w.realTrafficEditionText, &w.userAircraftText}) {
        EXPECT_TRUE(text->empty());
    }
    EXPECT_EQ(w.secondsCounter, 0);
    EXPECT_TRUE(w.realTrafficNotStarted);
    for (std::atomic<bool>* flag : {&w.realTrafficReady, &w.parkFileOk, &w.simConnected, &w.simRunning,
                                    &w.softParking, &w.weekParking}) {
        EXPECT_FALSE(*flag);
    }
    EXPECT_EQ(w.parkHandmade, 0);
    EXPECT_EQ(w.rtTrafficWeek, 0);
    EXPECT_TRUE(w.userModelKnown);
    EXPECT_EQ(w.qnh, 0);
    EXPECT_EQ(w.maxPark, 0);
    // The two fit averages go back to -1 rather than 0.
    EXPECT_EQ(w.averageFitStatic, -1.0f);
    EXPECT_EQ(w.averageFitLive, -1.0f);
    EXPECT_EQ(w.updatesCount, 0);
    EXPECT_EQ(w.liveCount, 0u);
    EXPECT_EQ(w.parkedLiveCount, 0u);
    EXPECT_EQ(w.staticCount, 0u);
    EXPECT_EQ(w.standsCount, 0);
    EXPECT_EQ(w.trafficReaderStatus, ReaderStatus::Stopped);
    EXPECT_EQ(w.weatherReaderStatus, ReaderStatus::Stopped);
    EXPECT_EQ(g_hwndCurrent.load(), nullptr);

    // A close is never undone: the next worker sees it at its start.
    EXPECT_TRUE(g_windowClosing);
    EXPECT_FALSE(g_stopRequested);
    EXPECT_EQ(g_exitReason, ExitReason::NotYetSet);
    // The delay is kept across the reset, so 9 remains.
    EXPECT_EQ(g_restartDelay, 9);
    EXPECT_TRUE(g_restartPending);
    EXPECT_FALSE(g_newSimSecond);
    EXPECT_FALSE(g_flightNotRunningLogged);
    EXPECT_EQ(g_runSeconds, 0);
    EXPECT_FALSE(g_parkingUpdateRequest);
    EXPECT_FALSE(g_parkingUpdatePhase);
    EXPECT_FALSE(g_blockCallsignRequest);
    EXPECT_FALSE(g_csToOidLookup);
    EXPECT_EQ(g_userAcData.latitude, 0.0);
    EXPECT_FALSE(g_rtProfessional);
    EXPECT_TRUE(g_awaitingRealTraffic);
}

}  // namespace
