// The RealTraffic TCP link against our peer on 127.0.0.1.

#include "traffic/feed/realtraffic_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/run_state.h"
#include "foundation/window_model.h"
#include "realtraffic_link_test_support.h"
#include "support/logged_program_folder.h"
#include "support/loopback_address.h"
#include "tools/realtraffic-peer/realtraffic_peer.h"
#include "traffic/feed/realtraffic_handshake.h"
#include "traffic/feed/realtraffic_mode.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/sim_queues.h"
#include "traffic/model/user_aircraft_data.h"

namespace {

using namespace std::chrono_literals;
using mrwtest::askedForVersion;
using mrwtest::connectedClient;
using mrwtest::readUntilClosed;
using mrwtest::RealTrafficWait;
using mrwtest::sendText;
constexpr auto kBound = mrwtest::kLinkBound;

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// How often the peer was asked for its version.
int versionQuestions(const rtpeer::Peer& peer) {
    const auto messages = peer.linkMessages();
    return static_cast<int>(std::count(messages.begin(), messages.end(), "Qs999=version"));
}

// Whether the condition holds within the bound.
template <class Condition>
bool holdsWithin(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// How often the wait for a client looks at its sockets within a second.
std::uint64_t looksOverASecond() {
    const std::uint64_t start = mrw::g_rtWaitLooks.load();
    std::this_thread::sleep_for(1s);
    return mrw::g_rtWaitLooks.load() - start;
}

// The wait has begun and looked once: from then on it sleeps until something happens.
[[nodiscard]] bool waitHasLooked(std::uint64_t looksBefore) {
    return holdsWithin([looksBefore] { return mrw::g_rtWaitLooks.load() > looksBefore; });
}

ULONG listenAddress() {
    sockaddr_in bound{};
    int length = sizeof bound;
    getsockname(mrw::g_rtListenSocket.load(), reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohl(bound.sin_addr.s_addr);
}

class RealTrafficLinkTest : public ::testing::Test {
  protected:
    mrwtest::LoggedProgramFolder folder;
    u_short port = mrwtest::freeTcpPort();

    void SetUp() override {
        mrw::g_realTrafficMode = mrw::RealTrafficMode::ThisPc;
        mrw::g_userAcData = {};
    }
    void TearDown() override { mrwtest::resetRealTrafficLink(); }

    rtpeer::PeerOptions peerOptions() const {
        rtpeer::PeerOptions options;
        options.linkPort = port;
        options.trafficPort = 9;  // nothing is generated or replayed
        options.weatherPort = 9;
        options.reconnectDelaySeconds = 0.1;
        options.print = [](std::string_view) {};
        return options;
    }

    // Listens, lets the peer connect and runs the handshake; false when the handshake has not ended
    // within the bound.
    [[nodiscard]] bool connect(rtpeer::Peer& peer) {
        mrw::lf_listenForRealTraffic(std::to_string(port));
        peer.start();
        RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
        return waiting.endsWithin();
    }

    // The position send that waits for RealTraffic to come back; false when it has not returned
    // within the bound.
    [[nodiscard]] static bool sendPositionAwaitingRealTraffic() {
        RealTrafficWait waiting([] { mrw::lf_sendUserPosition(); });
        return waiting.endsWithin();
    }

    // Sends the user's position until the program sees the dropped link (a send to a closed peer
    // fails at the latest on the second try) or the bound passes.
    static void sendUntilTheLinkIsSeenGone() {
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (mrw::g_mainWindow().realTrafficReady.load() && std::chrono::steady_clock::now() < deadline) {
            mrw::lf_sendUserPosition();
            std::this_thread::sleep_for(10ms);
        }
    }

    static void setUser() {
        mrw::g_userAcData.latitude = 52.0;
        mrw::g_userAcData.longitude = 4.5;
        mrw::g_userAcData.heading = 1.5708;
        mrw::g_userAcData.pitch = 0.05;
        mrw::g_userAcData.bank = -0.1;
        mrw::g_userAcData.indicatedAltitudeFt = 1200.0;
        mrw::g_userAcData.groundVelocityKt = 140.0;
    }
};

TEST_F(RealTrafficLinkTest, ProfessionalHandshakeThenTimePositionAndExitOnce) {
    rtpeer::PeerOptions options = peerOptions();
    options.level = 2;
    options.version = "9.0.0";
    rtpeer::Peer peer(options);
    ASSERT_TRUE(connect(peer));
    EXPECT_TRUE(mrw::g_rtConnected.load());
    EXPECT_TRUE(mrw::g_rtProfessional.load());
    EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), "RT prof edition: 9.0.0");
    EXPECT_TRUE(mrw::g_mainWindow().realTrafficReady.load());
    EXPECT_FALSE(mrw::g_awaitingRealTraffic.load());

    mrw::lf_sendSimTime(1735689600);
    setUser();
    mrw::lf_sendUserPosition();
    mrw::lf_closeRealTrafficLink();
    mrw::lf_closeRealTrafficLink();  // the second closer says nothing
    ASSERT_TRUE(peer.waitForMessages("exit", 1, kBound)) << ::testing::PrintToString(peer.linkMessages());
    peer.stop();
    EXPECT_EQ(
        peer.linkMessages(),
        (std::vector<std::string>{"Qs999=version", "Qs123=1735689600000",
                                  "Qs121=-5000;-10000;1.570800;1200000;140000;0.907571;0.078540", "exit"}));
    EXPECT_NE(folder.logText().find("RealTraffic connected\n"), std::string::npos);
}

TEST_F(RealTrafficLinkTest, VersionAnswers) {
    struct Case {
        std::string answer;
        bool professional;
        std::string edition;
    };
    const Case cases[] = {
        {R"({"version": "8.1"})", false, "RT stnd edition: 8.1"},
        {R"({"level": 2})", true, "RT prof edition: "},
        // Only level 2 is the professional edition.
        {R"({"level": 3, "version": "9.0"})", false, "RT stnd edition: 9.0"},
        // With a line end.
        {"{\"level\": 2, \"version\": \"9.2\"}\r\n", true, "RT prof edition: 9.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        mrw::g_rtProfessional = !c.professional;
        rtpeer::PeerOptions options = peerOptions();
        options.answerText = c.answer;
        rtpeer::Peer peer(options);
        ASSERT_TRUE(connect(peer));
        EXPECT_EQ(mrw::g_rtProfessional.load(), c.professional);
        EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), c.edition);
        EXPECT_TRUE(mrw::g_mainWindow().realTrafficReady.load());
        mrw::lf_closeRealTrafficLink();
        peer.stop();
        port = mrwtest::freeTcpPort();
    }
}

