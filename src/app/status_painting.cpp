/*
 * Paints the whole main window into an off-screen bitmap and copies it to the screen in one step.
 * It draws the background bands and separator lines first, then the simulator and RealTraffic
 * lamps with their texts, the reader values, the control-panel captions, the parking info band and
 * the message line. Each part reads the shared main-window state, the parameter catalogue and a
 * few globals as they are at paint time, and picks a colour for each text from that state. All
 * text goes through lf_drawText, which converts UTF-8 to UTF-16, shortens over-wide text in the
 * middle and logs each text that fails to convert only once.
 */
#include "app/status_painting.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_set>

#include "airports/airports_scan.h"
#include "app/child_controls.h"
#include "app/main_window.h"
#include "config/parameter_catalogue.h"
#include "config/parameters_xml.h"
#include "foundation/message_line.h"
#include "foundation/text_encoding.h"
#include "foundation/text_helpers.h"
#include "foundation/version_data.h"
#include "traffic/parking/parking_controls.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// Texts that failed to convert, so that each is logged once and not at every repaint. UI thread only.
bool lf_firstFailureOf(const std::string& text) {
    static std::unordered_set<std::string> logged;
    if (logged.size() > 100) logged.clear();  // bounded: a stream of new bad texts is still reported
    // insert's second member is true only when the text was not in the set yet, so the same bad
    // text returns false on every later repaint until the set is cleared.
    return logged.insert(text).second;
}

int lf_textWidth(HDC hdc, std::u16string_view text) {
    SIZE size{};
    // The length is capped at INT_MAX because the call takes an INT; the width in pixels comes
    // from the font currently selected into hdc.
    GetTextExtentPoint32W(hdc, text.data(), static_cast<INT>(std::min<std::size_t>(text.size(), INT_MAX)),
                          &size);
    return size.cx;
}

bool lf_isLowSurrogate(char16_t unit) {
    // A low (trailing) surrogate lies in 0xDC00..0xDFFF; cutting just before one would split a
    // pair.
    return unit >= 0xDC00 && unit < 0xE000;
}

// The most units of the text, never half a surrogate pair, for which `fits` holds: from its start,
// or from its end.
template <typename Fits>
std::size_t lf_mostUnits(std::u16string_view text, bool fromEnd, Fits fits) {
    // Binary search for the largest length that fits, assuming a longer piece never fits when a
    // shorter one does not. Rounding mid up lets low = mid make progress: for 6 units of which up
    // to 3 fit, mid 3 fits (low 3), mid 5 fails (high 4), mid 4 fails (high 3), giving 3.
    std::size_t low = 0;
    std::size_t high = text.size();
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (fits(fromEnd ? text.substr(text.size() - mid) : text.substr(0, mid))) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // cut is the index just after a prefix or the first index of a suffix; a low surrogate there
    // means the prefix ends on the high half, or the suffix starts on the low half, of a pair, so
    // one unit is dropped.
    const std::size_t cut = fromEnd ? text.size() - low : low;
    if (low > 0 && cut < text.size() && lf_isLowSurrogate(text[cut])) --low;
    return low;
}

// A text wider than maxWidth loses its middle to "...": its start says what happened, and its end
// is where a long path differs (the message line shows paths the user typed).
std::u16string lf_fitted(HDC hdc, std::u16string text, int maxWidth) {
    // The default maxWidth of INT_MAX means no limit and skips measuring altogether.
    if (maxWidth == INT_MAX || lf_textWidth(hdc, text) <= maxWidth) return text;
    constexpr std::u16string_view kDots = u"...";
    // The head may use at most two fifths of the room in integer pixels: with maxWidth 875 it gets
    // up to 350 px.
    const std::size_t head = lf_mostUnits(
        text, false, [&](std::u16string_view start) { return lf_textWidth(hdc, start) <= maxWidth * 2 / 5; });
    const std::u16string start = text.substr(0, head) + std::u16string(kDots);
    const std::u16string_view rest = std::u16string_view(text).substr(head);
    // The tail is searched only in the units after the head, so no unit appears twice; it takes
    // the most that still fit together with head and dots, and is empty when those alone already
    // reach the width.
    const std::size_t tail = lf_mostUnits(rest, true, [&](std::u16string_view end) {
        return lf_textWidth(hdc, start + std::u16string(end)) <= maxWidth;
    });
    return start + std::u16string(rest.substr(rest.size() - tail));
}

