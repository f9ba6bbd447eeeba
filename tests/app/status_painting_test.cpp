/*
 * Tests how the main window paints: the colours at fixed points of each band, the texts drawn at
 * given positions and colours, and how the message line shortens long texts. Each case sets fields
 * of the global main window, the parameters or a few globals, and then repaints. It reads either a
 * rendered image of the client area or the recorded text drawn at an exact origin. The fixture's
 * TearDown clears the error message and the notice under the message mutex, so a sticky error does
 * not carry into the next case. Several cases reset other flags they set before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/liveries_scan_internal.h"
#include "app/main_window.h"
#include "app/main_window_fixture.h"
#include "config/parameter_catalogue.h"
#include "foundation/left_out_paths.h"
#include "foundation/message_line.h"
#include "foundation/text_encoding.h"
#include "foundation/user_error_exception.h"
#include "support/long_paths.h"
#include "traffic/parking/static_parking.h"

namespace {

using mrwtest::MainWindowTest;

// Points where neither text nor a control lies.
constexpr POINT kSimLamp{410, 40};
// Sample points inside the traffic lamp, the title band, the status band, the panel, the info band
// and the message band.
constexpr POINT kRealTrafficLamp{440, 40};
constexpr POINT kTitleBand{700, 20};
constexpr POINT kStatusBand{800, 100};
constexpr POINT kPanel{870, 385};
constexpr POINT kInfoBand{860, 440};
constexpr POINT kMessageBand{860, 470};

class StatusPaintingTest : public MainWindowTest {
  protected:
    void TearDown() override {
        mrw::MainWindow& w = mrw::g_mainWindow();
        {
            std::lock_guard lock(w.messageMutex);
            w.errorMessage.clear();
            w.notice.clear();
        }
        MainWindowTest::TearDown();
    }

    // Renders the client area. On failure it records a failed expectation and returns an empty
    // image, so later pixel checks fail instead of crashing.
    standin::Image render() {
        auto image = standin::renderWindow(window());
        EXPECT_TRUE(image);
        return image ? *image : standin::Image{};
    }

    static COLORREF at(const standin::Image& image, POINT p) { return image.at(p.x, p.y); }

    // textAt finds the text drawn with its origin exactly at (x, y). Both the string and its
    // colour must match.
    void expectText(int x, int y, std::u16string_view text, COLORREF colour) {
        const auto op = textAt(x, y);
        ASSERT_TRUE(op) << "nothing drawn at (" << x << ", " << y << ")";
        EXPECT_EQ(op->text, text);
        EXPECT_EQ(op->color, colour) << "at (" << x << ", " << y << ")";
    }

    // The message line's text shows whole: within the client area, less the margin of 3 px a side.
    void expectWithinTheClientArea(std::u16string_view text) {
        // Measures with a fresh memory device context and its default font, then compares the
        // width with the client width less 6 pixels.
        const HDC dc = CreateCompatibleDC(nullptr);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(dc, text.data(), static_cast<INT>(text.size()), &size));
        DeleteDC(dc);
        RECT client{};
        GetClientRect(window(), &client);
        EXPECT_LE(size.cx, client.right - 6) << "the whole text shows";
    }
};

// A fresh window has the simulator lamp red, the traffic lamp black, the bands black, the panel
// blue and the message band green, with a white separator at (300, 28). Counts show "..." until
// they are known. The liveries count is red, the other two are yellow, and no reader words or info
// band texts are drawn.
TEST_F(StatusPaintingTest, AFreshWindowShowsDarkBandsARedSimLampAndABlackRealTrafficLamp) {
    const standin::Image image = render();
    RECT client{};
    GetClientRect(window(), &client);
    ASSERT_EQ(image.width, client.right) << "the whole client area";
    ASSERT_EQ(image.height, client.bottom);
    EXPECT_EQ(at(image, kSimLamp), mrw::kRed);
    EXPECT_EQ(at(image, kRealTrafficLamp), mrw::kBlack);
    EXPECT_EQ(at(image, kTitleBand), mrw::kBlack);
    EXPECT_EQ(at(image, kStatusBand), mrw::kBlack);
    EXPECT_EQ(at(image, kPanel), mrw::kPanelBlue);
    EXPECT_EQ(at(image, kInfoBand), mrw::kBlack);
    EXPECT_EQ(at(image, kMessageBand), mrw::kGreen);
    EXPECT_EQ(at(image, POINT{300, 28}), mrw::kWhite) << "band separator";

    expectText(3, 7, u"Version 12.6.0", mrw::kGreen);
    expectText(390, 7, u"Merrowvale", mrw::kGreen);
    expectText(5, 35, u"MSFS", mrw::kGreen);
    expectText(5, 91, u"# liveries: ...", mrw::kRed);
    expectText(141, 91, u"# simaddon: ...", mrw::kYellow);
    expectText(278, 91, u"# thirdp: ...", mrw::kYellow);
    expectText(25, 147, u"Scan for liveries", mrw::kYellow);
    EXPECT_TRUE(textOuts(u"Weather").empty()) << "no reader words before RealTraffic is set up";
    EXPECT_FALSE(textAt(5, 399)) << "no park airport: the info band stays empty";
}

// The folder the program started in (the build tree's tests/ under CTest), before the fixture
// moves into its program folder.
const std::filesystem::path g_startFolder = std::filesystem::current_path();

// A picture of the whole window for people to look at, main_window.png in the start folder: what
// it shows is what the window shows.
TEST_F(StatusPaintingTest, TheWindowIsSavedAsAPicture) {
    // Saves the window as a PNG, reads it back and checks that the saved picture matches a fresh
    // render in size and at three sample colours.
    const std::filesystem::path file = g_startFolder / "main_window.png";
    ASSERT_TRUE(standin::savePng(window(), file));
    const std::optional<standin::Image> picture = standin::readPng(file);
    ASSERT_TRUE(picture);
    const standin::Image image = render();
    EXPECT_EQ(picture->width, image.width);
    EXPECT_EQ(picture->height, image.height);
    EXPECT_EQ(at(*picture, kSimLamp), mrw::kRed);
    EXPECT_EQ(at(*picture, kPanel), mrw::kPanelBlue);
    EXPECT_EQ(at(*picture, kMessageBand), mrw::kGreen);
}

// Connected with no flight running, both the lamp and the simulator line turn yellow. The flag is
// reset so later cases start disconnected.
TEST_F(StatusPaintingTest, ConnectedWithoutAFlightTheSimLampAndLineAreYellow) {
    mrw::MainWindow& w = mrw::g_mainWindow();
    w.simConnected = true;
    w.simulatorText.set("MSFS 2020 11.0");
    repaint();
    EXPECT_EQ(standin::pixel(window(), kSimLamp.x, kSimLamp.y), mrw::kYellow);
    expectText(5, 35, u"MSFS 2020 11.0", mrw::kYellow);
    w.simConnected = false;
}

// Sets a full running state and checks the formatting with its numbers. The live count pads to
// width 3 ("live:   5"). 40 with 30 percent reads "max park:  40 (=30 %)". Pending statics are
// drawn apart, in yellow, as " (3)". The user stand text is appended to the simulator line, and
// the global user stand name shows in red as the reserved stand.
TEST_F(StatusPaintingTest, ARunningRunWithAParkAirportShowsGreenLampsCountsAndTheInfoBand) {
    mrw::MainWindow& w = mrw::g_mainWindow();
    w.simConnected = true;
    w.simRunning = true;
    w.userAircraftText.set("Cessna 172");
    w.userStandText.set("GATE 12");
    w.simulatorText.set("MSFS 2020");
    w.realTrafficNotStarted = false;
    w.realTrafficReady = true;
    w.trafficReaderStatus = mrw::ReaderStatus::Receiving;
    w.weatherReaderStatus = mrw::ReaderStatus::NothingNew;
    w.realTrafficEditionText.set("RT Standard edition: 10.0");
    w.qnh = 1013;
    w.liveCount = 5;
    w.liveriesCount = 1234;
    w.simaddonCount = 3;
    w.parkAirportCode = mrw::FixedCode<4>("KLAX");
    w.parkFileOk = true;
    w.parkAirportText.set("Los Angeles Intl");
    w.parkPublisherText.set("Merrowvale");
    w.rtTrafficWeek = 7;
    w.parkQualityText.set("0.9/0.8");
    w.standsCount = 12;
    w.parkedLiveCount = 2;
    w.maxPark = 40;
    w.maxParkPercent = 30;
    w.staticCount = 7;
    w.pendingStaticCount = 3;
    w.averageFitStatic = 1.5f;
    w.softParking = true;
    mrw::g_userStandName.set("GATE 12");
    const standin::Image image = render();

    EXPECT_EQ(at(image, kSimLamp), mrw::kGreen);
    EXPECT_EQ(at(image, kRealTrafficLamp), mrw::kGreen);
    expectText(5, 35, u"MSFS 2020, user stand GATE 12", mrw::kGreen);
    expectText(5, 63, u"Cessna 172", mrw::kGreen);
    expectText(5, 91, u"# liveries: 1234", mrw::kGreen);
    expectText(141, 91, u"# simaddon: 3", mrw::kGreen);
    expectText(458, 35, u"RT Standard edition: 10.0", mrw::kGreen);
    expectText(458, 63, u"Weather", mrw::kYellow);
    expectText(458, 91, u"Traffic", mrw::kGreen);
    expectText(642, 63, u"qnh: 1013", mrw::kGreen);
    expectText(642, 91, u"live:   5", mrw::kGreen);

    expectText(5, 399, u"KLAX", mrw::kGreen);
    expectText(45, 399, u" Los Angeles Intl, Merrowvale, wk=7", mrw::kGreen);
    expectText(370, 399, u"*S*", mrw::kGreen);
    expectText(430, 399, u"qf: 0.9/0.8", mrw::kGreen);
    expectText(571, 399, u"reserved stand: GATE 12", mrw::kRed);
    expectText(748, 399, u"# updates:    0", mrw::kGreen);
    expectText(5, 427, u"# stands:  12", mrw::kGreen);
    expectText(111, 427, u"parked live:   2", mrw::kGreen);
    expectText(430, 427, u"static:   7", mrw::kGreen);
    expectText(500, 427, u" (3)", mrw::kYellow);
    expectText(571, 427, u"average fit: 1.5", mrw::kGreen);
    expectText(708, 427, u"max park:  40 (=30 %)", mrw::kGreen);
    EXPECT_EQ(at(image, kInfoBand), mrw::kBlack);

    // Week parking: the static aircraft's average fit means nothing there and is not shown.
    w.weekParking = true;
    // Adding week parking turns "*S*" into "*WS*". The static count stays, but nothing is drawn
    // where the average fit was.
    repaint();
    expectText(370, 399, u"*WS*", mrw::kGreen);
    expectText(430, 427, u"static:   7", mrw::kGreen);
    EXPECT_FALSE(textAt(571, 427));
    // Clears the global user stand name so it does not reach later cases.
    mrw::g_userStandName.set("");
}

// Black until RealTraffic is set up, red until it answers, then green only while the Traffic
// Reader receives: yellow when it has had nothing new, is off or stopped.
TEST_F(StatusPaintingTest, TheRealTrafficLampFollowsTheTrafficReader) {
    struct Case {
        bool notStarted;
        bool ready;
        mrw::ReaderStatus traffic;
        COLORREF lamp;
    };
    // The order of the rows matters for reading: the row index is printed on failure.
    const Case cases[] = {
        {true, false, mrw::ReaderStatus::Receiving, mrw::kBlack},
        {false, false, mrw::ReaderStatus::Receiving, mrw::kRed},
        {false, true, mrw::ReaderStatus::Receiving, mrw::kGreen},
        {false, true, mrw::ReaderStatus::NothingNew, mrw::kYellow},
        {false, true, mrw::ReaderStatus::Off, mrw::kYellow},
        {false, true, mrw::ReaderStatus::Stopped, mrw::kYellow},
    };
    mrw::MainWindow& w = mrw::g_mainWindow();
    for (const Case& c : cases) {
        w.realTrafficNotStarted = c.notStarted;
        w.realTrafficReady = c.ready;
        w.trafficReaderStatus = c.traffic;
        repaint();
        EXPECT_EQ(standin::pixel(window(), kRealTrafficLamp.x, kRealTrafficLamp.y), c.lamp) << &c - cases;
    }
}

// Without its file, the park airport shows only its code, in yellow, with no update counter and no
// max park figure.
TEST_F(StatusPaintingTest, AParkAirportWithoutItsFileShowsOnlyItsCodeInYellow) {
    mrw::MainWindow& w = mrw::g_mainWindow();
    w.parkAirportCode = mrw::FixedCode<4>("EHAM");
    w.parkFileOk = false;
    repaint();
    expectText(5, 399, u"EHAM", mrw::kYellow);
    EXPECT_FALSE(textAt(748, 399));
    EXPECT_FALSE(textAt(708, 427));
}

// pumpUntilIdle lets the message reach the window before it is read. The plain message is yellow
// on green. A notice then takes its place, so the later "Waiting" is not drawn. The error then
// replaces both and turns the band red.
TEST_F(StatusPaintingTest, TheStickyErrorIsPaintedOnRedInsteadOfTheMessage) {
    mrw::gf_setMessage("Loading airports", false);
    standin::pumpUntilIdle();
    expectText(3, 455, u"Loading airports", mrw::kYellow);
    EXPECT_EQ(standin::pixel(window(), kMessageBand.x, kMessageBand.y), mrw::kGreen);
    // A notice is painted over the normal message, on green.
    mrw::gf_setNotice("Not all searched");
    mrw::gf_setMessage("Waiting", false);
    standin::pumpUntilIdle();
    expectText(3, 455, u"Not all searched", mrw::kYellow);
    EXPECT_TRUE(textOuts(u"Waiting").empty());
    EXPECT_EQ(standin::pixel(window(), kMessageBand.x, kMessageBand.y), mrw::kGreen);

    mrw::gf_setErrorMessage("150: no packages folder");
    const standin::Image image = render();
    EXPECT_EQ(at(image, kMessageBand), mrw::kRed);
    expectText(3, 455, u"150: no packages folder", mrw::kYellow);
    EXPECT_TRUE(textOuts(u"Loading airports").empty());
}

// A message wider than the band loses its middle: its start says what happened, its end is where
// a long path differs.
TEST_F(StatusPaintingTest, AMessageWiderThanTheBandKeepsItsStartAndItsEnd) {
    // The path grows by repeated segments to at least 200 characters and ends in a non-ASCII
    // letter. The same check runs for a message and for an error: the start and the end are kept,
    // "..." marks the cut middle, and the result fits the client area.
    const std::string start = "This install path does not exist: ";
    std::string path = "D:\\SteamLibrary";
    while (path.size() < 200)
        path += "\\steamapps\\common";
    path += "\\Microsoft Flight Simulator\\Packages-\u00c4";
    const std::u16string end = u"Flight Simulator\\Packages-\u00c4";
    for (const bool error : {false, true}) {
        SCOPED_TRACE(error ? "error" : "message");
        if (error) {
            mrw::gf_setErrorMessage(start + path);
        } else {
            mrw::gf_setMessage(start + path, false);
        }
        repaint();
        const auto op = textAt(3, 455);
        ASSERT_TRUE(op);
        EXPECT_TRUE(op->text.starts_with(u"This install path does not exist: "))
            << mrw::wide_to_utf8(op->text);
        EXPECT_TRUE(op->text.ends_with(end)) << mrw::wide_to_utf8(op->text);
        EXPECT_NE(op->text.find(u"..."), std::u16string::npos);
        expectWithinTheClientArea(op->text);
    }
}

// Error 143 naming a path too long for Windows (non-ASCII letters and characters beyond U+FFFF in
// it): the message line cuts the text to the window's width, and what it keeps still says why.
TEST_F(StatusPaintingTest, ANoLiveriesErrorNamingALongPathKeepsItsCauseThroughTheCut) {
    // The base path holds non-ASCII letters and a character beyond U+FFFF. It is lengthened to
    // exactly 250 UTF-16 units. The two rows report one too-long path and two, and after the cut
    // the error must still begin with its number and text and still contain "path too long".
    const std::filesystem::path airplanes = mrw::utf8_to_path(
        "C:\\Users\\J\xC3\xB6rg \xF0\x9F\x98\x80\\MSFS\\Community\\aig-aitraffic-oci-beta\\SimObjects\\"
        "Airplanes");
    const std::filesystem::path aircraft = mrwtest::pathOfUnits(airplanes, 250, "\xC3\xA9");
    ASSERT_EQ(mrwtest::utf16Units(aircraft), 250u);
    const std::string cause(mrw::kPathTooLong);
    const std::vector<std::vector<mrw::LeftOutPath>> cases{{{aircraft, cause}},
                                                           {{aircraft, cause}, {airplanes / "other", cause}}};
    for (const auto& tooLong : cases) {
        SCOPED_TRACE(tooLong.size());
        mrw::gf_setErrorMessage(mrw::UserErrorException(143, mrw::gf_noLiveriesText(true, tooLong)).what());
        repaint();
        const auto op = textAt(3, 455);
        ASSERT_TRUE(op);
        ASSERT_NE(op->text.find(u"..."), std::u16string::npos) << "the text is cut";
        EXPECT_TRUE(op->text.starts_with(u"143: Automatic scan has not found any liveries"))
            << mrw::wide_to_utf8(op->text);
        EXPECT_NE(op->text.find(u"path too long"), std::u16string::npos) << mrw::wide_to_utf8(op->text);
        expectWithinTheClientArea(op->text);
    }
}

// A window made narrower than the band (by the user's screen or a shell that sizes it) still shows
// the whole of the shortened text: the room is the client area's, not the band's.
TEST_F(StatusPaintingTest, InAWindowNarrowerThanTheBandTheMessageFitsTheClientArea) {
    // Narrows the window to 500 pixels so the client area is under 800. Then 300 x's are shortened
    // to fit the narrower client area while keeping "Scanning " and " done".
    ASSERT_TRUE(SetWindowPos(window(), nullptr, 0, 0, 500, mrw::kWindowHeight, SWP_NOMOVE | SWP_NOZORDER));
    RECT client{};
    GetClientRect(window(), &client);
    ASSERT_LT(client.right, 800);
    mrw::gf_setMessage("Scanning " + std::string(300, 'x') + " done", false);
    repaint();
    const auto op = textAt(3, 455);
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->text.starts_with(u"Scanning ")) << mrw::wide_to_utf8(op->text);
    EXPECT_TRUE(op->text.ends_with(u" done")) << mrw::wide_to_utf8(op->text);
    expectWithinTheClientArea(op->text);
}

// Characters beyond U+FFFF are two UTF-16 units: the cut at either side of the "..." never keeps one
// unit of a pair, whichever unit the room would end at.
TEST_F(StatusPaintingTest, TheCutOfALongMessageNeverSplitsACharacterBeyondTheBasicPlane) {
    // Characters the font draws: were each a missing glyph, half a pair would measure as the whole.
    std::string beyond;
    // 150 characters alternate between two characters beyond U+FFFF, each two UTF-16 units long.
    // The leading run of 0 to 3 letters and the trailing run of 0 or 1 shift the parity, so each
    // cut falls on both units across the rows. Converting back to UTF-8 throws if a lone half of a
    // pair was kept.
    for (int i = 0; i < 150; ++i)
        beyond += i % 2 == 0 ? "\U0001D538" : "\U0001F600";
    // Texts of each parity before and after the characters, so that cuts fall on either unit.
    for (const std::size_t before : {0u, 1u, 2u, 3u}) {
        for (const std::size_t after : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << before << " before, " << after << " after");
            mrw::gf_setMessage(std::string(before, 'a') + beyond + std::string(after, 'b'), false);
            repaint();
            const auto op = textAt(3, 455);
            ASSERT_TRUE(op);
            ASSERT_NE(op->text.find(u"..."), std::u16string::npos);
            EXPECT_NO_THROW(mrw::wide_to_utf8(op->text)) << "half a surrogate pair was kept";
            expectWithinTheClientArea(op->text);
        }
    }
}

// A limit of zero is flagged on its caption. Both limits at zero paint both captions red. One zero
// paints only that caption yellow. Limits that are not zero stay black.
TEST_F(StatusPaintingTest, ParkingLimitCaptionsWarnAboutZeroLimits) {
    auto& p = mrw::g_parameters();
    struct Case {
        std::int32_t park;
        std::int32_t live;
        COLORREF parkColour;
        COLORREF liveColour;
    };
    const Case cases[] = {{0, 0, mrw::kRed, mrw::kRed},
                          {10, 0, mrw::kBlack, mrw::kYellow},
                          {0, 10, mrw::kYellow, mrw::kBlack},
                          {10, 10, mrw::kBlack, mrw::kBlack}};
    for (const Case& c : cases) {
        p.MAX_PARK_SEL.current = c.park;
        p.MAX_LIVE_SEL.current = c.live;
        repaint();
        expectText(171, 315, u"Max park (static+live):", c.parkColour);
        expectText(401, 315, u"Max live (park incl):", c.liveColour);
    }
}

// The park file is marked loaded first, and the flag is reset at the end. Minutes from 1 to 19 are
// shown, while 20 and 0 show nothing. With initial load only set, a fixed text replaces the
// countdown, here with 5 minutes.
TEST_F(StatusPaintingTest, TheRenewalTextShowsOnlyOneToNineteenMinutes) {
    mrw::g_parkFileLoaded = true;
    struct Case {
        std::int32_t minutes;
        bool initialLoadOnly;
        std::u16string text;
    };
    const Case cases[] = {{20, false, u""},
                          {19, false, u"(next in 19 min)"},
                          {1, false, u"(next in 1 min)"},
                          {0, false, u""},
                          {5, true, u"(no next ... )"}};
    for (const Case& c : cases) {
        mrw::g_mainWindow().minutesToParkingUpdate = c.minutes;
        mrw::g_parameters().INITIAL_LOAD_ONLY.current = c.initialLoadOnly;
        repaint();
        const auto op = textAt(5, 343);
        EXPECT_EQ(op ? op->text : u"", c.text) << c.minutes;
    }
    mrw::g_parkFileLoaded = false;
}

TEST_F(StatusPaintingTest, ATextThatCannotBeConvertedIsLoggedOnceAndSkipped) {
    mrw::MainWindow& w = mrw::g_mainWindow();
    w.simConnected = true;
    // The painter remembers the texts it has reported for the whole process: a text of this round.
    static int round = 0;
    // The byte 0xFF cannot occur in UTF-8, so converting this text fails. The round number keeps
    // the text unique for each run of this case within the process.
    const std::string bad = "bad \xff text " + std::to_string(++round);
    w.userAircraftText.set(bad);
    // Two repaints: the text is not drawn and its failure appears in the log once. The rest of the
    // band is still painted, as "Sim" at (398, 63) shows.
    repaint();
    repaint();
    EXPECT_FALSE(textAt(5, 63));
    const std::string log = folder->logText();
    const std::string line = "TextOut utf8  to wide failed for '" + bad + "'";
    const auto first = log.find(line);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once, not at each repaint";
    expectText(398, 63, u"Sim", mrw::kGreen);
    w.simConnected = false;
}

}  // namespace