TEST_F(RealTrafficLinkTest, LostClientDropsLiveTrafficAndIsAwaitedAgain) {
    rtpeer::Peer peer(peerOptions());
    ASSERT_TRUE(connect(peer));
    setUser();
    // One live aircraft in the simulator, one whose creation is still queued.
    mrw::LiveAc active;
    active.callsign = "ACTIVE1";
    active.simState = mrw::SimState::Active;
    active.objectId = 42;
    mrw::LiveAc adding;
    adding.callsign = "ADDING1";
    adding.simState = mrw::SimState::Adding2Sim;
    mrw::g_liveAcs = {active, adding};
    mrw::CreateRequest request;
    request.callsign = "ADDING1";
    mrw::g_liveCreateQueue.push_back(request);

    peer.dropLink();
    sendUntilTheLinkIsSeenGone();
    ASSERT_FALSE(mrw::g_mainWindow().realTrafficReady.load());
    ASSERT_EQ(mrw::g_liveAcs.size(), 1U);
    EXPECT_EQ(mrw::g_liveAcs.front().callsign, "ACTIVE1");
    EXPECT_EQ(mrw::g_liveAcs.front().simState, mrw::SimState::RemovingFromSim);
    EXPECT_TRUE(mrw::g_liveCreateQueue.empty());
    EXPECT_NE(folder.logText().find(" RealTraffic gone? Wait for RealTraffic to re-connect ..."),
              std::string::npos);

    // The send failed, so the peer has closed the first link: what it read of it is all it reads.
    // It may have dropped the link before reading any position.
    const auto messages = peer.linkMessages();
    const auto positionsOfFirstLink = static_cast<std::size_t>(std::count_if(
        messages.begin(), messages.end(), [](const std::string& m) { return m.starts_with("Qs121="); }));

    ASSERT_TRUE(sendPositionAwaitingRealTraffic()) << "the peer is back";
    EXPECT_TRUE(mrw::g_mainWindow().realTrafficReady.load());
    EXPECT_NE(folder.logText().find(" RealTraffic re-connected\n"), std::string::npos);
    mrw::lf_sendUserPosition();
    ASSERT_TRUE(peer.waitForMessages("Qs121=", positionsOfFirstLink + 1, kBound));
    EXPECT_EQ(peer.connections(), 2);
    peer.stop();
    // Asked again on its return, RealTraffic keeps its edition.
    EXPECT_EQ(versionQuestions(peer), 2);
    EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), "RT stnd edition: 9.0.0");
}

