#pragma once
// The RealTraffic link's handshake, beside waitForClient and lf_processRTVersion
// (realtraffic_link.h): every client that connects is asked "Qs999=version", many at once, so that
// no queue of other local programs holds RealTraffic out; the first whose answer is RealTraffic's
// becomes the link's client. Main worker.

#include <cstddef>

namespace mrw {

// An answer reaching this many bytes is no answer.
inline constexpr std::size_t kMaxVersionAnswer = 16384;

// Forgets the lines about refused clients and failed accepts that were held back: a new link writes
// its first ones.
void gf_resetRefusalLines();

}  // namespace mrw