// Draws the text in the colour; a text wider than maxWidth loses its middle.
void lf_drawText(HDC hdc, int x, int y, const std::string& text, COLORREF colour, int maxWidth = INT_MAX) {
    // The previous colour is restored after the try block, so it is reset even when conversion
    // throws, since the catch does not rethrow.
    const COLORREF previous = SetTextColor(hdc, colour);
    try {
        const std::u16string wide = lf_fitted(hdc, utf8_to_wide(text), maxWidth);
        const auto length = static_cast<INT>(std::min<std::size_t>(wide.size(), INT_MAX));
        TextOutW(hdc, x, y, wide.c_str(), length);
    } catch (const std::exception& e) {
        // A text that cannot be converted is not drawn at all; only its first failure reaches the
        // log.
        if (lf_firstFailureOf(text))
            gf_logLineUnlessClosing(fmt::format("TextOut utf8  to wide failed for '{}': {}", text, e.what()));
    }
    SetTextColor(hdc, previous);
}

void lf_fill(HDC hdc, const RECT& rect, HBRUSH brush) {
    FillRect(hdc, &rect, brush);
}

void lf_line(HDC hdc, int x1, int y1, int x2, int y2) {
    MoveToEx(hdc, x1, y1, nullptr);
    LineTo(hdc, x2, y2);
}

bool lf_readerShows(ReaderStatus status) {
    // Only these two states show a reader's values; every other state hides them.
    return status == ReaderStatus::Receiving || status == ReaderStatus::NothingNew;
}

// The Sim lamp: green while a flight runs with a known user aircraft, yellow while only connected.
COLORREF lf_simLampColour(const MainWindow& window, const std::string& userAircraft) {
    // Red whenever the simulator is not connected, whatever the running flag says.
    if (!window.simConnected) return kRed;
    return window.simRunning && !userAircraft.empty() ? kGreen : kYellow;
}

COLORREF lf_realTrafficLampColour(const MainWindow& window) {
    // Black before RealTraffic is started and red when started but not ready; once ready only the
    // traffic reader decides green or yellow, the weather reader plays no part.
    if (window.realTrafficNotStarted) return kBlack;
    if (window.realTrafficReady)
        return window.trafficReaderStatus == ReaderStatus::Receiving ? kGreen : kYellow;
    return kRed;
}

HBRUSH lf_brushOf(COLORREF colour) {
    // Any colour other than green, yellow and red, kBlack included, gets the black brush.
    switch (colour) {
        case kGreen:
            return g_mainWindowView().greenBrush;
        case kYellow:
            return g_mainWindowView().yellowBrush;
        case kRed:
            return g_mainWindowView().redBrush;
        default:
            return g_mainWindowView().blackBrush;
    }
}

// "# simaddon: 12" in green, or "# simaddon: ..." in yellow while none is counted.
void lf_drawAddonCount(HDC hdc, int x, std::string_view label, std::int32_t count) {
    if (count == 0) {
        lf_drawText(hdc, x, 91, fmt::format("{}: ...", label), kYellow);
    } else {
        lf_drawText(hdc, x, 91, fmt::format("{}: {}", label, count), kGreen);
    }
}