// Between the loss and the wait the engine may create aircraft: when the wait starts, their
// creations still in the engine (in its queue or on the adding stack) are withdrawn, even one marked
// to go once created. One that has left for the simulator is seen off meanwhile, and RealTraffic
// coming back is accepted at once, long before the see-off's 35 s bound.
TEST_F(RealTrafficLinkTest, AircraftCreatedAfterTheLossDoNotKeepRealTrafficOut) {
    rtpeer::PeerOptions options = peerOptions();
    options.reconnectDelaySeconds = 0.5;
    rtpeer::Peer peer(options);
    ASSERT_TRUE(connect(peer));
    setUser();
    peer.dropLink();
    sendUntilTheLinkIsSeenGone();
    ASSERT_FALSE(mrw::g_mainWindow().realTrafficReady.load());

    const auto adding = [](const char* callsign, std::uint32_t hexid, bool removeWhenCreated) {
        mrw::LiveAc ac;
        ac.callsign = callsign;
        ac.hexid = hexid;
        ac.simState = mrw::SimState::Adding2Sim;
        ac.removeWhenCreated = removeWhenCreated;
        return ac;
    };
    const auto request = [](const char* callsign) {
        mrw::CreateRequest queued;
        queued.callsign = callsign;
        return queued;
    };
    mrw::g_liveAcs = {adding("QUEUED1", 0x3C0001, false), adding("STACKED1", 0x3C0002, false),
                      adding("MARKED1", 0x3C0003, true), adding("SENT1", 0x3C0004, true)};
    mrw::g_liveCreateQueue = {request("QUEUED1"), request("MARKED1")};
    mrw::g_addingStack = {0x3C0002};

    ASSERT_TRUE(sendPositionAwaitingRealTraffic()) << "RealTraffic is back";
    EXPECT_TRUE(mrw::g_mainWindow().realTrafficReady.load());
    EXPECT_EQ(peer.connections(), 2);
    EXPECT_TRUE(mrw::g_liveCreateQueue.empty());
    EXPECT_TRUE(mrw::g_addingStack.empty());
    ASSERT_EQ(mrw::g_liveAcs.size(), 1U);
    EXPECT_EQ(mrw::g_liveAcs.front().callsign, "SENT1");
    EXPECT_TRUE(mrw::g_liveAcs.front().removeWhenCreated) << "it goes once its object exists";
    peer.stop();
}

TEST_F(RealTrafficLinkTest, ListenerAddressByMode) {
    mrw::lf_listenForRealTraffic(std::to_string(port));
    EXPECT_EQ(listenAddress(), INADDR_LOOPBACK);  // RealTraffic on this PC: no other host
    mrw::lf_closeRealTrafficLink();
    EXPECT_EQ(mrw::g_rtListenSocket.load(), INVALID_SOCKET);
    mrw::g_realTrafficMode = mrw::RealTrafficMode::ConfiguredAddress;
    mrw::lf_listenForRealTraffic(std::to_string(port));
    EXPECT_EQ(listenAddress(), INADDR_ANY);
}

TEST_F(RealTrafficLinkTest, OtherPcModeOpensNothingAndSendsNothing) {
    mrw::g_realTrafficMode = mrw::RealTrafficMode::OtherPc;
    setUser();
    mrw::lf_waitForRealTraffic();
    mrw::lf_sendUserPosition();
    EXPECT_EQ(mrw::g_rtListenSocket.load(), INVALID_SOCKET);
    EXPECT_EQ(mrw::g_rtClientSocket.load(), INVALID_SOCKET);
    EXPECT_FALSE(mrw::g_mainWindow().realTrafficReady.load());
}

TEST_F(RealTrafficLinkTest, PortInUseIsAListenerError) {
    mrw::lf_listenForRealTraffic(std::to_string(port));
    const SOCKET first = mrw::g_rtListenSocket.exchange(INVALID_SOCKET);
    try {
        mrw::lf_listenForRealTraffic(std::to_string(port));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // Windows may refuse a port another socket holds as "in use" or, when that socket holds it for
        // itself alone, as "permission denied".
        const std::string prefix = "Bind failed at port " + std::to_string(port) + " with error ";
        EXPECT_THAT(std::string(e.what()), ::testing::AnyOf(prefix + "10048 Address already in use",
                                                            prefix + "10013 Permission denied"));
    }
    EXPECT_EQ(mrw::g_rtListenSocket.load(), INVALID_SOCKET);
    closesocket(first);
}

