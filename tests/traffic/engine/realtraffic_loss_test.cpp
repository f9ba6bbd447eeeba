// RealTraffic lost while live aircraft fly or are being created: the main worker then waits for
// RealTraffic to connect again, and the aircraft leave the simulated simulator meanwhile, whichever
// send found the loss and however far each creation had got.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine_harness.h"
#include "foundation/run_state.h"
#include "foundation/thread_roles.h"
#include "foundation/window_model.h"
#include "support/loopback_address.h"
#include "tools/realtraffic-peer/realtraffic_peer.h"
#include "traffic/engine/engine_tick.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/realtraffic_mode.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/sim_queues.h"
#include "traffic/sim/sim_definitions.h"
#include "traffic/sim/sim_dispatch.h"
#include "traffic/sim/sim_requests.h"

namespace mrwtest {
namespace {

using namespace std::chrono_literals;
constexpr auto kBound = 10s;
constexpr int kAircraft = 5;
// Created by the engine, paced two a second: both under way at once.
constexpr int kCreated = 2;
constexpr std::uint32_t kFirstHexid = 0x3C0200;

// How far the aircraft had got into the simulator when the link ended.
enum class Creation {
    InSimulator,   // "active"
    RequestSent,   // sent to the simulator, its object not yet recognised
    BeingCounted,  // its object recognised, counted towards its activation
};

struct LossCase {
    const char* name;
    Creation creation;
    bool byTimeSend;  // the loss is found by "Qs123=", else by "Qs121="
    // How long the simulator lets the waiting worker wait before its frames go on (and it confirms
    // the creations sent).
    std::chrono::seconds framesAfter{0};
};

class RealTrafficLossTest : public EngineHarness {
  protected:
    void TearDown() override {
        stopWorker();
        mrw::g_realTrafficMode = mrw::RealTrafficMode::OtherPc;
        mrw::g_rtProfessional = false;
        mrw::g_awaitingRealTraffic = true;
        mrw::g_mainWindow().realTrafficReady = false;
        mrw::g_mainWindow().realTrafficEditionText.set({});
        EngineHarness::TearDown();
    }

    static std::size_t aiObjectCount() {
        std::size_t count = 0;
        for (const standin::SimObject& object : standin::objects())
            count += object.kind == standin::ObjectKind::Ai ? 1 : 0;
        return count;
    }

    // Live aircraft in the air around the user, each an AI object of the simulator.
    void addFlyingAircraft() {
        for (int i = 0; i < kAircraft; ++i) {
            SIMCONNECT_DATA_INITPOSITION at{};
            at.Latitude = kUserLat + 0.05 * (i + 1);
            at.Longitude = kUserLon;
            at.Altitude = 5000;
            at.Airspeed = 250;
            const std::string callsign = "DLH" + std::to_string(i);
            ASSERT_EQ(SimConnect_AICreateNonATCAircraft(connection, "Lufthansa A320 D-AIZA", callsign.c_str(),
                                                        at, static_cast<SIMCONNECT_DATA_REQUEST_ID>(900 + i)),
                      S_OK);
        }
        for (int step = 0; step < 100 && aiObjectCount() < kAircraft; ++step)
            standin::step(0.1);
        ASSERT_EQ(aiObjectCount(), static_cast<std::size_t>(kAircraft));
        int i = 0;
        for (const standin::SimObject& object : standin::objects()) {
            if (object.kind != standin::ObjectKind::Ai) continue;
            addActive({.hexid = 0x3C0100u + static_cast<std::uint32_t>(i),
                       .callsign = object.atcId,
                       .lat = object.latitudeDeg,
                       .lon = object.longitudeDeg,
                       .altitudeFt = 5000,
                       .groundSpeedKt = 250},
                      object.id);
            ++i;
        }
    }

    // The main worker's engine ticks on a thread of their own; with `byTimeSend` the loss is found
    // by "Qs123=" before the ticks go on.
    void startWorker(bool byTimeSend) {
        m_worker = std::async(std::launch::async, [this, byTimeSend] {
            mrw::ThreadRoleScope role(mrw::g_mainWorkerRole);
            while (byTimeSend && mrw::g_rtConnected.load() && !m_stop.load()) {
                mrw::lf_sendSimTime(kStartSeconds);
                std::this_thread::sleep_for(5ms);
            }
            while (!m_stop.load()) {
                mrw::lf_handleAddingStack();
                std::this_thread::sleep_for(1ms);
            }
        });
    }

    // Ends the worker as a closing window does, by the stop request, which releases its wait for
    // RealTraffic; then the link is closed on this thread, as the run end closes it.
    void stopWorker() {
        m_stop = true;
        mrw::g_windowClosing = true;
        if (m_worker.valid()) m_worker.wait();
        mrw::lf_closeRealTrafficLink();
        mrw::g_windowClosing = false;
    }

    // The client thread's part: dispatch (each frame flushes the requests and follows the
    // creations) and one frame of the world.
    void clientFrame() {
        SimConnect_CallDispatch(connection, mrw::gf_onSimDispatch, nullptr);
        standin::step(0.02);
    }

    static bool allCreatedHave(const std::function<bool(const mrw::LiveAc&)>& state) {
        for (int i = 0; i < kCreated; ++i) {
            const mrw::LiveAc* aircraft = live(kFirstHexid + static_cast<std::uint32_t>(i));
            if (aircraft == nullptr || !state(*aircraft)) return false;
        }
        return true;
    }

    // Airliners in the air near the user, fed to the engine, which creates them.
    void feedAircraft() {
        for (int i = 0; i < kCreated; ++i) {
            for (int report = 0; report < 2; ++report) {
                feed({.hexid = kFirstHexid + static_cast<std::uint32_t>(i),
                      .callsign = "DLH2" + std::to_string(i),
                      .lat = kUserLat + 0.05 * (i + 1),
                      .lon = kUserLon + 0.01 * report,
                      .altitudeFt = 5000,
                      .groundSpeedKt = 250,
                      .reportTime = 1'000'000.0 + 5 * report});
            }
        }
    }

