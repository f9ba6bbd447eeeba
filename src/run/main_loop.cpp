/*
 * Runs the main worker's loop: every 10 ms tick either takes the flight-not-running path or
 * handles the adding stack, and when the simulator has flagged a new second it runs the
 * once-a-second work and the beat duties that gf_dutiesOfBeat picks from g_runSeconds. Requests
 * from other threads arrive as flags such as g_csToOidRequest or g_parkingUpdateRequest, which the
 * worker consumes and clears on its beats. Traffic intake is closed under g_trafficMutex when the
 * flight stops and reopened when it starts or resumes. Every function here expects to run on the
 * main worker.
 */
#include "traffic/model/main_loop_state.h"

#include <fmt/format.h>

#include <chrono>
#include <string>

#include "aircraft/matching_summary.h"
#include "app/button_handlers.h"
#include "app/main_window.h"
#include "config/control_updates.h"
#include "config/parameter_catalogue.h"
#include "config/traffic_range.h"
#include "foundation/log.h"
#include "foundation/message_line.h"
#include "foundation/text_helpers.h"
#include "foundation/thread_safety.h"
#include "foundation/time_texts.h"
#include "run/main_loop_internal.h"
#include "run/main_worker.h"
#include "run/run_end.h"
#include "traffic/engine/engine_limits.h"
#include "traffic/engine/engine_tick.h"
#include "traffic/engine/livery_cache.h"
#include "traffic/engine/sim_event_drain.h"
#include "traffic/engine/window_requests.h"
#include "traffic/feed/reader_threads.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/traffic_reader.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/selected_aircraft.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/parking/park_airport_pass.h"
#include "traffic/parking/park_airports_list.h"
#include "traffic/parking/parking_adjustments.h"
#include "traffic/parking/parking_controls.h"
#include "traffic/parking/parking_plan.h"
#include "traffic/parking/removal_rules.h"
#include "traffic/parking/stand_use_learning.h"
#include "traffic/parking/static_parking.h"
#include "traffic/sim/sim_client.h"
#include "traffic/sim/sim_dispatch.h"

namespace mrw {

namespace {

// A lag of up to 100 ms is caught up with back-to-back ticks; beyond that the missed ticks are
// dropped.
constexpr auto kTickPeriod = std::chrono::milliseconds(10);
constexpr auto kMaxLag = std::chrono::milliseconds(100);
// 100 ticks of 10 ms make the once-a-second step while no flight runs.
constexpr int kNotRunningStepTicks = 100;

// Ticks to the next once-a-second step while no flight runs.
int g_notRunningTickCount GUARDED_BY(g_mainWorkerRole) = kNotRunningStepTicks;

void lf_setIntake(bool open) {
    MutexLock lock(g_trafficMutex);
    g_injectionActive = open;
}

// One hexid a beat of those that entered the simulator: its option callsigns, then its static twin.
void lf_checkOneInSimHexid() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    // Exactly one hexid is handled and erased per beat, even when no live aircraft carries it any
    // more.
    if (g_inSimHexids.empty()) return;
    const std::int32_t hexid = *g_inSimHexids.begin();
    for (LiveAc& ac : g_liveAcs) {
        if (ac.hexid != static_cast<std::uint32_t>(hexid)) continue;
        // The flag keeps the option callsigns from being taken twice for one aircraft, while the
        // static-duplicate removal runs each time its hexid is handled.
        if (!ac.optionCallsignsTaken) {
            lf_takeOptionCallsigns(gf_currentWeekSlot(), ac);
            ac.optionCallsignsTaken = true;
        }
        lf_removeStaticDuplicate(ac);
        break;
    }
    g_inSimHexids.erase(hexid);
}

LiveAc* lf_activeLiveAcWithCallsign(const std::string& callsign) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    for (LiveAc& ac : g_liveAcs) {
        if (ac.simState == SimState::Active && ac.callsign == callsign) return &ac;
    }
    return nullptr;
}

void lf_lookUpCallsignObjectId() REQUIRES(g_mainWorkerRole) {
    const std::string callsign = g_parameters().CALLSIGN_2_OBJECTID.current.get();
    // Only aircraft in SimState::Active count, so a callsign held only by inactive aircraft reads
    // as has left; the lookup flag is cleared either way, so each request is looked up once.
    if (const LiveAc* ac = lf_activeLiveAcWithCallsign(callsign)) {
        g_selectedObjectId = ac->objectId;
        g_mainWindow().callsignObjectIdText.set(fmt::format("= {}", gf_idText(ac->objectId)));
    } else {
        g_mainWindow().callsignObjectIdText.set("has left");
    }
    gf_invalidateControlPanel();
    g_csToOidLookup = false;
}