// The window's close button only asks (the stop request, from another thread): the wait ends, with
// nobody there or with a client asked, and the link's sockets stay to the main worker, which closes
// them at the run end.
TEST_F(RealTrafficLinkTest, AClosingWindowEndsTheWaitAndLeavesTheLinkToItsOwner) {
    for (const bool clientAsked : {false, true}) {
        SCOPED_TRACE(clientAsked ? "a silent client asked" : "nobody connected");
        mrw::lf_listenForRealTraffic(std::to_string(port));
        const SOCKET listener = mrw::g_rtListenSocket.load();
        std::atomic<bool> accepted{true};
        RealTrafficWait waiting([&accepted] { accepted = mrw::waitForClient(); });
        const SOCKET silent = clientAsked ? connectedClient(port) : INVALID_SOCKET;
        if (clientAsked) {
            EXPECT_TRUE(askedForVersion(silent));
        }
        std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(waiting.ended());
        ASSERT_TRUE(waiting.endsWhenTheWindowCloses());
        EXPECT_FALSE(accepted.load());
        EXPECT_FALSE(mrw::g_rtConnected.load());
        EXPECT_EQ(mrw::g_rtListenSocket.load(), listener) << "not closed by the window";
        if (clientAsked) {
            EXPECT_EQ(readUntilClosed(silent), std::optional<std::string>("")) << "the wait closed its client";
            closesocket(silent);
        }
        // Still listening: a client connects into its queue.
        const SOCKET late = connectedClient(port);
        closesocket(late);
        mrw::lf_closeRealTrafficLink();
        EXPECT_EQ(mrw::g_rtListenSocket.load(), INVALID_SOCKET);
        port = mrwtest::freeTcpPort();
    }
}

// The wait sleeps while nothing happens, with nobody connected, with a silent client asked (its
// answer time 10 s) and with every place taken by silent clients that a newer one may push out
// (least answer time 100 ms): over a second it looks a handful of times, not every few
// milliseconds. What it waits for wakes it: a client connecting is asked, and the window's close
// ends the wait.
TEST_F(RealTrafficLinkTest, TheWaitSleepsUntilSomethingHappens) {
    constexpr int kAskedAtOnce = 128;
    mrw::g_rtLeastAnswerTimeMs = 100;
    mrw::lf_listenForRealTraffic(std::to_string(port));
    const std::uint64_t before = mrw::g_rtWaitLooks.load();
    RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
    ASSERT_TRUE(waitHasLooked(before));
    EXPECT_LE(looksOverASecond(), 3u) << "nobody connected";
    std::vector<SOCKET> silent{connectedClient(port)};
    ASSERT_TRUE(askedForVersion(silent.back()));
    EXPECT_LE(looksOverASecond(), 3u) << "a silent client asked";
    while (silent.size() < kAskedAtOnce)
        silent.push_back(connectedClient(port));
    ASSERT_TRUE(askedForVersion(silent.back()));
    std::this_thread::sleep_for(200ms);  // past the least answer time of every one
    EXPECT_LE(looksOverASecond(), 3u) << "every place taken";
    EXPECT_FALSE(waiting.ended());
    ASSERT_TRUE(waiting.endsWhenTheWindowCloses());
    for (const SOCKET client : silent)
        closesocket(client);
}

// Whoever raises the stop request, from whatever thread, wakes the wait sleeping with nobody
// connected: it ends without a client.
TEST_F(RealTrafficLinkTest, EveryStopRequestWakesTheSleepingWait) {
    const std::pair<const char*, void (*)()> raises[] = {
        {"the window closes", [] { mrw::g_windowClosing = true; }},
        {"a reader error", [] { mrw::gf_stopWithReason(mrw::ExitReason::ReaderError, 9); }},
        {"the main worker's system error", [] { mrw::g_stopRequested = true; }},
    };
    for (const auto& [name, raise] : raises) {
        SCOPED_TRACE(name);
        mrw::lf_listenForRealTraffic(std::to_string(port));
        const std::uint64_t before = mrw::g_rtWaitLooks.load();
        std::atomic<bool> accepted{true};
        RealTrafficWait waiting([&accepted] { accepted = mrw::waitForClient(); });
        ASSERT_TRUE(waitHasLooked(before));
        std::thread(raise).join();
        ASSERT_TRUE(waiting.endsWithin());
        EXPECT_FALSE(accepted.load());
        mrwtest::resetRealTrafficLink();
        port = mrwtest::freeTcpPort();
    }
}

// The work alongside is done at its pace of 10 ms while it has work, with nobody connected to wake
// the wait; once it has none, the wait sleeps and does not call it again.
TEST_F(RealTrafficLinkTest, TheWorkAlongsideKeepsItsPaceUntilItIsDone) {
    constexpr int kWorkSteps = 5;
    mrw::lf_listenForRealTraffic(std::to_string(port));
    std::atomic<int> steps{0};
    RealTrafficWait waiting([&steps] { mrw::waitForClient([&steps] { return ++steps < kWorkSteps; }); });
    ASSERT_TRUE(holdsWithin([&steps] { return steps.load() == kWorkSteps; }));
    EXPECT_LE(looksOverASecond(), 3u);
    EXPECT_EQ(steps.load(), kWorkSteps);
    ASSERT_TRUE(waiting.endsWhenTheWindowCloses());
}

