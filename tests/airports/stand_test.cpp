/*
 * Tests a parking stand: which aircraft categories each parking type accepts, what the constructor
 * stores, and how learned uses (options) are added, renamed and stretched over half hours.
 * addOption creates a use holding one half hour and returns its sequence number. gf_halfHoursBack
 * builds a list of half hours counted backwards. updateOptions and updateOptionsWrapped take half
 * hours from that list into the use with a given sequence. updateOptionCallsign renames a use by
 * its sequence. The fixture cases expect the global option counter and the window's update counter
 * to start at zero in each case.
 */
#include "airports/stand.h"
#include "support/half_hours.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "aircraft/ac_category_record.h"
#include "aircraft/aircraft_database.h"
#include "aircraft/code_tables.h"
#include "airports/park_airport_data.h"
#include "airports_test_support.h"
#include "foundation/window_model.h"

namespace mrw {
namespace {

// Builds a stand with no options, id "A1", heading 0, a radius argument of 20 and every flag
// false, so that only the parking type differs between calls.
Stand plainStand(std::int16_t type = 9) {
    return Stand({}, "A1", 52.3086, 4.7639, 0.0, 20.0, type, false, false, false);
}

using mrwtest::slots;

// Fixture for the cases that read the aircraft tables, the registration database or the global
// counters.
class StandTest : public mrwtest::AirportsDataTest {};

// For every type and every category, acceptsClass must be true exactly when the category's letter
// is in that row's string. For example, type 4 "BG" accepts Buzjets and Large but refuses Light.
// Types -1, 0, 13 and 16 accept nothing.
TEST(StandCategories, EachParkingTypeAcceptsItsCategories) {
    // Letters: L Light, B Buzjets, G Large, H Heavy, P HighPerf, R Rotorcraft.
    const struct {
        int type;
        const char* accepted;
    } cases[] = {{-1, ""},   {0, ""},        {1, "L"}, {2, "L"},   {3, "LBP"}, {4, "BG"},
                 {5, "GH"},  {6, "GH"},      {7, "P"}, {8, "BG"},  {9, "G"},   {10, "H"},
                 {11, "LR"}, {12, "LBGHPR"}, {13, ""}, {14, "LP"}, {15, "GH"}, {16, ""}};
    // Maps each category to the letter the table uses for it.
    const std::pair<AcCategory, char> categories[] = {
        {AcCategory::Light, 'L'}, {AcCategory::Buzjets, 'B'},  {AcCategory::Large, 'G'},
        {AcCategory::Heavy, 'H'}, {AcCategory::HighPerf, 'P'}, {AcCategory::Rotorcraft, 'R'}};
    for (const auto& c : cases) {
        const Stand stand = plainStand(static_cast<std::int16_t>(c.type));
        for (const auto& [category, letter] : categories) {
            EXPECT_EQ(stand.acceptsClass(category), std::string(c.accepted).find(letter) != std::string::npos)
                << "type " << c.type << " category " << letter;
        }
    }
}

// A category that fits no parking type would never be parked.
TEST(StandCategories, EveryCategoryFitsSomeParkingType) {
    // Only types 0 up to kParkingTypeCount - 1 are tried. Each category must be accepted by at
    // least one of them, or it could never be given a stand.
    for (int slot = 0; slot < kAcCategoryCount; ++slot) {
        const auto category = static_cast<AcCategory>(slot);
        bool fits = false;
        for (int type = 0; type < kParkingTypeCount; ++type)
            fits = fits || plainStand(static_cast<std::int16_t>(type)).acceptsClass(category);
        EXPECT_TRUE(fits) << gf_categoryName(category);
    }
}

// The radius argument is converted from metres to nautical miles: 18.52 / 1852 = 0.01. The options
// are moved in, and the number, the overlap list and every state flag start cleared.
TEST(StandConstruction, RadiusInNauticalMilesAndEverythingElseCleared) {
    std::vector<StandOption> options(2);
    const Stand stand(std::move(options), "B12", 51.4775, -0.4614, 1.5, 18.52, 5, true, false, true);
    EXPECT_NEAR(stand.radius, 0.01, 1e-12);
    EXPECT_EQ(stand.options.size(), 2U);
    EXPECT_EQ(stand.id, "B12");
    EXPECT_DOUBLE_EQ(stand.heading, 1.5);
    EXPECT_EQ(stand.type, 5);
    EXPECT_TRUE(stand.cargo);
    EXPECT_FALSE(stand.ramp);
    EXPECT_TRUE(stand.heli);
    EXPECT_EQ(stand.number, 0);
    EXPECT_TRUE(stand.overlaps.empty());
    // The overlap list is empty but has room for at least 8 entries reserved up front.
    EXPECT_GE(stand.overlaps.capacity(), 8U);
    for (bool flag : {stand.manual, stand.radiusChanged, stand.cargoChanged, stand.planned, stand.occupied,
                      stand.excluded, stand.blocked}) {
        EXPECT_FALSE(flag);
    }
}

// The first use gets sequence 1 and is returned. The callsign loses its trailing underscore, and
// the {day, half hour} pair {3, 14} becomes day 3 with the half-hour set {14}. The last argument
// sets cpl. Adding the use raises the global option count and the main window's update count by
// one each.
TEST_F(StandTest, AddOptionRecordsALearnedUseAndCountsIt) {
    Stand stand = plainStand();
    const AcDesignation klm{gf_airlineIndex("KLM"), 0, gf_modelIndex("B738"), 0, 0};
    EXPECT_EQ(stand.addOption(klm, {3, 14}, "KLM123_", "PH-BXA", true), 1);
    ASSERT_EQ(stand.options.size(), 1U);
    const StandOption& option = stand.options[0];
    EXPECT_EQ(option.designation, klm);
    EXPECT_EQ(option.registration, "PH-BXA");
    EXPECT_EQ(option.callsign, "KLM123");
    EXPECT_EQ(option.secondCallsign, "");
    EXPECT_EQ(option.halfHours, slots({14}));
    EXPECT_EQ(option.sequence, 1);
    EXPECT_EQ(option.day, 3);
    EXPECT_EQ(option.origin, 0);
    EXPECT_EQ(option.real, 1);
    EXPECT_TRUE(option.cpl);
    EXPECT_EQ(g_optionCount, 1);
    EXPECT_EQ(g_mainWindow().updatesCount.load(), 1);
}

// An empty registration is refused with nullopt and is not counted. A use with the same day, half
// hour and registration as a stored one is refused even under another callsign. Changing any one
// of the three makes a new use, numbered 2, 3 and 4 in turn.
TEST_F(StandTest, AddOptionRefusesEmptyRegistrationAndKnownUse) {
    Stand stand = plainStand();
    EXPECT_EQ(stand.addOption({}, {1, 10}, "KLM1", "", false), std::nullopt);
    EXPECT_EQ(g_optionCount, 0);
    EXPECT_EQ(stand.addOption({}, {1, 10}, "KLM1", "PH-BXA", false), 1);
    EXPECT_EQ(stand.addOption({}, {1, 10}, "KLM2", "PH-BXA", false), std::nullopt);
    // Another day, another half hour, another aircraft: new uses, numbered on.
    EXPECT_EQ(stand.addOption({}, {2, 10}, "KLM1", "PH-BXA", false), 2);
    EXPECT_EQ(stand.addOption({}, {1, 11}, "KLM1", "PH-BXA", false), 3);
    EXPECT_EQ(stand.addOption({}, {1, 10}, "KLM1", "PH-BXB", false), 4);
    // A use that has grown beyond its first half hour no longer equals a one-half-hour use.
    HalfHourList back = gf_halfHoursBack({1, 12}, 3);
    ASSERT_TRUE(stand.updateOptions(back, 1));
    EXPECT_EQ(stand.addOption({}, {1, 10}, "KLM1", "PH-BXA", false), 5);
    EXPECT_EQ(g_optionCount, 5);
}

// Half hours run from 0 to 47. Both 48 and -1 throw std::out_of_range before anything is stored or
// counted.
TEST_F(StandTest, AddOptionThrowsForAHalfHourOutsideTheDay) {
    Stand stand = plainStand();
    EXPECT_THROW(stand.addOption({}, {1, 48}, "KLM1", "PH-BXA", false), std::out_of_range);
    EXPECT_THROW(stand.addOption({}, {1, -1}, "KLM1", "PH-BXA", false), std::out_of_range);
    EXPECT_TRUE(stand.options.empty());
    EXPECT_EQ(g_optionCount, 0);
}

// The database lists "PH-BXA" with designation `listed`. "PHBXA" is matched through its hyphenated
// form and takes `listed` in place of the designation passed in. An unlisted registration keeps
// the designation passed in. A designation whose last field is already 1 is also kept as passed,
// even for a listed registration.
TEST_F(StandTest, AddOptionTakesTheDatabaseDesignationOfAListedRegistration) {
    const AcDesignation listed{gf_airlineIndex("KLM"), 0, gf_modelIndex("B738"), 0, 1};
    g_dbaseRecords() = {DbaseRecord{"PH-BXA", listed}};
    const AcDesignation seen{gf_airlineIndex("TRA"), 0, gf_modelIndex("B737"), 0, 0};
    const AcDesignation seenFromDbase{gf_airlineIndex("TRA"), 0, gf_modelIndex("B737"), 0, 1};

    Stand stand = plainStand();
    stand.addOption(seen, {1, 1}, "KLM1", "PHBXA", false);  // found by its hyphenated variant
    stand.addOption(seen, {1, 2}, "TRA1", "PH-HZA", false);
    stand.addOption(seenFromDbase, {1, 3}, "KLM1", "PH-BXA", false);
    ASSERT_EQ(stand.options.size(), 3U);
    EXPECT_EQ(stand.options[0].designation, listed);
    EXPECT_EQ(stand.options[1].designation, seen);
    EXPECT_EQ(stand.options[2].designation, seenFromDbase);
}

// Each step renames use 1, whose first callsign is "KLM123", and checks both callsigns. A trailing
// underscore is stripped, an empty callsign changes nothing, and the first callsign never changes.
// Any other callsign becomes the second callsign and is replaced by each later different one.
// Passing the first callsign again leaves the second alone. Sequences 9 and 0 match no use and
// change nothing.
TEST_F(StandTest, UpdateOptionCallsignKeepsFirstAndLatestOtherCallsign) {
    Stand stand = plainStand();
    stand.addOption({}, {1, 1}, "KLM123", "PH-BXA", false);
    stand.addOption({}, {1, 2}, "", "PH-BXB", false);
    const struct {
        std::int32_t sequence;
        const char* callsign;
        const char* first;
        const char* second;
    } steps[] = {
        {1, "KLM123_", "KLM123", ""},      {1, "", "KLM123", ""},
        {1, "KLM124", "KLM123", "KLM124"}, {1, "KLM124", "KLM123", "KLM124"},
        {1, "KLM125", "KLM123", "KLM125"}, {1, "KLM123", "KLM123", "KLM125"},
        {9, "KLM126", "KLM123", "KLM125"}, {0, "KLM126", "KLM123", "KLM125"},
    };
    for (const auto& step : steps) {
        stand.updateOptionCallsign(step.sequence, step.callsign);
        EXPECT_EQ(stand.options[0].callsign, step.first) << step.callsign;
        EXPECT_EQ(stand.options[0].secondCallsign, step.second) << step.callsign;
    }
    // Use 2 was added with an empty callsign, so the renamed callsign becomes its first one,
    // without the underscore, and the second stays empty.
    stand.updateOptionCallsign(2, "KLM7_");
    EXPECT_EQ(stand.options[1].callsign, "KLM7");
    EXPECT_EQ(stand.options[1].secondCallsign, "");
}

// The list holds count half hours going back from the start's half hour, wrapping from 0 to 47,
// and the day is not stored. For example, {5, 1} with a count of 4 gives 1, 0, 47, 46. A count of
// 0 gives an empty list. The append form adds to the list without clearing it: {7} plus 3 back
// from 47 gives 7, 47, 46, 45.
TEST(HalfHoursBack, CountsBackAcrossMidnight) {
    const HalfHourList list = gf_halfHoursBack({5, 1}, 4);
    EXPECT_EQ(list, (HalfHourList{1, 0, 47, 46}));
    EXPECT_GE(list.capacity(), 12U);
    EXPECT_EQ(gf_halfHoursBack({1, 30}, 1), HalfHourList{30});
    EXPECT_TRUE(gf_halfHoursBack({1, 30}, 0).empty());
    HalfHourList appended{7};
    gf_appendHalfHoursBack(appended, 3, {7, 47});
    EXPECT_EQ(appended, (HalfHourList{7, 47, 46, 45}));
}

// A sequence that matches no use returns false and leaves the list whole. With sequence 1, all of
// 20, 19, 18, 17 move into the use and the list is emptied.
TEST_F(StandTest, UpdateOptionsExtendsOneUseFromTheList) {
    Stand stand = plainStand();
    stand.addOption({}, {2, 20}, "KLM1", "PH-BXA", false);
    HalfHourList list = gf_halfHoursBack({2, 20}, 4);
    EXPECT_FALSE(stand.updateOptions(list, 2));
    EXPECT_EQ(list.size(), 4U);
    EXPECT_TRUE(stand.updateOptions(list, 1));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(stand.options[0].halfHours, slots({17, 18, 19, 20}));
}

// Entries are taken from the back of the list. 5 is added, 48 throws and the exception is logged
// with its function name, and 21 is never reached, so the result is false.
TEST_F(StandTest, UpdateOptionsStopsAtASlotOutsideTheDay) {
    Stand stand = plainStand();
    stand.addOption({}, {2, 20}, "KLM1", "PH-BXA", false);
    HalfHourList list{21, 48, 5};
    EXPECT_FALSE(stand.updateOptions(list, 1));
    EXPECT_EQ(stand.options[0].halfHours, slots({5, 20}));
    EXPECT_NE(folder.logText().find("==> updateOptions exception:"), std::string::npos);

    // The wrapped form also works from the back: 46 goes to the earlier use (sequence 1), then -1
    // throws and is logged, and nothing reaches use 2.
    stand.addOption({}, {3, 0}, "KLM1", "PH-BXA", false);
    HalfHourList wrapped{0, -1, 46};
    EXPECT_FALSE(stand.updateOptionsWrapped(wrapped, 1, 2));
    EXPECT_EQ(stand.options[0].halfHours, slots({5, 20, 46}));
    EXPECT_NE(folder.logText().find("==> updateOptionsWrapped exception:"), std::string::npos);
}

// The list 1, 0, 47, 46 is taken from the back. 46 and 47 go to the previous day's use, which
// already held 46, and 0 goes to today's use. The leading 1, today's own half hour, stays in the
// list.
TEST_F(StandTest, UpdateOptionsWrappedSharesTheListBetweenYesterdayAndToday) {
    Stand stand = plainStand();
    stand.addOption({}, {4, 46}, "KLM1", "PH-BXA", false);  // yesterday
    stand.addOption({}, {5, 1}, "KLM1", "PH-BXA", false);   // today
    HalfHourList list = gf_halfHoursBack({5, 1}, 4);
    EXPECT_TRUE(stand.updateOptionsWrapped(list, 1, 2));
    EXPECT_EQ(stand.options[0].halfHours, slots({46, 47}));
    EXPECT_EQ(stand.options[1].halfHours, slots({0, 1}));
    EXPECT_EQ(list, HalfHourList{1});

    // A span beginning at midnight: yesterday gets nothing, today nothing more.
    HalfHourList midnight{0};
    // A list holding only the half hour 0 gives the previous day nothing and today nothing new,
    // and it is left as it was.
    EXPECT_TRUE(stand.updateOptionsWrapped(midnight, 1, 2));
    EXPECT_EQ(stand.options[0].halfHours, slots({46, 47}));
    EXPECT_EQ(stand.options[1].halfHours, slots({0, 1}));
    EXPECT_EQ(midnight, HalfHourList{0});
}

TEST_F(StandTest, UpdateOptionsWrappedWithoutOneOfTheUses) {
    Stand stand = plainStand();
    stand.addOption({}, {4, 46}, "KLM1", "PH-BXA", false);
    HalfHourList list = gf_halfHoursBack({5, 1}, 4);
    // With no use 7 for the previous day, the call returns false before anything is taken, so use
    // 1 keeps only {46} and the list keeps all four entries.
    EXPECT_FALSE(stand.updateOptionsWrapped(list, 7, 1));
    EXPECT_EQ(list.size(), 4U);
    EXPECT_EQ(stand.options[0].halfHours, slots({46}));
    // Without today's use, yesterday still gets its half hours, but the result is false.
    EXPECT_FALSE(stand.updateOptionsWrapped(list, 1, 7));
    EXPECT_EQ(stand.options[0].halfHours, slots({46, 47}));
    EXPECT_EQ(list, (HalfHourList{1, 0}));
}

}  // namespace
}  // namespace mrw