    // Every creation sent to the simulator, none of its objects recognised yet.
    void sendCreations() {
        feedAircraft();
        ASSERT_TRUE(runTicksUntil(
            [] {
                return mrw::g_liveCreateQueue.empty() && mrw::g_addingStack.empty() &&
                       allCreatedHave(
                           [](const mrw::LiveAc& ac) { return ac.simState == mrw::SimState::Adding2Sim; });
            },
            4000));
        mrw::gf_flushSimRequests();
        ASSERT_EQ(mrw::g_pendingCreates.size(), static_cast<std::size_t>(kCreated));
    }

    // Every object recognised and counted towards its activation, none active yet.
    void recogniseCreations() {
        feedAircraft();
        ASSERT_TRUE(runTicksUntil(
            [this] {
                clientFrame();
                return allCreatedHave([](const mrw::LiveAc& ac) { return ac.objectId != 0; });
            },
            4000));
        ASSERT_TRUE(
            allCreatedHave([](const mrw::LiveAc& ac) { return ac.simState == mrw::SimState::Adding2Sim; }));
        ASSERT_EQ(mrw::g_createdObjects.size(), static_cast<std::size_t>(kCreated));
    }

    // The aircraft in the case's state; returns how many the simulator will have had.
    int placeAircraft(Creation creation) {
        switch (creation) {
            case Creation::InSimulator:
                addFlyingAircraft();
                return kAircraft;
            case Creation::RequestSent:
                sendCreations();
                return kCreated;
            case Creation::BeingCounted:
                recogniseCreations();
                return kCreated;
        }
        return 0;
    }

    // The engine tick once the worker has logged the loss and its ticks have stood still for 300 ms:
    // it then waits for RealTraffic. -1 when that does not come within the bound.
    std::int32_t settledTick(std::size_t logBefore) const {
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        std::int32_t tick = -1;
        auto since = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline) {
            const std::int32_t now = mrw::g_engineTick.load();
            const bool lost = folder.logText().find(" RealTraffic gone? Wait for RealTraffic", logBefore) !=
                              std::string::npos;
            if (!lost || now != tick) {
                tick = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >= 300ms) {
                return tick;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    static std::size_t removalsSent() {
        std::size_t count = 0;
        for (const standin::JournalEntry& entry : standin::journal("Merrowvale"))
            count += entry.function == "SimConnect_AIRemoveObject" ? 1 : 0;
        return count;
    }

    std::atomic<bool> m_stop{false};
    std::future<void> m_worker;
};

TEST_F(RealTrafficLossTest, LiveAircraftLeaveTheSimulatorWhileTheLinkWaitsForRealTraffic) {
    const std::vector<LossCase> cases{
        {"in the simulator, position send", Creation::InSimulator, false},
        {"in the simulator, time send", Creation::InSimulator, true},
        {"creation sent, position send", Creation::RequestSent, false},
        {"creation sent, time send", Creation::RequestSent, true},
        {"being counted, position send", Creation::BeingCounted, false},
        {"being counted, time send", Creation::BeingCounted, true},
        // The simulator confirms the creations late: they are still seen off, not left standing.
        {"creation sent, confirmed 5 s late", Creation::RequestSent, false, 5s},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        startWorld();
        mrw::gf_defineSimData();
        m_stop = false;
        const std::size_t logBefore = folder.logText().size();
        const int aircraft = placeAircraft(c.creation);
        if (HasFatalFailure()) return;
        const std::size_t removalsBefore = removalsSent();
        mrw::g_realTrafficMode = mrw::RealTrafficMode::ThisPc;
        const u_short port = freeTcpPort();
        mrw::lf_listenForRealTraffic(std::to_string(port));
        rtpeer::PeerOptions options;
        options.linkPort = port;
        options.trafficPort = 9;
        options.weatherPort = 9;
        options.reconnectDelaySeconds = 60;  // not back before the test ends
        options.print = [](std::string_view) {};
        rtpeer::Peer peer(options);
        peer.start();
        mrw::lf_waitForRealTraffic();
        ASSERT_TRUE(mrw::g_rtConnected.load());

        peer.dropLink();
        startWorker(c.byTimeSend);
        // No frame of the simulator until the worker waits: what leaves then, leaves while it waits.
        const std::int32_t waitingTick = settledTick(logBefore);
        ASSERT_GE(waitingTick, 0) << "the worker found the loss and stood still";
        std::this_thread::sleep_for(c.framesAfter);
        // The client thread's frames; every object, once it exists, goes.
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (
            (removalsSent() - removalsBefore < static_cast<std::size_t>(aircraft) || aiObjectCount() > 0) &&
            std::chrono::steady_clock::now() < deadline) {
            clientFrame();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(removalsSent() - removalsBefore, static_cast<std::size_t>(aircraft));
        EXPECT_EQ(aiObjectCount(), 0u);
        for (int frame = 0; frame < 25; ++frame) {
            clientFrame();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(aiObjectCount(), 0u) << "no aircraft comes back";
        EXPECT_EQ(mrw::g_engineTick.load(), waitingTick) << "the engine stood still: the worker waits";
        EXPECT_FALSE(mrw::g_rtConnected.load());
        EXPECT_NE(
            folder.logText().find(" RealTraffic gone? Wait for RealTraffic to re-connect ...", logBefore),
            std::string::npos);

        stopWorker();
        peer.stop();
        resetEngineThroughOwners();
    }
}

}  // namespace
}  // namespace mrwtest