// Our helper itself: it tells a link the program closed from one it holds open.
TEST_F(RealTrafficLinkTest, TheTestClientTellsAClosedLinkFromAnOpenOne) {
    mrw::lf_listenForRealTraffic(std::to_string(port));
    const SOCKET client = connectedClient(port);
    const SOCKET accepted = accept(mrw::g_rtListenSocket.load(), nullptr, nullptr);
    ASSERT_NE(accepted, INVALID_SOCKET);
    EXPECT_EQ(readUntilClosed(client, 200), std::nullopt);
    send(accepted, "ab", 2, 0);
    closesocket(accepted);
    EXPECT_EQ(readUntilClosed(client), std::optional<std::string>("ab"));
    closesocket(client);
}

// A client that connects and never answers the version request is closed after the time-out, with
// a message line, and the next client gets the handshake.
TEST_F(RealTrafficLinkTest, AStalledClientIsTimedOutAndTheNextOneAnswers) {
    mrw::g_rtVersionAnswerTimeoutMs = 300;
    mrw::lf_listenForRealTraffic(std::to_string(port));
    const SOCKET stalled = connectedClient(port);
    RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
    // The stalled client is asked, then closed: it reads the question and then the end of the stream.
    EXPECT_EQ(readUntilClosed(stalled), std::optional<std::string>("Qs999=version\r\n"));
    closesocket(stalled);

    rtpeer::PeerOptions options = peerOptions();
    options.level = 2;
    options.version = "9.1";
    rtpeer::Peer peer(options);
    peer.start();
    ASSERT_TRUE(waiting.endsWithin());
    EXPECT_TRUE(mrw::g_rtProfessional.load());
    EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), "RT prof edition: 9.1");
    EXPECT_NE(folder.logText().find(
                  " RealTraffic did not answer the version request: waiting for it to connect again ..."),
              std::string::npos);
    EXPECT_NE(folder.logText().find("RealTraffic connected\n"), std::string::npos);
    peer.stop();
}

// Clients that are not RealTraffic, whatever they send, are closed, and RealTraffic connecting next
// is served with its edition.
TEST_F(RealTrafficLinkTest, ClientsThatAreNotRealTrafficAreClosedAndRealTrafficIsServedNext) {
    mrw::g_rtVersionAnswerTimeoutMs = 300;
    struct Case {
        const char* name;
        std::string sent;  // after the version request
        bool closesFirst;  // closes (or half-closes) before it is asked
        bool halfCloses;
    };
    const Case cases[] = {
        {"one byte", "{", false, false},
        {"one byte of no JSON", "x", false, false},
        {"16 KB without a line end", R"({"version": ")" + std::string(16384, 'a'), false, false},
        {"a JSON array", "[2, \"9.0\"]\r\n", false, false},
        {"a line of no JSON", "garbage\r\n", false, false},
        {"an empty line", "\r\n", false, false},
        // Numbers beyond the double range: the parser's range error, not its syntax error.
        {"a level beyond the double range", R"({"level":1e400})", false, false},
        {"an array of a number beyond the range", "[1e400]", false, false},
        {"a level below the double range", R"({"level":-1e400})", false, false},
        {"closes at once", "", true, false},
        {"half-closes", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mrw::lf_listenForRealTraffic(std::to_string(port));
        const SOCKET client = connectedClient(port);
        if (c.closesFirst) {
            if (c.halfCloses) {
                shutdown(client, SD_SEND);
            } else {
                closesocket(client);
            }
        }
        RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
        if (!c.closesFirst) {
            EXPECT_TRUE(askedForVersion(client));
            sendText(client, c.sent);
            EXPECT_EQ(readUntilClosed(client), std::optional<std::string>("")) << "closed by the program";
        }
        if (!c.closesFirst || c.halfCloses) closesocket(client);

        rtpeer::PeerOptions options = peerOptions();
        options.level = 2;
        options.version = "9.1";
        rtpeer::Peer peer(options);
        peer.start();
        ASSERT_TRUE(waiting.endsWithin());
        EXPECT_TRUE(mrw::g_rtConnected.load());
        EXPECT_TRUE(mrw::g_rtProfessional.load());
        EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), "RT prof edition: 9.1");
        EXPECT_EQ(peer.connections(), 1);
        mrw::lf_closeRealTrafficLink();
        peer.stop();
        port = mrwtest::freeTcpPort();
    }
}

