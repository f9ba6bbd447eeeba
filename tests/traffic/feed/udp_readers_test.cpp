// The UDP readers over real sockets on 127.0.0.1.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/clock.h"
#include "foundation/run_state.h"
#include "foundation/window_model.h"
#include "support/loopback_address.h"
#include "support/winsock_session.h"
#include "tools/realtraffic-peer/realtraffic_peer.h"
#include "traffic/feed/reader_threads.h"
#include "traffic/feed/realtraffic_mode.h"
#include "traffic/feed/traffic_record_test_support.h"
#include "traffic/feed/udp_reader.h"
#include "traffic/model/engine_containers.h"

namespace {

using namespace std::chrono_literals;
// The upper limit on every wait in these tests, through eventually.
constexpr auto kBound = 10s;

// A UDP socket bound to 127.0.0.1 on a port the system chooses; closed with the object.
class BoundUdpSocket {
  public:
    // Binding port 0 lets the system choose a port, and getsockname reads the chosen port back,
    // turned from network byte order by ntohs.
    BoundUdpSocket() : m_socket(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)) {
        const sockaddr_in address = mrwtest::loopbackAddress(0);
        EXPECT_EQ(bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        sockaddr_in bound{};
        int length = sizeof bound;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&bound), &length);
        m_port = ntohs(bound.sin_port);
    }
    ~BoundUdpSocket() { closesocket(m_socket); }
    u_short port() const { return m_port; }

  private:
    SOCKET m_socket;
    u_short m_port = 0;
};

// A port that was free a moment ago.
u_short freeUdpPort() {
    // The temporary closes at the end of the statement, which frees the port again. Another
    // program could still take it before the reader binds it.
    return BoundUdpSocket().port();
}

// Each datagram gets a fresh socket, and the send must hand over the whole datagram in one call.
void sendTo(u_short port, const std::string& datagram) {
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const sockaddr_in address = mrwtest::loopbackAddress(port);
    EXPECT_EQ(sendto(s, datagram.data(), static_cast<int>(datagram.size()), 0,
                     reinterpret_cast<const sockaddr*>(&address), sizeof address),
              static_cast<int>(datagram.size()));
    closesocket(s);
}

// Polls every 5 ms until the predicate holds. It returns false once kBound has passed, so a
// caller's assertion fails instead of the test hanging. The predicate is checked before the
// deadline, so a last success still counts.
template <typename Predicate>
bool eventually(Predicate predicate) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// onDatagram runs on the loop thread while the test reads from its own thread, so every access to
// received takes the mutex, and datagrams() hands back a copy.
class CollectingReader : public mrw::UdpReader {
  public:
    void onDatagram(std::string_view datagram) override {
        const std::lock_guard lock(mutex);
        received.emplace_back(datagram);
    }
    // The error test checks that this flag stays false when the loop ends by an exception.
    void onStopped() override { stopped = true; }
    std::vector<std::string> datagrams() {
        const std::lock_guard lock(mutex);
        return received;
    }
    bool hasReceived(const std::string& datagram) {
        const std::lock_guard lock(mutex);
        return std::find(received.begin(), received.end(), datagram) != received.end();
    }

    std::atomic<bool> stopped{false};

  private:
    std::mutex mutex;
    std::vector<std::string> received;
};

class UdpReaderTest : public ::testing::Test {
  protected:
    // Members are built in order and destroyed in reverse, so the Winsock session outlives the
    // reader and the loop thread.
    mrwtest::WinsockSession winsock;  // the test's own sockets come before the reader's start-up
    mrwtest::LoggedProgramFolder folder;
    CollectingReader reader;
    std::thread loop;
    u_short port = 0;

    void SetUp() override { mrw::g_realTrafficMode = mrw::RealTrafficMode::ThisPc; }
    // The stop request lets the loop leave within its receive time-out, so the join cannot wait
    // for ever.
    void TearDown() override {
        reader.stopRequest = true;
        if (loop.joinable()) loop.join();
        mrw::g_realTrafficMode = mrw::RealTrafficMode::OtherPc;
    }

    // The reader's startup, createSocket and bind run on the test thread in this order, before the
    // loop thread starts receiving.
    void startLoop(bool keepDuplicates) {
        port = freeUdpPort();
        reader.startup();
        reader.createSocket();
        reader.bind(port);
        loop = std::thread([this, keepDuplicates] { reader.receiveLoop(keepDuplicates); });
    }
};

