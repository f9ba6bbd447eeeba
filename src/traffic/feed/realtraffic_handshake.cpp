#include "traffic/feed/realtraffic_handshake.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "config/parameters_xml.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/message_line.h"
#include "foundation/network_text.h"
#include "foundation/run_state.h"
#include "foundation/time_texts.h"
#include "foundation/window_model.h"
#include "traffic/feed/json_value_scanner.h"
#include "traffic/feed/network_input.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/throttled_log_line.h"
#include "traffic/feed/wsa_error_text.h"

namespace mrw {

namespace {

constexpr std::string_view kVersionRequest = "Qs999=version\r\n";
// Clients asked at once. One more pushes out the one asked longest ago, once that one has had
// g_rtLeastAnswerTimeMs, so that a queue of silent programs, however long, is passed through within
// seconds and RealTraffic behind it is asked; and RealTraffic, once asked, is heard however many
// others keep connecting.
constexpr std::size_t kMaxAskedClients = 128;
// Accepted between two looks at the asked clients, so that a flood of connections cannot keep the
// answers of those already asked from being read.
constexpr std::size_t kAcceptsPerLook = 16;
// The pause between two looks while clients are asked and nothing new happened.
constexpr std::int64_t kLookPauseMs = 10;
// The pause before accepting again after accept failed: a descriptor shortage leaves the client in
// the listen queue, so that an accept at once would fail again at once.
constexpr std::int64_t kAcceptRetryPauseMs = 100;

// A client that was asked for its version and has not answered yet.
struct AskedClient {
    SOCKET socket = INVALID_SOCKET;
    SteadyTime askedAt;
    std::string answer;
    JsonValueScanner answerScanner;  // how far the answer is judged
};

// What a look at an asked client found.
enum class Look { Waiting, Answered, NoAnswer };

// How a round of accepts ended: the listening socket is open, accept failed (the wait goes on), or
// the listening socket is closed (the wait ends).
enum class Accepting { Open, Failed, Closed };

// Lines about clients that are not RealTraffic (what they answered, and that they were closed): a
// program that connects again and again writes each kind once a second. Never destroyed: the main
// worker is detached.
ThrottledLogLine& lf_answerLines() {
    static auto* lines = new ThrottledLogLine;
    return *lines;
}
ThrottledLogLine& lf_refusalLines() {
    static auto* lines = new ThrottledLogLine;
    return *lines;
}
// Lines about failed accepts, which last as long as their cause (a descriptor shortage, say).
ThrottledLogLine& lf_acceptFailureLines() {
    static auto* lines = new ThrottledLogLine;
    return *lines;
}

// The "level" of the version answer; 1 when absent. A number is range-checked as a double before
// its conversion: one that is not finite or lies outside the int range is the standard edition
// (0), not a value wrapped into range. Any other type keeps the library's conversion, whose type
// error is a parse failure.
int lf_versionLevel(const nlohmann::json& answer) {
    const auto level = answer.find("level");
    if (level == answer.end()) return 1;
    if (!level->is_number()) return level->get<int>();
    return gf_intOfNetworkNumber(level->get<double>()).value_or(0);
}

void lf_setEdition(bool professional, std::string text) {
    g_rtProfessional = professional;
    g_mainWindow().realTrafficEditionText.set(std::move(text));
    gf_invalidateStatusBand();
}

bool lf_setNonBlocking(SOCKET s, bool nonBlocking) {
    u_long value = nonBlocking ? 1 : 0;
    return ioctlsocket(s, FIONBIO, &value) == 0;
}

// The client's stream has ended (or the connection was reset): a peek of the non-blocking socket
// finds the end or an error. Bytes waiting, or none yet, mean that it is still there.
bool lf_streamEnded(SOCKET client) {
    char byte = 0;
    const int peeked = recv(client, &byte, 1, MSG_PEEK);
    return peeked == 0 || (peeked < 0 && WSAGetLastError() != WSAEWOULDBLOCK);
}

// A client that did not answer as RealTraffic does is closed, with the message line.
void lf_refuseClient(AskedClient& client) {
    closesocket(client.socket);
    client.socket = INVALID_SOCKET;
    const std::string text =
        fmt::format("{} RealTraffic did not answer the version request: waiting for it to connect again ...",
                    gf_utcTimeOfDay());
    gf_setMessage(text, false);
    lf_refusalLines().write(text);
}

// Refuses a client that gave no answer (time-out, end of its stream, a receive error or overrun).
void lf_refuseUnanswered(AskedClient& client) {
    lf_processRTVersion({});
    lf_refuseClient(client);
}

// Makes the new client non-blocking and asks it for its version. False, with the client closed,
// when it has gone again already (a program that connects and closes in a loop is passed over
// without a line) or cannot be asked.
bool lf_askClient(SOCKET client) {
    if (!lf_setNonBlocking(client, true) || lf_streamEnded(client)) {
        closesocket(client);
        return false;
    }
    const char noDelay = 1;
    if (setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, 1) != 0) {
        gf_logLineUnlessClosing(fmt::format("waitForClient interrupted: {} setsockopt failed with error {}",
                                            gf_utcTimeOfDay(), gf_wsaErrorText(WSAGetLastError())));
        closesocket(client);
        return false;
    }
    if (send(client, kVersionRequest.data(), static_cast<int>(kVersionRequest.size()), 0) != SOCKET_ERROR)
        return true;
    closesocket(client);
    return false;
}

void lf_addAskedClient(std::deque<AskedClient>& asked, SOCKET client) {
    if (!lf_askClient(client)) return;
    if (asked.size() == kMaxAskedClients) {
        lf_refuseUnanswered(asked.front());
        asked.pop_front();
    }
    asked.push_back(AskedClient{client, gf_steadyNow(), {}, {}});
}

// Reads what the asked client has sent since the last look. Its answer is whole when it is a whole
// JSON value (or can never become one) and the client is still there: a client whose stream has
// ended is not RealTraffic, whatever it sent. Only the bytes new since the last look are judged.
Look lf_receiveFromRealTraffic(AskedClient& client) {
    char buffer[4096];
    while (client.answer.size() < kMaxVersionAnswer) {
        const std::size_t room = std::min(sizeof buffer, kMaxVersionAnswer - client.answer.size());
        const int received = recv(client.socket, buffer, static_cast<int>(room), 0);
        if (received == 0) return Look::NoAnswer;
        if (received < 0) {
            const int error = WSAGetLastError();
            if (error == WSAEWOULDBLOCK) return Look::Waiting;
            if (!gf_stopping()) lf_answerLines().write(fmt::format("receive: {}", gf_wsaErrorText(error)));
            return Look::NoAnswer;
        }
        client.answer.append(buffer, static_cast<std::size_t>(received));
        if (client.answer.size() < kMaxVersionAnswer && client.answerScanner.complete(client.answer))
            return lf_streamEnded(client.socket) ? Look::NoAnswer : Look::Answered;
    }
    if (!gf_stopping())
        lf_answerLines().write(fmt::format("receive: buffer overrun: {}", client.answer.size()));
    return Look::NoAnswer;
}

// Looks at every asked client once: refuses those that answered otherwise than RealTraffic, gave
// no answer or ran out of time. Returns RealTraffic's socket, taken out of the list, when one
// answered as RealTraffic does; else INVALID_SOCKET. `heard` is set when a client sent anything.
SOCKET lf_lookAtAskedClients(std::deque<AskedClient>& asked, bool& heard) {
    const auto timeout = std::chrono::milliseconds(g_rtVersionAnswerTimeoutMs.load());
    SOCKET realTraffic = INVALID_SOCKET;
    for (AskedClient& client : asked) {
        const std::size_t before = client.answer.size();
        const Look look = lf_receiveFromRealTraffic(client);
        heard = heard || client.answer.size() != before || look != Look::Waiting;
        if (look == Look::Answered && lf_processRTVersion(client.answer)) {
            realTraffic = std::exchange(client.socket, INVALID_SOCKET);
            break;
        }
        if (look == Look::Answered) {
            lf_refuseClient(client);
        } else if (look == Look::NoAnswer || gf_steadyNow() >= client.askedAt + timeout) {
            lf_refuseUnanswered(client);
        }
    }
    std::erase_if(asked, [](const AskedClient& client) { return client.socket == INVALID_SOCKET; });
    return realTraffic;
}

void lf_closeAskedClients(std::deque<AskedClient>& asked) {
    for (const AskedClient& client : asked)
        closesocket(client.socket);
    asked.clear();
}

// A call on the listening socket failed. Only its close (which takes it out of g_rtListenSocket
// first) ends the wait; any other failure (too many open sockets, an interrupted call, a client that
// reset before it was accepted) passes: it is logged and the wait goes on.
Accepting lf_acceptFailed(SOCKET listener, std::string_view call) {
    const int error = WSAGetLastError();
    if (g_rtListenSocket.load() != listener) return Accepting::Closed;
    if (!gf_stopping())
        lf_acceptFailureLines().write(
            fmt::format("waitForClient: {} failed with error {}", call, gf_wsaErrorText(error)));
    return Accepting::Failed;
}

// Accepts the clients waiting on the listening socket, at most kAcceptsPerLook; while nobody is
// asked it blocks until one connects (closing the listening socket releases it). `accepted` counts
// the clients accepted.
Accepting lf_acceptClients(std::deque<AskedClient>& asked, std::size_t& accepted) {
    const SOCKET listener = g_rtListenSocket.load();
    bool nonBlocking = !asked.empty();
    const auto leastAnswerTime = std::chrono::milliseconds(g_rtLeastAnswerTimeMs.load());
    if (listener == INVALID_SOCKET) return Accepting::Closed;
    if (!lf_setNonBlocking(listener, nonBlocking)) return lf_acceptFailed(listener, "ioctlsocket");
    for (accepted = 0; accepted < kAcceptsPerLook; ++accepted) {
        if (asked.size() == kMaxAskedClients && gf_steadyNow() - asked.front().askedAt < leastAnswerTime)
            return Accepting::Open;
        if (asked.empty() == nonBlocking) {
            nonBlocking = !nonBlocking;
            if (!lf_setNonBlocking(listener, nonBlocking)) return lf_acceptFailed(listener, "ioctlsocket");
        }
        const SOCKET client = accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET) {
            if (nonBlocking && WSAGetLastError() == WSAEWOULDBLOCK) return Accepting::Open;
            return lf_acceptFailed(listener, "accept");
        }
        lf_addAskedClient(asked, client);
    }
    return Accepting::Open;
}