// An answer the scanner rules out is refused as it arrives, without the parser: one that can never
// be JSON, one nested deeper than RealTraffic's answer ever is, however it would end, and one with a
// number beyond the double range (JSON, but no parser takes it). Its line says which, where, and the
// bytes that showed it. Only the scanner can refuse them within the test: the answer's time-out is
// 10 s. RealTraffic nesting its answer as deep as allowed is served.
TEST_F(RealTrafficLinkTest, AnswersThatCanNeverBeRealTrafficsAreRefusedUnparsed) {
    ASSERT_EQ(mrw::g_rtVersionAnswerTimeoutMs.load(), 10000);
    struct Case {
        const char* name;
        std::string sent;
        std::string refusal;
    };
    const Case cases[] = {
        {"16000 brackets and a wrong byte", std::string(16000, '[') + "x",
         "nested deeper than 16 at byte 16: ["},
        {"17 brackets, not yet ended", std::string(17, '['), "nested deeper than 16 at byte 16: ["},
        {"a wrong byte", R"({"level" 2})", "no JSON value at byte 9: 2"},
        {"a level out of range", R"({"level":1e400})", "a number out of range at byte 9: 1e400"},
        {"a version out of range", R"({"version": -2.5E+999, "level": 2})",
         "a number out of range at byte 12: -2.5E+999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t logBefore = folder.logText().size();
        mrw::lf_listenForRealTraffic(std::to_string(port));
        RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
        const SOCKET client = connectedClient(port);
        ASSERT_TRUE(askedForVersion(client));
        sendText(client, c.sent);
        EXPECT_EQ(readUntilClosed(client), std::optional<std::string>("")) << "closed by the program";
        closesocket(client);
        const std::string line = "lf_processRTVersion: answer refused unparsed: " + c.refusal + "\n";
        EXPECT_NE(folder.logText().find(line, logBefore), std::string::npos) << folder.logText();
        ASSERT_TRUE(waiting.endsWhenTheWindowCloses());
        mrw::lf_closeRealTrafficLink();
        port = mrwtest::freeTcpPort();
    }

    mrw::lf_listenForRealTraffic(std::to_string(port));
    RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
    const SOCKET realTraffic = connectedClient(port);
    ASSERT_TRUE(askedForVersion(realTraffic));
    sendText(realTraffic, R"({"level": 2, "version": "9.8", "x": )" + std::string(15, '[') + std::string(15, ']') +
                              "}");
    ASSERT_TRUE(waiting.endsWithin());
    EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), "RT prof edition: 9.8");
    closesocket(realTraffic);
}

// Each link writes its first line about a refused client, even within a second of the last link's.
TEST_F(RealTrafficLinkTest, EachLinkWritesItsFirstRefusalLine) {
    const std::string refusal = "RealTraffic did not answer the version request";
    for (int link = 1; link <= 2; ++link) {
        SCOPED_TRACE(link);
        mrw::lf_listenForRealTraffic(std::to_string(port));
        const SOCKET client = connectedClient(port);
        sendText(client, "x");
        rtpeer::Peer peer(peerOptions());
        RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
        EXPECT_TRUE(readUntilClosed(client).has_value()) << "closed by the program";
        closesocket(client);
        peer.start();
        ASSERT_TRUE(waiting.endsWithin());
        mrw::lf_closeRealTrafficLink();
        peer.stop();
        EXPECT_EQ(occurrences(folder.logText(), refusal), link);
        port = mrwtest::freeTcpPort();
    }
}

// A program that connects and closes in a loop keeps RealTraffic out only while it goes on, and
// writes no line for each of its connections.
TEST_F(RealTrafficLinkTest, AConnectAndCloseLoopDoesNotKeepAWaitingRealTrafficOut) {
    mrw::lf_listenForRealTraffic(std::to_string(port));
    RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
    rtpeer::PeerOptions options = peerOptions();
    options.level = 2;
    rtpeer::Peer peer(options);
    for (int i = 0; i < 300; ++i) {
        closesocket(connectedClient(port));
        if (i == 100) peer.start();
    }
    ASSERT_TRUE(waiting.endsWithin());
    EXPECT_TRUE(mrw::g_rtProfessional.load());
    EXPECT_EQ(peer.connections(), 1);
    const std::string log = folder.logText();
    EXPECT_LE(occurrences(log, "RealTraffic did not answer the version request"), 3) << log;
    EXPECT_LE(occurrences(log, "No RealTraffic version received?"), 3) << log;
    peer.stop();
}