// With keep false, the second "A" right after the first is skipped while the last "A", after "B",
// comes through, so only back-to-back repeats are dropped.
TEST_F(UdpReaderTest, DuplicatesSkippedUnlessKept) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        // The second pass reuses the same reader: the first loop is stopped and joined, the
        // request is cleared, and only datagrams after the count in before are compared.
        reader.stopRequest = true;
        if (loop.joinable()) loop.join();
        reader.stopRequest = false;
        CollectingReader& r = reader;
        const auto before = static_cast<std::ptrdiff_t>(r.datagrams().size());
        startLoop(keep);
        // The marker after them shows that the reader has taken every datagram before it.
        const std::string end = keep ? "end kept" : "end skipped";
        for (const char* datagram : {"A", "A", "B", "A"})
            sendTo(port, datagram);
        sendTo(port, end);
        ASSERT_TRUE(eventually([&] { return r.hasReceived(end); }));
        const std::vector<std::string> expected = keep ? std::vector<std::string>{"A", "A", "B", "A", end}
                                                       : std::vector<std::string>{"A", "B", "A", end};
        const auto got = r.datagrams();
        EXPECT_EQ(std::vector<std::string>(got.begin() + before, got.end()), expected);
    }
}

// Oversized datagrams leave no trace but their line; a marker datagram after each shows that the
// reader has taken it, as UDP may drop what a full receive buffer cannot hold.
TEST_F(UdpReaderTest, OversizedDatagramsAreDroppedWithTheirTrueSize) {
    // Advancing this clock by 1 s between the oversized datagrams lets each one write its own line
    // despite the once-a-second limit.
    mrw::SteadyClockForTests clock;  // a second passes between the oversized datagrams
    startLoop(true);
    // 16383 bytes arrives whole while 16384 bytes is dropped, which pins the reader's limit
    // between the two.
    sendTo(port, std::string(16383, 'x'));
    int marker = 0;
    // 65507 is the largest UDP payload over IPv4: 65535 less the 8-byte UDP header and the 20-byte
    // IP header.
    for (const std::size_t size : {16384u, 20000u, 65507u}) {  // 65507: the largest there is
        sendTo(port, std::string(size, 'y'));
        const std::string end = "end" + std::to_string(++marker);
        sendTo(port, end);
        ASSERT_TRUE(eventually([&] { return reader.hasReceived(end); }));
        clock.advance(1s);
    }
    // None of the oversized datagrams reach onDatagram; only the 16383-byte one and the markers
    // do.
    EXPECT_EQ(reader.datagrams(),
              (std::vector<std::string>{std::string(16383, 'x'), "end1", "end2", "end3"}));
    const std::string log = folder.logText();
    EXPECT_NE(log.find("buffer overrun: 16384 bytes\n"), std::string::npos);
    EXPECT_NE(log.find("buffer overrun: 20000 bytes\n"), std::string::npos);
    EXPECT_NE(log.find("buffer overrun: 65507 bytes\n"), std::string::npos);
}

// A flood of oversized datagrams writes one line a second, the next one counting those left out.
TEST_F(UdpReaderTest, OversizedDatagramsWriteOneLineASecond) {
    mrw::SteadyClockForTests clock;
    startLoop(true);
    const auto sendOversized = [&](std::size_t size, int i) {
        sendTo(port, std::string(size, 'z'));
        const std::string end = "end" + std::to_string(i);
        sendTo(port, end);
        return eventually([&] { return reader.hasReceived(end); });
    };
    // Twenty oversized datagrams, 16384 to 16403 bytes, are sent within the same second, so only
    // the first may write a line.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(sendOversized(16384u + static_cast<std::size_t>(i), i));
    std::string log = folder.logText();
    // Since one line is present, find and rfind being equal means it occurs exactly once.
    EXPECT_EQ(log.find("buffer overrun: "), log.rfind("buffer overrun: ")) << log;
    EXPECT_NE(log.find("buffer overrun: 16384 bytes\n"), std::string::npos) << log;
    clock.advance(1s);
    // After a second has passed, the next line counts the 19 that were suppressed: 20 sent, less
    // the one written.
    ASSERT_TRUE(sendOversized(30000u, 20));
    log = folder.logText();
    EXPECT_NE(log.find("buffer overrun: 30000 bytes (19 more such lines left out)\n"), std::string::npos)
        << log;
}

TEST_F(UdpReaderTest, StopRequestEndsTheLoopWithinItsTimeOut) {
    startLoop(false);
    sendTo(port, "one");
    ASSERT_TRUE(eventually([&] { return reader.hasReceived("one"); }));
    reader.stopRequest = true;
    loop.join();  // the receive time-out (1 s) lets the loop see the request
    // A stop by request calls onStopped.
    EXPECT_TRUE(reader.stopped.load());
}

