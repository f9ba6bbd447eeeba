/*
 * Plays the part of the traffic source for the program: it sends recorded or generated traffic and
 * weather as UDP datagrams, and can keep a TCP link to the program, collecting its CRLF-ended
 * messages and answering a version query. start() brings up Winsock and the UDP socket, then runs
 * senderLoop on one thread and, with a link port, linkLoop on another. Both threads sleep through
 * waitUntil on m_changed under m_mutex, so the single notify in stop() wakes every sleep and both
 * loops leave. Printing goes through say under its own mutex, so lines from the two threads never
 * interleave.
 */
#include "tools/realtraffic-peer/realtraffic_peer.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <stdexcept>

#include <fmt/format.h>

// The Winsock calls of the program's platform layer: the real Winsock on Windows, our stand-in over
// POSIX sockets on Linux; the peer runs on both.
#include "platform/winsock/winsock.h"

namespace rtpeer {

namespace {

using Clock = std::chrono::steady_clock;
// Pause before the next attempt when the program does not accept the link.
constexpr auto kConnectRetry = std::chrono::milliseconds(100);
// A read on the link waits at most this long, then the peer looks whether it stops.
constexpr DWORD kReadTimeoutMs = 50;

// Wall-clock seconds since the epoch, used for record stamps; all waits run on the steady clock
// instead, so a clock change does not move any deadline.
double lf_wallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Accepts only a dotted IPv4 address, with no name lookup, and throws invalid_argument otherwise;
// the port is stored in network byte order.
sockaddr_in lf_address(const std::string& host, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        throw std::invalid_argument(fmt::format("not an IPv4 address: {}", host));
    }
    return address;
}

std::string lf_socketError(std::string_view what) {
    return fmt::format("{}: Winsock error {}", what, WSAGetLastError());
}

// Winsock takes SO_RCVTIMEO as a DWORD of milliseconds. With it set, a recv returns after 50 ms
// without data, so serveLink can look at the stop and drop flags.
bool lf_setReadTimeout(SOCKET s) {
    const DWORD timeout = kReadTimeoutMs;
    return setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout) ==
           0;
}

// Converts fractional seconds to the steady clock's ticks without losing the fraction; for
// example, 0.5 becomes half a second.
Clock::duration lf_seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

// The speed test is written as !(speed > 0), so a NaN is refused as well; port 0 is passed only to
// check the host.
Peer::Peer(PeerOptions options) : m_options(std::move(options)) {
    if (!m_options.print) {
        m_options.print = [](std::string_view line) { std::cout << line << std::endl; };
    }
    if (!(m_options.speed > 0.0)) throw std::invalid_argument("the speed factor must be above 0");
    lf_address(m_options.host, 0);  // refuse a bad host before anything starts
}

// stop() checks each piece before releasing it and then resets it, so after a stop already made by
// the owner the destructor has nothing left to release.
Peer::~Peer() {
    stop();
}

// m_winsockStarted is set before the socket is opened, so when the socket fails and start throws,
// a later stop still calls WSACleanup.
void Peer::start() {
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("Winsock could not be started");
    m_winsockStarted = true;
    m_udp = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (m_udp == INVALID_SOCKET) throw std::runtime_error(lf_socketError("UDP socket"));
    m_sender = std::thread(&Peer::senderLoop, this);
    if (m_options.linkPort) m_link = std::thread(&Peer::linkLoop, this);
}

// The flag is set under m_mutex before the notify, so a waiter cannot check it and then fall
// asleep just after the notify has passed. The sockets and Winsock are released only after both
// threads are joined.
void Peer::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_sender.joinable()) m_sender.join();
    if (m_link.joinable()) m_link.join();
    if (m_udp != INVALID_SOCKET) ::closesocket(m_udp);
    m_udp = INVALID_SOCKET;
    if (m_winsockStarted) WSACleanup();
    m_winsockStarted = false;
}

// Returns when the sender has finished or the peer is stopped. The sender finishes only when it
// has nothing to generate, so with generation configured only a stop ends this wait.
void Peer::waitUntilFinished() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_finished.load() || m_stop.load(); });
}