// Silent clients queued before RealTraffic, far more than are asked at once, are passed through
// within moments, each one closed: RealTraffic is served long before any of them has had its
// time-out, which stays at 10 s.
TEST_F(RealTrafficLinkTest, ManySilentClientsDoNotKeepRealTrafficOut) {
    ASSERT_EQ(mrw::g_rtVersionAnswerTimeoutMs.load(), 10000);
    mrw::lf_listenForRealTraffic(std::to_string(port));
    std::vector<SOCKET> silent;
    for (int i = 0; i < 200; ++i)
        silent.push_back(connectedClient(port));
    rtpeer::PeerOptions options = peerOptions();
    options.level = 2;
    options.version = "9.2";
    rtpeer::Peer peer(options);
    peer.start();
    const auto start = std::chrono::steady_clock::now();
    RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
    ASSERT_TRUE(waiting.endsWithin());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), "RT prof edition: 9.2");
    EXPECT_EQ(peer.connections(), 1);
    for (const SOCKET client : silent) {
        EXPECT_EQ(readUntilClosed(client), std::optional<std::string>("Qs999=version\r\n"));
        closesocket(client);
    }
    peer.stop();
}

// RealTraffic, once asked, is heard even when more clients than are asked at once connect before
// it answers. It answers once the others fill every place, so that the next one would push it out;
// its least answer time is lengthened so that a busy machine cannot make it run out first.
TEST_F(RealTrafficLinkTest, ClientsConnectingAfterRealTrafficDoNotPushItOut) {
    constexpr int kAskedAtOnce = 128;
    mrw::g_rtLeastAnswerTimeMs = 60000;
    mrw::lf_listenForRealTraffic(std::to_string(port));
    RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
    const SOCKET realTraffic = connectedClient(port);
    ASSERT_TRUE(askedForVersion(realTraffic));
    std::vector<SOCKET> others;
    for (int i = 0; i < 300; ++i)
        others.push_back(connectedClient(port));
    ASSERT_TRUE(askedForVersion(others[kAskedAtOnce - 2]));
    sendText(realTraffic, R"({"level": 2, "version": "9.3"})");
    ASSERT_TRUE(waiting.endsWithin());
    EXPECT_TRUE(mrw::g_rtConnected.load());
    EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), "RT prof edition: 9.3");
    for (const SOCKET client : others)
        closesocket(client);
    closesocket(realTraffic);
}

// The answer's time-out alone refuses a client that has not answered; the least answer time only
// keeps a newer client from pushing it out. Each row: the time-out, the least answer time and when
// the client answers; it is served, or it is refused before it answers.
TEST_F(RealTrafficLinkTest, TheAnswerTimeOutAloneRefusesASlowClient) {
    struct Case {
        std::int32_t timeoutMs;
        std::int32_t leastAnswerTimeMs;
        std::chrono::milliseconds answerDelay;
        bool served;
    };
    const Case cases[] = {
        {10000, 500, 800ms, true},  // as a run has them: slower than half a second is still served
        {3000, 100, 800ms, true},
        {200, 3000, 1000ms, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.timeoutMs << " ms time-out, " << c.leastAnswerTimeMs
                     << " ms least answer time, answer after " << c.answerDelay.count() << " ms");
        mrw::g_rtVersionAnswerTimeoutMs = c.timeoutMs;
        mrw::g_rtLeastAnswerTimeMs = c.leastAnswerTimeMs;
        mrw::lf_listenForRealTraffic(std::to_string(port));
        RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
        const SOCKET client = connectedClient(port);
        ASSERT_TRUE(askedForVersion(client));
        std::this_thread::sleep_for(c.answerDelay);
        const std::string answer = R"({"level": 2, "version": "9.6"})";
        send(client, answer.data(), static_cast<int>(answer.size()), 0);  // fails once refused
        if (c.served) {
            ASSERT_TRUE(waiting.endsWithin());
            EXPECT_TRUE(mrw::g_rtConnected.load());
            EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), "RT prof edition: 9.6");
        } else {
            EXPECT_EQ(readUntilClosed(client), std::optional<std::string>("")) << "refused";
            EXPECT_FALSE(waiting.ended());
            EXPECT_FALSE(mrw::g_rtConnected.load());
        }
        closesocket(client);
        ASSERT_TRUE(waiting.endsWhenTheWindowCloses());
        mrw::lf_closeRealTrafficLink();
        port = mrwtest::freeTcpPort();
    }
}

// An answer that arrives in pieces is judged as a whole: pieces cut within a string, an escape or a
// number, and braces and quotes within its strings, do not end it early.
TEST_F(RealTrafficLinkTest, AnAnswerInPiecesIsServed) {
    mrw::lf_listenForRealTraffic(std::to_string(port));
    RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
    const SOCKET client = connectedClient(port);
    ASSERT_TRUE(askedForVersion(client));
    const char noDelay = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, 1);
    for (const char* piece : {R"({"version": "9.7 {\)", R"("}\"]", "lev)", R"(el": 2)", "}"}) {
        sendText(client, piece);
        std::this_thread::sleep_for(50ms);  // each piece a look of its own
    }
    ASSERT_TRUE(waiting.endsWithin());
    EXPECT_TRUE(mrw::g_rtProfessional.load());
    EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), R"(RT prof edition: 9.7 {"}"])");
    closesocket(client);
}

