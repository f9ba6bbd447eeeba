#pragma once
// The bank a live aircraft's coming records ask for where their own positions turn: the circle through
// three of them, at the pace they flew it between their own stamps. Where it exceeds the category's
// bank, the way is laid within it instead (air_tables.h), so that the aircraft follows its records
// rather than falling behind them.

#include <cstddef>

#include "traffic/model/aircraft_records.h"

namespace mrw {

// The largest bank (radians, 0 for none) the airborne samples from samples[from] on, as far ahead as a
// way is laid, turn at in a coordinated turn at the faster of their pace and `flownMps`.
double gf_recordsTurnBankRad(const SampleStream& samples, std::size_t from, double flownMps);

}  // namespace mrw