// startLoop is not called, so the reader never created or bound a socket. The loop must throw a
// std::runtime_error whose text starts with "receive error: ".
TEST_F(UdpReaderTest, ASocketErrorEndsTheLoopWithAnError) {
    // The loop on a socket that is not there: every receive fails.
    std::atomic<bool> ended{false};
    std::string error;
    // The thread writes error and ended, and the test reads error only after the join.
    loop = std::thread([&] {
        try {
            reader.receiveLoop(false);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        ended = true;
    });
    // A loop that takes the error for a time-out would run on: the stop request ends it.
    EXPECT_TRUE(eventually([&] { return ended.load(); })) << "the loop goes on after a socket error";
    reader.stopRequest = true;
    loop.join();
    EXPECT_TRUE(error.starts_with("receive error: ")) << "the loop ended quietly: " << error;
    // A loop that ends by an exception does not call onStopped.
    EXPECT_FALSE(reader.stopped.load());
}

class ReaderThreadsTest : public ::testing::Test {
  protected:
    mrwtest::WinsockSession winsock;  // the test's own sockets come before the readers' start-up
    mrwtest::TrafficReaderState state;

    // The reader side is reset before and after each test. TearDown also clears the exit reason,
    // the stop flag and the ready flag that these tests set.
    void SetUp() override {
        mrw::g_realTrafficMode = mrw::RealTrafficMode::ThisPc;
        mrw::gf_resetReaderSide();
    }
    void TearDown() override {
        mrw::gf_stopReaders();
        mrw::gf_waitForReaders();
        mrw::gf_resetReaderSide();
        mrw::g_realTrafficMode = mrw::RealTrafficMode::OtherPc;
        mrw::g_exitReason = mrw::ExitReason::NotYetSet;
        mrw::g_stopRequested = false;
        mrw::g_mainWindow().realTrafficReady = false;
    }
};

TEST_F(ReaderThreadsTest, ReadersReceiveFromThePeerAndShowTheirLamps) {
    mrw::MainWindow& window = mrw::g_mainWindow();
    // The second run resets the reader side and starts new threads on the same reader objects, on
    // new ports.
    for (int run = 0; run < 2; ++run) {  // a second run starts its threads on the same readers
        SCOPED_TRACE(run);
        const u_short trafficPort = freeUdpPort();
        const u_short weatherPort = freeUdpPort();
        mrw::gf_resetReaderSide();
        mrw::gf_startQnhReader(weatherPort);
        mrw::gf_startTrafficReader(trafficPort);
        // The peer starts only once the traffic lamp shows Receiving, so its first datagrams are
        // not sent before the socket is bound.
        ASSERT_TRUE(
            eventually([&] { return window.trafficReaderStatus.load() == mrw::ReaderStatus::Receiving; }));

        rtpeer::PeerOptions options;
        options.trafficPort = trafficPort;
        options.weatherPort = weatherPort;
        options.linkPort.reset();
        options.generateIntervalSeconds = 0.05;
        // The two runs expect different QNH values, so the second run's wait cannot pass on the
        // value left over from the first.
        options.generatedQnh = run == 0 ? "3100" : "1020";
        // The same aircraft identity as the default TrafficRecord, so the queued report carries
        // callsign SWA962.
        options.aircraft.push_back(rtpeer::parseGeneratedAircraft(
            "11260357,SWA962,B738,N8604K,SFO,LAX,33.95,-118.30,5000,270,180,-500"));
        options.print = [](std::string_view) {};
        rtpeer::Peer peer(options);
        peer.start();
        EXPECT_TRUE(eventually([] {
            const std::lock_guard lock(mrw::g_trafficMutex);
            return !mrw::g_trafficReports.empty();
        }));
        EXPECT_TRUE(eventually([&] { return mrw::g_qnh.load() == (run == 0 ? 1050 : 1020); }));
        // The peer is stopped before the queue is read. front() is the first report queued, and
        // clearing the queue makes the next run's wait need a fresh report.
        peer.stop();
        {
            const std::lock_guard lock(mrw::g_trafficMutex);
            EXPECT_EQ(mrw::g_trafficReports.front().identity.callsign, "SWA962");
            mrw::g_trafficReports.clear();
        }
        mrw::gf_stopReaders();
        mrw::gf_waitForReaders();
        EXPECT_EQ(window.trafficReaderStatus.load(), mrw::ReaderStatus::Stopped);
        EXPECT_EQ(window.weatherReaderStatus.load(), mrw::ReaderStatus::Stopped);
    }
    const std::string log = state.logText();
    // The leading spaces are part of the expected line and must match exactly.
    EXPECT_NE(log.find("          Traffic Reader connected\n"), std::string::npos);
    EXPECT_NE(log.find("Traffic Reader has stopped\n"), std::string::npos);
    EXPECT_NE(log.find("QNH Reader has stopped\n"), std::string::npos);
    EXPECT_NE(log.find("          QNH Reader disconnected\n"), std::string::npos);
}

// Only the traffic reader is started, yet the weather lamp goes to Receiving with it and back to
// Stopped when it stops. It is set to NothingNew first to show that the stop overrides it.
TEST_F(ReaderThreadsTest, TheTrafficReaderAloneMovesTheWeatherLampToo) {
    mrw::MainWindow& window = mrw::g_mainWindow();
    window.trafficReaderStatus = mrw::ReaderStatus::Stopped;
    window.weatherReaderStatus = mrw::ReaderStatus::Stopped;
    mrw::gf_startTrafficReader(freeUdpPort());
    ASSERT_TRUE(
        eventually([&] { return window.trafficReaderStatus.load() == mrw::ReaderStatus::Receiving; }));
    EXPECT_EQ(window.weatherReaderStatus.load(), mrw::ReaderStatus::Receiving);
    window.weatherReaderStatus = mrw::ReaderStatus::NothingNew;
    mrw::gf_stopReaders();
    mrw::gf_waitForReaders();
    EXPECT_EQ(window.trafficReaderStatus.load(), mrw::ReaderStatus::Stopped);
    EXPECT_EQ(window.weatherReaderStatus.load(), mrw::ReaderStatus::Stopped);
}

TEST_F(ReaderThreadsTest, PortInUseStopsTheRunWithReaderError) {
    // This socket holds the port, so the QNH reader's bind fails with Winsock error 10048. The run
    // ends with ReaderError and a restart delay of 15.
    const BoundUdpSocket taken;
    mrw::gf_startQnhReader(taken.port());
    mrw::gf_waitForReaders();
    EXPECT_EQ(mrw::g_exitReason.load(), mrw::ExitReason::ReaderError);
    EXPECT_EQ(mrw::g_restartDelay.load(), 15);
    EXPECT_NE(state.logText().find("The QNH Reader has stopped with error: bind to stream socket failed, "
                                   "error: 10048 Address already in use"),
              std::string::npos);
    EXPECT_EQ(mrw::g_mainWindow().weatherReaderStatus.load(), mrw::ReaderStatus::Stopped);
}

// gf_updateReaderLamps compares each reader's datagramCount with the count at its previous call: a
// change shows Receiving and no change shows NothingNew. It does nothing while realTrafficReady is
// false.
TEST_F(ReaderThreadsTest, LampCheckShowsWhetherDatagramsArrived) {
    mrw::MainWindow& window = mrw::g_mainWindow();
    mrw::TrafficReader& traffic = mrw::g_trafficReader();
    mrw::QnhReader& weather = mrw::g_qnhReader();
    window.trafficReaderStatus = mrw::ReaderStatus::Receiving;
    window.weatherReaderStatus = mrw::ReaderStatus::Receiving;

    window.realTrafficReady = false;  // not ready: nothing changes
    mrw::gf_updateReaderLamps();
    EXPECT_EQ(window.trafficReaderStatus.load(), mrw::ReaderStatus::Receiving);

    window.realTrafficReady = true;
    traffic.datagramCount = 5;
    mrw::gf_updateReaderLamps();  // traffic arrived, weather did not
    EXPECT_EQ(window.trafficReaderStatus.load(), mrw::ReaderStatus::Receiving);
    // The weather count was not set, so it is unchanged and that lamp drops to NothingNew on this
    // first call.
    EXPECT_EQ(window.weatherReaderStatus.load(), mrw::ReaderStatus::NothingNew);
    mrw::gf_updateReaderLamps();  // nothing new for either
    EXPECT_EQ(window.trafficReaderStatus.load(), mrw::ReaderStatus::NothingNew);
    traffic.datagramCount = 6;
    weather.datagramCount = 1;
    mrw::gf_updateReaderLamps();  // both again
    EXPECT_EQ(window.trafficReaderStatus.load(), mrw::ReaderStatus::Receiving);
    EXPECT_EQ(window.weatherReaderStatus.load(), mrw::ReaderStatus::Receiving);
    // A Stopped lamp stays Stopped even though the traffic count rose from 6 to 7.
    window.trafficReaderStatus = mrw::ReaderStatus::Stopped;
    traffic.datagramCount = 7;
    mrw::gf_updateReaderLamps();  // shown already since the last 2: left alone
    EXPECT_EQ(window.trafficReaderStatus.load(), mrw::ReaderStatus::Stopped);
}

}  // namespace