void lf_paintStatusArea(HDC hdc) {
    MainWindow& window = g_mainWindow();
    const std::string userAircraft = window.userAircraftText.get();
    const COLORREF simLamp = lf_simLampColour(window, userAircraft);
    // The lamp colour is also used for the simulator and aircraft texts below, so those texts
    // match the lamp.
    lf_fill(hdc, RECT{397, 30, 426, 113}, lf_brushOf(simLamp));
    lf_drawText(hdc, 398, 63, "Sim", kGreen);
    if (window.simConnected) {
        std::string simulator = window.simulatorText.get();
        const std::string userStand = window.userStandText.get();
        // A non-empty user stand is appended to the simulator text after a comma.
        if (!userStand.empty()) simulator += ", user stand " + userStand;
        lf_drawText(hdc, 5, 35, simulator, simLamp);
        // The aircraft text drops to yellow when its model is unknown, even while the lamp is
        // green.
        lf_drawText(hdc, 5, 63, userAircraft, window.userModelKnown ? simLamp : kYellow);
    } else {
        lf_drawText(hdc, 5, 35, "MSFS", kGreen);
    }

    const std::uint64_t liveries = window.liveriesCount;
    // Unlike the addon counts, a liveries count of 0 is shown in red.
    if (liveries == 0) {
        lf_drawText(hdc, 5, 91, "# liveries: ...", kRed);
    } else {
        lf_drawText(hdc, 5, 91, fmt::format("# liveries: {}", liveries), kGreen);
    }
    lf_drawAddonCount(hdc, 141, "# simaddon", window.simaddonCount);
    lf_drawAddonCount(hdc, 278, "# thirdp", window.thirdPartyCount);

    // The RT lamp starts at x 425, one pixel inside the Sim lamp's right edge at 426; the black
    // line drawn at x 425 at the end separates the two.
    lf_fill(hdc, RECT{425, 30, 454, 113}, lf_brushOf(lf_realTrafficLampColour(window)));
    lf_drawText(hdc, 430, 63, "RT", kGreen);
    if (window.realTrafficReady) {
        const ReaderStatus traffic = window.trafficReaderStatus;
        const ReaderStatus weather = window.weatherReaderStatus;
        lf_drawText(hdc, 458, 35, window.realTrafficEditionText.get(),
                    traffic == ReaderStatus::Receiving ? kGreen : kYellow);
        // A Stopped reader gets no caption at all; any other state shows it, green only while
        // Receiving.
        if (weather != ReaderStatus::Stopped)
            lf_drawText(hdc, 458, 63, "Weather", weather == ReaderStatus::Receiving ? kGreen : kYellow);
        if (traffic != ReaderStatus::Stopped)
            lf_drawText(hdc, 458, 91, "Traffic", traffic == ReaderStatus::Receiving ? kGreen : kYellow);
    }
    SelectObject(hdc, g_mainWindowView().blackPen);
    lf_line(hdc, 425, 29, 425, 112);
}

COLORREF lf_onOff(bool on, COLORREF whenOn, COLORREF whenOff) {
    return on ? whenOn : whenOff;
}

COLORREF lf_enabledColour(const ControlBinding& binding) {
    // Grey only for an existing control that is disabled; a binding with no window yet is drawn as
    // enabled.
    return binding.hwnd != nullptr && !IsWindowEnabled(binding.hwnd) ? kGrey : kBlack;
}

// "Max park (static+live):" and "Max live (park incl):": red when both limits are 0, yellow when
// only its own is.
COLORREF lf_limitColour(std::int32_t own, std::int32_t other) {
    // For example MAX_PARK_SEL 0 and MAX_LIVE_SEL 5 make the park caption yellow and the live
    // caption black; both 0 make both red.
    if (own == 0 && other == 0) return kRed;
    return own == 0 ? kYellow : kBlack;
}

std::string lf_renewalText() {
    // Empty while no park file is loaded or an update runs; with INITIAL_LOAD_ONLY set there is no
    // next renewal, and a minute count outside 1..19 shows nothing.
    if (!g_parkFileLoaded || g_parkingUpdateRunning) return {};
    if (g_parameters().INITIAL_LOAD_ONLY.current) return "(no next ... )";
    const std::int32_t minutes = g_mainWindow().minutesToParkingUpdate;
    return minutes >= 1 && minutes <= 19 ? fmt::format("(next in {} min)", minutes) : std::string();
}