// After RealTraffic is gone, clients that have closed again before they are accepted do not count as
// its return, whatever they sent before closing: the one that is re-connected is RealTraffic, asked
// for its version.
TEST_F(RealTrafficLinkTest, ClosedClientsDoNotCountAsAReconnection) {
    const std::pair<const char*, std::string> cases[] = {
        {"nothing", ""},
        {"an empty object", "{}"},
        {"no JSON", "x"},
        {"a valid answer", R"({"level": 2, "version": "9.9"})"},
    };
    for (const auto& [name, sent] : cases) {
        SCOPED_TRACE(name);
        const std::size_t logBefore = folder.logText().size();
        rtpeer::PeerOptions options = peerOptions();
        options.reconnectDelaySeconds = 1.0;
        rtpeer::Peer peer(options);
        ASSERT_TRUE(connect(peer));
        setUser();
        peer.dropLink();
        sendUntilTheLinkIsSeenGone();
        ASSERT_FALSE(mrw::g_mainWindow().realTrafficReady.load());
        for (int i = 0; i < 20; ++i) {  // while RealTraffic waits to come back
            const SOCKET client = connectedClient(port);
            if (!sent.empty()) sendText(client, sent);
            closesocket(client);
        }
        // The peer may have read positions of its first link before it dropped it.
        const auto messages = peer.linkMessages();
        const auto positionsOfFirstLink = static_cast<std::size_t>(std::count_if(
            messages.begin(), messages.end(), [](const std::string& m) { return m.starts_with("Qs121="); }));

        ASSERT_TRUE(sendPositionAwaitingRealTraffic()) << "RealTraffic is back";
        EXPECT_TRUE(mrw::g_mainWindow().realTrafficReady.load());
        EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), "RT stnd edition: 9.0.0");
        mrw::lf_sendUserPosition();
        EXPECT_TRUE(peer.waitForMessages("Qs121=", positionsOfFirstLink + 1, kBound))
            << "the position reaches RealTraffic";
        EXPECT_EQ(peer.connections(), 2);
        EXPECT_EQ(versionQuestions(peer), 2);
        const std::string log = folder.logText().substr(logBefore);
        EXPECT_EQ(occurrences(log, " RealTraffic re-connected\n"), 1);
        EXPECT_EQ(occurrences(log, " RealTraffic gone? "), 1);
        mrw::lf_closeRealTrafficLink();
        peer.stop();
        port = mrwtest::freeTcpPort();
    }
}

// A lost link found by the time send is handled as one found by the position send: "RealTraffic
// gone?", the live aircraft dropped (their removals on their way to the simulator), and the next
// position send waits for RealTraffic.
TEST_F(RealTrafficLinkTest, ALostLinkFoundByTheTimeSendDropsTheLiveTraffic) {
    rtpeer::PeerOptions options = peerOptions();
    options.level = 2;
    rtpeer::Peer peer(options);
    ASSERT_TRUE(connect(peer));
    setUser();
    mrw::LiveAc active;
    active.callsign = "ACTIVE1";
    active.simState = mrw::SimState::Active;
    active.objectId = 42;
    mrw::g_liveAcs = {active};

    peer.dropLink();
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (mrw::g_rtConnected.load() && std::chrono::steady_clock::now() < deadline) {
        mrw::lf_sendSimTime(1735689600);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(mrw::g_rtConnected.load());
    EXPECT_FALSE(mrw::g_mainWindow().realTrafficReady.load());
    EXPECT_NE(folder.logText().find(" RealTraffic gone? Wait for RealTraffic to re-connect ..."),
              std::string::npos);
    ASSERT_EQ(mrw::g_liveAcs.size(), 1U);
    EXPECT_EQ(mrw::g_liveAcs.front().simState, mrw::SimState::RemovingFromSim);
    EXPECT_TRUE(mrw::g_removeQueue.empty());
    {
        std::lock_guard lock(mrw::g_simConnectMutex);
        EXPECT_EQ(mrw::g_removeRequests, std::vector<std::uint32_t>{42});
    }

    ASSERT_TRUE(sendPositionAwaitingRealTraffic()) << "the peer is back";
    EXPECT_TRUE(mrw::g_mainWindow().realTrafficReady.load());
    EXPECT_EQ(peer.connections(), 2);
    peer.stop();
}

}  // namespace