void lf_applyCollisionRules() REQUIRES(g_mainWorkerRole) {
    ParameterCatalogue& p = g_parameters();
    // On the ground only statics near the user are removed, in the air only live aircraft in the
    // user's path; the live-parked rule applies in both cases.
    if (g_userOnGround.load()) {
        if (p.COLLISION_USER_GND.current) lf_removeStaticsNearUser();
    } else if (p.COLLISION_USER_AIR.current) {
        lf_removeLiveInUserPath();
    }
    if (p.COLLISION_LIVE_PARKED_GND.current) lf_clearStaticsInLivePaths();
}

void lf_blockCallsign() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    const std::string callsign = g_parameters().BLOCK_CALLSIGN.current.get();
    // An empty callsign or no live aircraft skips the search; the request is cleared either way,
    // so it never repeats by itself.
    if (!callsign.empty() && !g_liveAcs.empty()) {
        if (LiveAc* ac = lf_activeLiveAcWithCallsign(callsign)) ac->removeAircraftFromSim();
    }
    g_blockCallsignRequest = false;
}

void lf_clearMessageAndError() {
    MainWindow& window = g_mainWindow();
    {
        MutexLock lock(window.messageMutex);
        window.errorMessage.clear();
    }
    gf_clearMessage();
}

// The two phases of a static-parking update, 15 s apart: collect the live callsigns, then adjust.
void lf_parkingUpdateStep() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    if (!g_parkingUpdateRequest.load()) return;
    // Called every 15 s: the first call starts callsign collection by the traffic reader and
    // returns, and the next call, 15 s later, adjusts parking; while the phase flag is set the
    // park-airport pass is skipped.
    if (!g_parkingUpdatePhase) {
        g_parkingUpdatePhase = true;
        gf_disableParkingControls();
        {
            // The list is emptied before collection is switched on, so no callsign from before the
            // phase survives.
            MutexLock lock(TrafficReader::callsignsMutex);
            TrafficReader::callsigns.clear();
        }
        TrafficReader::collectCallsigns = true;
        return;
    }
    g_parkingUpdatePhase = false;
    lf_clearMessageAndError();
    // Adjusting needs a park airport and stands; without them the request is still cleared.
    if (!g_parkAirport.code.empty() && !g_parkStands.empty()) lf_adjustParking();
    g_parkingUpdateRequest = false;
}

void lf_everyMinute(unsigned duties) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    ParameterCatalogue& p = g_parameters();
    // A 20-minute countdown: at zero it restarts at 20 and announces a parking update, unless the
    // park file is not loaded, initial-load-only is set, or an update is running or already
    // requested.
    if (--g_parkingCountdown <= 0) {
        g_parkingCountdown = 20;
        if (g_parkFileLoaded.load() && !p.INITIAL_LOAD_ONLY.current && !g_parkingUpdateRunning.load() &&
            !g_parkingUpdateRequest.load()) {
            lf_announceParkingUpdate();
        }
    }
    g_mainWindow().minutesToParkingUpdate = g_parkingCountdown.load();
    gf_invalidateControlPanel();
    if (p.OBJECTID_LIST.current) lf_writeObjectIdList();
    if (duties & kNoMatchListDuty) gf_logNoMatch();
    if (duties & kDailyDuty) {
        // The run counter restarts at 0, so the next second counts as beat 1 and the day's grid
        // starts again.
        g_runSeconds = 0;
        gf_logMatchingSummary();
        g_liveryOfHexid.clear();
    }
}

void lf_fiveSecondDuties(unsigned duties) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    TrafficReader::referencePosition.store(Lalo{g_userAcData.latitude, g_userAcData.longitude});
    if (g_rtProfessional.load()) lf_sendSimTime(g_simTimeEpoch.load());
    const std::string userStand = g_userStandName.get();
    if (!userStand.empty()) lf_clearUserStand(userStand);
    lf_handleReread();
    // Fifteen-second duties ride on the five-second beats, as every multiple of 15 is a multiple
    // of 5.
    if (duties & kFifteenSecondDuties) lf_every15Seconds();
}

void lf_otherSecondDuties(unsigned duties) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    // The park-airport pass waits while a parking update is between its two phases.
    if ((duties & kParkAirportPassDuty) && !g_parkingUpdatePhase) lf_checkParkAirport(false);
    if (duties & kReaderLampsDuty) gf_updateReaderLamps();
    if (duties & kStaticTwinsDuty) lf_removeStaticTwins();
}

}  // namespace

