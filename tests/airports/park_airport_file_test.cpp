/*
 * Tests reading the park airport's APF XML file through the fixture's readParkFile, which returns
 * an empty text on success or an error text. A read fills g_parkApfInfo, g_parkStands and the park
 * airport, sets parameters from the file's quality factors, a learned file and the stand data
 * code, and mirrors these values in the main window model. Local files in my_thirdparty or
 * my_simaddon are read directly, while a stock file is downloaded from a local HTTP test server
 * named by MRW_DOWNLOAD_SITE. gf_clearStands must run between two reads in one test. The last test
 * finds the nearest stand in another airport's file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "airports/airport_file_lookup.h"
#include "airports/airports_database.h"
#include "airports/park_airport_data.h"
#include "airports/park_airport_file.h"
#include "airports/quality_factors.h"
#include "config/parameter_catalogue.h"
#include "foundation/user_error_exception.h"
#include "foundation/window_model.h"
#include "park_test_support.h"
#include "support/http_test_server.h"
#include "support/scoped_environment.h"

namespace mrw {
namespace {

namespace fs = std::filesystem;
using mrwtest::apfText;
using mrwtest::writeFile;

// Two stands 30 m apart (0.00026949 degrees of latitude) with the given radii in metres.
std::string twoStands(int radiusA, int radiusB) {
    // Overlap needs the two radii to sum past the 30 m: 20 + 15 = 35 overlaps, while 15 + 15 = 30
    // and 10 + 10 = 20 do not.
    return fmt::format(R"(<parkpos id="A" latitude="52.3" longitude="4.76" radius="{}" type="9"/>
                          <parkpos id="B" latitude="52.30026949" longitude="4.76" radius="{}" type="9"/>)",
                       radiusA, radiusB);
}

// A stand with one opt traffic record; reading it gives a computed real quality factor of 63.
const std::string kUsedStand = R"(<parkpos id="U1" latitude="52.3" longitude="4.76" radius="20" type="9">
                                    <opt reg="PH-BXA" airl="KLM" type="B738" day="1" hh="14:19"/></parkpos>)";

class ParkAirportFileTest : public mrwtest::ParkAirportTest {
  protected:
    void writeLocal(std::initializer_list<std::pair<const char*, std::string>> parameters,
                    const std::string& stands) {
        // Every file is written for EHAM in my_thirdparty, with "12.6.0" as the file's version
        // text.
        writeFile("airports/my_thirdparty/EHAM.xml", apfText("12.6.0", parameters, stands));
    }
};

TEST_F(ParkAirportFileTest, LocalFileIsReadShownAndLogged) {
    writeLocal({{"publisher", "Pub"},
                {"version", "1.2"},
                {"Facilities", "true"},
                {"altitude", "-11"},
                {"airport_name", "Schiphol"},
                {"RT_traffic_week", "3"}},
               twoStands(20, 15));
    // The empty return text means success; every later check depends on it.
    ASSERT_EQ(readParkFile(), "");
    EXPECT_EQ(g_parkApfInfo.publisher, "Pub");
    EXPECT_EQ(g_parkApfInfo.airportName, "Schiphol");
    EXPECT_EQ(g_parkApfInfo.altitude, -11);
    EXPECT_EQ(g_parkAirport.altitude, -11.0F);
    EXPECT_EQ(g_rtTrafficWeek, 3);
    EXPECT_EQ(g_mainWindow().rtTrafficWeek.load(), 3);  // the window paints its own copy
    EXPECT_TRUE(g_parkFileLoaded);
    EXPECT_TRUE(window.enabled(g_parameters().flushStaticButton));
    // The file's altitude of -11 also sets the shared ground elevation.
    EXPECT_EQ(g_groundElevation.load(), std::optional<double>(-11.0));
    auto& main = g_mainWindow();
    EXPECT_EQ(main.standsCount.load(), 2);
    EXPECT_EQ(main.parkPublisherText.get(), "Pub (1.2)");
    // Without quality factors in the file, the quality text is two spaces.
    EXPECT_EQ(main.parkQualityText.get(), "  ");
    EXPECT_EQ(main.parkHandmade.load(), 0);
    const std::string text = log();
    // The learned file is looked for under learned/thirdparty/<publisher>, and its absence is
    // logged, not treated as an error.
    EXPECT_NE(text.find("learned '" + mrwtest::nativePath("airports/learned/thirdparty/Pub/EHAM.xml") + "' does not exist"),
              std::string::npos);
    EXPECT_NE(text.find("Airport file read from 'airports/my_thirdparty/EHAM.xml' for Schiphol"),
              std::string::npos);
    for (const char* line :
         {"publisher               : Pub", "version                 : 1.2",
          "altitude                : -11 ft", "num_parkpos             : 2", "Facilities              : true",
          "RT traffic week         : 3", "parking_percentage      : 50%"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(ParkAirportFileTest, StandsAreNumberedAndOverlapsFound) {
    writeLocal({{"altitude", "0"}}, twoStands(20, 15));
    ASSERT_EQ(readParkFile(), "");
    ASSERT_EQ(g_parkStands.size(), 2u);
    EXPECT_EQ(g_parkStands[0].number, 1);
    EXPECT_EQ(g_parkStands[1].number, 2);
    EXPECT_EQ(g_parkStands[0].overlaps, std::vector<std::int32_t>{2});
    EXPECT_EQ(g_parkStands[1].overlaps, std::vector<std::int32_t>{1});

    gf_clearStands();
    writeLocal({{"altitude", "0"}}, twoStands(15, 15));
    ASSERT_EQ(readParkFile(), "");
    EXPECT_TRUE(g_parkStands[0].overlaps.empty());
    EXPECT_TRUE(g_parkStands[1].overlaps.empty());
}

TEST_F(ParkAirportFileTest, RefusedFilesAndReferences) {
    // Empty XML text is refused before any file is read.
    EXPECT_EQ(gf_readApf("", g_parkApfInfo), "gf_readApf: xml is empty");
    writeFile("airports/my_thirdparty/EHAM.xml", "<root><parameters/></root>");
    // A file that parses but has no usable content is refused, while one that does not parse gives
    // the load error with its path.
    EXPECT_EQ(readParkFile(), "airports/my_thirdparty/EHAM.xml: refused to load");
    writeFile("airports/my_thirdparty/EHAM.xml", "<root>");
    EXPECT_EQ(readParkFile(),
              "airports/my_thirdparty/EHAM.xml: could not load file: airports/my_thirdparty/EHAM.xml");
    writeLocal({{"altitude", "5"}}, "");
    // A file without stands returns an error text, yet it still counts as loaded.
    EXPECT_EQ(readParkFile(), "no stands found");
    EXPECT_TRUE(g_parkFileLoaded);
    g_parkAirport = {};
    // The read needs a park airport and refuses when none is set.
    EXPECT_EQ(gf_readApf("airports/my_thirdparty/EHAM.xml", g_parkApfInfo),
              "gf_readApf: no park airport set");
}

TEST_F(ParkAirportFileTest, UserErrorsReachTheCaller) {
    writeLocal({{"publisher", "Pub"}}, twoStands(20, 15));
    try {
        readParkFile();
        FAIL() << "no exception";
    } catch (const UserErrorException& e) {
        // A missing altitude is a user error that reaches the caller as an exception, its message
        // prefixed with code 65.
        EXPECT_STREQ(e.what(), "65: Parameter altitude not found");
    }
    writeLocal({{"altitude", "0"}}, R"(<parkpos id="A" latitude="1" longitude="1"/><parkpos id=" A "/>)");
    // The second parkpos, with a padded id and no position, makes the read throw after the first
    // stand was already added.
    EXPECT_THROW(readParkFile(), UserErrorException);
    EXPECT_EQ(g_parkStands.size(), 1u);
    // A read that throws leaves the file not loaded.
    EXPECT_FALSE(g_parkFileLoaded);
}

TEST_F(ParkAirportFileTest, DefaultsFromQualityFactorsWithoutLearnedFile) {
    struct Case {
        const char* real;
        const char* soft;
        bool before;
        bool after;
        float maxFitHours;
    };
    // With Qf_soft 10, a real factor of 2 turns PARK_SOFT and WEEK on and MAX_FIT_FL to 24, 60
    // turns them off, and 30 leaves them as they were.
    const Case cases[] = {
        {"2", "10", false, true, 24.0f},
        {"60", "10", true, false, 3.0f},
        {"30", "10", true, true, 3.0f},
        {"30", "10", false, false, 3.0f},
    };
    auto& s = g_parameters();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.real) + "/" + c.soft);
        gf_clearStands();
        s.PARK_SOFT.current = c.before;
        s.WEEK.current = c.before;
        s.MAX_FIT_FL.current = 3.0f;
        writeLocal({{"altitude", "0"}, {"Qf_real", c.real}, {"Qf_soft", c.soft}}, twoStands(10, 10));
        ASSERT_EQ(readParkFile(), "");
        EXPECT_EQ(s.PARK_SOFT.current, c.after);
        EXPECT_EQ(s.WEEK.current, c.after);
        // The window's check boxes are only checked when the value changed.
        if (c.after != c.before) {
            EXPECT_EQ(window.checked(s.PARK_SOFT), c.after);
            EXPECT_EQ(window.checked(s.WEEK), c.after);
        }
        EXPECT_EQ(s.MAX_FIT_FL.current, c.maxFitHours);
        EXPECT_EQ(s.parking_percentage.current, 50);
        EXPECT_EQ(window.selection(s.parking_percentage), "50");
    }
    // Only the first case set MAX_FIT_FL through the read; the later direct assignments to current
    // do not reach the window, which still shows 24.0.
    EXPECT_EQ(window.selection(s.MAX_FIT_FL), "24.0");
    // Defaults drawn from quality factors are not written to the saved parameters.
    EXPECT_EQ(mrwtest::parametersText(), "");
}

TEST_F(ParkAirportFileTest, ParkingPercentageFollowsTheStandDataCode) {
    // Stand data code 1 gives 100 %, 2 gives 50 %, and any other code, here 0 and 7, gives 30 %.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 100}, {2, 50}, {0, 30}, {7, 30}};
    for (const auto& [s, percentage] : cases) {
        SCOPED_TRACE(s);
        gf_clearStands();
        g_airports.front().s = s;
        writeLocal({{"altitude", "0"}}, twoStands(10, 10));
        ASSERT_EQ(readParkFile(), "");
        EXPECT_EQ(g_parameters().parking_percentage.current, percentage);
    }
    gf_clearStands();
    // With no database entry for the airport, the percentage falls back to 30.
    g_airports.clear();
    ASSERT_EQ(readParkFile(), "");
    EXPECT_EQ(g_parameters().parking_percentage.current, 30);
}

// The factors of one park airport must not decide the settings of the next one.
TEST_F(ParkAirportFileTest, TwoParkAirportsInARowResetTheFactors) {
    auto& s = g_parameters();
    writeLocal({{"altitude", "0"}, {"Qf_real", "2"}, {"Qf_soft", "10"}}, twoStands(10, 10));
    ASSERT_EQ(readParkFile(), "");
    EXPECT_EQ(g_qualityFactors, (QualityFactors{2, 10}));
    s.PARK_SOFT.current = false;
    s.WEEK.current = false;

    gf_clearStands();
    // A different park airport, EGLL, is read from my_simaddon.
    g_parkAirport = Airport{FixedCode<4>("EGLL"), g_noIataCode, 51.47, -0.45, 83.0F, 0};
    writeFile("airports/my_simaddon/EGLL.xml", apfText("12.6.0", {{"altitude", "83"}}, twoStands(10, 10)));
    ASSERT_EQ(readParkFile(), "");
    // A file without factors resets them to -1, so EHAM's 2 and 10 do not carry over.
    EXPECT_EQ(g_qualityFactors, (QualityFactors{-1, -1}));
    // With no factors, PARK_SOFT and WEEK keep the values set by hand above.
    EXPECT_FALSE(s.PARK_SOFT.current);
    EXPECT_FALSE(s.WEEK.current);

    gf_clearStands();
    writeFile("airports/my_simaddon/EGLL.xml", apfText("12.6.0", {{"altitude", "83"}}, kUsedStand));
    ASSERT_EQ(readParkFile(), "");
    // Without Qf parameters, the real factor is computed from the stand's traffic record instead.
    EXPECT_EQ(g_qualityFactors.real, 63);
    EXPECT_EQ(g_mainWindow().parkQualityText.get(), "63");
}

TEST_F(ParkAirportFileTest, RestoringPutsBackAndSavesOnlyChangedValues) {
    auto& s = g_parameters();
    writeLocal({{"publisher", "Pub"}, {"altitude", "0"}}, twoStands(10, 10));
    // The learned file overrides RANGE, WEEK and MAX_LIVE_SEL for this airport.
    writeFile("airports/learned/thirdparty/Pub/EHAM.xml",
              apfText("12.6.0", {{"RANGE", "20"}, {"WEEK", "true"}, {"MAX_LIVE_SEL", "500"}}, ""));
    ASSERT_EQ(readParkFile(), "");
    ASSERT_EQ(s.RANGE.current, 20);
    ASSERT_TRUE(s.WEEK.current);
    gf_restoreUserParameters();
    // The user's RANGE of 40 comes back in the parameter, in g_rangeNm and in the window.
    EXPECT_EQ(s.RANGE.current, 40);
    EXPECT_EQ(g_rangeNm.load(), 40.0);
    EXPECT_EQ(window.selection(s.RANGE), "40");
    EXPECT_FALSE(s.WEEK.current);
    EXPECT_FALSE(window.checked(s.WEEK));
    const std::string saved = mrwtest::parametersText();
    EXPECT_NE(saved.find("\"RANGE\""), std::string::npos);
    EXPECT_NE(saved.find("\"WEEK\""), std::string::npos);
    // MAX_LIVE_SEL came from the learned file but is not saved, since restoring left it unchanged;
    // PARK_SOFT was never touched.
    EXPECT_EQ(saved.find("\"MAX_LIVE_SEL\""), std::string::npos);
    EXPECT_EQ(saved.find("\"PARK_SOFT\""), std::string::npos);
}

class ParkAirportDownloadTest : public ParkAirportFileTest {
  protected:
    void SetUp() override {
        ParkAirportFileTest::SetUp();
        // Points the download site at the local test server, so the stock archive is fetched from
        // it.
        m_environment.set("MRW_DOWNLOAD_SITE", server.site());
    }
    static mrwtest::HttpTestServer::Answer answer(std::string body) {
        mrwtest::HttpTestServer::Answer result;
        result.body = std::move(body);
        return result;
    }
    // The server answers only stock EHAM; any other path counts as a failed download.
    mrwtest::HttpTestServer server{{
        {"/downloads/MSFS/archive/stock/EHAM.xml",
         answer(apfText("12.6.0", {{"publisher", "stock"}, {"altitude", "-11"}, {"airport_name", "Schiphol"}},
                        twoStands(20, 15)))},
    }};

  private:
    mrwtest::ScopedEnvironment m_environment;
};

TEST_F(ParkAirportDownloadTest, ArchivedFileIsDownloadedAndItsLearnedFileFound) {
    writeFile("airports/learned/stock/EHAM.xml",
              apfText("12.6.0", {{"airport_name", "Schiphol"}, {"RANGE", "25"}},
                      R"(<parkpos id="A" radius_change="true" radius="5"/>)"));
    // Without a local file, EHAM's file name is its stock archive path.
    ASSERT_EQ(gf_apfFileName(g_parkAirport.code), "archive/stock/EHAM.xml");
    ASSERT_EQ(readParkFile(), "");
    // The downloaded file is kept as airports/park_airport.xml.
    EXPECT_TRUE(fs::exists("airports/park_airport.xml"));
    EXPECT_EQ(g_parkStands.size(), 2u);
    // The learned stock file's RANGE of 25 and stand A's radius change are applied over the
    // downloaded file.
    EXPECT_EQ(g_parameters().RANGE.current, 25);
    EXPECT_TRUE(g_parkStands[0].radiusChanged);
}

TEST_F(ParkAirportDownloadTest, MissingArchivedFileIsReported) {
    g_airports.front().code = FixedCode<4>("EGLL");
    g_parkAirport.code = FixedCode<4>("EGLL");
    // The failure text names the full URL that was tried; nothing is saved and nothing is loaded.
    EXPECT_EQ(readParkFile(),
              "failed to download: '" + server.url("/downloads/MSFS/archive/stock/EGLL.xml") + "'");
    EXPECT_FALSE(fs::exists("airports/park_airport.xml"));
    EXPECT_FALSE(g_parkFileLoaded);
}

TEST_F(ParkAirportDownloadTest, NearestStandOfANeighboursFile) {
    std::string id = "none";
    // EHAM's stock file is downloaded and stand A sits on the point, at distance 0.
    const double archived = gf_readDestApfForClosestStand(FixedCode<4>("EHAM"), {52.3, 4.76}, id);
    EXPECT_NEAR(archived, 0.0, 1e-9);
    EXPECT_EQ(id, "A");
    // Looking up the nearest stand leaves no airport.xml file behind.
    EXPECT_FALSE(fs::exists("airport.xml"));

    writeFile("airports/my_simaddon/EGLL.xml",
              R"(<root><parkpositions><parkpos id="L1" latitude="51.47" longitude="-0.45"/>
                  <parkpos id="L2" latitude="51.48" longitude="-0.45"/></parkpositions></root>)");
    // The point is 0.001 degree of latitude north of L2, 0.001 × 60 = 0.06 nautical miles, so the
    // distance is in nautical miles.
    EXPECT_NEAR(gf_readDestApfForClosestStand(FixedCode<4>("EGLL"), {51.481, -0.45}, id), 0.06, 0.001);
    EXPECT_EQ(id, "L2");

    id = "kept";
    // Without a file, the lookup returns 100 and leaves the id as it was.
    EXPECT_EQ(gf_readDestApfForClosestStand(FixedCode<4>("LFPG"), {49.0, 2.5}, id), 100.0);
    EXPECT_EQ(id, "kept");
    // A point far from every stand also gives 100 and keeps the id.
    EXPECT_EQ(gf_readDestApfForClosestStand(FixedCode<4>("EGLL"), {10.0, 10.0}, id), 100.0);
    EXPECT_EQ(id, "kept");
}

}  // namespace
}  // namespace mrw