void lf_paintPanelCaptions(HDC hdc) {
    ParameterCatalogue& p = g_parameters();
    MainWindow& window = g_mainWindow();
    struct Caption {
        std::string text;
        int x;
        std::int32_t row;
        COLORREF colour;
    };
    const std::int32_t maxPark = p.MAX_PARK_SEL.current;
    const std::int32_t maxLive = p.MAX_LIVE_SEL.current;
    const bool autoRange = p.AUTO_RANGE.current;
    const std::string lookup = window.callsignObjectIdText.get();
    // The lookup result appears only while both it and the CALLSIGN_2_OBJECTID parameter are
    // non-empty.
    const bool showLookup = !lookup.empty() && !p.CALLSIGN_2_OBJECTID.current.empty();
    // Each caption takes its y from the rowY of the parameter on that row, so it moves with its
    // control; captions whose text is conditional become empty strings and are skipped below.
    const Caption captions[] = {
        {"Meta:", 652, p.ALWAYS_ON_TOP.rowY, kBlack},
        {"Stay on top", 768, p.ALWAYS_ON_TOP.rowY, kBlack},
        {"Oid list", 672, p.OBJECTID_LIST.rowY, kBlack},
        {"Nav lights", 768, p.NAV_LIGHTS_WHILE_PARKED.rowY, kBlack},
        {"GUID changes", 768, p.GUID_CHANGES.rowY, lf_onOff(p.GUID_CHANGES.current, kBlack, kYellow)},
        {"Aerowinx", 672, p.AEROWINX.rowY, lf_onOff(p.AEROWINX.current, kYellow, kBlack)},
        {"Scan for liveries", 25, p.SCAN_LIVERIES.rowY, lf_onOff(p.SCAN_LIVERIES.current, kYellow, kBlack)},
        {"Automatic:", 237, p.LIG_AUTOMATIC.rowY, kBlack},
        {"Prioritize", 556, p.LIG_PRIORITIZE.rowY, kBlack},
        {"Scan for addon airports", 25, p.SCAN_AIRPORTS.rowY,
         lf_onOff(p.SCAN_AIRPORTS.current, kYellow, kBlack)},
        {g_tbloFileCount > 0 ? std::string(kTbloRequestText) : std::string(), 303, p.tbloZipButton.rowY,
         kYellow},
        {"Max aircraft matching depth", 5, p.MATCHING_DEPTH.rowY, kBlack},
        {"Optional:", 258, p.LIGHT_AIRCRAFT.rowY, kBlack},
        {"Light aircraft", 343, p.LIGHT_AIRCRAFT.rowY, lf_enabledColour(p.LIGHT_AIRCRAFT)},
        {"Helicopters", 450, p.HELICOPTERS.rowY, lf_enabledColour(p.HELICOPTERS)},
        {"FighterJets", 556, p.HIGH_PERF_AIRCRAFT.rowY, lf_enabledColour(p.HIGH_PERF_AIRCRAFT)},
        {"Traffic injection", 5, p.RANGE.rowY, kBlack},
        {"Radius:", 163, p.RANGE.rowY, kBlack},
        {"nm, or", 270, p.RANGE.rowY, kBlack},
        {"Auto radius", 343, p.AUTO_RANGE.rowY, kBlack},
        {"Ah:", 430, p.AR_ABOVE_HEIGHT.rowY, lf_onOff(autoRange, kBlack, kGrey)},
        {"ft", 536, p.AR_ABOVE_HEIGHT.rowY, lf_onOff(autoRange, kBlack, kGrey)},
        {"AirOnly", 592, p.AIRBORNE_ONLY.rowY, lf_onOff(p.AIRBORNE_ONLY.current, kYellow, kBlack)},
        {"Block callsign:", 5, p.BLOCK_CALLSIGN.rowY, kBlack},
        {showLookup ? lookup : std::string(), 476, p.CALLSIGN_2_OBJECTID.rowY, kBlack},
        {"Collision avoidance", 5, p.COLLISION_USER_GND.rowY, kBlack},
        {"User ground", 237, p.COLLISION_USER_GND.rowY, kBlack},
        {"User air", 343, p.COLLISION_USER_AIR.rowY, kBlack},
        {"Live X parked", 450, p.COLLISION_LIVE_PARKED_GND.rowY, kBlack},
        {"Airport parking", 5, p.MAX_PARK_SEL.rowY, lf_onOff(g_parkingUpdateRunning, kYellow, kBlack)},
        {"Max park (static+live):", 171, p.MAX_PARK_SEL.rowY, lf_limitColour(maxPark, maxLive)},
        {"Max live (park incl):", 401, p.MAX_LIVE_SEL.rowY, lf_limitColour(maxLive, maxPark)},
        {"Straight push backs only", 672, p.STRAIGHT_PBS_ONLY.rowY,
         lf_onOff(p.STRAIGHT_PBS_ONLY.current, kBlack, kGrey)},
        {"Destination:", 137, p.DESTINATION.rowY, kBlack},
        {"Range:", 303, p.AIRP_RANGE.rowY, kBlack},
        {"nm", 403, p.AIRP_RANGE.rowY, kBlack},
        {"Height above gnd:", 440, p.AIRP_HEIGHT.rowY, kBlack},
        {"ft", 646, p.AIRP_HEIGHT.rowY, kBlack},
        {lf_renewalText(), 5, p.AIRP_RANGE.rowY, kBlack},
        {"ILO", 25, p.INITIAL_LOAD_ONLY.rowY, lf_onOff(p.INITIAL_LOAD_ONLY.current, kYellow, kBlack)},
        {"Week", 91, p.WEEK.rowY, kBlack},
        {"Soft", 171, p.PARK_SOFT.rowY, kBlack},
        {"Target: ", 264, p.parking_percentage.rowY, kBlack},
        {"%", 378, p.parking_percentage.rowY, kBlack},
        {"Max fit:", 506, p.MAX_FIT_FL.rowY, kBlack},
        {"hrs", 632, p.MAX_FIT_FL.rowY, kBlack},
    };
    for (const Caption& caption : captions) {
        if (!caption.text.empty()) lf_drawText(hdc, caption.x, caption.row, caption.text, caption.colour);
    }
}

