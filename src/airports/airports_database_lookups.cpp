/*
 * Answers lookups on the airports database under its shared lock: whether a code is known, the
 * first record with a code, the airport closest to a position, and an airport code inside free
 * text. gf_closestAirport copies the best and previous-best airports out while it holds the lock.
 * It calls the stand-distance callback only after releasing the lock, so that callback, which may
 * read or download files, runs unlocked.
 */
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "airports/airports_database.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "foundation/text_helpers.h"

namespace mrw {

namespace {

constexpr double kClosestAirportRangeNm = 5.0;
// The starting best distance; the 5 nm range check is always the tighter bound.
constexpr double kNoStandDistanceNm = 100.0;
constexpr double kMetresPerNm = 1852.0;

// Of two airports within range, the one whose nearest stand is nearer the position.
Airport lf_nearerByStands(const Airport& best, const Airport& neighbour, const Lalo& position,
                          const NearestStandDistance& nearestStand) {
    gf_logLine(fmt::format("Airport {} is closest, neighbour is {}", best.code, neighbour.code));
    std::string bestStand;
    std::string neighbourStand;
    // Each call may read or download a file; an airport with no file or no stand gives 100 nm. On
    // a tie the closest airport is kept.
    const double bestDistance = nearestStand(best.code, position, bestStand);
    const double neighbourDistance = nearestStand(neighbour.code, position, neighbourStand);
    if (neighbourDistance < bestDistance) {
        gf_logLine(fmt::format(
            "Airport {} is closest, but stand {} at neighbouring airport {} is closer at {:.0F} meters ...",
            best.code, neighbourStand, neighbour.code, neighbourDistance * kMetresPerNm));
        return neighbour;
    }
    return best;
}

}  // namespace

bool gf_isKnownAirport(FixedCode<4> code) {
    const SharedMutexReadLock lock(g_airportsMutex);
    return g_knownAirportCodes.contains(code);
}

std::optional<Airport> gf_findAirport(FixedCode<4> code) {
    const SharedMutexReadLock lock(g_airportsMutex);
    // Linear scan in database order, so with duplicate codes the first record wins.
    for (const auto& airport : g_airports) {
        if (airport.code == code) return airport;
    }
    return std::nullopt;
}

std::optional<Airport> gf_closestAirport(const Lalo& position, const NearestStandDistance& nearestStand) {
    std::optional<Airport> best;
    std::optional<Airport> neighbour;
    {
        const SharedMutexReadLock lock(g_airportsMutex);
        double bestDistance = kNoStandDistanceNm;
        for (const auto& airport : g_airports) {
            const double distance = gf_distanceNm(position, airport.lalo());
            // Only a strictly nearer airport replaces the best. Each replaced best becomes the
            // neighbour, so the neighbour is the previous best, not necessarily the second
            // nearest.
            if (distance <= kClosestAirportRangeNm && distance < bestDistance) {
                if (best) neighbour = best;
                best = airport;
                bestDistance = distance;
            }
        }
    }
    // With one airport or none in range, no stands are measured.
    if (!best || !neighbour) return best;
    return lf_nearerByStands(*best, *neighbour, position, nearestStand);
}

IcaoCodeInText gf_icaoInText(std::string text) {
    for (char& c : text)
        c = gf_toUpperChar(c);
    // A group is a run of exactly four letters and digits between other characters or the text's
    // ends; one pass over the text (titles of thousands of codes stay linear).
    const auto isCodeChar = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    IcaoCodeInText candidate;
    std::size_t position = 0;
    while (position < text.size()) {
        if (!isCodeChar(text[position])) {
            ++position;
            continue;
        }
        const std::size_t start = position;
        while (position < text.size() && isCodeChar(text[position]))
            ++position;
        // Runs of three or five characters are skipped whole, so "EDDFX" yields no code.
        if (position - start != 4) continue;
        const FixedCode<4> code(std::string_view(text).substr(start, 4));
        if (g_icaoAirportCodes.contains(code)) {
            // A code found in both sets returns at once; a code only in the ICAO set is kept as
            // the candidate, and a later such code replaces it.
            if (gf_isKnownAirport(code)) return {code, true};
            candidate = {code, true};
        }
    }
    return candidate;
}

}  // namespace mrw