// The handshake's loop: accepts and asks clients until one answers as RealTraffic; its socket, or
// INVALID_SOCKET when the listening socket is closed or the program stops. The clients asked keep
// their places through a failed accept.
SOCKET lf_acceptRealTraffic(std::deque<AskedClient>& asked) {
    for (;;) {
        std::size_t accepted = 0;
        const Accepting accepting = lf_acceptClients(asked, accepted);
        if (accepting == Accepting::Closed || gf_stopping()) return INVALID_SOCKET;
        bool heard = false;
        if (const SOCKET realTraffic = lf_lookAtAskedClients(asked, heard); realTraffic != INVALID_SOCKET)
            return realTraffic;
        if (accepting == Accepting::Failed) {
            gf_sleepMs(kAcceptRetryPauseMs);
        } else if (!asked.empty() && accepted < kAcceptsPerLook && !heard) {
            gf_sleepMs(kLookPauseMs);
        }
    }
}

}  // namespace

void gf_resetRefusalLines() {
    lf_answerLines().reset();
    lf_refusalLines().reset();
    lf_acceptFailureLines().reset();
}

bool waitForClient() {
    if (g_rtConnected.load()) return false;
    std::deque<AskedClient> asked;
    const SOCKET client = lf_acceptRealTraffic(asked);
    lf_closeAskedClients(asked);
    if (client == INVALID_SOCKET) return false;
    // The link's sends block, as they do on a link that is not asked any more.
    lf_setNonBlocking(client, false);
    g_rtClientSocket = client;
    g_rtConnected = true;
    return true;
}

bool lf_processRTVersion(std::string_view answer) {
    if (answer.empty()) {
        constexpr std::string_view kNoAnswer = "No RealTraffic version received?";
        gf_setMessage(kNoAnswer, false);
        lf_answerLines().write(kNoAnswer);
        g_rtProfessional = false;
        return false;
    }
    try {
        const nlohmann::json version = nlohmann::json::parse(answer);
        if (!version.is_object()) {
            lf_setEdition(false, {});
            return false;
        }
        const bool professional = lf_versionLevel(version) == 2;
        const std::string text = version.value("version", std::string());
        lf_setEdition(professional, fmt::format("RT {} edition: {}", professional ? "prof" : "stnd", text));
        return true;
    } catch (const std::exception& e) {
        lf_setEdition(false, {});
        lf_answerLines().write(
            fmt::format("{}: JSON parse failed: {}", "lf_processRTVersion", gf_quotedNetworkText(e.what())));
        return false;
    }
}

}  // namespace mrw