// Multiples of 5 get the five-second set plus the 15, 30, 60, 1200 and 86400 duties they divide,
// so c = 60 gives five-second, fifteen-second, thirty-second and minute duties. Other seconds may
// take the 16-, 59- and 61-second duties: c = 976 (16 × 61) gets the park-airport pass and the
// static-twins duty together.
unsigned gf_dutiesOfBeat(std::int32_t c) {
    unsigned duties = 0;
    if (c % 5 == 0) {
        duties |= kFiveSecondDuties;
        if (c % 15 == 0) duties |= kFifteenSecondDuties;
        if (c % 30 == 0) duties |= kThirtySecondDuties;
        if (c % 60 == 0) duties |= kMinuteDuties;
        if (c % 1200 == 0) duties |= kNoMatchListDuty;
        if (c % 86400 == 0) duties |= kDailyDuty;
        return duties;
    }
    // Beats of the five-second duties skip these.
    if (c % 16 == 0) duties |= kParkAirportPassDuty;
    if (c % 59 == 0) duties |= kReaderLampsDuty;
    if (c % 61 == 0) duties |= kStaticTwinsDuty;
    return duties;
}

void gf_waitForNextTick(SteadyTime& deadline) {
    const SteadyTime now = gf_steadyNow();
    // A lag above 100 ms drops the missed ticks; a smaller one is caught up by back-to-back ticks.
    SteadyTime wake = now > deadline + kMaxLag ? now + kTickPeriod : deadline;
    // A wait under 1 ms is skipped, as the cast truncates. With deadline 1000 ms and now 1050 ms
    // the wake is 1000, nothing sleeps and the next deadline is 1010; with now 1150 ms, past 1100,
    // the wake becomes 1160 and the next deadline 1170.
    if (std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() >= 1) gf_sleepUntil(wake);
    // The simulator's second re-phases the grid.
    if (g_newSimSecond.load()) wake = gf_steadyNow();
    // The flag is only read here and lf_mainLoopTick clears it, so the grid is re-phased on the
    // wait before the tick that does that second's work.
    deadline = wake + kTickPeriod;
}

void lf_mainLoop() {
    gf_assertMainWorker();
    lf_checkParkAirport(true);
    gf_updateReaderLamps();
    g_runSeconds = 0;
    const SteadyTime t0 = gf_steadyNow();
    gf_refreshWeekSlot();
    lf_setIntake(true);
    SteadyTime deadline = t0 + kTickPeriod;
    g_parameters().CALLSIGN_2_OBJECTID.fillCombo();
    gf_enableControl(g_parameters().csToOidButton, true);
    const TimerPeriodGuard timerPeriod(1);
    // The first tick runs at once, each later one after a wait, until a tick returns false.
    if (!lf_mainLoopTick()) return;
    do {
        gf_waitForNextTick(deadline);
    } while (lf_mainLoopTick());
}

bool lf_mainLoopTick() {
    // Checked first, so a simulator stop or connection error sends each tick down the not-running
    // path.
    if (!g_simRunning.load() || g_simConnectError.load()) {
        lf_flightNotRunning();
        return !gf_stopping();
    }
    lf_handleAddingStack();
    // A plain tick tests the stop flags too: should the per-second datum stop arriving while the
    // flight runs, a stop request must still end the run.
    if (!g_newSimSecond.exchange(false)) return !gf_stopping();
    // At most one second's work per tick, however many ticks pass between simulator seconds.
    lf_everySecond();
    // A stop raised during the second's work ends the loop before any beat duty runs.
    if (gf_stopping()) return false;
    const unsigned duties = gf_dutiesOfBeat(g_runSeconds);
    // Five-second duties and the other-second duties never share a second, as gf_dutiesOfBeat
    // returns only one kind.
    if (duties & kFiveSecondDuties) {
        lf_fiveSecondDuties(duties);
    } else {
        lf_otherSecondDuties(duties);
    }
    return true;
}

void gf_publishAutoRangeInputs() {
    gf_assertMainWorker();
    AutoRangeInputs inputs;
    inputs.userOnGround = g_userOnGround.load();
    inputs.userAltitudeFeet = g_userAcData.altitudeFt;
    inputs.userPosition = Lalo{g_userAcData.latitude, g_userAcData.longitude};
    {
        RecursiveMutexLock lock(g_parkAirportsMutex);
        if (!g_parkAirports.empty()) inputs.firstParkAirport = g_parkAirports.front().position;
    }
    gf_setAutoRangeInputs(inputs);
}