std::string lf_parkingModeText(const MainWindow& window) {
    const bool soft = window.softParking;
    const bool week = window.weekParking;
    // Both flags give *WS*; neither flag gives an empty text.
    if (soft && week) return "*WS*";
    if (soft) return "*S*";
    return week ? "*W*" : "";
}

void lf_paintInfoBand(HDC hdc) {
    MainWindow& window = g_mainWindow();
    const FixedCode<4> code = window.parkAirportCode;
    // Without a park airport code nothing is drawn and the band stays black.
    if (code.empty()) return;
    const int y = window.infoRowY;
    const bool fileOk = window.parkFileOk;
    lf_drawText(hdc, 5, y, code.str(), fileOk ? kGreen : kYellow);
    // When the park file is not OK only the code is drawn, in yellow.
    if (!fileOk) return;
    lf_drawText(hdc, 45, y,
                fmt::format(" {}, {}{}, wk={}", window.parkAirportText.get(), window.parkPublisherText.get(),
                            window.parkHandmade ? " (h)" : "", window.rtTrafficWeek.load()),
                kGreen);
    lf_drawText(hdc, 370, y, lf_parkingModeText(window), kGreen);
    lf_drawText(hdc, 430, y, fmt::format("qf: {}", window.parkQualityText.get()), kGreen);
    const std::string reservedStand = g_userStandName.get();
    if (!reservedStand.empty()) {
        lf_drawText(hdc, 571, y, fmt::format("reserved stand: {}", reservedStand),
                    window.reservedStandFound ? kGreen : kRed);
    }
    lf_drawText(hdc, 748, y, fmt::format("# updates: {:4}", window.updatesCount.load()), kGreen);

    // The second info row sits 28 px below the first.
    const int y2 = y + 28;
    lf_drawText(hdc, 5, y2, fmt::format("# stands: {:3}", window.standsCount.load()), kGreen);
    lf_drawText(hdc, 111, y2, fmt::format("parked live: {:3}", window.parkedLiveCount.load()), kGreen);
    const float fitLive = window.averageFitLive;
    if (fitLive > 0.0f)
        lf_drawText(hdc, 249, y2, fmt::format("average fit: {}", gf_numberText(fitLive)), kGreen);
    const std::int32_t maxPark = window.maxPark;
    // Static counts and fits appear only when a max park is set; the static average fit is also
    // hidden during week parking.
    if (maxPark > 0) {
        lf_drawText(hdc, 430, y2, fmt::format("static: {:3}", window.staticCount.load()), kGreen);
        const std::uint64_t pending = window.pendingStaticCount;
        // Pending statics, when any, follow the static count in yellow in parentheses.
        if (pending != 0) lf_drawText(hdc, 500, y2, fmt::format(" ({})", pending), kYellow);
        const float fitStatic = window.averageFitStatic;
        if (!window.weekParking && fitStatic > 0.0f)
            lf_drawText(hdc, 571, y2, fmt::format("average fit: {}", gf_numberText(fitStatic)), kGreen);
    }
    // A max park of 0 is named in words instead of a count and percentage.
    lf_drawText(hdc, 708, y2,
                maxPark == 0 ? std::string("no max park live")
                             : fmt::format("max park: {:3} (={} %)", maxPark, window.maxParkPercent.load()),
                kGreen);
}

