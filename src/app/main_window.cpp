/*
 * Joins the window model to the Win32 window. g_mainWindowView builds the view once with its
 * brushes and pens, and registers lf_showChange as the model's observer, which turns each change
 * into an invalidated band or a posted message. lf_refreshCounters recounts aircraft from the
 * engine's lists into the model.
 */
#include "app/main_window.h"

#include "app/parameter_display_view.h"
#include "app/win32_control_surface.h"
#include "traffic/model/engine_containers.h"
#include "traffic/parking/static_parking.h"

#include <algorithm>

namespace mrw {

namespace {

// The window model's observer: a change of the model repaints what shows it.
void lf_showChange(WindowChange change) {
    HWND hwnd = g_mainWindowView().hwnd.load();
    // Changes made before the window exists are dropped, not queued.
    if (hwnd == nullptr) return;
    switch (change) {
        case WindowChange::StatusBand:
            InvalidateRect(hwnd, &kStatusBandRect, TRUE);
            break;
        case WindowChange::ControlPanel:
            InvalidateRect(hwnd, &kControlPanelRect, TRUE);
            break;
        case WindowChange::InfoBand:
            InvalidateRect(hwnd, &kInfoBandRect, TRUE);
            break;
        case WindowChange::MessageLine:
            // The message band is not invalidated here; the window's handler of
            // WM_APP_MESSAGE_LINE repaints it.
            PostMessageW(hwnd, WM_APP_MESSAGE_LINE, 0, 0);
            break;
    }
}

}  // namespace

MainWindowView::MainWindowView()
    : redBrush(CreateSolidBrush(kRed)),
      panelBrush(CreateSolidBrush(kPanelBlue)),
      blackBrush(CreateSolidBrush(kBlack)),
      greenBrush(CreateSolidBrush(kGreen)),
      yellowBrush(CreateSolidBrush(kYellow)),
      blackPen(CreatePen(PS_SOLID, 1, kBlack)),
      whitePen(CreatePen(PS_SOLID, 1, kWhite)) {}

MainWindowView& g_mainWindowView() {
    // The lambda runs once, on the first call; the observer and the displays are registered after
    // the view is built.
    static auto* view = [] {
        auto* built = new MainWindowView();  // never destroyed: see the header
        gf_observeWindowModel(&lf_showChange);
        gf_registerParameterDisplayView();
        gf_registerWin32ControlSurface();
        return built;
    }();
    return *view;
}

void lf_refreshCounters() {
    gf_assertMainWorker();
    MainWindow& window = g_mainWindow();
    const std::uint64_t parkedLive = gf_countLiveParked(true);
    const auto live =
        static_cast<std::uint64_t>(std::count_if(g_liveAcs.begin(), g_liveAcs.end(), [](const LiveAc& ac) {
            return ac.simState == SimState::Active && ac.phase != FlightPhase::Parked;
        }));
    // exchange stores the new count and returns the old one, so a band is invalidated only when
    // its count changed.
    if (window.liveCount.exchange(live) != live) gf_invalidateStatusBand();
    const std::uint64_t statics = gf_countStaticParked(true);
    // Both exchanges run before the test. Inside a single ||, the second would be skipped whenever
    // the first count changed, leaving its count stale.
    const bool staticChanged = window.staticCount.exchange(statics) != statics;
    const bool parkedChanged = window.parkedLiveCount.exchange(parkedLive) != parkedLive;
    if (staticChanged || parkedChanged) gf_invalidateInfoBand();
}

}  // namespace mrw
