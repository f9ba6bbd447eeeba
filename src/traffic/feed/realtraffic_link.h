#pragma once
// The TCP link to RealTraffic: the program listens on PORT_NUMBER and accepts one client, asks for
// its edition and version ("Qs999=version"), sends the user position ("Qs121="), the simulator time
// to the professional edition ("Qs123=") and "exit" when the run ends. Main worker: it alone uses
// and closes the link's sockets, and the analysis holds every other thread off them and off the
// link's calls. The window's close button only asks, through the stop request (g_windowClosing):
// raising it wakes a wait for RealTraffic at once, through the link's wake-up socket, and the run
// end closes the link.
//
// The socket handles are atomics, taken out (exchanged with INVALID_SOCKET) before they are closed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/thread_roles.h"
#include "foundation/time_texts.h"
#include "platform/winsock/winsock.h"

namespace mrw {

inline std::atomic<SOCKET> g_rtListenSocket GUARDED_BY(g_mainWorkerRole){INVALID_SOCKET};
inline std::atomic<SOCKET> g_rtClientSocket GUARDED_BY(g_mainWorkerRole){INVALID_SOCKET};
// The stop request's wake-up of the wait for RealTraffic (stop_wake_socket.h), open with the
// listener.
inline std::atomic<SOCKET> g_rtStopWakeSocket GUARDED_BY(g_mainWorkerRole){INVALID_SOCKET};
// A client is accepted and its socket is open.
inline std::atomic<bool> g_rtConnected{false};

// How long the handshake waits for a client's whole answer to "Qs999=version" before it closes
// that client; tests shorten it.
inline std::atomic<std::int32_t> g_rtVersionAnswerTimeoutMs{10000};
// How long a client asked for its version is kept however many others connect after it: only
// then may a newer client push it out. Long enough for RealTraffic on a busy machine, short enough
// that a full listen queue of silent programs (4,096) passes within 16 s; tests lengthen it.
inline std::atomic<std::int32_t> g_rtLeastAnswerTimeMs{500};

// No RealTraffic client has answered in this run yet; set again by the run reset.
inline std::atomic<bool> g_awaitingRealTraffic{true};

// The engine's part of the wait for RealTraffic, set by the engine: true while a live aircraft
// dropped with the link still waits for its object (its creation has left the engine), after one
// drain of the simulator's events. Main worker.
inline bool (*g_drainWhileLinkWaits)() = nullptr;

// Opens the listening socket on the port (127.0.0.1 only when RealTraffic runs on this PC),
// non-blocking, and the wake-up socket of the wait; throws std::runtime_error on failure.
void lf_listenForRealTraffic(const std::string& port) REQUIRES(g_mainWorkerRole);
// Accepts clients and asks each for its edition and version ("Qs999=version") until one answers as
// RealTraffic does; true when that client is the link's client. Many clients are asked at once,
// each for at most g_rtVersionAnswerTimeoutMs: no queue of other programs keeps RealTraffic out. A
// client that has closed (or half-closed) its end is passed over, whatever it sent; an answer is a
// whole JSON value of fewer than 16384 bytes, nested at most 16 deep, and one that can never be
// that is refused unparsed. False when connected already, without a listening socket, or when the
// program stops (gf_stopping); a failure of accept is logged and the wait goes on. Between its looks
// the wait sleeps until a client connects or sends, an asked client's time runs out or the stop
// request wakes it. `alongside`, when given, runs after each look, at least every 10 ms, until it
// returns false.
bool waitForClient(const std::function<bool()>& alongside = {}) REQUIRES(g_mainWorkerRole);
// Sends one message; false after a failure, which closes the client socket.
bool sendDataPacket(std::string_view text) REQUIRES(g_mainWorkerRole);
// Evaluates the answer to "Qs999=version": the edition and its text in the window. True when it is
// RealTraffic's answer, a JSON object (its "level" and "version", when there, of their types).
bool lf_processRTVersion(std::string_view answer) REQUIRES(g_mainWorkerRole);
// The run start's wait for RealTraffic and the handshake; nothing in mode 2.
void lf_waitForRealTraffic() REQUIRES(g_mainWorkerRole);
// "Qs123=" with the simulator time in milliseconds, while connected and the time is known. A lost
// client is handled as by lf_sendUserPosition.
void lf_sendSimTime(std::int64_t epochSeconds) REQUIRES(g_mainWorkerRole);
// "Qs121=" with the user position. A lost client drops the live traffic (their removals go to the
// simulator at once) and says "RealTraffic gone?"; the next call drops what the engine created since
// and waits for RealTraffic to connect again, asking it for its version. Meanwhile that wait drains
// the simulator's events every 10 ms while a dropped aircraft may still get its object (at most
// 35 s), so that each leaves as soon as its object exists.
void lf_sendUserPosition() REQUIRES(g_mainWorkerRole);
// Says "exit" to a connected RealTraffic client and closes the link's sockets: the run end's. Gives
// back the link's own start of Winsock once, however often it is called.
void lf_closeRealTrafficLink() REQUIRES(g_mainWorkerRole);

}  // namespace mrw
