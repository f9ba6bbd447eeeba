#pragma once
// The RealTraffic link's handshake, beside waitForClient and lf_processRTVersion
// (realtraffic_link.h): every client that connects is asked "Qs999=version", many at once, so that
// no queue of other local programs holds RealTraffic out; the first whose answer is RealTraffic's
// becomes the link's client. Main worker.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace mrw {

// An answer reaching this many bytes is no answer.
inline constexpr std::size_t kMaxVersionAnswer = 16384;

// The looks of the waits for a client so far, each at the accepts and the asked clients: a wait
// with nothing to do sleeps between them rather than look again (the tests count them).
inline std::atomic<std::uint64_t> g_rtWaitLooks{0};

// Forgets the lines about refused clients and failed accepts that were held back: a new link writes
// its first ones.
void gf_resetRefusalLines();

}  // namespace mrw
