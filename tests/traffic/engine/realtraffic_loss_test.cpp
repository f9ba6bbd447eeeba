// RealTraffic lost while live aircraft fly: the main worker then waits for RealTraffic to connect
// again, and the aircraft leave the simulated simulator meanwhile, whichever send found the loss.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "engine_harness.h"
#include "foundation/thread_roles.h"
#include "foundation/window_model.h"
#include "support/loopback_address.h"
#include "tools/realtraffic-peer/realtraffic_peer.h"
#include "traffic/engine/engine_tick.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/realtraffic_mode.h"
#include "traffic/sim/sim_requests.h"

namespace mrwtest {
namespace {

using namespace std::chrono_literals;
constexpr auto kBound = 10s;
constexpr int kAircraft = 5;

class RealTrafficLossTest : public EngineHarness {
  protected:
    void TearDown() override {
        m_stop = true;
        mrw::lf_closeRealTrafficLink();  // releases a worker that waits for RealTraffic
        if (m_worker.valid()) m_worker.wait();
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

    std::atomic<bool> m_stop{false};
    std::future<void> m_worker;
};

TEST_F(RealTrafficLossTest, LiveAircraftLeaveTheSimulatorWhileTheLinkWaitsForRealTraffic) {
    for (const bool byTimeSend : {false, true}) {
        SCOPED_TRACE(byTimeSend ? "found by the time send" : "found by the position send");
        startWorld();
        m_stop = false;
        const std::size_t logBefore = folder.logText().size();
        addFlyingAircraft();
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
        startWorker(byTimeSend);
        // The client thread's flush on every frame of the simulator, while the worker waits.
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (aiObjectCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            mrw::gf_flushSimRequests();
            standin::step(0.02);
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(aiObjectCount(), 0u);
        EXPECT_EQ(m_worker.wait_for(0s), std::future_status::timeout) << "the worker waits for RealTraffic";
        EXPECT_FALSE(mrw::g_rtConnected.load());
        EXPECT_NE(
            folder.logText().find(" RealTraffic gone? Wait for RealTraffic to re-connect ...", logBefore),
            std::string::npos);

        m_stop = true;
        mrw::lf_closeRealTrafficLink();
        m_worker.wait();
        peer.stop();
        resetEngineThroughOwners();
    }
}

}  // namespace
}  // namespace mrwtest