std::vector<std::string> Peer::linkMessages() const {
    const std::lock_guard lock(m_mutex);
    return m_messages;
}

// The matching messages are counted again on each wake; returns true when at least count of them
// arrived before the timeout.
bool Peer::waitForMessages(std::string_view prefix, std::size_t count,
                           std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        std::size_t n = 0;
        for (const std::string& message : m_messages)
            n += message.starts_with(prefix) ? 1 : 0;
        return n >= count;
    });
}

// Sleeps until the deadline; false when the peer is stopped first.
bool Peer::waitUntil(Clock::time_point deadline) {
    // wait_until returns the predicate's value, true on a stop, so negating it gives true when the
    // deadline passed first; a deadline already past returns at once.
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_until(lock, deadline, [this] { return m_stop.load(); });
}

void Peer::say(std::string_view line) {
    const std::lock_guard lock(m_printMutex);
    m_options.print(line);
}

// The address is built again for each datagram. A failed send is reported and not counted, so the
// counters hold only datagrams the socket accepted.
void Peer::sendDatagram(bool weather, const std::string& text) {
    const std::uint16_t port = weather ? m_options.weatherPort : m_options.trafficPort;
    const sockaddr_in address = lf_address(m_options.host, port);
    const int sent = ::sendto(m_udp, text.data(), static_cast<int>(text.size()), 0,
                              reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (sent == SOCKET_ERROR) {
        say(lf_socketError(fmt::format("send to {}:{} failed", m_options.host, port)));
        return;
    }
    ++(weather ? m_weatherSent : m_trafficSent);
    if (m_options.verbose)
        say(fmt::format("{} -> {}:{} {}", weather ? "weather" : "traffic", m_options.host, port, text));
}

// Replays the recording in passes, then sends a generated batch every generateIntervalSeconds if
// aircraft or a QNH are configured. Only when nothing is to be generated does it mark the peer
// finished.
void Peer::senderLoop() {
    std::vector<RecordingEntry> entries;
    if (!m_options.recording.empty()) {
        entries = readRecording(m_options.recording);
        say(fmt::format("replaying {} records of {} at speed {}", entries.size(),
                        m_options.recording.string(), m_options.speed));
    }
    const Clock::time_point start = Clock::now();
    const double wallStart = lf_wallSeconds();
    if (!entries.empty()) {
        Clock::time_point passStart = start;
        double passWall = wallStart;
        do {
            replayOnce(entries, passStart, passWall);
            if (m_stop) return;
            say(fmt::format("replay done: {} traffic and {} weather datagrams sent", m_trafficSent.load(),
                            m_weatherSent.load()));
            // The next pass follows one second (of recording time) after the last record.
            passStart = Clock::now() + lf_seconds(1.0 / m_options.speed);
            passWall = lf_wallSeconds() + 1.0 / m_options.speed;
        } while (m_options.loop && !m_stop);
    }
    if (m_options.aircraft.empty() && !m_options.generatedQnh) {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
        return;
    }
    // Beats are timed from the sender's start, not from the end of the replay, so beats whose time
    // passed during the replay are sent at once, one after another.
    for (int beat = 0; !m_stop; ++beat) {
        const double elapsed = beat * m_options.generateIntervalSeconds;
        if (!waitUntil(start + lf_seconds(elapsed))) return;
        sendGenerated(elapsed);
    }
}

// Offsets are scaled by the speed: at speed 2, a record at 10 s plays 5 s after the pass start. A
// stop during a wait ends the pass.
void Peer::replayOnce(const std::vector<RecordingEntry>& entries, Clock::time_point start, double wallStart) {
    for (const RecordingEntry& entry : entries) {
        const double replayOffset = entry.offsetSeconds / m_options.speed;
        if (!waitUntil(start + lf_seconds(replayOffset))) return;
        if (entry.weather) {
            sendDatagram(true, entry.text);
        } else {
            // Its own stamp, moved to the replay's time: a record handed on late keeps its older stamp,
            // as RealTraffic hands it on.
            const double stamp = wallStart + entry.stampSeconds / m_options.speed;
            sendDatagram(false, currentTrafficRecord(entry.text, stamp));
        }
    }
}

// The QNH datagram goes out first, then one traffic datagram per aircraft, all stamped with the
// same wall time.
void Peer::sendGenerated(double elapsedSeconds) {
    if (m_options.generatedQnh) sendDatagram(true, fmt::format(R"({{"QNH": {}}})", *m_options.generatedQnh));
    const double now = lf_wallSeconds();
    for (const GeneratedAircraft& aircraft : m_options.aircraft) {
        sendDatagram(false, generatedTrafficRecord(aircraft, elapsedSeconds, now));
    }
}

// Opens a new socket for each attempt and closes it on failure. The waiting line is printed once
// per outage and reset when a connection succeeds. After a link ends, it waits
// reconnectDelaySeconds and connects again until stopped.
void Peer::linkLoop() {
    const sockaddr_in address = lf_address(m_options.host, *m_options.linkPort);
    bool waitingSaid = false;
    while (!m_stop) {
        const SOCKET link = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (link == INVALID_SOCKET) {
            say(lf_socketError("TCP socket"));
            return;
        }
        if (::connect(link, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            !lf_setReadTimeout(link)) {
            ::closesocket(link);
            if (!waitingSaid)
                say(fmt::format("link: waiting for the program on {}:{}", m_options.host,
                                *m_options.linkPort));
            waitingSaid = true;
            if (!waitUntil(Clock::now() + kConnectRetry)) return;
            continue;
        }
        waitingSaid = false;
        ++m_connections;
        say(fmt::format("link: connected to {}:{}", m_options.host, *m_options.linkPort));
        serveLink(link);
        ::closesocket(link);
        if (m_stop) return;
        if (!waitUntil(Clock::now() + lf_seconds(m_options.reconnectDelaySeconds))) return;
    }
}

// Reads the program's messages until the program closes the link, the peer drops it or stops.
void Peer::serveLink(SOCKET link) {
    // The drop checks come before each recv. exchange(false) clears a drop request, so one request
    // drops one link only, and dropAfterSeconds counts from this connection.
    const Clock::time_point connected = Clock::now();
    std::string pending;
    char buffer[4096];
    while (!m_stop) {
        const bool dropByTime =
            m_options.dropAfterSeconds && Clock::now() >= connected + lf_seconds(*m_options.dropAfterSeconds);
        if (m_dropRequested.exchange(false) || dropByTime) {
            say("link: dropped by the peer");
            return;
        }
        const int received = ::recv(link, buffer, sizeof buffer, 0);
        // A timeout only means no data came within 50 ms, so the loop checks again; any other
        // error or a return of 0 ends the link.
        if (received == SOCKET_ERROR && WSAGetLastError() == WSAETIMEDOUT) continue;
        if (received <= 0) {
            say("link: closed by the program");
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(received));
        // Messages end in CRLF. A partial message stays in pending until the rest arrives, and
        // every complete message in one read is handled.
        for (std::size_t end = pending.find("\r\n"); end != std::string::npos; end = pending.find("\r\n")) {
            std::string message = pending.substr(0, end);
            pending.erase(0, end + 2);
            say(fmt::format("link <- {}", message));
            const bool askedVersion = message == "Qs999=version";
            {
                const std::lock_guard lock(m_mutex);
                m_messages.push_back(std::move(message));
            }
            m_changed.notify_all();
            // The version query is answered unless silent is set; answerText, when present,
            // replaces the JSON built from level and version.
            if (askedVersion && !m_options.silent) {
                const std::string answer = m_options.answerText.value_or(
                    fmt::format(R"({{"level": {}, "version": "{}"}})", m_options.level, m_options.version));
                ::send(link, answer.data(), static_cast<int>(answer.size()), 0);
                say(fmt::format("link -> {}", answer));
            }
        }
    }
}

}  // namespace rtpeer
