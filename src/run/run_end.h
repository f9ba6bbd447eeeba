#pragma once
// How a run ends: closing. The stop request and the exit reason themselves live in
// foundation/run_state.h, where every floor's long loops test them.

#include "foundation/run_state.h"

namespace mrw {

// Mark closing (window closed, production stop): the window-closing flag, USER CLOSED SIM unless a
// reason is set already, then g_stopRequested. No delay is written. The program then ends: no
// restart follows, whatever the reason. Any thread: the RealTraffic link is not touched here (a wait
// for RealTraffic ends on the flag, and the main worker's run end closes the link).
void gf_markClosing();

}  // namespace mrw
