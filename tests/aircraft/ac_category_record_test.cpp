#include "aircraft/ac_category_record.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using mrw::AcCategory;
using mrw::ModelPool;

// What each category decides, written down here rather than taken from the record under test: a
// helicopter parks at helipads, hovers and is flown by its rotor; a light aircraft gets no spoiler and
// throttle data at touchdown; business jets and airliners set up for the approach high; only a
// wide-body gets the longer stand times; light aircraft, business jets and helicopters lend their
// liveries across models.
struct PinnedDecisions {
    AcCategory category;
    bool heliStands, hovers, rotorControls, spoilersThrottleData, bigJet, wideBody;
    ModelPool modelPool;
};

constexpr PinnedDecisions kPinned[] = {
    {AcCategory::Light, false, false, false, false, false, false, ModelPool::Light},
    {AcCategory::Buzjets, false, false, false, true, true, false, ModelPool::Buzjets},
    {AcCategory::Large, false, false, false, true, true, false, ModelPool::None},
    {AcCategory::Heavy, false, false, false, true, true, true, ModelPool::None},
    {AcCategory::HighPerf, false, false, false, true, false, false, ModelPool::None},
    {AcCategory::Rotorcraft, true, true, true, true, false, false, ModelPool::Rotorcraft},
};

TEST(AcCategoryRecord, EveryCategoryMakesItsPinnedDecisions) {
    ASSERT_EQ(std::size(kPinned), static_cast<std::size_t>(mrw::kAcCategoryCount))
        << "a row for every category";
    for (std::size_t slot = 0; slot < std::size(kPinned); ++slot) {
        const PinnedDecisions& pin = kPinned[slot];
        ASSERT_EQ(static_cast<std::size_t>(pin.category), slot) << "the rows in the order of the enumeration";
        const mrw::AcCategoryRecord& record = mrw::gf_acCategoryRecord(pin.category);
        SCOPED_TRACE(std::string(record.name));
        EXPECT_EQ(record.category, pin.category);
        EXPECT_EQ(record.heliStands, pin.heliStands);
        EXPECT_EQ(record.hovers, pin.hovers);
        EXPECT_EQ(record.rotorControls, pin.rotorControls);
        EXPECT_EQ(record.spoilersThrottleData, pin.spoilersThrottleData);
        EXPECT_EQ(record.bigJet, pin.bigJet);
        EXPECT_EQ(record.wideBody, pin.wideBody);
        EXPECT_EQ(record.modelPool, pin.modelPool);
    }
}

TEST(AcCategoryRecord, AValueThatIsNoCategoryIsRefused) {
    EXPECT_THROW(mrw::gf_acCategoryRecord(static_cast<AcCategory>(mrw::kAcCategoryCount)), std::out_of_range);
    EXPECT_THROW(mrw::gf_acCategoryRecord(static_cast<AcCategory>(255)), std::out_of_range);
}

}  // namespace