void lf_everySecond() {
    gf_assertMainWorker();
    // The first second after a not-running stretch logs the resumption and reopens the intake that
    // lf_flightNotRunning closed.
    if (g_flightNotRunningLogged) {
        g_flightNotRunningLogged = false;
        gf_logLine(fmt::format("{} Flight resumed", gf_utcTimeOfDay()));
        lf_setIntake(true);
    }
    MainWindow& window = g_mainWindow();
    ++window.secondsCounter;
    gf_ageMessageLine();
    lf_refreshCounters();
    gf_refreshWeekSlot();
    // Incremented before the beat is chosen, so the first second of a run is beat 1 and beat 0 is
    // never served.
    ++g_runSeconds;
    // Runs before the request flags below are read.
    lf_checkOneInSimHexid();
    if (g_csToOidLookup.load()) lf_lookUpCallsignObjectId();
    // A flush also sets initial-load-only, which stops lf_everyMinute from announcing later
    // parking updates; the check box is redrawn only when the value changed.
    if (g_flushStaticRequest.exchange(false)) {
        lf_removeAllStatics();
        CheckBoxParameter& initialLoadOnly = g_parameters().INITIAL_LOAD_ONLY;
        if (!initialLoadOnly.current) {
            initialLoadOnly.current = true;
            initialLoadOnly.showCheck();
        }
    }
    // The lookup is armed after this second's lookup check has passed, so it runs on the next
    // second, after the selectable aircraft have been refreshed.
    if (g_csToOidRequest.exchange(false)) {
        window.callsignObjectIdText.set("");
        gf_invalidateControlPanel();
        lf_refreshSelectableAcs();
        g_csToOidLookup = true;
    }
    gf_serveWindowRequests();
    gf_publishAutoRangeInputs();
    lf_applyCollisionRules();
    if (g_blockCallsignRequest.load()) lf_blockCallsign();
    // While an update runs, the info band shows how many plan entries remain.
    if (g_parkingUpdateRunning.load()) {
        window.pendingStaticCount = g_parkingPlan.size();
        gf_invalidateInfoBand();
    }
}

// Called on multiples of 15 s; the rest after the lamp check runs only on multiples of 30 s, and
// the minute duties only on multiples of 60.
void lf_every15Seconds() {
    lf_parkingUpdateStep();
    MainWindow& window = g_mainWindow();
    // A lamp showing NothingNew is rechecked every 15 s instead of only on the 59-second beat.
    if (window.trafficReaderStatus == ReaderStatus::NothingNew ||
        window.weatherReaderStatus == ReaderStatus::NothingNew) {
        gf_updateReaderLamps();
    }
    const unsigned duties = gf_dutiesOfBeat(g_runSeconds);
    if (!(duties & kThirtySecondDuties)) return;
    if (g_noMatchClearRequest.exchange(false)) gf_clearNoMatch();
    if (g_parameters().AUTO_RANGE.current) lf_autoRange();
    if (duties & kMinuteDuties) lf_everyMinute(duties);
}

void lf_flightNotRunning() {
    gf_assertMainWorker();
    // Only the first not-running tick closes the intake, restarts the step count, empties the
    // position update buffers under g_simConnectMutex and logs the stop.
    if (!g_flightNotRunningLogged) {
        lf_setIntake(false);
        g_flightNotRunningLogged = true;
        g_notRunningTickCount = kNotRunningStepTicks;
        {
            MutexLock lock(g_simConnectMutex);
            for (auto& buffer : g_positionUpdateBuffers)
                buffer.clear();
        }
        gf_logLine(fmt::format("{} Flight not running", gf_utcTimeOfDay()));
    }
    // Simulator events are still processed on every tick, not once a second.
    lf_processSimEvents();
    --g_notRunningTickCount;
    // Both blocks fire on the same tick, when the count has run down from 100 to 0, that is every
    // 100 ticks or about once a second; the count then restarts at 100.
    if (g_notRunningTickCount % kNotRunningStepTicks == 0) {
        lf_handleReread();
        lf_sendUserPosition();
    }
    if (g_notRunningTickCount <= 0) {
        g_notRunningTickCount = kNotRunningStepTicks;
        lf_refreshCounters();
        gf_refreshWeekSlot();
    }
}

void lf_handleReread() {
    // While a parking update runs the request stays set and is retried on a later call; the reread
    // button and destination are re-enabled only when it is served.
    if (!g_rereadRequest.load() || g_parkingUpdateRunning.load()) return;
    std::string message;
    if (lf_checkParkAirports(true, message)) gf_setMessage(message, true);
    ParameterCatalogue& p = g_parameters();
    gf_enableControl(p.rereadButton, true);
    gf_enableControl(p.DESTINATION, true);
    g_rereadRequest = false;
}

}  // namespace mrw