void lf_paintMessageLine(HDC hdc) {
    const MessageLineText line = gf_messageLineText();
    const RECT band{0, 448, 881, 477};
    // The text keeps a margin of 3 px on either side of the visible band (the client area).
    RECT client{0, 0, kWindowWidth, kWindowHeight};
    // Without a window handle the client rect keeps the full window size; a client width of 881
    // gives room 881 - 6 = 875 px.
    if (const HWND hwnd = g_mainWindowView().hwnd.load()) GetClientRect(hwnd, &client);
    const int room = std::min<int>(client.right, band.right) - 2 * 3;
    // The band is red for an error message and green otherwise, while the text itself is always
    // yellow.
    lf_fill(hdc, band, line.error ? g_mainWindowView().redBrush : g_mainWindowView().greenBrush);
    if (!line.text.empty()) lf_drawText(hdc, 3, 455, line.text, kYellow, room);
}

void lf_paintBands(HDC hdc) {
    // The backgrounds are filled first, because every later part draws on top of them.
    lf_fill(hdc, kTitleBandRect, g_mainWindowView().blackBrush);
    lf_fill(hdc, RECT{0, 28, 880, 112}, g_mainWindowView().blackBrush);
    lf_fill(hdc, kControlPanelRect, g_mainWindowView().panelBrush);
    lf_fill(hdc, kInfoBandRect, g_mainWindowView().blackBrush);
    lf_fill(hdc, RECT{0, 448, 880, 476}, g_mainWindowView().greenBrush);
    SelectObject(hdc, g_mainWindowView().whitePen);
    lf_line(hdc, 0, 28, 880, 28);
    lf_line(hdc, 0, 113, 880, 113);
    lf_line(hdc, 0, 449, 880, 449);
    lf_line(hdc, 0, 392, 880, 392);
    // Transparent mode lets every later text show the band colour behind it; it stays in effect
    // until RestoreDC in lf_paintMainWindow.
    SetBkMode(hdc, TRANSPARENT);
    const VersionData& version = g_programVersion;
    lf_drawText(hdc, 3, 7, fmt::format("Version {}.{}.{}", version.major, version.minor, version.patch),
                kGreen);
    lf_drawText(hdc, 390, 7, "Merrowvale", kGreen);
    SelectObject(hdc, g_mainWindowView().blackPen);
    // The panel's separator lines come from the view's panelLines, plus one fixed vertical line at
    // x 642.
    for (const LineSegment& line : g_mainWindowView().panelLines)
        lf_line(hdc, line.from.x, line.from.y, line.to.x, line.to.y);
    lf_line(hdc, 642, 140, 642, 308);
}

// The QNH and the live count beside the lamps, once RealTraffic is set up and the reader receives.
void lf_paintReaderValues(HDC hdc) {
    MainWindow& window = g_mainWindow();
    // Nothing is drawn before RealTraffic is ready, and a QNH of 0 or below is not shown.
    if (!window.realTrafficReady) return;
    if (lf_readerShows(window.weatherReaderStatus)) {
        const std::int32_t qnh = window.qnh;
        if (qnh > 0) lf_drawText(hdc, 642, 63, fmt::format("qnh: {:4}", qnh), kGreen);
    }
    if (lf_readerShows(window.trafficReaderStatus))
        lf_drawText(hdc, 642, 91, fmt::format("live: {:3}", window.liveCount.load()), kGreen);
}

}  // namespace

void lf_paintMainWindow(HDC hdc) {
    // Painting into a memory bitmap of the full window size and copying it once keeps half-drawn
    // frames off the screen.
    HDC memory = CreateCompatibleDC(hdc);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, kWindowWidth, kWindowHeight);
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    // SaveDC and RestoreDC undo the pens and background mode that the parts select, leaving the
    // memory DC as it was before painting.
    const INT saved = SaveDC(memory);
    // Order matters: bands fill the backgrounds that all later parts paint over.
    lf_paintBands(memory);
    lf_paintStatusArea(memory);
    lf_paintReaderValues(memory);
    lf_paintPanelCaptions(memory);
    lf_paintInfoBand(memory);
    lf_paintMessageLine(memory);
    RestoreDC(memory, saved);
    BitBlt(hdc, 0, 0, kWindowWidth, kWindowHeight, memory, 0, 0, SRCCOPY);
    // Our bitmap is deselected before DeleteObject, since a bitmap still selected into a DC cannot
    // be deleted.
    SelectObject(memory, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

}  // namespace mrw
